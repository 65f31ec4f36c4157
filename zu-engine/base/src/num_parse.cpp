//===- num_parse.cpp - Python's float() of a text -----------------------------===//
#include "zu/base/num.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

#include "zu/base/text.h"

namespace zu {

namespace {

// Whether a checked literal that lies outside the double range overflows
// (true) or underflows (false): the decimal exponent of its first non-zero
// digit plus the written exponent (saturated) is positive or not.
bool literal_overflows(std::string_view lit) {
  const std::size_t e_at = std::min(lit.find_first_of("eE"), lit.size());
  const std::string_view mantissa = lit.substr(0, e_at);
  const auto point = static_cast<std::int64_t>(std::min(mantissa.find('.'), mantissa.size()));
  const auto first = static_cast<std::int64_t>(mantissa.find_first_of("123456789"));
  std::int64_t lead = first < point ? point - first - 1 : point - first;
  std::int64_t exp = 0;
  if (e_at < lit.size()) {
    std::size_t i = e_at + 1;
    bool neg = false;
    if (lit[i] == '+' || lit[i] == '-') neg = lit[i++] == '-';
    constexpr std::int64_t kCap = std::int64_t{1} << 40;  // far past any double's range
    for (; i < lit.size(); ++i) exp = std::min<std::int64_t>(kCap, exp * 10 + (lit[i] - '0'));
    if (neg) exp = -exp;
  }
  return lead + exp > 0;
}

// The decimal literal grammar: digits with an optional ".", at least one
// digit on either side of it, then an optional exponent with its own digits.
bool is_decimal_literal(std::string_view s) {
  std::size_t i = 0, int_digits = 0, frac_digits = 0;
  while (i < s.size() && is_ascii_digit(s[i])) ++i, ++int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::optional<double> parse_float_text(std::string_view text) {
  // Trim White_Space (CPython's float() keeps the separators U+001C to
  // U+001F that str.isspace() counts); nothing left fails. An ill-formed
  // byte is kept, and refused below.
  std::string_view s = trim_white_space(text);
  if (s.empty()) return std::nullopt;
  // One optional sign.
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Infinities and NaN, in any letter case; NaN carries no sign.
  if (equals_ignoring_ascii_case(s, "inf") || equals_ignoring_ascii_case(s, "infinity"))
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (equals_ignoring_ascii_case(s, "nan")) return std::numeric_limits<double>::quiet_NaN();
  // "_" only between two digits; then dropped, before the literal is checked.
  std::string lit;
  lit.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      if (i == 0 || i + 1 == s.size() || !is_ascii_digit(s[i - 1]) || !is_ascii_digit(s[i + 1])) return std::nullopt;
      continue;
    }
    lit += s[i];
  }
  // What is left must be one decimal literal, and may not open with a second
  // sign or an exponent letter.
  if (lit.empty() || lit[0] == 'e' || lit[0] == 'E' || lit[0] == '+' || lit[0] == '-') return std::nullopt;
  if (!is_decimal_literal(lit)) return std::nullopt;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(lit.data(), lit.data() + lit.size(), value, std::chars_format::general);
  if (end != lit.data() + lit.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range)
    value = literal_overflows(lit) ? std::numeric_limits<double>::infinity() : 0.0;
  else if (ec != std::errc())
    return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::int64_t> parse_i64(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  // -2^63 has no positive counterpart: the limit depends on the sign.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  for (char c : s) {
    if (!is_ascii_digit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

std::int64_t saturating_i64(double x) {
  if (std::isnan(x)) return 0;
  // 2^63 is exact as a double; every double below it truncates into range.
  if (x >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

}  // namespace zu
