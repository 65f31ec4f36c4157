//===- math.cpp - The math and cmath module functions ---------------------===//

#include "zu/runtime/math.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>


#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/symbolic/nearest_double.h"

//===----------------------------------------------------------------------===//
// Index of this file
// [SECTION] Gamma and log-gamma (CPython's Lanczos approximation)
// [SECTION] Scaled norm and complex modulus
// [SECTION] Logarithm of huge ints
// [SECTION] math_call, math_atan2, math_hypot
//===----------------------------------------------------------------------===//

namespace zu {
namespace {

// [SECTION] Gamma and log-gamma (CPython's Lanczos approximation)

constexpr double kPi = 3.141592653589793;
constexpr double kLogPi = 1.1447298858494002;
// Lanczos g = 6.024680040776729583740234375, and g - 0.5.
constexpr double kLanczosG = 6.02468004077673;
constexpr double kLanczosGMinusHalf = 5.52468004077673;
constexpr int kLanczosN = 13;

constexpr double kLanczosNum[kLanczosN] = {
    23531376880.41076,  42919803642.6491,    35711959237.35567,  17921034426.03721, 6039542586.352028,
    1439720407.3117216, 248874557.86205417,  31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936,  2.5066282746310002,
};
constexpr double kLanczosDen[kLanczosN] = {
    0.0,        39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0,  357423.0,   32670.0,     1925.0,      66.0,        1.0,
};

// gamma(n) for the integers 1 to 23, that is 0! to 22!, all exact doubles.
constexpr int kGammaIntegral = 23;
constexpr double kFactorials[kGammaIntegral] = {
    1.0,        1.0,          2.0,           6.0,            24.0,           120.0,
    720.0,      5040.0,       40320.0,       362880.0,       3628800.0,      39916800.0,
    479001600.0, 6227020800.0, 87178291200.0, 1307674368000.0, 20922789888000.0, 355687428096000.0,
    6402373705728000.0, 121645100408832000.0, 2432902008176640000.0, 51090942171709440000.0,
    1124000727777607680000.0,
};

// The Lanczos rational sum for x > 0. Past 5 both polynomials are taken in
// 1/x, which keeps them from overflowing and is more accurate there.
double lanczos_sum(double x) {
  double num = 0.0;
  double den = 0.0;
  if (x < 5.0) {
    for (int i = kLanczosN - 1; i >= 0; --i) {
      num = num * x + kLanczosNum[i];
      den = den * x + kLanczosDen[i];
    }
  } else {
    for (int i = 0; i < kLanczosN; ++i) {
      num = num / x + kLanczosNum[i];
      den = den / x + kLanczosDen[i];
    }
  }
  return num / den;
}

// sin(pi x) for finite x, exact at integers and half-integers.
double sin_pi(double x) {
  const double y = std::fmod(std::fabs(x), 2.0);
  const int n = static_cast<int>(std::round(2.0 * y));  // halves away from zero
  double r;
  switch (n) {
    case 0: r = std::sin(kPi * y); break;
    case 1: r = std::cos(kPi * (y - 0.5)); break;
    // Not -sin(pi (y - 1)): that would give -0.0 at y = 1.
    case 2: r = std::sin(kPi * (1.0 - y)); break;
    case 3: r = -std::cos(kPi * (y - 1.5)); break;
    case 4: r = std::sin(kPi * (y - 2.0)); break;
    default: r = std::numeric_limits<double>::quiet_NaN(); break;
  }
  return std::copysign(1.0, x) * r;
}

} // namespace

MathOutcome gamma_f64(double x) {
  // NaN and +inf pass through; -inf is outside the domain.
  if (!std::isfinite(x)) {
    if (std::isnan(x) || x > 0.0) return MathOutcome::of(x);
    return MathOutcome::domain();
  }
  // The pole at zero.
  if (x == 0.0) return MathOutcome::domain();
  // Integers: poles below zero, exact factorials up to 23.
  if (x == std::trunc(x)) {
    if (x < 0.0) return MathOutcome::domain();
    if (x <= kGammaIntegral) return MathOutcome::of(kFactorials[static_cast<int>(x) - 1]);
  }
  // Tiny arguments: gamma(x) ~ 1/x.
  const double a = std::fabs(x);
  if (a < 1e-20) {
    const double r = 1.0 / x;
    if (std::isinf(r)) return MathOutcome::range();
    return MathOutcome::of(r);
  }
  // Past 200 the result overflows, or underflows to a signed zero.
  if (a > 200.0) {
    if (x < 0.0) return MathOutcome::of(0.0 / sin_pi(x));
    return MathOutcome::range();
  }
  // y = a + g - 0.5 and the rounding error z made in forming it.
  const double y = a + kLanczosGMinusHalf;
  double z;
  if (a > kLanczosGMinusHalf)
    z = (y - a) - kLanczosGMinusHalf;
  else
    z = (y - kLanczosGMinusHalf) - a;
  z = z * kLanczosG / y;
  // Reflection for negative x; the power is split in two past 140 so that
  // it does not overflow before the division.
  double r;
  if (x < 0.0) {
    r = -kPi / sin_pi(a) / a * std::exp(y) / lanczos_sum(a);
    r = r - z * r;
    if (a < 140.0) {
      r = r / std::pow(y, a - 0.5);
    } else {
      const double s = std::pow(y, a / 2.0 - 0.25);
      r = r / s;
      r = r / s;
    }
  } else {
    r = lanczos_sum(a) / std::exp(y);
    r = r + z * r;
    if (a < 140.0) {
      r = r * std::pow(y, a - 0.5);
    } else {
      const double s = std::pow(y, a / 2.0 - 0.25);
      r = r * s;
      r = r * s;
    }
  }
  // An infinite result from a finite argument overflowed.
  if (std::isinf(r)) return MathOutcome::range();
  return MathOutcome::of(r);
}

MathOutcome lgamma_f64(double x) {
  // NaN passes; both infinities give +inf.
  if (std::isnan(x)) return MathOutcome::of(x);
  if (std::isinf(x)) return MathOutcome::of(std::numeric_limits<double>::infinity());
  // Poles at the integers <= 0; lgamma(1) = lgamma(2) = 0 exactly.
  if (x == std::trunc(x) && x <= 2.0) {
    if (x <= 0.0) return MathOutcome::domain();
    return MathOutcome::of(0.0);
  }
  // Tiny arguments: lgamma(x) ~ -log|x|.
  const double a = std::fabs(x);
  if (a < 1e-20) return MathOutcome::of(-std::log(a));
  // Lanczos' formula.
  double r = (std::log(lanczos_sum(a)) - kLanczosG) + (a - 0.5) * (std::log(a + kLanczosG - 0.5) - 1.0);
  // Reflection for negative x.
  if (x < 0.0) r = kLogPi - std::log(std::fabs(sin_pi(a))) - std::log(a) - r;
  // An infinite result from a finite argument overflowed.
  if (std::isinf(r)) return MathOutcome::range();
  return MathOutcome::of(r);
}

// [SECTION] Scaled norm and complex modulus

double scaled_norm(std::span<double> values, double largest, bool nan_seen) {
  // An infinity beats a NaN.
  if (std::isinf(largest)) return largest;
  if (nan_seen) return std::numeric_limits<double>::quiet_NaN();
  if (values.size() < 2 || largest == 0.0) return largest;
  // Subnormal maxima: 2^-e would overflow, so first scale every value up
  // by 2^1022 (exact) and scale the norm back down.
  int e = 0;
  std::frexp(largest, &e);
  if (e < -1023) {
    constexpr double kUp = 4.49423283715579e+307;      // 2^1022
    constexpr double kDown = 2.2250738585072014e-308;  // 2^-1022
    for (double& v : values) v *= kUp;
    return scaled_norm(values, largest * kUp, false) * kDown;
  }
  // Sum the squares of the scaled values (all below 1) in double-length
  // arithmetic: the high parts exactly into csum, the low parts into
  // frac1 and frac2.
  const double scale = std::ldexp(1.0, -e);
  double csum = 1.0;
  double frac1 = 0.0;
  double frac2 = 0.0;
  for (double v : values) {
    const double x = v * scale;
    const double hi = x * x;
    const double lo = std::fma(x, x, -hi);
    const double s = csum + hi;
    frac2 += (csum - s) + hi;
    csum = s;
    frac1 += lo;
  }
  // The first root, with the 1 that csum started from taken off again.
  double h = std::sqrt((csum - 1.0) + (frac1 + frac2));
  // One Newton-style correction from the exact residual of h * h.
  const double hi = (-h) * h;
  const double lo = std::fma(-h, h, -hi);
  const double s = csum + hi;
  const double t = (csum - s) + hi;
  const double d = (s - 1.0) + ((frac2 + t) + (frac1 + lo));
  h = h + d / (2.0 * h);
  return h / scale;
}

Result<double> complex_abs(double re, double im) {
  if ((std::isnan(re) && std::isinf(im)) || (std::isinf(re) && std::isnan(im)))
    return std::numeric_limits<double>::infinity();
  double parts[2] = {std::fabs(re), std::fabs(im)};
  // The real part's magnitude when the imaginary part is a NaN.
  const double largest = parts[1] > parts[0] ? parts[1] : parts[0];
  const bool nan_seen = std::isnan(re) || std::isnan(im);
  const double r = scaled_norm(parts, largest, nan_seen);
  if (std::isinf(r) && std::isfinite(re) && std::isfinite(im)) return overflow_error();
  return r;
}

namespace {

// [SECTION] Logarithm of huge ints

enum class LogBase { E, Two, Ten };

double log_in(LogBase base, double x) {
  switch (base) {
    case LogBase::E: return std::log(x);
    case LogBase::Two: return std::log2(x);
    case LogBase::Ten: return std::log10(x);
  }
  return x;
}

// The magnitude from its leading 64 bits: that integer as a double times two
// to the number of remaining bits. Infinite when the value is past the range
// of doubles (a big int always has at least 64 bits).
double leading_bits_to_double(const mpz_class& n) {
  const std::size_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
  const std::size_t rest = bits > 64 ? bits - 64 : 0;
  mpz_class top;
  mpz_tdiv_q_2exp(top.get_mpz_t(), n.get_mpz_t(), rest);
  mpz_abs(top.get_mpz_t(), top.get_mpz_t());
  std::uint64_t word = 0;
  mpz_export(&word, nullptr, -1, sizeof word, 0, 0, top.get_mpz_t());
  return std::ldexp(static_cast<double>(word), static_cast<int>(rest));
}

// log(n) = log(m) + J log(2) with n = m 2^J, 0.5 <= m < 1, as CPython's
// loghelper for ints too large for a float.
PyResult huge_int_log(const mpz_class& n, LogBase base) {
  if (sgn(n) < 0) return value_error(msg::kMathDomain);
  // m = n / 2^J rounded once to 53 bits; the division by 2^J is exact.
  long j = static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2));
  double m = scaled_integer_to_nearest_double(n, j);
  if (m == 1.0) {
    m = 0.5;
    j += 1;
  }
  // J log(2) in the wanted base; in base 2 that is J itself.
  double c = 1.0;
  if (base == LogBase::E) c = std::log(2.0);
  if (base == LogBase::Ten) c = 0.3010299956639812;
  return PyValue::from_float(log_in(base, m) + c * static_cast<double>(j));
}

