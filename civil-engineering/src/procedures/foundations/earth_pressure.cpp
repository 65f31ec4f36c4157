//===- earth_pressure.cpp - Rankine and Coulomb earth pressure on a wall --===//

#include "procedures/foundations/earth_pressure.h"

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/min_max.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

// [SECTION] Rankine

// The checks both Rankine walls make, in their order.
Status rankine_checks(const Num& phi, const Num& gam, const Num& H, const Num& c, const Num& q) {
  TRY(require_finite({{"phi", phi}, {"c", c}, {"q", q}}));
  TRY(require_positive({{"gam", gam}, {"H", H}}));
  const bool phi_ok = TRY(le(10, phi)) && TRY(le(phi, 50));
  TRY(require(phi_ok, "the friction angle must lie between 10 and 50 degrees"));
  const bool loads_ok = TRY(le(0, c)) && TRY(le(0, q));
  TRY(require(loads_ok, "c and q must be zero or positive"));
  return Ok{};
}

// [SECTION] Coulomb

// The angle checks both Coulomb walls make first, on the degree values.
Status coulomb_checks(const Num& phi, const Num& delta, const Num& beta) {
  TRY(require_finite({{"phi", phi}, {"delta", delta}, {"beta", beta}}));
  const bool phi_ok = TRY(le(15, phi)) && TRY(le(phi, 50));
  TRY(require(phi_ok, "the friction angle must lie between 15 and 50 degrees"));
  const bool delta_ok = TRY(le(0, delta)) && TRY(le(delta, phi));
  TRY(require(delta_ok, "the wall friction angle must lie between 0 and phi"));
  // A slope as steep as the friction angle leaves no active wedge.
  const bool beta_ok = TRY(le(0, beta)) && TRY(lt(beta, phi));
  TRY(require(beta_ok, "the backfill slope must lie between 0 and phi"));
  return Ok{};
}

// The thrust 0.5 K gam H H of a Coulomb wall, with its components along
// and across the wall, from the unrounded thrust.
PyResult coulomb_thrust(const char* K_key, const char* P_key, const char* h_key, const char* v_key, const Num& K,
                        const Num& gam, const Num& H, const Num& d) {
  Num P = TRY(TRY(TRY(TRY(0.5 * K) * gam) * H) * H);
  Outputs out;
  TRY(out.put(K_key, K));
  TRY(out.put(P_key, P));
  TRY(out.put(h_key, TRY(P * TRY(math("cos", d)))));
  TRY(out.put(v_key, TRY(P * TRY(math("sin", d)))));
  return std::move(out).dict();
}

} // namespace

PyResult rankine_passive_thrust(PyValue phi_, PyValue gam_, PyValue H_, PyValue c_, PyValue q_) {
  const Num phi = std::move(phi_), gam = std::move(gam_), H = std::move(H_), c = std::move(c_), q = std::move(q_);
  TRY(rankine_checks(phi, gam, H, c, q));
  Num s = TRY(math("sin", TRY(math("radians", phi))));
  Num Kp = TRY(TRY(1 + s) / TRY(1 - s));
  Num k = TRY(math("sqrt", Kp));
  // The passive pressure Kp (gam z + q) + 2c sqrt(Kp) at the top and base.
  Num cohesion = TRY(TRY(2 * c) * k);
  Num top = TRY(TRY(Kp * q) + cohesion);
  Num base = TRY(TRY(Kp * TRY(TRY(gam * H) + q)) + cohesion);
  // The trapezoid's area and the height of its centroid above the base.
  Num Pp = TRY(TRY(TRY(top + base) / 2) * H);
  Num lever = TRY(H * TRY(TRY(2 * top) + base));
  Num ybar = TRY(lever / TRY(3 * TRY(top + base)));
  Outputs out;
  TRY(out.put("Kp", Kp));
  TRY(out.put("sigma_base", base));
  TRY(out.put("Pp", Pp));
  TRY(out.put("ybar", ybar));
  return std::move(out).dict();
}

PyResult rankine_active_thrust(PyValue phi_, PyValue gam_, PyValue H_, PyValue c_, PyValue q_) {
  const Num phi = std::move(phi_), gam = std::move(gam_), H = std::move(H_), c = std::move(c_), q = std::move(q_);
  TRY(rankine_checks(phi, gam, H, c, q));
  Num s = TRY(math("sin", TRY(math("radians", phi))));
  Num Ka = TRY(TRY(1 - s) / TRY(1 + s));
  return rankine_cohesive_active(phi, gam, H, c, q, Ka);
}

