//===- civil_reading_checks.h - Values a question reading carries, compared with the documented ones --===//
//
// The comparisons the reader's property tests share: a value as the reader
// writes it in SI, the same value however written, and the symbol each
// "= value" of a documented question states.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/civil/model.h"
#include "zu/engine/units.h"
#include "zu/reader/documented.h"
#include "zu/reader/index.h"
#include "zu/reader/tokens.h"
#include "zu/reader/written_values.h"

namespace civil_reading {

inline std::string member_text(const zu::JsonValue& o, std::string_view key) {
  const zu::JsonValue* v = o.find(key);
  if (!v) return "<absent>";
  return v->is_string() ? v->as_string() : zu::json_write(*v);
}

// The SI number of a value as the reader writes it: a number as it is, a
// text "75 mm/h" through the unit table.
inline std::optional<double> si_of(const zu::JsonValue& v) {
  if (v.is_number()) return std::stod(v.number_text());
  if (!v.is_string()) return std::nullopt;
  const std::string& t = v.as_string();
  const std::size_t space = t.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const auto unit = zu::parse_quantity(t.substr(space + 1));
  if (!unit.ok()) return std::nullopt;
  // The number as the engine reads it, Python's digit groups ("1_0") too.
  const std::optional<double> x = zu::parse_float_text(t.substr(0, space));
  if (!x) return std::nullopt;
  return *x * unit.value().scale + unit.value().offset;
}

// Whether a value read from a question is the documented one: numbers and
// quantities within 1e-9 in SI, lists element by element, texts as written.
inline bool same_value(const zu::JsonValue& read, const zu::JsonValue& documented) {
  if (read.is_array() || documented.is_array()) return zu::lists_equal(read, documented);
  const std::optional<double> a = si_of(read);
  const std::optional<double> b = si_of(documented);
  if (a && b) return zu::numbers_match(*a, *b);
  return !a && !b && read.is_string() && documented.is_string() && read.as_string() == documented.as_string();
}

// The symbol each "= value" of a documented question states, by the token
// the documented form reads it from (an index into the whole question's
// tokens).
inline std::map<std::size_t, std::string> stated_symbols(const std::vector<zu::Token>& tokens) {
  std::map<std::size_t, std::string> out;
  const zu::CoreRange core = zu::question_core(tokens);
  const auto index = zu::question_index(zu::civil::civil_model());
  for (const zu::DocumentedQuestion& d : index->documented) {
    if (d.key.empty() || d.tokens.size() != core.end - core.start) continue;
    bool same = true;
    for (std::size_t k = 0; k < d.tokens.size() && same; ++k) same = d.tokens[k].raw == tokens[core.start + k].raw;
    if (!same) continue;
    for (const zu::DocumentedInput& in : d.inputs)
      if (const auto* p = std::get_if<zu::input_source::position>(&in.source)) out[core.start + p->index] = in.symbol;
    break;
  }
  return out;
}

} // namespace civil_reading
