//===- capability_form.h - The inputs of one capability page ------------------===//
//
// The record a capability page edits, that the compute bridge turns into a
// request and that scripts fill: one field per declared input, opening with
// the worked example of the model card (else empty) in the kind's SI unit.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zu/engine/model.h"

namespace zu::desktop {

struct FormField {
  std::string symbol;
  std::string meaning;
  std::string si_unit;  // of the input's kind; empty without one; "1" dimensionless
  // The unit of an input the form has no unit box for, counted in one unit
  // only (Horton's k, 1/s): shown where the box would be.
  std::string fixed_unit;
  std::string type;     // "number" when the declaration is empty
  std::vector<std::string> choices;
  std::string value;
  std::string unit;
  std::string example_value;  // as the form opened
  std::string example_unit;
  bool required = false;
  bool operator==(const FormField&) const = default;
};

struct CapabilityForm {
  std::string key;
  std::vector<FormField> fields;  // in the capability's input order
  std::optional<std::string> target;
  std::optional<std::string> default_target;
  const char* model = "civil_engineering";
  bool relation = false;
};

// Whether f is the symbol the form is solved for.
inline bool is_target(const CapabilityForm& form, const FormField& f) { return form.target && f.symbol == *form.target; }

// Only a field with a unit other than "1" gets a unit box.
inline bool has_unit_box(const FormField& f) { return !f.si_unit.empty() && f.si_unit != "1"; }

// The field a name given by the user names: exactly, else ASCII case
// ignored (so "t" finds t before T); the target left out when asked. None
// when no field has the name.
FormField* find_field(CapabilityForm& form, std::string_view name, bool skip_target);
const FormField* find_field(const CapabilityForm& form, std::string_view name, bool skip_target);

// The form of a relation or capability of the civil model; none for a key
// the model does not have.
std::optional<CapabilityForm> capability_info(std::string_view key);

// The SI unit text of a kind; empty for a name the model does not have.
std::string kind_si_unit(const Model& model, std::string_view kind);

// A unit box's text as the engine reads it: every unit text the question
// reader reads after a number ("feet" ft, "hours" h, "l/s" L/s, "4 per
// hour" as 1/h) in the engine's own writing; any other text trimmed and as
// typed, for the engine to accept or refuse.
std::string unit_box_text(std::string_view typed);

} // namespace zu::desktop
