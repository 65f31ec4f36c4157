//===- runoff.h - Storm runoff of small catchments and their response time ===//
//
// The curve-number runoff depth of a storm, the rational-method peak
// discharge and the Kirpich time of concentration. The rational method and
// Kirpich work on SI values and add practical units beside them; the
// curve-number method is written in millimetres and computes with the
// millimetre figure of the rainfall depth it is given in metres (depths.h).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {Q, S, Ia, C} in mm (C = Q/P): S = 25400/CN - 254, Ia = lam S,
// Q = (P - Ia)^2/(P - Ia + S) when Ia < P, else 0; P in metres,
// 30 <= CN <= 100, 0 <= lam <= 0.3; a depth whose square overflows is
// refused.
PyResult scs_curve_number_runoff(PyValue P, PyValue CN, PyValue lam);
// {Q, Q_Ls}: Q = C i A, 0 < C <= 1, A at most 800 ha.
PyResult rational_method_peak_runoff(PyValue C, PyValue i, PyValue A);
// {tc, tc_min, tc_h}: tc = 0.0078 L_ft^0.77 S^-0.385 min, L_ft = L/0.3048,
// 0 < S <= 1, L at most 100 km.
PyResult kirpich_time_of_concentration(PyValue L, PyValue S);

} // namespace zu::civil
