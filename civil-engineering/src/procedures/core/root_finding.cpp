//===- root_finding.cpp - The bisection root finder of the procedures -----===//

#include "procedures/core/root_finding.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "procedures/core/common.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/ops.h"

namespace zu::civil {

namespace {

constexpr std::string_view kNoRoot = "no root in the admissible range";

PyResult call_at(const PyValue& f, const Num& x) {
  PyValue arg = x;
  return value_call(f, std::span<const PyValue>(&arg, 1));
}

// One halving once f(m) is known: the root m when f(m) is zero, else the
// half whose f(lo) keeps its sign becomes the bracket. Gives the root when
// there is one.
Result<std::optional<PyValue>> bisect_decide(Num& lo, Num& hi, Num& fa, const Num& m, const Num& fm) {
  if (eq(fm, 0)) return std::optional<PyValue>(m.value());
  const bool fm_negative = TRY(lt(fm, 0));
  const bool fa_negative = TRY(lt(fa, 0));
  if (fm_negative == fa_negative) {
    lo = m;
    fa = fm;
  } else {
    hi = m;
  }
  return std::optional<PyValue>();
}

// The halvings from `step` on, steered by the sign of f(lo) only, then the
// midpoint of what is left, whether the halvings or the floats ran out.
PyResult bisect_halvings(const PyValue& f, Num lo, Num hi, Num fa, std::int64_t step, std::int64_t halvings) {
  for (; step < halvings; ++step) {
    Num m = TRY(0.5 * TRY(lo + hi));
    // Two adjacent floats: the bracket cannot be split further.
    if (eq(m, lo) || eq(m, hi)) break;
    Num fm = TRY(call_at(f, m));
    if (std::optional<PyValue> root = TRY(bisect_decide(lo, hi, fa, m, fm))) return std::move(*root);
  }
  Num mid = TRY(0.5 * TRY(lo + hi));
  return std::move(mid).value();
}

// Everything after f at both ends.
PyResult bisect_bracketed(const PyValue& f, const Num& lo, const Num& hi, const Num& fa, const Num& fb,
                          const Num& n) {
  // An exact zero at an end.
  if (eq(fa, 0)) return lo.value();
  if (eq(fb, 0)) return hi.value();
  // A bracket: opposite signs (NaN fails).
  TRY(require(TRY(lt(TRY(fa * fb), 0)), kNoRoot));
  const std::int64_t halvings = TRY(value_to_i64(n));
  return bisect_halvings(f, lo, hi, fa, 0, halvings);
}

} // namespace

PyResult call_with_lane(const PyValue& f, const FloatLane& lane, const Num& x) {
  if (lane && x.value().is_float()) {
    if (std::optional<FloatStep> s = lane(x.value().as_float())) {
      // The runtime charges before each operation and fails at the first
      // charge past the limit; no operation of a lane's value can fail
      // otherwise, so charging the same count here fails at the same step.
      TRY(charge_steps(s->steps));
      return PyValue::from_float(s->value);
    }
  }
  return call_at(f, x);
}

PyResult bisect_root(const PyValue& f, Num lo, Num hi, const Num& n) {
  // Both ends; f(hi) only when f(lo) succeeded.
  Num fa = TRY(call_at(f, lo));
  Num fb = TRY(call_at(f, hi));
  return bisect_bracketed(f, lo, hi, fa, fb, n);
}

PyResult bisect_root(const PyValue& f, Num lo, Num hi, const Num& n, const FloatLane& lane) {
  if (!lane || !lo.value().is_float() || !hi.value().is_float() || !n.value().is_int())
    return bisect_root(f, std::move(lo), std::move(hi), n);
  // Fast path: the same search in doubles. Every comparison and operation
  // below is the runtime's on two floats or a float and the int 0 (0 at its
  // double), each charged where the runtime charges it: straight runs of
  // charges are taken together when the budget has room for all of them.
  const Num fa_value = TRY(call_with_lane(f, lane, lo));
  const Num fb_value = TRY(call_with_lane(f, lane, hi));
  if (!fa_value.value().is_float() || !fb_value.value().is_float())
    return bisect_bracketed(f, lo, hi, fa_value, fb_value, n);
  double a = lo.value().as_float(), b = hi.value().as_float();
  double fa = fa_value.value().as_float();
  const double fb = fb_value.value().as_float();
  if (fa == 0.0) return lo.value();
  if (fb == 0.0) return hi.value();
  // fa * fb, then < 0
  TRY(charge_steps(2));
  TRY(require(fa * fb < 0.0, kNoRoot));
  const std::int64_t halvings = n.value().as_int();
  for (std::int64_t step = 0; step < halvings; ++step) {
    // lo + hi, then 0.5 * (lo + hi)
    TRY(charge_steps(2));
    const double m = 0.5 * (a + b);
    if (m == a || m == b) break;
    double fm = 0.0;
    if (std::optional<FloatStep> s = lane(m)) {
      TRY(charge_steps(s->steps));
      fm = s->value;
    } else {
      const Num fm_value = TRY(call_at(f, m));
      if (!fm_value.value().is_float()) {
        // f gave something other than a float: the runtime's operations
        // take over at this very halving.
        Num lo_n = a, hi_n = b, fa_n = fa;
        const Num m_n = m;
        if (std::optional<PyValue> root = TRY(bisect_decide(lo_n, hi_n, fa_n, m_n, fm_value)))
          return std::move(*root);
        return bisect_halvings(f, lo_n, hi_n, fa_n, step + 1, halvings);
      }
      fm = fm_value.value().as_float();
    }
    if (fm == 0.0) return PyValue::from_float(m);
    // fm < 0, then fa < 0
    TRY(charge_steps(2));
    if ((fm < 0.0) == (fa < 0.0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  // lo + hi, then 0.5 * (lo + hi)
  TRY(charge_steps(2));
  return PyValue::from_float(0.5 * (a + b));
}

} // namespace zu::civil
