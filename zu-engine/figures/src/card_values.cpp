//===- card_values.cpp - An answer's values written in figures as its card writes them -===//
#include "zu/figures/card_values.h"

#include <cmath>
#include <optional>

#include "zu/base/json.h"
#include "zu/base/text.h"
#include "zu/figures/figure_numbers.h"

namespace zu::figures {

namespace {

// A number written to four significant digits lies within this share of
// the value it was rounded from.
constexpr double kRounding = 5e-4;

// One output's numbers and the card's text of each.
struct Shown {
  std::string_view name;
  std::string_view unit;  // "" for a plain number
  std::vector<double> values;
  std::vector<std::string> texts;
  bool list = false;
};

std::vector<Shown> shown_outputs(std::span<const DisplayEntry> outputs) {
  const std::vector<std::vector<std::string>> texts = display_numbers(outputs);
  std::vector<Shown> out;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (texts[i].empty() || outputs[i].value == nullptr) continue;
    Shown s{outputs[i].name, outputs[i].unit == "1" ? std::string_view() : outputs[i].unit, {}, texts[i],
            outputs[i].value->is_array()};
    const JsonValue& v = *outputs[i].value;
    for (const JsonValue& n : v.is_array() ? v.items() : std::span<const JsonValue>(&v, 1))
      s.values.push_back(json_finite_number(&n).value_or(NAN));
    out.push_back(std::move(s));
  }
  return out;
}

bool identifier_char(char c) { return is_ascii_digit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of a number as the figures write one at `at` ("-0.5",
// "1.234e+05"); 0 when none starts there.
std::size_t number_length(std::string_view s, std::size_t at) {
  std::size_t i = at;
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < s.size() && is_ascii_digit(s[i])) ++i;
  if (i == digits) return 0;
  if (i + 1 < s.size() && s[i] == '.' && is_ascii_digit(s[i + 1])) {
    ++i;
    while (i < s.size() && is_ascii_digit(s[i])) ++i;
  }
  if (i + 2 < s.size() && s[i] == 'e' && (s[i + 1] == '+' || s[i + 1] == '-') && is_ascii_digit(s[i + 2])) {
    i += 2;
    while (i < s.size() && is_ascii_digit(s[i])) ++i;
  }
  return i - at;
}

// The unit written after a number at `at`: the word after one blank, up to
// a blank, comma, semicolon or closing bracket, a sentence's full stop left
// out.
std::string_view unit_after(std::string_view s, std::size_t at) {
  if (at >= s.size() || s[at] != ' ') return {};
  std::size_t end = at + 1;
  while (end < s.size() && std::string_view(" ,;)]").find(s[end]) == std::string_view::npos) ++end;
  std::string_view unit = s.substr(at + 1, end - at - 1);
  if (unit.size() > 1 && unit.ends_with('.')) unit.remove_suffix(1);
  return unit;
}

bool near(double written, double value) {
  return std::isfinite(value) && std::fabs(written - value) <= kRounding * std::fabs(value);
}

// A number written at `at`: as it is, or marked with its value.
struct Written {
  std::size_t length = 0;
  double value = NAN;
};
Written written_at(std::string_view s, std::size_t at) {
  if (const std::optional<MarkedNumber> m = marked_number_at(s, at)) return {m->end - at, m->value};
  const std::size_t n = number_length(s, at);
  if (n == 0) return {};
  return {n, std::stod(std::string(s.substr(at, n)))};
}

// A plain number takes any word after it; a quantity its own unit.
bool unit_fits(const Shown& s, std::string_view written) { return s.unit.empty() || written == s.unit; }

// The text with every value of `shown` it writes rewritten.
std::string rewritten(std::string_view text, const std::vector<Shown>& shown);

} // namespace

std::vector<DisplayEntry> card_entries(const std::vector<OutputValue>& values) {
  std::vector<DisplayEntry> out;
  out.reserve(values.size());
  for (const OutputValue& v : values)
    out.push_back({v.value.is_json() ? &v.value.json() : nullptr, v.unit, v.name, v.rounding});
  return out;
}

std::string card_values_in_text(std::string_view text, std::span<const DisplayEntry> outputs) {
  if (text.find(" = ") == std::string_view::npos) return std::string(text);
  return rewritten(text, shown_outputs(outputs));
}

std::string card_values_in_body(std::string_view body, std::span<const DisplayEntry> outputs) {
  if (body.find(" = ") == std::string_view::npos) return std::string(body);
  const std::vector<Shown> shown = shown_outputs(outputs);
  std::string out;
  std::size_t from = 0;
  for (std::size_t open = body.find("<text"); open != std::string_view::npos; open = body.find("<text", open + 1)) {
    const std::size_t start = body.find('>', open);
    const std::size_t end = body.find("</text>", open);
    if (start == std::string_view::npos || end == std::string_view::npos || start > end) break;
    // The escaped contents: names, numbers and units carry no character
    // that escaping changes.
    out.append(body.substr(from, start + 1 - from));
    out += rewritten(body.substr(start + 1, end - start - 1), shown);
    from = end;
    open = end;
  }
  out.append(body.substr(from));
  return out;
}

namespace {

std::string rewritten(std::string_view text, const std::vector<Shown>& shown) {
  if (text.find(" = ") == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t eq = text.find(" = "); eq != std::string_view::npos; eq = text.find(" = ", eq + 1)) {
    // The name: a word ending right before the " = ".
    std::size_t start = eq;
    while (start > 0 && identifier_char(text[start - 1])) --start;
    if (start == eq || is_ascii_digit(text[start])) continue;
    const std::string_view name = text.substr(start, eq - start);
    const Shown* s = nullptr;
    for (const Shown& o : shown)
      if (o.name == name) s = &o;
    if (s == nullptr) continue;
    std::size_t at = eq + 3;
    // One number, or a list's items in order.
    const bool list = at < text.size() && text[at] == '[';
    if (list != s->list) continue;
    std::vector<std::pair<std::size_t, Written>> numbers;  // where each written number starts
    if (list) {
      for (++at;;) {
        const Written n = written_at(text, at);
        if (n.length == 0) break;
        numbers.emplace_back(at, n);
        at += n.length;
        if (text.substr(at, 2) != ", ") break;
        at += 2;
      }
      // A list cut short ("[1.2, 3.4, …") has no unit to check.
      const std::string_view rest = text.substr(at);
      const bool cut = rest.starts_with("\u2026") || rest.starts_with("...") || rest.starts_with(", \u2026") ||
                       rest.starts_with(", ...");
      if (!cut && !text.substr(at).starts_with("]")) continue;
      at = cut ? text.size() : at + 1;
    } else {
      const Written n = written_at(text, at);
      if (n.length == 0) continue;
      numbers.emplace_back(at, n);
      at += n.length;
    }
    if (numbers.size() > s->values.size() || (at < text.size() && !unit_fits(*s, unit_after(text, at)))) continue;
    bool all_near = true;
    for (std::size_t i = 0; i < numbers.size() && all_near; ++i) all_near = near(numbers[i].second.value, s->values[i]);
    if (!all_near) continue;
    // Written as the card writes them, kept so by the figure's rule.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      out.append(text.substr(from, numbers[i].first - from));
      out += kept_figure_number(s->values[i], s->texts[i]);
      from = numbers[i].first + numbers[i].second.length;
    }
  }
  out.append(text.substr(from));
  return out;
}

} // namespace

} // namespace zu::figures
