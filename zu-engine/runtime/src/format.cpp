//===- format.cpp - Format specs: parser, padding, integers, dispatch ---------===//
#include "zu/runtime/format.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"
#include "zu/base/utf8.h"
#include "zu/symbolic/nearest_double.h"

namespace zu {

namespace {

bool is_align(char32_t c) { return c == U'<' || c == U'>' || c == U'=' || c == U'^'; }

// Reads a run of ASCII digits at chars[i] into n; false when it does not fit
// in 64 bits. No digits leaves n at 0.
bool read_number(const std::vector<char32_t>& chars, std::size_t& i, std::uint64_t& n) {
  n = 0;
  bool fits = true;
  for (; i < chars.size() && is_ascii_digit(chars[i]); ++i) {
    const std::uint64_t d = chars[i] - U'0';
    if (n > (UINT64_MAX - d) / 10) fits = false;
    n = n * 10 + d;
  }
  return fits;
}

// [SECTION] Integers

// An integer's sign and the digits of its magnitude in a base, both kinds
// of integer behind one face.
struct IntArg {
  bool negative;
  std::uint64_t small;       // the magnitude when big is null
  const mpz_class* big;      // the value itself (sign included) otherwise

  // A Unicode scalar value (a big int never is one).
  bool in_char_range() const {
    return !negative && !big && small < 0x110000 && !(small >= 0xD800 && small <= 0xDFFF);
  }

  Result<std::string> digits(int base) const {
    if (!big) {
      char buf[72];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, small, base);
      (void)ec;
      return std::string(buf, end);
    }
    const mpz_class magnitude = abs(*big);
    // Decimal text obeys the 4300-digit limit; other bases have none.
    if (base == 10) return bigint_text(magnitude);
    return magnitude.get_str(base);
  }
};

// The separator between groups counted from the right.
std::string group_digits(const std::string& digits, char sep, std::size_t every) {
  std::string out;
  out.reserve(digits.size() + digits.size() / every);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % every == 0) out += sep;
    out += digits[i];
  }
  return out;
}

std::optional<Result<std::string>> int_format_impl(const IntArg& v, std::string_view spec_text) {
  // An invalid spec is no integer spec: the caller tries the float formats.
  const std::optional<FormatSpec> parsed = format_spec_parse(spec_text);
  if (!parsed) return std::nullopt;
  const FormatSpec& spec = *parsed;
  // A character ("c"): a Unicode scalar value, its precision never
  // looked at.
  const std::string& t = spec.type;
  if (t == "c") {
    if (!v.in_char_range()) return Result<std::string>(value_error(msg::kCharArgRange));
    std::string ch;
    append_utf8(ch, static_cast<char32_t>(v.small));
    return Result<std::string>(pad_field(spec, "", "", ch, '<'));
  }
  // Otherwise the type gives the base.
  int base = 10;
  if (t == "b") base = 2;
  else if (t == "o") base = 8;
  else if (t == "x" || t == "X") base = 16;
  else if (!t.empty() && t != "d" && t != "n") return std::nullopt;
  // No precision for integers.
  if (spec.precision) return Result<std::string>(value_error(msg::kIntPrecision));
  // "," groups decimal digits only.
  if (spec.grouping == ',' && base != 10) return Result<std::string>(value_error(fill(msg::kGroupingWithType, t)));
  // The digits (the decimal digit limit is checked on the way).
  Result<std::string> digits_result = v.digits(base);
  if (!digits_result.ok()) return Result<std::string>(std::move(digits_result).error());
  std::string digits = std::move(digits_result).value();
  if (t == "X")
    for (char& c : digits)
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  // Groups of three decimal digits, of four in the other bases.
  if (spec.grouping) digits = group_digits(digits, *spec.grouping, base == 10 ? 3 : 4);
  const char* sign = v.negative ? "-" : spec.sign == '+' ? "+" : spec.sign == ' ' ? " " : "";
  // The base prefix only with '#'.
  std::string prefix;
  if (spec.alternate && base != 10) prefix = t == "b" ? "0b" : t == "o" ? "0o" : t == "x" ? "0x" : "0X";
  return Result<std::string>(pad_field(spec, sign, prefix, digits, '>'));
}

Result<std::string> unsupported_spec(std::string_view spec) {
  return unsupported_error(fill(msg::kFormatSpecUnsupported, spec));
}

// An int under a spec, falling back to the float rules on the int's nearest
// double when the format spec is not an integer spec.
Result<std::string> small_int_format(std::int64_t i, std::string_view spec) {
  if (auto r = int_format(i, spec)) return std::move(*r);
  return float_format(spec, static_cast<double>(i));
}

}  // namespace

// [SECTION] Parser

