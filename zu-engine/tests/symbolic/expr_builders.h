//===- expr_builders.h - Short makers of expressions for the symbolic tests ===//
//
// Cases read best when an expression is written as in Python: sym("x"),
// R(1, 2), add(x, y), mul(2, x), pw(x, R(1, 2)), fn(F::Sin, x). Every maker
// goes through the canonical constructors. tree() shows the stored form
// ("Product[1/2, Power[2, 1/2]]") where a case is about structure.
//
#pragma once

#include <string>
#include <vector>

#include "zu/symbolic/canonical.h"
#include "zu/symbolic/expr.h"

namespace zu::test {

using F = FunctionKind;

inline Expr sym(const char* name) { return expr_symbol(name); }
inline Expr R(long n, long d = 1) { return expr_rational(mpq_class(n, d)); }
inline Expr pi() { return expr_constant(ExprKind::Pi); }
inline Expr E() { return expr_constant(ExprKind::E); }
inline Expr zoo() { return expr_constant(ExprKind::Zoo); }
inline Expr nan() { return expr_constant(ExprKind::Nan); }

inline Expr add(std::vector<Expr> terms) { return expr_sum(std::move(terms)); }
inline Expr mul(std::vector<Expr> factors) { return expr_product(std::move(factors)); }
inline Expr add(const Expr& a, const Expr& b) { return expr_add(a, b); }
inline Expr sub(const Expr& a, const Expr& b) { return expr_sub(a, b); }
inline Expr mul(const Expr& a, const Expr& b) { return expr_mul(a, b); }
inline Expr dv(const Expr& a, const Expr& b) { return expr_div(a, b); }
inline Expr neg(const Expr& a) { return expr_neg(a); }
inline Expr pw(const Expr& a, const Expr& b) { return expr_pow(a, b); }
inline Expr pw(const Expr& a, long n) { return expr_pow(a, R(n)); }
inline Expr fn(F f, const Expr& a) { return expr_apply(f, a); }

inline std::string P(const Expr& e) { return expr_print(e); }

// The stored form: every node with its kind and children, rationals and
// symbols by their text.
inline std::string tree(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::Rational:
    case ExprKind::Symbol:
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Zoo:
    case ExprKind::Nan: return expr_print(e);
    case ExprKind::Function: return std::string(function_name(e.function())) + "[" + tree(e.argument()) + "]";
    default: {
      std::string s(expr_kind_name(e.kind()));
      s += '[';
      for (std::size_t i = 0; i < e.args().size(); ++i) {
        if (i) s += ", ";
        s += tree(e.args()[i]);
      }
      return s + ']';
    }
  }
}

} // namespace zu::test
