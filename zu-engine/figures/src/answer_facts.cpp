//===- answer_facts.cpp - What the figure chooser learns from an answer ---===//

#include "zu/figures/answer_facts.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <unicode/uchar.h>

#include <cmath>
#include <limits>
#include <regex>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/engine/explain.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/svg.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

// Turns an engine answer and its model into the entries, input specs and texts that figures are
// made from. Output and input meanings pass through figure_words, which drops notes on how to
// enter a value. The label functions then work on spans of output entries, looked up here by name
// with the first match winning; plotted_value decides whether there is a number to draw, and
// value_label words it with its unit. In the other direction, set_sweep_value writes a number back
// into the text of an input. The functions share no changing state.
const OutputEntry* find_entry(std::span<const OutputEntry> entries, std::string_view name) {
  for (const OutputEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

} // namespace

namespace {

bool has_any(std::string_view text, std::span<const std::string_view> marks) {
  for (std::string_view m : marks)
    if (text.find(m) != std::string_view::npos) return true;
  return false;
}

// A part of a bracket group or a clause that tells how to enter a value.
bool is_entry_note(std::string_view part) {
  // Matched anywhere in the lowercased part, so "positive downwards" counts as a note through
  // "positive".
  static constexpr std::string_view kMarks[] = {
      "in a question", "or %",       "e.g.",          "stated",      "default",          "optional",
      "negative for",  "positive",   "pipe order",    "reading order", "one per",        "any unit",
      "1-based",       "if it closes", "takes 0",     "sign follows", "whole years",     "all wells together",
      "unit of the data", "same unit", "outside 0..", "base flow removed"};
  const std::string lower = ascii_lower(trim_white_space(part));
  // "three" must be the whole part, since as a substring it would also catch ordinary wording.
  if (has_any(lower, kMarks) || lower == "three") return true;
  // A range or a list of allowed numbers: "0 to 1", "0, 1 or 2".
  static const std::regex kNumbers(R"(^[0-9.]+( (to|or) [0-9.]+)?$)");
  return std::regex_match(lower, kNumbers);
}

// A unit written as one token: "m^2/s", "m", "kPa", "1/s".
bool is_unit_token(std::string_view part) {
  part = trim_white_space(part);
  if (part.empty() || part.find(' ') != std::string_view::npos) return false;
  // Up to three bytes pass as they are ("kPa"); anything longer needs a slash, a caret or a digit,
  // so "m^2/s" passes and "depth" does not.
  return part.size() <= 3 || part.find_first_of("/^0123456789") != std::string_view::npos;
}

// The parts of a text split at ", " and "; ".
std::vector<std::string_view> parts_of(std::string_view text) {
  // The parts are views into the caller's text, which must outlive them and stay unchanged. There
  // is at least one part, an empty one for an empty text, so callers may take front().
  std::vector<std::string_view> out;
  std::size_t from = 0;
  // A separator needs a blank after it, so "1,5" stays whole.
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if ((text[i] == ',' || text[i] == ';') && text[i + 1] == ' ') {
      out.push_back(text.substr(from, i - from));
      from = i + 2;
    }
  out.push_back(text.substr(from));
  return out;
}

} // namespace

// "Flow depth (m, positive downwards), optional" becomes "Flow depth (m)": the group keeps its
// opening unit, then the last clause goes as a note.
std::string figure_words(std::string_view meaning) {
  // Bracket groups first: a group with a note goes, or keeps only the unit
  // that opens it.
  std::string text;
  for (std::size_t i = 0; i < meaning.size();) {
    if (meaning[i] != '(') {
      text += meaning[i++];
      continue;
    }
    std::size_t close = i + 1;
    // The step runs after the depth is updated, so close ends one past the matching bracket; for
    // "(m)" at 0 it is 3, and the inner text has close - i - 2 = 1 byte.
    for (int depth = 1; close < meaning.size() && depth > 0; ++close)
      depth += meaning[close] == '(' ? 1 : meaning[close] == ')' ? -1 : 0;
    if (close > meaning.size() || meaning[close - 1] != ')') {  // never closed: kept as written
      text += meaning.substr(i);
      break;
    }
    const std::string_view inner = meaning.substr(i + 1, close - i - 2);
    const std::vector<std::string_view> parts = parts_of(inner);
    bool noted = false;
    // One note among the parts marks the whole group.
    for (std::string_view p : parts) noted = noted || is_entry_note(p);
    if (!noted) {
      text += meaning.substr(i, close - i);
    } else if (parts.size() > 1 && is_unit_token(parts.front()) && !is_entry_note(parts.front())) {
      text += "(" + std::string(trim_white_space(parts.front())) + ")";
    } else {
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    i = close;
  }
  // Then the clauses after the first: a note goes; a unit group closing the
  // text stays at its end.
  std::string tail;
  // Taken off first so that a note before the unit can go: "Depth, default 2 (m)" becomes "Depth
  // (m)".
  if (text.ends_with(")")) {
    const std::size_t open = text.rfind(" (");
    // The first closing bracket after the opening must be the last character; a group with
    // brackets nested in it is not split.
    if (open != std::string::npos && text.find(')', open) == text.size() - 1) {
      tail = text.substr(open);
      text.resize(open);
    }
  }
  const std::vector<std::string_view> clauses = parts_of(text);
  std::string out(trim_white_space(clauses.front()));
  for (std::size_t c = 1; c < clauses.size(); ++c) {
    if (is_entry_note(clauses[c])) continue;
    // The clause is a view into text, and its separator sits two bytes before it. This holds only
    // while text is not changed after parts_of.
    out += (text[static_cast<std::size_t>(clauses[c].data() - text.data()) - 2] == ';' ? "; " : ", ");
    out += clauses[c];
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ',' || out.back() == ';')) out.pop_back();
  return out + tail;
}

std::string_view undeclared_kind_unit(const Model& model, const Capability& capability, const CapabilityInput& input) {
  if (model.kinds.contains(input.kind)) return "";
  // Reached only for a kind the model does not declare; a rate reading then gives "1/s", any other
  // reading nothing.
  return input_reading_of(model, capability, input).rate ? "1/s" : "";
}

EngineValue shown_output_value(const OutputValue& v) {
  // The negated comparison also sends a NaN rounding this way, leaving the value as it is.
  if (!(v.rounding > 0) || !v.value.is_json()) return v.value;
  auto shown = [&](const JsonValue& n) {
    if (!n.is_number()) return n;
    const std::optional<double> x = json_finite_number(n);
    // A number is either kept exactly or replaced by zero; no other rounded value is stored.
    if (!x || shown_number(*x, v.rounding) == *x) return n;
    return JsonValue::number(json_double_text(0.0));
  };
  const JsonValue& j = v.value.json();
  if (!j.is_array()) return EngineValue(shown(j));
  std::vector<JsonValue> items;
  items.reserve(j.items().size());
  // Items that are not numbers, such as the rows of a matrix, pass through unchanged.
  for (const JsonValue& item : j.items()) items.push_back(shown(item));
  return EngineValue(JsonValue::array(std::move(items)));
}

std::vector<OutputEntry> answer_outputs(const Model& model, std::string_view key, const Answer& answer) {
  std::vector<OutputEntry> out;
  // A key found among the procedures gives one entry per answered value; any other key is treated
  // as a relation with a single target.
  if (const Capability* cap = find_capability(model.procedures, key)) {
    for (const OutputValue& v : answer.values) {
      std::string meaning;
      for (const CapabilityOutput& o : cap->outputs)
        if (o.symbol == v.name) {
          meaning = figure_words(o.meaning);
          break;
        }
      // Without a matching output the meaning stays empty, and the label functions fall back on
      // the name.
      out.push_back(OutputEntry{v.name, v.unit, std::move(meaning), shown_output_value(v)});
    }
    return out;
  }
  // A relation without a finite value gives an empty list rather than an entry with no number.
  if (!answer.value || !std::isfinite(*answer.value)) return out;
  OutputEntry e;
  e.name = answer.target.value_or("");
  e.unit = answer.unit.value_or("");
  for (const Relation& r : model.relations)
    if (r.key == key) {
      for (const RelationSymbol& sym : r.symbols)
        if (sym.name == e.name) {
          e.meaning = figure_words(sym.desc);
          break;
        }
      break;
    }
  e.value = EngineValue(JsonValue::number(json_double_text(*answer.value)));
  out.push_back(std::move(e));
  return out;
}

std::vector<InputSpec> capability_input_specs(const Model& model, std::string_view key) {
  std::vector<InputSpec> out;
  const Capability* cap = find_capability(model.procedures, key);
  if (cap == nullptr) return out;
  for (const CapabilityInput& in : cap->inputs) {
    InputSpec s;
    s.symbol = in.symbol;
    s.kind = in.kind;
    s.meaning = figure_words(in.meaning);
    // Its values go to the solve as plain numbers; only its words name the
    // unit they are counted in.
    if (const std::string_view unit = undeclared_kind_unit(model, *cap, in); !unit.empty() && !s.meaning.ends_with(")"))
      s.meaning += " (" + std::string(unit) + ")";
    // A missing type counts as "number", which sweep_var_allowed later tests for.
    s.type = in.type.empty() ? "number" : in.type;
    if (in.kind != "number") {
      const auto k = model.kinds.find(in.kind);
      // An undeclared kind leaves the unit unset; its "1/s", if it has one, stands in the meaning
      // instead.
      if (k != model.kinds.end()) s.unit = k->second.unit;
    }
    // Booleans get their two words as choices, so choice_bars_figure can handle them like any
    // other choice.
    s.choices = s.type == "boolean" ? std::vector<std::string>{"true", "false"} : in.choices;
    if (in.min) s.minimum = in.min->value;
    if (in.max) s.maximum = in.max->value;
    s.required = in.required;
    s.min_length = in.min_length;
    s.max_length = in.max_length;
    out.push_back(std::move(s));
  }
  return out;
}

std::optional<std::vector<double>> numbers_of(std::span<const JsonValue> items) {
  std::vector<double> out;
  out.reserve(items.size());
  for (const JsonValue& v : items) {
    const std::optional<double> x = json_finite_number(v);
    // All or nothing: one item that is not a finite number rejects the list. An empty list gives
    // an empty vector, not nothing.
    if (!x) return std::nullopt;
    out.push_back(*x);
  }
  return out;
}

std::optional<std::string> choice_word(const EngineValue& value) {
  if (!value.is_json()) return std::nullopt;
  const JsonValue& j = value.json();
  if (j.is_bool()) return std::string(j.as_bool() ? "yes" : "no");
  if (j.is_string()) {
    const std::size_t n = utf8_length(j.as_string());
    // The length is counted in characters, not bytes; an empty text or one over 48 gives no word.
    if (n >= 1 && n <= 48) return j.as_string();
  }
  return std::nullopt;
}

std::optional<double> plotted_value(std::span<const OutputEntry> entries, const PlottedQuantity& q) {
  const OutputEntry* e = find_entry(entries, q.name);
  if (!e || !e->value.is_json()) return std::nullopt;
  const JsonValue& j = e->value.json();
  if (!q.index) return json_finite_number(j);
  // The index counts from 0, so index 2 of a two-item array gives nothing.
  if (!j.is_array() || j.items().size() <= *q.index) return std::nullopt;
  return json_finite_number(j.items()[*q.index]);
}

namespace {

// The card's number texts of every entry (display_numbers).
std::vector<std::vector<std::string>> card_numbers(std::span<const OutputEntry> entries) {
  std::vector<DisplayEntry> shown;
  shown.reserve(entries.size());
  // An entry that is not JSON still takes a place, as null, because callers pair the texts with
  // the entries by position. The pointers lead into entries and are used during this call only.
  for (const OutputEntry& e : entries) shown.push_back({e.value.is_json() ? &e.value.json() : nullptr, e.unit, e.name});
  return display_numbers(shown);
}

} // namespace

std::optional<std::string> card_number(std::span<const OutputEntry> entries, const PlottedQuantity& q) {
  // Asked first so that a quantity with no drawable number gets no text either.
  if (!plotted_value(entries, q)) return std::nullopt;
  const std::vector<std::vector<std::string>> texts = card_numbers(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name != q.name) continue;
    // A quantity without an index is a single number, whose text is the first of its list.
    const std::size_t at = q.index.value_or(0);
    if (at < texts[i].size()) return texts[i][at];
    break;
  }
  return std::nullopt;
}

