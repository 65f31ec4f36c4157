//===- infinite_slope.cpp - Factor of safety of an infinite slope ---------===//

#include "procedures/soils/infinite_slope.h"

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

PyResult infinite_slope_factor_of_safety(PyValue c_, PyValue phi_, PyValue gam_, PyValue z_, PyValue beta_,
                                         PyValue m_) {
  const Num c = std::move(c_), phi = std::move(phi_), gam = std::move(gam_), z = std::move(z_),
            beta = std::move(beta_), m = std::move(m_);
  const Num gamma_w = water_unit_weight();
  TRY(require_finite({{"c", c}, {"phi", phi}, {"beta", beta}, {"m", m}}));
  TRY(require_positive({{"gam", gam}, {"z", z}}));
  TRY(require(TRY(le(0, c)), "the cohesion must be zero or positive"));
  const bool phi_ok = TRY(le(0, phi)) && TRY(lt(phi, 60));
  TRY(require(phi_ok, "the friction angle must lie in [0, 60) degrees"));
  const bool beta_ok = TRY(le(1, beta)) && TRY(le(beta, 80));
  TRY(require(beta_ok, "the slope angle must lie between 1 and 80 degrees"));
  const bool m_ok = TRY(le(0, m)) && TRY(le(m, 1));
  TRY(require(m_ok, "the water-table ratio m must lie between 0 (dry) and 1 (at the surface)"));
  // Under water the soil must weigh more than the water it displaces; a dry
  // slope takes any positive unit weight.
  const bool weight_ok = eq(m, 0) || TRY(lt(gamma_w, gam));
  TRY(require(weight_ok, "a submerged slope needs a unit weight above that of water"));
  Num b = TRY(math("radians", beta));
  Num p = TRY(math("radians", phi));
  Num cb = TRY(math("cos", b));
  Num sb = TRY(math("sin", b));
  // The driving shear and the effective normal stress on the slip plane.
  Num tau = TRY(TRY(TRY(gam * z) * sb) * cb);
  Num buoyant = TRY(gam - TRY(m * gamma_w));
  Num sigma_eff = TRY(TRY(TRY(buoyant * z) * cb) * cb);
  Num resisting = TRY(c + TRY(sigma_eff * TRY(math("tan", p))));
  Outputs out;
  TRY(out.put("FS", TRY(resisting / tau)));
  TRY(out.put("tau", tau));
  TRY(out.put("sigma_eff", sigma_eff));
  return std::move(out).dict();
}

} // namespace zu::civil
