// The float fast paths of **, <, <=, == and math.sqrt / math.isfinite must
// give what the full rule chains give for a float meeting a float or an int:
// both operands as doubles (an int at its nearest double), the same errors,
// and the same work steps (one for < and <=, none for ** and ==).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/math.h"

namespace zu {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

std::vector<PyValue> operands() {
  std::vector<PyValue> out;
  for (double x : {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -8.0, 1.0 / 3.0, 1e308, -1e-310, kInf, -kInf, kNan})
    out.push_back(PyValue::from_float(x));
  // Ints, among them ones no double holds exactly.
  for (std::int64_t i : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{3}, std::int64_t{-2},
                         (std::int64_t{1} << 53) + 1, std::numeric_limits<std::int64_t>::max()})
    out.push_back(PyValue::from_int(i));
  return out;
}

double as_double(const PyValue& v) { return v.is_float() ? v.as_float() : static_cast<double>(v.as_int()); }

// A result as text that tells every float bit pattern and error apart.
std::string outcome(const PyResult& r) {
  if (!r.ok()) return std::string("error ") + error_kind_name(r.error().kind) + ": " + r.error().message;
  const PyValue& v = r.value();
  if (v.is_float()) return "float " + std::to_string(std::bit_cast<std::uint64_t>(v.as_float()));
  return value_repr(v);
}

std::uint64_t steps() { return WorkBudget::current().steps(); }

TEST(FloatFastPaths, PowerAsTheFloatRule) {
  for (const PyValue& a : operands())
    for (const PyValue& b : operands()) {
      if (!a.is_float() && !b.is_float()) continue;
      const std::uint64_t before = steps();
      const PyResult r = binary_pow(a, b);
      EXPECT_EQ(steps(), before);
      EXPECT_EQ(outcome(r), outcome(float_pow(as_double(a), as_double(b)))) << value_repr(a) << " ** " << value_repr(b);
    }
  // A negative base with a fractional exponent is complex; 0.0 ** -1 divides by zero.
  EXPECT_TRUE(binary_pow(PyValue::from_int(-8), PyValue::from_float(1.0 / 3.0)).value().is_complex());
  EXPECT_EQ(binary_pow(PyValue::from_float(0.0), PyValue::from_int(-1)).error().kind, ErrorKind::ZeroDivision);
  EXPECT_EQ(binary_pow(PyValue::from_float(1e300), PyValue::from_int(2)).error().kind, ErrorKind::Overflow);
}

TEST(FloatFastPaths, ComparisonsInDoubles) {
  for (const PyValue& a : operands())
    for (const PyValue& b : operands()) {
      if (!a.is_float() && !b.is_float()) continue;
      const double x = as_double(a), y = as_double(b);
      std::uint64_t before = steps();
      EXPECT_EQ(compare_lt(a, b).value().as_bool(), x < y) << value_repr(a) << " < " << value_repr(b);
      EXPECT_EQ(steps(), before + 1);
      before = steps();
      EXPECT_EQ(compare_le(a, b).value().as_bool(), x <= y) << value_repr(a) << " <= " << value_repr(b);
      EXPECT_EQ(steps(), before + 1);
      before = steps();
      EXPECT_EQ(value_eq(a, b), x == y) << value_repr(a) << " == " << value_repr(b);
      EXPECT_EQ(steps(), before);
    }
}

TEST(FloatFastPaths, ComparisonsChargeFirst) {
  WorkBudget& budget = WorkBudget::current();
  budget.set_limit(budget.steps());
  const PyResult r = compare_lt(PyValue::from_float(1.0), PyValue::from_float(2.0));
  budget.clear_limit();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Unsupported);
  EXPECT_TRUE(budget.exhausted());
  budget.clear_exhausted();
}

TEST(FloatFastPaths, SqrtAndIsfiniteAsByName) {
  std::vector<PyValue> args = operands();
  args.push_back(PyValue::from_bool(true));
  args.push_back(int_normalize(mpz_class("1" + std::string(400, '0'), 10)));
  args.push_back(make_str("4"));
  for (const PyValue& a : args) {
    EXPECT_EQ(outcome(math_sqrt(a)), outcome(math_call("sqrt", a))) << value_repr(a);
    EXPECT_EQ(outcome(math_isfinite(a)), outcome(math_call("isfinite", a))) << value_repr(a);
  }
}

} // namespace
} // namespace zu
