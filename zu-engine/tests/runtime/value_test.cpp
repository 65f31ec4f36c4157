//===- value_test.cpp - Tests of runtime values: sharing, truth, type names --===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zu/base/panic.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"

namespace zu {
namespace {

// Pins down how a runtime value stores, shares and reports what it holds. Lists, strings and big
// integers sit behind a shared payload, so copying a value copies only the handle, while floats,
// complex numbers and 64-bit integers are held inline. Values are built by the from_ and make_
// functions, then judged by their repr, truth, conversion or reference count. Ordinary misuse,
// such as calling an integer, comes back as an error result, but a conflicting borrow panics and
// is caught by run_guarded.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// A list is shared by every holder: appends show through all of them, while a
// tuple built from its items is a separate snapshot.
TEST(PyValue, ListsAreAliased) {
  PyValue a = make_list({PyValue::from_int(1)});
  PyValue b = a;  // another holder of the same list
  PyValue holder = make_list({a});
  PyValue snapshot = make_tuple(snapshot_items(a.as_list().items));
  b.as_list().items.push_back(PyValue::from_int(2));
  EXPECT_EQ(value_repr(a), "[1, 2]");
  EXPECT_EQ(value_repr(holder), "[[1, 2]]");
  // The tuple took its items before the append, so it still has one, and a one-item tuple prints
  // with a trailing comma.
  EXPECT_EQ(value_repr(snapshot), "(1,)");
}

TEST(PyValue, ScalarsAreInlineAndSharedPayloadsCounted) {
  EXPECT_FALSE(PyValue::from_float(1.0).is_shared());
  EXPECT_FALSE(PyValue::from_complex(1, 2).is_shared());
  EXPECT_FALSE(PyValue::from_int(1).is_shared());
  // 10^20 is above the int64 maximum of about 9.22 * 10^18, so normalizing can't bring it inline.
  EXPECT_TRUE(int_normalize(mpz_class("100000000000000000000", 10)).is_shared());
  PyValue s = make_str("x");
  EXPECT_EQ(s.object()->refcount, 1u);
  {
    PyValue t = s;
    EXPECT_EQ(s.object()->refcount, 2u);
  }
  EXPECT_EQ(s.object()->refcount, 1u);
}

// A function's captured values are released with its last copy.
TEST(PyValue, FunctionReleasesCapturesWithLastCopy) {
  PyValue captured = make_list({});
  {
    PyValue f = make_function([captured](std::span<const PyValue> args) -> PyResult {
      // The closure holds its own handle to the same list, so this append shows through the outer
      // captured as well; after one call with 7 the size returned is 1.
      captured.as_list().items.push_back(args.empty() ? PyValue() : args[0]);
      return PyValue::from_int(static_cast<std::int64_t>(captured.as_list().items.size()));
    });
    // One count is the local handle and one the closure's copy; a copy left behind while building
    // the function would make it 3.
    EXPECT_EQ(captured.object()->refcount, 2u);
    PyValue arg = PyValue::from_int(7);
    auto r = value_call(f, std::span<const PyValue>(&arg, 1));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_int(), 1);
    EXPECT_EQ(value_repr(captured), "[7]");
  }
  EXPECT_EQ(captured.object()->refcount, 1u);
  auto bad = value_call(PyValue::from_int(1), {});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), type_error("object is not callable"));
}