std::optional<FormatSpec> format_spec_parse(std::string_view text) {
  const std::vector<char32_t> chars = decode_utf8(text);
  const std::size_t n = chars.size();
  FormatSpec spec;
  std::size_t i = 0;
  // The fields in their fixed order:
  // [[fill]align][sign][z][#][0][width][grouping][.precision][type].
  // A fill is only known by the alignment after it.
  if (n >= 2 && is_align(chars[1])) {
    spec.fill = chars[0];
    spec.align = static_cast<char>(chars[1]);
    i = 2;
  } else if (n >= 1 && is_align(chars[0])) {
    spec.align = static_cast<char>(chars[0]);
    i = 1;
  }
  if (i < n && (chars[i] == U'+' || chars[i] == U'-' || chars[i] == U' ')) spec.sign = static_cast<char>(chars[i++]);
  // "z" has no effect here.
  if (i < n && chars[i] == U'z') ++i;
  if (i < n && chars[i] == U'#') {
    spec.alternate = true;
    ++i;
  }
  if (i < n && chars[i] == U'0') {
    spec.zero = true;
    ++i;
  }
  if (!read_number(chars, i, spec.width) || spec.width > kMaxFormatWidth) return std::nullopt;
  if (i < n && (chars[i] == U',' || chars[i] == U'_')) spec.grouping = static_cast<char>(chars[i++]);
  // A precision is "." and at least one digit.
  if (i < n && chars[i] == U'.') {
    ++i;
    const std::size_t start = i;
    std::uint64_t p = 0;
    if (!read_number(chars, i, p) || i == start) return std::nullopt;
    spec.precision = p;
  }
  // At most one character of type.
  if (n - i > 1) return std::nullopt;
  if (i < n) spec.type = encode_utf8(chars, i);
  // The zero flag without an alignment pads with zeros after the sign.
  if (spec.zero && !spec.align) {
    spec.fill = U'0';
    spec.align = '=';
  }
  return spec;
}

// [SECTION] Padding and grouping

std::string pad_field(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                      std::string_view digits, char default_align) {
  const std::uint64_t n = (sign.empty() ? 0 : 1) + utf8_length(prefix) + utf8_length(digits);
  if (n >= spec.width) return std::string(sign).append(prefix).append(digits);
  const std::uint64_t k = spec.width - n;
  std::string one;
  append_utf8(one, spec.fill);
  const auto fills = [&](std::uint64_t count) {
    std::string f;
    f.reserve(count * one.size());
    for (std::uint64_t j = 0; j < count; ++j) f += one;
    return f;
  };
  std::string out;
  switch (spec.align.value_or(default_align)) {
    case '<': return out.append(sign).append(prefix).append(digits).append(fills(k));
    case '=': return out.append(sign).append(prefix).append(fills(k)).append(digits);
    case '^': return out.append(fills(k / 2)).append(sign).append(prefix).append(digits).append(fills(k - k / 2));
    default: return out.append(fills(k)).append(sign).append(prefix).append(digits);
  }
}

std::string group_thousands(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') {
    out += '-';
    i = 1;
  }
  std::size_t run = i;
  while (run < text.size() && text[run] >= '0' && text[run] <= '9') ++run;
  out += group_digits(std::string(text.substr(i, run - i)), ',', 3);
  out.append(text.substr(run));
  return out;
}

// [SECTION] Integers

std::optional<Result<std::string>> int_format(std::int64_t v, std::string_view spec) {
  const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return int_format_impl(IntArg{v < 0, magnitude, nullptr}, spec);
}

std::optional<Result<std::string>> int_format(const mpz_class& v, std::string_view spec) {
  if (mpz_fits_i64(v)) return int_format(mpz_get_i64(v), spec);
  return int_format_impl(IntArg{sgn(v) < 0, 0, &v}, spec);
}

// [SECTION] Dispatch by kind

Result<std::string> value_format(const PyValue& v, std::string_view spec) {
  switch (v.kind()) {
    case Kind::Bool:
      if (spec.empty()) return std::string(v.as_bool() ? "True" : "False");
      return small_int_format(v.as_bool() ? 1 : 0, spec);
    case Kind::Int:
      return small_int_format(v.as_int(), spec);
    case Kind::BigInt: {
      const mpz_class& n = v.as_bigint();
      if (spec.empty() || spec == "d") return bigint_text(n);
      if (spec == "," || spec == ",d") return group_thousands(TRY(bigint_text(n)));
      if (auto r = int_format(n, spec)) return std::move(*r);
      const double x = integer_to_nearest_double(n);
      if (std::isinf(x)) return overflow_error();
      return float_format(spec, x);
    }
    case Kind::Float:
      if (spec.empty()) return float_repr(v.as_float());
      return float_format(spec, v.as_float());
    case Kind::Complex: {
      if (spec.empty()) return value_str(v);
      const Complex c = v.as_complex();
      std::string re = TRY(float_format(spec, c.re));
      std::string im = TRY(float_format(spec, c.im));
      // The imaginary part is always signed; a "+" already written by the
      // spec's sign option is not doubled.
      if (im.empty() || (im[0] != '-' && im[0] != '+')) im.insert(0, "+");
      return re + im + "j";
    }
    case Kind::Fraction: {
      if (spec.empty()) return value_str(v);
      if (auto text = fraction_fixed(v.as_fraction(), spec)) return std::move(*text);
      return float_format(spec, TRY(value_to_float(v)));
    }
    case Kind::Str:
      if (spec.empty()) return v.as_str();
      return unsupported_spec(spec);
    default:
      if (spec.empty()) return value_str(v);
      return unsupported_spec(spec);
  }
}

}  // namespace zu
