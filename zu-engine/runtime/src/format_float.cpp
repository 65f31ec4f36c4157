//===- format_float.cpp - Format specs for floats and exact Fractions ---------===//
//
// Digits always come from exact conversions: std::to_chars with a precision
// rounds the double's exact binary value (ties to even), and Fractions are
// rounded with GMP integer division.
//
#include <charconv>
#include <cmath>
#include <string>

#include "zu/base/num.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/format.h"

namespace zu {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "digits" as a number; nothing when empty, not all ASCII digits or beyond
// 64 bits.
std::optional<std::uint64_t> read_digits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, 10);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// A precision part "." ["+"] digits; anything else gives no precision.
std::optional<std::uint64_t> read_precision(std::string_view part) {
  if (part.empty() || part[0] != '.') return std::nullopt;
  part.remove_prefix(1);
  if (!part.empty() && part[0] == '+') part.remove_prefix(1);
  return read_digits(part);
}

PyError precision_too_big() { return value_error(msg::kPrecisionTooBig); }

// The finite |x| written by to_chars in the given notation and precision,
// with "-" for a set sign bit.
std::string exact_digits(double x, std::chars_format notation, std::uint64_t p) {
  // At most 309 integer digits, the point, p decimals and an exponent.
  std::string buf(p + 340, '\0');
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), notation, static_cast<int>(p));
  (void)ec;  // the buffer is always large enough
  buf.resize(static_cast<std::size_t>(end - buf.data()));
  if (std::signbit(x)) buf.insert(0, "-");
  return buf;
}

// 'e': p digits after the point and an exponent of at least two digits, as
// C's printf (1234.5 at 2 gives 1.23e+03).
Result<std::string> float_scientific(double x, std::uint64_t p) {
  if (p > kMaxFloatPrecision) return precision_too_big();
  if (!std::isfinite(x)) return format_sig(6, x);
  return exact_digits(x, std::chars_format::scientific, p);
}

// The spec read as raw text: an optional "+", an optional ",", a precision
// part up to the first "%" or ASCII letter, and the type after it. Used for
// specs without a width, alignment or " " sign, and for specs that do not
// parse at all.
Result<std::string> raw_float_format(std::string_view spec, double x) {
  std::size_t i = 0;
  const bool force_sign = i < spec.size() && spec[i] == '+';
  if (force_sign) ++i;
  const bool grouping = i < spec.size() && spec[i] == ',';
  if (grouping) ++i;
  std::size_t j = i;
  while (j < spec.size() && spec[j] != '%' && !is_ascii_letter(spec[j])) ++j;
  const std::optional<std::uint64_t> precision = read_precision(spec.substr(i, j - i));
  const std::string_view type = spec.substr(j);

  std::string text;
  if (type.empty() || type == "g" || type == "G") {
    // 12 significant digits with no type, 6 for 'g'; format_sig's ceiling
    // is one digit more than the other types allow.
    const std::uint64_t p = precision.value_or(type.empty() ? 12 : 6);
    if (p > kMaxFloatPrecision + 1) return precision_too_big();
    text = format_sig(static_cast<unsigned>(p), x);
    if (grouping) text = group_thousands(text);
  } else if (type == "f" || type == "F") {
    text = TRY(float_fixed(x, precision.value_or(6), grouping));
  } else if (type == "%") {
    text = TRY(float_fixed(x * 100.0, precision.value_or(6), grouping));
    text += '%';
  } else if (type == "e" || type == "E") {
    text = TRY(float_scientific(x, precision.value_or(6)));
  } else {
    // Any other type, of one character or more, gives the repr.
    text = float_repr(x);
  }
  if (force_sign && text[0] != '-') text.insert(0, "+");
  return text;
}

}  // namespace

Result<std::string> float_fixed(double x, std::uint64_t p, bool grouping) {
  if (p > kMaxFloatPrecision) return precision_too_big();
  if (!std::isfinite(x)) return format_sig(6, x);
  std::string text = exact_digits(x, std::chars_format::fixed, p);
  if (grouping) text = group_thousands(text);
  return text;
}

Result<std::string> float_format(std::string_view spec, double x) {
  // No spec: the repr.
  if (spec.empty()) return float_repr(x);
  // A padded spec: format the body by the inner spec, then pad it.
  const std::optional<FormatSpec> parsed = format_spec_parse(spec);
  if (parsed && (parsed->width != 0 || parsed->align || parsed->sign == ' ')) {
    std::string inner;
    if (parsed->sign == '+') inner += '+';
    if (parsed->grouping) inner += *parsed->grouping;
    if (parsed->precision) inner += "." + std::to_string(*parsed->precision);
    inner += parsed->type;
    const std::string body = inner.empty() ? float_repr(x) : TRY(raw_float_format(inner, x));
    std::string_view sign, digits = body;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
      sign = digits.substr(0, 1);
      digits.remove_prefix(1);
    } else if (parsed->sign == ' ') {
      sign = " ";
    }
    return pad_field(*parsed, sign, "", digits, '>');
  }
  // Unpadded specs, and those that do not parse, read as raw text.
  return raw_float_format(spec, x);
}

std::optional<std::string> fraction_fixed(const mpq_class& r, std::string_view spec) {
  // Only "." ["+"] digits "f", with at most 16 digits.
  if (spec.size() < 3 || spec[0] != '.' || spec.back() != 'f') return std::nullopt;
  std::string_view digits = spec.substr(1, spec.size() - 2);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.size() > 16) return std::nullopt;
  const std::optional<std::uint64_t> n = read_digits(digits);
  // A longer field than any float may have: leave it to the float rules,
  // which refuse it.
  if (!n || *n > kMaxFloatPrecision) return std::nullopt;
  const unsigned long places = static_cast<unsigned long>(*n);

  // q = floor(r * 10^N), with the remainder over the denominator.
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, places);
  const mpz_class num = r.get_num() * scale;
  const mpz_class& den = r.get_den();
  mpz_class q, rem;
  mpz_fdiv_qr(q.get_mpz_t(), rem.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  // Round half to even: 0 <= rem < den.
  const int half = cmp(mpz_class(rem * 2), den);
  if (half > 0 || (half == 0 && mpz_odd_p(q.get_mpz_t()))) ++q;
  // |q| with at least N + 1 digits and the point before the last N.
  std::string text = mpz_class(abs(q)).get_str(10);
  if (text.size() < places + 1) text.insert(0, places + 1 - text.size(), '0');
  if (places > 0) text.insert(text.size() - places, ".");
  // The sign of the value, also when it rounds to zero.
  if (sgn(q) < 0 || (sgn(q) == 0 && sgn(r) < 0)) text.insert(0, "-");
  return text;
}

}  // namespace zu
