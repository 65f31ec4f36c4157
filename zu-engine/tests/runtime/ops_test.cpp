//===- ops_test.cpp - Tests of runtime operators, sets, big ints, fractions --===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zu/runtime/compare.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/fraction.h"
#include "zu/runtime/mpf_bridge.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

// Each row compares one string: a type name and the value on success, or the error kind and
// message on failure, so both outcomes share one table.
TEST(PyOps, UnaryNeg) {
  // The minimum is the one 64-bit value whose negation, 2**63, does not fit in 64 bits, so its row
  // must come out as a big int rather than wrap.
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  struct Row {
    PyValue a;
    const char* out;
  } rows[] = {
      {PyValue::from_bool(true), "int -1"},
      {PyValue::from_bool(false), "int 0"},
      {PyValue::from_float(0.0), "float -0.0"},
      {PyValue::from_complex(1, 0), "complex (-1-0j)"},
      {make_fraction(mpq_class(3, 4)), "Fraction Fraction(-3, 4)"},
      {I(min), "int 9223372036854775808"},
      {S("abc"), "Type: unsupported operand for unary -"},
      {PyValue::none(), "Type: unsupported operand for unary -"},
  };
  for (const auto& r : rows) EXPECT_EQ(show(unary_neg(r.a)), r.out);
  // Negating the big int 2**63 gives back the int minimum.
  PyValue big = unary_neg(I(min)).value();
  EXPECT_TRUE(big.is_bigint());
  PyValue back = unary_neg(big).value();
  // Stops the test here if the result stayed a big int, since as_int below is meant for a plain
  // int.
  ASSERT_TRUE(back.is_int());
  EXPECT_EQ(back.as_int(), min);
}

TEST(PyOps, NegatingAnMpfFollowsTheWorkingPrecision) {
  Mpf m(64);
  mpfr_set_d(m.get(), 1.5, MPFR_RNDN);
  // This call runs before the precision is raised, and a plain float is expected even though the
  // operand itself carries 64 bits.
  EXPECT_EQ(show(unary_neg(make_mpf_value(m))), "float -1.5");
  set_mp_precision(80);
  PyValue r = unary_neg(make_mpf_value(m)).value();
  // The precision outlives the call that sets it, so it goes back to 53 before the assertions; a
  // failing ASSERT would otherwise leave 80 for later tests.
  set_mp_precision(53);
  ASSERT_TRUE(r.is_mpf());
  EXPECT_EQ(value_repr(r), "mpf('-1.5')");
}

TEST(PyOps, ListItemAssignment) {
  struct Row {
    PyValue index;
    const char* out;
  } rows[] = {
      {I(-1), "[0, 1, 9]"},
      {I(-3), "[9, 1, 2]"},
      {PyValue::from_bool(true), "[0, 9, 2]"},
      {I(-4), "Index: "},
      {I(3), "Index: "},
      {PyValue::from_float(1.0), "Type: an integer is required"},
      {int_normalize(mpz_class("100000000000000000000", 10)), "Unsupported: an integer beyond 64 bits"},
  };
  for (const auto& r : rows) {
    // subscript_set changes the list in place, so each row needs a fresh one. A negative index
    // counts from the end: with three items -3 is slot 0, while -4 and 3 are out of range.
    PyValue list = make_list({I(0), I(1), I(2)});
    Status s = subscript_set(list, r.index, I(9));
    std::string got = s.ok() ? value_repr(list) : std::string(error_kind_name(s.error().kind)) + ": " + s.error().message;
    EXPECT_EQ(got, r.out);
    if (!s.ok()) {
      EXPECT_EQ(value_repr(list), "[0, 1, 2]");  // unchanged on failure
    }
  }
}

