//===- flood_frequency.cpp - The T-year flood from annual maxima by moments --===//

#include "procedures/hydrology/flood_frequency.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/formula.h"
#include "procedures/core/min_max.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/mpmath.h"

namespace zu::civil {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr const char* kReturnPeriod = "the return period must exceed 1 year";
constexpr const char* kAllEqual = "the annual maxima must not all be equal";

struct MeanAndStd {
  Num mean;
  Num std;
};

// The sample mean and the standard deviation with divisor n - 1.
Result<MeanAndStd> mean_and_std(const PyValue& values) {
  const std::vector<PyValue>& v = values.as_list().items;
  const Num n = static_cast<std::int64_t>(v.size());
  Num mean = TRY(Num(TRY(py_sum(values))) / n);
  std::vector<PyValue> squares;
  squares.reserve(v.size());
  for (const PyValue& x : v) squares.push_back(TRY(pow(TRY(x - mean), 2)).value());
  Num ss = TRY(py_sum(make_list(std::move(squares))));
  Num std = TRY(math("sqrt", TRY(ss / TRY(n - 1))));
  return MeanAndStd{std::move(mean), std::move(std)};
}

// P(a, x) - p as a float, for the captured shape and probability.
PyValue gamma_quantile_residual(PyValue a, PyValue p) {
  return make_function([a, p](std::span<const PyValue> args) -> PyResult {
    if (args.size() != 1) return type_error("the quantile residual takes one value");
    PyValue P = TRY(mpmath_call("gammainc", {a, PyValue::from_int(0), args[0]},
                                {MpKeyword{"regularized", PyValue::from_bool(true)}}));
    Num r = TRY(Num(std::move(P)) - p);
    return py_float(r);
  });
}

NumResult call(const PyValue& f, const Num& x) {
  PyValue r = TRY(value_call(f, std::span<const PyValue>(&x.value(), 1)));
  return Num(std::move(r));
}

// The gamma density x^(a-1) e^-x / Gamma(a) at x, with lg = ln Gamma(a);
// nothing when it lies beyond the float range (an overflowing exponential,
// or one that underflows to zero, which Newton's step would divide by).
Result<std::optional<Num>> gamma_density(const Num& a, const Num& x, const Num& lg) {
  Num power = TRY(TRY(a - 1) * TRY(math("log", x)));
  Num exponent = TRY(TRY(power - x) - lg);
  NumResult d = math("exp", exponent);
  if (!d.ok()) {
    if (d.error().kind == ErrorKind::Overflow) return std::optional<Num>();
    return d.error();
  }
  if (eq(d.value(), 0.0)) return std::optional<Num>();
  return std::optional<Num>(std::move(d).value());
}

// The Pearson III frequency factor of the skew G at the non-exceedance
// probability P. A negative skew takes the quantile at 1 - P, and the sign
// of G turns it back, so K grows with T either way.
NumResult pearson_frequency_factor(const Num& G, const Num& P) {
  Num alpha = TRY(Num(4) / TRY(G * G));
  const Num p = TRY(lt(0, G)) ? P : TRY(1 - P);
  Num x = TRY(gamma_quantile(alpha, p));
  return TRY(TRY(x - alpha) * G) / 2;
}

} // namespace

PyResult gamma_quantile(const PyValue& a_, const PyValue& p_) {
  const std::uint64_t previous = TRY(mp_precision_enter("workdps", PyValue::from_int(30)));
  MpPrecisionRestore restore(previous);
  const Num a = a_, p = p_;
  const PyValue f = gamma_quantile_residual(a, p);
  const Num lg = TRY(math("lgamma", a));
  const Num z = TRY(normal_inv_cdf(p));
  // Wilson-Hilferty: x0 = a (1 - 1/(9a) + z sqrt(1/(9a)))^3, kept positive.
  Num shift = TRY(1 - TRY(Num(1) / TRY(9 * a)));
  Num spread = TRY(z * TRY(math("sqrt", TRY(Num(1) / TRY(9 * a)))));
  Num x0 = TRY(a * TRY(pow(TRY(shift + spread), 3)));
  Num x = TRY(larger(x0, TRY(0.001 * a)));

  for (int step = 0; step < 60; ++step) {
    Num fx = TRY(call(f, x));
    std::optional<Num> d = TRY(gamma_density(a, x, lg));
    if (!d) break;
    Num x_new = TRY(x - TRY(fx / *d));
    if (TRY(le(x_new, 0))) x_new = TRY(x / 2);
    Num change = TRY(abs(TRY(x_new - x)));
    if (TRY(le(change, TRY(1e-15 * x)))) return std::move(x_new).value();
    x = std::move(x_new);
  }
  // Bisection from P(a, 0) - p = -p < 0 up to a point where the residual is
  // no longer negative; P reaches 1 > p as x grows, so the doubling ends.
  Num hi = TRY(TRY(a + TRY(10 * TRY(math("sqrt", a)))) + 50);
  while (TRY(lt(TRY(call(f, hi)), 0))) hi = TRY(hi * 2);
  return bisect_root(f, 0.0, hi, 200);
}

