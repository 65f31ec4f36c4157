//===- infiltration.cpp - Rainfall losses: phi-index, Horton and Green-Ampt --===//

#include "procedures/hydrology/infiltration.h"

#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "procedures/hydrology/depths.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"

namespace zu::civil {

// [SECTION] Phi-index

PyResult phi_index(PyValue rain, PyValue dt_, PyValue R_) {
  const PyValue depths = TRY(require_number_list("rainfall", rain, std::nullopt, kNonNegative));
  const Num dt = std::move(dt_);
  TRY(require_positive({{"dt", dt}}));
  // The runoff depth in the millimetres of the rainfall list.
  const Num R = TRY(millimetre_figure(R_));
  TRY(require_finite({{"R", R}}));
  Num total = TRY(py_sum(depths));
  const bool runoff_ok = TRY(lt(0, R)) && TRY(lt(R, total));
  TRY(require(runoff_ok, "the runoff depth must be positive and less than the total rainfall"));

  // The intervals from the wettest down; the first k for which the k
  // wettest alone, each losing the same depth, leave exactly R is the one.
  const PyValue ranked = TRY(py_sorted(depths, SortOrder::Descending));
  const std::vector<PyValue>& sorted_depths = ranked.as_list().items;
  const std::size_t n = sorted_depths.size();
  const Num largest = sorted_depths[0];
  // sum(xs[:k]) for k = 1, 2, ...: the runtime's compensated sum after k
  // items is the state a fresh sum of the first k would reach, so every
  // prefix costs one addition instead of k.
  CompensatedSum prefix;
  std::optional<Num> loss_per_interval;
  for (std::size_t k = 1; k <= n && !loss_per_interval; ++k) {
    prefix.add(sorted_depths[k - 1].as_float());
    const Num count = static_cast<std::int64_t>(k);
    Num candidate = TRY(TRY(Num(prefix.value()) - R) / count);
    Num next_depth = k < n ? Num(sorted_depths[k]) : Num(0.0);
    // The loss must lie between the next depth (less a hair of the largest,
    // for rounding) and the k-th depth, which takes no tolerance.
    Num floor = TRY(next_depth - TRY(1e-15 * largest));
    const bool fits = TRY(le(floor, candidate)) && TRY(le(candidate, sorted_depths[k - 1]));
    if (fits) loss_per_interval = candidate;
  }
  // Only rounding can leave every count unfit.
  TRY(require(loss_per_interval.has_value(), "no phi-index fits the data"));
  const Num loss = *loss_per_interval;

  // The excess of each interval in input order; what rounding leaves
  // within 1e-12 of the largest depth is no excess.
  std::vector<PyValue> excess;
  std::vector<PyValue> ones;
  for (const PyValue& x : depths.as_list().items) {
    const PyValue pair[] = {TRY(Num(x) - loss).value(), PyValue::from_float(0.0)};
    Num e = TRY(py_min_max(pair, Extreme::Max));
    e = TRY(snap_to_zero(e, largest));
    if (TRY(lt(0, e))) ones.push_back(PyValue::from_int(1));
    excess.push_back(std::move(e).value());
  }
  // The loss per interval as a rate per hour.
  Num hours = TRY(dt / 3600);
  // A dt near the bottom of the float range has no length in hours.
  TRY(require(TRY(lt(0, hours)), "the interval dt is too small to compute with"));
  Num phi = TRY(loss / hours);
  PyValue contributing = TRY(py_sum(make_list(std::move(ones))));
  Outputs out;
  TRY(out.put("phi", phi));
  TRY(out.put("excess", make_list(std::move(excess))));
  // A count, kept an int rather than cleaned into a float.
  out.put_text("contributing", std::move(contributing));
  return std::move(out).dict();
}

// [SECTION] Horton

PyResult horton_infiltration(PyValue f0_, PyValue fc_, PyValue k_, PyValue t_) {
  const Num f0 = std::move(f0_), fc = std::move(fc_), k = std::move(k_), t = std::move(t_);
  TRY(require_positive({{"f0", f0}, {"k", k}}));
  TRY(require_finite({{"fc", fc}, {"t", t}}));
  const bool rates_ok = TRY(le(0, fc)) && TRY(lt(fc, f0));
  TRY(require(rates_ok, "need 0 <= fc < f0"));
  TRY(require(TRY(le(0, t)), "the time must be zero or positive"));
  // e = exp(-k t)
  Num e = TRY(math("exp", TRY(TRY(-k) * t)));
  Num drop = TRY(f0 - fc);
  // f = fc + (f0 - fc) e
  Num f = TRY(fc + TRY(drop * e));
  // F = fc t + ((f0 - fc)/k)(1 - e)
  Num decayed = TRY(TRY(drop / k) * TRY(1 - e));
  Num F = TRY(TRY(fc * t) + decayed);
  Outputs out;
  TRY(out.put("f", f));
  TRY(out.put("F", F));
  TRY(out.put("f_mm_h", TRY(f * 3600000.0)));
  TRY(out.put("F_mm", TRY(F * 1000.0)));
  return std::move(out).dict();
}

// [SECTION] Green-Ampt

PyValue green_ampt_residual(const PyValue& sd_, const PyValue& K_, const PyValue& t_) {
  const Num sd = sd_, K = K_, t = t_;
  return make_function([sd, K, t](std::span<const PyValue> args) -> PyResult {
    if (args.size() != 1) return type_error("the residual takes one depth");
    const Num F = args[0];
    Num stored = TRY(sd * TRY(math("log1p", TRY(F / sd))));
    Num r = TRY(TRY(F - stored) - TRY(K * t));
    return std::move(r).value();
  });
}

FloatLane green_ampt_residual_lane(const PyValue& sd, const PyValue& K, const PyValue& t) {
  if (!sd.is_float() || !K.is_float() || !t.is_float()) return {};
  // A zero sd would fail the division.
  if (sd.as_float() == 0.0) return {};
  return [sd = sd.as_float(), K = K.as_float(), t = t.as_float()](double F) -> std::optional<FloatStep> {
    const double x = F / sd;
    // math.log1p of a float refuses x <= -1 and is the C library's above.
    if (x <= -1.0) return std::nullopt;
    const double stored = sd * std::log1p(x);
    // F / sd, sd * log1p, F - stored, K * t, the difference.
    return FloatStep{(F - stored) - K * t, 5};
  };
}

PyResult green_ampt_infiltration(PyValue K_, PyValue psi_, PyValue dtheta_, PyValue t_) {
  const Num K = std::move(K_), psi = std::move(psi_), dtheta = std::move(dtheta_), t = std::move(t_);
  TRY(require_positive({{"K", K}, {"psi", psi}, {"dtheta", dtheta}, {"t", t}}));
  TRY(require(TRY(lt(dtheta, 1)), "the moisture deficit is a fraction below 1"));
  Num sd = TRY(psi * dtheta);
  // Products that underflow to zero leave the residual nothing to divide
  // by (psi dtheta) or put the root at F = 0, where f divides by F (K t).
  const char* const underflow = "K t or psi dtheta is too small to compute with";
  TRY(require(TRY(lt(0, sd)), underflow));
  PyValue residual = green_ampt_residual(sd, K, t);
  // An upper bound on F: K t + 2 sqrt(2 K sd t) + sd.
  Num Kt = TRY(K * t);
  Num root = TRY(math("sqrt", TRY(TRY(TRY(2 * K) * sd) * t)));
  Num upper = TRY(TRY(Kt + TRY(2 * root)) + sd);
  Num F = TRY(bisect_root(residual, 0.0, upper, 300, green_ampt_residual_lane(sd, K, t)));
  TRY(require(TRY(lt(0, F)), underflow));
  // f = K (1 + sd/F)
  Num f = TRY(K * TRY(1 + TRY(sd / F)));
  Outputs out;
  TRY(out.put("F", F));
  TRY(out.put("f", f));
  TRY(out.put("F_mm", TRY(F * 1000.0)));
  TRY(out.put("f_mm_h", TRY(f * 3600000.0)));
  return std::move(out).dict();
}

} // namespace zu::civil
