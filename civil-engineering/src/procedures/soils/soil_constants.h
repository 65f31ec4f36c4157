//===- soil_constants.h - Constants and formula helpers of the soil procedures ===//
//
// What several soil-mechanics procedures share: the density of water, held
// once per thread like the constants of the core, and the antiderivative of
// the natural logarithm that integrates a stress ratio over a layer's depth
// in closed form.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// 1000.0 kg/m^3, a copy of this thread's value.
PyValue water_density();

// A new function value of one argument x: x ln x - x, evaluated as
// math.log(x), then x times that, then minus x. A non-positive x fails with
// the logarithm's Value "math domain error"; another number of arguments is
// a Type error.
PyValue log_antiderivative();

} // namespace zu::civil
