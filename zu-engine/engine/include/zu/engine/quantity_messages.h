//===- quantity_messages.h - How messages quote given values and bad quantities ===//
#pragma once

#include <string>
#include <string_view>

#include "zu/engine/answer.h"
#include "zu/engine/value.h"
#include "zu/engine/model.h"

namespace zu {

// A given value as messages quote it, in Python's notation: a Text in repr
// quotes ('3 litres', or "it's" when it holds a single quote and no double
// quote), an Int in decimal, a Float as its repr, a JSON value as
// json_value_repr writes it (None, True, [1, 'a'], {'k': 2.5}).
std::string given_value_text(const EngineValue& v);

// The INVALID_INPUT answer for a quantity input whose number and unit cannot
// be read: "cannot read Q='3 litres': give a number and a unit of flow rate
// (e.g. '3 m^3/s')." Every other field of the answer is empty.
Answer quantity_read_error(std::string_view symbol, const EngineValue& given, const QuantityKind& kind);

// The INVALID_INPUT answer for a quantity given in a unit of another
// dimension: "R is a length: its unit must be like m, not 'kg'."
Answer wrong_dimension_error(std::string_view symbol, const QuantityKind& kind, std::string_view unit);

} // namespace zu
