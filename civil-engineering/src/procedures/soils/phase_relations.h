//===- phase_relations.h - Solids, water and air of a soil --------------------===//
//
// The phase relations of a soil element from its void ratio and water
// content, the same quantities from a weighed and oven-dried sample, and the
// relative density of a granular soil from its dry unit weights. Unit
// weights in N/m^3, densities in kg/m^3, ratios as plain fractions; each
// returns its result dict or the error that ended it (a Value error refuses
// the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {n, S, gamma_d, gamma, gamma_sat, gamma_sub} for 2 <= Gs <= 3, 0 < e <= 4,
// w >= 0 and w Gs <= e (a saturation within 1e-12 above 1 shows as 1.0).
PyResult soil_phase_relations(PyValue Gs, PyValue e, PyValue w);
// {w, rho, rho_d, e, n, S, gamma, gamma_d} of a sample of wet mass M, dry
// mass Md <= M and volume V; the data must give 0 < e and S <= 1 + 1e-9.
PyResult soil_phase_from_lab_masses(PyValue M, PyValue Md, PyValue V, PyValue Gs);
// {Dr, Dr_percent}: Dr = (gd_max/gd)(gd - gd_min)/(gd_max - gd_min) for
// gd_min <= gd <= gd_max, gd_min < gd_max.
PyResult relative_density_from_unit_weights(PyValue gd, PyValue gd_min, PyValue gd_max);

} // namespace zu::civil
