//===- shear_strength.cpp - Mohr-Coulomb strength from tests and at failure --===//

#include "procedures/soils/shear_strength.h"

#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/linalg.h"
#include "procedures/core/min_max.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

constexpr double kPi = 3.141592653589793;

// The (slope, intercept) pair of fit_line.
struct Line {
  Num slope;
  Num intercept;
};

Result<Line> fitted_line(const PyValue& x, const PyValue& y) {
  PyValue pair = TRY(fit_line(x, y));
  const std::vector<PyValue>& items = pair.as_tuple().items;
  return Line{items[0], items[1]};
}

} // namespace

PyResult triaxial_strength_parameters(PyValue s3_, PyValue s1_) {
  // An unconfined test (s3 = 0) is a test like any other.
  const PyValue s3 = TRY(require_number_list("s3", s3_, std::nullopt, kNonNegative));
  const std::vector<PyValue>& minor = s3.as_list().items;
  const auto n = static_cast<std::int64_t>(minor.size());
  const PyValue s1 = TRY(require_number_list("s1", s1_, n, kAnySign));
  const std::vector<PyValue>& major = s1.as_list().items;
  TRY(require(TRY(le(2, n)), "give at least two tests"));
  for (std::size_t k = 0; k < major.size(); ++k)
    TRY(require(TRY(lt(minor[k], major[k])), "each s1 must exceed its s3"));
  // The stress path at failure: p = (s1 + s3)/2, q = (s1 - s3)/2.
  std::vector<PyValue> p, q;
  for (std::size_t k = 0; k < major.size(); ++k) {
    Num pk = TRY(TRY(Num(major[k]) + minor[k]) / 2);
    p.push_back(std::move(pk).value());
  }
  for (std::size_t k = 0; k < major.size(); ++k) {
    Num qk = TRY(TRY(Num(major[k]) - minor[k]) / 2);
    q.push_back(std::move(qk).value());
  }
  const PyValue p_list = make_list(std::move(p));
  const PyValue q_list = make_list(std::move(q));
  // The Kf line q = a + m p; its slope is sin(phi). A spread of p below
  // zero keeps the shared routine's message, which speaks of times.
  const Line kf = TRY(fitted_line(p_list, q_list));
  const Num& m = kf.slope;
  const bool slope_ok = TRY(lt(0, m)) && TRY(lt(m, 1));
  TRY(require(slope_ok, "the stress points do not define a friction angle between 0 and 90 degrees"));
  Num phi = TRY(math("asin", m));
  Num c = TRY(kf.intercept / TRY(math("cos", phi)));
  // A cohesion that cancels to rounding noise of the largest q is none.
  Num q_max = TRY(largest(q_list));
  Num tol = TRY(1e-9 * q_max);
  TRY(require(TRY(le(TRY(-1e-9 * q_max), c)),
              "the fitted cohesion is negative: the data do not fit Mohr-Coulomb with c >= 0"));
  if (TRY(lt(TRY(abs(c)), tol))) c = TRY(larger(c, 0.0));
  Outputs out;
  TRY(out.put("phi", TRY(math("degrees", phi))));
  TRY(out.put("c", c));
  TRY(out.put("alpha", TRY(math("degrees", TRY(math("atan", m))))));
  return std::move(out).dict();
}

PyResult mohr_coulomb_failure_stress(PyValue s3_, PyValue c_, PyValue phi_) {
  const Num s3 = std::move(s3_), c = std::move(c_), phi = std::move(phi_);
  TRY(require_finite({{"s3", s3}, {"c", c}, {"phi", phi}}));
  const bool stresses_ok = TRY(le(0, s3)) && TRY(le(0, c));
  TRY(require(stresses_ok, "s3 and c must be zero or positive"));
  const bool angle_ok = TRY(lt(0, phi)) && TRY(lt(phi, 60));
  TRY(require(angle_ok, "the friction angle must lie between 0 and 60 degrees"));
  // s1 = s3 t^2 + 2 c t with t = tan(45 + phi/2); t^2 as two products.
  Num p = TRY(math("radians", phi));
  Num half = TRY(p / 2);
  Num t = TRY(math("tan", TRY(TRY(Num(kPi) / 4) + half)));
  Num s3tt = TRY(TRY(s3 * t) * t);
  Num s1 = TRY(s3tt + TRY(TRY(2 * c) * t));
  // The failure circle touches the envelope at p - r sin(phi), r cos(phi).
  Num centre = TRY(TRY(s1 + s3) / 2);
  Num r = TRY(TRY(s1 - s3) / 2);
  Outputs out;
  TRY(out.put("s1", s1));
  TRY(out.put("sigma_f", TRY(centre - TRY(r * TRY(math("sin", p))))));
  TRY(out.put("tau_f", TRY(r * TRY(math("cos", p)))));
  // The plane's angle from the major principal plane depends on phi alone.
  TRY(out.put("theta", TRY(45 + TRY(phi / 2))));
  return std::move(out).dict();
}

PyResult direct_shear_strength_parameters(PyValue sigma_, PyValue tau_) {
  const PyValue sigma = TRY(require_number_list("normal stresses", sigma_, std::nullopt, kNonNegative));
  const auto n = static_cast<std::int64_t>(sigma.as_list().items.size());
  // A test that failed at no shear stress is no test.
  const PyValue tau = TRY(require_number_list("shear stresses", tau_, n, kPositive));
  TRY(require(TRY(le(2, n)), "give at least two tests"));
  const Line envelope = TRY(fitted_line(sigma, tau));
  const Num& b = envelope.slope;
  TRY(require(TRY(lt(0, b)), "the shear strength must rise with normal stress"));
  // An intercept within rounding of the largest shear stress is no
  // cohesion; a clearly negative one is reported as it is.
  Num c = TRY(snap_to_zero(envelope.intercept, TRY(largest(tau))));
  Outputs out;
  TRY(out.put("phi", TRY(math("degrees", TRY(math("atan", b))))));
  TRY(out.put("c", c));
  TRY(out.put("tan_phi", b));
  return std::move(out).dict();
}

} // namespace zu::civil
