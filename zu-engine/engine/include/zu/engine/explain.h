//===- explain.h - Explanation templates filled with a solve's values ---------===//
//
// A template is UTF-8 text with placeholders "{kind:name}": kind "in" takes
// the named input, "out" the named output, "val" and "unit" the output or,
// failing that, the input. The data is a JSON object {"inputs": {name:
// entry}, "outputs": {name: entry}} with entries {"value": v, "unit": u}.
// A fill succeeds completely or gives nothing, so that the caller can try
// its next template.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "zu/base/json.h"

namespace zu {

struct Placeholder {
  std::string kind;  // "in", "out", "val" or "unit"
  std::string name;  // ASCII letters, digits and "_", not starting with a digit
  std::size_t length = 0;  // bytes after the "{", the closing "}" included
};

// Reads a placeholder from the text just after a "{"; nothing when the text
// there is not one (the "{" is then ordinary text).
std::optional<Placeholder> parse_placeholder(std::string_view rest);

// The template with every placeholder filled; nothing when any placeholder
// names a missing entry, a missing or unshowable value, or (kind "unit") an
// empty unit. A unit of exactly "1" counts as no unit.
std::optional<std::string> fill_explanation(std::string_view tmpl, const JsonValue& data);

// The text of a value in an explanation: "yes"/"no"; integers as written
// ("-0" as "0"); other numbers with 6 significant digits; strings as they
// are; arrays and objects with ", " between items; {"re", "im"} objects as
// "a + bi". Nothing for null, or for a container holding null.
std::optional<std::string> display_value(const JsonValue& v);

} // namespace zu
