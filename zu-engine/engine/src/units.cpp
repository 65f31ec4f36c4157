//===- units.cpp - Unit texts, dimensions and conversion to SI ------------===//

#include "zu/engine/units.h"

#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include <unicode/uchar.h>

#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu {

namespace {

using i128 = __int128;

// [SECTION] Exact exponents

std::optional<Rational64> reduce(i128 n, i128 d) {
  // A zero denominator gives no value. A negative one hands its sign to the numerator, so 6/-4
  // becomes -6/4 and then, divided by the common divisor 2, -3/2.
  if (d == 0) return std::nullopt;
  if (d < 0) n = -n, d = -d;
  i128 a = n < 0 ? -n : n, b = d;
  // Euclid's algorithm leaves the greatest common divisor in a. For a numerator of 0 that is d
  // itself, so zero comes out as 0/1 whatever its denominator was.
  while (b != 0) {
    i128 t = a % b;
    a = b;
    b = t;
  }
  if (a > 1) n /= a, d /= a;
  // The range check comes after the reduction, so a large intermediate product is accepted as long
  // as its lowest terms fit 64 bits.
  if (n < INT64_MIN || n > INT64_MAX || d > INT64_MAX) return std::nullopt;
  return Rational64{static_cast<std::int64_t>(n), static_cast<std::int64_t>(d)};
}

// Computes x + sign * y over the common denominator, with sign 1 or -1. Each product of two 64-bit
// values stays below 2^126 in size, so their sum still fits in i128 before reduce shortens it.
std::optional<Rational64> add(Rational64 x, Rational64 y, int sign) {
  return reduce(static_cast<i128>(x.num) * y.den + sign * static_cast<i128>(y.num) * x.den,
                static_cast<i128>(x.den) * y.den);
}

// [SECTION] Characters

// A letter or digit of any script.
bool is_alnum(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  // The number categories beyond plain digits are included, so a character such as a one-half sign
  // also counts.
  auto t = u_charType(u);
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// The micro sign and the Greek letter mu look alike but are separate code points; both must be
// accepted, here and in prefix_factor.
constexpr char32_t kDegree = 0x00B0, kMicro = 0x00B5, kMu = 0x03BC, kOmega = 0x03A9;

bool is_symbol_char(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == kDegree || c == kMicro || c == kMu || c == kOmega;
}

// [SECTION] Tables

Dimension dim(int kg, int m, int s, int a = 0, int k = 0, int mol = 0, int cd = 0, int rad = 0) {
  // The argument order is the index order of Dimension::exp, which the reader walks by position.
  // Each exponent starts as a whole number over 1: the newton's dim(1, 1, -2) is kg m s^-2.
  Dimension d;
  const int e[8] = {kg, m, s, a, k, mol, cd, rad};
  for (int i = 0; i < 8; ++i) d.exp[static_cast<std::size_t>(i)] = {e[i], 1};
  return d;
}

// One unit symbol with its factor to SI. takes_prefix says whether lookup_symbol may split a
// prefix off in front of it: "g" takes one and "kg" does not, so "mg" is read and "mkg" is
// refused.
struct TableRow {
  const char* symbol;
  Dimension dimension;
  double scale;
  bool takes_prefix;
};

// Built once, on first use, and shared by every thread as read-only data. Symbols are compared
// exactly, so case matters: "cal" is 4.184 J and "Cal" is 4184 J.
const std::vector<TableRow>& unit_table() {
  static const std::vector<TableRow> rows = {
      {"m", dim(0, 1, 0), 1, true},
      {"g", dim(1, 0, 0), 0.001, true},
      {"kg", dim(1, 0, 0), 1, false},
      {"t", dim(1, 0, 0), 1000, false},
      {"s", dim(0, 0, 1), 1, true},
      {"min", dim(0, 0, 1), 60, false},
      {"h", dim(0, 0, 1), 3600, false},
      {"hr", dim(0, 0, 1), 3600, false},
      {"day", dim(0, 0, 1), 86400, false},
      // The model's own texts write days as "d" ("10 m/d", "t = 1 d").
      {"d", dim(0, 0, 1), 86400, false},
      {"yr", dim(0, 0, 1), 31557600, false},
      {"A", dim(0, 0, 0, 1), 1, true},
      {"K", dim(0, 0, 0, 0, 1), 1, true},
      {"mol", dim(0, 0, 0, 0, 0, 1), 1, true},
      {"cd", dim(0, 0, 0, 0, 0, 0, 1), 1, false},
      {"rad", dim(0, 0, 0, 0, 0, 0, 0, 1), 1, true},
      {"%", dim(0, 0, 0), 0.01, false},
      {"L", dim(0, 3, 0), 0.001, true},
      {"ha", dim(0, 2, 0), 1e4, false},  // the hectare of catchment areas
      {"ft", dim(0, 1, 0), 0.3048, false},
      {"yd", dim(0, 1, 0), 0.9144, false},
      {"mi", dim(0, 1, 0), 1609.344, false},
      {"mph", dim(0, 1, -1), 0.44704, false},
      {"Hz", dim(0, 0, -1), 1, true},
      {"rpm", dim(0, 0, -1, 0, 0, 0, 0, 1), 0.10471975511965977, false},  // 2*pi/60
      {"N", dim(1, 1, -2), 1, true},
      {"Pa", dim(1, -1, -2), 1, true},
      {"bar", dim(1, -1, -2), 100000, true},
      {"atm", dim(1, -1, -2), 101325, false},
      {"mmHg", dim(1, -1, -2), 133.322387415, false},
      {"J", dim(1, 2, -2), 1, true},
      {"Nm", dim(1, 2, -2), 1, false},
      {"Wh", dim(1, 2, -2), 3600, true},
      {"eV", dim(1, 2, -2), 1.602176634e-19, true},
      {"cal", dim(1, 2, -2), 4.184, true},
      {"Cal", dim(1, 2, -2), 4184, false},
      {"W", dim(1, 2, -3), 1, true},
      {"VA", dim(1, 2, -3), 1, true},
      {"var", dim(1, 2, -3), 1, true},
      {"VAr", dim(1, 2, -3), 1, true},
      {"hp", dim(1, 2, -3), 745.6998715822702, false},
      {"C", dim(0, 0, 1, 1), 1, true},
      {"V", dim(1, 2, -3, -1), 1, true},
      {"F", dim(-1, -2, 4, 2), 1, true},
      {"\xCE\xA9", dim(1, 2, -3, -2), 1, true},  // Greek capital omega
      {"ohm", dim(1, 2, -3, -2), 1, true},
      {"S", dim(-1, -2, 3, 2), 1, true},
      {"mho", dim(-1, -2, 3, 2), 1, false},
      {"H", dim(1, 2, -2, -2), 1, true},
      {"T", dim(1, 0, -2, -1), 1, true},
      {"Wb", dim(1, 2, -2, -1), 1, true},
  };
  return rows;
}

// Tried only when the table has no entry; never prefixed.
std::optional<Unit> further_symbol(std::string_view s) {
  const double deg = 0.017453292519943295;  // pi/180
  if (s == "\xC2\xB0" || s == "deg") return Unit{deg, 0, dim(0, 0, 0, 0, 0, 0, 0, 1)};
  if (s == "rev") return Unit{6.283185307179586, 0, dim(0, 0, 0, 0, 0, 0, 0, 1)};
  // The one unit here with an offset; the offset checks in UnitReader exist for it.
  if (s == "\xC2\xB0" "C" || s == "degC") return Unit{1, 273.15, dim(0, 0, 0, 0, 1)};
  return std::nullopt;
}

// Prefixes are one code point long and case counts: 'm' is 1e-3, 'M' is 1e6.
std::optional<double> prefix_factor(char32_t c) {
  switch (c) {
    case 'G': return 1e9;
    case 'M': return 1e6;
    case 'k': return 1e3;
    case 'c': return 1e-2;
    case 'm': return 1e-3;
    case 'u':
    case kMicro:
    case kMu: return 1e-6;
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    case 'f': return 1e-15;
    default: return std::nullopt;
  }
}

// [SECTION] Reader

enum class TokenKind { Punct, One, Power, Symbol };

// A Power token's text begins with "^" and may still hold brackets and blanks; factor strips them.
struct Token {
  TokenKind kind;
  std::string text;
};

// Recursive descent over the tokens: term handles products and quotients, factor a single unit
// with its optional power, and brackets lead from factor back to term. A reader serves one read,
// since pos_ is not reset, and the text behind original_ must outlive it.
class UnitReader {
 public:
  UnitReader(std::vector<Token> tokens, std::string_view original) : tokens_(std::move(tokens)), original_(original) {}

  TextResult<Unit> read() {
    auto unit = term();
    if (!unit) return error_text(error_);
    // Tokens left over mean the text did not form one expression, as in "m s", where no operator
    // joins the two symbols, or "m)".
    if (pos_ != tokens_.size()) return error_text(not_a_unit());
    return *unit;
  }

 private:
  std::string not_a_unit() const { return "not a unit: " + std::string(original_); }

  // Records the message and returns the empty result, so that a failing step can do both in one
  // statement. Every failure below passes through here once, and read then reports error_.
  std::optional<Unit> fail(std::string message) {
    error_ = std::move(message);
    return std::nullopt;
  }

  bool at_punct(const char* p) const {
    return pos_ < tokens_.size() && tokens_[pos_].kind == TokenKind::Punct && tokens_[pos_].text == p;
  }

  // Operators group from the left with equal rank: "J/kg/K" divides by both, while "J/kg*K" is
  // (J/kg)*K.
  std::optional<Unit> term() {
    auto left = factor();
    if (!left) return std::nullopt;
    while (at_punct("*") || at_punct("/")) {
      const int sign = tokens_[pos_].text == "*" ? 1 : -1;
      ++pos_;
      auto right = factor();
      if (!right) return std::nullopt;
      // With an offset the conversion is no longer a plain factor, so a product would have no
      // single scale. This refuses "degC/m", and "1*degC" as well.
      if (left->offset != 0.0 || right->offset != 0.0)
        return fail("an offset unit cannot be combined with another unit");
      // Multiplying units adds their exponents and dividing subtracts them. For "km/h" the metre
      // exponent is 1 - 0 = 1 and the second exponent 0 - 1 = -1, with scale 1000 / 3600.
      for (std::size_t i = 0; i < 8; ++i) {
        auto e = add(left->dimension.exp[i], right->dimension.exp[i], sign);
        if (!e) return fail(not_a_unit());
        left->dimension.exp[i] = *e;
      }
      left->scale = sign > 0 ? left->scale * right->scale : left->scale / right->scale;
      left->offset = 0.0;
    }
    return left;
  }

  std::optional<Unit> factor() {
    // Reached when an operator or an opening bracket ends the text, as in "m/".
    if (pos_ >= tokens_.size()) return fail(not_a_unit());
    const Token& t = tokens_[pos_++];
    Unit unit;
    if (t.kind == TokenKind::One) {
      unit = Unit{1.0, 0.0, Dimension{}};
    } else if (t.kind == TokenKind::Punct && t.text == "(") {
      auto inner = term();
      if (!inner) return std::nullopt;
      // Also the message for "(m s)", because term stops at the second symbol.
      if (!at_punct(")")) return fail("unbalanced parenthesis");
      ++pos_;
      unit = *inner;  // its offset included: '(°C)' reads like '°C'
    } else if (t.kind == TokenKind::Power || (t.kind == TokenKind::Punct && t.text != "%")) {
      // An operator, closing bracket or power where a unit should begin, as in "/s" or "^2". "%"
      // is punctuation too, but it is a table symbol and goes on to the lookup.
      return fail(not_a_unit());
    } else {
      auto symbol = lookup_symbol(t.text);
      if (!symbol) return std::nullopt;
      unit = *symbol;
    }
    // The power binds to the factor just read, brackets included, so "(m/s)^2" squares both parts
    // and "m/s^2" just the second. A second power in a row is not taken here and makes the read
    // fail.
    if (pos_ < tokens_.size() && tokens_[pos_].kind == TokenKind::Power) {
      std::string_view p = tokens_[pos_++].text;
      p.remove_prefix(1);  // the "^"
      while (!p.empty() && (p.front() == ' ' || p.front() == '(' || p.front() == ')')) p.remove_prefix(1);
      while (!p.empty() && (p.back() == ' ' || p.back() == '(' || p.back() == ')')) p.remove_suffix(1);
      std::string compact;
      for (char c : p)
        if (c != ' ') compact += c;
      // The tokenizer checks the shape of a power, not its value: "^(1/0)" or a number beyond 64
      // bits gets this far and is refused here.
      auto r = parse_rational_text(compact);
      if (!r) return fail(not_a_unit());
      if (unit.offset != 0.0) return fail("an offset unit cannot be raised to a power");
      // The scale is raised in floating point while the exponents stay exact fractions: "cm^3" has
      // scale 0.01^3 = 1e-6 and metre exponent 3.
      unit.scale = std::pow(unit.scale, static_cast<double>(r->num) / static_cast<double>(r->den));
      auto d = dimension_pow(unit.dimension, r->num, r->den);
      if (!d) return fail(not_a_unit());
      unit.dimension = *d;
    }
    return unit;
  }

  // The whole text is tried before any split, so "min" is the minute and not a prefixed symbol.
  // Otherwise one prefix is split off: "mmol" is 1e-3 times "mol". The remainder is looked up in
  // the table alone, so a second prefix is not read.
  std::optional<Unit> lookup_symbol(const std::string& s) {
    if (auto e = unit_lookup(s)) return Unit{e->scale, 0.0, e->dimension};
    if (auto f = further_symbol(s)) return f;
    // Split by code point, not by byte, because the micro sign takes two bytes in UTF-8.
    auto cps = decode_utf8(s);
    if (cps.size() >= 2) {
      if (auto factor = prefix_factor(cps[0])) {
        auto rest = unit_lookup(encode_utf8(cps, 1));
        if (rest && rest->takes_prefix) return Unit{rest->scale * *factor, 0.0, rest->dimension};
      }
    }
    return fail("unknown unit: " + s);
  }

  std::vector<Token> tokens_;
  std::string_view original_;
  std::size_t pos_ = 0;
  std::string error_;
};

// Splits the normalised text into tokens; empty when a character may not
// begin or continue a token.
std::optional<std::vector<Token>> tokenize(const std::vector<char32_t>& c) {
  std::vector<Token> out;
  const std::size_t n = c.size();
  std::size_t i = 0;
  auto digits_from = [&](std::size_t j) {
    while (j < n && is_ascii_digit(c[j])) ++j;
    return j;
  };
  auto skip_space = [&](std::size_t j) {
    while (j < n && is_white_space(c[j])) ++j;
    return j;
  };
  while (i < n) {
    if (is_white_space(c[i])) {
      ++i;
      continue;
    }
    const char32_t ch = c[i];
    if (ch == '(' || ch == ')' || ch == '*' || ch == '/' || ch == '%') {
      out.push_back({TokenKind::Punct, encode_utf8(c, i, i + 1)});
      ++i;
    } else if (ch == '1') {
      // A 1 stands alone, as in "1/s". "10", "1.5" and "1m" are refused, since a unit text carries
      // no number of its own.
      if (i + 1 < n && (is_alnum(c[i + 1]) || c[i + 1] == '.' || c[i + 1] == '_')) return std::nullopt;
      out.push_back({TokenKind::One, "1"});
      ++i;
    } else if (ch == '^') {
      std::size_t j = i + 1;
      // In brackets the exponent is an integer or a ratio, such as "^(-1/2)"; a decimal there is
      // refused.
      if (j < n && c[j] == '(') {
        j = skip_space(j + 1);
        if (j < n && c[j] == '-') ++j;
        std::size_t k = digits_from(j);
        if (k == j) return std::nullopt;
        j = skip_space(k);
        if (j < n && c[j] == '/') {
          j = skip_space(j + 1);
          k = digits_from(j);
          if (k == j) return std::nullopt;
          j = skip_space(k);
        }
        if (j >= n || c[j] != ')') return std::nullopt;
        ++j;
      } else {
        // Without brackets the exponent is an integer or a decimal, such as "^-2" or "^0.5". A
        // slash after it is a division, so "m^2/s" is square metres per second.
        if (j < n && c[j] == '-') ++j;
        std::size_t k = digits_from(j);
        if (k == j) return std::nullopt;
        j = k;
        if (j + 1 < n && c[j] == '.' && is_ascii_digit(c[j + 1])) j = digits_from(j + 1);
      }
      out.push_back({TokenKind::Power, encode_utf8(c, i, j)});
      i = j;
    } else if (is_symbol_char(ch)) {
      std::size_t j = i;
      while (j < n && is_symbol_char(c[j])) ++j;
      // The longest run of symbol characters is one symbol, so "Nm" is looked up whole and not as
      // N times m.
      out.push_back({TokenKind::Symbol, encode_utf8(c, i, j)});
      i = j;
      // A power written as digits right after its symbol, as engineers
      // write "m2", "m3/s" and "kN/m3": the same as "^2".
      if (i < n && c[i] >= '1' && c[i] <= '9') {
        j = digits_from(i);
        // The added "^" gives the token the form factor expects. The first digit must be 1 to 9,
        // but the rest of the run follows: "m10" is the tenth power.
        out.push_back({TokenKind::Power, "^" + encode_utf8(c, i, j)});
        i = j;
      }
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

// Reads "3", "-1/2" or "0.5" as an exact fraction. The ratio and decimal forms pass through
// reduce, so "0.5" is 5/10 and then 1/2.
std::optional<Rational64> parse_rational_text(std::string_view text) {
  std::string_view t = trim_white_space(text);
  if (auto slash = t.find('/'); slash != std::string_view::npos) {
    auto n = parse_i64(trim_white_space(t.substr(0, slash)));
    auto d = parse_i64(trim_white_space(t.substr(slash + 1)));
    if (!n || !d || *d == 0) return std::nullopt;
    return reduce(*n, *d);
  }
  if (auto dot = t.find('.'); dot != std::string_view::npos) {
    // The sign is set aside and the digits on both sides of the point are joined: "-1.25" gives
    // 125 over 100, negated and reduced to -5/4.
    const bool negative = !t.empty() && t[0] == '-';
    std::string_view before = t.substr(0, dot), after = t.substr(dot + 1);
    while (!before.empty() && (before[0] == '+' || before[0] == '-')) before.remove_prefix(1);
    if (after.size() > 18) return std::nullopt;  // 10^19 passes the 64-bit range
    auto joined = parse_i64(std::string(before) + std::string(after));
    if (!joined) return std::nullopt;
    std::int64_t den = 1;
    for (std::size_t k = 0; k < after.size(); ++k) den *= 10;
    return reduce(negative ? -static_cast<i128>(*joined) : static_cast<i128>(*joined), den);
  }
  auto n = parse_i64(t);
  if (!n) return std::nullopt;
  return Rational64{*n, 1};
}

// Matches the table's own symbols exactly; prefixed forms such as "km" and the symbols of
// further_symbol are not found here.
std::optional<UnitEntry> unit_lookup(std::string_view symbol) {
  for (const TableRow& row : unit_table())
    if (symbol == row.symbol) return UnitEntry{row.dimension, row.scale, row.takes_prefix};
  return std::nullopt;
}

// Multiplies each exponent by num/den. A square root of an area works out exactly: 2/1 times 1/2
// is 2/2, reduced to 1/1.
std::optional<Dimension> dimension_pow(const Dimension& d, std::int64_t num, std::int64_t den) {
  Dimension out;
  for (std::size_t i = 0; i < 8; ++i) {
    auto e = reduce(static_cast<i128>(d.exp[i].num) * num, static_cast<i128>(d.exp[i].den) * den);
    if (!e) return std::nullopt;
    out.exp[i] = *e;
  }
  return out;
}

namespace {

TextResult<Unit> read_quantity(std::string_view text);

// Texts as keys, found by a string_view without making a string.
struct TextHash {
  using is_transparent = void;
  // A std::string and a string_view of the same characters hash alike, which lets stored keys be
  // found from a view.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

TextResult<Unit> parse_quantity(std::string_view text) {
  // Reading a unit is a function of its text alone, and the same few texts
  // come back in solve after solve: each thread keeps what it has read. The
  // memo is bounded by starting afresh once it holds kMemoLimit texts.
  constexpr std::size_t kMemoLimit = 512;
  thread_local std::unordered_map<std::string, TextResult<Unit>, TextHash, std::equal_to<>> memo;
  if (auto it = memo.find(text); it != memo.end()) return it->second;
  // Failures are remembered like successes, so a bad text gives the same message again without a
  // new read.
  TextResult<Unit> read = read_quantity(text);
  if (memo.size() >= kMemoLimit) memo.clear();
  memo.emplace(std::string(text), read);
  return read;
}

namespace {

// Rewrites the alternative spellings to one form, trims, splits into tokens and parses. The order
// matters: tokenize knows just "^" and "*", not superscripts, raised dots or "**".
TextResult<Unit> read_quantity(std::string_view text) {
  // Superscripts, dots and the minus sign to their ASCII forms.
  std::vector<char32_t> normal;
  for (char32_t c : decode_utf8(text)) {
    switch (c) {
      case 0x00B2: normal.insert(normal.end(), {'^', '2'}); break;
      case 0x00B3: normal.insert(normal.end(), {'^', '3'}); break;
      case 0x00B7:
      case 0x22C5: normal.push_back('*'); break;
      case 0x2212: normal.push_back('-'); break;
      default: normal.push_back(c);
    }
  }
  // "**" is a power.
  std::vector<char32_t> c;
  // Runs on the rewritten characters, so that "m**2" reaches the tokenizer as "m^2".
  for (std::size_t i = 0; i < normal.size(); ++i) {
    if (normal[i] == '*' && i + 1 < normal.size() && normal[i + 1] == '*') {
      c.push_back('^');
      ++i;
    } else {
      c.push_back(normal[i]);
    }
  }
  // Trimmed; the 60-character limit counts the rewritten text, where "m²"
  // is three characters.
  std::size_t b = 0, e = c.size();
  while (b < e && is_white_space(c[b])) ++b;
  while (e > b && is_white_space(c[e - 1])) --e;
  // The limit also bounds how deeply nested brackets can make the reader recurse.
  if (e == b || e - b > 60) return error_text("empty or oversized unit");
  std::vector<char32_t> trimmed(c.begin() + static_cast<std::ptrdiff_t>(b), c.begin() + static_cast<std::ptrdiff_t>(e));
  // Tokens, then the unit they spell; "not a unit" quotes the text as given,
  // not its rewritten form.
  auto tokens = tokenize(trimmed);
  if (!tokens) return error_text("not a unit: " + std::string(text));
  return UnitReader(std::move(*tokens), text).read();
}

}  // namespace

// The offset is in SI units and is added after scaling: 25 degC is 298.15 K as a temperature, but
// as a difference it is 25 K, so the offset is left out.
double to_si(double value, const Unit& unit, bool difference) {
  double si = value * unit.scale;
  return difference ? si : si + unit.offset;
}

}  // namespace zu
