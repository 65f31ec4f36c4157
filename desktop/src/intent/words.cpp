//===- words.cpp - Stems, numbers said in words, unit prefixes, the question test --===//

#include "intent/words.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "intent/chars.h"
#include "intent/unit_words.h"
#include "zu/base/num.h"
#include "zu/base/number_words.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Stems and phrases
// - Plain numbers
// - Numbers said in words
// - Short number texts and unit prefixes
// - Symbol-like words and the question test

// [SECTION] Stems and phrases

namespace {

constexpr std::size_t kStemCharacters = 6;

bool not_letter_or_digit(char32_t c) { return !is_letter_or_digit(c); }

} // namespace

std::string word_stem(std::string_view text) {
  std::string lower = unicode_lower(trim_if(text, true, true, not_letter_or_digit));
  // One plural "s" off. Bytes, not characters: "bus" stays, and so does a
  // three-byte "Ωs".
  if (lower.size() > 3 && lower.ends_with('s') && !lower.ends_with("ss")) lower.pop_back();
  // At most kStemCharacters characters, never part of one.
  std::size_t end = 0;
  for (std::size_t n = 0; n < kStemCharacters && end < lower.size(); ++n) utf8_next(lower, end);
  lower.resize(end);
  return lower;
}

std::optional<std::size_t> find_phrase(Words words, std::string_view phrase) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t space = phrase.find(' ', from);
    parts.push_back(phrase.substr(from, space == std::string_view::npos ? std::string_view::npos : space - from));
    if (space == std::string_view::npos) break;
    from = space + 1;
  }
  if (parts.size() > words.size()) return std::nullopt;
  for (std::size_t start = 0; start + parts.size() <= words.size(); ++start) {
    bool all = true;
    for (std::size_t k = 0; k < parts.size() && all; ++k) all = words[start + k].lower == parts[k];
    if (all) return start;
  }
  return std::nullopt;
}

// [SECTION] Plain numbers

namespace {

std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_ascii_digit(s[i])) ++i;
  return i;
}

// Digits with an optional point (at least one digit on either side of it)
// and an optional exponent: the decimal grammar without sign, infinities or
// digit separators.
bool is_unsigned_decimal(std::string_view s) {
  std::size_t i = skip_digits(s, 0);
  std::size_t digits = i;
  if (i < s.size() && s[i] == '.') {
    const std::size_t after = skip_digits(s, i + 1);
    digits += after - (i + 1);
    i = after;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t after = skip_digits(s, i);
    if (after == i) return false;
    i = after;
  }
  return i == s.size();
}

} // namespace

bool is_plain_number(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  if (text.empty()) return false;
  // The words "inf" and "nan" would read as floats but start with a
  // letter, so the strict grammar alone decides.
  return is_unsigned_decimal(text) && text.back() != '.';
}

// [SECTION] Numbers said in words

