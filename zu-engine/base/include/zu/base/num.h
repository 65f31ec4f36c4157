//===- num.h - Numbers as text: shortest float repr and its digits ------------===//
//
// A leaf shared by the runtime and the engine: it includes neither.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zu {

// The shortest decimal digits that read back as |x| (x finite, non-zero),
// with the decimal exponent of the first digit: |x| = d1.d2...dk * 10^exp.
struct ShortestDigits {
  std::string digits;
  int exponent;
};
ShortestDigits shortest_digits(double x);

// Python's repr() of a float: shortest round-trip digits, fixed notation for
// decimal exponents -4 to 15, exponent notation outside (1e-05, 1e+16).
std::string float_repr(double x);

// x with `digits` significant digits in the manner of Python's format(x,
// ".Ng"): correctly rounded from the exact binary value, ties to even; fixed
// notation for decimal exponents -4 to digits-1, exponent notation outside
// (1.2e+02, 1e-05); trailing zeros dropped; "nan", "inf", "-inf", "-0".
// digits 0 acts as 1. More than 65536 digits is a caller's fault and stops
// the program with "Formatting argument out of range".
std::string format_sig(unsigned digits, double x);

// The values, each in `least` significant digits (1 to 17) or in as many
// more (up to 17) as tell it apart from the values nearest it: no two
// values that differ are written alike ("100.001, 100.002", never "100,
// 100"), and equal values are written the same. A value that is not finite
// is written as format_sig writes it.
std::vector<std::string> distinct_sig_texts(std::span<const double> values, int least);
// The same with the least digits of each value its own (least[i] for
// values[i]; a value written in two places with two leasts takes the more).
std::vector<std::string> distinct_sig_texts(std::span<const double> values, std::span<const int> least);

// The shortest decimal digits that read back as x, never in exponent form,
// with no ".0" for an integral value: 1 for 1.0, 0.0000015 for 1.5e-6,
// 100000000000000000000 for 1e20. The sign is kept as every Python float
// text keeps it, so -0.0 is "-0". NaN is "NaN", the infinities "inf" and
// "-inf" (the diagnostics' own spelling, not Python's "nan"). For messages
// that show a number as a person would write it.
std::string plain_decimal(double x);

// Appends a decimal exponent as Python's repr and "e"/"g" formats write
// it: "e", its sign always, at least two digits (e+16, e-05, e+308).
void append_exponent(std::string& out, int exponent);

} // namespace zu

namespace zu {

// Python's float() of a text: surrounding white space trimmed, one optional
// sign, "inf", "infinity" or "nan" in any case, "_" only between two digits,
// otherwise a decimal literal ("5.", ".5", "1e-3") read to the nearest
// double; out-of-range literals give an infinity or zero. The white space is
// Unicode's White_Space set: what str.isspace() counts except the ASCII
// separators U+001C to U+001F, which float() does not trim ("\x1c1" fails).
// Nothing when the text does not read ("", "1_.5", "0x10", "1e").
std::optional<double> parse_float_text(std::string_view text);

// A signed 64-bit integer written as an optional "+" or "-" and one or more
// ASCII digits, nothing else (no white space, no separators); nothing when
// the text is not that form or leaves the 64-bit range.
std::optional<std::int64_t> parse_i64(std::string_view text);

// The double truncated toward zero to a signed 64-bit integer, held at the
// ends of the range beyond them (infinities included); NaN gives 0.
std::int64_t saturating_i64(double x);

} // namespace zu