// The forms are tried in order: a number, a complex value, a list of numbers, then a word or
// yes/no. A value that fits none gives no label.
std::optional<std::string> entry_label(std::span<const OutputEntry> entries, const OutputEntry& entry) {
  const std::string u = (entry.unit.empty() || entry.unit == "1") ? "" : " " + entry.unit;
  const std::vector<std::vector<std::string>> card = card_numbers(entries);
  const std::vector<std::string>* shown = nullptr;
  // The entry may be a copy from outside the span, so an equal name serves as well as the same
  // address.
  for (std::size_t i = 0; i < entries.size() && !shown; ++i)
    if (&entries[i] == &entry || entries[i].name == entry.name) shown = &card[i];
  if (entry.value.is_json()) {
    const JsonValue& j = entry.value.json();
    // The card's text is used only if there is exactly one; otherwise the number is written on its
    // own with six digits.
    if (const std::optional<double> x = json_finite_number(j))
      return entry.name + " = " + (shown && shown->size() == 1 ? kept_figure_number(*x, shown->front()) : figure_number(*x, 6)) + u;
  }
  if (const auto c = complex_value(entry.value)) return entry.name + " = " + complex_text(c->first, c->second);
  if (entry.value.is_json() && entry.value.json().is_array()) {
    const auto& items = entry.value.json().items();
    if (!items.empty() && items.size() <= 400) {
      if (const auto nums = numbers_of(items)) {
        // As the card tells them apart.
        const std::vector<std::string> texts =
            shown && shown->size() == nums->size() ? *shown : figure_numbers(*nums, 6);
        std::string list;
        // At most four are written: five numbers give four and "...", while four give no dots.
        for (std::size_t i = 0; i < texts.size() && i < 4; ++i) {
          if (i) list += ", ";
          list += shown && shown->size() == nums->size() ? kept_figure_number((*nums)[i], texts[i]) : texts[i];
        }
        if (nums->size() >= 5) list += ", ...";
        return entry.name + " = [" + list + "]" + u;
      }
    }
  }
  if (const auto w = choice_word(entry.value)) return entry.name + " = " + *w;
  return std::nullopt;
}

