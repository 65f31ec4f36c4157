#include "procedures/formula.h"

#include "zu/py_arith.h"
#include "zu/py_builtins.h"
#include "zu/py_compare.h"
#include "zu/py_ops.h"
#include "zu/pymath.h"

namespace zu::civil {

namespace {

NumResult wrap(PyResult r) {
  if (!r.ok()) return std::move(r).error();
  return Num(std::move(r).value());
}

// A float with a float or an int, as two doubles (an int at its nearest
// double). For these operands the runtime's + - * / take their float fast
// path (py_arith.cpp), and < and <= theirs (py_compare_ops.cpp): one work
// step charged first, then the machine operation on the two doubles. The
// formula layer does the same here so the value goes straight into its
// result instead of through a runtime result first.
// Inlined: the test comes before every operation of a formula.
[[gnu::always_inline]] inline bool float_operands(const PyValue& a, const PyValue& b, double& x, double& y) {
  const bool fa = a.is_float(), fb = b.is_float();
  if (!(fa && (fb || b.is_int())) && !(fb && a.is_int())) return false;
  x = fa ? a.as_float() : static_cast<double>(a.as_int());
  y = fb ? b.as_float() : static_cast<double>(b.as_int());
  return true;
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
    return Num(x * y);
  }
  return wrap(binary_mul(a, b));
}

NumResult operator/(const Num& a, const Num& b) {
  if (double x, y; float_operands(a, b, x, y)) {
    TRY(charge_step());
    if (y == 0.0) return zero_division_error();
    return Num(x / y);
  }
  return wrap(binary_truediv(a, b));
}

NumResult pow(const Num& a, const Num& b) { return wrap(binary_pow(a, b)); }
NumResult operator-(const Num& a) { return wrap(unary_neg(a)); }

NumResult operator+(const NumResult& a, const Num& b) { return a.ok() ? a.value() + b : NumResult(a.error()); }
NumResult operator-(const NumResult& a, const Num& b) { return a.ok() ? a.value() - b : NumResult(a.error()); }
NumResult operator*(const NumResult& a, const Num& b) { return a.ok() ? a.value() * b : NumResult(a.error()); }
NumResult operator/(const NumResult& a, const Num& b) { return a.ok() ? a.value() / b : NumResult(a.error()); }

Result<bool> lt(const Num& a, const Num& b) {
  if (double x, y; float_operands(a, b, x, y)) {
    TRY(charge_step());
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
