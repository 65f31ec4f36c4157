//===- formula_value.cpp - Formula trees valued in complex doubles, Lambert W --===//

#include "zu/symbolic/formula_value.h"

#include <cmath>
#include <limits>

namespace zu {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_whole(double x) { return x == std::trunc(x); }

// acc * f. Real factors take the real shortcut: the general formula would
// turn an infinite real factor's 0 imaginary part into NaN (inf * 0).
FormulaComplex multiply(FormulaComplex acc, FormulaComplex f) {
  if (acc.im == 0 && f.im == 0) return {acc.re * f.re, 0};
  return {acc.re * f.re - acc.im * f.im, acc.im * f.re + acc.re * f.im};
}

// The series of W about the branch point in y = sqrt(2 (1 + e x)), to the
// fourth power; y > 0 follows the principal branch, y < 0 the lower one.
double branch_point_series(double y) {
  double s = ((-1 + y) + y * y / -3) + 0.1527777777777778 * y * y * y;
  return s + -0.07962962962962963 * y * y * y * y;
}

FormulaComplex tan_of(FormulaComplex a) {
  const FormulaComplex s = complex_sin(a);
  const FormulaComplex c = complex_cos(a);
  const double d = c.re * c.re + c.im * c.im;
  return {(s.re * c.re + s.im * c.im) / d, (s.im * c.re - s.re * c.im) / d};
}

TextResult<FormulaComplex> power_value(const FormulaNode& node, const FormulaBindings& bindings) {
  // The reader always gives a power two children; a tree built by hand may not.
  if (node.children.size() != 2) return error_text("bad power");
  const FormulaNode& base = node.children[0];
  const FormulaNode& exponent = node.children[1];
  // Fast path: a cube root (or its reciprocal) of a non-negative real is the
  // real cube root, exact where pow(x, 0.333...) is not (8 ** (1/3) is 2).
  if (exponent.kind == FormulaKind::Rational && exponent.b == 3.0 && (exponent.a == 1.0 || exponent.a == -1.0)) {
    const FormulaComplex b = TRY(formula_value(base, bindings));
    if (b.im == 0 && b.re >= 0) {
      const double root = std::cbrt(b.re);
      return FormulaComplex{exponent.a == 1.0 ? root : 1 / root, 0};
    }
    return complex_pow(b, {exponent.a / 3, 0});
  }
  const FormulaComplex b = TRY(formula_value(base, bindings));
  const FormulaComplex e = TRY(formula_value(exponent, bindings));
  return complex_pow(b, e);
}

// log(b ** e) is e log b for a positive real base and a real exponent: the
// power itself may overflow where its logarithm does not.
TextResult<FormulaComplex> log_value(const FormulaNode& arg, const FormulaBindings& bindings) {
  if (arg.kind != FormulaKind::Power || arg.children.size() != 2) return complex_log(TRY(formula_value(arg, bindings)));
  const FormulaComplex b = TRY(formula_value(arg.children[0], bindings));
  const FormulaComplex e = TRY(formula_value(arg.children[1], bindings));
  if (b.re > 0 && b.im == 0 && e.im == 0) return FormulaComplex{e.re * std::log(b.re), 0};
  return complex_log(complex_pow(b, e));
}

TextResult<FormulaComplex> function_value(const FormulaNode& node, const FormulaBindings& bindings) {
  if (node.children.empty()) return error_text(std::string(formula_fn_name(node.fn)) + " without an argument");
  // Only the first argument counts; Lambert W's branch is in the code.
  const FormulaNode& arg = node.children.front();
  if (node.fn == FormulaFn::Log) return log_value(arg, bindings);
  const FormulaComplex a = TRY(formula_value(arg, bindings));
  switch (node.fn) {
    case FormulaFn::Sin: return complex_sin(a);
    case FormulaFn::Cos: return complex_cos(a);
    case FormulaFn::Tan: return tan_of(a);
    case FormulaFn::Asin: return complex_asin(a);
    case FormulaFn::Acos: return complex_acos(a);
    case FormulaFn::Atan:
      if (!(a.im == 0)) return error_text("complex atan");
      return FormulaComplex{std::atan(a.re), 0};
    case FormulaFn::Exp: return complex_exp(a);
    case FormulaFn::Expm1: {
      if (a.im == 0) return FormulaComplex{std::expm1(a.re), 0};
      FormulaComplex v = complex_exp(a);
      v.re -= 1;
      return v;
    }
    case FormulaFn::Log: break;  // handled above
    case FormulaFn::Log1p:
      if (a.re > -1 && a.im == 0) return FormulaComplex{std::log1p(a.re), 0};
      return complex_log({a.re + 1, a.im});
    case FormulaFn::Abs: return FormulaComplex{complex_mod(a), 0};
    // The hyperbolic functions of the form are real: an imaginary part of
    // the argument is not used.
    case FormulaFn::Sinh: return FormulaComplex{std::sinh(a.re), 0};
    case FormulaFn::Cosh: return FormulaComplex{std::cosh(a.re), 0};
    case FormulaFn::Tanh: return FormulaComplex{std::tanh(a.re), 0};
    case FormulaFn::LambertW0:
    case FormulaFn::LambertWMinus1: {
      // A rounding-sized imaginary part is taken as zero.
      if (std::abs(a.im) > std::max(std::abs(a.re), 1.0) * 1e-12) return error_text("LambertW of a complex number");
      const LambertBranch branch =
          node.fn == FormulaFn::LambertWMinus1 ? LambertBranch::Lower : LambertBranch::Principal;
      return FormulaComplex{TRY(lambert_w(a.re, branch)), 0};
    }
  }
  return error_text(std::string(formula_fn_name(node.fn)) + " without an argument");
}

}  // namespace

