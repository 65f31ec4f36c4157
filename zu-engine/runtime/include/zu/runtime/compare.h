//===- compare.h - Equality, ordering and numeric conversions -----------------===//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zu/runtime/value.h"

namespace zu {

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// Python ==; never fails (conversion errors count as "not equal").
bool value_eq(const PyValue& a, const PyValue& b);
// The total order of sorting, min and max. Never Unordered.
Result<Ordering> sort_compare(const PyValue& a, const PyValue& b);
// Exact comparison of bool, int, big int, float and Fraction as rationals.
Result<Ordering> exact_compare(const PyValue& a, const PyValue& b);
// Comparison as arbitrary-precision floats; Unordered for NaN or non-numbers.
Ordering mpf_compare(const PyValue& a, const PyValue& b);

Result<double> value_to_float(const PyValue& v);
std::optional<Complex> value_to_complex(const PyValue& v);
std::optional<mpq_class> value_to_rational(const PyValue& v);
std::optional<mpz_class> value_to_bigint(const PyValue& v);
Result<mpq_class> float_to_fraction(double x);
std::optional<Expr> value_to_expr(const PyValue& v);
Result<Expr> value_as_expr(const PyValue& v);
// The items of an iterable as a new vector: characters of a str, items of a
// list, tuple or set (a snapshot), keys of a dict.
Result<std::vector<PyValue>> value_iter(const PyValue& v);
// Both operands bool or int: their 64-bit values.
std::optional<std::pair<std::int64_t, std::int64_t>> int_pair(const PyValue& a, const PyValue& b);

} // namespace zu
