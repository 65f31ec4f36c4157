//===- fraction.h - Exact fractions from the decimal text of doubles ----------===//
#pragma once

#include <optional>
#include <string_view>

#include <gmpxx.h>

namespace zu {

// The rational equal to the double's repr text (0.1 gives 1/10, not the
// binary value); empty for NaN and infinities.
// Kept as part of the runtime's interface, though only the tests call it.
std::optional<mpq_class> fraction_from_text(double x);

// A Python Fraction literal ("3/4", "-1.5e3"); empty when malformed, when the
// denominator is zero or when the decimal scale passes 100000.
std::optional<mpq_class> parse_fraction_literal(std::string_view text);

} // namespace zu
