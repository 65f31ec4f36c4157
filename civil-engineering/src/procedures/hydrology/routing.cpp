//===- routing.cpp - Muskingum flood routing and the peak of a hydrograph --===//

#include "procedures/hydrology/routing.h"

#include <span>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/order.h"

namespace zu::civil {

PyResult muskingum_routing(PyValue inflow, PyValue K_, PyValue X_, PyValue dt_, PyValue O1) {
  const PyValue ordinates = TRY(require_number_list("inflow", inflow, std::nullopt, kNonNegative));
  const Num K = std::move(K_), X = std::move(X_), dt = std::move(dt_);
  TRY(require_positive({{"K", K}, {"dt", dt}}));
  TRY(require_finite({{"X", X}}));
  const bool x_ok = TRY(le(0, X)) && TRY(le(X, 0.5));
  TRY(require(x_ok, "the weighting factor X must lie between 0 and 0.5"));
  const std::vector<PyValue>& I = ordinates.as_list().items;
  TRY(require(I.size() >= 2, "give at least two inflow ordinates"));

  // D = 2K(1 - X) + dt; each coefficient recomputes its own 2K products.
  Num D = TRY(TRY(TRY(2 * K) * TRY(1 - X)) + dt);
  Num C0 = TRY(TRY(dt - TRY(TRY(2 * K) * X)) / D);
  Num C1 = TRY(TRY(dt + TRY(TRY(2 * K) * X)) / D);
  Num C2 = TRY(TRY(TRY(TRY(2 * K) * TRY(1 - X)) - dt) / D);
  // A coefficient that rounding leaves a hair below zero still routes.
  const PyValue coefficients[] = {C0, C1, C2};
  Num smallest = TRY(py_min_max(coefficients, Extreme::Min));
  TRY(require(TRY(le(TRY(-Num(1e-12)), smallest)),
              "a routing coefficient is negative: choose 2 K X <= dt <= 2 K (1 - X)"));

  // The outflow starts at O1, or at the first inflow when none is given.
  std::vector<PyValue> O;
  O.reserve(I.size());
  O.push_back(O1.is_none() ? I[0] : TRY(py_float(O1)));
  for (std::size_t j = 1; j < I.size(); ++j) {
    Num inflow_terms = TRY(TRY(C0 * I[j]) + TRY(C1 * I[j - 1]));
    Num next = TRY(inflow_terms + TRY(C2 * O[j - 1]));
    O.push_back(std::move(next).value());
  }
  const PyValue outflow = make_list(std::move(O));
  Num peak_outflow = TRY(py_min_max(std::span<const PyValue>(&outflow, 1), Extreme::Max));
  Num peak_inflow = TRY(py_min_max(std::span<const PyValue>(&ordinates, 1), Extreme::Max));
  Outputs out;
  TRY(out.put("outflow", outflow));
  TRY(out.put("C0", C0));
  TRY(out.put("C1", C1));
  TRY(out.put("C2", C2));
  TRY(out.put("peak_outflow", peak_outflow));
  // The drop of the peak in flow units; negative when a large O1 lifts the
  // outflow above the inflow.
  TRY(out.put("attenuation", TRY(peak_inflow - peak_outflow)));
  return std::move(out).dict();
}

PyValue dro_ordinate_key(const PyValue& totals) {
  // The copy is another holder of the same list, not a snapshot.
  return make_function([totals](std::span<const PyValue> args) -> PyResult {
    const PyValue k = args.empty() ? PyValue::none() : args[0];
    return subscript_get(totals, k);
  });
}

} // namespace zu::civil