// [SECTION] math_call, math_atan2, math_hypot

enum class MathFn {
  Exp, Expm1, Sinh, Cosh, Log, Log2, Log10, Log1p, Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Atanh, Acosh,
  Asinh, Tanh, Erf, Erfc, Fabs, Floor, Ceil, Trunc, Gamma, Lgamma, Radians, Degrees, Isnan, Isinf, Isfinite,
};

struct MathEntry {
  std::string_view name;
  MathFn fn;
};

constexpr MathEntry kMathTable[] = {
    {"exp", MathFn::Exp},         {"expm1", MathFn::Expm1},     {"sinh", MathFn::Sinh},
    {"cosh", MathFn::Cosh},       {"log", MathFn::Log},         {"log2", MathFn::Log2},
    {"log10", MathFn::Log10},     {"log1p", MathFn::Log1p},     {"sqrt", MathFn::Sqrt},
    {"sin", MathFn::Sin},         {"cos", MathFn::Cos},         {"tan", MathFn::Tan},
    {"asin", MathFn::Asin},       {"acos", MathFn::Acos},       {"atan", MathFn::Atan},
    {"atanh", MathFn::Atanh},     {"acosh", MathFn::Acosh},     {"asinh", MathFn::Asinh},
    {"tanh", MathFn::Tanh},       {"erf", MathFn::Erf},         {"erfc", MathFn::Erfc},
    {"fabs", MathFn::Fabs},       {"floor", MathFn::Floor},     {"ceil", MathFn::Ceil},
    {"trunc", MathFn::Trunc},     {"gamma", MathFn::Gamma},     {"lgamma", MathFn::Lgamma},
    {"radians", MathFn::Radians}, {"degrees", MathFn::Degrees}, {"isnan", MathFn::Isnan},
    {"isinf", MathFn::Isinf},     {"isfinite", MathFn::Isfinite},
};

