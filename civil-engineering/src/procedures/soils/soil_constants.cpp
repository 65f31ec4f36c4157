//===- soil_constants.cpp - Constants and formula helpers of the soil procedures --===//

#include "procedures/soils/soil_constants.h"

#include <span>
#include <utility>

#include "procedures/core/formula.h"

namespace zu::civil {

PyValue water_density() {
  thread_local const PyValue rho = PyValue::from_float(1000.0);
  return rho;
}

PyValue log_antiderivative() {
  return make_function([](std::span<const PyValue> args) -> PyResult {
    if (args.size() != 1) return type_error("the antiderivative takes one argument");
    const Num x = args[0];
    // d/dx (x ln x - x) = ln x.
    Num ln_x = TRY(math("log", x));
    Num F = TRY(TRY(x * ln_x) - x);
    return std::move(F).value();
  });
}

} // namespace zu::civil
