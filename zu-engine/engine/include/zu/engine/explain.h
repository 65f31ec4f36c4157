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
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// empty unit. A unit of exactly "1" counts as no unit. An output's entry
// may carry "rounding" (DisplayEntry).
std::optional<std::string> fill_explanation(std::string_view tmpl, const JsonValue& data);

// The text of a value on the answer card and in an explanation:
// "yes"/"no"; integers as written ("-0" as "0"); other numbers with 6
// significant digits, the items of a list with as many more as tell them
// apart ("[100, 100.000001]", never "[100, 100]"); strings as they are;
// arrays and objects with ", " between items; {"re", "im"} objects as
// "a + bi". Nothing for null, or for a container holding null.
std::optional<std::string> display_value(const JsonValue& v);

// One value of an answer with its unit and name; a null value has no text.
// A number no larger than `rounding` (the rounding of the terms a procedure
// added to form it) is no value but that rounding, and is written as 0.
struct DisplayEntry {
  const JsonValue* value = nullptr;
  std::string_view unit;
  std::string_view name;
  double rounding = 0;
};

// The number a value shows: 0 for one no larger than its rounding.
double shown_number(double x, double rounding);

// The texts of an answer's values shown together (its card, its
// explanation): display_value of each, except that every number of the
// values of one unit, lists' items included, takes as many digits as tell
// it from the others of that unit (a curve's three elevations never read
// as one); the plain numbers (no unit, or "1") of every value are one such
// group, whatever their names (an efficiency of 0.99999986 never reads as
// the 1 of a correlation beside it). One value has one text.
std::vector<std::optional<std::string>> display_values(std::span<const DisplayEntry> entries);

// The numbers of each entry as display_values writes them: one text for a
// number, one for each item of a list of numbers; none for any other value.
// The texts a figure labels single values with ("P = 0.0243902").
std::vector<std::vector<std::string>> display_numbers(std::span<const DisplayEntry> entries);

} // namespace zu