const MathEntry* find_math(std::string_view name) {
  for (const MathEntry& e : kMathTable)
    if (e.name == name) return &e;
  return nullptr;
}

bool is_rounding(std::string_view name) { return name == "floor" || name == "ceil" || name == "trunc"; }

std::optional<LogBase> log_base(std::string_view name) {
  if (name == "log") return LogBase::E;
  if (name == "log2") return LogBase::Two;
  if (name == "log10") return LogBase::Ten;
  return std::nullopt;
}

PyResult float_result(double r) { return PyValue::from_float(r); }

// exp, expm1, sinh, cosh: a finite argument that gives a NaN is outside the
// domain and one that gives an infinity overflows; non-finite arguments pass.
PyResult range_rule(double x, double r) {
  if (std::isfinite(x) && std::isnan(r)) return value_error(msg::kMathDomain);
  if (std::isfinite(x) && std::isinf(r)) return overflow_error();
  return float_result(r);
}

// An integral double as an int, exactly as int() converts a float.
PyValue integral_double_to_int(double r) {
  // [-2^63, 2^63): the doubles that fit a signed 64-bit word.
  if (r >= -9223372036854775808.0 && r < 9223372036854775808.0)
    return PyValue::from_int(static_cast<std::int64_t>(r));
  return int_normalize(mpz_class(r));  // exact for an integral double
}