namespace {

struct WordsRead {
  double value;
  std::size_t end;  // one past the last word used
};

bool is_scale_word(std::string_view w) { return scale_word(w).has_value(); }

// The fraction a whole number goes on to from the "and" at `i`: "and a
// half", "and one quarter", "and three quarters" (numerators below the
// denominator, said in words). Its value and the words it takes, "and"
// included.
struct AndShare {
  double value;
  std::size_t words;
};
std::optional<AndShare> and_share_at(Words words, std::size_t i) {
  if (i + 2 >= words.size() || words[i].lower != "and") return std::nullopt;
  const std::optional<long> denominator = share_denominator(words[i + 2].lower);
  if (!denominator) return std::nullopt;
  const std::string_view said = words[i + 1].lower;
  double numerator = 0.0;
  if (said == "a" || said == "an") numerator = 1.0;
  else if (const std::optional<double> n = cardinal_word(said)) numerator = *n;
  if (numerator < 1.0 || numerator >= static_cast<double>(*denominator)) return std::nullopt;
  return AndShare{numerator / static_cast<double>(*denominator), 3};
}

// A number said in words from `start`, for spoken_number when no digits
// stand there.
std::optional<WordsRead> read_number_words(Words words, std::size_t start) {
  const std::size_t limit = std::min(words.size(), start + kMaxNumberWords);
  double total = 0.0;
  double group = 0.0;
  bool seen = false;
  std::size_t i = start;
  // "a" before a scale word counts one: "a hundred", "a thousand", "a million".
  if (words[start].lower == "a" && start + 1 < words.size() && is_scale_word(words[start + 1].lower)) {
    group = 1.0;
    i = start + 1;
  }
  // Number words add up within a group; a scale word multiplies the group
  // or closes it into the total.
  for (; i < limit; ++i) {
    const std::string_view w = words[i].lower;
    // "three hundred and fifty", "a thousand and one": one number.
    if (w == "and" && i > start && is_scale_word(words[i - 1].lower) && i + 1 < words.size() &&
        cardinal_word(words[i + 1].lower))
      continue;
    // "two and a half", "two and three quarters": the whole number and its
    // fraction.
    if (seen)
      if (const std::optional<AndShare> share = and_share_at(words, i))
        return WordsRead{total + group + share->value, i + share->words};
    if (const std::optional<double> v = cardinal_word(w)) {
      group += *v;  // "twenty one" is 21, and so is "one twenty"
      seen = true;
      continue;
    }
    const bool may_scale = seen || group > 0.0;
    // "hundred" multiplies the group ("three hundred"); a larger scale
    // closes it into the total ("three hundred thousand").
    if (const std::optional<double> scale = scale_word(w); scale && may_scale) {
      constexpr double kLargestInGroup = 100.0;
      if (*scale <= kLargestInGroup) {
        group *= *scale;
      } else {
        total += group * *scale;
        group = 0.0;
      }
      continue;
    }
    if (w == "half") {
      // "one half", "a half": whatever was read before, the number is a half.
      if (i > 0 && (words[i - 1].lower == "one" || words[i - 1].lower == "a")) return WordsRead{0.5, i + 1};
      // "half a minute".
      if (i == start && i + 1 < words.size() && (words[i + 1].lower == "a" || words[i + 1].lower == "an"))
        return WordsRead{0.5, i + 2};
      break;
    }
    if (w == "point" && seen) {
      std::string decimals = "0.";
      std::size_t j = i + 1;
      for (; j < limit; ++j) {
        const std::optional<double> d = cardinal_word(words[j].lower);
        if (!d || *d >= 10.0) break;
        decimals += static_cast<char>('0' + static_cast<int>(*d));
      }
      if (j == i + 1) break;  // "three point": the number ends before "point"
      return WordsRead{total + group + parse_float_text(decimals).value_or(0.0), j};
    }
    break;
  }
  // No number word and nothing scaled: no number starts here.
  if (!seen && group <= 0.0 && total <= 0.0) return std::nullopt;
  return WordsRead{total + group, i};
}

// The unit after "a" or "an" when it is named by a word of letters, at
// least three ("a day", "an hour", "a foot"): one of it. A symbol ("a m")
// and any other word ("a bit", "a lot") name no amount.
std::optional<UnitReading> one_unit(Words words, std::size_t start) {
  if (words[start].lower != "a" && words[start].lower != "an") return std::nullopt;
  if (start + 1 >= words.size()) return std::nullopt;
  const std::string_view named = words[start + 1].lower;
  constexpr std::size_t kShortestName = 3;
  const bool letters = std::all_of(named.begin(), named.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (named.size() < kShortestName || !letters) return std::nullopt;
  return unit_word(words, start + 1);
}

} // namespace

std::optional<SpokenNumber> spoken_number(Words words, std::size_t start) {
  if (start >= words.size()) return std::nullopt;
  SpokenNumber out;
  std::size_t end = start + 1;
  const SentenceWord& first = words[start];
  if (is_plain_number(first.lower)) {
    // Digits: the typed form keeps a capital "E"; a leading "+" goes.
    const std::optional<double> v = parse_float_text(first.lower);
    if (!v) return std::nullopt;
    out.value = *v;
    const std::size_t body = first.typed.find_first_not_of('+');
    out.text = body == std::string::npos ? std::string() : first.typed.substr(body);
  } else if (std::optional<UnitReading> one = one_unit(words, start)) {
    // "a day", "an hour": one of the unit, which the article names.
    out.value = 1.0;
    out.text = "1";
    out.unit = std::move(one->symbol);
    out.words = 1 + one->words;
    return out;
  } else {
    const std::optional<WordsRead> read = read_number_words(words, start);
    if (!read) return std::nullopt;
    out.value = read->value;
    out.text = format_spoken_number(read->value);
    end = read->end;
  }
  out.words = end - start;
  // The unit word said right after the number, if any.
  if (std::optional<UnitReading> unit = unit_word(words, end)) {
    out.unit = std::move(unit->symbol);
    out.words += unit->words;
  }
  return out;
}

bool and_inside_number(Words words, std::size_t i) {
  if (i == 0 || i >= words.size() || words[i].lower != "and") return false;
  const std::string_view before = words[i - 1].lower;
  if (is_scale_word(before) && i + 1 < words.size() && cardinal_word(words[i + 1].lower)) return true;
  return (cardinal_word(before) || is_scale_word(before)) && and_share_at(words, i).has_value();
}

bool is_sign_word(std::string_view lower) { return lower == "minus" || lower == "negative" || lower == "-"; }

std::optional<SpokenNumber> signed_number(Words words, std::size_t start) {
  if (start >= words.size() || !is_sign_word(words[start].lower)) return spoken_number(words, start);
  std::optional<SpokenNumber> n = spoken_number(words, start + 1);
  if (!n) return std::nullopt;
  n->value = -n->value;
  // "minus -3" is 3.
  n->text = n->text.starts_with('-') ? n->text.substr(1) : "-" + n->text;
  n->words += 1;
  return n;
}

// [SECTION] Short number texts and unit prefixes

namespace {

// Fixed notation from here up to kFixedBelow; six significant digits.
constexpr double kFixedFrom = 1e-4;
constexpr double kFixedBelow = 1e9;
constexpr int kSignificant = 6;
constexpr int kMostDecimals = 12;

// Trailing zeros of a text with a point, then the point itself.
void drop_trailing_zeros(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  while (s.ends_with('0')) s.pop_back();
  if (s.ends_with('.')) s.pop_back();
}

} // namespace

std::string format_spoken_number(double x) {
  if (x == 0.0 || !std::isfinite(x)) return "0";
  char buffer[64];
  const double magnitude = std::fabs(x);
  if (magnitude >= kFixedFrom && magnitude < kFixedBelow) {
    // printf's fixed format writes the nearest decimal of the double.
    const int decimals =
        std::clamp(kSignificant - 1 - static_cast<int>(std::floor(std::log10(magnitude))), 0, kMostDecimals);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    std::string s(buffer);
    drop_trailing_zeros(s);
    return s == "-0" ? "0" : s;
  }
  // Beyond fixed notation: "1.23457e+09" becomes "1.23457e9".
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificant - 1, x);
  const std::string_view written(buffer);
  const std::size_t e = written.find('e');
  std::string mantissa(written.substr(0, e));
  drop_trailing_zeros(mantissa);
  const long exponent = std::strtol(buffer + e + 1, nullptr, 10);
  return mantissa + "e" + std::to_string(exponent);
}

