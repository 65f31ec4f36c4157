//===- binder.h - Placing the values a question states on a capability's inputs -===//
//
// One question is read against one candidate capability: statements
// ("Q = 5 m3/s"), written lists, free numbers with their units and choice
// words are placed on the capability's inputs. Nothing is refused here:
// every problem is a doubt (the reading is then incomplete) or a stated
// value counted as unread, so that the caller can compare the readings of
// several capabilities and prefer the one that used the question best.
//
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "zu/engine/model.h"
#include "zu/engine/value.h"
#include "zu/reader/index.h"
#include "zu/reader/tokens.h"
#include "zu/reader/written_values.h"

namespace zu {

// The values stated in a question as placed on one capability's inputs.
struct StatedValues {
  std::string key;                     // the capability's
  std::vector<bool> consumed;          // one flag per token: taken as a value, a unit or a statement
  std::unordered_map<std::string, EngineValue> bindings;  // input symbol -> value
  std::vector<std::string> doubt;      // in the order found
  std::uint64_t unread = 0;            // stated values placed on no input
};

// Statements, lists, free numbers and choices, in that order, each step
// seeing what the steps before it consumed and bound. Reads the model's
// kinds for the units of inputs and the index's known symbols and word
// weights. Never fails.
StatedValues bind_stated_values(const Model& model, const QuestionIndex& index, const Capability& capability,
                                std::span<const Token> tokens);

// The model's kind of an input when a value of it needs a unit: a known kind
// that is not dimensionless. Null for a pure-number input (a dimensionless
// kind, or a kind the model does not know).
const QuantityKind* unit_kind_of(const Model& model, const CapabilityInput& input);

// The number of array levels met following first elements (an empty array
// counts as one level); 0 for a value that is not an array.
std::size_t list_depth(const JsonValue& value);

} // namespace zu