// floor, ceil, trunc of anything but a big int or a Fraction.
PyResult integer_rule(const PyValue& arg, double x, MathFn fn) {
  if (arg.is_int()) return arg;
  if (std::isnan(x)) return value_error(msg::kFloatNanToInteger);
  if (std::isinf(x)) return overflow_error();
  double r = fn == MathFn::Floor ? std::floor(x) : fn == MathFn::Ceil ? std::ceil(x) : std::trunc(x);
  return integral_double_to_int(r);
}

PyResult fraction_rounding(const mpq_class& q, std::string_view name) {
  mpz_class out;
  if (name == "floor") {
    mpz_fdiv_q(out.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  } else if (name == "ceil") {
    mpz_class neg = -q.get_num();
    mpz_fdiv_q(out.get_mpz_t(), neg.get_mpz_t(), q.get_den_mpz_t());
    out = -out;
  } else {
    mpz_tdiv_q(out.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  }
  return int_normalize(std::move(out));
}

PyResult gamma_result(MathOutcome o) {
  if (!o.failed) return float_result(o.value);
  if (o.out_of_range) return overflow_error();
  return value_error(msg::kMathDomain);
}

PyResult domain_error() { return value_error(msg::kMathDomain); }

PyResult sqrt_rule(double x) {
  if (x < 0.0) return domain_error();
  return float_result(std::sqrt(x));
}

} // namespace

PyResult math_call(std::string_view name, const PyValue& arg) {
  // Exact arguments first: rounding a big int or a Fraction, and the log of an
  // int too large for a float, must not pass through a double.
  if (arg.is_bigint()) {
    if (is_rounding(name)) return arg;
    if (auto base = log_base(name)) {
      if (std::isinf(leading_bits_to_double(arg.as_bigint()))) return huge_int_log(arg.as_bigint(), *base);
    }
  }
  if (arg.is_fraction() && is_rounding(name)) return fraction_rounding(arg.as_fraction(), name);

  // The argument as a float; its error comes before an unknown name's.
  const double x = TRY(value_to_float(arg));

  const MathEntry* entry = find_math(name);
  if (!entry) return unsupported_error(fill(msg::kMathUnknown, name));

  // Domain errors are caught before the library call, range errors after it.
  switch (entry->fn) {
    case MathFn::Exp: return range_rule(x, std::exp(x));
    case MathFn::Expm1: return range_rule(x, std::expm1(x));
    case MathFn::Sinh: return range_rule(x, std::sinh(x));
    case MathFn::Cosh: return range_rule(x, std::cosh(x));
    case MathFn::Log:
      if (x <= 0.0) return domain_error();
      return float_result(std::log(x));
    case MathFn::Log2:
      if (x <= 0.0) return domain_error();
      return float_result(std::log2(x));
    case MathFn::Log10:
      if (x <= 0.0) return domain_error();
      return float_result(std::log10(x));
    case MathFn::Log1p:
      if (x <= -1.0) return domain_error();
      return float_result(std::log1p(x));
    case MathFn::Sqrt: return sqrt_rule(x);
    case MathFn::Sin:
      if (std::isinf(x)) return domain_error();
      return float_result(std::sin(x));
    case MathFn::Cos:
      if (std::isinf(x)) return domain_error();
      return float_result(std::cos(x));
    case MathFn::Tan:
      if (std::isinf(x)) return domain_error();
      return float_result(std::tan(x));
    case MathFn::Asin:
      if (!(std::fabs(x) <= 1.0)) return domain_error();
      return float_result(std::asin(x));
    case MathFn::Acos:
      if (!(std::fabs(x) <= 1.0)) return domain_error();
      return float_result(std::acos(x));
    case MathFn::Atan: return float_result(std::atan(x));
    case MathFn::Atanh:
      if (std::fabs(x) >= 1.0) return domain_error();
      return float_result(std::atanh(x));
    case MathFn::Acosh:
      if (x < 1.0) return domain_error();
      return float_result(std::acosh(x));
    case MathFn::Asinh: return float_result(std::asinh(x));
    case MathFn::Tanh: return float_result(std::tanh(x));
    case MathFn::Erf: return float_result(std::erf(x));
    case MathFn::Erfc: return float_result(std::erfc(x));
    case MathFn::Fabs: return float_result(std::fabs(x));
    case MathFn::Floor:
    case MathFn::Ceil:
    case MathFn::Trunc: return integer_rule(arg, x, entry->fn);
    case MathFn::Gamma: return gamma_result(gamma_f64(x));
    case MathFn::Lgamma: return gamma_result(lgamma_f64(x));
    case MathFn::Radians: return float_result(x * 0.017453292519943295);  // pi / 180
    case MathFn::Degrees: return float_result(x * 57.29577951308232);     // 180 / pi
    case MathFn::Isnan: return PyValue::from_bool(std::isnan(x));
    case MathFn::Isinf: return PyValue::from_bool(std::isinf(x));
    case MathFn::Isfinite: return PyValue::from_bool(std::isfinite(x));
  }
  return unsupported_error(fill(msg::kMathUnknown, name));
}

// sqrt and isfinite are neither roundings nor logarithms, so math_call
// would take every argument straight to a float; these skip only its name
// lookup.
PyResult math_sqrt(const PyValue& arg) { return sqrt_rule(TRY(value_to_float(arg))); }

PyResult math_isfinite(const PyValue& arg) { return PyValue::from_bool(std::isfinite(TRY(value_to_float(arg)))); }

PyResult math_atan2(const PyValue& y, const PyValue& x) {
  const double fy = TRY(value_to_float(y));
  const double fx = TRY(value_to_float(x));
  return PyValue::from_float(std::atan2(fy, fx));
}

PyResult math_hypot(const PyValue& a, const PyValue& b) {
  double values[2];
  double largest = 0.0;
  bool nan_seen = false;
  const PyValue* args[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const double v = std::fabs(TRY(value_to_float(*args[i])));
    values[i] = v;
    nan_seen = nan_seen || std::isnan(v);
    if (v > largest) largest = v;  // a NaN never becomes the largest
  }
  return PyValue::from_float(scaled_norm(values, largest, nan_seen));
}

} // namespace zu
