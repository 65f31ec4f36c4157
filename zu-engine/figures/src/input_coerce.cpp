//===- input_coerce.cpp - A given input read by its declared type ---------===//

#include "zu/figures/input_coerce.h"

#include <utility>
#include <variant>

#include "zu/engine/coerce.h"

namespace zu::figures {

// Finds an input's declaration by its symbol, first match winning, and reads a given value by that
// declaration; the pointer returned refers into the caller's span and is null when nothing
// matches.
const InputSpec* find_input_spec(std::span<const InputSpec> specs, std::string_view symbol) {
  for (const InputSpec& s : specs)
    if (s.symbol == symbol) return &s;
  return nullptr;
}

std::optional<TypedValue> coerce_by_spec(const InputSpec& spec, const EngineValue& value) {
  CapabilityInput decl;
  decl.symbol = spec.symbol;
  decl.kind = spec.kind;
  decl.meaning = spec.meaning;
  decl.type = spec.type;
  decl.required = spec.required;
  decl.choices = spec.choices;
  decl.min_length = spec.min_length;
  decl.max_length = spec.max_length;
  CoerceResult r = coerce_input(decl, value);
  // Any other outcome becomes nullopt, so callers learn that coercion failed but not why.
  if (auto* t = std::get_if<TypedValue>(&r)) return std::move(*t);
  return std::nullopt;
}

} // namespace zu::figures