TEST(PyOps, DictItemAssignment) {
  PyValue d = make_dict({{I(1), S("one")}, {S("k"), I(0)}});
  // The float 1.0 equals the int key 1, so this replaces the value 'one' instead of adding a
  // fourth kind of key.
  ASSERT_TRUE(subscript_set(d, PyValue::from_float(1.0), S("uno")).ok());
  ASSERT_TRUE(subscript_set(d, S("new"), I(5)).ok());
  ASSERT_TRUE(subscript_set(d, make_list({I(1)}), I(6)).ok());  // a list works as a key
  // The pair keeps its place and its first key (the int 1).
  EXPECT_EQ(value_repr(d), "{1: 'uno', 'k': 0, 'new': 5, [1]: 6}");
  EXPECT_EQ(subscript_set(make_tuple({I(1)}), I(0), I(2)).error(),
            type_error("object does not support item assignment"));
  EXPECT_EQ(subscript_set(S("ab"), I(0), I(2)).error(), type_error("object does not support item assignment"));
}

TEST(PyOps, SetConstruction) {
  // The second 3 is a repeat and 1.0 equals the earlier 1, so three items remain, in order of
  // first appearance.
  PyValue items = make_list({I(3), I(1), I(3), PyValue::from_float(1.0), I(2)});
  EXPECT_EQ(show(py_set(items)), "set {3, 1, 2}");
  EXPECT_EQ(show(py_set(S("abca"))), "set {'a', 'b', 'c'}");
  EXPECT_EQ(show(py_set(I(5))), "Type: object is not iterable");
  EXPECT_EQ(show(py_set(make_list({make_list({I(1)}), make_list({I(1)})}))), "set {[1]}");
}

