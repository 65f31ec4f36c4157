//===- formula.cpp - Value-or-error arithmetic that reads like a formula --===//

#include "procedures/core/formula.h"

#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/math.h"

namespace zu::civil {

namespace {

// Runs each formula operation on one of two paths. When float_operands accepts the pair, the
// operator charges one work step and computes directly on the doubles; otherwise the runtime's own
// operation does the work and wrap turns its result into a NumResult, error included. Both paths
// must stay equivalent, or a formula's value or budget use would depend on its operand types.
NumResult wrap(PyResult r) {
  if (!r.ok()) return std::move(r).error();
  return Num(std::move(r).value());
}

} // namespace

NumResult operator+(const Num& a, const Num& b) {
  if (double x, y; float_operands(a, b, x, y)) {
    TRY(charge_step());
    return Num(x + y);
  }
  return wrap(binary_add(a, b));
}

NumResult operator-(const Num& a, const Num& b) {
  if (double x, y; float_operands(a, b, x, y)) {
    TRY(charge_step());
    return Num(x - y);
  }
  return wrap(binary_sub(a, b));
}

NumResult operator*(const Num& a, const Num& b) {
  if (double x, y; float_operands(a, b, x, y)) {
    TRY(charge_step());
    // A product too large becomes infinity here, not an error: 1e200 * 1e200 goes on as inf until
    // a later check meets it.
    return Num(x * y);
  }
  return wrap(binary_mul(a, b));
}

NumResult operator/(const Num& a, const Num& b) {
  if (double x, y; float_operands(a, b, x, y)) {
    TRY(charge_step());
    // Tested after the charge, so an exhausted budget is reported before a zero divisor; -0.0
    // counts as zero too.
    if (y == 0.0) return zero_division_error();
    return Num(x / y);
  }
  return wrap(binary_truediv(a, b));
}

NumResult pow(const Num& a, const Num& b) { return wrap(binary_pow(a, b)); }
NumResult operator-(const Num& a) { return wrap(unary_neg(a)); }

// In a * b / c, a failed a * b skips the division and its work step, and the first error is the
// one returned.
NumResult operator+(const NumResult& a, const Num& b) { return a.ok() ? a.value() + b : NumResult(a.error()); }
NumResult operator-(const NumResult& a, const Num& b) { return a.ok() ? a.value() - b : NumResult(a.error()); }
NumResult operator*(const NumResult& a, const Num& b) { return a.ok() ? a.value() * b : NumResult(a.error()); }
NumResult operator/(const NumResult& a, const Num& b) { return a.ok() ? a.value() / b : NumResult(a.error()); }

Result<bool> lt(const Num& a, const Num& b) {
  if (double x, y; float_operands(a, b, x, y)) {
    TRY(charge_step());
    // False when either side is NaN, as in le, so a false result does not prove a >= b.
    return x < y;
  }
  PyValue r = TRY(compare_lt(a, b));
  return r.as_bool();
}

Result<bool> le(const Num& a, const Num& b) {
  if (double x, y; float_operands(a, b, x, y)) {
    TRY(charge_step());
    return x <= y;
  }
  PyValue r = TRY(compare_le(a, b));
  return r.as_bool();
}

bool eq(const Num& a, const Num& b) { return value_eq(a, b); }

NumResult math(std::string_view name, const Num& x) {
  // The procedures' most frequent function skips the table lookup.
  if (name == "sqrt") return wrap(math_sqrt(x));
  return wrap(math_call(name, x));
}

NumResult abs(const Num& x) { return wrap(py_abs(x)); }

} // namespace zu::civil
