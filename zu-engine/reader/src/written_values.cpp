#include "zu/reader/written_values.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include "char_class.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu {

// [SECTION] Units

bool names_next_statement(std::span<const Token> tokens, std::size_t count, std::size_t at) {
  if (tokens[at].kind != TokenKind::word || at + 1 >= count) return false;
  if (tokens[at + 1].raw == "=") return true;
  // "S: 0.001" states a value; in "H = 2 m: what is ..." the m is a unit.
  return tokens[at + 1].raw == ":" && at + 2 < count &&
         (tokens[at + 2].kind == TokenKind::number || tokens[at + 2].kind == TokenKind::list);
}

bool opens_per_unit(std::span<const Token> tokens, std::size_t count, std::size_t at) {
  const Token& t = tokens[at];
  if (t.raw == "/") return at + 1 < count && !tokens[at + 1].spaced && tokens[at + 1].kind == TokenKind::word;
  return t.kind == TokenKind::number && t.raw == "1" && at + 2 < count && tokens[at + 1].raw == "/" &&
         !tokens[at + 1].spaced && !tokens[at + 2].spaced && tokens[at + 2].kind == TokenKind::word;
}

std::optional<UnitReading> read_unit_after(std::span<const Token> tokens, std::size_t count, std::size_t index) {
  count = std::min(count, tokens.size());
  std::optional<UnitReading> best;
  std::string text;
  for (std::size_t i = 1; i <= UNIT_TOKEN_LIMIT; ++i) {
    if (index >= count || i >= count - index) break;
    const Token& t = tokens[index + i];
    // Only the first unit token may stand after a space: in "2 m / s" the
    // unit is "m", in "3 m long" too.
    if (i >= 2 && t.spaced) break;
    // A symbol followed by "=" or ":" names the next statement: in
    // "n=0.013 S=0.001" the S is no siemens.
    if (names_next_statement(tokens, count, index + i)) break;
    bool accepted = false;
    switch (t.kind) {
      case TokenKind::list: accepted = false; break;
      case TokenKind::symbol: accepted = !t.raw.empty() && UNIT_MARKS.find(t.raw) != std::string_view::npos; break;
      case TokenKind::word: accepted = true; break;
      case TokenKind::number: accepted = i >= 2; break;
    }
    if (i == 1 && t.kind != TokenKind::word)
      accepted = t.kind != TokenKind::list &&
                 (t.raw == "%" || t.raw == "\u00B0" || opens_per_unit(tokens, count, index + i));
    if (!accepted) break;
    // A rate written "2/h" or "0.08 /min" is per that unit, as "1/h".
    if (i == 1 && t.raw == "/") text = "1";
    text += t.raw;
    // An operator at the end leaves the text incomplete: try it once its
    // operand has been added.
    const char last = text.back();
    if (last == '(' || last == '*' || last == '-' || last == '/' || last == '^') continue;
    auto parsed = parse_quantity(text);
    if (parsed.ok()) best = UnitReading{text, i, parsed.value()};
  }
  return best;
}

// [SECTION] Lists

namespace {

void skip_white(std::span<const char32_t> cs, std::size_t& pos) {
  while (pos < cs.size() && is_white_space(cs[pos])) ++pos;
}

bool is_number_character(char32_t c) {
  return is_ascii_digit_char(c) || (c < 0x80 && NUMBER_CHARACTERS.find(static_cast<char>(c)) != std::string_view::npos);
}

} // namespace

std::optional<JsonValue> read_lenient_list(std::span<const char32_t> cs, std::size_t& pos, unsigned depth) {
  if (depth > LIST_LEVEL_LIMIT || pos >= cs.size() || cs[pos] != U'[') return std::nullopt;
  ++pos;
  std::vector<JsonValue> items;
  while (true) {
    skip_white(cs, pos);
    if (pos >= cs.size()) return std::nullopt;
    if (cs[pos] == U']') {  // "[]", and the end after a trailing comma
      ++pos;
      return JsonValue::array(std::move(items));
    }
    if (cs[pos] == U'[') {
      std::optional<JsonValue> inner = read_lenient_list(cs, pos, depth + 1);
      if (!inner) return std::nullopt;
      items.push_back(std::move(*inner));
    } else {
      std::string run;
      while (pos < cs.size() && is_number_character(cs[pos])) run += static_cast<char>(cs[pos++]);
      const std::optional<double> x = parse_float_text(run);
      if (!x || !std::isfinite(*x)) return std::nullopt;
      items.push_back(JsonValue::number(json_double_text(*x)));
    }
    if (items.size() > LIST_ELEMENT_LIMIT) return std::nullopt;
    skip_white(cs, pos);
    if (pos >= cs.size()) return std::nullopt;
    if (cs[pos] == U']') {
      ++pos;
      return JsonValue::array(std::move(items));
    }
    if (cs[pos] != U',') return std::nullopt;
    ++pos;
  }
}

bool is_number_list(const JsonValue& value, unsigned depth) {
  const unsigned d = depth + 1;
  if (value.is_number()) return true;
  if (!value.is_array() || d > 2 || value.items().size() > LIST_ELEMENT_LIMIT) return false;
  return std::all_of(value.items().begin(), value.items().end(),
                     [d](const JsonValue& item) { return is_number_list(item, d); });
}

std::optional<JsonValue> read_list_value(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  std::string to_read;
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    to_read = "[";
    to_read += t.substr(1, t.size() - 2);
    to_read += "]";
  } else {
    to_read = std::string(text);
  }
  std::optional<JsonValue> value;
  if (JsonRead strict = json_parse(to_read); strict.ok()) {
    value = std::move(strict.value());
  } else {
    const std::vector<char32_t> cs = decode_utf8(trim_white_space(to_read));
    std::size_t pos = 0;
    value = read_lenient_list(cs, pos, 0);
    if (pos != cs.size()) return std::nullopt;
  }
  if (!value || !value->is_array() || value->items().size() > LIST_ELEMENT_LIMIT) return std::nullopt;
  for (const JsonValue& item : value->items())
    if (!is_number_list(item, 0)) return std::nullopt;
  return value;
}

bool numbers_match(double a, double b, double tolerance) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return std::fabs(a - b) <= tolerance * std::max({std::fabs(a), std::fabs(b), TOLERANCE_FLOOR});
}

bool lists_equal(const JsonValue& a, const JsonValue& b) {
  if (a.is_array() && b.is_array()) {
    const auto& x = a.items();
    const auto& y = b.items();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!lists_equal(x[i], y[i])) return false;
    return true;
  }
  if (a.is_number() && b.is_number()) {
    const std::optional<double> x = json_number_to_double(a.number_text());
    const std::optional<double> y = json_number_to_double(b.number_text());
    return x && y && numbers_match(*x, *y);
  }
  return false;
}

// [SECTION] Dimensions

bool same_dimension(const Dimension& a, const Dimension& b) { return a == b; }

bool is_dimensionless(const Dimension& d) {
  return std::all_of(d.exp.begin(), d.exp.end(), [](const Rational64& r) { return r.num == 0 && r.den == 1; });
}

} // namespace zu