namespace {

// A unit's text in one spelling: no blanks, "**" as "^", and a bracketed
// fraction of a power as its decimal ("m^(1/2)/s" reads "m^0.5/s").
std::string unit_spelling(std::string_view unit) {
  // Used for comparing units, not for showing them: both sides go through it, so "m**2" equals "m
  // ^2".
  std::string out;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    if (unit[i] == ' ') continue;
    if (unit.substr(i, 2) == "**") {
      out += '^';
      ++i;
      continue;
    }
    if (unit[i] == '^' && i + 1 < unit.size() && unit[i + 1] == '(') {
      const std::size_t close = unit.find(')', i + 2);
      const std::string_view inner = close == std::string_view::npos ? std::string_view() : unit.substr(i + 2, close - i - 2);
      const std::size_t slash = inner.find('/');
      const auto p = slash == std::string_view::npos ? std::nullopt : parse_float_text(inner.substr(0, slash));
      const auto q = slash == std::string_view::npos ? std::nullopt : parse_float_text(inner.substr(slash + 1));
      // A bracket that is no fraction of two numbers, or that divides by zero, is copied as it
      // stands.
      if (p && q && *q != 0) {
        out += '^' + format_sig(6, *p / *q);
        // Moves to the closing bracket; the loop's own step then passes it.
        i = close;
        continue;
      }
    }
    out += unit[i];
  }
  return out;
}

} // namespace