TEST(PyOps, SetOfManyItemsKeepsTheFirstOfEachEqualOne) {
  // Past a few items the distinct ones are found by hashing; the result
  // must be what the pairwise rule gives: each item kept unless it equals
  // (value_eq) an item kept before it. Equal numbers of different kinds,
  // both zeros, NaN (never equal), tuples of mixed kinds, and the ints on
  // either side of 2**53 that equal the float 2**53 but not each other.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PyValue two53 = I(9007199254740992), two53_plus = I(9007199254740993);
  const PyValue pair12 = make_tuple({I(1), PyValue::from_float(2.0)});
  const PyValue pair12f = make_tuple({PyValue::from_float(1.0), I(2)});
  std::vector<PyValue> hashable = {
      PyValue::from_bool(true), I(1), PyValue::from_float(1.0), I(0), PyValue::from_float(-0.0),
      PyValue::from_float(0.0), two53, PyValue::from_float(9007199254740992.0), two53_plus, S("a"), S("b"), S("a"),
      pair12, pair12f, make_tuple({I(1), I(2), I(3)}), PyValue::from_float(nan), PyValue::from_float(nan),
      PyValue::none(), PyValue::none(), PyValue::from_bool(false), PyValue::from_float(2.5)};
  std::vector<PyValue> mixed = hashable;
  // 5/2 equals the float 2.5 already kept, so it must be dropped across kinds; the list added next
  // equals nothing before it and stays.
  mixed.push_back(make_fraction(mpq_class(5, 2)));
  mixed.push_back(make_list({I(1)}));
  for (const std::vector<PyValue>* items : {&hashable, &mixed}) {
    // The reference result is built by comparing each item with all kept ones, which is slow but
    // states the rule directly.
    std::vector<PyValue> want;
    for (const PyValue& item : *items) {
      bool seen = false;
      for (const PyValue& k : want) seen = seen || value_eq(k, item);
      if (!seen) want.push_back(item);
    }
    PyValue got = py_set(make_list(*items)).value();
    // The sizes must agree before the loop below indexes both sequences.
    ASSERT_EQ(got.as_set().items.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(show(got.as_set().items[i]), show(want[i])) << "item " << i;
  }
  // True absorbs 1 and 1.0, and 0 absorbs both float zeros and False. The float 2**53 merges into
  // the int before it, (1.0, 2) merges into (1, 2.0), and both NaNs survive.
  EXPECT_EQ(show(py_set(make_list(hashable))),
            "set {True, 0, 9007199254740992, 9007199254740993, 'a', 'b', (1, 2.0), (1, 2, 3), nan, nan, None, 2.5}");
}

TEST(PyOps, BigIntegerCap) {
  mpz_class ok, too_big;
  // 2**k has k + 1 bits, so the exponent kBigIntMaxBits - 1 gives the largest power of two
  // allowed, and the next one is a single bit too long.
  mpz_ui_pow_ui(ok.get_mpz_t(), 2, kBigIntMaxBits - 1);       // 4,194,304 bits
  mpz_ui_pow_ui(too_big.get_mpz_t(), 2, kBigIntMaxBits);      // 4,194,305 bits
  EXPECT_TRUE(bigint_result(ok).ok());
  EXPECT_EQ(bigint_result(too_big).error(), unsupported_error("an integer beyond 64 bits"));
  EXPECT_TRUE(bigint_result(mpz_class(5)).value().is_int());
}

TEST(PyOps, BigIntWithI64) {
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  mpz_class n("100000000000000000000", 10);
  // Adding the minimum means subtracting 2**63, a magnitude that a signed 64-bit value cannot
  // hold.
  EXPECT_EQ(bigint_add_i64(n, min), n - mpz_class("9223372036854775808", 10));
  EXPECT_EQ(bigint_mul_i64(n, min), n * mpz_class("-9223372036854775808", 10));
  EXPECT_EQ(bigint_mul_i64(n, 0), 0);
  // 6/-4 is reduced by 2 and the sign moves to the numerator, giving -3/2.
  EXPECT_EQ(fraction_new(mpz_class(6), mpz_class(-4)), mpq_class(-3, 2));
}

// The fraction comes from the decimal text of the double, not its binary value: 0.1 gives 1/10,
// although the stored double is only close to that. NaN and infinity have no result.
TEST(PyOps, FractionFromText) {
  struct Row {
    double x;
    const char* out;  // "none" for no result
  } rows[] = {
      {0.1, "1/10"}, {2.5, "5/2"}, {1e-05, "1/100000"}, {-0.0, "0"}, {123.0, "123"}, {-1.25, "-5/4"},
      {std::numeric_limits<double>::quiet_NaN(), "none"}, {std::numeric_limits<double>::infinity(), "none"},
  };
  for (const auto& r : rows) {
    auto q = fraction_from_text(r.x);
    EXPECT_EQ(q ? q->get_str(10) : "none", r.out) << r.x;
  }
  mpz_class p300;
  mpz_ui_pow_ui(p300.get_mpz_t(), 10, 300);
  // The double nearest to 1e300 is not exactly 10**300, so this holds only when the conversion
  // goes through the text.
  EXPECT_EQ(*fraction_from_text(1e300), mpq_class(p300));
  mpz_class p324;
  mpz_ui_pow_ui(p324.get_mpz_t(), 10, 324);
  auto smallest = fraction_from_text(5e-324);
  mpq_class five_over(mpz_class(5), p324);
  // GMP compares fractions correctly only in lowest terms, and this constructor does not reduce
  // them. Here 5/10**324 becomes 1/(2 * 10**323).
  five_over.canonicalize();
  EXPECT_EQ(*smallest, five_over);  // 5/10^324 in lowest terms
}

// Outer spaces and a sign are accepted, and a point needs a digit on at least one side. Exponents
// of 100001 either way give no result, as does one too long for 64 bits, while 0e100000 is simply
// 0.
TEST(PyOps, FractionLiterals) {
  struct Row {
    const char* text;
    const char* out;
  } rows[] = {
      {"3/4", "3/4"},   {"-6/8", "-3/4"}, {"1/0", "none"},  {"1/", "none"},     {"a/2", "none"},
      {" 1.5 ", "3/2"}, {".5", "1/2"},    {"5.", "5"},      {".", "none"},      {"1e5", "100000"},
      {"1e", "none"},   {"1e+", "none"},  {"1e100001", "none"}, {"1e-100001", "none"},
      {"1e99999999999999999999", "none"}, {"0e100000", "0"}, {"+2", "2"},    {"1.2.3", "none"},
  };
  for (const auto& r : rows) {
    auto q = parse_fraction_literal(r.text);
    EXPECT_EQ(q ? q->get_str(10) : "none", r.out) << r.text;
  }
}

TEST(PyMpf, Bridge) {
  // Conversion uses at least 64 bits, so 2**63-1 is exact even at 53 bits.
  auto m = value_to_mpf(PyValue::from_int(std::numeric_limits<std::int64_t>::max()));
  ASSERT_TRUE(m.has_value());
  // Rounded to 53 bits the value would become 2**63 and compare greater.
  EXPECT_EQ(mpfr_cmp_si(m->get(), std::numeric_limits<long>::max()), 0);
  // Complex numbers and symbolic expressions are refused even when their value is real, as 1+0j
  // and the rational 1 are.
  EXPECT_FALSE(value_to_mpf(PyValue::from_complex(1, 0)).has_value());
  EXPECT_FALSE(value_to_mpf(make_expr_value(expr_rational(1))).has_value());

  // 100 bits is above the 64-bit minimum, so here the working precision decides the result's size.
  set_mp_precision(100);
  auto third = value_to_mpf(make_fraction(mpq_class(1, 3)));
  set_mp_precision(53);
  Mpf expect(100);
  mpfr_set_ui(expect.get(), 1, MPFR_RNDN);
  // 1 is exact, so the division is the only rounding, and the bits must match a single correct
  // rounding of 1/3.
  mpfr_div_ui(expect.get(), expect.get(), 3, MPFR_RNDN);
  EXPECT_EQ(third->precision(), 100u);
  EXPECT_EQ(mpfr_cmp(third->get(), expect.get()), 0);

  // 65 one-bits rounded to 64 carry into a new top bit.
  Mpf ones(128);
  mpfr_set_ui_2exp(ones.get(), 1, 65, MPFR_RNDN);
  // 2**65 - 1 fits exactly in 128 bits, so the only rounding is the one done by mpf_round.
  mpfr_sub_ui(ones.get(), ones.get(), 1, MPFR_RNDN);
  Mpf r = mpf_round(ones, 64);
  EXPECT_EQ(r.precision(), 64u);
  EXPECT_EQ(mpfr_cmp_ui_2exp(r.get(), 1, 65), 0);
  // A precision of 0 keeps the operand's own 128 bits.
  EXPECT_EQ(mpf_round(ones, 0).precision(), 128u);

  Mpf negzero(64);
  // A negative sign argument makes this -0, and the conversion to float is expected to drop that
  // sign.
  mpfr_set_zero(negzero.get(), -1);
  EXPECT_FALSE(std::signbit(mpf_to_float(negzero)));
  Mpf above(128);
  mpfr_set_d(above.get(), std::numeric_limits<double>::max(), MPFR_RNDN);
  // Doubling only raises the exponent, so the value stays exact in MPFR while passing the range of
  // a double.
  mpfr_mul_2ui(above.get(), above.get(), 1, MPFR_RNDN);
  EXPECT_EQ(mpf_to_float(above), std::numeric_limits<double>::infinity());

  // Text that does not parse in full yields NaN, and so does the word inf. NaN equals nothing,
  // hence the predicate instead of a comparison.
  EXPECT_TRUE(mpfr_nan_p(mpf_parse("1.5x", 64).get()));
  EXPECT_TRUE(mpfr_nan_p(mpf_parse("inf", 64).get()));
  EXPECT_EQ(mpf_to_float(mpf_parse("-2.5E-1", 64)), -0.25);
  // With the precision back at 53 the 200-bit value comes out as a float, rounded to the same
  // double as the literal 0.1.
  EXPECT_EQ(mpf_to_value(mpf_parse("0.1", 200)).as_float(), 0.1);
}

}  // namespace
}  // namespace zu
