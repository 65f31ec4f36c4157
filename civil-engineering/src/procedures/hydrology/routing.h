//===- routing.h - Muskingum flood routing and the peak of a hydrograph ------===//
//
// The Muskingum method routes inflow ordinates at equal steps through a
// reach of storage constant K and weighting factor X. The peak key picks the
// period of a unit-hydrograph convolution's peak flow through max().
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {outflow, C0, C1, C2, peak_outflow, attenuation}:
// O_j+1 = C0 I_j+1 + C1 I_j + C2 O_j with C0 = (dt - 2KX)/D,
// C1 = (dt + 2KX)/D, C2 = (2K(1 - X) - dt)/D, D = 2K(1 - X) + dt; K and dt
// in s, 0 <= X <= 0.5, no coefficient below -1e-12; O1 None starts the
// outflow at the first inflow. attenuation = max inflow - max outflow.
PyResult muskingum_routing(PyValue inflow, PyValue K, PyValue X, PyValue dt, PyValue O1);

// A function value of one index k that returns totals[k] with the list
// subscript's rules (errors included), holding a reference to that very
// list. max(range(len(totals)), key=...) then gives the first index of the
// largest total flow.
PyValue dro_ordinate_key(const PyValue& totals);

} // namespace zu::civil