std::string without_unit_group(std::string_view meaning, std::string_view unit) {
  if (unit.empty() || unit == "1" || !meaning.ends_with(")")) return std::string(meaning);
  // The group that closes the meaning, brackets inside it included.
  int depth = 0;
  std::size_t open = std::string_view::npos;
  // Read from the end, so brackets inside the group are counted: in "Rate (per (m))" the group
  // found is "(per (m))", not "(m)".
  for (std::size_t i = meaning.size(); i-- > 0;) {
    depth += meaning[i] == ')' ? 1 : meaning[i] == '(' ? -1 : 0;
    if (depth == 0) {
      open = i;
      break;
    }
  }
  // Needs a blank before the group and words before that, so "f(m)" and a meaning that is all
  // bracket stay whole.
  if (open == std::string_view::npos || open == 0 || meaning[open - 1] != ' ') return std::string(meaning);
  if (unit_spelling(meaning.substr(open + 1, meaning.size() - open - 2)) != unit_spelling(unit))
    return std::string(meaning);
  // Drops the blank as well: in "Depth (m)" open is 6, and the first 5 bytes remain.
  return std::string(meaning.substr(0, open - 1));
}

std::string value_label(std::span<const OutputEntry> entries, const PlottedQuantity& q) {
  const OutputEntry* e = find_entry(entries, q.name);
  std::string base = (e && !e->meaning.empty()) ? e->meaning : q.name;
  const bool with_unit = e && !e->unit.empty() && e->unit != "1";
  // Handles a closing unit in another spelling, which the plain text search below would not find.
  if (with_unit) base = without_unit_group(base, e->unit);
  // Most meanings already close with their unit in parentheses, some with
  // more words after it ("(m^3/s per cm)"); that group is taken off and
  // written once at the end, after the entry number, so that cutting a long
  // meaning never cuts the unit and the unit is never written twice.
  std::string tail;
  if (with_unit) {
    tail = " (" + e->unit + ")";
    const std::size_t open = base.rfind(" (" + e->unit);
    if (open != std::string::npos && open > 0 && base.ends_with(")")) {
      const std::string group = base.substr(open);
      const char after = group[2 + e->unit.size()];
      // The character after the unit must end it: with unit "m" the group "(mm)" is not taken for
      // it. "Flow (m^3/s per cm)" passes through the blank, and index 2 then gives "Flow, entry 3
      // (m^3/s per cm)".
      if ((after == ')' || after == ' ') && group.find('(', 2) == std::string::npos) {
        tail = group;
        base.resize(open);
      }
    }
  }
  // The cut applies to the words alone; entry number and unit are added after it.
  std::string label = truncate_text(capitalise_first(base), 48);
  if (q.index) label += ", entry " + std::to_string(*q.index + 1);
  return label + tail;
}

