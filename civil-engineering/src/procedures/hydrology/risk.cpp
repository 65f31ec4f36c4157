//===- risk.cpp - Risk of exceedance over a design life and its return period --===//

#include "procedures/hydrology/risk.h"

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

// A design life is a whole number of years (a bool counts, as in Python),
// compared with its bounds only once it is known to be one.
Status require_design_life(const Num& n) {
  const PyValue& years = n;
  const bool whole = years.is_integer() && TRY(le(1, n)) && TRY(le(n, 1000));
  return require(whole, "the design life must be a whole number of years, 1 to 1000");
}

} // namespace

PyResult flood_exceedance_risk(PyValue T_, PyValue n_) {
  const Num T = std::move(T_), n = std::move(n_);
  TRY(require_finite({{"T", T}}));
  TRY(require(TRY(lt(1, T)), "the return period must exceed 1 year"));
  TRY(require_design_life(n));
  Num p_annual = TRY(Num(1.0) / T);
  // risk = 1 - (1 - p)^n; the chance of no exceedance is its complement,
  // not the power itself, which may differ in the last bits.
  Num survive = TRY(pow(TRY(1 - p_annual), n));
  Num risk = TRY(1 - survive);
  Outputs out;
  TRY(out.put("risk", risk));
  TRY(out.put("p_annual", p_annual));
  TRY(out.put("p_none", TRY(1 - risk)));
  return std::move(out).dict();
}

PyResult design_return_period_for_risk(PyValue R_, PyValue n_) {
  const Num R = std::move(R_), n = std::move(n_);
  TRY(require_finite({{"R", R}}));
  // 0 < R < 1, the upper bound asked only when the lower one holds.
  const bool fraction = TRY(lt(0, R)) && TRY(lt(R, 1));
  TRY(require(fraction, "the acceptable risk must be a fraction between 0 and 1"));
  TRY(require_design_life(n));
  // T = 1/(1 - (1 - R)^(1/n)) with a float exponent even for an int n.
  Num q = TRY(1 - R);
  Num e = TRY(Num(1.0) / n);
  Num chance = TRY(1 - TRY(pow(q, e)));
  // A risk so small that (1 - R)^(1/n) rounds to 1 leaves no annual chance
  // to divide by.
  TRY(require(TRY(lt(0, chance)), "the acceptable risk is too small to compute with"));
  Num T = TRY(Num(1.0) / chance);
  Outputs out;
  TRY(out.put("T", T));
  // From T itself rather than from 1 - q^e.
  TRY(out.put("p_annual", TRY(Num(1) / T)));
  return std::move(out).dict();
}

} // namespace zu::civil
