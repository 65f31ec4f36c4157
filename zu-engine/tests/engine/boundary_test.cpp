//===- boundary_test.cpp - Tests of runtime values crossing into JSON and back --===//

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "zu/engine/boundary.h"
#include "zu/base/json.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

// Takes a runtime value through both steps, to an engine value and then to JSON text. Comparing
// texts and not numbers lets the tests see layout, such as 3.0 against 3.
std::string out(const PyValue& v) { return json_write(value_to_engine_value(v).json()); }

using test::F;
using test::I;

// Floats always carry a "." or an "e"; ints never do.
TEST(Boundary, FloatLayout) {
  // The rows hold the points where the layout changes: 1e15 is written out in full and 1e16 with
  // an exponent, 1e-5 is 0.00001 but 1e-6 stays 1e-6. Negative zero loses its sign, and what is
  // not finite becomes null.
  const struct {
    double x;
    const char* text;
  } rows[] = {
      {3.0, "3.0"},   {-0.0, "0.0"},       {0.0, "0.0"},       {1e16, "1e+16"},  {1e15, "1000000000000000.0"},
      {0.1, "0.1"},   {1e-5, "0.00001"},   {1e-6, "1e-6"},     {1.5e20, "1.5e+20"}, {1e300, "1e+300"},
      {2.5, "2.5"},   {123.456, "123.456"}, {-1.25e-7, "-1.25e-7"}, {5e-7, "5e-7"},
      {std::numeric_limits<double>::quiet_NaN(), "null"}, {HUGE_VAL, "null"}, {-HUGE_VAL, "null"},
  };
  for (const auto& r : rows) EXPECT_EQ(out(F(r.x)), r.text) << r.x;
  EXPECT_EQ(out(I(3)), "3");
  EXPECT_EQ(out(I(-9)), "-9");
  // The lowest 64-bit integer has no positive counterpart in 64 bits, so a writer that negates
  // first and then prints the digits would overflow here.
  EXPECT_EQ(out(I(INT64_MIN)), "-9223372036854775808");
}

TEST(Boundary, NumbersOfOtherKinds) {
  // 2 to the power 70 does not fit 64 bits, yet every digit must appear; going through a double
  // would not be allowed to show as an exponent or a ".0".
  EXPECT_EQ(out(int_normalize(mpz_class(1) << 70)), "1180591620717411303424");
  EXPECT_EQ(out(int_normalize(-(mpz_class(1) << 70))), "-1180591620717411303424");
  mpz_class huge;
  mpz_ui_pow_ui(huge.get_mpz_t(), 10, 4300);  // 4301 digits: past the limit
  EXPECT_EQ(out(int_normalize(huge)), "null");
  // One less than 10^4300 is 4300 nines, the longest integer still written. So the limit counts
  // digits, and 4300 itself is allowed.
  EXPECT_EQ(out(int_normalize(huge - 1)).size(), 4300u);

  // A fraction is written as a double: 1/3 is rounded to 16 digits, while 1/4 is exact.
  EXPECT_EQ(out(make_fraction(mpq_class(1, 3))), "0.3333333333333333");
  EXPECT_EQ(out(make_fraction(mpq_class(1, 4))), "0.25");
  // About 3.3e4299 is far beyond the range of a double, so the fraction becomes null and not an
  // infinity. GMP needs canonicalize() after a fraction is built from two parts, before it is used
  // in arithmetic.
  mpq_class beyond(huge, mpz_class(3));
  beyond.canonicalize();
  EXPECT_EQ(out(make_fraction(beyond)), "null");

  Mpf m(200);
  mpfr_set_d(m.get(), 2.5, MPFR_RNDN);
  EXPECT_EQ(out(make_mpf_value(m)), "2.5");

  EXPECT_EQ(out(PyValue::from_complex(1, 2)), R"({"re":1.0,"im":2.0})");
  // The two parts are converted each on its own: a NaN real part becomes null without taking the
  // imaginary part with it, and -0.0 becomes 0.0 as for a plain float.
  EXPECT_EQ(out(PyValue::from_complex(std::nan(""), -0.0)), R"({"re":null,"im":0.0})");
}

TEST(Boundary, ScalarsAndOpaqueKinds) {
  EXPECT_EQ(out(PyValue::none()), "null");
  EXPECT_EQ(out(PyValue::from_bool(true)), "true");
  EXPECT_EQ(out(make_str("a\"b")), R"("a\"b")");
  // A function, a pattern and a match have no JSON form. They become null rather than an error, so
  // one of them inside a container does not spoil the rest.
  EXPECT_EQ(out(make_function([](std::span<const PyValue>) -> PyResult { return PyValue::none(); })), "null");
  auto* pattern = new PatternObj;
  pattern->source = "a+";
  EXPECT_EQ(out(PyValue::adopt(Kind::Pattern, pattern)), "null");
  EXPECT_EQ(out(PyValue::adopt(Kind::Match, new MatchObj)), "null");
  // An expression in a symbol has no number: its printed text.
  EXPECT_TRUE(value_to_engine_value(make_expr_value(expr_symbol("x"))).json().is_string());
}

