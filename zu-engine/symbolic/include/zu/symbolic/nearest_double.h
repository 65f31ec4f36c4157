//===- nearest_double.h - Exact integers and rationals rounded once to a double ===//
//
// Every exact value that becomes a float (a Fraction's or a big int's float(),
// a rational coefficient evaluated in doubles, an exact recurrence's result)
// is rounded here: once, to the nearest double with ties to even, within the
// double's own exponent range, so that a subnormal result is not rounded a
// second time as it is scaled down. Past the double range the result is an
// infinity of the value's sign, which each caller turns into its own error.
//
#pragma once

#include <gmpxx.h>

namespace zu {

double rational_to_nearest_double(const mpq_class& q);
double integer_to_nearest_double(const mpz_class& n);
// n / 2^shift, the division exact before the one rounding.
double scaled_integer_to_nearest_double(const mpz_class& n, long shift);

} // namespace zu
