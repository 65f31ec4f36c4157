//===- cmath.cpp - The cmath module ---------------------------------------===//
//
// The cmath module: CPython's cmathmodule.c formulas for finite arguments;
// infinite and NaN parts are refused instead of given C99's special values.
#include "zu/runtime/math.h"

#include <cmath>
#include <numbers>

#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"

namespace zu {
namespace {

// A quarter of the largest finite double: past it, hypot(x, y) may overflow.
constexpr double kLarge = 4.4942328371557893e+307;
constexpr double kSqrtLarge = 6.703903964971298e+153;
// log(kLarge): past it exp(x) overflows while exp(x - 1) * e may not.
constexpr double kLogLarge = 708.3964185322641;
constexpr double kDblMin = 2.2250738585072014e-308;
constexpr double kSqrtDblMin = 1.4916681462400413e-154;
// Subnormal arguments are scaled up by 2^53 before hypot and square roots,
// down by 2^-27 after a square root.
constexpr double kScaleUp = 9007199254740992.0;
constexpr double kScaleDown = 7.450580596923828e-09;
constexpr double kTwoLn2 = 1.3862943611198906;
constexpr double kLn2 = 0.6931471805599453;
constexpr double k53Ln2 = 36.7368005696771;
constexpr double kLn10 = 2.302585092994046;
constexpr double kE = 2.718281828459045;
constexpr double kHalfPi = std::numbers::pi / 2.0;

using C = Complex;

// The non-finite check: a part that is infinite or NaN is refused, naming
// the function whose formula would have needed a special value.
Status refuse_non_finite(C z, const char* fname) {
  if (std::isfinite(z.re) && std::isfinite(z.im)) return Ok{};
  return unsupported_error(fill(msg::kCmathNonFinite, fname));
}

Result<C> overflow_checked(C r) {
  if (std::isinf(r.re) || std::isinf(r.im)) return overflow_error();
  return r;
}

bool is_large(C z) { return std::fabs(z.re) > kLarge || std::fabs(z.im) > kLarge; }

Result<C> c_exp(C z) {
  TRY(refuse_non_finite(z, "exp"));
  if (z.re > kLogLarge) {
    const double l = std::exp(z.re - 1.0);
    return overflow_checked({l * std::cos(z.im) * kE, l * std::sin(z.im) * kE});
  }
  const double l = std::exp(z.re);
  return overflow_checked({l * std::cos(z.im), l * std::sin(z.im)});
}

Result<C> c_log(C z) {
  TRY(refuse_non_finite(z, "log"));
  const double p = std::fabs(z.re);
  const double q = std::fabs(z.im);
  double real;
  if (p > kLarge || q > kLarge) {
    real = std::log(std::hypot(p / 2.0, q / 2.0)) + kLn2;
  } else if (p < kDblMin && q < kDblMin) {
    if (z.re == 0.0 && z.im == 0.0) return value_error(msg::kMathDomain);
    // hypot of two subnormals may itself be subnormal: scale up first.
    real = std::log(std::hypot(p * kScaleUp, q * kScaleUp)) - k53Ln2;
  } else {
    const double h = std::hypot(p, q);
    if (0.71 <= h && h <= 1.73) {
      // Near the unit circle log(h) loses precision; log1p(h^2 - 1) / 2
      // with h^2 - 1 formed as (u - 1)(u + 1) + v^2 does not.
      const double u = p > q ? p : q;
      const double v = p > q ? q : p;
      real = std::log1p((u - 1.0) * (u + 1.0) + v * v) / 2.0;
    } else {
      real = std::log(h);
    }
  }
  return C{real, std::atan2(z.im, z.re)};
}

Result<C> c_sqrt(C z) {
  TRY(refuse_non_finite(z, "sqrt"));
  if (z.re == 0.0 && z.im == 0.0) return C{0.0, z.im};
  const double p = std::fabs(z.re);
  const double q = std::fabs(z.im);
  double s;
  if (p < kDblMin && q < kDblMin) {
    s = std::sqrt(p * kScaleUp + std::hypot(p * kScaleUp, q * kScaleUp)) * kScaleDown;
  } else {
    s = 2.0 * std::sqrt(p / 8.0 + std::hypot(p / 8.0, q / 8.0));
  }
  const double d = q / (2.0 * s);
  if (z.re >= 0.0) return C{s, std::copysign(d, z.im)};
  return C{d, std::copysign(s, z.im)};
}

Result<C> c_cosh(C z) {
  TRY(refuse_non_finite(z, "cosh"));
  if (std::fabs(z.re) > kLogLarge) {
    // cosh(x) may overflow where cosh(z) does not.
    const double x1 = z.re - std::copysign(1.0, z.re);
    return overflow_checked({std::cos(z.im) * std::cosh(x1) * kE, std::sin(z.im) * std::sinh(x1) * kE});
  }
  return overflow_checked({std::cos(z.im) * std::cosh(z.re), std::sin(z.im) * std::sinh(z.re)});
}

Result<C> c_sinh(C z) {
  TRY(refuse_non_finite(z, "sinh"));
  if (std::fabs(z.re) > kLogLarge) {
    const double x1 = z.re - std::copysign(1.0, z.re);
    return overflow_checked({std::cos(z.im) * std::sinh(x1) * kE, std::sin(z.im) * std::cosh(x1) * kE});
  }
  return overflow_checked({std::cos(z.im) * std::sinh(z.re), std::sin(z.im) * std::cosh(z.re)});
}

Result<C> c_tanh(C z) {
  TRY(refuse_non_finite(z, "tanh"));
  if (std::fabs(z.re) > kLogLarge) {
    return C{std::copysign(1.0, z.re), 4.0 * std::sin(z.im) * std::cos(z.im) * std::exp(-2.0 * std::fabs(z.re))};
  }
  const double tx = std::tanh(z.re);
  const double ty = std::tan(z.im);
  const double cx = 1.0 / std::cosh(z.re);
  const double txty = tx * ty;
  const double d = 1.0 + txty * txty;
  return C{(tx * (1.0 + ty * ty)) / d, ((ty / d) * cx) * cx};
}

Result<C> c_acos(C z) {
  TRY(refuse_non_finite(z, "acos"));
  if (is_large(z)) {
    return C{std::atan2(std::fabs(z.im), z.re),
             std::copysign(std::log(std::hypot(z.re / 2.0, z.im / 2.0)) + kTwoLn2, -z.im)};
  }
  const C s1 = TRY(c_sqrt({1.0 - z.re, -z.im}));
  const C s2 = TRY(c_sqrt({1.0 + z.re, z.im}));
  return C{2.0 * std::atan2(s1.re, s2.re), std::asinh(s2.re * s1.im - s2.im * s1.re)};
}

Result<C> c_acosh(C z) {
  TRY(refuse_non_finite(z, "acosh"));
  if (is_large(z)) return C{std::log(std::hypot(z.re / 2.0, z.im / 2.0)) + kTwoLn2, std::atan2(z.im, z.re)};
  const C s1 = TRY(c_sqrt({z.re - 1.0, z.im}));
  const C s2 = TRY(c_sqrt({z.re + 1.0, z.im}));
  return C{std::asinh(s1.re * s2.re + s1.im * s2.im), 2.0 * std::atan2(s1.im, s2.re)};
}

Result<C> c_asinh(C z) {
  TRY(refuse_non_finite(z, "asinh"));
  if (is_large(z)) {
    return C{std::copysign(std::log(std::hypot(z.re / 2.0, z.im / 2.0)) + kTwoLn2, z.re),
             std::atan2(z.im, std::fabs(z.re))};
  }
  const C s1 = TRY(c_sqrt({1.0 + z.im, -z.re}));
  const C s2 = TRY(c_sqrt({1.0 - z.im, z.re}));
  return C{std::asinh(s1.re * s2.im - s2.re * s1.im), std::atan2(z.im, s1.re * s2.re - s1.im * s2.im)};
}

Result<C> c_atanh(C z) {
  TRY(refuse_non_finite(z, "atanh"));
  // atanh(z) = -atanh(-z) reduces to a non-negative real part.
  if (z.re < 0.0) {
    const C r = TRY(c_atanh({-z.re, -z.im}));
    return C{-r.re, -r.im};
  }
  const double x = z.re;
  const double ay = std::fabs(z.im);
  if (x > kSqrtLarge || ay > kSqrtLarge) {
    // For large |z|, atanh(z) ~ 1/z +/- i pi/2.
    const double h = std::hypot(x / 2.0, z.im / 2.0);
    return C{((x * 0.25) / h) / h, std::copysign(kHalfPi, z.im)};
  }
  if (x == 1.0 && ay < kSqrtDblMin) {
    if (ay == 0.0) return value_error(msg::kMathDomain);
    return C{-std::log(std::sqrt(ay) / std::sqrt(std::hypot(ay, 2.0))),
             std::copysign(std::atan2(2.0, -ay) / 2.0, z.im)};
  }
  return C{std::log1p(4.0 * x / ((1.0 - x) * (1.0 - x) + ay * ay)) / 4.0,
           -std::atan2(-2.0 * z.im, (1.0 + x) * (1.0 - x) - ay * ay) / 2.0};
}

// sin, cos, tan, asin and atan through their hyperbolic partners at i z;
// their refusals name the partner.
C times_i(C z) { return {-z.im, z.re}; }
C times_minus_i(C z) { return {z.im, -z.re}; }

enum class CmathFn {
  Exp, Log, Log10, Sqrt, Cosh, Sinh, Tanh, Cos, Sin, Tan, Asin, Atan, Acos, Acosh, Asinh, Atanh, Phase,
  Polar, Isnan, Isfinite,
};

struct CmathEntry {
  std::string_view name;
  CmathFn fn;
};

constexpr CmathEntry kCmathTable[] = {
    {"exp", CmathFn::Exp},     {"log", CmathFn::Log},     {"log10", CmathFn::Log10},
    {"sqrt", CmathFn::Sqrt},   {"cosh", CmathFn::Cosh},   {"sinh", CmathFn::Sinh},
    {"tanh", CmathFn::Tanh},   {"cos", CmathFn::Cos},     {"sin", CmathFn::Sin},
    {"tan", CmathFn::Tan},     {"asin", CmathFn::Asin},   {"atan", CmathFn::Atan},
    {"acos", CmathFn::Acos},   {"acosh", CmathFn::Acosh}, {"asinh", CmathFn::Asinh},
    {"atanh", CmathFn::Atanh}, {"phase", CmathFn::Phase}, {"polar", CmathFn::Polar},
    {"isnan", CmathFn::Isnan}, {"isfinite", CmathFn::Isfinite},
};

Result<C> compute(CmathFn fn, C z) {
  switch (fn) {
    case CmathFn::Exp: return c_exp(z);
    case CmathFn::Log: return c_log(z);
    case CmathFn::Log10: {
      const C r = TRY(c_log(z));
      return C{r.re / kLn10, r.im / kLn10};
    }
    case CmathFn::Sqrt: return c_sqrt(z);
    case CmathFn::Cosh: return c_cosh(z);
    case CmathFn::Sinh: return c_sinh(z);
    case CmathFn::Tanh: return c_tanh(z);
    case CmathFn::Cos: return c_cosh(times_i(z));
    case CmathFn::Sin: return times_minus_i(TRY(c_sinh(times_i(z))));
    case CmathFn::Tan: return times_minus_i(TRY(c_tanh(times_i(z))));
    case CmathFn::Asin: return times_minus_i(TRY(c_asinh(times_i(z))));
    case CmathFn::Atan: return times_minus_i(TRY(c_atanh(times_i(z))));
    case CmathFn::Acos: return c_acos(z);
    case CmathFn::Acosh: return c_acosh(z);
    case CmathFn::Asinh: return c_asinh(z);
    case CmathFn::Atanh: return c_atanh(z);
    default: return z;  // the float- and bool-valued functions are not here
  }
}

} // namespace

PyResult cmath_call(std::string_view name, const PyValue& arg) {
  // The name first: an unknown one fails whatever the argument.
  const CmathEntry* entry = nullptr;
  for (const CmathEntry& e : kCmathTable)
    if (e.name == name) entry = &e;
  if (!entry) return unsupported_error(fill(msg::kCmathUnknown, name));

  // The argument as a complex.
  const auto converted = value_to_complex(arg);
  if (!converted) return type_error(fill(msg::kUnsupportedOperand, name));
  const C z = *converted;

  switch (entry->fn) {
    case CmathFn::Phase: return PyValue::from_float(std::atan2(z.im, z.re));
    case CmathFn::Polar: {
      const double r = TRY(complex_abs(z.re, z.im));
      return make_tuple({PyValue::from_float(r), PyValue::from_float(std::atan2(z.im, z.re))});
    }
    case CmathFn::Isnan: return PyValue::from_bool(std::isnan(z.re) || std::isnan(z.im));
    case CmathFn::Isfinite: return PyValue::from_bool(std::isfinite(z.re) && std::isfinite(z.im));
    default: {
      const C r = TRY(compute(entry->fn, z));
      return PyValue::from_complex(r.re, r.im);
    }
  }
}

} // namespace zu