std::optional<UnitScale> split_unit_prefix(std::string_view symbol) {
  if (symbol.empty()) return std::nullopt;
  if (unit_lookup(symbol)) return UnitScale{std::string(symbol), 1.0};
  // One prefix character ("µ" is two bytes) before a table unit that takes
  // prefixes; the factor is the engine's own.
  std::size_t rest = 0;
  utf8_next(symbol, rest);
  if (rest >= symbol.size()) return std::nullopt;
  const std::optional<UnitEntry> base = unit_lookup(symbol.substr(rest));
  if (!base || !base->takes_prefix) return std::nullopt;
  const std::optional<Unit> whole = unit_of(symbol);
  if (!whole) return std::nullopt;
  return UnitScale{std::string(symbol.substr(rest)), whole->scale / base->scale};
}

// [SECTION] Symbol-like words and the question test

namespace {

constexpr std::size_t kLongestSymbol = 6;

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool symbol_like(const SentenceWord& word) {
  const std::string_view t = word.typed;
  // Short, of ASCII letters, digits and "_", and starting with a letter.
  if (t.empty() || t.size() > kLongestSymbol || !ascii_letter(t[0])) return false;
  if (!std::all_of(t.begin(), t.end(), [](char c) { return ascii_letter(c) || is_ascii_digit(c) || c == '_'; }))
    return false;
  // A digit or at least two capitals, as "R1" and "VCC" have.
  const bool digit = std::any_of(t.begin(), t.end(), is_ascii_digit);
  const auto capitals = std::count_if(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  if (!digit && !(t.size() > 1 && capitals >= 2)) return false;
  // "MHz" and "KN" are units, not symbols.
  return !unit_word(Words(&word, 1), 0);
}

constexpr std::array kWindowWords{
    "tab"sv,    "app"sv,    "menu"sv,   "mode"sv,   "page"sv,    "click"sv,   "theme"sv,      "button"sv,
    "window"sv, "screen"sv, "scroll"sv, "figure"sv, "search"sv,  "sidebar"sv, "navigation"sv, "screenshot"sv,
};

constexpr std::array kQuestionStarts{
    "a"sv,    "is"sv,    "an"sv,    "if"sv,    "how"sv,   "why"sv,   "can"sv,    "what"sv,     "find"sv,      "when"sv,
    "does"sv, "which"sv, "solve"sv, "given"sv, "derive"sv, "explain"sv, "compute"sv, "estimate"sv, "calculate"sv,
    "determine"sv,
};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& list, std::string_view w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Words a number said in words may run through: a reading that starts
// before one of these can end after it; any other word ends it.
bool may_continue_a_number(std::string_view w) {
  return is_cardinal_or_scale_word(w) || w == "point" ||
         share_denominator(w) || w == "a" || w == "an" || w == "and";
}

// A number with a unit other than "%" somewhere, or a "=". Asking
// spoken_number at every position would cost up to its word limit at each;
// instead each unit word is taken in turn and only the positions from which
// a number can run up to it are asked: the same answer, in time linear in
// the words.
bool states_a_quantity(Words words) {
  for (const SentenceWord& w : words)
    if (w.lower == "=") return true;
  for (std::size_t end = 1; end < words.size(); ++end) {
    const std::optional<UnitReading> unit = unit_word(words, end);
    if (!unit || unit->symbol == "%") continue;
    // "half a" reads one word past the limit, "and a half" two.
    const std::size_t earliest = end > kMaxNumberWords + 2 ? end - kMaxNumberWords - 2 : 0;
    for (std::size_t start = end; start-- > earliest;) {
      const std::optional<SpokenNumber> n = spoken_number(words, start);
      if (n && n->unit && *n->unit != "%") return true;
      if (!may_continue_a_number(words[start].lower)) break;
    }
  }
  return false;
}

} // namespace

std::vector<std::string> symbol_like_words(std::span<const Clause> clauses) {
  std::vector<std::string> out;
  for (const Clause& clause : clauses)
    for (const SentenceWord& w : clause)
      if (symbol_like(w)) out.push_back(w.typed);
  return out;
}

bool is_question_start(std::string_view lower) { return one_of(kQuestionStarts, lower); }

bool looks_like_question(Words words) {
  if (words.empty()) return false;
  // A word about the window makes it a command about the program.
  for (const SentenceWord& w : words)
    if (one_of(kWindowWords, w.lower)) return false;
  const bool asks = is_question_start(words.front().lower);
  const auto letters =
      std::count_if(words.begin(), words.end(), [](const SentenceWord& w) { return has_letter(w.lower); });
  // A question word first, else a quantity stated, else a question mark,
  // each among enough words that hold letters. The quantity scan is the
  // costly part; it is asked only when it could decide.
  if (asks && letters > 3) return true;
  if (letters > 2 && states_a_quantity(words)) return true;
  const bool question_mark =
      std::any_of(words.begin(), words.end(), [](const SentenceWord& w) { return w.lower == "?"; });
  return question_mark && letters > 3;
}

} // namespace zu::desktop::intent
