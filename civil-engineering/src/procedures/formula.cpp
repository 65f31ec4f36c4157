#include "procedures/formula.h"

#include <cmath>

#include "zu/py_arith.h"
#include "zu/py_compare.h"
#include "zu/py_ops.h"
#include "zu/pymath.h"

namespace zu::civil {

namespace {

NumResult wrap(PyResult r) {
  if (!r.ok()) return std::move(r).error();
  return Num(std::move(r).value());
}

// FIXME: the runtime's own `<`, `<=` and abs() take over here once they
// exist; until then numbers compare as the runtime states it (one work step,
// ints exactly, an int against a float as doubles, NaN unordered).
Result<Ordering> numeric_order(const PyValue& a, const PyValue& b) {
  TRY(charge_step());
  if (auto ip = int_pair(a, b)) return ip->first < ip->second ? Ordering::Less
                                       : ip->first == ip->second ? Ordering::Equal : Ordering::Greater;
  auto small = [](const PyValue& v) { return v.is_small_int() || v.is_float(); };
  if (small(a) && small(b)) {
    const double x = TRY(value_to_float(a));
    const double y = TRY(value_to_float(b));
    if (x < y) return Ordering::Less;
    if (x > y) return Ordering::Greater;
    return x == y ? Ordering::Equal : Ordering::Unordered;
  }
  Ordering o = TRY(exact_compare(a, b));
  return o;
}

} // namespace

NumResult operator+(const Num& a, const Num& b) { return wrap(binary_add(a, b)); }
NumResult operator-(const Num& a, const Num& b) { return wrap(binary_sub(a, b)); }
NumResult operator*(const Num& a, const Num& b) { return wrap(binary_mul(a, b)); }
NumResult operator/(const Num& a, const Num& b) { return wrap(binary_truediv(a, b)); }
NumResult pow(const Num& a, const Num& b) { return wrap(binary_pow(a, b)); }
NumResult operator-(const Num& a) { return wrap(unary_neg(a)); }

NumResult operator+(const NumResult& a, const Num& b) { return a.ok() ? a.value() + b : NumResult(a.error()); }
NumResult operator-(const NumResult& a, const Num& b) { return a.ok() ? a.value() - b : NumResult(a.error()); }
NumResult operator*(const NumResult& a, const Num& b) { return a.ok() ? a.value() * b : NumResult(a.error()); }
NumResult operator/(const NumResult& a, const Num& b) { return a.ok() ? a.value() / b : NumResult(a.error()); }

Result<bool> lt(const Num& a, const Num& b) {
  Ordering o = TRY(numeric_order(a, b));
  return o == Ordering::Less;
}

Result<bool> le(const Num& a, const Num& b) {
  Ordering o = TRY(numeric_order(a, b));
  return o == Ordering::Less || o == Ordering::Equal;
}

bool eq(const Num& a, const Num& b) { return value_eq(a, b); }

NumResult math(std::string_view name, const Num& x) { return wrap(math_call(name, x)); }

NumResult abs(const Num& x) {
  const PyValue& v = x;
  if (v.is_float()) return Num(std::fabs(v.as_float()));
  if (v.is_small_int()) {
    const std::int64_t i = v.as_small_int();
    if (i >= 0) return Num(i);
    return wrap(unary_neg(PyValue::from_int(i)));  // the most negative int becomes a big int
  }
  if (v.is_bigint()) return Num(int_normalize(::abs(v.as_bigint())));
  if (v.is_fraction()) return Num(make_fraction(::abs(v.as_fraction())));
  return type_error("bad operand type for abs()");
}

} // namespace zu::civil
