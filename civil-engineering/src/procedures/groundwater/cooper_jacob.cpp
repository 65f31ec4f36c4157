//===- cooper_jacob.cpp - Pumping-test analysis by the Cooper-Jacob line --===//

#include "procedures/groundwater/cooper_jacob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/finish.h"
#include "procedures/core/formula.h"
#include "procedures/core/linalg.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/format.h"

namespace zu::civil {

namespace {

constexpr double kPi = 3.141592653589793;

constexpr const char* kZeroDrawdownOutOfRange =
    "the zero-drawdown time of the fitted line is too large to compute with";

// 10 ** e * 60: the time in seconds at which the fitted line meets zero
// drawdown (10 ** e minutes). Drawdowns far below zero put it past the float
// range, in the power or in its seconds; that is the readings' doing, so it
// is refused rather than failing the solve or reporting an infinite S.
NumResult zero_drawdown_seconds(const Num& e) {
  NumResult t0 = pow(10, e);
  if (!t0.ok() && t0.error().kind == ErrorKind::Overflow) return value_error(kZeroDrawdownOutOfRange);
  Num t0_s = TRY(TRY(std::move(t0)) * 60);
  if (t0_s.value().is_float() && std::isinf(t0_s.value().as_float())) return value_error(kZeroDrawdownOutOfRange);
  return t0_s;
}

// The largest u for which the straight line stands in for the Theis curve.
constexpr double kLargestU = 0.05;

} // namespace

PyResult cooper_jacob_range(const PyValue& outputs, const PyValue& inputs) {
  const double t0 = TRY(value_to_float(TRY(lookup(outputs, "t0_min"))));
  const PyValue times = TRY(lookup(inputs, "times"));
  if (!times.is_list() || times.as_list().items.empty()) return PyValue::none();
  double earliest = INFINITY;
  for (const PyValue& t : times.as_list().items) earliest = std::min(earliest, TRY(value_to_float(t)));
  // u = r^2 S/(4 T t) with S = 2.25 T t0 / r^2.
  const double u = 0.5625 * t0 / earliest;
  if (!(u > kLargestU)) return PyValue::none();
  return make_str("u = r^2 S/(4 T t) is " + TRY(float_format(".3g", u)) + " at the earliest reading (" +
                  TRY(float_format(".4g", earliest)) +
                  " min), above the 0.05 below which the straight line holds: T and S may be well off; fit only the "
                  "readings after " + TRY(float_format(".3g", t0 * 0.5625 / kLargestU)) + " min");
}

PyResult cooper_jacob_analysis(PyValue times_, PyValue drawdowns_, PyValue Q_, PyValue r_) {
  const PyValue times = TRY(require_number_list("times", times_, std::nullopt, kPositive));
  const std::vector<PyValue>& t = times.as_list().items;
  const auto n = static_cast<std::int64_t>(t.size());
  // Zero and negative drawdowns pass: only the fitted slope is checked.
  const PyValue drawdowns = TRY(require_number_list("drawdowns", drawdowns_, n, kAnySign));
  TRY(require(TRY(le(2, n)), "give at least two readings"));
  const Num Q = std::move(Q_), r = std::move(r_);
  TRY(require_positive({{"Q", Q}, {"r", r}}));

  std::vector<PyValue> x;
  x.reserve(t.size());
  for (const PyValue& ti : t) x.push_back(TRY(math("log10", ti)).value());
  const PyValue line = TRY(fit_line(make_list(std::move(x)), drawdowns));
  // The slope is the drawdown per log cycle, the intercept the drawdown at
  // one minute.
  const Num b = TRY(subscript_get(line, PyValue::from_int(0)));
  const Num a = TRY(subscript_get(line, PyValue::from_int(1)));
  TRY(require(TRY(lt(0, b)), "the drawdown must increase with time"));
  Num T = TRY(2.303 * Q);
  T = TRY(T / TRY(TRY(4 * Num(kPi)) * b));
  Num t0_s = TRY(zero_drawdown_seconds(TRY(TRY(-a) / b)));
  Num S = TRY(TRY(2.25 * T) * t0_s);
  S = TRY(S / TRY(r * r));
  Outputs out;
  TRY(out.put("T", T));
  TRY(out.put("S", S));
  TRY(out.put("ds_per_cycle", b));
  TRY(out.put("t0_min", TRY(t0_s / 60)));
  TRY(out.put("T_m2_d", TRY(T * 86400)));
  return std::move(out).dict();
}

} // namespace zu::civil
