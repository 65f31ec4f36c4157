//===- mpmath.cpp - The runtime's mpmath module ---------------------------===//

#include "zu/runtime/mpmath.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/math.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/mpmath_callable.h"
#include "zu/symbolic/quadrature.h"
#include "zu/symbolic/root_finding.h"
#include "zu/symbolic/analytic_functions.h"
#include "zu/symbolic/sums.h"

namespace zu {

namespace {

// [SECTION] Messages

// Unsupported with the name, or with a reason in its place.
constexpr const char* kMpmathUnknown = "mpmath.{}";
// The slot takes the called function's name, unlike the reason texts below, most of which go
// through unsupported_reason.
constexpr const char* kMissingArgument = "{}() missing an argument";
constexpr const char* kBesselOrder = "besselj of a non-integer order";
constexpr const char* kOrthogonalDegree = "orthogonal polynomial of this degree";
constexpr const char* kZetaNotAboveOne = "zeta for s <= 1";
constexpr const char* kZetaPole = "zeta(1) is a pole";
constexpr const char* kGammaincOrder = "gammainc of an order <= 0";
constexpr const char* kFindrootBracket = "findroot without a bracket";
constexpr const char* kFindrootNoSignChange = "findroot: no sign change in the bracket";
constexpr const char* kQuadPoints = "quad needs at least two points";
constexpr const char* kQuadDegree = "quad of a degree above 14";
constexpr const char* kFsumNonNumber = "fsum of a non-number";

// Stops the build if the limit changes while the message still says 14.
static_assert(numeric::kQuadDegreeLimit == 14, "kQuadDegree names the limit");

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Puts the reason where a function name would go, giving for example "mpmath.zeta for s <= 1".
PyError unsupported_reason(std::string_view reason) { return unsupported_error(fill(kMpmathUnknown, reason)); }

// [SECTION] Reading the arguments

class Call {
 public:
  // Stores views and owns nothing, so the caller's arrays must outlive the Call.
  Call(std::string_view name, std::span<const PyValue> args, std::span<const MpKeyword> kwargs)
      : name_(name), args_(args), kwargs_(kwargs) {}

  std::string_view name() const { return name_; }
  bool has(std::size_t i) const { return i < args_.size(); }

  // Returns a pointer into the caller's arguments, not null on success, or a type error naming the
  // function.
  Result<const PyValue*> arg(std::size_t i) const {
    if (!has(i)) return type_error(fill(kMissingArgument, name_));
    return &args_[i];
  }

  Result<double> float_arg(std::size_t i) const {
    const PyValue* v = TRY(arg(i));
    return value_to_float(*v);
  }

  std::span<const PyValue> args() const { return args_; }
  std::span<const MpKeyword> kwargs() const { return kwargs_; }

  // The value of a keyword, the first given under that name.
  const PyValue* keyword(std::string_view key) const {
    // Null means the keyword was not given, which lets callers tell that apart from a false value.
    for (const MpKeyword& k : kwargs_)
      if (k.name == key) return &k.value;
    return nullptr;
  }