std::string output_label(std::span<const OutputEntry> entries, std::string_view name) {
  const OutputEntry* e = find_entry(entries, name);
  if (e == nullptr) return std::string(name);
  return e->meaning.empty() ? e->name : e->meaning;
}

std::string quantity_short_name(const PlottedQuantity& q) {
  if (!q.index) return q.name;
  // Written counting from 1, as in value_label: index 0 reads "[1]".
  return q.name + "[" + std::to_string(*q.index + 1) + "]";
}

std::vector<std::string> answer_lines(std::span<const std::string> names,
                                      std::span<const std::optional<double>> values, std::string_view unit,
                                      double scale) {
  const std::string after = unit.empty() || unit == "1" ? "" : " " + std::string(unit);
  std::vector<std::string> out;
  // Stops at the shorter list. With scale 1000 and unit "kN", 2500 is written as 2.5 kN.
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
    out.push_back(names[i] + ": " + (values[i] ? figure_number(*values[i] / scale) + after : std::string("no answer")));
  return out;
}

std::string capitalise_first(std::string_view text) {
  if (text.empty()) return "";
  std::size_t i = 0;
  const char32_t first = utf8_next(text, i);
  icu::UnicodeString u(static_cast<UChar32>(first));
  // The root locale keeps the result independent of the machine's language; under Turkish rules
  // "i" would get a dotted capital. The result may be longer than one character, as "ß" becomes
  // "SS".
  u.toUpper(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  out.append(text.substr(i));
  return out;
}

std::string lowercase_first(std::string_view text) {
  if (text.empty()) return "";
  std::size_t i = 0;
  utf8_next(text, i);
  // Lowers the first character whatever follows, so "NPSH" becomes "nPSH"; lower_first_word leaves
  // such words alone.
  return unicode_lower(text.substr(0, i)) + std::string(text.substr(i));
}

std::string strip_unit(std::string_view text) {
  if (!text.ends_with(")")) return std::string(text);
  const std::size_t p = text.rfind(" (");
  if (p == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, p));
}

