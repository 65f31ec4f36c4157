//===- input_coerce.h - A given input read by its declared type ---------------===//
//
// The generic builders see a capability's inputs as InputSpec records. Every
// such record stands for a declared input (a relation's inputs have none), so
// a given value can be coerced as the solve would coerce it.
//
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "zu/engine/typed_value.h"
#include "zu/engine/value.h"
#include "zu/figures/answer_facts.h"

namespace zu::figures {

// The first input declaration of that symbol, or none.
const InputSpec* find_input_spec(std::span<const InputSpec> specs, std::string_view symbol);

// The value coerced by the input's declared type ("vector", "matrix", "edges",
// "text", ...); nothing when the value does not coerce or the type is one
// that coercion does not read ("number").
std::optional<TypedValue> coerce_by_spec(const InputSpec& spec, const EngineValue& value);

} // namespace zu::figures