TEST(PyValue, Truth) {
  Mpf mnan(64);
  mpfr_set_nan(mnan.get());
  Mpf mzero(64);
  mpfr_set_zero(mzero.get(), -1);
  Poly zero_poly;
  zero_poly.generator = std::make_shared<const std::string>("x");
  mpz_class big;
  // 2^64 has 64 zero low bits, so a truth test that looked only at the low word would wrongly call
  // it false.
  mpz_ui_pow_ui(big.get_mpz_t(), 2, 64);
  struct Row {
    PyValue v;
    bool truth;
    const char* what;
  } rows[] = {
      {PyValue::none(), false, "None"},
      {PyValue::from_float(kNan), true, "float nan"},
      {PyValue::from_float(-0.0), false, "-0.0"},
      {PyValue::from_complex(0.0, kNan), true, "complex(0, nan)"},
      {PyValue::from_complex(0.0, 0.0), false, "0j"},
      {PyValue::from_complex(0.0, 1.0), true, "1j"},
      {make_mpf_value(mnan), true, "mpf nan"},
      {make_mpf_value(mzero), false, "mpf -0"},
      {int_normalize(big), true, "big int"},
      {PyValue::from_int(0), false, "0"},
      {make_fraction(mpq_class(0)), false, "Fraction 0"},
      {make_expr_value(expr_rational(0)), false, "Expr 0"},
      {make_expr_value(expr_symbol("x")), true, "Expr x"},
      {make_str(""), false, "''"},
      {make_list({}), false, "[]"},
      {make_tuple({}), false, "()"},
      {make_dict({}), false, "{}"},
      {make_set_unchecked({}), false, "set()"},
      {make_poly_value(zero_poly), false, "zero poly"},
      {make_list({PyValue()}), true, "[None]"},
  };
  for (const auto& r : rows) EXPECT_EQ(value_truth(r.v), r.truth) << r.what;
}

TEST(PyValue, ToI64) {
  EXPECT_EQ(value_to_i64(PyValue::from_bool(true)).value(), 1);
  EXPECT_EQ(value_to_i64(PyValue::from_int(-5)).value(), -5);
  EXPECT_EQ(value_to_i64(PyValue::from_float(2.0)).error(), type_error("an integer is required"));
  mpz_class big;
  // 2^63 is one past the int64 maximum, the smallest positive integer that must be refused.
  mpz_ui_pow_ui(big.get_mpz_t(), 2, 63);
  EXPECT_EQ(value_to_i64(int_normalize(big)).error(), unsupported_error("an integer beyond 64 bits"));
}

TEST(PyValue, IntNormalizeKeepsTheInt64RangeInline) {
  // Both limits are widened to mpz before stepping past them, since max + 1 or min - 1 in int64
  // arithmetic would overflow.
  mpz_class max = mpz_from_i64(std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(int_normalize(max).is_int());
  EXPECT_TRUE(int_normalize(max + 1).is_bigint());
  EXPECT_TRUE(int_normalize(mpz_from_i64(std::numeric_limits<std::int64_t>::min())).is_int());
  EXPECT_TRUE(int_normalize(mpz_from_i64(std::numeric_limits<std::int64_t>::min()) - 1).is_bigint());
}

TEST(PyValue, TypeNames) {
  EXPECT_STREQ(PY_TYPE_NAMES[static_cast<int>(Kind::BigInt)], "int");
  EXPECT_STREQ(PY_TYPE_NAMES[static_cast<int>(Kind::None)], "NoneType");
  EXPECT_STREQ(PY_TYPE_NAMES[static_cast<int>(Kind::Pattern)], "re.Pattern");
  // Checking the last entry catches a name table that has slipped out of step with the kinds.
  EXPECT_STREQ(PY_TYPE_NAMES[kKindCount - 1], "mpf");
}

// Reading a container while it is being changed is an internal fault.
TEST(PyValue, BorrowViolationPanics) {
  PyValue list = make_list({PyValue::from_int(1)});
  std::string message = run_guarded([&] {
    // The borrow must be a named local: a temporary would release it before the repr reads the
    // list.
    ExclusiveBorrow writing(list.as_list().borrow);
    (void)value_repr(list);
  });
  EXPECT_EQ(message, "a container was read while it was being changed");
  // The guard released the borrow: the list reads normally again.
  EXPECT_EQ(value_repr(list), "[1]");
}

TEST(PyValue, MakeFloatListAndDictOrder) {
  EXPECT_EQ(value_repr(make_float_list({})), "[]");
  const double xs[] = {1.0, 0.5};
  EXPECT_EQ(value_repr(make_float_list(xs)), "[1.0, 0.5]");
  // Keys print in insertion order, b before a, not sorted.
  EXPECT_EQ(value_repr(make_dict({{make_str("b"), PyValue::from_int(1)}, {make_str("a"), PyValue::from_int(2)}})),
            "{'b': 1, 'a': 2}");
}

}  // namespace
}  // namespace zu
