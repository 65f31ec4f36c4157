//===- areas.h - Areas from offsets and earthwork volumes from sections -------===//
//
// Two uses of one rule over equally spaced values: offsets from a survey
// line to a boundary give an area, cross-section areas along a route give a
// volume. Both give the trapezoidal total and, for an odd number of values,
// Simpson's total (the prismoidal rule for volumes). Returns the result dict
// or the error that ended it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {V_end_area[, V_prismoidal]} from cross-section areas in m^2, d apart.
PyResult earthwork_volume_end_areas(PyValue areas, PyValue d);
// {A_trapezoidal[, A_simpson]} from offsets in m taken d apart.
PyResult area_from_offsets(PyValue offsets, PyValue d);

} // namespace zu::civil
