//===- consolidation.cpp - Terzaghi consolidation in time -----------------===//

#include "procedures/soils/consolidation.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr const char* kDegreeRange = "the degree of consolidation must lie between 1% and 99%";

// Tv = cv t / Hdr^2. Below about 1.5e-162 m, Hdr^2 underflows to 0: the
// time factor then exceeds every float and is refused with the range
// message, as an infinite one would be, rather than failing in the division.
NumResult time_factor(const Num& cv, const Num& t, const Num& Hdr, const char* range_message) {
  Num Hdr_squared = TRY(Hdr * Hdr);
  TRY(require(!eq(Hdr_squared, 0), range_message));
  return TRY(cv * t) / Hdr_squared;
}

// M = pi (2m + 1) / 2, the int 2m + 1 first.
NumResult eigenvalue(std::int64_t m) {
  Num odd = TRY(TRY(2 * Num(m)) + 1);
  return Num(kPi) * odd / 2;
}

// exp(-M M Tv)
NumResult decay(const Num& M, const Num& Tv) {
  Num exponent = TRY(TRY(TRY(-M) * M) * Tv);
  return math("exp", exponent);
}

// The time factor of U, for a U the caller has checked.
NumResult time_factor_checked(const Num& U) {
  TRY(require(TRY(le(0.01, U)) && TRY(le(U, 0.99)), kDegreeRange));
  Num Tv = TRY(time_factor_for_degree(U));
  return Tv;
}

} // namespace

// [SECTION] The series and its inverse

PyResult consolidation_degree(const PyValue& Tv_) {
  const Num Tv = Tv_;
  // The terms fall below 1e-18 only once M^2 Tv is large: about 4.5e8
  // terms at Tv = 0, never for a negative or NaN Tv. The bound keeps the
  // loop finite (at most 4,817 terms) for whatever a caller passes.
  TRY(require(TRY(le(1e-7, Tv)), "the time factor must be at least 1e-7"));
  Num sum = 0.0;
  for (std::int64_t m = 0;; ++m) {
    Num M = TRY(eigenvalue(m));
    Num weight = TRY(Num(2) / TRY(M * M));
    Num term = TRY(weight * TRY(decay(M, Tv)));
    sum = TRY(sum + term);
    // The term that fell below the bound has been added.
    if (TRY(lt(term, 1e-18))) break;
  }
  Num U = TRY(Num(1) - sum);
  return std::move(U).value();
}

PyValue degree_residual(const PyValue& U) {
  // The first argument is Tv.
  return make_function([U](std::span<const PyValue> args) -> PyResult {
    const PyValue Tv = args.empty() ? PyValue::none() : args[0];
    Num degree = TRY(consolidation_degree(Tv));
    Num r = TRY(degree - U);
    return std::move(r).value();
  });
}

FloatLane degree_residual_lane(const PyValue& U) {
  if (!U.is_float()) return {};
  return [U = U.as_float()](double Tv) -> std::optional<FloatStep> {
    // 1e-7 <= Tv, else a refusal the runtime gives.
    if (!(1e-7 <= Tv)) return std::nullopt;
    std::uint32_t steps = 1;
    double sum = 0.0;
    // The loop ends within 4,817 terms for every Tv that passes; the cap
    // only keeps the count of steps from wrapping.
    for (std::int64_t m = 0; m < 100000; ++m) {
      // M = pi (2m + 1) / 2, the odd int exact: 2 * m, + 1, pi *, / 2.
      const double M = kPi * static_cast<double>(2 * m + 1) / 2.0;
      // 2 / (M M): M * M, 2 /.
      const double weight = 2.0 / (M * M);
      // exp(-M M Tv): -M (no step), * M, * Tv; math.exp refuses a finite
      // argument whose exponential is not finite.
      const double exponent = -M * M * Tv;
      const double decay = std::exp(exponent);
      if (std::isfinite(exponent) && !std::isfinite(decay)) return std::nullopt;
      // weight * decay, sum + term, term < 1e-18.
      const double term = weight * decay;
      sum = sum + term;
      steps += 11;
      if (term < 1e-18) {
        // 1 - sum, then the residual's degree - U.
        return FloatStep{(1.0 - sum) - U, steps + 2};
      }
    }
    return std::nullopt;
  };
}

PyResult time_factor_for_degree(const PyValue& U) {
  return bisect_root(degree_residual(U), 1e-7, 20.0, 300, degree_residual_lane(U));
}

PyValue seconds_per_year() {
  thread_local const PyValue year = PyValue::from_float(31557600.0);
  return year;
}

// [SECTION] Procedures