double complex_mod(FormulaComplex z) { return std::hypot(z.re, z.im); }

FormulaComplex complex_log(FormulaComplex z) {
  if (z.re > 0 && z.im == 0) return {std::log(z.re), 0};
  return {std::log(complex_mod(z)), std::atan2(z.im, z.re)};
}

FormulaComplex complex_exp(FormulaComplex z) {
  if (z.im == 0) return {std::exp(z.re), 0};
  const double m = std::exp(z.re);
  return {m * std::cos(z.im), m * std::sin(z.im)};
}

FormulaComplex complex_sin(FormulaComplex z) {
  if (z.im == 0) return {std::sin(z.re), 0};
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

FormulaComplex complex_cos(FormulaComplex z) {
  if (z.im == 0) return {std::cos(z.re), 0};
  return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}

FormulaComplex complex_pow(FormulaComplex z, FormulaComplex w) {
  const double a = z.re, b = z.im, c = w.re, d = w.im;
  // Both real: the real power where it is real, the limits at a zero base.
  if (b == 0 && d == 0) {
    if (a > 0 || is_whole(c)) return {std::pow(a, c), 0};
    if (a == 0) return {c > 0 ? 0.0 : kInf, 0};
  } else if (b == 0 && a == 0) {
    // A zero base under a complex exponent.
    return {c > 0 ? 0.0 : kNaN, 0};
  }
  // exp(w log z) on the principal branch.
  const FormulaComplex l = complex_log(z);
  if (d == 0 && l.im == 0) return {std::exp(c * l.re), 0};
  const double u = c * l.re - d * l.im;
  const double v = c * l.im + d * l.re;
  if (v == 0) return {std::exp(u), 0};
  const double m = std::exp(u);
  return {m * std::cos(v), m * std::sin(v)};
}

namespace {

// log(i z + sqrt(1 - z^2)), shared by asin and acos.
FormulaComplex asin_log(FormulaComplex z) {
  const double a = z.re, b = z.im;
  FormulaComplex t;
  if (b == 0) {
    t = {1 - a * a, 0};
  } else {
    const double twice = 2 * a * b;
    t = {1 - (a * a - b * b), twice == 0 ? 0.0 : -twice};
  }
  const FormulaComplex s = complex_pow(t, {0.5, 0});
  return complex_log({s.re - b, s.im + a});
}

}  // namespace

FormulaComplex complex_asin(FormulaComplex z) {
  if (z.im == 0 && std::abs(z.re) <= 1) return {std::asin(z.re), 0};
  const FormulaComplex l = asin_log(z);
  return {l.im, -l.re};
}

FormulaComplex complex_acos(FormulaComplex z) {
  if (z.im == 0 && std::abs(z.re) <= 1) return {std::acos(z.re), 0};
  const FormulaComplex l = asin_log(z);
  return {kHalfPi - l.im, l.re};
}

TextResult<double> lambert_w(double x, LambertBranch branch) {
  const bool lower = branch == LambertBranch::Lower;
  if (std::isnan(x)) return error_text("LambertW of NaN");
  // 1 + e x, with e carried as a double plus its remainder so that the
  // distance to the branch point -1/e keeps its digits.
  const double q = 1.4456468917292502e-16 * x + (2.718281828459045 * x + 1);
  // Just below the branch point by rounding is the branch point.
  if (q < 0) {
    if (q >= -1.7763568394002505e-15) return -1.0;
    return error_text("LambertW below -1/e has no real value");
  }
  // Only the principal branch is real at and above 0.
  if (lower && x >= 0) return error_text("the lower branch of LambertW is real only for -1/e <= x < 0");
  // Exact at 0 and at infinity.
  if (x == 0) return 0.0;
  if (x == kInf) return kInf;
  // A starting point: the branch-point series near -1/e, log(1 + x) for
  // moderate x, the asymptotic ln x - ln ln x + ... beyond.
  const double p = std::sqrt(2 * q);
  double w;
  if (!lower) {
    if (p < 0.001) return branch_point_series(p);
    if (p < 0.5) {
      w = branch_point_series(p);
    } else if (x < 3) {
      w = std::log(1 + x);
    } else {
      const double l1 = std::log(x), l2 = std::log(l1);
      w = l1 - l2 + l2 / l1;
    }
  } else {
    if (p < 0.001) return branch_point_series(-p);
    if (p < 0.5) {
      w = branch_point_series(-p);
    } else {
      const double l1 = std::log(-x), l2 = std::log(-l1);
      w = l1 - l2 + l2 / l1;
    }
  }
  // Halley's iteration; the bound is fixed, so it ends for any x.
  for (int round = 0; round < 64; ++round) {
    const double ew = std::exp(w);
    const double f = w * ew - x;
    const double d = ew * (w + 1) - (w + 2) * f / (2 * (w + 1));
    if (d == 0 || !std::isfinite(d)) break;
    const double step = f / d;
    w -= step;
    if ((std::abs(w) + 1) * 8.881784197001252e-16 >= std::abs(step)) return w;
  }
  // Accept a point that satisfies the equation to 13 digits.
  if (std::isfinite(w) && std::abs(std::exp(w) * w - x) <= std::max(std::abs(x), 1e-300) * 1e-13) return w;
  return error_text("LambertW did not converge");
}

TextResult<FormulaComplex> formula_value(const FormulaNode& node, const FormulaBindings& bindings) {
  switch (node.kind) {
    case FormulaKind::Number: return FormulaComplex{node.a, 0};
    case FormulaKind::Rational: return FormulaComplex{node.a / node.b, 0};
    case FormulaKind::Complex: return FormulaComplex{node.a, node.b};
    case FormulaKind::Symbol: {
      auto it = bindings.find(node.name);
      if (it == bindings.end()) return error_text("no value for " + node.name);
      return FormulaComplex{it->second, 0};
    }
    case FormulaKind::Sum: {
      FormulaComplex acc{0, 0};
      for (const FormulaNode& term : node.children) {
        const FormulaComplex t = TRY(formula_value(term, bindings));
        acc.re += t.re;
        acc.im += t.im;
      }
      return acc;
    }
    case FormulaKind::Product: {
      FormulaComplex acc{1, 0};
      for (const FormulaNode& factor : node.children) acc = multiply(acc, TRY(formula_value(factor, bindings)));
      return acc;
    }
    case FormulaKind::Power: return power_value(node, bindings);
    case FormulaKind::Function: return function_value(node, bindings);
  }
  return FormulaComplex{kNaN, 0};
}

} // namespace zu
