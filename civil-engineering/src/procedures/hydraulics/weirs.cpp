//===- weirs.cpp - Discharge of weirs and a small orifice -----------------===//

#include "procedures/hydraulics/weirs.h"

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

constexpr const char* kCdAboveOne = "the discharge coefficient must not exceed 1";

} // namespace

PyResult v_notch_weir_discharge(PyValue Cd_, PyValue theta_, PyValue H_) {
  const Num Cd = std::move(Cd_), theta = std::move(theta_), H = std::move(H_);
  const Num g = gravity();
  TRY(require_positive({{"Cd", Cd}, {"theta", theta}, {"H", H}}));
  TRY(require(TRY(le(Cd, 1.0)), kCdAboveOne));
  TRY(require(TRY(lt(theta, 180)), "the notch angle must be below 180 degrees"));
  // Q = (8/15) Cd sqrt(2g) tan(theta/2) H^2.5; 8/15 is computed, not stored.
  Num a = TRY(TRY(Num(8.0) / 15.0) * Cd);
  Num s = TRY(math("sqrt", TRY(2 * g)));
  Num t = TRY(math("tan", TRY(TRY(math("radians", theta)) / 2)));
  Num H25 = TRY(pow(H, 2.5));
  Num Q = TRY(TRY(TRY(a * s) * t) * H25);
  Outputs out;
  TRY(out.put("Q", Q));
  return std::move(out).dict();
}

PyResult rectangular_weir_discharge(PyValue Cd_, PyValue b_, PyValue H_, PyValue contractions_) {
  const Num Cd = std::move(Cd_), b = std::move(b_), H = std::move(H_), n = std::move(contractions_);
  const Num g = gravity();
  // The number of contractions is checked on its own below.
  TRY(require_positive({{"Cd", Cd}, {"b", b}, {"H", H}}));
  TRY(require(TRY(le(Cd, 1.0)), kCdAboveOne));
  // Membership by equality, as `n in (0, 1, 2)`: 2.0 counts as 2.
  TRY(require(eq(n, 0) || eq(n, 1) || eq(n, 2), "the number of end contractions is 0, 1 or 2"));
  // Each end contraction shortens the crest by 0.1 H.
  Num L_eff = TRY(b - TRY(TRY(0.1 * n) * H));
  TRY(require(TRY(lt(0, L_eff)), "the effective crest length b - 0.1 n H must be positive"));
  // Q = (2/3) Cd L_eff sqrt(2g) H^1.5
  Num c = TRY(Num(2.0) / 3.0);
  Num s = TRY(math("sqrt", TRY(2 * g)));
  Num H15 = TRY(pow(H, 1.5));
  Num Q = TRY(TRY(TRY(TRY(c * Cd) * L_eff) * s) * H15);
  Outputs out;
  TRY(out.put("Q", Q));
  TRY(out.put("L_eff", L_eff));
  return std::move(out).dict();
}

PyResult broad_crested_weir_discharge(PyValue Cd_, PyValue b_, PyValue H_) {
  const Num Cd = std::move(Cd_), b = std::move(b_), H = std::move(H_);
  // A broad crest may pass a little more than the ideal.
  TRY(require_positive({{"Cd", Cd}, {"b", b}, {"H", H}}));
  TRY(require(TRY(le(Cd, 1.2)), "the discharge coefficient must not exceed 1.2"));
  // Critical flow on the crest: yc = 2H/3.
  Num yc = TRY(TRY(2.0 * H) / 3.0);
  // Q = Cd b sqrt(g) yc^1.5
  Outputs out;
  Num s = TRY(math("sqrt", gravity()));
  Num yc15 = TRY(pow(yc, 1.5));
  TRY(out.put("Q", TRY(TRY(TRY(Cd * b) * s) * yc15)));
  TRY(out.put("yc", yc));
  return std::move(out).dict();
}

PyResult orifice_discharge(PyValue Cd_, PyValue d_, PyValue h_) {
  const Num Cd = std::move(Cd_), d = std::move(d_), h = std::move(h_);
  TRY(require_positive({{"Cd", Cd}, {"d", d}, {"h", h}}));
  TRY(require(TRY(le(Cd, 1.0)), kCdAboveOne));
  Num area = TRY(TRY(TRY(Num(3.141592653589793) * d) * d) / 4);
  Num V_ideal = TRY(math("sqrt", TRY(TRY(2 * Num(gravity())) * h)));
  // Q from the unrounded area and velocity.
  Outputs out;
  TRY(out.put("Q", TRY(TRY(Cd * area) * V_ideal)));
  TRY(out.put("V_ideal", V_ideal));
  TRY(out.put("area", area));
  return std::move(out).dict();
}

} // namespace zu::civil
