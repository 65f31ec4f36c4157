//===- repr.h - Python's str() and repr() of runtime values -------------------===//
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/runtime/value.h"

namespace zu {

// Integers print at most this many decimal digits, as CPython's default
// int_max_str_digits.
inline constexpr int kIntMaxStrDigits = 4300;

std::string value_str(const PyValue& v);   // never fails
std::string value_repr(const PyValue& v);  // never fails
std::string int_text(std::int64_t i);
// Fails with Value (the digit-limit message) beyond 4300 decimal digits.
Result<std::string> bigint_text(const mpz_class& n);
// One part of a complex number: float_repr without a trailing ".0".
std::string complex_part_text(double x);
std::string str_repr(std::string_view s);
// Kept as part of the runtime's interface, though only the tests call it.
std::vector<std::string> repr_all(std::span<const PyValue> values);

} // namespace zu