namespace {

std::int64_t round_to_i64(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  // The constant is rounded to 2^63 as a double, the first value too large for the type.
  // Converting it or anything beyond is undefined, so both ends are clamped before the cast.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

} // namespace

// Lowers the first letter only of a word shaped like "Depth": one capital, then small letters
// throughout. "NPSH", "D10" and a lone "Q" stay, since lowering would spoil a symbol or
// abbreviation.
std::string lower_first_word(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t j = start;
    if (!is_white_space(utf8_next(text, j))) break;
    start = j;
  }
  std::size_t i = start;
  std::size_t count = 0;
  std::size_t first_end = start;
  bool shape = true;
  while (i < text.size()) {
    const std::size_t at = i;
    const char32_t c = utf8_next(text, i);
    if (is_white_space(c)) {
      i = at;
      break;
    }
    if (count == 0) {
      // The end of the first character in bytes, which may be more than one past its start.
      first_end = i;
      shape = shape && u_isupper(static_cast<UChar32>(c));
    } else {
      shape = shape && u_islower(static_cast<UChar32>(c));
    }
    ++count;
  }
  if (count < 2 || !shape) return std::string(text);
  return std::string(text.substr(0, start)) + unicode_lower(text.substr(start, first_end - start)) +
         std::string(text.substr(first_end));
}

std::vector<GivenInput> set_sweep_value(std::span<const GivenInput> inputs, const SweepVariable& v, double x) {
  std::string t;
  if (v.holding_text) {
    const std::string& h = *v.holding_text;
    // Both ends are clamped to the text and kept in order, because substr throws when it starts
    // past the end.
    const std::size_t a = std::min(v.span.first, h.size());
    const std::size_t b = std::min(std::max(v.span.second, a), h.size());
    // Only the span is rewritten, with a whole number: "3 x 5" with span 4 to 5 and x = 6.6 gives
    // "3 x 7".
    t = h.substr(0, a) + std::to_string(round_to_i64(x)) + h.substr(b);
  } else if (v.element == 1) {
    std::vector<double> entries = v.whole;
    if (v.flat_index < entries.size()) entries[v.flat_index] = x;
    // For a plain list c exceeds every index, and for a matrix it is at least 1, so the remainder
    // never divides by zero. Four entries in two columns read "a b; c d"; as a list, "a, b, c, d".
    const std::size_t c = v.matrix ? std::max<std::size_t>(v.columns, 1) : entries.size() + 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i > 0) t += (v.matrix && i % c == 0) ? "; " : (v.matrix ? " " : ", ");
      t += float_repr(entries[i]);
    }
  } else if (v.integer) {
    t = std::to_string(round_to_i64(x));
  } else {
    // A bare number is in the kind's unit; "0.5 1" would read as 0.51 where
    // the input is a plain number.
    t = float_repr(x);
    if (!v.unit.empty() && v.unit != "1") t += " " + v.unit;
  }
  std::vector<GivenInput> out(inputs.begin(), inputs.end());
  // If no input has the name, the copy comes back with its values unchanged.
  for (GivenInput& g : out)
    if (g.first == v.input_name) g.second = EngineValue::text(t);
  return out;
}

// Refuses a sweep where the entered number may be a node's name rather than an amount: 3 in a
// vector input, with a node called "3". An entered 3.5 is allowed at once.
bool sweep_var_allowed(std::span<const std::string> node_names, std::span<const InputSpec> specs,
                       const SweepVariable& v) {
  if (!std::isfinite(v.entered) || std::floor(v.entered) != v.entered) return true;
  const std::string text = std::to_string(round_to_i64(v.entered));
  bool found = false;
  for (const std::string& n : node_names) found = found || n == text;
  if (!found) return true;
  // The first spec with the input's name decides; types other than number and vector are allowed,
  // as is an input without a spec.
  for (const InputSpec& s : specs)
    if (s.symbol == v.input_name) return !(s.type == "number" || s.type == "vector");
  return true;
}

} // namespace zu::figures
