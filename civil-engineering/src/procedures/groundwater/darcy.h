//===- darcy.h - Layered Darcy flow and the falling-head permeameter ----------===//
//
// Steady saturated flow across soil layers in series, and the conductivity
// of a sample from a falling-head test. Layer thicknesses (m) and
// conductivities (m/s) are plain numbers as given; every other input arrives
// in SI units.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {Q, q, Kv, Kh, heads}: Kv = sum H / sum(H_i/K_i) across the layers,
// Kh = sum(K_i H_i)/sum H along them, q = Kv dh/sum H, Q = q A. heads are
// the heads above the outlet at the n - 1 interior interfaces in flow order
// ([0.0] for a single layer), a head within 1e-12 dh of zero reading 0.0.
PyResult darcy_flow_layered_soil(PyValue H, PyValue K, PyValue A, PyValue dh);

// {K, K_cm_s}: K = (a L/(A t)) ln(h1/h2) with a and A the circular areas of
// the standpipe (diameter d) and the sample (diameter D); the head must fall.
PyResult falling_head_permeability(PyValue d, PyValue D, PyValue L, PyValue h1, PyValue h2, PyValue t);

} // namespace zu::civil
