//===- formula_bounds.cpp - Formula values with a bound on their rounding error --===//

#include "zu/symbolic/formula_bounds.h"

#include <cmath>
#include <limits>
#include <vector>

namespace zu {

namespace {

constexpr double kEps = 2.220446049250313e-16;        // 2^-52, one unit in the last place of 1
constexpr double kTwoEps = 4.440892098500626e-16;     // 2^-51
constexpr double kMinNormal = 2.2250738585072014e-308;  // keeps derivative bounds finite at singular points
constexpr double kTwoE = 5.43656365691809;            // 2e: W(x) ~ -1 + sqrt(2 e (x + 1/e)) near the branch point
constexpr double kInf = std::numeric_limits<double>::infinity();

double mod(const FormulaBounded& v) { return std::hypot(v.re, v.im); }
FormulaComplex value_of(const FormulaBounded& v) { return {v.re, v.im}; }

FormulaBounded leaf(double re, double im) { return {re, im, std::hypot(re, im) * kEps}; }

TextResult<FormulaBounded> sum_eval(const FormulaNode& node, const FormulaBindings& bindings) {
  // Every term's own error, and one rounding of the running sum per term,
  // bounded by the term's size.
  FormulaBounded out{0, 0, 0};
  double errors = 0, moduli = 0;
  for (const FormulaNode& term : node.children) {
    const FormulaBounded t = TRY(formula_eval(term, bindings));
    out.re += t.re;
    out.im += t.im;
    errors += t.err;
    moduli += mod(t);
  }
  out.err = errors + moduli * kEps;
  return out;
}

TextResult<FormulaBounded> product_eval(const FormulaNode& node, const FormulaBindings& bindings) {
  std::vector<FormulaBounded> factors;
  factors.reserve(node.children.size());
  FormulaComplex p{1, 0};
  for (const FormulaNode& factor : node.children) {
    const FormulaBounded f = TRY(formula_eval(factor, bindings));
    // The product step of formula_value, real shortcut included.
    if (p.im == 0 && f.im == 0)
      p = {p.re * f.re, 0};
    else
      p = {p.re * f.re - p.im * f.im, p.im * f.re + p.re * f.im};
    factors.push_back(f);
  }
  // Relative errors add for the factors that are not zero; a zero factor's
  // absolute error is scaled by the size of the others instead.
  double relative = 0, absolute = 0;
  for (std::size_t j = 0; j < factors.size(); ++j) {
    const double m = mod(factors[j]);
    if (m > 0) {
      relative += factors[j].err / m;
      continue;
    }
    double others = 1;
    for (std::size_t k = 0; k < factors.size(); ++k)
      if (k != j) others *= mod(factors[k]);
    absolute += factors[j].err * others;
  }
  const double pm = std::hypot(p.re, p.im);
  return FormulaBounded{p.re, p.im, pm * (relative + kEps) + absolute};
}

TextResult<FormulaBounded> power_eval(const FormulaNode& node, const FormulaBindings& bindings) {
  if (node.children.size() != 2) return error_text("bad power");
  const FormulaBounded b = TRY(formula_eval(node.children[0], bindings));
  const FormulaBounded e = TRY(formula_eval(node.children[1], bindings));
  const FormulaComplex p = complex_pow(value_of(b), value_of(e));
  const double mb = mod(b);
  const double mp = std::hypot(p.re, p.im);
  // A negative power of a base that may be zero is unbounded.
  if (e.re < 0 && b.err >= mb) return FormulaBounded{p.re, p.im, kInf};
  // d(b^e) = b^e (e db / b + log b de).
  double err = mp * kEps;
  if (mb > 0) {
    err += mp * (b.err * mod(e) / mb + e.err * std::abs(std::log(mb)));
  } else if (b.err > 0) {
    // A zero base known to within b.err: |b^e| <= b.err^e.
    const double exponent = std::isnan(e.re) ? 0.0 : std::max(e.re, 0.0);
    err += std::pow(b.err, exponent);
  }
  return FormulaBounded{p.re, p.im, err};
}

TextResult<FormulaBounded> function_eval(const FormulaNode& node, const FormulaBindings& bindings) {
  if (node.children.empty()) return error_text(std::string(formula_fn_name(node.fn)) + " without an argument");
  const FormulaBounded a = TRY(formula_eval(node.children.front(), bindings));
  const FormulaComplex v = TRY(formula_value(node, bindings));
  const double mv = std::hypot(v.re, v.im);
  // D bounds the size of the derivative near the argument.
  double d = 1;
  switch (node.fn) {
    case FormulaFn::Sin:
    case FormulaFn::Cos:
    case FormulaFn::Abs:
    case FormulaFn::Tanh: d = 1; break;
    case FormulaFn::Tan: d = mv * mv + 1; break;
    case FormulaFn::Asin:
    case FormulaFn::Acos: d = 1 / std::fmax(std::sqrt(std::abs(1 - a.re * a.re)), kMinNormal); break;
    case FormulaFn::Atan: d = 1 / (a.re * a.re + 1); break;
    case FormulaFn::Exp: d = mv; break;
    case FormulaFn::Expm1: d = std::fmax(mv + 1, std::exp(a.re)); break;
    case FormulaFn::Log: d = 1 / mod(a); break;
    case FormulaFn::Log1p: d = 1 / std::fmax(std::abs(a.re + 1), kMinNormal); break;
    case FormulaFn::Sinh:
    case FormulaFn::Cosh: d = std::cosh(a.re); break;
    case FormulaFn::LambertW0:
    case FormulaFn::LambertWMinus1: d = 1 / std::fmax(std::abs((v.re + 1) * std::exp(v.re)), kMinNormal); break;
  }
  double propagated = d * a.err;
  // At the square-root singularities (asin and acos at +-1, W at -1/e) the
  // first-order bound blows up; the function moves by at most the square
  // root of the argument's error there.
  double root = -1;
  if (node.fn == FormulaFn::Asin || node.fn == FormulaFn::Acos) root = std::sqrt(2 * a.err);
  if (node.fn == FormulaFn::LambertW0 || node.fn == FormulaFn::LambertWMinus1) root = std::sqrt(kTwoE * a.err);
  if (root >= 0 && root < propagated) propagated = root;
  return FormulaBounded{v.re, v.im, propagated + mv * kTwoEps};
}

}  // namespace

TextResult<FormulaBounded> formula_eval(const FormulaNode& node, const FormulaBindings& bindings) {
  switch (node.kind) {
    case FormulaKind::Number: return leaf(node.a, 0);
    case FormulaKind::Rational: return leaf(node.a / node.b, 0);
    case FormulaKind::Complex: return leaf(node.a, node.b);
    case FormulaKind::Symbol: {
      auto it = bindings.find(node.name);
      if (it == bindings.end()) return error_text("no value for " + node.name);
      return leaf(it->second, 0);
    }
    case FormulaKind::Sum: return sum_eval(node, bindings);
    case FormulaKind::Product: return product_eval(node, bindings);
    case FormulaKind::Power: return power_eval(node, bindings);
    case FormulaKind::Function: return function_eval(node, bindings);
  }
  return FormulaBounded{std::nan(""), 0, kInf};
}

} // namespace zu
