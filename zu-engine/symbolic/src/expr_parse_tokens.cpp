//===- expr_parse_tokens.cpp - Tokens and number literals of a typed formula --===//
//
// Tokens of a typed formula, and number literals, in the manner of Python's
// tokenizer for one expression: blanks, comments and bracketed line breaks
// are skipped; a line break outside brackets ends the expression and only
// blank or comment lines may follow it.
#include "zu/symbolic/expr_parse.h"

#include <array>

#include <unicode/uchar.h>

#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu {

namespace {

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Names open with a letter, "_" or an alphabetic character from U+00AA
// (the first non-ASCII letter); they go on with digits and with numeric
// characters from U+00B2 (superscript two) as well.
bool starts_name(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || c == U'_';
  return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool continues_name(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || is_ascii_digit(c) || c == U'_';
  const auto u = static_cast<UChar32>(c);
  if (c >= 0xAA && u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  return c >= 0xB2 && (U_GET_GC_MASK(u) & U_GC_N_MASK) != 0;
}

bool is_string_prefix(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
  if (to - from > 2) return false;
  for (std::size_t i = from; i < to; ++i) {
    switch (cps[i]) {
      case U'r': case U'R': case U'b': case U'B': case U'u': case U'U': case U'f': case U'F': break;
      default: return false;
    }
  }
  return true;
}

// The end of the string literal whose opening quote is at `at`, or nothing
// when it is not closed. A backslash hides the character after it.
std::optional<std::size_t> string_end(const std::vector<char32_t>& cps, std::size_t at) {
  const char32_t q = cps[at];
  const std::size_t n = cps.size();
  if (at + 2 < n && cps[at + 1] == q && cps[at + 2] == q) {
    // Triple-quoted: the shortest, """""", takes six characters.
    if (n - at < 6) return std::nullopt;
    for (std::size_t j = at + 3; j < n;) {
      if (cps[j] == U'\\') {
        j += 2;
        continue;
      }
      if (j + 2 < n && cps[j] == q && cps[j + 1] == q && cps[j + 2] == q) return j + 3;
      ++j;
    }
    return std::nullopt;
  }
  for (std::size_t j = at + 1; j < n;) {
    const char32_t c = cps[j];
    if (c == U'\\') {
      j += 2;
      continue;
    }
    if (c == U'\n') return std::nullopt;
    if (c == q) return j + 1;
    ++j;
  }
  return std::nullopt;
}

// After a line break outside brackets the expression has ended: every line
// that follows must be blank or a comment.
bool only_blank_or_comment_lines(const std::vector<char32_t>& cps, std::size_t from) {
  std::size_t line = from;
  for (std::size_t i = from; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != U'\n') continue;
    const std::string text = encode_utf8(cps, line, i);
    const std::string_view trimmed = trim_white_space(text);
    if (!trimmed.empty() && trimmed.front() != '#') return false;
    line = i + 1;
  }
  return true;
}

constexpr std::array<std::string_view, 5> kThreeCharOps = {"**=", "//=", ">>=", "<<=", "..."};
constexpr std::array<std::string_view, 19> kTwoCharOps = {"**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->", ":=",
                                                          "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@="};
constexpr std::string_view kOneCharOps = "+-*/%@&|^~<>()[]{},:.;=";

// The operator at `at`, longest first, or nothing.
std::optional<std::string_view> operator_at(const std::vector<char32_t>& cps, std::size_t at) {
  // Operators are ASCII: the ASCII characters from `at`, at most three.
  char buf[3];
  std::size_t len = 0;
  while (len < 3 && at + len < cps.size() && cps[at + len] < 0x80) {
    buf[len] = static_cast<char>(cps[at + len]);
    ++len;
  }
  const std::string_view ahead(buf, len);
  for (std::string_view op : kThreeCharOps)
    if (ahead.starts_with(op)) return op;
  for (std::string_view op : kTwoCharOps)
    if (ahead.starts_with(op)) return op;
  if (len > 0) {
    const std::size_t one = kOneCharOps.find(buf[0]);
    if (one != std::string_view::npos) return kOneCharOps.substr(one, 1);
  }
  return std::nullopt;
}

// The text of a number token from `i`, which it moves past: letters,
// digits, points and underscores, and a sign right after an exponent letter
// unless the literal is hexadecimal.
std::string scan_number(const std::vector<char32_t>& cps, std::size_t& i) {
  std::string t;
  for (; i < cps.size(); ++i) {
    const char32_t d = cps[i];
    if (is_ascii_letter(d) || is_ascii_digit(d) || d == U'.' || d == U'_') {
      t += static_cast<char>(d);
      continue;
    }
    const bool after_exponent = !t.empty() && (t.back() == 'e' || t.back() == 'E');
    const bool hex = t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    if ((d == U'+' || d == U'-') && after_exponent && !hex) {
      t += static_cast<char>(d);
      continue;
    }
    break;
  }
  return t;
}

}  // namespace

std::optional<std::vector<ExprToken>> expr_tokenize(std::string_view text) {
  const std::vector<char32_t> cps = decode_utf8(text);
  const std::size_t n = cps.size();
  std::vector<ExprToken> tokens;
  long depth = 0;
  std::size_t i = 0;
  while (i < n) {
    const char32_t c = cps[i];
    // Blanks.
    if (c == U'\t' || c == U'\f' || c == U' ') {
      ++i;
      continue;
    }
    // Line breaks: inside brackets a blank, outside the end.
    if (c == U'\n' || c == U'\r') {
      if (depth > 0) {
        ++i;
        continue;
      }
      if (!only_blank_or_comment_lines(cps, i)) return std::nullopt;
      break;
    }
    // A comment runs to the line feed.
    if (c == U'#') {
      while (i < n && cps[i] != U'\n') ++i;
      continue;
    }
    // A backslash joins the next line.
    if (c == U'\\') {
      if (i + 1 >= n || (cps[i + 1] != U'\n' && cps[i + 1] != U'\r')) return std::nullopt;
      i += 2;
      continue;
    }
    // A number starts with a digit, or a point before a digit.
    if (is_ascii_digit(c) || (c == U'.' && i + 1 < n && is_ascii_digit(cps[i + 1]))) {
      tokens.push_back({ExprTokenKind::Number, scan_number(cps, i)});
      continue;
    }
    // Names, or the prefix of a string.
    if (starts_name(c)) {
      std::size_t j = i + 1;
      while (j < n && continues_name(cps[j])) ++j;
      if (j < n && (cps[j] == U'\'' || cps[j] == U'"') && is_string_prefix(cps, i, j)) {
        const std::optional<std::size_t> end = string_end(cps, j);
        if (!end) return std::nullopt;
        tokens.push_back({ExprTokenKind::String, {}});
        i = *end;
        continue;
      }
      tokens.push_back({ExprTokenKind::Name, encode_utf8(cps, i, j)});
      i = j;
      continue;
    }
    // Strings.
    if (c == U'\'' || c == U'"') {
      const std::optional<std::size_t> end = string_end(cps, i);
      if (!end) return std::nullopt;
      tokens.push_back({ExprTokenKind::String, {}});
      i = *end;
      continue;
    }
    // Operators and brackets.
    const std::optional<std::string_view> op = operator_at(cps, i);
    if (!op) return std::nullopt;
    if (op->size() == 1) {
      const char b = (*op)[0];
      if (b == '(' || b == '[' || b == '{') ++depth;
      if (b == ')' || b == ']' || b == '}') {
        if (--depth < 0) return std::nullopt;
      }
    }
    i += op->size();
    tokens.push_back({ExprTokenKind::Operator, std::string(*op)});
  }
  if (depth != 0) return std::nullopt;
  tokens.push_back({ExprTokenKind::End, {}});
  return tokens;
}

namespace {

// The literal's digits with its underscores taken out; none unless each
// underscore stands between two hexadecimal digits, or when nothing is
// left.
std::optional<std::string> without_underscores(const std::string& s) {
  auto is_hex = [](char ch) { return is_ascii_digit(ch) || (ch >= 'a' && ch <= 'f'); };
  if (!s.empty() && s.front() == '_') return std::nullopt;
  std::string digits;
  digits.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '_') {
      digits += s[i];
      continue;
    }
    if (i + 1 >= s.size() || !is_hex(s[i - 1]) || !is_hex(s[i + 1])) return std::nullopt;
  }
  if (digits.empty()) return std::nullopt;
  return digits;
}