PyResult degree_of_consolidation(PyValue cv_, PyValue t_, PyValue Hdr_, PyValue Sc_) {
  const Num cv = std::move(cv_), t = std::move(t_), Hdr = std::move(Hdr_);
  TRY(require_positive({{"cv", cv}, {"t", t}, {"Hdr", Hdr}}));
  const char* range = "the time factor must lie between 1e-4 and 5";
  Num Tv = TRY(time_factor(cv, t, Hdr, range));
  TRY(require(TRY(le(1e-4, Tv)) && TRY(le(Tv, 5)), range));
  Num U = TRY(consolidation_degree(Tv));
  Outputs out;
  TRY(out.put("Tv", Tv));
  TRY(out.put("U", U));
  TRY(out.put("U_percent", TRY(100 * U)));
  if (Sc_.is_none()) return std::move(out).dict();
  // The final settlement is looked at only after U is known.
  const Num Sc = std::move(Sc_);
  TRY(require_positive({{"Sc", Sc}}));
  TRY(out.put("St", TRY(U * Sc)));
  return std::move(out).dict();
}

PyResult consolidation_time(PyValue cv_, PyValue Hdr_, PyValue U_) {
  const Num cv = std::move(cv_), Hdr = std::move(Hdr_), U = std::move(U_);
  TRY(require_positive({{"cv", cv}, {"Hdr", Hdr}}));
  TRY(require_finite({{"U", U}}));
  Num Tv = TRY(time_factor_checked(U));
  // t = Tv Hdr^2 / cv; an extreme Hdr or cv may give inf, shown as it is.
  Num t = TRY(TRY(TRY(Tv * Hdr) * Hdr) / cv);
  Outputs out;
  TRY(out.put("Tv", Tv));
  TRY(out.put("t", t));
  TRY(out.put("t_days", TRY(t / 86400)));
  return std::move(out).dict();
}

PyResult coefficient_of_consolidation(PyValue Hdr_, PyValue t_, PyValue U_) {
  const Num Hdr = std::move(Hdr_), t = std::move(t_), U = std::move(U_);
  TRY(require_positive({{"Hdr", Hdr}, {"t", t}}));
  TRY(require_finite({{"U", U}}));
  Num Tv = TRY(time_factor_checked(U));
  Num cv = TRY(TRY(TRY(Tv * Hdr) * Hdr) / t);
  Outputs out;
  TRY(out.put("cv", cv));
  TRY(out.put("Tv", Tv));
  TRY(out.put("cv_m2_yr", TRY(cv * seconds_per_year())));
  return std::move(out).dict();
}

PyResult excess_pore_pressure_isochrone(PyValue u0_, PyValue cv_, PyValue t_, PyValue Hdr_, PyValue z_) {
  const Num u0 = std::move(u0_), cv = std::move(cv_), t = std::move(t_), Hdr = std::move(Hdr_),
            z = std::move(z_);
  TRY(require_positive({{"u0", u0}, {"cv", cv}, {"t", t}, {"Hdr", Hdr}}));
  TRY(require_finite({{"z", z}}));
  // Between the drainage faces; 2 Hdr only once z >= 0 holds.
  TRY(require(TRY(le(0, z)) && TRY(le(z, TRY(2 * Hdr))),
              "the depth must lie between 0 and 2 Hdr (the drainage faces)"));
  const char* range = "the time factor must lie between 0.001 and 3";
  Num Tv = TRY(time_factor(cv, t, Hdr, range));
  TRY(require(TRY(le(0.001, Tv)) && TRY(le(Tv, 3)), range));
  // u/u0 = sum 2/M sin(M Z) exp(-M^2 Tv); at most 62 terms for Tv >= 0.001.
  Num Z = TRY(z / Hdr);
  Num sum = 0.0;
  for (std::int64_t m = 0;; ++m) {
    Num M = TRY(eigenvalue(m));
    Num amplitude = TRY(Num(2) / M);
    Num shape = TRY(amplitude * TRY(math("sin", TRY(M * Z))));
    Num term = TRY(shape * TRY(decay(M, Tv)));
    sum = TRY(sum + term);
    // The bound leaves the sine out, so a term small only because the
    // sine is near zero does not end the sum.
    Num bound = TRY(TRY(Num(2) / M) * TRY(decay(M, Tv)));
    if (TRY(lt(bound, 1e-18))) break;
  }
  // At the drainage faces the sines leave only float noise.
  Num u = TRY(snap_to_zero(TRY(u0 * sum), u0));
  Outputs out;
  TRY(out.put("u", u));
  TRY(out.put("Uz", TRY(Num(1) - TRY(u / u0))));
  TRY(out.put("Tv", Tv));
  return std::move(out).dict();
}

} // namespace zu::civil