PyResult rankine_cohesive_active(const PyValue& /*phi*/, const PyValue& gam_, const PyValue& H_, const PyValue& c_,
                                 const PyValue& q_, const PyValue& Ka_) {
  const Num gam = gam_, H = H_, c = c_, q = q_, Ka = Ka_;
  Num k = TRY(math("sqrt", Ka));
  Num cohesion = TRY(2 * c);
  // sigma_a(z) = Ka (gam z + q) - 2c sqrt(Ka)
  auto sigma_a = [&](const Num& z) -> NumResult {
    Num load = TRY(TRY(TRY(gam * z) + q) * Ka);
    return load - TRY(cohesion * k);
  };
  // The crack reaches down to where sigma_a is zero, held within [0, H].
  Num depth = TRY(TRY(TRY(cohesion / k) - q) / gam);
  Num z_crack = TRY(smaller(H, TRY(larger(0.0, depth))));
  Num Pa = 0.0;
  Num ybar = 0.0;
  // A wall wholly in tension carries no thrust.
  if (!TRY(le(H, z_crack))) {
    Num s_crack = TRY(sigma_a(z_crack));
    Num s_base = TRY(sigma_a(H));
    Num h = TRY(H - z_crack);
    Pa = TRY(TRY(TRY(s_crack + s_base) / 2) * h);
    if (TRY(lt(0, Pa))) {
      Num lever = TRY(h * TRY(TRY(2 * s_crack) + s_base));
      ybar = TRY(lever / TRY(3 * TRY(s_crack + s_base)));
    }
  }
  Outputs out;
  TRY(out.put("Ka", Ka));
  TRY(out.put("sigma_base", TRY(sigma_a(H))));
  TRY(out.put("Pa", Pa));
  TRY(out.put("z_crack", z_crack));
  TRY(out.put("ybar", ybar));
  return std::move(out).dict();
}

PyResult coulomb_active_thrust(PyValue phi_, PyValue delta_, PyValue beta_, PyValue gam_, PyValue H_) {
  const Num phi = std::move(phi_), delta = std::move(delta_), beta = std::move(beta_), gam = std::move(gam_),
            H = std::move(H_);
  TRY(coulomb_checks(phi, delta, beta));
  TRY(require_positive({{"gam", gam}, {"H", H}}));
  Num f = TRY(math("radians", phi));
  Num d = TRY(math("radians", delta));
  Num b = TRY(math("radians", beta));
  Num A = TRY(pow(TRY(math("cos", f)), 2));
  // r = sqrt(sin(phi + delta) sin(phi - beta) / (cos(delta) cos(beta)))
  Num upper = TRY(TRY(math("sin", TRY(f + d))) * TRY(math("sin", TRY(f - b))));
  Num lower = TRY(TRY(math("cos", d)) * TRY(math("cos", b)));
  Num r = TRY(math("sqrt", TRY(upper / lower)));
  Num Ka = TRY(A / TRY(TRY(math("cos", d)) * TRY(pow(TRY(1 + r), 2))));
  return coulomb_thrust("Ka", "Pa", "Pa_h", "Pa_v", Ka, gam, H, d);
}

PyResult coulomb_passive_thrust(PyValue phi_, PyValue delta_, PyValue beta_, PyValue gam_, PyValue H_) {
  const Num phi = std::move(phi_), delta = std::move(delta_), beta = std::move(beta_), gam = std::move(gam_),
            H = std::move(H_);
  TRY(coulomb_checks(phi, delta, beta));
  TRY(require_positive({{"gam", gam}, {"H", H}}));
  // Past 90 degrees the passive wedge has no plane failure surface.
  Num sum = TRY(TRY(phi + delta) + beta);
  TRY(require(TRY(lt(sum, 90)), "phi + delta + beta must stay below 90 degrees for a plane passive wedge"));
  Num f = TRY(math("radians", phi));
  Num d = TRY(math("radians", delta));
  Num b = TRY(math("radians", beta));
  // r = sqrt(sin(phi + delta) sin(phi + beta) / (cos(delta) cos(beta)))
  Num upper = TRY(TRY(math("sin", TRY(f + d))) * TRY(math("sin", TRY(f + b))));
  Num lower = TRY(TRY(math("cos", d)) * TRY(math("cos", b)));
  Num r = TRY(math("sqrt", TRY(upper / lower)));
  // Next to the 90-degree bound rounding can carry r to 1, where Kp has no
  // finite value.
  TRY(require(TRY(lt(r, 1)), "no plane passive wedge exists for these angles"));
  Num A = TRY(pow(TRY(math("cos", f)), 2));
  Num Kp = TRY(A / TRY(TRY(math("cos", d)) * TRY(pow(TRY(1 - r), 2))));
  return coulomb_thrust("Kp", "Pp", "Pp_h", "Pp_v", Kp, gam, H, d);
}

} // namespace zu::civil