// A float's form: a mantissa of digits with at most one point, then an
// optional exponent of a sign and digits; a point or an exponent there must
// be.
bool float_form(std::string_view digits) {
  std::string_view mantissa = digits;
  bool has_exponent = false;
  if (const std::size_t e = digits.find('e'); e != std::string::npos) {
    std::string_view exponent = digits.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.remove_prefix(1);
    if (exponent.empty()) return false;
    for (char ch : exponent)
      if (!is_ascii_digit(ch)) return false;
    mantissa = mantissa.substr(0, e);
    has_exponent = true;
  }
  if (mantissa.empty() || mantissa == ".") return false;
  int points = 0;
  for (char ch : mantissa) {
    if (ch == '.') {
      ++points;
    } else if (!is_ascii_digit(ch)) {
      return false;
    }
  }
  return !(points > 1 || (points == 0 && !has_exponent));
}

}  // namespace

std::optional<ParseNodePtr> read_number_literal(std::string_view text) {
  // Letters in lower case.
  std::string s(text);
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  // An imaginary literal is its number with a "j" after it, read by the
  // same steps (so a run of j's strips one at a time).
  bool imaginary = false;
  while (!s.empty() && s.back() == 'j') {
    s.pop_back();
    imaginary = true;
  }
  const std::optional<std::string> cleaned = without_underscores(s);
  if (!cleaned) return std::nullopt;
  const std::string& digits = *cleaned;
  auto node = std::make_unique<ParseNode>();
  node->count = 1;
  // A decimal integer; a leading zero only in a run of zeros.
  if (all_digits(digits)) {
    if (digits.size() >= 2 && digits[0] == '0' && digits.find_first_not_of('0') != std::string::npos)
      return std::nullopt;
    node->kind = imaginary ? ParseKind::Constant : ParseKind::Integer;
    if (!imaginary) node->integer.set_str(digits, 10);
    return node;
  }
  if (!float_form(digits)) return std::nullopt;
  node->kind = imaginary ? ParseKind::Constant : ParseKind::Decimal;
  if (!imaginary) {
    const std::optional<double> v = parse_float_text(digits);
    if (!v) return std::nullopt;  // the checks above leave only literals float() reads
    node->decimal = *v;
  }
  return node;
}

} // namespace zu
