//===- quantity_messages.cpp - How messages quote given values and bad quantities --===//

#include "zu/engine/quantity_messages.h"

#include <algorithm>

#include "zu/base/num.h"
#include "zu/runtime/repr.h"
#include "zu/base/text.h"

namespace zu {

// Builds InvalidInput answers about a quantity that could not be used; this helper tries text,
// integer, then float, and leaves the rest to the JSON form, so the read error can quote any
// value.
std::string given_value_text(const EngineValue& v) {
  if (v.is_text()) return str_repr(v.as_text());
  if (v.is_int()) return int_text(v.as_int());
  if (v.is_float()) return float_repr(v.as_float());
  return json_value_repr(v.json());
}

// read_given_values picks this when the read fault is WrongDimension, so it quotes just the unit:
// "m is a mass: its unit must be like kg, not 's'."
Answer wrong_dimension_error(std::string_view symbol, const QuantityKind& kind, std::string_view unit) {
  Answer a;
  a.outcome = Outcome::InvalidInput;
  a.message = std::string(symbol) + " is a " + underscores_as_spaces(kind.name) + ": its unit must be like " + kind.unit +
              ", not '" + std::string(unit) + "'.";
  return a;
}

// Covers the other read faults, where the whole given value is quoted: 5 for F gives "cannot read
// F=5", then an example built from the kind's unit.
Answer quantity_read_error(std::string_view symbol, const EngineValue& given, const QuantityKind& kind) {
  const std::string kind_words = underscores_as_spaces(kind.name);
  Answer a;
  a.outcome = Outcome::InvalidInput;
  a.message = "cannot read " + std::string(symbol) + "=" + given_value_text(given) + ": give a number and a unit of " +
              kind_words + " (e.g. '3 " + kind.unit + "').";
  return a;
}

} // namespace zu
