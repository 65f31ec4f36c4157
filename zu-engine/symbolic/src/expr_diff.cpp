//===- expr_diff.cpp - Symbolic derivatives and name substitution ---------===//

#include "zu/symbolic/calculus.h"

#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

// Differentiates an expression by one named symbol, and replaces symbols by name, both by walking
// the node tree recursively. expr_diff picks a rule by node kind, and the product, power and chain
// rules call back into it for the derivatives of their parts. Results are built through the
// canonical constructors, such as expr_sum and expr_apply, rather than as raw nodes, so special
// values and symmetries fold while the tree is rebuilt.
Expr fn(FunctionKind f, const Expr& a) { return expr_apply(f, a); }

// f'(a) of the chain rule.
Expr function_derivative(FunctionKind f, const Expr& a) {
  const Expr one = expr_integer(1);
  const Expr two = expr_integer(2);
  const Expr minus_one = expr_neg(one);
  switch (f) {
    case FunctionKind::Sin: return fn(FunctionKind::Cos, a);
    case FunctionKind::Cos: return expr_neg(fn(FunctionKind::Sin, a));
    case FunctionKind::Tan: return expr_add(one, expr_pow(fn(FunctionKind::Tan, a), two));
    case FunctionKind::Sec: return expr_mul(fn(FunctionKind::Sec, a), fn(FunctionKind::Tan, a));
    case FunctionKind::Csc: return expr_neg(expr_mul(fn(FunctionKind::Cot, a), fn(FunctionKind::Csc, a)));
    case FunctionKind::Cot: return expr_neg(expr_add(one, expr_pow(fn(FunctionKind::Cot, a), two)));
    case FunctionKind::Asin:
    case FunctionKind::Acos: {
      // The derivative of asin is (1 - a**2)**(-1/2); acos has the same with the opposite sign,
      // since asin + acos is constant.
      Expr d = expr_pow(expr_sub(one, expr_pow(a, two)), expr_rational(rational_new(-1, 2)));
      return f == FunctionKind::Asin ? d : expr_neg(d);
    }
    case FunctionKind::Atan: return expr_pow(expr_add(one, expr_pow(a, two)), minus_one);
    case FunctionKind::Sinh: return fn(FunctionKind::Cosh, a);
    case FunctionKind::Cosh: return fn(FunctionKind::Sinh, a);
    case FunctionKind::Tanh: return expr_sub(one, expr_pow(fn(FunctionKind::Tanh, a), two));
    case FunctionKind::Exp: return fn(FunctionKind::Exp, a);
    case FunctionKind::Log: return expr_pow(a, minus_one);
    case FunctionKind::Abs: return expr_mul(a, expr_pow(fn(FunctionKind::Abs, a), minus_one));
  }
  return expr_constant(ExprKind::Nan);
}

// Adds up, for each factor, its derivative times the other factors. A factor free of v gives no
// term: for x*y by x only the factor x does, leaving y * 1.
Expr product_rule(const Expr& e, std::string_view v) {
  const auto m = e.args();
  std::vector<Expr> terms;
  for (std::size_t j = 0; j < m.size(); ++j) {
    Expr d = expr_diff(m[j], v);
    if (expr_is_zero(d)) continue;
    std::vector<Expr> factors;
    factors.reserve(m.size());
    for (std::size_t i = 0; i < m.size(); ++i)
      if (i != j) factors.push_back(m[i]);
    factors.push_back(std::move(d));
    terms.push_back(expr_product(factors));
  }
  return expr_sum(terms);
}

Expr power_rule(const Expr& e, std::string_view v) {
  const Expr& b = e.base();
  const Expr& p = e.exponent();
  const Expr db = expr_diff(b, v);
  const Expr dp = expr_diff(p, v);
  // The general form brings in log(b) and a division by b, so it is kept for exponents that vary
  // with v.
  if (!expr_is_zero(dp)) {
    // b**p * (p' log(b) + p b' / b)
    Expr inner = expr_sum({expr_product({dp, fn(FunctionKind::Log, b)}), expr_div(expr_product({p, db}), b)});
    return expr_product({expr_pow(b, p), std::move(inner)});
  }
  // The exponent is free of v here but may hold other symbols: x**3 gives 3 * x**2 * 1, and x**n
  // by x gives n * x**(n - 1) * 1.
  return expr_product({p, expr_pow(b, expr_sum({p, expr_neg(expr_integer(1))})), db});
}

}  // namespace

Expr expr_diff(const Expr& e, std::string_view v) {
  switch (e.kind()) {
    case ExprKind::Rational:
    case ExprKind::Pi:
    case ExprKind::E: return expr_integer(0);
    case ExprKind::Symbol: return expr_integer(e.name() == v ? 1 : 0);
    case ExprKind::Zoo:
    case ExprKind::Nan: return expr_constant(ExprKind::Nan);
    case ExprKind::Sum: {
      std::vector<Expr> terms;
      terms.reserve(e.args().size());
      for (const Expr& t : e.args()) terms.push_back(expr_diff(t, v));
      return expr_sum(terms);
    }
    case ExprKind::Product: return product_rule(e, v);
    case ExprKind::Power: return power_rule(e, v);
    case ExprKind::Function: {
      Expr da = expr_diff(e.argument(), v);
      if (expr_is_zero(da)) return expr_integer(0);
      return expr_product({function_derivative(e.function(), e.argument()), std::move(da)});
    }
  }
  return expr_constant(ExprKind::Nan);
}

// Replacement is simultaneous: a substituted value is not searched again, so the pairs x to y and
// y to x swap the two names. If a name is listed twice, the first pair wins.
Expr expr_substitute_names(const Expr& e, const std::vector<std::pair<std::string, Expr>>& pairs) {
  switch (e.kind()) {
    case ExprKind::Symbol:
      for (const auto& [name, value] : pairs)
        if (name == e.name()) return value;
      return e;
    case ExprKind::Sum:
    case ExprKind::Product: {
      std::vector<Expr> items;
      items.reserve(e.args().size());
      for (const Expr& c : e.args()) items.push_back(expr_substitute_names(c, pairs));
      return e.is(ExprKind::Sum) ? expr_sum(items) : expr_product(items);
    }
    case ExprKind::Power:
      return expr_pow(expr_substitute_names(e.base(), pairs), expr_substitute_names(e.exponent(), pairs));
    // Reapplying the function lets the new argument fold: exp(x) with x replaced by 0 becomes 1,
    // not a node exp(0).
    case ExprKind::Function: return expr_apply(e.function(), expr_substitute_names(e.argument(), pairs));
    default: return e;
  }
}

} // namespace zu
