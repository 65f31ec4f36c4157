//===- earth_pressure.h - Rankine and Coulomb earth pressure on a wall --------===//
//
// Lateral earth pressure on a vertical wall: Rankine's smooth wall behind a
// level dry soil with optional cohesion and surcharge, and Coulomb's plane
// wedge behind a rough wall with a sloping backfill. Unit weights, heights
// and stresses in SI units, angles in degrees. Each returns its result dict
// or the error that ended it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {Kp, sigma_base, Pp, ybar}: Kp = (1 + sin phi)/(1 - sin phi),
// sigma_p = Kp (gam z + q) + 2c sqrt(Kp), Pp the area of the trapezoid and
// ybar the height of its centroid above the base.
PyResult rankine_passive_thrust(PyValue phi, PyValue gam, PyValue H, PyValue c, PyValue q);
// {Ka, sigma_base, Pa, z_crack, ybar}: Ka = (1 - sin phi)/(1 + sin phi) and
// the diagram of rankine_cohesive_active.
PyResult rankine_active_thrust(PyValue phi, PyValue gam, PyValue H, PyValue c, PyValue q);
// The active diagram sigma_a = Ka (gam z + q) - 2c sqrt(Ka) of a wall whose
// inputs have passed the checks (gam, H, Ka > 0; c, q >= 0): the tension
// crack down to where sigma_a is zero (held within [0, H]), the thrust of
// the positive part below it and that part's centroid; the whole result
// dict of rankine_active_thrust. phi is carried along and not used.
PyResult rankine_cohesive_active(const PyValue& phi, const PyValue& gam, const PyValue& H, const PyValue& c,
                                 const PyValue& q, const PyValue& Ka);

// {Ka, Pa, Pa_h, Pa_v}: Coulomb's active coefficient with wall friction
// delta and backfill slope beta, Pa = Ka gam H^2 / 2 inclined at delta.
PyResult coulomb_active_thrust(PyValue phi, PyValue delta, PyValue beta, PyValue gam, PyValue H);
// {Kp, Pp, Pp_h, Pp_v}: the passive counterpart, refused when no plane
// passive wedge exists (phi + delta + beta of 90 degrees or more).
PyResult coulomb_passive_thrust(PyValue phi, PyValue delta, PyValue beta, PyValue gam, PyValue H);

} // namespace zu::civil
