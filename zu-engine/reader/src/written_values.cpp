//===- written_values.cpp - Units and lists written in a question ---------===//

#include "zu/reader/written_values.h"
#include "zu/reader/word_lists.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include "char_class.h"
#include "written_labels.h"
#include "zu/base/num.h"
#include "zu/base/number_words.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/reader/unit_names.h"

namespace zu {

// [SECTION] Units

bool names_next_statement(std::span<const Token> tokens, std::size_t count, std::size_t at) {
  if (tokens[at].kind != TokenKind::word || at + 1 >= count) return false;
  // "=" with ">" glued after it is an arrow ("... m3/s => critical depth").
  if (tokens[at + 1].raw == "=")
    return !(at + 2 < count && tokens[at + 2].raw == ">" && !tokens[at + 2].spaced);
  // "S: 0.001" states a value; in "H = 2 m: what is ..." the m is a unit.
  if (tokens[at + 1].raw == ":")
    return at + 2 < count && (tokens[at + 2].kind == TokenKind::number || tokens[at + 2].kind == TokenKind::list);
  // "L [800, 1200]": no unit stands before a list of its own (of several
  // items: "[2]" may label the next item).
  const Token& next = tokens[at + 1];
  return next.kind == TokenKind::list && next.spaced && !next.line_start && next.raw.find(',') != std::string::npos &&
         !is_stop_word(tokens[at].text);
}

bool opens_per_unit(std::span<const Token> tokens, std::size_t count, std::size_t at) {
  const Token& t = tokens[at];
  if (t.raw == "/") return at + 1 < count && !tokens[at + 1].spaced && tokens[at + 1].kind == TokenKind::word;
  return t.kind == TokenKind::number && t.raw == "1" && at + 2 < count && tokens[at + 1].raw == "/" &&
         !tokens[at + 1].spaced && !tokens[at + 2].spaced && tokens[at + 2].kind == TokenKind::word;
}

namespace {

// A length named after "square" or "cubic": "square feet", "cubic metres".
bool names_length(const Token& t) {
  if (t.kind != TokenKind::word) return false;
  if (t.text == "inch" || t.text == "inches" || t.text == "in") return true;
  const std::optional<std::string> symbol = unit_word_symbol(t.text);
  const auto unit = parse_quantity(symbol ? std::string_view(*symbol) : std::string_view(t.raw));
  Dimension length;
  length.exp[static_cast<std::size_t>(BaseDim::Length)] = {1, 1};
  return unit.ok() && unit.value().dimension == length;
}

// The text a unit token adds: a word as its table symbol, and the "-" of
// "h-1" as the power it writes.
std::string unit_piece(std::span<const Token> tokens, std::size_t count, std::size_t at) {
  const Token& t = tokens[at];
  if (t.kind == TokenKind::word) {
    if (std::optional<std::string> symbol = unit_word_symbol(t.text)) return std::move(*symbol);
    return t.raw;
  }
  if (t.raw == "-" && at > 0 && tokens[at - 1].kind == TokenKind::word && at + 1 < count &&
      tokens[at + 1].kind == TokenKind::number && !tokens[at + 1].spaced)
    return "^-";
  return t.raw;
}

bool is_time(const Dimension& d) {
  Dimension time;
  time.exp[static_cast<std::size_t>(BaseDim::Time)] = {1, 1};
  return d == time;
}

// "per" followed by a unit word, or "a"/"an" followed by a unit of time,
// at `at`: the "per hour" of "4 per hour", the "an hour" of "4 an hour".
bool opens_rate_words(std::span<const Token> tokens, std::size_t count, std::size_t at) {
  if (at + 1 >= count || tokens[at].kind != TokenKind::word || tokens[at + 1].kind != TokenKind::word) return false;
  const std::string& w = tokens[at].text;
  return w == "per" || w == "a" || w == "an";
}

// Rates written in words after the unit read so far (or after the number
// alone): "4 per hour" is 1/h, "50 mm per hour" mm/h, "4 an hour" 1/h.
void read_rate_words(std::span<const Token> tokens, std::size_t count, std::size_t index,
                     std::optional<UnitReading>& best) {
  std::size_t used = best ? best->token_count : 0;
  std::string text = best ? best->unit_text : "1";
  while (used + 2 <= UNIT_TOKEN_LIMIT) {
    const std::size_t at = index + used + 1;
    if (!opens_rate_words(tokens, count, at) || names_next_statement(tokens, count, at + 1)) return;
    // The unit after "per": one word, or several that name one unit ("per
    // cubic metre"), kept whole by brackets when it is a product.
    std::string symbol;
    std::size_t piece = 1;
    if (std::optional<UnitPhrase> phrase = read_unit_phrase(tokens, count, at + 1)) {
      symbol = phrase->unit_text;
      piece = phrase->token_count;
    } else {
      symbol = unit_piece(tokens, count, at + 1);
    }
    if (used + 1 + piece > UNIT_TOKEN_LIMIT) return;
    auto per = parse_quantity(symbol);
    if (!per.ok()) return;
    // "a" and "an" are rates only before a time: "4 an hour", not "2 a m".
    if (tokens[at].text != "per" && !is_time(per.value().dimension)) return;
    std::string joined = text + "/" + (symbol.find('*') != std::string::npos ? "(" + symbol + ")" : symbol);
    auto parsed = parse_quantity(joined);
    if (!parsed.ok()) return;
    used += 1 + piece;
    text = std::move(joined);
    best = UnitReading{text, used, parsed.value()};
  }
}

} // namespace

std::optional<std::size_t> unreadable_unit_end(std::span<const Token> tokens, std::size_t count, std::size_t index,
                                               const std::optional<UnitReading>& unit) {
  count = std::min(count, tokens.size());
  const std::size_t k = index + 1 + (unit ? unit->token_count : 0);
  if (k >= count) return std::nullopt;
  const Token& t = tokens[k];
  // "2 m/week": the unit goes on, written without a space, where the
  // reading stopped.
  if (unit && !t.spaced && (t.raw == "/" || t.raw == "*" || t.raw == "^"))
    return k + 1 < count && !tokens[k + 1].spaced && tokens[k + 1].kind != TokenKind::list ? k + 1 : k;
  // "2 /week", "2 1/fortnight": a rate whose unit does not read.
  if (!unit && opens_per_unit(tokens, count, k)) return t.raw == "/" ? k + 1 : k + 2;
  if (t.kind != TokenKind::word) return std::nullopt;
  // "2 m m m", "3 kPa mm": a unit written after the one read, before no
  // value of its own, is no unit this reader reads whole.
  if (unit && t.spaced && !t.line_start && !is_stop_word(t.text) && !names_next_statement(tokens, count, k) &&
      !(k + 1 < count && (tokens[k + 1].kind == TokenKind::number || tokens[k + 1].kind == TokenKind::list)) &&
      utf8_length(t.text) <= 4 && parse_quantity(t.raw).ok())
    return k;
  // "3 per month", "2 a week", "50 mm per week".
  if (opens_rate_words(tokens, count, k) && names_outside_unit(tokens[k + 1].text)) return k + 1;
  if (unit) return std::nullopt;
  if (names_outside_unit(t.text)) return k;
  // "9 in." is inches; "in" before anything else is a word.
  if (t.text == "in") return k + 1 < count && tokens[k + 1].raw == "." ? std::optional(k + 1) : std::nullopt;
  if ((t.text == "square" || t.text == "cubic") && k + 1 < count && names_length(tokens[k + 1])) return k + 1;
  return std::nullopt;
}

bool unreadable_unit_after(std::span<const Token> tokens, std::size_t count, std::size_t index,
                           const std::optional<UnitReading>& unit) {
  return unreadable_unit_end(tokens, count, index, unit).has_value();
}

std::string written_with_unit(std::span<const Token> tokens, std::size_t count, std::size_t index,
                              const std::optional<UnitReading>& unit) {
  count = std::min(count, tokens.size());
  if (index >= count) return {};
  std::string out = tokens[index].raw;
  const std::size_t end = unreadable_unit_end(tokens, count, index, unit).value_or(index);
  for (std::size_t k = index + 1; k <= end; ++k) {
    if (tokens[k].spaced) out += ' ';
    out += tokens[k].raw;
  }
  return out;
}

std::optional<UnitReading> read_unit_after(std::span<const Token> tokens, std::size_t count, std::size_t index) {
  count = std::min(count, tokens.size());
  std::optional<UnitReading> best;
  // Parts per thousand and per million, which the unit table leaves out.
  if (index + 1 < count) {
    const Token& t = tokens[index + 1];
    const bool mille_words = t.text == "per" && index + 2 < count &&
                             (tokens[index + 2].text == "mille" || tokens[index + 2].text == "mil");
    if (t.raw == "\u2030" || t.text == "permille" || mille_words)
      return UnitReading{"\u2030", mille_words ? 2u : 1u, Unit{0.001, 0.0, Dimension{}}};
    if (t.text == "ppm" && t.kind == TokenKind::word) return UnitReading{"ppm", 1, Unit{1e-6, 0.0, Dimension{}}};
  }
  // "2.5 per cent" is "2.5 %", never a rate per cent.
  if (index + 2 < count && tokens[index + 1].kind == TokenKind::word && tokens[index + 1].text == "per" &&
      tokens[index + 2].kind == TokenKind::word && tokens[index + 2].text == "cent") {
    if (auto percent = parse_quantity("%"); percent.ok()) return UnitReading{"%", 2, percent.value()};
  }
  // A unit named in several words ("cubic metres", "degrees Celsius"),
  // perhaps a rate of one ("cubic metres per second").
  if (index + 1 < count && !names_next_statement(tokens, count, index + 1)) {
    if (const std::optional<UnitPhrase> phrase = read_unit_phrase(tokens, count, index + 1)) {
      if (auto parsed = parse_quantity(phrase->unit_text); parsed.ok()) {
        best = UnitReading{phrase->unit_text, phrase->token_count, parsed.value()};
        read_rate_words(tokens, count, index, best);
        return best;
      }
    }
  }
  std::string text;
  // A bracketed exponent ("m^(1/2)/s", as the program writes a Chezy
  // coefficient's unit) counts as one piece of the unit's seven.
  std::size_t bracketed = 0;
  for (std::size_t i = 1; i <= UNIT_TOKEN_LIMIT + bracketed; ++i) {
    if (index >= count || i >= count - index) break;
    const Token& t = tokens[index + i];
    if (t.raw == "(" && !text.empty() && text.back() == '^' && !t.spaced && index + i + 4 < count) {
      const auto glued_at = [&](std::size_t k) { return !tokens[k].spaced && !tokens[k].line_start; };
      const std::size_t a = index + i + 1;
      if (tokens[a].kind == TokenKind::number && tokens[a + 1].raw == "/" && tokens[a + 2].kind == TokenKind::number &&
          tokens[a + 3].raw == ")" && glued_at(a) && glued_at(a + 1) && glued_at(a + 2) && glued_at(a + 3)) {
        text += "(" + tokens[a].raw + "/" + tokens[a + 2].raw + ")";
        i += 4;
        bracketed += 4;
        if (auto parsed = parse_quantity(text); parsed.ok()) best = UnitReading{text, i, parsed.value()};
        continue;
      }
    }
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
    text += unit_piece(tokens, count, index + i);
    // An operator at the end leaves the text incomplete: try it once its
    // operand has been added.
    const char last = text.back();
    if (last == '(' || last == '*' || last == '-' || last == '/' || last == '^') continue;
    auto parsed = parse_quantity(text);
    if (parsed.ok()) best = UnitReading{text, i, parsed.value()};
  }
  read_rate_words(tokens, count, index, best);
  return best;
}

// [SECTION] Numbers read whole

bool reads_as_written(std::string_view raw, double value) {
  if (!std::isfinite(value)) return false;
  if (value != 0.0) return true;
  // 0 only when every digit before the exponent is: "1e-400" is no 0.
  for (char c : raw) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

namespace {

bool is_sign(const Token& t) { return t.kind == TokenKind::symbol && (t.raw == "-" || t.raw == "+"); }

// A sign that belongs to the number at `index` but stands apart from it:
// "= - 1", "--1", "discharge - 1". After a number ("5 - 1", "1-2"), a "^"
// ("10^-3") or a word it is glued to ("h-1") it is an operator.
bool sign_apart(std::span<const Token> tokens, std::size_t index) {
  if (index == 0 || !is_sign(tokens[index - 1])) return false;
  const std::size_t s = index - 1;
  if (s == 0) return true;
  const Token& before = tokens[s - 1];
  if (is_sign(before)) return true;
  if (before.kind == TokenKind::word) return tokens[s].spaced;
  static constexpr std::string_view kOpeners[] = {"=", ":", "(", "[", ",", ";", "<", ">"};
  return before.kind == TokenKind::symbol &&
         std::find(std::begin(kOpeners), std::end(kOpeners), before.raw) != std::end(kOpeners);
}

// ":1.5" after a word, or at the start: the part of a ratio before it is
// missing, so the number is no value by itself.
bool lone_after_colon(std::span<const Token> tokens, std::size_t index) {
  if (index == 0 || tokens[index - 1].raw != ":" || tokens[index].spaced) return false;
  if (index == 1) return true;
  if (!tokens[index - 1].spaced) return false;  // "S:0.001" states a value
  const Token& before = tokens[index - 2];
  if (before.kind != TokenKind::word) return false;
  // "1.5H :1V": the H names the part of a ratio after its number.
  return !(index >= 3 && tokens[index - 3].kind == TokenKind::number && !before.spaced);
}

bool multiplier_word(std::string_view lower) { return scale_word(lower).has_value(); }

bool ends_glued_run(const Token& t) {
  if (t.spaced || t.kind == TokenKind::list) return true;
  static constexpr std::string_view kMarks[] = {",", ".", ";", "?", "!", ")", "]", "}", "="};
  return t.kind == TokenKind::symbol && std::find(std::begin(kMarks), std::end(kMarks), t.raw) != std::end(kMarks);
}

} // namespace

std::optional<UnreadNumber> unread_number(std::span<const Token> tokens, std::size_t count, std::size_t index) {
  count = std::min(count, tokens.size());
  if (index >= count || tokens[index].kind != TokenKind::number) return std::nullopt;
  const Token& t = tokens[index];
  UnreadNumber u{NumberFault::not_whole, index, index};
  if (std::isnan(t.value)) return u;  // its written form did not read
  bool unread = false;
  if (sign_apart(tokens, index)) {
    unread = true;
    u.first = index - 1;
    while (u.first > 0 && is_sign(tokens[u.first - 1])) --u.first;
  }
  if (lone_after_colon(tokens, index)) {
    unread = true;
    u.first = index - 1;
  }
  const std::size_t k = index + 1;
  if (k < count && !tokens[k].spaced) {
    // Letters glued to the number that are no unit ("4nan", "8k", "1e",
    // the "e5e5" of "5e5e5", the "x10" of "2x10^3"), a power ("2^3") or a
    // digit group the number does not take ("1__0").
    const bool glued_word = tokens[k].kind == TokenKind::word && !read_unit_after(tokens, count, index);
    if (glued_word || tokens[k].raw == "^") {
      unread = true;
      u.last = k;
      while (u.last + 1 < count && !ends_glued_run(tokens[u.last + 1])) ++u.last;
    }
  } else if (k < count && tokens[k].kind == TokenKind::word && multiplier_word(tokens[k].text)) {
    unread = true;  // "8 thousand years"
    u.last = k;
  }
  if (unread) return u;
  if (!reads_as_written(t.raw, t.value)) {
    u.fault = std::isfinite(t.value) ? NumberFault::underflow : NumberFault::not_finite;
    return u;
  }
  return std::nullopt;
}

std::string number_fault_doubt(std::span<const Token> tokens, const UnreadNumber& u) {
  std::string written;
  for (std::size_t k = u.first; k <= u.last && k < tokens.size(); ++k) {
    if (k > u.first && tokens[k].spaced) written += ' ';
    written += tokens[k].raw;
  }
  switch (u.fault) {
    case NumberFault::not_finite: return written + " is not a finite number";
    case NumberFault::underflow: return written + " is too small a number to tell from 0";
    case NumberFault::not_whole: break;
  }
  if (written_in_other_digits(written)) return written + " is written in digits this reader does not read";
  if (written_in_words(written)) return written + " is written in words, which this reader does not read as a number";
  return written + " is not a number this reader reads whole";
}

// [SECTION] Lists

namespace {

void skip_white(std::span<const char32_t> cs, std::size_t& pos) {
  while (pos < cs.size() && is_white_space(cs[pos])) ++pos;
}

bool is_number_character(char32_t c) {
  return is_ascii_digit(c) || (c < 0x80 && NUMBER_CHARACTERS.find(static_cast<char>(c)) != std::string_view::npos);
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
      if (!x || !reads_as_written(run, *x)) return std::nullopt;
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
  if (value.is_number()) {
    // A number the JSON reader takes but a double does not hold as written.
    const std::optional<double> x = json_number_to_double(value.number_text());
    return x && reads_as_written(value.number_text(), *x);
  }
  if (!value.is_array() || d > 2 || value.items().size() > LIST_ELEMENT_LIMIT) return false;
  return std::all_of(value.items().begin(), value.items().end(),
                     [d](const JsonValue& item) { return is_number_list(item, d); });
}

namespace {

// A list whose commas are written both with a blank after them and between
// two digits ("[800, 1,200]"): the second may group thousands or part two
// items, so the list is not read either way.
bool mixes_commas(std::string_view t) {
  bool spaced = false, between_digits = false;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != ',') continue;
    if (t[i + 1] == ' ') spaced = true;
    if (i > 0 && is_ascii_digit(t[i - 1]) && is_ascii_digit(t[i + 1])) between_digits = true;
  }
  return spaced && between_digits;
}

} // namespace

std::optional<JsonValue> read_list_value(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (mixes_commas(t)) return std::nullopt;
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
