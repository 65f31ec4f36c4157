//===- effective_stress.cpp - Total, pore-water and effective vertical stress --===//

#include "procedures/soils/effective_stress.h"

#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/min_max.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/iteration.h"

namespace zu::civil {

PyResult effective_stress_at_depth(PyValue H_, PyValue gam_, PyValue zw_, PyValue z_) {
  const PyValue H = TRY(require_number_list("thicknesses", H_, std::nullopt, kPositive));
  const std::vector<PyValue>& thickness = H.as_list().items;
  const auto layers = static_cast<std::int64_t>(thickness.size());
  const PyValue gam = TRY(require_number_list("unit weights", gam_, layers, kPositive));
  // The unit weights come in kN/m^3.
  std::vector<Num> weight;
  weight.reserve(thickness.size());
  for (const PyValue& g : gam.as_list().items) weight.push_back(TRY(g * Num(1000.0)));
  const Num zw = std::move(zw_), z = std::move(z_);
  TRY(require_finite({{"zw", zw}, {"z", z}}));
  // A water table below the deepest layer is allowed: it wets nothing.
  TRY(require(TRY(le(0, zw)), "the water table depth must be zero or positive"));
  // The last layer's base is reached even when the sum rounds a hair short.
  Num total = TRY(py_sum(H));
  const bool within = TRY(lt(0, z)) && TRY(le(z, TRY(total + 1e-12)));
  TRY(require(within, "the depth must lie within the layers"));
  // Down through the layers; a point on a boundary carries the layers above
  // it and nothing of the one below.
  Num sigma = 0.0;
  Num top = 0.0;
  for (std::size_t k = 0; k < thickness.size(); ++k) {
    if (TRY(le(z, top))) break;
    Num bottom = TRY(smaller(z, TRY(top + thickness[k])));
    Num load = TRY(weight[k] * TRY(bottom - top));
    sigma = TRY(sigma + load);
    top = TRY(top + thickness[k]);
  }
  // Hydrostatic pore pressure below the water table, none above it.
  Num head = TRY(larger(TRY(z - zw), 0.0));
  Num u = TRY(Num(water_unit_weight()) * head);
  Outputs out;
  TRY(out.put("sigma", sigma));
  TRY(out.put("u", u));
  TRY(out.put("sigma_eff", TRY(sigma - u)));
  TRY(out.put("sigma_eff_kPa", TRY(TRY(sigma - u) / 1000.0)));
  return std::move(out).dict();
}

} // namespace zu::civil
