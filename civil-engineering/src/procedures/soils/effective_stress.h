//===- effective_stress.h - Total, pore-water and effective vertical stress ---===//
//
// The vertical stresses at a depth in a layered soil with a hydrostatic water
// table. Layer thicknesses are plain numbers in m and unit weights plain
// numbers in kN/m^3 (converted here); depths are SI lengths. Returns the
// result dict or the error that ended it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {sigma, u, sigma_eff, sigma_eff_kPa}: sigma the weight of the layers above
// z, u = gamma_w (z - zw) below the water table and 0 above it.
PyResult effective_stress_at_depth(PyValue H, PyValue gam, PyValue zw, PyValue z);

} // namespace zu::civil
