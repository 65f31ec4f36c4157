//===- units.h - Unit texts, dimensions and conversion to SI ------------------===//
//
// A small tokenizer and recursive-descent reader over a fixed table of unit
// symbols and metric prefixes. No implicit multiplication, at most one power
// per factor, and offset units (degrees Celsius) are never combined or raised.
//
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zu/base/text_result.h"

namespace zu {

// An exact exponent: reduced, sign on the numerator, positive denominator.
struct Rational64 {
  std::int64_t num = 0;
  std::int64_t den = 1;
  bool operator==(const Rational64&) const = default;
};

// Exponents in the order mass, length, time, current, temperature, amount,
// luminous intensity, angle. Equal exactly when all sixteen numbers are.
struct Dimension {
  std::array<Rational64, 8> exp{};
  bool operator==(const Dimension&) const = default;
};

enum class BaseDim : int { Mass, Length, Time, Current, Temperature, Amount, Luminous, Angle };

struct Unit {
  double scale = 1.0;   // SI value of one of this unit, without offset
  double offset = 0.0;  // added after scaling: 273.15 for degrees Celsius
  Dimension dimension;
};

struct UnitEntry {
  Dimension dimension;  // integer exponents
  double scale;
  bool takes_prefix;
};

// Reads '2', '-3', '1/2', '0.5' or ' -1 / 2 ' as an exact fraction.
std::optional<Rational64> parse_rational_text(std::string_view text);

// The exact, case-sensitive table lookup of one symbol.
std::optional<UnitEntry> unit_lookup(std::string_view symbol);

// Each exponent times num/den, reduced. Empty when a result leaves the
// 64-bit range (only absurd powers get there).
std::optional<Dimension> dimension_pow(const Dimension& d, std::int64_t num, std::int64_t den);

// A unit text as a Unit, or the message saying why it is not one.
TextResult<Unit> parse_quantity(std::string_view text);

// SI value of a value given in a unit; a difference kind takes no offset.
double to_si(double value, const Unit& unit, bool difference);

} // namespace zu