 private:
  std::string_view name_;
  std::span<const PyValue> args_;
  std::span<const MpKeyword> kwargs_;
};

// A double made a count: truncated toward zero, negative and NaN giving 0,
// beyond the 64-bit range its largest value.
std::uint64_t count_of(double v) {
  // Written as a negated test so that NaN, which fails every comparison, also gives 0.
  if (!(v > 0.0)) return 0;
  // Converting a double this large to a 64-bit integer would be undefined, so it is capped before
  // the cast. In range, 2.9 becomes 2.
  if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(std::trunc(v));
}

PyValue float_value(double x) { return PyValue::from_float(x); }

// [SECTION] Elementary functions

// sqrt and log: a negative real argument leaves for cmath, log(0) is -inf.
PyResult sqrt_or_log(const Call& c) {
  const PyValue& x = *TRY(c.arg(0));
  if (x.is_complex()) return cmath_call(c.name(), x);
  const double v = TRY(value_to_float(x));
  // Negative zero is not below zero, so it passes this test, and log(-0.0) gives -inf just below.
  if (v < 0.0) return cmath_call(c.name(), float_value(v));
  if (c.name() == "log" && v == 0.0) return float_value(-kInf);
  return math_call(c.name(), float_value(v));
}

// fabs ceil floor sinh cosh tanh atan asin acos expm1 log1p log10.
PyResult one_real_function(const Call& c) {
  const PyValue& x = *TRY(c.arg(0));
  // cmath answers for names it knows and refuses the others.
  if (x.is_complex()) return cmath_call(c.name(), x);
  const double v = TRY(value_to_float(x));
  const std::string_view name = c.name();
  // These three stay floats, where Python's own math.ceil and math.floor give integers.
  if (name == "fabs") return float_value(std::fabs(v));
  if (name == "ceil") return float_value(std::ceil(v));
  if (name == "floor") return float_value(std::floor(v));
  // Outside [-1, 1] the result is complex, so cmath answers. NaN fails this comparison and goes to
  // math_call.
  if ((name == "asin" || name == "acos") && std::fabs(v) > 1.0) return cmath_call(name, float_value(v));
  return math_call(name, float_value(v));
}

PyResult mp_gamma(const Call& c) {
  const double v = TRY(c.float_arg(0));
  const MathOutcome g = gamma_f64(v);
  if (g.failed) return value_error("gamma");
  return float_value(g.value);
}

// The sign of Gamma(z): NaN for a NaN value, 1 where gamma_f64 fails.
double gamma_sign(double z) {
  const MathOutcome g = gamma_f64(z);
  if (g.failed) return 1.0;
  if (std::isnan(g.value)) return kNaN;
  return std::copysign(1.0, g.value);
}

Result<double> beta_log_gamma(double x) {
  const MathOutcome lg = lgamma_f64(x);
  if (lg.failed) return value_error("beta");
  return lg.value;
}

PyResult mp_beta(const Call& c) {
  const double x = TRY(c.float_arg(0));
  const double y = TRY(c.float_arg(1));
  // The log-gammas below carry magnitudes but no signs, so the sign is worked out apart. Each
  // factor is 1 or -1 unless NaN, so multiplying by the sign of Gamma(x + y) is the same as
  // dividing by it.
  const double sign = gamma_sign(x) * gamma_sign(y) * gamma_sign(x + y);
  const double lx = TRY(beta_log_gamma(x));
  const double ly = TRY(beta_log_gamma(y));
  const double lxy = TRY(beta_log_gamma(x + y));
  // Working in logarithms keeps large Gamma values from overflowing before they cancel. For
  // beta(2, 3) this is exp(ln 1 + ln 2 - ln 24), or 1/12.
  return float_value(sign * std::exp(lx + ly - lxy));
}

PyResult mp_polyval(const Call& c) {
  // The point is the second argument but is read first, so its error comes before any from the
  // coefficients.
  const double v = TRY(c.float_arg(1));
  const std::vector<PyValue> coefficients = TRY(value_iter(*TRY(c.arg(0))));
  double acc = 0.0;
  // Horner's rule, leading coefficient first: [1, 2, 3] at 2 goes 1, 4, 11. An empty list gives 0.
  for (const PyValue& item : coefficients) acc = acc * v + TRY(value_to_float(item));
  return float_value(acc);
}

PyResult mp_besselj(const Call& c) {
  const double n = TRY(c.float_arg(0));
  const double x = TRY(c.float_arg(1));
  // NaN fails the equality and infinity fails the size limit, so the cast to int below gets a
  // whole number that fits.
  if (!(n == std::trunc(n)) || std::fabs(n) > 1000000.0) return unsupported_reason(kBesselOrder);
  return float_value(jn(static_cast<int>(n), x));
}

PyResult mp_linspace(const Call& c) {
  const double a = TRY(c.float_arg(0));
  const double b = TRY(c.float_arg(1));
  // A negative or NaN count becomes 0 and gives an empty list; a fraction is cut off.
  const std::uint64_t n = count_of(TRY(c.float_arg(2)));
  // A count from procedure input must not exhaust memory.
  if (n > kMaxSequenceItems) return overflow_error();
  // Handled apart because last would be 0 below, and 0 / 0 would give NaN.
  if (n == 1) return make_list({float_value(a)});
  std::vector<PyValue> items;
  items.reserve(n);
  const double span = b - a;
  const double last = static_cast<double>(n) - 1.0;
  // Each point is computed from its index, so rounding errors do not build up along the list. From
  // 0 to 1 with n = 5, last is 4 and the points are 0, 0.25, 0.5, 0.75 and 1.
  for (std::uint64_t i = 0; i < n; ++i) items.push_back(float_value((static_cast<double>(i) * span) / last + a));
  return make_list(std::move(items));
}

// [SECTION] Special functions

PyResult mp_zeta(const Call& c) {
  const double s = TRY(c.float_arg(0));
  const Expected<double, numeric::ZetaFailure> z = numeric::riemann_zeta(s);
  if (z.ok()) return float_value(z.value());
  // The pole is a value error, as the function has no value there; other failures are reported as
  // unsupported.
  if (z.error() == numeric::ZetaFailure::Pole) return value_error(kZetaPole);
  return unsupported_reason(kZetaNotAboveOne);
}

PyResult mp_orthogonal(const Call& c) {
  const double n = TRY(c.float_arg(0));
  const double x = TRY(c.float_arg(1));
  const std::optional<std::uint32_t> degree = numeric::orthogonal_degree(n);
  if (!degree) return unsupported_reason(kOrthogonalDegree);
  // x must be an exact rational: NaN and infinities fail as Fraction does.
  (void)TRY(float_to_fraction(x));
  // Two table rows share this function, and the called name chooses the family: "legendre" or,
  // otherwise, Chebyshev.
  return float_value(numeric::orthogonal_poly_value(c.name() == "legendre", *degree, x));
}

PyResult mp_gammainc(const Call& c) {
  const double s = TRY(c.float_arg(0));
  const double a = TRY(c.float_arg(1));
  // Without a third argument the integral runs from a to infinity.
  const double b = c.has(2) ? TRY(c.float_arg(2)) : kInf;
  const PyValue* regularized = c.keyword("regularized");
  // The negated test refuses NaN as well as zero and negative orders.
  if (!(s > 0.0)) return unsupported_reason(kGammaincOrder);
  const MathOutcome lg = lgamma_f64(s);
  const double r = numeric::regularized_gamma_integral(s, a, b, lg.failed ? kInf : lg.value);
  // The kernel's result is already divided by Gamma(s), so it is returned as it is when
  // regularized is true. This comes before gamma_f64, so an order whose Gamma fails can still give
  // a regularized value.
  if (regularized != nullptr && value_truth(*regularized)) return float_value(r);
  const MathOutcome g = gamma_f64(s);
  if (g.failed) return overflow_error();
  // Undoes the division by Gamma(s). For s = 3 over 0 to infinity, r is 1 and the result is 2.
  return float_value(r * g.value);
}

// The exactly rounded float sum below 54 bits; above, the items as mpf values
// summed with 64 guard bits and rounded to the working precision.
PyResult mp_fsum(const Call& c) {
  const PyValue& iterable = *TRY(c.arg(0));
  std::vector<PyValue> items = TRY(value_iter(iterable));
  const std::uint64_t p = mp_precision();
  // The limit matches mpf_to_value, which gives a plain float at 53 bits or fewer; past this line
  // the result is an mpf.
  if (p < 54) return py_fsum(iterable);
  std::vector<Mpf> values;
  values.reserve(items.size());
  for (const PyValue& item : items) {
    std::optional<Mpf> m = value_to_mpf(item);
    // One item that has no mpf form fails the whole sum.
    if (!m) return type_error(kFsumNonNumber);
    values.push_back(std::move(*m));
  }
  return mpf_to_value(numeric::mpf_sum(values, p));
}

// [SECTION] Calling a function value from a kernel

// The runtime function behind a kernel's callable. The error of the latest
// call that failed is kept here: a kernel that stops hands back the stop, and
// the stop stands for this error.
class FunctionBridge {
 public:
  // Keeps a reference, so the function value must outlive the bridge.
  explicit FunctionBridge(const PyValue& f) : f_(f) {}