PyResult gumbel_design_flood(PyValue peaks, PyValue T_) {
  const PyValue x = TRY(require_number_list("peaks", peaks, std::nullopt, kPositive));
  const Num n = static_cast<std::int64_t>(x.as_list().items.size());
  TRY(require(TRY(le(5, n)), "give at least five annual maxima"));
  const Num T = std::move(T_);
  TRY(require_finite({{"T", T}}));
  TRY(require(TRY(lt(1, T)), kReturnPeriod));
  const MeanAndStd moments = TRY(mean_and_std(x));
  const Num& mean = moments.mean;
  const Num& s = moments.std;
  TRY(require(TRY(lt(0, s)), kAllEqual));

  // K = -(sqrt 6/pi)(gamma + ln ln(T/(T - 1))). A T so large that the ratio
  // rounds to 1 ends in the outer logarithm's domain error.
  Num lead = TRY(TRY(-TRY(math("sqrt", 6))) / kPi);
  Num ratio = TRY(T / TRY(T - 1));
  Num lnln = TRY(math("log", TRY(math("log", ratio))));
  Num K = TRY(lead * TRY(Num(euler_gamma()) + lnln));
  Num Q = TRY(mean + TRY(K * s));
  Outputs out;
  TRY(out.put("Q_T", Q));
  TRY(out.put("K_T", K));
  TRY(out.put("mean", mean));
  TRY(out.put("std", s));
  return std::move(out).dict();
}

PyResult log_pearson_iii_design_flood(PyValue peaks, PyValue T_) {
  const PyValue q = TRY(require_number_list("peaks", peaks, std::nullopt, kPositive));
  const std::vector<PyValue>& Q_list = q.as_list().items;
  const Num n = static_cast<std::int64_t>(Q_list.size());
  TRY(require(TRY(le(10, n)), "give at least ten annual maxima"));
  const Num T = std::move(T_);
  TRY(require_finite({{"T", T}}));
  // Not merely above 1: up to 1.0001 the probabilities are too close to 0.
  TRY(require(TRY(lt(1.0001, T)), kReturnPeriod));
  std::vector<PyValue> logs;
  logs.reserve(Q_list.size());
  for (const PyValue& Qi : Q_list) logs.push_back(TRY(math("log10", Qi)).value());
  const PyValue y = make_list(std::move(logs));
  const MeanAndStd moments = TRY(mean_and_std(y));
  const Num& m = moments.mean;
  const Num& s = moments.std;
  TRY(require(TRY(lt(0, s)), kAllEqual));

  // G = n sum (y - m)^3 / ((n - 1)(n - 2) s^3), the sample skew.
  std::vector<PyValue> cubes;
  cubes.reserve(Q_list.size());
  for (const PyValue& yi : y.as_list().items) cubes.push_back(TRY(pow(TRY(yi - m), 3)).value());
  Num top = TRY(n * TRY(py_sum(make_list(std::move(cubes)))));
  Num pairs = TRY(TRY(n - 1) * TRY(n - 2));
  Num bottom = TRY(pairs * TRY(pow(s, 3)));
  Num G = TRY(top / bottom);

  Num P = TRY(1 - TRY(Num(1) / T));
  // An all but symmetric series is normal; a T so large that P rounds to 1
  // fails in the normal quantile with its own message.
  Num K = TRY(lt(TRY(abs(G)), 1.6e-05)) ? Num(TRY(normal_inv_cdf(P))) : TRY(pearson_frequency_factor(G, P));
  Num Q = TRY(pow(10, TRY(m + TRY(K * s))));
  Outputs out;
  TRY(out.put("Q_T", Q));
  TRY(out.put("K_T", K));
  TRY(out.put("mean_log", m));
  TRY(out.put("std_log", s));
  TRY(out.put("skew", G));
  return std::move(out).dict();
}

} // namespace zu::civil
