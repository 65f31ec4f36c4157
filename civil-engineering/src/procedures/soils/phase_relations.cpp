//===- phase_relations.cpp - Solids, water and air of a soil --------------===//

#include "procedures/soils/phase_relations.h"

#include <array>
#include <span>
#include <utility>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "procedures/soils/soil_constants.h"
#include "zu/runtime/order.h"

namespace zu::civil {

namespace {

constexpr const char* kSpecificGravity = "the specific gravity of solids must lie between 2.0 and 3.0";

// 2.0 <= Gs <= 3.0, the upper bound tested only when the lower holds.
Result<bool> specific_gravity_in_range(const Num& Gs) { return TRY(le(2.0, Gs)) && TRY(le(Gs, 3.0)); }

} // namespace

PyResult soil_phase_relations(PyValue Gs_, PyValue e_, PyValue w_) {
  const Num Gs = std::move(Gs_), e = std::move(e_), w = std::move(w_);
  TRY(require_finite({{"Gs", Gs}, {"e", e}, {"w", w}}));
  TRY(require(TRY(specific_gravity_in_range(Gs)), kSpecificGravity));
  TRY(require(TRY(lt(0, e)) && TRY(le(e, 4)), "the void ratio must lie between 0 and 4"));
  TRY(require(TRY(le(0, w)), "the water content must be zero or positive"));
  // S = w Gs / e, allowed a rounding's worth above full saturation.
  Num S = TRY(TRY(w * Gs) / e);
  Num S_max = TRY(Num(1) + 1e-12);
  TRY(require(TRY(le(S, S_max)), "w Gs exceeds e: the soil would be more than saturated"));
  Num one_e = TRY(Num(1) + e);
  Num gamma_d = TRY(TRY(Gs * water_unit_weight()) / one_e);
  Num one_w = TRY(Num(1) + w);
  Num gamma = TRY(TRY(TRY(Gs * water_unit_weight()) * one_w) / one_e);
  Num gamma_sat = TRY(TRY(TRY(Gs + e) * water_unit_weight()) / one_e);
  Outputs out;
  TRY(out.put("n", TRY(e / one_e)));
  // min(S, 1.0): a saturation just above 1 shows as exactly 1.0.
  const std::array<PyValue, 2> both = {S, PyValue::from_float(1.0)};
  TRY(out.put("S", TRY(py_min_max(both, Extreme::Min))));
  TRY(out.put("gamma_d", gamma_d));
  TRY(out.put("gamma", gamma));
  TRY(out.put("gamma_sat", gamma_sat));
  TRY(out.put("gamma_sub", TRY(gamma_sat - water_unit_weight())));
  return std::move(out).dict();
}

PyResult soil_phase_from_lab_masses(PyValue M_, PyValue Md_, PyValue V_, PyValue Gs_) {
  const Num M = std::move(M_), Md = std::move(Md_), V = std::move(V_), Gs = std::move(Gs_);
  TRY(require_positive({{"M", M}, {"Md", Md}, {"V", V}}));
  TRY(require_finite({{"Gs", Gs}}));
  // The masses before the solids, so a sample with both faults is refused
  // for its masses.
  TRY(require(TRY(le(Md, M)), "the wet mass cannot be less than the dry mass"));
  TRY(require(TRY(specific_gravity_in_range(Gs)), kSpecificGravity));
  Num w = TRY(TRY(M - Md) / Md);
  Num rho = TRY(M / V);
  Num rho_d = TRY(Md / V);
  // e = Gs rho_w / rho_d - 1
  Num e = TRY(TRY(TRY(Gs * water_density()) / rho_d) - 1);
  TRY(require(TRY(lt(0, e)), "the dry density exceeds that of the solids: check the masses and volume"));
  // A wider tolerance than for stated ratios: measured masses carry more
  // rounding. S is shown as computed, not capped.
  Num S = TRY(TRY(w * Gs) / e);
  Num S_max = TRY(Num(1) + 1e-9);
  TRY(require(TRY(le(S, S_max)), "the data imply more than full saturation: check the masses and volume"));
  Outputs out;
  TRY(out.put("w", w));
  TRY(out.put("rho", rho));
  TRY(out.put("rho_d", rho_d));
  TRY(out.put("e", e));
  TRY(out.put("n", TRY(e / TRY(Num(1) + e))));
  TRY(out.put("S", S));
  TRY(out.put("gamma", TRY(rho * gravity())));
  TRY(out.put("gamma_d", TRY(rho_d * gravity())));
  return std::move(out).dict();
}

PyResult relative_density_from_unit_weights(PyValue gd_, PyValue gd_min_, PyValue gd_max_) {
  const Num gd = std::move(gd_), gd_min = std::move(gd_min_), gd_max = std::move(gd_max_);
  TRY(require_positive({{"gd", gd}, {"gd_min", gd_min}, {"gd_max", gd_max}}));
  TRY(require(TRY(lt(gd_min, gd_max)), "the minimum dry unit weight must be below the maximum"));
  const bool within = TRY(le(gd_min, gd)) && TRY(le(gd, gd_max));
  TRY(require(within, "the dry unit weight must lie between the minimum and the maximum"));
  // Dr = gd_max (gd - gd_min) / (gd (gd_max - gd_min)), in [0, 1] by the
  // check above.
  Num numerator = TRY(gd_max * TRY(gd - gd_min));
  Num denominator = TRY(gd * TRY(gd_max - gd_min));
  Num Dr = TRY(numerator / denominator);
  Outputs out;
  TRY(out.put("Dr", Dr));
  TRY(out.put("Dr_percent", TRY(100 * Dr)));
  return std::move(out).dict();
}

} // namespace zu::civil
