// The formula layer computes a float with a float or an int itself; every
// such operation must give what the runtime's operator gives (value, error
// and work steps alike), and other kinds must still reach the runtime.
#include "procedures/core/formula.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/math.h"

namespace zu::civil {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

std::vector<PyValue> operands() {
  std::vector<PyValue> out;
  for (double x : {0.0, -0.0, 0.1, -2.5, 3.0, 1e308, -1e-310, kInf, -kInf, kNan}) out.push_back(PyValue::from_float(x));
  for (std::int64_t i : {std::int64_t{0}, std::int64_t{2}, std::int64_t{-7}, (std::int64_t{1} << 53) + 1})
    out.push_back(PyValue::from_int(i));
  // Kinds the formula layer leaves to the runtime.
  out.push_back(PyValue::from_bool(true));
  out.push_back(make_fraction(mpq_class(1, 3)));
  out.push_back(int_normalize(mpz_class("1" + std::string(30, '0'), 10)));
  out.push_back(make_str("x"));
  return out;
}

std::string outcome(const PyResult& r) {
  if (!r.ok()) return std::string("error ") + error_kind_name(r.error().kind) + ": " + r.error().message;
  if (r.value().is_float()) return "float " + std::to_string(std::bit_cast<std::uint64_t>(r.value().as_float()));
  return value_repr(r.value());
}

std::string outcome(const NumResult& r) {
  if (!r.ok()) return outcome(PyResult(r.error()));
  return outcome(PyResult(r.value().value()));
}

template <class R>
std::string outcome_bool(const R& r) {
  if (!r.ok()) return std::string("error ") + error_kind_name(r.error().kind) + ": " + r.error().message;
  if constexpr (std::is_same_v<R, Result<bool>>) return r.value() ? "True" : "False";
  else return value_repr(r.value());
}

// The outcome and the steps charged of one call.
template <class F>
std::pair<std::string, std::uint64_t> run(F f) {
  const std::uint64_t before = WorkBudget::current().steps();
  std::string out = f();
  return {out, WorkBudget::current().steps() - before};
}

TEST(FormulaOperators, AsTheRuntimeOperators) {
  for (const PyValue& a : operands())
    for (const PyValue& b : operands()) {
      const Num x = a, y = b;
      const std::string what = value_repr(a) + " , " + value_repr(b);
      EXPECT_EQ(run([&] { return outcome(x + y); }), run([&] { return outcome(binary_add(a, b)); })) << what;
      EXPECT_EQ(run([&] { return outcome(x - y); }), run([&] { return outcome(binary_sub(a, b)); })) << what;
      EXPECT_EQ(run([&] { return outcome(x * y); }), run([&] { return outcome(binary_mul(a, b)); })) << what;
      EXPECT_EQ(run([&] { return outcome(x / y); }), run([&] { return outcome(binary_truediv(a, b)); })) << what;
      EXPECT_EQ(run([&] { return outcome_bool(lt(x, y)); }), run([&] { return outcome_bool(compare_lt(a, b)); }))
          << what;
      EXPECT_EQ(run([&] { return outcome_bool(le(x, y)); }), run([&] { return outcome_bool(compare_le(a, b)); }))
          << what;
    }
}

TEST(FormulaOperators, ExhaustedBudgetRefusesBeforeComputing) {
  WorkBudget& budget = WorkBudget::current();
  budget.set_limit(budget.steps());
  const NumResult r = Num(1.0) / Num(0.0);
  budget.clear_limit();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Unsupported);
  EXPECT_TRUE(budget.exhausted());
  budget.clear_exhausted();
}

TEST(FormulaOperators, SqrtAsMathByName) {
  for (const PyValue& a : operands())
    EXPECT_EQ(run([&] { return outcome(math("sqrt", a)); }), run([&] { return outcome(math_call("sqrt", a)); }))
        << value_repr(a);
}

} // namespace
} // namespace zu::civil
