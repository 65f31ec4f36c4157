//===- thiem.cpp - Steady pumping tests between two observation wells -----===//

#include "procedures/groundwater/thiem.h"

#include <utility>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

constexpr double kPi = 3.141592653589793;

// Q ln(r2/r1), the numerator both tests share.
NumResult rate_times_log_ratio(const Num& Q, const Num& r1, const Num& r2) {
  Num ln_ratio = TRY(math("log", TRY(r2 / r1)));
  return Q * ln_ratio;
}

} // namespace

PyResult thiem_confined_transmissivity(PyValue Q_, PyValue r1_, PyValue r2_, PyValue s1_, PyValue s2_, PyValue b_) {
  const Num Q = std::move(Q_), r1 = std::move(r1_), r2 = std::move(r2_), s1 = std::move(s1_), s2 = std::move(s2_);
  TRY(require_positive({{"Q", Q}, {"r1", r1}, {"r2", r2}}));
  // The drawdowns' signs are judged with their order below.
  TRY(require_finite({{"s1", s1}, {"s2", s2}}));
  TRY(require(TRY(lt(r1, r2)), "the second observation well must be farther from the pumped well: r2 > r1"));
  const bool falling = TRY(lt(s2, s1)) && TRY(le(0, s2));
  TRY(require(falling, "the drawdown must decrease with distance: s1 > s2 >= 0"));
  Num top = TRY(rate_times_log_ratio(Q, r1, r2));
  Num two_pi = TRY(2 * Num(kPi));
  Num drop = TRY(s1 - s2);
  Num T = TRY(top / TRY(two_pi * drop));
  Outputs out;
  TRY(out.put("T", T));
  TRY(out.put("T_m2_d", TRY(T * 86400)));
  // The thickness is looked at only when given, after T: a bad one refuses
  // the whole answer.
  if (!b_.is_none()) {
    const Num b = std::move(b_);
    TRY(require_positive({{"b", b}}));
    TRY(out.put("K", TRY(T / b)));
  }
  return std::move(out).dict();
}

PyResult thiem_unconfined_conductivity(PyValue Q_, PyValue r1_, PyValue r2_, PyValue h1_, PyValue h2_) {
  const Num Q = std::move(Q_), r1 = std::move(r1_), r2 = std::move(r2_), h1 = std::move(h1_), h2 = std::move(h2_);
  TRY(require_positive({{"Q", Q}, {"r1", r1}, {"r2", r2}, {"h1", h1}, {"h2", h2}}));
  TRY(require(TRY(lt(r1, r2)), "need r2 > r1"));
  TRY(require(TRY(lt(h1, h2)), "the saturated thickness must rise with distance: h2 > h1"));
  Num top = TRY(rate_times_log_ratio(Q, r1, r2));
  Num h2_sq = TRY(h2 * h2);
  Num h1_sq = TRY(h1 * h1);
  Num squares = TRY(h2_sq - h1_sq);
  Num K = TRY(top / TRY(Num(kPi) * squares));
  Outputs out;
  TRY(out.put("K", K));
  TRY(out.put("K_m_d", TRY(K * 86400)));
  return std::move(out).dict();
}

} // namespace zu::civil
