//===- weirs.h - Discharge of weirs and a small orifice -----------------------===//
//
// Flow-measuring structures with a stated discharge coefficient Cd: the
// sharp-crested V-notch and rectangular weirs, the broad-crested weir and a
// small circular orifice with a free jet. Inputs in SI units, the notch
// angle in degrees; each returns its result dict or the error that ended
// it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {Q}: Q = (8/15) Cd sqrt(2g) tan(theta/2) H^2.5, Cd <= 1, theta < 180.
PyResult v_notch_weir_discharge(PyValue Cd, PyValue theta, PyValue H);
// {Q, L_eff}: Q = (2/3) Cd L_eff sqrt(2g) H^1.5 with L_eff = b - 0.1 n H,
// n = contractions in {0, 1, 2}, L_eff > 0.
PyResult rectangular_weir_discharge(PyValue Cd, PyValue b, PyValue H, PyValue contractions);
// {Q, yc}: Q = Cd b sqrt(g) yc^1.5 with yc = 2H/3, Cd <= 1.2.
PyResult broad_crested_weir_discharge(PyValue Cd, PyValue b, PyValue H);
// {Q, V_ideal, area}: Q = Cd (pi d^2/4) sqrt(2 g h), Cd <= 1.
PyResult orifice_discharge(PyValue Cd, PyValue d, PyValue h);

} // namespace zu::civil
