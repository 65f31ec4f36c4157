//===- format.h - Python's format(value, spec) for the runtime's numbers ------===//
//
// The format-spec mini-language of Python's format() and f-string fields:
// the format spec parser, the integer, float and Fraction formatters, the complex
// and bool rules, thousands grouping and padding to a width.
//
// Where this deliberately differs from CPython's format() (the procedures
// rely on these forms):
//  - Floats never refuse a spec. An unknown single-letter type ('d', 'n',
//    's', 'x', ...) or a longer type gives the repr; a spec that does not
//    parse is still read for a leading "+", a "," and a ".N" precision.
//  - 'E', 'F' and 'G' write what 'e', 'f' and 'g' write: lower-case "e",
//    "nan" and "inf".
//  - A float spec with no type (and no width) is 'g' style: 12 significant
//    digits unless a precision is given, no forced ".0" (format(2.0, ",")
//    is "2", format(100.0, ".3") is "100").
//  - '#' has no effect on floats. A "_" (or "-", "z", "#", "0") written
//    before a float's precision, with no width, leaves that precision unread:
//    format(x, "_.2f") writes 6 decimals, ungrouped.
//  - The "0" flag only fills with zeros when no alignment is written, and
//    the zeros are never grouped (format(1234, "010,") is "000001,234").
//  - 'c' aligns left by default, like a str, and ignores a sign option,
//    grouping or precision rather than refusing them.
//  - An integer spec with both a precision and a misplaced "," reports the
//    precision ("Precision not allowed ...") first.
//  - Complex numbers apply the width to each part separately and never add
//    parentheses.
//  - Fractions take ".Nf" exactly (rounded half to even from the exact
//    value); every other spec formats the nearest float.
//  - A float precision above 65535 (65536 for 'g' and the empty type) is
//    refused with Value "precision too big"; a width above 1048576 makes the
//    spec unparsed.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "zu/runtime/value.h"
#include "zu/runtime/error.h"

namespace zu::msg {

#define ZU_PYFMT_MESSAGES(X)                                                      \
  X(kFormatSpecUnsupported, "format spec {} for this value")                      \
  X(kCharArgRange, "%c arg not in range(0x110000)")                               \
  X(kIntPrecision, "Precision not allowed in integer format specifier")           \
  X(kGroupingWithType, "Cannot specify ',' with '{}'.")                           \
  X(kPrecisionTooBig, "precision too big")

#define ZU_X(name, text) inline constexpr const char* name = text;
ZU_PYFMT_MESSAGES(ZU_X)
#undef ZU_X

}  // namespace zu::msg

namespace zu {

// The widest field a spec may ask for; a wider one leaves the format spec unparsed.
inline constexpr std::uint64_t kMaxFormatWidth = 1048576;
// The most digits after the point the float formatters write ('e', 'f',
// '%'); 'g' and the empty type allow one more significant digit.
inline constexpr std::uint64_t kMaxFloatPrecision = 65535;

struct FormatSpec {
  char32_t fill = U' ';
  std::optional<char> align;  // '<', '>', '=' or '^'
  char sign = '-';            // '-', '+' or ' '
  bool alternate = false;     // '#'
  bool zero = false;          // '0'
  std::uint64_t width = 0;    // in characters
  std::optional<char> grouping;  // ',' or '_'
  std::optional<std::uint64_t> precision;
  std::string type;  // zero or one character, UTF-8

  bool operator==(const FormatSpec&) const = default;
};

// Python's [[fill]align][sign][z][#][0][width][grouping][.precision][type].
// Nothing when the text is no valid spec: a width above kMaxFormatWidth or
// beyond 64 bits, a "." without digits, a precision beyond 64 bits, or more
// than one character left for the type.
std::optional<FormatSpec> format_spec_parse(std::string_view spec);

// format(v, spec). Fails with Unsupported "format spec {} for this value"
// for a non-empty spec on a str or a non-number; with Value for the integer
// spec errors, the 4300-digit limit and a precision too big; with Overflow
// for a big int beyond the double range under a float type.
Result<std::string> value_format(const PyValue& v, std::string_view spec);

// An integer under a spec. Nothing when the format spec is not an integer spec
// (it does not parse, or its type is not '', 'd', 'n', 'b', 'o', 'x', 'X'
// or 'c'): the caller then formats the value as a float.
std::optional<Result<std::string>> int_format(std::int64_t v, std::string_view spec);
std::optional<Result<std::string>> int_format(const mpz_class& v, std::string_view spec);

// A double under a spec (see the deliberate differences above). Fails only
// with Value "precision too big".
Result<std::string> float_format(std::string_view spec, double x);

// x with exactly p digits after the point (none and no point for p = 0),
// correctly rounded from the exact binary value, ties to even; "-" in front
// of every negative value, -0.0 included; "nan", "inf", "-inf". Grouped
// with "," when asked. Fails with Value "precision too big" above
// kMaxFloatPrecision.
Result<std::string> float_fixed(double x, std::uint64_t p, bool grouping);

// An exact rational under a spec of the form ".Nf" (a "+" after the point is
// ignored; N of at most 16 digits and at most kMaxFloatPrecision): exactly
// rounded, ties to even, with "-" for a negative value that rounds to zero.
// Nothing for any other spec.
std::optional<std::string> fraction_fixed(const mpq_class& r, std::string_view spec);

// "," between groups of three digits of the leading digit run; a leading
// "-" stays in front and everything after the run is kept as it is.
std::string group_thousands(std::string_view text);

// sign + prefix + digits padded to spec.width with spec.fill under the
// spec's alignment (default_align when it has none): '<' left, '>' right,
// '=' fill between prefix and digits, '^' centred with the odd fill on the
// right.
std::string pad_field(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                      std::string_view digits, char default_align);

} // namespace zu