  PyResult call(double x) {
    // Checked at each call rather than up front, so a value that is not a function is reported
    // when a kernel first evaluates it.
    if (!f_.is_function()) return type_error(msg::kNotCallable);
    const PyValue arg = float_value(x);
    return value_call(f_, std::span<const PyValue>(&arg, 1));
  }

  // f(x) as a float (call_float).
  numeric::CallResult<double> real(double x) {
    PyResult r = call(x);
    if (!r.ok()) return stop(std::move(r).error());
    Result<double> v = value_to_float(r.value());
    if (!v.ok()) return stop(std::move(v).error());
    return v.value();
  }

  // f(x) as a complex value: a complex result as it is, anything else as a
  // float with imaginary part 0 (quad_eval).
  numeric::CallResult<numeric::QuadValue> complex(double x) {
    PyResult r = call(x);
    if (!r.ok()) return stop(std::move(r).error());
    // Both parts are kept, so quad can integrate a complex-valued function of a real variable.
    if (r.value().is_complex()) return numeric::QuadValue{r.value().as_complex().re, r.value().as_complex().im};
    Result<double> v = value_to_float(r.value());
    if (!v.ok()) return stop(std::move(v).error());
    return numeric::QuadValue{v.value(), 0.0};
  }

  // Hands the stored error over and leaves the bridge used up. Call it only after a call has
  // failed, since the optional is read without a check.
  PyError error() && { return std::move(*error_); }

