//===- jump.h - The hydraulic jump in a rectangular channel -------------------===//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {y2, Fr1, Fr2, dE, power_loss, ratio} of a jump from the supercritical
// depth y1 on a horizontal frictionless bed (Belanger's sequent depth);
// refused unless Fr1 > 1.
PyResult hydraulic_jump_rectangular(PyValue Q, PyValue b, PyValue y1);

} // namespace zu::civil
