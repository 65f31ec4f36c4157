//===- values.h - Reading answer values for figures ---------------------------===//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "zu/engine/value.h"

namespace zu::figures {

// A complex number of an answer: an object with finite JSON numbers "re" and
// "im" (other members ignored), or a finite JSON number (imaginary part 0).
// Anything else, including a number beyond the double range, gives nothing.
std::optional<std::pair<double, double>> complex_value(const EngineValue& value);

// "3 + 4i", "1 - 0.5i", or the real part alone when im is 0 (either sign).
// A NaN imaginary part takes the "+" sign.
std::string complex_text(double re, double im);

// A value typed with its unit ("2.5 m", "−3e-2 kN" with the Unicode minus):
// the number and the trimmed rest as its unit. Nothing when no number leads,
// when the number does not read or is not finite, and when the rest starts
// like an expression ("(", "*", "+", "-", "/", "^").
struct NumberAndUnit {
  double value = 0;
  std::string unit;
};
std::optional<NumberAndUnit> number_and_unit(std::string_view text);

} // namespace zu::figures
