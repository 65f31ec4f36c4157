//===- consolidation.h - Terzaghi consolidation in time -----------------------===//
//
// One-dimensional consolidation of a layer with a uniform initial excess
// pore pressure: the average degree of consolidation U as a Fourier series
// in the time factor Tv, its inverse by bisection, and the four procedures
// built on them (U after a time, the time to reach U, cv from a test time,
// the excess pore pressure at a depth). Inputs in SI units; each procedure
// returns its result dict or the error that ended it (a Value error refuses
// the inputs).
//
#pragma once

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// [SECTION] The series and its inverse

// U(Tv) = 1 - sum 2/M^2 exp(-M^2 Tv), M = pi (2m + 1)/2, summed until a
// term falls below 1e-18 (4,817 terms at Tv = 1e-7, one at Tv = 20). A Tv
// below 1e-7, NaN included, would need hundreds of millions of terms or
// never converge, and is refused with Value "the time factor must be at
// least 1e-7"; no procedure passes one.
PyResult consolidation_degree(const PyValue& Tv);
// The Tv in [1e-7, 20.0] where U(Tv) = U, by at most 300 halvings; Value
// "no root in the admissible range" for U outside [U(1e-7), 1.0].
PyResult time_factor_for_degree(const PyValue& U);
// The function value that search bisects, U(Tv) - U, rising with Tv; and
// the same in doubles (see FloatLane) for a float U, else an empty lane.
PyValue degree_residual(const PyValue& U);
FloatLane degree_residual_lane(const PyValue& U);
// 31557600.0 s, a year of 365.25 days; a copy of this thread's value.
PyValue seconds_per_year();

// [SECTION] Procedures

// {Tv, U, U_percent[, St]}: Tv = cv t / Hdr^2 in [1e-4, 5]; with the final
// settlement Sc the settlement St = U Sc reached at t.
PyResult degree_of_consolidation(PyValue cv, PyValue t, PyValue Hdr, PyValue Sc);
// {Tv, t, t_days}: t = Tv(U) Hdr^2 / cv for 0.01 <= U <= 0.99.
PyResult consolidation_time(PyValue cv, PyValue Hdr, PyValue U);
// {cv, Tv, cv_m2_yr}: cv = Tv(U) Hdr^2 / t for 0.01 <= U <= 0.99.
PyResult coefficient_of_consolidation(PyValue Hdr, PyValue t, PyValue U);
// {u, Uz, Tv}: u = u0 sum 2/M sin(M z/Hdr) exp(-M^2 Tv) at a depth
// 0 <= z <= 2 Hdr from the top drainage face, Tv in [0.001, 3]; u within
// 1e-12 u0 of zero is exactly 0.0.
PyResult excess_pore_pressure_isochrone(PyValue u0, PyValue cv, PyValue t, PyValue Hdr, PyValue z);

} // namespace zu::civil
