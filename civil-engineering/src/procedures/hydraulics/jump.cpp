//===- jump.cpp - The hydraulic jump in a rectangular channel -------------===//

#include "procedures/hydraulics/jump.h"

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

PyResult hydraulic_jump_rectangular(PyValue Q_, PyValue b_, PyValue y1_) {
  const Num Q = std::move(Q_), b = std::move(b_), y1 = std::move(y1_);
  const Num g = gravity();
  TRY(require_positive({{"Q", Q}, {"b", b}, {"y1", y1}}));
  Num q = TRY(Q / b);
  Num Fr1 = TRY(q / TRY(y1 * TRY(math("sqrt", TRY(g * y1)))));
  // A jump forms only from supercritical flow.
  TRY(require(TRY(lt(1.0, Fr1)), "the upstream flow must be supercritical (Fr1 > 1) for a hydraulic jump"));
  // y2 = (y1 / 2) (sqrt(1 + (8 Fr1) Fr1) - 1).
  Num half = TRY(y1 / 2);
  Num root = TRY(math("sqrt", TRY(1 + TRY(TRY(8 * Fr1) * Fr1))));
  Num y2 = TRY(half * TRY(root - 1));
  // dE = (y2 - y1)^3 / ((4 y1) y2).
  Num cube = TRY(pow(TRY(y2 - y1), 3));
  Num dE = TRY(cube / TRY(TRY(4 * y1) * y2));
  // Each value computed as its key is reached, from unrounded values.
  Outputs out;
  TRY(out.put("y2", y2));
  TRY(out.put("Fr1", Fr1));
  TRY(out.put("Fr2", TRY(q / TRY(y2 * TRY(math("sqrt", TRY(g * y2)))))));
  TRY(out.put("dE", dE));
  TRY(out.put("power_loss", TRY(TRY(Num(water_unit_weight()) * Q) * dE)));
  TRY(out.put("ratio", TRY(y2 / y1)));
  return std::move(out).dict();
}

} // namespace zu::civil
