// The civil model slot and its registration.
#include "zu/civil/model.h"

#include "dispatch.h"
#include "figures/figures.h"
#include "procedures/core/finish.h"
#include "zu/civil/model_data.h"
#include "zu/base/panic.h"

namespace zu::civil {

namespace {

// The one-time initialiser of the slot.
Model register_civil_model() { return build_civil_model(civil_model_json()); }

// A function-local static is the once-per-process slot: the first caller
// fills it while later callers block, a panic (which unwinds) leaves it empty
// for the next caller to try again, and once filled it is read without a
// lock.
const Model& civil_model_slot() {
  static const Model model = register_civil_model();
  return model;
}

} // namespace

Model build_civil_model(std::string_view text) {
  TextResult<Model> loaded = load_model(text);
  if (!loaded.ok()) panic("the bundled model data is valid: " + debug_quote(loaded.message()));
  Model model = std::move(loaded).value();
  model.compute = &solve_native;
  model.figures = &model_figures;
  return model;
}

void load_civil_model() { (void)civil_model_slot(); }

const Model& civil_model() { return civil_model_slot(); }

} // namespace zu::civil
