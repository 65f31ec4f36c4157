//===- civil_formula_test.cpp - Tests of the formula layer's operators against runtime --===//
//
// The formula layer computes a float with a float or an int itself; every
// such operation must give what the runtime gives (value, error and work
// steps alike), and other kinds must still reach the runtime. The expected
// values of those operations do not come from the runtime's own fast paths,
// which compute the same way: + - * / from CPython (the table of
// zu-engine/tests/runtime/data/float_ops.py), < and <= from the runtime's
// rule chain.
#include "procedures/core/formula.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/math.h"
#include "zu/symbolic/mpf.h"

namespace zu::civil {
namespace {

#include "../../zu-engine/tests/runtime/data/float_op_cases.inc"

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

std::vector<PyValue> operands() {
  std::vector<PyValue> out;
  for (double x : {0.0, -0.0, 0.1, -2.5, 3.0, 1e308, -1e-310, kInf, -kInf, kNan, 9007199254740996.0})
    out.push_back(PyValue::from_float(x));
  // 2**53 + 3 rounds up to the float 2**53 + 4 above, not down as a
  // truncating conversion would take it.
  for (std::int64_t i : {std::int64_t{0}, std::int64_t{2}, std::int64_t{-7}, (std::int64_t{1} << 53) + 1,
                         (std::int64_t{1} << 53) + 3})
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

// A result as the CPython table writes it: an error by its kind alone.
std::string cpython_shape(const NumResult& r) {
  if (!r.ok()) return std::string("error ") + error_kind_name(r.error().kind);
  const PyValue& v = r.value().value();
  if (v.is_float()) return "float " + std::to_string(std::bit_cast<std::uint64_t>(v.as_float()));
  return value_repr(v);
}

bool same_operand(const FloatOperand& o, const PyValue& v) {
  if (v.is_float()) return o.kind == 'f' && o.bits == std::bit_cast<std::uint64_t>(v.as_float());
  return v.is_int() && o.kind == 'i' && o.bits == static_cast<std::uint64_t>(v.as_int());
}

// CPython's results for a float with a float or an int; none for other kinds.
const FloatOpCase* cpython_row(const PyValue& a, const PyValue& b) {
  for (const FloatOpCase& c : kFloatOpCases) {
    if (same_operand(c.a, a) && same_operand(c.b, b)) return &c;
  }
  return nullptr;
}

// The same number as a 53-bit mpf: a double exactly, an int rounded to
// nearest with ties to even, which is its nearest double. The runtime's <
// compares mpf operands exactly and its <= compares them as doubles; for two
// doubles both answer as the IEEE comparison (NaN unordered, -0.0 equal to
// 0.0), and no fast path takes an mpf.
PyValue mpf53(const PyValue& v) {
  Mpf m(53);
  if (v.is_float()) {
    mpfr_set_d(m.get(), v.as_float(), MPFR_RNDN);
  } else {
    mpfr_set_si(m.get(), static_cast<long>(v.as_int()), MPFR_RNDN);
  }
  return make_mpf_value(std::move(m));
}

// The outcome and the steps charged of one call.
template <class F>
std::pair<std::string, std::uint64_t> run(F f) {
  const std::uint64_t before = WorkBudget::current().steps();
  std::string out = f();
  return {out, WorkBudget::current().steps() - before};
}

TEST(FormulaOperators, AsTheRuntimeOperators) {
  int own = 0;
  for (const PyValue& a : operands())
    for (const PyValue& b : operands()) {
      const Num x = a, y = b;
      const std::string what = value_repr(a) + " , " + value_repr(b);
      if (const FloatOpCase* row = cpython_row(a, b)) {
        // Computed by the formula layer: results as CPython's, steps as the
        // runtime operator's.
        ++own;
        auto steps = [](auto f) { return run([&] { return outcome(f()); }).second; };
        EXPECT_EQ(run([&] { return cpython_shape(x + y); }),
                  std::make_pair(std::string(row->add), steps([&] { return binary_add(a, b); }))) << what;
        EXPECT_EQ(run([&] { return cpython_shape(x - y); }),
                  std::make_pair(std::string(row->sub), steps([&] { return binary_sub(a, b); }))) << what;
        EXPECT_EQ(run([&] { return cpython_shape(x * y); }),
                  std::make_pair(std::string(row->mul), steps([&] { return binary_mul(a, b); }))) << what;
        EXPECT_EQ(run([&] { return cpython_shape(x / y); }),
                  std::make_pair(std::string(row->div), steps([&] { return binary_truediv(a, b); }))) << what;
        EXPECT_EQ(run([&] { return outcome_bool(lt(x, y)); }),
                  run([&] { return outcome_bool(compare_lt(mpf53(a), mpf53(b))); })) << what;
        EXPECT_EQ(run([&] { return outcome_bool(le(x, y)); }),
                  run([&] { return outcome_bool(compare_le(mpf53(a), mpf53(b))); })) << what;
        continue;
      }
      EXPECT_EQ(run([&] { return outcome(x + y); }), run([&] { return outcome(binary_add(a, b)); })) << what;
      EXPECT_EQ(run([&] { return outcome(x - y); }), run([&] { return outcome(binary_sub(a, b)); })) << what;
      EXPECT_EQ(run([&] { return outcome(x * y); }), run([&] { return outcome(binary_mul(a, b)); })) << what;
      EXPECT_EQ(run([&] { return outcome(x / y); }), run([&] { return outcome(binary_truediv(a, b)); })) << what;
      EXPECT_EQ(run([&] { return outcome_bool(lt(x, y)); }), run([&] { return outcome_bool(compare_lt(a, b)); }))
          << what;
      EXPECT_EQ(run([&] { return outcome_bool(le(x, y)); }), run([&] { return outcome_bool(compare_le(a, b)); }))
          << what;
    }
  EXPECT_GT(own, 100);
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
