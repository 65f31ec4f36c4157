//===- registration.cpp - The civil model slot and its registration -------===//
//
// The civil model slot and its registration.
#include "zu/civil/model.h"

#include "dispatch.h"
#include "figures/figures.h"
#include "procedures/core/finish.h"
#include "zu/civil/model_data.h"
#include "zu/base/panic.h"
#include "zu/base/text.h"
#include "zu/engine/units.h"

namespace zu::civil {

namespace {

bool says(std::string_view meaning, std::string_view words) { return meaning.find(words) != std::string_view::npos; }

// Units the meanings spell out in words, as the unit parser writes them.
std::string unit_symbol(std::string_view word) {
  const std::string lower = unicode_lower(word);
  if (lower == "degrees") return "deg";
  if (lower == "minutes") return "min";
  if (lower == "years") return "yr";
  return std::string(word);
}

// The unit a list's meaning counts it in: the word after " in " up to a
// blank or a comma ("layer thicknesses in m, in flow order"), as written:
// a unit's case is part of it (Mg is not mg).
std::string list_unit(std::string_view meaning) {
  for (std::size_t at = meaning.find(" in "); at != std::string_view::npos; at = meaning.find(" in ", at + 1)) {
    const std::string_view rest = meaning.substr(at + 4);
    std::string unit = unit_symbol(rest.substr(0, rest.find_first_of(" ,;)")));
    if (parse_quantity(unit).ok()) return unit;
  }
  return {};
}

// The one place where what the civil inputs mean becomes how a question
// writes them. Every meaning the data writes this way is read here.
InputReading civil_input_reading(const Capability&, const CapabilityInput& input) {
  const std::string m = unicode_lower(input.meaning);
  InputReading r;
  // "liquid limit in %", "percent passing": the number is kept as written;
  // "(fraction, or % in a question)" is a fraction.
  r.percent = says(m, "percent") || says(m, "in %") || says(m, "(%)");
  r.side_slope = says(m, "horizontal per");
  // "bed slope, m/m", "entering grade (fraction, or %)".
  r.slope = !r.side_slope && (says(m, "m/m") || says(m, "grade"));
  // The decay constants: the data declares no kind for them, and the
  // procedures take them per second.
  r.rate = input.kind == "first_order_rate_constant";
  if (input.type == "vector" || input.type == "matrix") {
    // "observed values (any unit)", and the simulated ones "same unit and
    // order" as those: whatever one unit the list is written in.
    r.any_unit = says(m, "any unit") || says(m, "same unit");
    r.counted_unit = list_unit(input.meaning);
  } else if (says(m, "degrees")) {
    r.counted_unit = "deg";
  } else if (says(m, "years")) {
    r.counted_unit = "yr";
  }
  return r;
}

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
  model.input_reading = &civil_input_reading;
  return model;
}

void load_civil_model() { (void)civil_model_slot(); }

const Model& civil_model() { return civil_model_slot(); }

} // namespace zu::civil
