//===- depths.h - Rainfall depths in the millimetres of the methods ----------===//
//
// The curve-number and phi-index methods are written for depths in
// millimetres (25400/CN - 254 is the retention in mm, and a phi-index comes
// out in mm/h), while a depth of kind length reaches a procedure in metres,
// whichever unit it was stated in. These procedures therefore compute with
// the millimetre figure of the depth they are given.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// metres / 0.001: the exact inverse of the reading of "... mm" (x * 0.001)
// for nearly every figure, so that "100 mm" and "0.1 m" both give 100.0. A
// value that is no number (or a bool) passes unchanged, for the finiteness
// check that follows to refuse under the input's name.
PyResult millimetre_figure(const PyValue& metres);

} // namespace zu::civil
