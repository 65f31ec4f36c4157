/*
 * Builds shared expression nodes and compares them by structure. Each builder fills a fresh node
 * and hands it to an Expr; nothing is simplified or reordered here, so equality sees the trees as
 * they were built.
 */
#include "zu/expr.h"

namespace zu {

// q is stored as given: 2/4 must already be 1/2, because GMP compares rationals correctly only in
// canonical form.
Expr expr_rational(mpq_class q) {
  auto n = std::make_shared<ExprNode>();
  n->kind = ExprKind::Rational;
  n->rational = std::move(q);
  return Expr(std::move(n));
}

Expr expr_symbol(std::string name) {
  auto n = std::make_shared<ExprNode>();
  n->kind = ExprKind::Symbol;
  n->name = std::move(name);
  return Expr(std::move(n));
}

Expr expr_constant(ExprKind kind) {
  auto n = std::make_shared<ExprNode>();
  n->kind = kind;
  return Expr(std::move(n));
}

Expr expr_node(ExprKind kind, std::vector<Expr> args, FunctionId function) {
  auto n = std::make_shared<ExprNode>();
  n->kind = kind;
  n->args = std::move(args);
  n->function = function;
  return Expr(std::move(n));
}

bool expr_is_zero(const Expr& e) { return e.kind() == ExprKind::Rational && sgn(e.node().rational) == 0; }

bool expr_equal(const Expr& x, const Expr& y) {
  if (x.same_node(y)) return true;
  const ExprNode& a = x.node();
  const ExprNode& b = y.node();
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ExprKind::Rational: return a.rational == b.rational;
    case ExprKind::Symbol: return a.name == b.name;
    case ExprKind::Function:
      if (a.function != b.function) return false;
      // Arguments are compared pairwise in order, so x + y differs from y + x.
      [[fallthrough]];
    case ExprKind::Sum:
    case ExprKind::Product:
    case ExprKind::Power:
      if (a.args.size() != b.args.size()) return false;
      for (std::size_t i = 0; i < a.args.size(); ++i)
        if (!expr_equal(a.args[i], b.args[i])) return false;
      return true;
    // These kinds carry nothing to compare, so NaN equals NaN here, unlike in floating point.
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN: return true;
  }
  return false;
}

}  // namespace zu
