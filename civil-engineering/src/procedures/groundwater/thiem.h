//===- thiem.h - Steady pumping tests between two observation wells ----------===//
//
// Steady radial flow to a well pumped at the constant rate Q, read from two
// observation wells at distances r1 < r2: the confined aquifer gives its
// transmissivity from the drawdowns s1 > s2 (Thiem), the unconfined one its
// conductivity from the saturated thicknesses h1 < h2 (Thiem-Dupuit).
// Inputs in SI units; the per-day figures are plain numbers beside them.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {T, T_m2_d[, K]}: T = Q ln(r2/r1)/(2 pi (s1 - s2)), K = T/b when the
// aquifer thickness b is given (None when it is not); s2 may be 0.
PyResult thiem_confined_transmissivity(PyValue Q, PyValue r1, PyValue r2, PyValue s1, PyValue s2, PyValue b);

// {K, K_m_d}: K = Q ln(r2/r1)/(pi (h2^2 - h1^2)).
PyResult thiem_unconfined_conductivity(PyValue Q, PyValue r1, PyValue r2, PyValue h1, PyValue h2);

} // namespace zu::civil
