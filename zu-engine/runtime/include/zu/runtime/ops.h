//===- ops.h - Negation, item assignment, sets and big-integer helpers --------===//
#pragma once

#include <cstdint>
#include <vector>

#include "zu/runtime/value.h"

namespace zu {

// Integer results need at most this many bits; larger ones are refused.
inline constexpr std::uint64_t kBigIntMaxBits = 4194304;  // 2^22

PyResult unary_neg(const PyValue& a);
// obj[key] = value for a list or dict; the container is unchanged on failure.
Status subscript_set(const PyValue& container, const PyValue& key, PyValue value);
// Python set(iterable): distinct items in first-seen order.
PyResult py_set(const PyValue& v);
std::vector<PyValue> unique_items(std::vector<PyValue> items);
// An integer value, or Unsupported "an integer beyond 64 bits" past the cap.
PyResult bigint_result(mpz_class n);
mpz_class bigint_add_i64(const mpz_class& n, std::int64_t i);
mpz_class bigint_mul_i64(const mpz_class& n, std::int64_t i);
// n/d in lowest terms with a positive denominator; d must be non-zero.
mpq_class fraction_new(const mpz_class& n, const mpz_class& d);

} // namespace zu
