//===- explain.cpp - Explanation templates filled with a solve's values ---===//

#include "zu/engine/explain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "zu/base/num.h"
#include "zu/base/text.h"

namespace zu {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_placeholder_kind(std::string_view k) { return k == "in" || k == "out" || k == "val" || k == "unit"; }

bool is_placeholder_name(std::string_view n) {
  if (n.empty() || !(is_ascii_letter(n[0]) || n[0] == '_')) return false;
  for (char c : n)
    if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_')) return false;
  return true;
}

// A JSON number as a double; NaN when the text does not read.
double number_double(const JsonValue& v) {
  return json_number_to_double(v.number_text()).value_or(std::numeric_limits<double>::quiet_NaN());
}

// The member `key` of `data` when it is an object; else null.
const JsonValue* object_member(const JsonValue& data, std::string_view key) {
  const JsonValue* m = data.find(key);
  return m && m->is_object() ? m : nullptr;
}

std::string unit_text(const JsonValue& entry) {
  const JsonValue* u = entry.find("unit");
  std::string text;
  if (u && u->is_string()) {
    text = u->as_string();
  } else if (u && !u->is_null()) {
    text = json_write(*u);
  }
  // "1" is the unit of a plain number: nothing to show.
  if (text == "1") text.clear();
  return text;
}

// The answer card's digits: six significant, or as many more as tell a
// value from the others it is shown beside.
constexpr int kCardDigits = 6;

// A number written without ".", "e" or "E" keeps its own digits.
bool integer_text(const JsonValue& v) { return v.number_text().find_first_of(".eE") == std::string::npos; }

// The text of each number of a group of values shown side by side.
using NumberTexts = std::map<double, std::string>;

// Every number inside a value, lists and their lists included, as shown;
// the members of an object (a complex number, a record) are no items of a
// list.
void collect_numbers(const JsonValue& v, double rounding, std::vector<double>& out) {
  if (v.is_number()) out.push_back(shown_number(number_double(v), rounding));
  if (v.is_array())
    for (const JsonValue& item : v.items()) collect_numbers(item, rounding, out);
}

NumberTexts texts_apart(const std::vector<double>& values) {
  const std::vector<std::string> texts = distinct_sig_texts(values, kCardDigits);
  NumberTexts out;
  for (std::size_t i = 0; i < values.size(); ++i) out.emplace(values[i], texts[i]);
  return out;
}

// display_value with the numbers of `group` written as it gives them; an
// array without a group tells its own number items apart.
std::optional<std::string> shown_value(const JsonValue& v, const NumberTexts* group, double rounding = 0) {
  switch (v.kind()) {
    case JsonKind::Null: return std::nullopt;
    case JsonKind::Bool: return v.as_bool() ? "yes" : "no";
    case JsonKind::Number: {
      const std::string& t = v.number_text();
      // An integer keeps its digits, even past 64 bits.
      if (integer_text(v)) return t == "-0" ? "0" : t;
      const double x = shown_number(number_double(v), rounding);
      if (group)
        if (const auto it = group->find(x); it != group->end()) return it->second;
      return format_sig(kCardDigits, x);
    }
    case JsonKind::String: return v.as_string();
    case JsonKind::Array: {
      NumberTexts own;
      if (!group) {
        std::vector<double> numbers;
        for (const JsonValue& item : v.items())
          if (item.is_number()) numbers.push_back(shown_number(number_double(item), rounding));
        own = texts_apart(numbers);
      }
      std::string out = "[";
      bool first = true;
      for (const JsonValue& item : v.items()) {
        // A list inside the list tells its own items apart.
        std::optional<std::string> s =
            shown_value(item, group ? group : item.is_number() ? &own : nullptr, rounding);
        if (!s) return std::nullopt;
        if (!first) out += ", ";
        first = false;
        out += *s;
      }
      return out + "]";
    }
    case JsonKind::Object: {
      const auto& members = v.members();
      const JsonValue* re = v.find("re");
      const JsonValue* im = v.find("im");
      if (members.size() == 2 && re && im) {
        // A complex number "a + bi"; the sign comes from im's sign bit, so
        // -0.0 shows "-" while NaN always shows "+".
        if (!re->is_number() || !im->is_number()) return std::nullopt;
        const double a = number_double(*re);
        const double b = number_double(*im);
        const bool minus = !std::isnan(b) && std::signbit(b);
        return format_sig(kCardDigits, a) + (minus ? " - " : " + ") + format_sig(kCardDigits, std::fabs(b)) + "i";
      }
      std::string out = "{";
      bool first = true;
      for (const JsonMember& m : members) {
        std::optional<std::string> s = shown_value(m.value, nullptr);
        if (!s) return std::nullopt;
        if (!first) out += ", ";
        first = false;
        out += m.key;
        out += ": ";
        out += *s;
      }
      return out + "}";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Placeholder> parse_placeholder(std::string_view rest) {
  // The kind runs up to the first ":" anywhere in the rest.
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view kind = rest.substr(0, colon);
  if (!is_placeholder_kind(kind)) return std::nullopt;
  // The name runs from there to the first "}".
  const std::size_t close = rest.find('}', colon + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view name = rest.substr(colon + 1, close - colon - 1);
  if (!is_placeholder_name(name)) return std::nullopt;
  // The length covers kind, ":", name and "}".
  return Placeholder{std::string(kind), std::string(name), kind.size() + 1 + name.size() + 1};
}

std::optional<std::string> fill_explanation(std::string_view tmpl, const JsonValue& data) {
  // A missing map, or one that is not an object, is empty.
  const JsonValue* inputs = object_member(data, "inputs");
  const JsonValue* outputs = object_member(data, "outputs");
  const auto lookup = [](const JsonValue* map, const std::string& name) -> const JsonValue* {
    return map ? map->find(name) : nullptr;
  };
  // The outputs as the answer card writes them, so that one value reads
  // alike on the card and in its explanation.
  std::map<const JsonValue*, std::optional<std::string>> output_texts;
  if (outputs) {
    std::vector<DisplayEntry> entries;
    std::vector<std::string> units;
    units.reserve(outputs->members().size());
    for (const JsonMember& m : outputs->members()) units.push_back(m.value.is_object() ? unit_text(m.value) : "");
    for (std::size_t i = 0; i < outputs->members().size(); ++i) {
      const JsonMember& m = outputs->members()[i];
      const JsonValue* value = m.value.is_object() ? m.value.find("value") : nullptr;
      const JsonValue* rounding = m.value.is_object() ? m.value.find("rounding") : nullptr;
      entries.push_back({value, units[i], m.key, json_finite_number(rounding).value_or(0.0)});
    }
    const std::vector<std::optional<std::string>> texts = display_values(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) output_texts.emplace(&outputs->members()[i].value, texts[i]);
  }

  std::string out;
  bool failed = false;
  std::size_t pos = 0;
  for (;;) {
    // Ordinary text up to the next "{".
    const std::size_t brace = tmpl.find('{', pos);
    if (brace == std::string_view::npos) {
      out.append(tmpl.substr(pos));
      break;
    }
    out.append(tmpl.substr(pos, brace - pos));
    // Not a placeholder: the "{" is text, and scanning goes on after it.
    std::optional<Placeholder> ph = parse_placeholder(tmpl.substr(brace + 1));
    if (!ph) {
      out += '{';
      pos = brace + 1;
      continue;
    }
    pos = brace + 1 + ph->length;

    // The entry: "in" and "out" look in their own map; "val" and "unit"
    // prefer the outputs.
    const JsonValue* entry = nullptr;
    if (ph->kind == "in") {
      entry = lookup(inputs, ph->name);
    } else if (ph->kind == "out") {
      entry = lookup(outputs, ph->name);
    } else {
      entry = lookup(outputs, ph->name);
      if (!entry) entry = lookup(inputs, ph->name);
    }
    if (!entry || !entry->is_object()) {
      failed = true;
      continue;
    }
    const std::string unit = unit_text(*entry);
    // A unit placeholder needs a unit.
    if (ph->kind == "unit") {
      if (unit.empty()) failed = true;
      out += unit;
      continue;
    }
    // The value, then the unit after a blank.
    const JsonValue* value = entry->find("value");
    const auto as_output = output_texts.find(entry);
    std::optional<std::string> shown = as_output != output_texts.end() ? as_output->second
                                       : value                         ? display_value(*value)
                                                                       : std::nullopt;
    if (!shown) {
      failed = true;
      continue;
    }
    out += *shown;
    if (!unit.empty()) {
      out += ' ';
      out += unit;
    }
  }
  // All placeholders or nothing: one unfilled spoils the whole text.
  if (failed) return std::nullopt;
  return out;
}

std::optional<std::string> display_value(const JsonValue& v) { return shown_value(v, nullptr); }

double shown_number(double x, double rounding) { return rounding > 0 && std::fabs(x) <= rounding ? 0.0 : x; }

namespace {

// The number texts of each entry's group: the values of one unit are one
// kind of quantity shown side by side, and so are the plain numbers (no
// unit, or "1"), whatever they count.
std::vector<NumberTexts> entry_groups(std::span<const DisplayEntry> entries) {
  auto group_key = [](const DisplayEntry& e) {
    return e.unit.empty() || e.unit == "1" ? std::string() : std::string(e.unit);
  };
  std::map<std::string, std::vector<double>> numbers;
  for (const DisplayEntry& e : entries)
    if (e.value) collect_numbers(*e.value, e.rounding, numbers[group_key(e)]);
  std::map<std::string, NumberTexts> groups;
  for (const auto& [key, values] : numbers) groups.emplace(key, texts_apart(values));
  std::vector<NumberTexts> out;
  out.reserve(entries.size());
  for (const DisplayEntry& e : entries) out.push_back(groups[group_key(e)]);
  return out;
}

} // namespace

std::vector<std::optional<std::string>> display_values(std::span<const DisplayEntry> entries) {
  const std::vector<NumberTexts> groups = entry_groups(entries);
  std::vector<std::optional<std::string>> out;
  out.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    out.push_back(entries[i].value ? shown_value(*entries[i].value, &groups[i], entries[i].rounding) : std::nullopt);
  return out;
}

std::vector<std::vector<std::string>> display_numbers(std::span<const DisplayEntry> entries) {
  const std::vector<NumberTexts> groups = entry_groups(entries);
  std::vector<std::vector<std::string>> out(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JsonValue* v = entries[i].value;
    if (v == nullptr) continue;
    const bool numbers = v->is_number() || (v->is_array() && !v->items().empty() &&
                                            std::all_of(v->items().begin(), v->items().end(),
                                                        [](const JsonValue& n) { return n.is_number(); }));
    if (!numbers) continue;
    if (v->is_number()) out[i].push_back(*shown_value(*v, &groups[i], entries[i].rounding));
    else
      for (const JsonValue& n : v->items()) out[i].push_back(*shown_value(n, &groups[i], entries[i].rounding));
  }
  return out;
}

} // namespace zu
