//===- values.h - Reading answer values for figures ---------------------------===//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/engine/value.h"

namespace zu::figures {

// A complex number of an answer: an object with finite JSON numbers "re" and
// "im" (other members ignored), or a finite JSON number (imaginary part 0).
// Anything else, including a number beyond the double range, gives nothing.
std::optional<std::pair<double, double>> complex_value(const EngineValue& value);

// "3 + 4i", "1 - 0.5i", or the real part alone when im is 0 (either sign),
// each part by the figure's rule. A NaN imaginary part takes the "+" sign.
std::string complex_text(double re, double im);

// A value typed with its unit ("2.5 m", "−3e-2 kN" with the Unicode minus):
// the number and the trimmed rest as its unit. Nothing when no number leads,
// when the number does not read or is not finite, when the rest starts
// like an expression ("(", "*", "+", "-", "/", "^") and when it starts with
// a second number ("3 4", "4 000 m"), which no unit does.
struct NumberAndUnit {
  double value = 0;
  std::string unit;
  std::string text;  // the number as written (an ASCII minus for the Unicode one)
};
std::optional<NumberAndUnit> number_and_unit(std::string_view text);

// Whether the text after a number starts with another number, a digit or a
// point ("4", "000 m", ".5"): a unit never does, but for a reciprocal such
// as "1/s". Joining the two numbers or dropping the second would read a
// value the user did not write.
bool starts_with_number(std::string_view rest);

// A value in 4 significant digits, or in as many more as tell it apart from
// each of the others it differs from (distinct_sig_texts): two values of a
// page that differ are never written alike ("h2 = 0.999999 m" beside
// "h1 = 1 m").
std::string distinct_sig(double v, std::span<const double> others);

// An axis of pascals or newtons whose values reach 10^4 is written in kPa
// or kN: ticks such as "8e+05" beside the civil figures' kilopascals read as
// another quantity. For a title that closes with " (Pa)", " (N)", " (N/m^2)"
// or " (N/m^3)" and the largest magnitude on the axis, the factor to divide
// the axis's values by, with the title rewritten to the kilo unit; 1, the
// title untouched, for any other axis.
double kilo_axis(std::string& title, double largest);

// A text's values in pascals or newtons ("qu = 1.2e+06 Pa", "N/m^3" too)
// written in the kilo unit ("qu = 1200 kPa"), four significant digits or
// more by the figure's rule, from the value a marked number carries
// (figure_numbers.h): the banner over an axis kilo_axis rewrote gives its
// value in the axis's unit.
// With `least`, only values of that magnitude or more, which kilo_axis would
// also write in the kilo unit ("sigma_base = 3.6e+04 Pa" becomes "36 kPa").
std::string kilo_values(std::string_view text, double least = 0);

} // namespace zu::figures
