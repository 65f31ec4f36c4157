//===- depths.cpp - Rainfall depths in the millimetres of the methods -----===//

#include "procedures/hydrology/depths.h"

#include "procedures/core/formula.h"

namespace zu::civil {

PyResult millimetre_figure(const PyValue& metres) {
  const bool number = !metres.is_bool() && (metres.is_integer() || metres.is_float());
  if (!number) return metres;
  Num mm = TRY(Num(metres) / 0.001);
  return std::move(mm).value();
}

} // namespace zu::civil