// Containers convert at every level; dict keys become their str() text and
// a repeated text keeps the first position with the last value.
TEST(Boundary, Containers) {
  // Tuples, lists and sets all become JSON arrays, so the kind of sequence cannot be read back
  // from the text.
  PyValue t = make_tuple({make_list({I(1), F(2.0)}), make_str("s")});
  EXPECT_EQ(out(t), R"([[1,2.0],"s"])");
  EXPECT_EQ(out(make_set_unchecked({I(1), make_str("a")})), R"([1,"a"])");

  // The integer 1 and the text "1" are different keys at run time but the same key in JSON. The
  // entry stays first, where 1 stood, and takes the value "second". The None key becomes "None".
  PyValue d = make_dict({{I(1), make_str("first")}, {make_str("k"), make_dict({{PyValue::none(), t}})},
                         {make_str("1"), make_str("second")}});
  EXPECT_EQ(out(d), R"({"1":"second","k":{"None":[[1,2.0],"s"]}})");

  // The same in a dict large enough to be indexed.
  std::vector<PyPair> pairs;
  for (int i = 0; i < 40; ++i) pairs.push_back({I(i), I(i)});
  pairs.push_back({make_str("3"), make_str("again")});
  pairs.push_back({F(2.5), I(99)});
  JsonValue big = value_to_engine_value(make_dict(std::move(pairs))).json();
  // The 40 integer keys and 2.5 make 41 members; the text "3" adds none, as it falls on the
  // integer 3. That member keeps index 3 and takes the new value, and 2.5 comes last at index 40.
  // The assertion stops the test before an index could run past the end.
  ASSERT_EQ(big.members().size(), 41u);
  EXPECT_EQ(big.members()[3].value.as_string(), "again");
  EXPECT_EQ(big.members()[40].key, "2.5");

  // The conversion is a copy: changing the runtime list later changes nothing.
  PyValue list = make_list({I(1)});
  EngineValue before = value_to_engine_value(list);
  list.as_list().items.push_back(I(2));
  EXPECT_EQ(json_write(before.json()), "[1]");

  // Elements keep their order and number, and a None holds its place as null.
  std::vector<PyValue> seq{I(1), F(0.5), PyValue::none()};
  std::vector<JsonValue> arr = values_to_engine_array(seq);
  EXPECT_EQ(json_write(JsonValue::array(arr)), "[1,0.5,null]");
}

TEST(Boundary, InputsBecomeRuntimeValues) {
  // The declared kind decides the runtime kind: a Number becomes a float and an Integer an int.
  // Each kind is asserted before the value is read, since the reader that follows is for that kind
  // alone.
  PyValue n = input_to_value({TypedValue::Number{2.5}});
  ASSERT_TRUE(n.is_float());
  EXPECT_EQ(n.as_float(), 2.5);
  PyValue i = input_to_value({TypedValue::Integer{-7}});
  ASSERT_TRUE(i.is_int());
  EXPECT_EQ(i.as_int(), -7);
  EXPECT_EQ(input_to_value({TypedValue::Text{"circle"}}).as_str(), "circle");
  EXPECT_TRUE(input_to_value({TypedValue::Boolean{true}}).as_bool());

  PyValue vec = input_to_value({TypedValue::Vector{{1.0, 2.0}}});
  ASSERT_TRUE(vec.is_list());
  ASSERT_EQ(vec.as_list().items.size(), 2u);
  EXPECT_EQ(vec.as_list().items[1].as_float(), 2.0);

  // A matrix becomes a list of row lists. Its whole numbers arrive as floats, which is why the
  // text below has 1.0 and not 1.
  PyValue m = input_to_value({TypedValue::Matrix{{{1, 2, 3}, {4, 5, 6}}}});
  ASSERT_TRUE(m.is_list());
  ASSERT_EQ(m.as_list().items.size(), 2u);
  for (const PyValue& row : m.as_list().items) {
    ASSERT_TRUE(row.is_list());
    ASSERT_EQ(row.as_list().items.size(), 3u);
    EXPECT_TRUE(row.as_list().items[0].is_float());
  }
  EXPECT_EQ(out(m), "[[1.0,2.0,3.0],[4.0,5.0,6.0]]");

  PyValue weighted = input_to_value({TypedValue::Edges{{{"A", "B", 4.0}, {"B", "C", 2.5}}}});
  ASSERT_EQ(weighted.as_list().items.size(), 2u);
  const PyValue& e0 = weighted.as_list().items[0];
  // JSON text writes tuples and lists alike, so the comparison with out() below could not notice a
  // list here. The kind has to be asked of the value itself.
  ASSERT_TRUE(e0.is_tuple());
  ASSERT_EQ(e0.as_tuple().items.size(), 3u);
  EXPECT_EQ(e0.as_tuple().items[0].as_str(), "A");
  EXPECT_TRUE(e0.as_tuple().items[2].is_float());
  EXPECT_EQ(out(weighted), R"([["A","B",4.0],["B","C",2.5]])");

  // An edge without a weight is a pair, not a triple with None at its end, so code that reads the
  // tuple can tell the two forms apart by length.
  PyValue plain = input_to_value({TypedValue::Edges{{{"A", "B", std::nullopt}}}});
  const PyValue& p0 = plain.as_list().items[0];
  ASSERT_EQ(p0.as_tuple().items.size(), 2u);
  EXPECT_TRUE(p0.as_tuple().items[1].is_str());
}

}  // namespace
}  // namespace zu
