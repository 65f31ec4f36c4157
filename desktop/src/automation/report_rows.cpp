//===- report_rows.cpp - Input rows of the state report and short lists ---===//

#include "automation/report_rows.h"

#include "process/os_text.h"

namespace zu::desktop {

namespace {

// Compares the text exactly, so a unit written "1.0" does not count as pure.
bool is_pure_number(std::string_view unit) { return unit.empty() || unit == "1"; }

// A form's texts may come from a control line: whatever is not UTF-8 there
// becomes U+FFFD, so the report stays JSON.
JsonValue text(std::string_view t) { return JsonValue::string(process::lossy_utf8(t)); }

} // namespace

JsonValue state_report_part(const std::vector<FormField>& rows, const std::optional<std::string>& target) {
  std::vector<JsonValue> out;
  out.reserve(rows.size());
  for (const FormField& f : rows) {
    // Case matters here: target "t" leaves a row "T" in the list. Without a target every row is
    // listed.
    if (target && f.symbol == *target) continue;
    const bool pure = is_pure_number(f.si_unit);
    std::vector<JsonValue> choices;
    choices.reserve(f.choices.size());
    for (const std::string& c : f.choices) choices.push_back(text(c));
    std::vector<JsonMember> m;
    // One slot for each member pushed below; raise it when a key is added, to keep to a single
    // allocation.
    m.reserve(8);
    m.push_back({"symbol", text(f.symbol)});
    m.push_back({"meaning", text(f.meaning)});
    m.push_back({"value", text(f.value)});
    // The declared unit decides, not the field's: with si_unit "1" and unit "m" both texts come
    // out empty.
    m.push_back({"unit", text(pure ? std::string_view() : std::string_view(f.unit))});
    m.push_back({"unit_default", text(pure ? std::string_view() : std::string_view(f.si_unit))});
    m.push_back({"type", text(f.type)});
    m.push_back({"optional", JsonValue::boolean(!f.required)});
    m.push_back({"choices", JsonValue::array(std::move(choices))});
    out.push_back(JsonValue::object(std::move(m)));
  }
  return JsonValue::array(std::move(out));
}

std::vector<std::string> search_keys(const std::vector<SearchRow>& rows) {
  std::vector<std::string> out;
  out.reserve(rows.size());
  for (const SearchRow& r : rows) out.push_back(r.key);
  return out;
}

// The pointers are followed unchecked, so none may be null. The names are copied and do not depend
// on the rows afterwards.
std::vector<std::string> reading_names(const std::vector<const SearchRow*>& readings) {
  std::vector<std::string> out;
  out.reserve(readings.size());
  for (const SearchRow* r : readings) out.push_back(r->name);
  return out;
}

// Does not look for a newline already there: "a\n" gets a second one, and an empty text becomes a
// single newline.
std::string join_newline(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  out.append(text);
  out += '\n';
  return out;
}

} // namespace zu::desktop