 private:
  numeric::CallStop stop(PyError e) {
    // The kernel sees just an empty stop; the real error waits here until the kernel has returned.
    error_ = std::move(e);
    return {};
  }

  const PyValue& f_;
  std::optional<PyError> error_;
};

PyResult mp_findroot(const Call& c) {
  const PyValue& f = *TRY(c.arg(0));
  const std::vector<PyValue> bracket = TRY(value_iter(*TRY(c.arg(1))));
  // A single starting point, or more than two, is refused: bisection needs the two ends of an
  // interval.
  if (bracket.size() != 2) return unsupported_reason(kFindrootBracket);
  const double a = TRY(value_to_float(bracket[0]));
  const double b = TRY(value_to_float(bracket[1]));
  FunctionBridge bridge(f);
  // Captured by reference so that an error stored during the search is still in this bridge
  // afterwards.
  auto real = [&bridge](double x) { return bridge.real(x); };
  const Expected<double, numeric::RootFailure> root = numeric::bisect_bracket(real, a, b);
  if (root.ok()) return float_value(root.value());
  // This failure is the kernel's own, with no stored error behind it. The other is taken as a
  // stopped call, whose error the bridge holds.
  if (root.error() == numeric::RootFailure::NoSignChange) return unsupported_reason(kFindrootNoSignChange);
  return std::move(bridge).error();
}

// [SECTION] quad

PyResult mp_quad(const Call& c) {
  const PyValue& f = *TRY(c.arg(0));
  const std::vector<PyValue> items = TRY(value_iter(*TRY(c.arg(1))));
  std::vector<double> points;
  points.reserve(items.size());
  // All points are converted before the integrand is first called, so a bad point fails without
  // running user code.
  for (const PyValue& item : items) points.push_back(TRY(value_to_float(item)));
  if (points.size() < 2) return type_error(kQuadPoints);

  // Tanh-sinh is the default; a method keyword with any other value, even one that is not a
  // string, selects Gauss-Kronrod.
  bool tanh_sinh = true;
  if (const PyValue* method = c.keyword("method"))
    tanh_sinh = method->is_str() && method->as_str() == "tanh-sinh";
  std::uint64_t max_degree = numeric::quad_default_degree(mp_precision());
  // A default above the limit is lowered without an error, while an explicit maxdegree above it is
  // refused below.
  if (max_degree > numeric::kQuadDegreeLimit) max_degree = numeric::kQuadDegreeLimit;
  // A false value such as 0 counts as not given and keeps the default.
  if (const PyValue* degree = c.keyword("maxdegree"); degree != nullptr && value_truth(*degree)) {
    max_degree = count_of(TRY(value_to_float(*degree)));
    // A negative degree or a fraction such as 0.5 counts as 0 and is raised to 1.
    if (max_degree < 1) max_degree = 1;
    // Each degree doubles the work: an orderly refusal rather than a hang.
    // The degree bounds tanh-sinh only, so another method takes any.
    if (tanh_sinh && max_degree > numeric::kQuadDegreeLimit) return unsupported_reason(kQuadDegree);
  }
  const PyValue* want_error = c.keyword("error");

  FunctionBridge bridge(f);
  auto integrand = [&bridge](double x) { return bridge.complex(x); };
  numeric::QuadValue total;
  double total_error = 0.0;
  // Neighbouring points bound the pieces: [0, 1, 3] integrates over 0 to 1, then 1 to 3, and adds
  // the results.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double a = points[i], b = points[i + 1];
    // An interval of no width adds nothing, so the integrand is not called for it.
    if (a == b) continue;
    // An interval with an infinite end goes to Gauss-Kronrod whatever method was asked for.
    const bool finite = std::isfinite(a) && std::isfinite(b);
    // The working precision is read again for each interval.
    numeric::CallResult<numeric::QuadEstimate> piece =
        finite && tanh_sinh ? numeric::tanh_sinh(integrand, a, b, max_degree, mp_precision())
                            : numeric::gauss_kronrod(integrand, a, b);
    // A piece that fails ends the whole integral, and the sums so far are dropped.
    if (!piece.ok()) return std::move(bridge).error();
    total.re += piece.value().value.re;
    total.im += piece.value().value.im;
    // The estimates of the pieces are added up, so the reported error covers the whole range.
    total_error += piece.value().error;
  }
  // A NaN imaginary part counts as non-zero.
  const PyValue value = total.im != 0.0 ? PyValue::from_complex(total.re, total.im) : float_value(total.re);
  if (want_error != nullptr && value_truth(*want_error)) return make_tuple({value, float_value(total_error)});
  return value;
}

// [SECTION] The table

using Arm = PyResult (*)(const Call&);

// Several rows may share one arm, which then tells them apart by the name in its Call.
struct Entry {
  std::string_view name;
  Arm arm;
};

PyResult mp_diff_arm(const Call& c) { return mp_diff(c.args(), c.kwargs()); }
PyResult mp_taylor_arm(const Call& c) { return mp_taylor(c.args()); }

PyResult mp_atan2(const Call& c) { return math_atan2(*TRY(c.arg(0)), *TRY(c.arg(1))); }

// The base is made a double, but the exponent is passed on as given, so binary_pow sees its
// original kind.
PyResult mp_power(const Call& c) {
  const double x = TRY(c.float_arg(0));
  return binary_pow(float_value(x), *TRY(c.arg(1)));
}

PyResult mp_erfc(const Call& c) { return float_value(std::erfc(TRY(c.float_arg(0)))); }

// The list of supported functions. A new row for one_real_function reaches math_call unless that
// function tests for its name first.
constexpr Entry kTable[] = {
    {"sqrt", sqrt_or_log},         {"log", sqrt_or_log},
    {"fabs", one_real_function},   {"ceil", one_real_function},
    {"floor", one_real_function},  {"sinh", one_real_function},
    {"cosh", one_real_function},   {"tanh", one_real_function},
    {"atan", one_real_function},   {"asin", one_real_function},
    {"acos", one_real_function},   {"expm1", one_real_function},
    {"log1p", one_real_function},  {"log10", one_real_function},
    {"atan2", mp_atan2},           {"power", mp_power},
    {"gamma", mp_gamma},           {"erfc", mp_erfc},
    {"beta", mp_beta},             {"polyval", mp_polyval},
    {"besselj", mp_besselj},       {"linspace", mp_linspace},
    {"zeta", mp_zeta},             {"chebyt", mp_orthogonal},
    {"legendre", mp_orthogonal},   {"gammainc", mp_gammainc},
    {"fsum", mp_fsum},             {"findroot", mp_findroot},
    {"quad", mp_quad},             {"diff", mp_diff_arm},
    {"taylor", mp_taylor_arm},
};

} // namespace

PyResult mpmath_call(std::string_view name, std::span<const PyValue> args, std::span<const MpKeyword> kwargs) {
  // Exact, case-sensitive names.
  for (const Entry& e : kTable)
    if (e.name == name) return e.arm(Call(name, args, kwargs));
  // An unknown name is unsupported, not a type error, and is reported as "mpmath." and the name.
  return unsupported_error(fill(kMpmathUnknown, name));
}

// Lets C++ callers write arguments in braces. The spans point into the lists' arrays, which last
// until the call is over.
PyResult mpmath_call(std::string_view name, std::initializer_list<PyValue> args,
                     std::initializer_list<MpKeyword> kwargs) {
  return mpmath_call(name, std::span<const PyValue>(args.begin(), args.size()),
                     std::span<const MpKeyword>(kwargs.begin(), kwargs.size()));
}

} // namespace zu
