//===- explain.cpp - Explanation templates filled with a solve's values ---===//

#include "zu/engine/explain.h"

#include <cmath>
#include <limits>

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
    std::optional<std::string> shown = value ? display_value(*value) : std::nullopt;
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

std::optional<std::string> display_value(const JsonValue& v) {
  switch (v.kind()) {
    case JsonKind::Null: return std::nullopt;
    case JsonKind::Bool: return v.as_bool() ? "yes" : "no";
    case JsonKind::Number: {
      const std::string& t = v.number_text();
      // An integer keeps its digits, even past 64 bits.
      if (t.find_first_of(".eE") == std::string::npos) return t == "-0" ? "0" : t;
      return format_sig(6, number_double(v));
    }
    case JsonKind::String: return v.as_string();
    case JsonKind::Array: {
      std::string out = "[";
      bool first = true;
      for (const JsonValue& item : v.items()) {
        std::optional<std::string> s = display_value(item);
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
        return format_sig(6, a) + (minus ? " - " : " + ") + format_sig(6, std::fabs(b)) + "i";
      }
      std::string out = "{";
      bool first = true;
      for (const JsonMember& m : members) {
        std::optional<std::string> s = display_value(m.value);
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

} // namespace zu
