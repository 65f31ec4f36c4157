//===- float_fast_path_test.cpp - Tests that the float fast paths match the rule chains --===//
//
// The float fast paths of **, <, <=, == and math.sqrt / math.isfinite must
// give what the full rule chains give for a float meeting a float or an int:
// both operands as doubles (an int at its nearest double), the same errors,
// and the same work steps (one for < and <=, none for ** and ==). The
// expected results come from the chains themselves, reached by handing over
// the same numbers as kinds that the fast paths do not take, and where no
// such kind exists from CPython (data/float_ops.py). + - * / are checked
// against CPython as well.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/math.h"
#include "zu/symbolic/mpf.h"

namespace zu {
namespace {

#include "data/float_op_cases.inc"

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

std::vector<PyValue> operands() {
  std::vector<PyValue> out;
  for (double x : {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -8.0, 1.0 / 3.0, 1e308, -1e-310, kInf, -kInf, kNan,
                   123456789.0, 9007199254740996.0})
    out.push_back(PyValue::from_float(x));
  // Ints, among them ones no double holds exactly: 2**53 + 3 rounds up to
  // the float 2**53 + 4 above, and 123456789 is no float32, so converting an
  // int any other way than to its nearest double shows.
  for (std::int64_t i : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{3}, std::int64_t{-2},
                         (std::int64_t{1} << 53) + 1, std::numeric_limits<std::int64_t>::max(),
                         std::int64_t{123456789}, (std::int64_t{1} << 53) + 3})
    out.push_back(PyValue::from_int(i));
  return out;
}

// A result as text that tells every float bit pattern and error apart.
std::string outcome(const PyResult& r) {
  if (!r.ok()) return std::string("error ") + error_kind_name(r.error().kind) + ": " + r.error().message;
  const PyValue& v = r.value();
  if (v.is_float()) return "float " + std::to_string(std::bit_cast<std::uint64_t>(v.as_float()));
  return value_repr(v);
}

// A result as the CPython table writes it: an error by its kind alone.
std::string cpython_shape(const PyResult& r) {
  if (!r.ok()) return std::string("error ") + error_kind_name(r.error().kind);
  const PyValue& v = r.value();
  if (v.is_float()) return "float " + std::to_string(std::bit_cast<std::uint64_t>(v.as_float()));
  if (v.is_complex()) {
    return "complex " + std::to_string(std::bit_cast<std::uint64_t>(v.as_complex().re)) + " " +
           std::to_string(std::bit_cast<std::uint64_t>(v.as_complex().im));
  }
  return value_repr(v);
}

PyValue operand_value(const FloatOperand& o) {
  if (o.kind == 'f') return PyValue::from_float(std::bit_cast<double>(o.bits));
  return PyValue::from_int(static_cast<std::int64_t>(o.bits));
}

bool same_operand(const FloatOperand& o, const PyValue& v) {
  if (v.is_float()) return o.kind == 'f' && o.bits == std::bit_cast<std::uint64_t>(v.as_float());
  return v.is_int() && o.kind == 'i' && o.bits == static_cast<std::uint64_t>(v.as_int());
}

const FloatOpCase* cpython_row(const PyValue& a, const PyValue& b) {
  for (const FloatOpCase& c : kFloatOpCases) {
    if (same_operand(c.a, a) && same_operand(c.b, b)) return &c;
  }
  return nullptr;
}

// The same number as a Fraction, where a Fraction holds it exactly: an int,
// or a finite double other than -0.0.
std::optional<PyValue> as_fraction(const PyValue& v) {
  if (v.is_int()) return make_fraction(mpq_class(mpz_class(static_cast<long>(v.as_int()))));
  const double x = v.as_float();
  if (!std::isfinite(x) || (x == 0.0 && std::signbit(x))) return std::nullopt;
  return make_fraction(mpq_class(x));
}

// Operands that take ** down its chain to the doubles rule with the doubles
// the fast path uses. A Fraction goes to the Fraction rule, which hands the
// pair to the doubles rule when the exponent is not a whole number (a float
// exponent never counts as one) or when the base is a float; the doubles
// rule converts a Fraction to its nearest double: the double itself, or for
// an int the int's nearest double, as the fast path converts an int. Empty
// where neither operand can be a Fraction (a whole exponent must also fit
// 64 bits, else the Fraction rule refuses it).
std::optional<std::pair<PyValue, PyValue>> pow_through_chain(const PyValue& a, const PyValue& b) {
  if (auto fa = as_fraction(a); fa && (a.is_int() || b.is_float())) return std::make_pair(*fa, b);
  if (auto fb = as_fraction(b); fb && a.is_float()) {
    const double y = b.is_float() ? b.as_float() : 0.0;
    if (b.is_int() || y != std::floor(y) || std::fabs(y) < 9.2e18) return std::make_pair(a, *fb);
  }
  return std::nullopt;
}

// The same number as a 53-bit mpf: a double exactly, an int rounded to
// nearest with ties to even, which is its nearest double. With mpf operands
// < compares the two values exactly and <= compares them as doubles; for two
// doubles both answer as the IEEE comparison of the fast path does (NaN
// unordered, -0.0 equal to 0.0).
PyValue mpf53(const PyValue& v) {
  Mpf m(53);
  if (v.is_float()) {
    mpfr_set_d(m.get(), v.as_float(), MPFR_RNDN);
  } else {
    mpfr_set_si(m.get(), static_cast<long>(v.as_int()), MPFR_RNDN);
  }
  return make_mpf_value(std::move(m));
}

// A float as a complex with a zero imaginary part: == then compares by
// parts, the real part against the other operand as a double (an int at its
// nearest double, by the chain's own conversion); an int stays an int.
PyValue as_complex(const PyValue& v) { return v.is_float() ? PyValue::from_complex(v.as_float(), 0.0) : v; }

std::uint64_t steps() { return WorkBudget::current().steps(); }

TEST(FloatFastPaths, PowerAsTheFloatRule) {
  int from_table = 0;
  for (const PyValue& a : operands())
    for (const PyValue& b : operands()) {
      if (!a.is_float() && !b.is_float()) continue;
      const std::string what = value_repr(a) + " ** " + value_repr(b);
      const std::uint64_t before = steps();
      const PyResult r = binary_pow(a, b);
      EXPECT_EQ(steps(), before);
      if (auto chain = pow_through_chain(a, b)) {
        ASSERT_TRUE(chain->first.is_fraction() || chain->second.is_fraction()) << what;
        EXPECT_EQ(outcome(r), outcome(binary_pow(chain->first, chain->second))) << what;
      } else {
        // -0.0, the infinities and NaN against each other or a huge whole
        // exponent.
        const FloatOpCase* row = cpython_row(a, b);
        ASSERT_NE(row, nullptr) << what;
        EXPECT_EQ(cpython_shape(r), row->pow) << what;
        ++from_table;
      }
    }
  EXPECT_GT(from_table, 0);
  // A negative base with a fractional exponent is complex; 0.0 ** -1 divides by zero.
  EXPECT_TRUE(binary_pow(PyValue::from_int(-8), PyValue::from_float(1.0 / 3.0)).value().is_complex());
  EXPECT_EQ(binary_pow(PyValue::from_float(0.0), PyValue::from_int(-1)).error().kind, ErrorKind::ZeroDivision);
  EXPECT_EQ(binary_pow(PyValue::from_float(1e300), PyValue::from_int(2)).error().kind, ErrorKind::Overflow);
}

TEST(FloatFastPaths, ComparisonsInDoubles) {
  for (const PyValue& a : operands())
    for (const PyValue& b : operands()) {
      if (!a.is_float() && !b.is_float()) continue;
      const std::string what = value_repr(a) + " , " + value_repr(b);
      const bool lt = compare_lt(mpf53(a), mpf53(b)).value().as_bool();
      const bool le = compare_le(mpf53(a), mpf53(b)).value().as_bool();
      const bool eq = value_eq(as_complex(a), as_complex(b));
      std::uint64_t before = steps();
      EXPECT_EQ(compare_lt(a, b).value().as_bool(), lt) << what;
      EXPECT_EQ(steps(), before + 1);
      before = steps();
      EXPECT_EQ(compare_le(a, b).value().as_bool(), le) << what;
      EXPECT_EQ(steps(), before + 1);
      before = steps();
      EXPECT_EQ(value_eq(a, b), eq) << what;
      EXPECT_EQ(steps(), before);
    }
}

TEST(FloatFastPaths, ArithmeticAsCPython) {
  for (const FloatOpCase& c : kFloatOpCases) {
    const PyValue a = operand_value(c.a), b = operand_value(c.b);
    const std::string what = value_repr(a) + " , " + value_repr(b);
    const std::uint64_t before = steps();
    EXPECT_EQ(cpython_shape(binary_add(a, b)), c.add) << what;
    EXPECT_EQ(cpython_shape(binary_sub(a, b)), c.sub) << what;
    EXPECT_EQ(cpython_shape(binary_mul(a, b)), c.mul) << what;
    EXPECT_EQ(cpython_shape(binary_truediv(a, b)), c.div) << what;
    EXPECT_EQ(steps(), before + 4) << what;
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
