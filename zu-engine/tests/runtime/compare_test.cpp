//===- compare_test.cpp - Tests of runtime equality, sort order and conversions --===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zu/runtime/compare.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

// Pins how runtime values of different kinds compare, sort and convert, with tables of pairs for
// value_eq and sort_compare and single checks for the rest. Equality answers with a plain bool, so
// unlike kinds are simply unequal, while sorting returns a Result that can refuse a pair;
// order_text flattens that Result to text so one column holds both outcomes. The later tests cover
// conversion to double, to Fraction and to expressions, and iteration, mostly at the points where
// rounding, range or NaN changes the answer.
PyValue Fn() {
  return make_function([](std::span<const PyValue>) -> PyResult { return PyValue(); });
}

TEST(PyCompare, Equality) {
  // One value is used on both sides of its row, so the row shows that being the same object does
  // not make functions equal.
  PyValue f = Fn();
  // 9007199254740993 is 2**53+1, halfway between two doubles, and rounds to the even one, 2**53,
  // so it equals that float. 9223372036854775809 is 2**63+1, too large for a signed 64-bit int; it
  // is compared exactly and so differs from 2.0**63 by one.
  struct Row {
    PyValue a, b;
    bool eq;
    const char* what;
  } rows[] = {
      {I(1), F(1.0), true, "1 == 1.0"},
      {PyValue::from_bool(true), I(1), true, "True == 1"},
      // int and float compare as doubles; a big int compares exactly.
      {I(9007199254740993), F(9007199254740992.0), true, "2**53+1 == 2.0**53 as doubles"},
      {Big("9223372036854775809"), F(9223372036854775808.0), false, "big int exact vs float"},
      {Big("9223372036854775808"), F(9223372036854775808.0), true, "2**63 == 2.0**63"},
      {F(kNan), F(kNan), false, "nan == nan"},
      {PyValue::from_complex(kNan, 0), PyValue::from_complex(kNan, 0), false, "complex nan"},
      {PyValue::from_complex(2, 0), I(2), true, "2+0j == 2"},
      {PyValue::from_complex(2, 1), I(2), false, "2+1j != 2"},
      {make_expr_value(expr_constant(ExprKind::Nan)), make_expr_value(expr_constant(ExprKind::Nan)), true,
       "symbolic nan equals itself"},
      {make_expr_value(expr_rational(mpq_class(1, 2))), F(0.5), true, "Expr 1/2 == 0.5"},
      {make_list({I(1), I(2)}), make_tuple({I(1), I(2)}), false, "list != tuple"},
      {make_list({I(1), I(2)}), make_list({F(1.0), I(2)}), true, "lists item by item"},
      {make_set_unchecked({I(1), I(2)}), make_set_unchecked({I(2), I(1)}), true, "sets ignore order"},
      {make_dict({{S("a"), I(1)}, {S("b"), I(2)}}), make_dict({{S("b"), I(2)}, {S("a"), I(1)}}), true,
       "dicts ignore order"},
      {make_dict({{S("a"), I(1)}}), make_dict({{S("a"), I(2)}}), false, "dict values differ"},
      {f, f, false, "a function equals nothing, itself included"},
      {Q(1, 2), F(0.5), true, "Fraction == float"},
      {Q(1, 3), F(1.0 / 3), false, "1/3 is not the double"},
      {Q(1, 2), F(kNan), false, "Fraction vs nan"},
      {M(0.5), Q(1, 2), true, "mpf == Fraction"},
      {I(2), M(2.0), true, "int == mpf"},
      {M(1.0), S("1"), false, "mpf vs str"},
      {PyValue::none(), PyValue::none(), true, "None"},
      {PyValue::none(), I(0), false, "None vs 0"},
      {S("a"), S("a"), true, "str"},
      {S("1"), I(1), false, "str vs int"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(value_eq(r.a, r.b), r.eq) << r.what;
  }
}

std::string order_text(const Result<Ordering>& r) {
  // The error case comes first, because value() holds an Ordering only when the result is ok.
  if (!r.ok()) return std::string(error_kind_name(r.error().kind)) + ": " + r.error().message;
  switch (r.value()) {
    case Ordering::Less: return "<";
    case Ordering::Equal: return "=";
    case Ordering::Greater: return ">";
    // No row below expects this text. Pairs with a NaN must come back as an Unsupported error, so
    // an Unordered result shows up as a mismatch.
    case Ordering::Unordered: return "unordered";
  }
  return "?";
}

TEST(PyCompare, SortOrder) {
  // Strings order by character code, so "B" (66) sorts before "a" (97). Lists are decided at the
  // first differing item: [1, 3] beats [1, 2, 99] at the second, and a list that is a prefix of
  // the other is less. An item pair that cannot be ordered fails the whole comparison, as None
  // against 2 does.
  struct Row {
    PyValue a, b;
    const char* out;
  } rows[] = {
      {PyValue::from_bool(true), F(1.5), "<"},
      {F(1.5), I(3), "<"},
      {I(3), I(3), "="},
      {S("B"), S("a"), "<"},
      {S("ab"), S("a"), ">"},
      {F(kNan), I(1), "Unsupported: nan"},
      {Q(1, 2), F(kNan), "Unsupported: nan"},
      {Big("100000000000000000000"), F(kInf), "<"},
      {F(-kInf), Big("-100000000000000000000"), "<"},
      {Q(1, 3), Q(1, 2), "<"},
      {PyValue::none(), I(1), "Type: '<' not supported"},
      {S("a"), Q(1, 2), "Type: unsupported operand for <"},
      {M(1.0), S("a"), "Unsupported: nan or not a number"},
      {M(1.0), I(2), "<"},
      {make_list({I(1), I(2)}), make_list({I(1), I(2), I(0)}), "<"},
      {make_list({I(1), I(3)}), make_list({I(1), I(2), I(99)}), ">"},
      {make_list({I(1), PyValue::none()}), make_list({I(1), I(2)}), "Type: '<' not supported"},
      {make_list({I(1)}), make_tuple({I(1)}), "Type: '<' not supported"},
      {PyValue::from_complex(1, 0), I(2), "Type: '<' not supported"},
      {make_expr_value(expr_symbol("x")), I(1), "Type: Cannot convert expression to float"},
  };
  for (const auto& r : rows) EXPECT_EQ(order_text(sort_compare(r.a, r.b)), r.out) << value_repr(r.a) << " vs " << value_repr(r.b);
}

TEST(PyCompare, ToFloat) {
  mpz_class big;
  // 2**1100 lies beyond the double range, which ends just below 2**1024. As an int it must give an
  // Overflow error.
  mpz_ui_pow_ui(big.get_mpz_t(), 2, 1100);
  EXPECT_EQ(value_to_float(int_normalize(big)).error().kind, ErrorKind::Overflow);
  // Nearest double with ties to even, not truncation.
  EXPECT_EQ(value_to_float(Big("9007199254740993")).value(), 9007199254740992.0);
  // Doubles are 2048 apart just above 2**63, so 2**63+1 falls back to 2**63.
  EXPECT_EQ(value_to_float(Big("9223372036854775809")).value(), 9223372036854775808.0);
  // This is 2**54+3, where doubles are 4 apart. The nearest is 2**54+4; truncation would give
  // 2**54.
  EXPECT_EQ(value_to_float(Big("18014398509481987")).value(), 18014398509481988.0);
  // The same number as a Fraction becomes infinity instead of an error, so callers cannot rely on
  // Overflow for both kinds.
  mpq_class huge(big);
  EXPECT_EQ(value_to_float(make_fraction(huge)).value(), kInf);
  EXPECT_EQ(value_to_float(Q(1, 3)).value(), 1.0 / 3);
  // A subnormal quotient rounds once.
  mpq_class tiny(1);
  mpz_class den;
  mpz_ui_pow_ui(den.get_mpz_t(), 2, 1075);
  tiny = mpq_class(mpz_class(3), den);  // 1.5 * 2^-1074: a tie, rounds to even (2^-1073)
  // 4.94e-324 is 2^-1074, the smallest subnormal. The value lies halfway between one and two of
  // these units, and two is the even choice.
  EXPECT_EQ(value_to_float(make_fraction(tiny)).value(), 2 * 4.9406564584124654e-324);
  // A string is refused even when it spells a number; it is not parsed.
  EXPECT_EQ(value_to_float(S("1")).error(), type_error("a number is required"));
  EXPECT_EQ(value_to_float(M(0.25)).value(), 0.25);
}

TEST(PyCompare, FloatToFraction) {
  // The exact value of the double is expected, not 1/10. The denominator is 2**55 and the
  // numerator is odd, so the fraction is already in lowest terms, which GMP's equality needs.
  EXPECT_EQ(float_to_fraction(0.1).value(), mpq_class(mpz_class("3602879701896397"), mpz_class("36028797018963968")));
  EXPECT_EQ(float_to_fraction(-2.5).value(), mpq_class(-5, 2));
  EXPECT_EQ(float_to_fraction(0.0).value(), mpq_class(0));
  // NaN and infinity fail with different kinds of error: Value for the first, Overflow for the
  // second.
  EXPECT_EQ(float_to_fraction(kNan).error(), value_error("cannot convert NaN to integer ratio"));
  EXPECT_EQ(float_to_fraction(-kInf).error().kind, ErrorKind::Overflow);
}

TEST(PyCompare, Iteration) {
  // The text is four bytes but three characters, since c3 a9 is one character in UTF-8. The z also
  // ends the hex escape; a letter from a to f there would be read as part of it.
  auto chars = value_iter(S("a\xc3\xa9z"));
  ASSERT_TRUE(chars.ok());
  ASSERT_EQ(chars.value().size(), 3u);
  EXPECT_EQ(chars.value()[1].as_str(), "\xc3\xa9");
  // Iterating a dict yields its keys, here in the order they were given; the list wrapper lets one
  // repr check both content and order.
  auto keys = value_iter(make_dict({{S("k1"), I(1)}, {S("k2"), I(2)}}));
  EXPECT_EQ(value_repr(make_list(keys.value())), "['k1', 'k2']");
  EXPECT_EQ(value_iter(I(5)).error(), type_error("object is not iterable"));
  // A snapshot: later appends do not show.
  PyValue list = make_list({I(1)});
  // The items are taken before the append, so a result that still referred to the list's own
  // storage would show two.
  auto items = value_iter(list).value();
  list.as_list().items.push_back(I(2));
  EXPECT_EQ(items.size(), 1u);
}

TEST(PyCompare, Expressions) {
  // value_as_expr reports a failure as an error naming the kind, while value_to_expr below signals
  // it with an empty optional.
  EXPECT_EQ(value_as_expr(S("x")).error(), type_error("cannot use str as an expression"));
  EXPECT_EQ(value_as_expr(make_list({})).error(), type_error("cannot use list as an expression"));
  auto half = value_to_expr(F(0.5));
  ASSERT_TRUE(half.has_value());
  // 0.5 is exact in binary, so it becomes the rational 1/2.
  EXPECT_EQ(half->rational(), mpq_class(1, 2));
  EXPECT_FALSE(value_to_expr(F(kNan)).has_value());
  EXPECT_FALSE(value_to_expr(PyValue::from_complex(1, 1)).has_value());
}

}  // namespace
}  // namespace zu
