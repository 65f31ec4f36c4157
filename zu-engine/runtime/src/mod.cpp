//===- mod.cpp - The % operator: Python's numeric remainder ---------------===//
//
// The % operator: Python's numeric remainder, the sign of the divisor.
#include <cmath>

#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/ops.h"

namespace zu {

namespace {

bool is_floatable(const PyValue& v) { return v.is_integer() || v.is_float() || v.is_mpf(); }

// Truncated remainder corrected toward the divisor's sign: a - b*floor(a/b).
std::int64_t int_mod(std::int64_t a, std::int64_t b) {
  // A divisor of -1 leaves nothing, and the minimum % -1 would trap.
  if (b == -1) return 0;
  std::int64_t r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

}  // namespace

PyResult binary_mod(const PyValue& a, const PyValue& b) {
  // Small integers.
  if (auto ints = int_pair(a, b)) {
    if (ints->second == 0) return zero_division_error();
    return PyValue::from_int(int_mod(ints->first, ints->second));
  }
  // Big integers, the remainder moved to the divisor's sign.
  if (a.is_bigint() || b.is_bigint()) {
    auto x = value_to_bigint(a);
    auto y = value_to_bigint(b);
    if (x && y) {
      if (sgn(*y) == 0) return zero_division_error();
      mpz_class r;
      mpz_tdiv_r(r.get_mpz_t(), x->get_mpz_t(), y->get_mpz_t());
      if (sgn(r) != 0 && sgn(r) != sgn(*y)) r += *y;
      return int_normalize(std::move(r));
    }
  }
  // Fractions, exact.
  if (auto q = fraction_operands(a, b)) {
    const auto& [x, y] = *q;
    if (sgn(y) == 0) return zero_division_error();
    mpq_class ratio = x / y;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
    return make_fraction(mpq_class(x - y * mpq_class(whole)));
  }
  // A Fraction with a float: two floats.
  if (auto f = fraction_float_operands(a, b)) return binary_mod(PyValue::from_float(f->first), PyValue::from_float(f->second));
  // Anything else numeric, an mpf too, in doubles.
  if (is_floatable(a) && is_floatable(b)) {
    const double x = TRY(value_to_float(a));
    const double y = TRY(value_to_float(b));
    return PyValue::from_float(TRY(float_mod(x, y)));
  }
  return type_error(fill(msg::kUnsupportedOperand, "%"));
}

Result<double> float_mod(double x, double y) {
  // As CPython's float_rem.
  if (y == 0.0) return zero_division_error();
  double m = std::fmod(x, y);  // exact, the sign of x
  if (m != 0.0 && ((m < 0.0) != (y < 0.0))) m += y;
  if (m == 0.0) m = std::copysign(0.0, y);
  return m;
}

}  // namespace zu
