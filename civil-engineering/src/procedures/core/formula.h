//===- formula.h - Value-or-error arithmetic that reads like a formula --------===//
//
// Civil procedures compute one runtime operation at a time, exactly as the
// runtime would run the written formula: integer literals stay runtime ints
// (2 * y is int times float), float literals are floats, and + - * / charge
// the thread's work budget through the runtime's own operators.
//
//   Num A = TRY(b * y);
//   Num P = TRY(b + TRY(2 * y));
//   Num V = TRY(TRY(pow(R, e)) * s / n);     // (R ** e) * s / n
//
// Evaluation order: C++ does not order the two operands of an operator, so
// an operator takes at most one computed operand, on the left. A chain such
// as `a * b * c` is therefore evaluated left to right as written; a computed
// right operand is bound first (`Num t = TRY(2 * y); TRY(b + t)`) or wrapped
// in TRY on its own.
//
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "zu/runtime/value.h"
#include "zu/runtime/error.h"

namespace zu::civil {

class Num {
 public:
  Num(PyValue v) : v_(std::move(v)) {}                  // NOLINT: implicit by design
  Num(double x) : v_(PyValue::from_float(x)) {}         // NOLINT
  Num(int i) : v_(PyValue::from_int(i)) {}              // NOLINT
  Num(std::int64_t i) : v_(PyValue::from_int(i)) {}     // NOLINT

  const PyValue& value() const& { return v_; }
  PyValue value() && { return std::move(v_); }
  operator const PyValue&() const& { return v_; }       // NOLINT

 private:
  PyValue v_;
};

using NumResult = Result<Num>;

// [SECTION] Arithmetic: one runtime operation each

NumResult operator+(const Num& a, const Num& b);
NumResult operator-(const Num& a, const Num& b);
NumResult operator*(const Num& a, const Num& b);
NumResult operator/(const Num& a, const Num& b);
// a ** b (charges no work step, as the runtime's power).
NumResult pow(const Num& a, const Num& b);
// -a
NumResult operator-(const Num& a);

// A computed left operand: its error passes on, else the operation runs.
NumResult operator+(const NumResult& a, const Num& b);
NumResult operator-(const NumResult& a, const Num& b);
NumResult operator*(const NumResult& a, const Num& b);
NumResult operator/(const NumResult& a, const Num& b);

// [SECTION] Comparisons and tests

// a < b and a <= b as the runtime compares (one work step each).
Result<bool> lt(const Num& a, const Num& b);
Result<bool> le(const Num& a, const Num& b);
// a == b as the runtime's equality (no work step, never fails).
bool eq(const Num& a, const Num& b);

// math.<name>(x), for instance math("sqrt", S).
NumResult math(std::string_view name, const Num& x);
// abs(x)
NumResult abs(const Num& x);

} // namespace zu::civil
