//===- tokens.cpp - Question text cut into words, numbers, lists and symbols --===//

#include "zu/reader/tokens.h"

#include <algorithm>
#include <array>
#include <utility>

#include "char_class.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu {

namespace {

using Chars = std::vector<char32_t>;

// Typographic characters become the plain ones a person means by them, so
// "−3", "3 × 4" and "≤ 5" read like "-3", "3 * 4" and "<= 5".
Chars prepare(std::string_view text) {
  Chars cs;
  cs.reserve(std::min(text.size(), QUESTION_CHARACTER_LIMIT) + 8);
  std::size_t at = 0;
  for (std::size_t n = 0; at < text.size() && n < QUESTION_CHARACTER_LIMIT; ++n) {
    const char32_t c = utf8_next(text, at);
    switch (c) {
      case 0x00A0: cs.push_back(U' '); break;
      case 0x00B7: case 0x00D7: case 0x2217: case 0x2219: case 0x22C5: cs.push_back(U'*'); break;
      // Every minus sign; the dashes are below with their category.
      case 0x02D7: case 0x2212: case 0x2796: cs.push_back(U'-'); break;
      case 0x2018: case 0x2019: cs.push_back(U'\''); break;
      case 0x201C: case 0x201D: cs.push_back(U'"'); break;
      case 0x2264: cs.push_back(U'<'); cs.push_back(U'='); break;
      case 0x2265: cs.push_back(U'>'); cs.push_back(U'='); break;
      default:
        // Every dash a keyboard or a word processor puts before a number is
        // its sign (hyphens, the figure dash, the small and full-width forms).
        cs.push_back(c >= 0x80 && u_charType(static_cast<UChar32>(c)) == U_DASH_PUNCTUATION ? U'-' : c);
    }
  }
  return cs;
}

// Line and paragraph breaks, and the tabs that part the cells of a table.
bool breaks_line(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\t' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_digit_at(const Chars& cs, std::size_t k) { return k < cs.size() && is_ascii_digit(cs[k]); }

// The end of a run of digits from k, with single "_" between two digits as
// Python writes digit groups ("1_000"): such a run is one number, as the
// runtime's float() reads it, not a number and then a word.
std::size_t digits_end(const Chars& cs, std::size_t k) {
  while (is_digit_at(cs, k) || (k < cs.size() && cs[k] == U'_' && k > 0 && is_ascii_digit(cs[k - 1]) &&
                                 is_digit_at(cs, k + 1)))
    ++k;
  return k;
}

// Characters that may stand right before a sign that belongs to its number:
// "x = -5", "(-5)", "[-1, -2]", "a <-3". After a letter, digit or "^" a "-"
// is an operator ("x-5", "10^-3").
bool opens_signed_number(char32_t c) {
  switch (c) {
    case U'(': case U'[': case U'{': case U',': case U'=': case U':': case U';': case U'<': case U'>':
      return true;
    default:
      return is_white_space(c);
  }
}

// An optional sign; digits, digits "." digits, digits "." or "." digits;
// optionally e/E, an optional sign and digits.
bool is_decimal_literal(std::u32string_view s) {
  std::size_t k = 0;
  if (k < s.size() && (s[k] == U'+' || s[k] == U'-')) ++k;
  std::size_t digits = 0;
  while (k < s.size() && is_ascii_digit(s[k])) ++k, ++digits;
  if (k < s.size() && s[k] == U'.') {
    ++k;
    while (k < s.size() && is_ascii_digit(s[k])) ++k, ++digits;
  }
  if (digits == 0) return false;
  if (k < s.size() && (s[k] == U'e' || s[k] == U'E')) {
    ++k;
    if (k < s.size() && (s[k] == U'+' || s[k] == U'-')) ++k;
    std::size_t exp_digits = 0;
    while (k < s.size() && is_ascii_digit(s[k])) ++k, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return k == s.size();
}

std::u32string_view trim_chars(std::u32string_view s) {
  while (!s.empty() && is_white_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_white_space(s.back())) s.remove_suffix(1);
  return s;
}

// "(1,2 , 3)" as the list token "(1, 2, 3)": the characters strictly between
// the "(" at i and the first "(" or ")" after it (at c), when that is a ")",
// split at commas into at least two decimal literals. Empty when it is no
// such list.
std::string paren_list(const Chars& cs, std::size_t i, std::size_t c, std::size_t& after) {
  if (c >= cs.size() || cs[c] != U')') return {};
  const std::u32string_view inner(cs.data() + i + 1, c - i - 1);
  // "(800, 1,200)": a comma between digits beside commas with blanks may
  // group thousands or part two items; no list either way.
  bool blank_after = false, between_digits = false;
  for (std::size_t k = 0; k + 1 < inner.size(); ++k) {
    if (inner[k] != U',') continue;
    blank_after = blank_after || is_white_space(inner[k + 1]);
    between_digits = between_digits || (k > 0 && is_ascii_digit(inner[k - 1]) && is_ascii_digit(inner[k + 1]));
  }
  if (blank_after && between_digits) return {};
  std::string raw = "(";
  std::size_t parts = 0, from = 0;
  while (true) {
    const std::size_t comma = inner.find(U',', from);
    const std::u32string_view part = trim_chars(inner.substr(from, comma == inner.npos ? inner.npos : comma - from));
    if (++parts > 2000) return {};
    bool has_digit = false;
    for (char32_t ch : part) {
      if (is_ascii_digit(ch)) {
        has_digit = true;
      } else if (ch != U'+' && ch != U'-' && ch != U'.' && ch != U'e' && ch != U'E') {
        return {};
      }
    }
    if (!has_digit || !is_decimal_literal(part)) return {};
    if (parts > 1) raw += ", ";
    for (char32_t ch : part) raw += static_cast<char>(ch);  // ASCII only, checked above
    if (comma == inner.npos) break;
    from = comma + 1;
  }
  if (parts < 2) return {};
  raw += ')';
  after = c + 1;
  return raw;
}

// The extent of a number starting at i (a sign already accepted), or i when
// none starts there.
std::size_t number_end(const Chars& cs, std::size_t i) {
  std::size_t k = i;
  if (cs[k] == U'+' || cs[k] == U'-') ++k;
  k = digits_end(cs, k);
  if (k < cs.size() && cs[k] == U'.' && is_digit_at(cs, k + 1)) k = digits_end(cs, k + 1);
  // "2e5" is one number; in "2e5m" and "2e" the "e" starts a word.
  if (k < cs.size() && (cs[k] == U'e' || cs[k] == U'E')) {
    std::size_t e = k + 1;
    if (e < cs.size() && (cs[e] == U'+' || cs[e] == U'-')) ++e;
    if (is_digit_at(cs, e)) {
      e = digits_end(cs, e);
      if (e >= cs.size() || !is_letter_char(cs[e])) k = e;
    }
  }
  return k;
}

bool starts_number(const Chars& cs, std::size_t i) {
  const char32_t c = cs[i];
  if (is_ascii_digit(c)) return true;
  if (c == U'.') return is_digit_at(cs, i + 1);
  if (c != U'+' && c != U'-') return false;
  const bool digits_follow = is_digit_at(cs, i + 1) || (i + 1 < cs.size() && cs[i + 1] == U'.' && is_digit_at(cs, i + 2));
  return digits_follow && (i == 0 || opens_signed_number(cs[i - 1]));
}

// A "-" or "'" inside a word must be followed by a letter: "manning's",
// "kN-m", but "x-2" is three tokens.
bool continues_word(const Chars& cs, std::size_t k) {
  const char32_t c = cs[k];
  if (c == U'_' || is_alnum_char(c)) return true;
  return (c == U'-' || c == U'\'') && k + 1 < cs.size() && is_letter_char(cs[k + 1]);
}

Token make_token(TokenKind kind, std::string raw, bool spaced) {
  Token t;
  t.text = lower_text(raw);
  t.raw = std::move(raw);
  t.spaced = spaced;
  t.kind = kind;
  return t;
}

} // namespace

std::string lower_text(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return unicode_lower(s);
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::vector<Token> tokenize_question(std::string_view text) {
  const Chars cs = prepare(text);
  const std::size_t n = cs.size();
  // Where each "(" looks for its list end and where each "[" closes, found
  // in one pass each, so that a text full of unmatched brackets costs no
  // more than any other.
  std::vector<std::size_t> next_paren(n + 1, n), closing(n, n);
  for (std::size_t k = n; k-- > 0;) next_paren[k] = (cs[k] == U'(' || cs[k] == U')') ? k : next_paren[k + 1];
  std::vector<std::size_t> open;
  for (std::size_t k = 0; k < n; ++k) {
    if (cs[k] == U'[') open.push_back(k);
    if (cs[k] == U']' && !open.empty()) {
      closing[open.back()] = k;
      open.pop_back();
    }
  }
  std::vector<Token> out;
  out.reserve(std::min(n / 2 + 1, QUESTION_TOKEN_LIMIT));
  std::size_t i = 0;
  bool line_break = false;  // in the white space since the last token
  while (i < n && out.size() < QUESTION_TOKEN_LIMIT) {
    const char32_t c = cs[i];
    if (is_white_space(c)) {
      line_break = line_break || breaks_line(c);
      ++i;
      continue;
    }
    const bool line_start = std::exchange(line_break, false) && !out.empty();
    const auto push = [&](Token t) {
      t.line_start = line_start;
      out.push_back(std::move(t));
    };
    const bool spaced = i == 0 || is_white_space(cs[i - 1]);
    if (c == U'(' && i + 1 < n) {
      std::size_t after = i;
      std::string raw = paren_list(cs, i, next_paren[i + 1], after);
      if (!raw.empty()) {
        Token t;
        t.text = raw;
        t.raw = std::move(raw);
        t.spaced = spaced;
        t.kind = TokenKind::list;
        push(std::move(t));
        i = after;
        continue;
      }
    }
    if (c == U'[') {
      // Only the square brackets count; the inside is the list reader's.
      const std::size_t k = closing[i];
      if (k < n) {
        push(make_token(TokenKind::list, encode_utf8(cs, i, k + 1), spaced));
        i = k + 1;
        continue;
      }
    }
    if (starts_number(cs, i)) {
      const std::size_t end = number_end(cs, i);
      Token t = make_token(TokenKind::number, encode_utf8(cs, i, end), spaced);
      t.value = parse_float_text(t.raw).value_or(std::numeric_limits<double>::quiet_NaN());
      push(std::move(t));
      i = end;
      continue;
    }
    if (c == U'_' || is_letter_char(c)) {
      std::size_t k = i + 1;
      while (k < n && continues_word(cs, k)) ++k;
      push(make_token(TokenKind::word, encode_utf8(cs, i, k), spaced));
      i = k;
      continue;
    }
    push(make_token(TokenKind::symbol, encode_utf8(cs, i, i + 1), spaced));
    ++i;
  }
  return out;
}

CoreRange question_core(std::span<const Token> tokens) {
  static constexpr std::array<std::array<std::string_view, 2>, 19> kFillers = {{
      {"please"}, {"can", "you"}, {"could", "you"}, {"what", "is"}, {"what", "are"}, {"what's"}, {"whats"},
      {"find"}, {"compute"}, {"calculate"}, {"determine"}, {"evaluate"}, {"give"}, {"get"}, {"obtain"},
      {"tell", "me"}, {"work", "out"}, {"me"}, {"the"},
  }};
  CoreRange r{0, tokens.size()};
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const auto& phrase : kFillers) {
      const std::size_t words = phrase[1].empty() ? 1 : 2;
      if (words >= r.end - r.start) continue;  // a token must remain after it
      bool match = true;
      for (std::size_t k = 0; k < words && match; ++k) {
        const Token& t = tokens[r.start + k];
        match = t.kind == TokenKind::word && t.text == phrase[k];
      }
      if (match) {
        r.start += words;
        stripped = true;
        break;
      }
    }
  }
  while (r.end > r.start) {
    const Token& t = tokens[r.end - 1];
    if (t.kind != TokenKind::symbol || (t.raw != "." && t.raw != "?" && t.raw != "!")) break;
    --r.end;
  }
  return r;
}

std::vector<Token> core_tokens(std::string_view text) {
  std::vector<Token> tokens = tokenize_question(text);
  const CoreRange r = question_core(tokens);
  return {std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(r.start)),
          std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(r.end))};
}

} // namespace zu
