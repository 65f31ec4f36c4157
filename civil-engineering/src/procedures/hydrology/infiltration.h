//===- infiltration.h - Rainfall losses: phi-index, Horton and Green-Ampt ----===//
//
// The phi-index is the constant loss rate that leaves a storm's observed
// runoff depth; it works in the millimetres of its rainfall list and takes
// the runoff depth in metres (depths.h). Horton and Green-Ampt give the
// infiltration capacity and the cumulative infiltration after ponding, on SI
// values with millimetre outputs beside them.
//
#pragma once

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// {phi (mm/h), excess (mm per interval), contributing (an int)}: the k
// largest intervals lose phi dt each and the rest nothing, k the first count
// whose loss lies between the next depth and the k-th; rain in mm, dt in s,
// R in m with 0 < R < total rain; a dt too short to express in hours is
// refused.
PyResult phi_index(PyValue rain, PyValue dt, PyValue R);
// {f, F, f_mm_h, F_mm}: f = fc + (f0 - fc) e^(-k t),
// F = fc t + (f0 - fc)(1 - e^(-k t))/k, with 0 <= fc < f0 and t >= 0.
PyResult horton_infiltration(PyValue f0, PyValue fc, PyValue k, PyValue t);
// {F, f, F_mm, f_mm_h}: F - psi dtheta ln(1 + F/(psi dtheta)) = K t by
// bisection, f = K (1 + psi dtheta / F); 0 < dtheta < 1, and neither K t
// nor psi dtheta so small that it underflows to zero.
PyResult green_ampt_infiltration(PyValue K, PyValue psi, PyValue dtheta, PyValue t);

// The function value of one depth F that the Green-Ampt search bisects,
// r(F) = (F - sd ln(1 + F/sd)) - K t with sd = psi dtheta: negative below
// the cumulative infiltration at time t and positive above it.
PyValue green_ampt_residual(const PyValue& sd, const PyValue& K, const PyValue& t);
// The same in doubles (see FloatLane), when sd, K and t are floats and sd is
// not zero; otherwise an empty lane.
FloatLane green_ampt_residual_lane(const PyValue& sd, const PyValue& K, const PyValue& t);

} // namespace zu::civil
