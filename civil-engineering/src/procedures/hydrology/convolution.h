//===- convolution.h - Direct runoff by unit-hydrograph convolution -----------===//
//
// The storm hydrograph of a linear, time-invariant catchment: excess depths
// of successive periods convolved with the unit hydrograph of that period,
// plus a constant base flow. Depths and ordinates are plain numbers, so the
// flows come out in the ordinates' unit; the base flow arrives in m^3/s.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {DRO, total, peak, peak_period}: DRO_k = sum_i P_i U_(k-i) over the i for
// which both exist (n + m - 1 ordinates), total_k = DRO_k + baseflow; the
// peak is the first largest total and peak_period its 1-based period.
// Depths, ordinates and the base flow must be zero or positive.
PyResult unit_hydrograph_convolution(PyValue excess, PyValue uh, PyValue baseflow);

} // namespace zu::civil
