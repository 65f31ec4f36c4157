#include "zu/symbolic/expr.h"

namespace zu {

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
      [[fallthrough]];
    case ExprKind::Sum:
    case ExprKind::Product:
    case ExprKind::Power:
      if (a.args.size() != b.args.size()) return false;
      for (std::size_t i = 0; i < a.args.size(); ++i)
        if (!expr_equal(a.args[i], b.args[i])) return false;
      return true;
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN: return true;
  }
  return false;
}

std::string expr_print(const Expr& e) {
  const ExprNode& n = e.node();
  auto wrapped = [](const Expr& x) {
    std::string t = expr_print(x);
    bool atom = x.kind() == ExprKind::Symbol || x.kind() == ExprKind::Pi || x.kind() == ExprKind::E ||
                (x.kind() == ExprKind::Rational && x.node().rational.get_den() == 1 && sgn(x.node().rational) >= 0);
    return atom ? t : "(" + t + ")";
  };
  switch (n.kind) {
    case ExprKind::Rational: return n.rational.get_str(10);
    case ExprKind::Pi: return "pi";
    case ExprKind::E: return "E";
    case ExprKind::Symbol: return n.name;
    case ExprKind::ComplexInfinity: return "zoo";
    case ExprKind::NaN: return "nan";
    case ExprKind::Sum: {
      std::string out;
      for (std::size_t i = 0; i < n.args.size(); ++i) out += (i ? " + " : "") + expr_print(n.args[i]);
      return out;
    }
    case ExprKind::Product: {
      std::string out;
      for (std::size_t i = 0; i < n.args.size(); ++i) out += (i ? "*" : "") + wrapped(n.args[i]);
      return out;
    }
    case ExprKind::Power: return wrapped(n.args[0]) + "**" + wrapped(n.args[1]);
    case ExprKind::Function: return "f" + std::to_string(n.function) + "(" + expr_print(n.args[0]) + ")";
  }
  return "?";
}

Expr poly_terms_expr(const Poly& p) {
  std::vector<Expr> terms;
  const std::string gen = p.generator ? *p.generator : std::string("x");
  for (std::size_t i = p.coeffs.size(); i-- > 0;) {
    if (sgn(p.coeffs[i]) == 0) continue;
    if (i == 0) {
      terms.push_back(expr_rational(p.coeffs[i]));
      continue;
    }
    Expr power = i == 1 ? expr_symbol(gen)
                        : expr_node(ExprKind::Power, {expr_symbol(gen), expr_rational(mpq_class(static_cast<long>(i)))});
    terms.push_back(p.coeffs[i] == 1 ? power : expr_node(ExprKind::Product, {expr_rational(p.coeffs[i]), power}));
  }
  if (terms.empty()) return expr_rational(0);
  if (terms.size() == 1) return terms[0];
  return expr_node(ExprKind::Sum, std::move(terms));
}

}  // namespace zu
