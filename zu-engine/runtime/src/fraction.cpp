//===- fraction.cpp - Exact fractions from the decimal text of doubles ----===//

#include "zu/runtime/fraction.h"

#include "zu/base/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "zu/base/num.h"
#include "zu/runtime/ops.h"

namespace zu {

namespace {

// The exponent n must not be negative: the cast to unsigned long would turn it into a huge power.
mpz_class ten_to(long n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
  return p;
}

}  // namespace

// Strips spaces and one sign, then reads either "n/d" or a decimal, and applies the sign last.
// Because the sign is taken first, "-3/4" is read but "3/-4" is not. Text in neither form gives
// nothing.
std::optional<mpq_class> parse_fraction_literal(std::string_view t) {
  t = trim_str_space(t);
  // One optional sign.
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  mpq_class result;
  // "n/d", both parts bare digits.
  if (auto slash = t.find('/'); slash != std::string_view::npos) {
    std::string_view n = t.substr(0, slash), d = t.substr(slash + 1);
    if (n.empty() || d.empty() || !all_digits(n) || !all_digits(d)) return std::nullopt;
    mpz_class num(std::string(n), 10), den(std::string(d), 10);
    // Checked before the fraction is built, since a rational cannot have a zero denominator.
    if (sgn(den) == 0) return std::nullopt;
    result = fraction_new(num, den);
  } else {
    // Decimal form, with an optional exponent.
    std::string_view mantissa = t, exponent_text;
    if (auto e = t.find_first_of("eE"); e != std::string_view::npos) {
      mantissa = t.substr(0, e);
      exponent_text = t.substr(e + 1);
    }
    std::int64_t exponent = 0;
    // The size test catches an "e" with nothing after it, so "1e" is refused below instead of
    // being read as 1.
    if (!exponent_text.empty() || mantissa.size() != t.size()) {
      std::string_view digits = exponent_text;
      bool neg_exp = false;
      if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        neg_exp = digits[0] == '-';
        digits.remove_prefix(1);
      }
      if (digits.empty() || !all_digits(digits)) return std::nullopt;
      std::uint64_t mag = 0;
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), mag);
      if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
      // A negative exponent may be one larger in magnitude, which reaches INT64_MIN. The unsigned
      // 0 - mag then wraps to it without signed overflow.
      if (mag > static_cast<std::uint64_t>(INT64_MAX) + (neg_exp ? 1 : 0)) return std::nullopt;
      exponent = neg_exp ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
    }
    std::string_view int_digits = mantissa, frac_digits;
    if (auto dot = mantissa.find('.'); dot != std::string_view::npos) {
      int_digits = mantissa.substr(0, dot);
      frac_digits = mantissa.substr(dot + 1);
    }
    // Either part may be empty ("5.", ".5"), not both.
    if (int_digits.empty() && frac_digits.empty()) return std::nullopt;
    if ((!int_digits.empty() && !all_digits(int_digits)) || (!frac_digits.empty() && !all_digits(frac_digits)))
      return std::nullopt;
    // The point is dropped and paid for in the scale: "12.50e1" joins to 1250 with scale 1 - 2 =
    // -1, giving 1250/10 = 125.
    std::string joined = std::string(int_digits) + std::string(frac_digits);
    std::size_t first = joined.find_first_not_of('0');
    mpz_class n = first == std::string::npos ? mpz_class(0) : mpz_class(joined.substr(first), 10);
    // The scale is checked before it is formed, so no exponent can overflow it.
    const auto frac_len = static_cast<std::int64_t>(frac_digits.size());
    // Keeps the scale within -100000 to 100000, which also bounds the size of the power of ten. A
    // zero mantissa is no exception: "0e200000" gives nothing.
    if (exponent > 100000 + frac_len || exponent < -100000 + frac_len) return std::nullopt;
    const std::int64_t scale = exponent - frac_len;
    if (scale >= 0)
      result = mpq_class(n * ten_to(static_cast<long>(scale)));
    else
      result = fraction_new(n, ten_to(static_cast<long>(-scale)));
  }
  // A zero result has no sign.
  if (negative) result = -result;
  return result;
}

// Goes through the repr, so a double whose repr is "0.1" becomes 1/10, not its exact binary value.
// NaN and infinities give nothing.
std::optional<mpq_class> fraction_from_text(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return parse_fraction_literal(float_repr(x));
}

}  // namespace zu
