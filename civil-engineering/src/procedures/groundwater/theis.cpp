//===- theis.cpp - Transient drawdown around pumped wells (Theis) ---------===//

#include "procedures/groundwater/theis.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/math.h"

namespace zu::civil {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr const char* kStorativityFraction = "the storativity is a fraction below 1";

// W(u) = -gamma - ln u + sum_k (-1)^(k+1) u^k/(k k!), the terms built one
// from the other, until a term no longer moves the sum (at most 201 terms).
NumResult well_function_series(const Num& u) {
  Num total = 0.0;
  Num term = 1.0;
  for (std::int64_t k = 1;; ++k) {
    Num factor = k == 1 ? TRY(-u) : TRY(TRY(-u) / Num(k));
    term = TRY(term * factor);
    Num contrib = TRY(TRY(-term) / Num(k));
    total = TRY(total + contrib);
    Num size = TRY(abs(contrib));
    if (TRY(lt(size, TRY(1e-17 * TRY(abs(total)))))) break;
    if (TRY(lt(200, Num(k)))) break;
  }
  Num log_u = TRY(math("log", u));
  return TRY(TRY(-Num(euler_gamma())) - log_u) + total;
}

// W(u) = e^-u / (u + 1 - 1^2/(u + 3 - 2^2/(u + 5 - ...))) by the modified
// Lentz method; 499 steps are far more than u > 1 needs (about 90 just above
// 1, 7 at 50), and running out is no error.
NumResult well_function_fraction(const Num& u) {
  Num b = TRY(u + 1.0);
  Num c = TRY(Num(1.0) / 1e-300);
  Num d = TRY(Num(1.0) / b);
  Num h = d;
  for (std::int64_t i = 1; i < 500; ++i) {
    Num a = TRY(TRY(-Num(i)) * Num(i));
    b = TRY(b + 2.0);
    d = TRY(Num(1.0) / TRY(TRY(a * d) + b));
    c = TRY(b + TRY(a / c));
    Num delta = TRY(c * d);
    h = TRY(h * delta);
    if (TRY(lt(TRY(abs(TRY(delta - 1.0))), 1e-16))) break;
  }
  Num decay = TRY(math("exp", TRY(-u)));
  return h * decay;
}

// u = r^2 S / (4 T t)
NumResult theis_u(const Num& r, const Num& S, const Num& T, const Num& t) {
  Num top = TRY(TRY(r * r) * S);
  Num bottom = TRY(TRY(4 * T) * t);
  return top / bottom;
}

// Q / (4 pi T): the drawdown per unit of W(u).
NumResult drawdown_scale(const Num& Q, const Num& T) {
  Num four_pi_T = TRY(TRY(4 * Num(kPi)) * T);
  return Q / four_pi_T;
}

} // namespace

PyResult theis_well_function(const PyValue& u) {
  Num W = TRY(le(u, 1.0)) ? TRY(well_function_series(u)) : TRY(well_function_fraction(u));
  return std::move(W).value();
}

PyResult theis_drawdown(PyValue Q_, PyValue T_, PyValue S_, PyValue r_, PyValue t_) {
  const Num Q = std::move(Q_), T = std::move(T_), S = std::move(S_), r = std::move(r_), t = std::move(t_);
  TRY(require_positive({{"Q", Q}, {"T", T}, {"S", S}, {"r", r}, {"t", t}}));
  TRY(require(TRY(lt(S, 1)), kStorativityFraction));
  Num u = TRY(theis_u(r, S, T, t));
  // u = 50 itself is computed; a NaN u (infinite r^2 S over infinite 4 T t)
  // fails the test too.
  TRY(require(TRY(le(u, 50)), "u exceeds 50: the drawdown is negligible (below 1e-23 of Q/(4 pi T))"));
  Num W = TRY(theis_well_function(u));
  Num s = TRY(TRY(drawdown_scale(Q, T)) * W);
  Outputs out;
  TRY(out.put("s", s));
  TRY(out.put("u", u));
  TRY(out.put("W", W));
  return std::move(out).dict();
}

PyResult well_field_drawdown(PyValue wx, PyValue wy, PyValue Qs, PyValue T_, PyValue S_, PyValue t_, PyValue x0_,
                             PyValue y0_) {
  // Coordinates of either sign; the rates are negative for injection.
  const PyValue xs = TRY(require_number_list("well x", wx, std::nullopt, kAnySign));
  const auto n = static_cast<std::int64_t>(xs.as_list().items.size());
  const PyValue ys = TRY(require_number_list("well y", wy, n, kAnySign));
  const PyValue rates = TRY(require_number_list("pumping rates", Qs, n, kAnySign));
  const Num T = std::move(T_), S = std::move(S_), t = std::move(t_), x0 = std::move(x0_), y0 = std::move(y0_);
  TRY(require_positive({{"T", T}, {"S", S}, {"t", t}}));
  TRY(require(TRY(lt(S, 1)), kStorativityFraction));
  TRY(require_finite({{"x0", x0}, {"y0", y0}}));

  const std::vector<PyValue>& X = xs.as_list().items;
  const std::vector<PyValue>& Y = ys.as_list().items;
  const std::vector<PyValue>& rate = rates.as_list().items;
  std::vector<PyValue> parts;
  parts.reserve(X.size());
  for (std::size_t i = 0; i < X.size(); ++i) {
    Num dx = TRY(Num(X[i]) - x0);
    Num dy = TRY(Num(Y[i]) - y0);
    Num r = TRY(math_hypot(dx, dy));
    // Well by well: the first well too near stops the computation.
    TRY(require(TRY(le(0.05, r)),
                "the point is at (or within 5 cm of) a well: give a point away from the wells"));
    Num u = TRY(theis_u(r, S, T, t));
    if (TRY(lt(50, u))) {
      parts.push_back(PyValue::from_float(0.0));
      continue;
    }
    // m^3 per day to m^3/s.
    Num Q = TRY(Num(rate[i]) / 86400);
    Num W = TRY(theis_well_function(u));
    Num share = TRY(TRY(drawdown_scale(Q, T)) * W);
    parts.push_back(std::move(share).value());
  }
  const PyValue part_list = make_list(std::move(parts));
  // The total of the unrounded shares, rounded on its own.
  Num s = TRY(py_sum(part_list));
  Outputs out;
  TRY(out.put("s", s));
  TRY(out.put("parts", part_list));
  return std::move(out).dict();
}

} // namespace zu::civil
