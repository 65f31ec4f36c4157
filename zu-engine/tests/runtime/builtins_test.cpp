//===- builtins_test.cpp - Tests of the runtime's builtin functions -------===//

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/re.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

#include "data/builtin_cases.inc"

// [SECTION] Indexing and len

TEST(PyBuiltins, Subscript) {
  // The search skips the x and matches ab, so group 1 is a and group 2 is b. Group 2 is also named
  // n, which lets the rows reach it by number and by name.
  PyValue match = re_match_call(re_compile("(a)(?P<n>b)", 0).value().as_pattern(), MatchMode::Search, S("xab"), 0)
                      .value();
  struct Row {
    PyValue c, k;
    // Text is indexed by character, so "héj"[1] is é although UTF-8 stores it in two bytes. An
    // index beyond 64 bits is Unsupported, while the smallest 64-bit value is still just out of
    // range.
    const char* out;
  } rows[] = {
      {S("abc"), I(-1), "str 'c'"},
      {S("héj"), I(1), "str 'é'"},
      {S("abc"), B(true), "str 'b'"},
      {S("abc"), I(3), "Index: "},
      {S("abc"), I(-4), "Index: "},
      {L({I(1), I(2)}), I(2), "Index: "},
      {L({I(1), I(2)}), I(-2), "int 1"},
      {L({I(1)}), F(0.0), "Type: an integer is required"},
      {L({I(1)}), Big("100000000000000000000"), "Unsupported: an integer beyond 64 bits"},
      {L({I(1)}), I(std::numeric_limits<std::int64_t>::min()), "Index: "},
      {T({I(1), I(2)}), I(0), "int 1"},
      {make_dict({{S("a"), I(1)}}), S("b"), "Key: 'b'"},
      {make_dict({{F(1.0), S("x")}}), I(1), "str 'x'"},
      {match, I(2), "str 'b'"},
      {match, S("n"), "str 'b'"},
      {match, I(3), "Index: "},
      {I(5), I(0), "Type: object is not subscriptable"},
      {make_set_unchecked({I(1)}), I(0), "Type: object is not subscriptable"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(subscript_get(r.c, r.k)), r.out) << value_repr(r.c) << "[" << value_repr(r.k) << "]";
}

TEST(PyBuiltins, Len) {
  struct Row {
    PyValue v;
    // The length of a str counts characters, so "é" gives 1 and not its two UTF-8 bytes.
    const char* out;
  } rows[] = {
      {S("é"), "int 1"},
      {S(""), "int 0"},
      {L({I(1), I(2)}), "int 2"},
      {T({}), "int 0"},
      {make_dict({{S("a"), I(1)}}), "int 1"},
      {make_set_unchecked({I(1), I(2), I(3)}), "int 3"},
      {I(5), "Type: object has no len()"},
      {PyValue::none(), "Type: object has no len()"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(py_len(r.v)), r.out) << value_repr(r.v);
}

// [SECTION] abs, int and float

TEST(PyBuiltins, Abs) {
  // The smallest 64-bit integer has no positive counterpart in 64 bits, so its absolute value must
  // widen to a big integer.
  struct Row {
    PyValue v;
    // For complex values this is the length of the vector: 3 and 4 give 5. Two parts of 1.5e308
    // give about 2.1e308, past the largest double, hence Overflow. An infinite part wins over a
    // NaN one.
    const char* out;
  } rows[] = {
      {I(std::numeric_limits<std::int64_t>::min()), "int 9223372036854775808"},
      {I(-3), "int 3"},
      {B(true), "int 1"},
      {Big("-100000000000000000000"), "int 100000000000000000000"},
      {F(-0.0), "float 0.0"},
      {F(-kNan), "float nan"},
      {C(3, 4), "float 5.0"},
      {C(1.5e308, 1.5e308), "Overflow: "},
      {C(kNan, kInf), "float inf"},
      {C(kInf, kNan), "float inf"},
      {C(kNan, 1.0), "float nan"},
      {Q(-1, 2), "Fraction Fraction(1, 2)"},
      {M(-2.5), "float 2.5"},  // the working precision is 53 bits: a float
      {S("a"), "Type: unsupported operand for abs"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(py_abs(r.v)), r.out) << value_repr(r.v);
  // The printed text of a NaN does not show its sign, so the cleared sign bit needs its own check.
  EXPECT_FALSE(std::signbit(py_abs(F(-kNan)).value().as_float()));
}

// int() of a text, checked against CPython.
TEST(PyBuiltins, IntOfTextMatchesCPython) {
  for (const IntTextCase& c : kIntTextCases) {
    const PyResult r = py_int(S(c.text));
    // The result column holds the digits of an accepted text or the message of a refused one; the
    // prefix that show() prints is added here.
    if (c.ok)
      EXPECT_EQ(show(r), std::string("int ") + c.result) << c.text;
    else
      EXPECT_EQ(show(r), std::string("Value: ") + c.result) << c.text;
  }
}

TEST(PyBuiltins, IntDigitLimit) {
  const std::string digits(4300, '7');
  EXPECT_TRUE(py_int(make_str(digits)).ok());
  // Underscores do not count; 4301 digits are refused with the count.
  EXPECT_EQ(show(py_int(make_str(digits + "1"))),
            "Value: Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; use "
            "sys.set_int_max_str_digits() to increase the limit");
  // One digit, an underscore and 4299 zeros make 4301 characters but just 4300 digits, which is
  // still within the limit.
  EXPECT_TRUE(py_int(make_str("1_" + std::string(4299, '0'))).ok());
  // The sign and the underscores are not counted, but the two zeros are, so this text has 4302
  // digits. Cutting at 70 characters compares the message up to the point where the count would
  // follow.
  EXPECT_EQ(show(py_int(make_str("-" + digits + "_0_0"))).substr(0, 70),
            "Value: Exceeds the limit (4300 digits) for integer string conversion: ");
}

TEST(PyBuiltins, Int) {
  struct Row {
    PyValue v;
    // Conversion cuts toward zero: -7/2 becomes -3, where rounding down would give -4, and -0.5
    // becomes 0.
    const char* out;
  } rows[] = {
      {F(-2.7), "int -2"},
      {F(1e20), "int 100000000000000000000"},
      {F(-0.5), "int 0"},
      {F(kNan), "Value: cannot convert float NaN to integer"},
      {F(-kInf), "Overflow: "},
      {B(true), "int 1"},
      {Big("-100000000000000000000"), "int -100000000000000000000"},
      {Q(-7, 2), "int -3"},
      {make_expr_value(expr_rational(mpq_class(7, 2))), "int 3"},
      {make_expr_value(expr_symbol("x")), "Type: Cannot convert expression to float"},
      {M(-3.75), "int -3"},
      {C(1, 0), "Type: unsupported operand for int"},
      {PyValue::none(), "Type: unsupported operand for int"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(py_int(r.v)), r.out) << value_repr(r.v);
}

TEST(PyBuiltins, Float) {
  struct Row {
    PyValue v;
    // Single underscores between digits are accepted and doubled ones are not. The hexadecimal
    // text is refused although C's strtod would read it as 16.
    const char* out;
  } rows[] = {
      {S(" 1_0.5 "), "float 10.5"},
      {S("-inf"), "float -inf"},
      {S("1__0"), "Value: could not convert string to float: '1__0'"},
      {S("0x10"), "Value: could not convert string to float: '0x10'"},
      {I(3), "float 3.0"},
      {Q(1, 4), "float 0.25"},
      {Big("1000000000000000000000"), "float 1e+21"},
      {PyValue::none(), "Type: a number is required"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(py_float(r.v)), r.out) << value_repr(r.v);
}

// [SECTION] The normal quantile

// Bit for bit the quantiles of CPython's statistics.NormalDist().inv_cdf.
TEST(PyBuiltins, NormalQuantileMatchesCPython) {
  for (const QuantileCase& c : kQuantileCases) {
    const double got = normal_quantile(c.p, 0.0, 1.0);
    // Comparing bit patterns allows no rounding difference and also tells 0.0 from -0.0, which ==
    // would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.x)) << "p=" << c.p << " gave " << got;
  }
  // With another mean and deviation the result must equal mean + z * deviation exactly, so the
  // order of the operations matters here.
  EXPECT_EQ(normal_quantile(0.975, 10.0, 2.0), 10.0 + normal_quantile(0.975, 0.0, 1.0) * 2.0);
}

TEST(PyBuiltins, NormalInvCdf) {
  EXPECT_EQ(show(normal_inv_cdf(F(0.5))), "float 0.0");
  EXPECT_EQ(show(normal_inv_cdf(F(0.975))), "float 1.9599639845400536");
  EXPECT_EQ(show(normal_inv_cdf(Q(1, 2))), "float 0.0");
  EXPECT_EQ(show(normal_inv_cdf(I(0))), "Value: p must be in the range 0.0 < p < 1.0");
  EXPECT_EQ(show(normal_inv_cdf(F(1.0))), "Value: p must be in the range 0.0 < p < 1.0");
  EXPECT_EQ(show(normal_inv_cdf(F(-0.1))), "Value: p must be in the range 0.0 < p < 1.0");
  // NaN passes through as a result, although it does not lie inside the permitted range either.
  EXPECT_EQ(show(normal_inv_cdf(F(kNan))), "float nan");
  // Text is not parsed here, unlike in py_float(), even if it spells a valid probability.
  EXPECT_EQ(show(normal_inv_cdf(S("0.5"))), "Type: a number is required");
}

TEST(PyBuiltins, ErrorDebugText) {
  // Quotes and newlines in the message come out escaped, so the debug text stays on one line.
  EXPECT_EQ(pyerror_debug_fmt(type_error("a \"b\"\n")), "Type(\"a \\\"b\\\"\\n\")");
  // Kinds without a message print as a bare name, with no parentheses, and the pretty form on the
  // next line does not change that.
  EXPECT_EQ(pyerror_debug_fmt(index_error()), "Index");
  EXPECT_EQ(pyerror_debug_fmt(overflow_error(), DebugForm::Pretty), "Overflow");
  EXPECT_EQ(pyerror_debug_fmt(value_error("x"), DebugForm::Pretty), "Value(\n    \"x\",\n)");
  EXPECT_EQ(pyerror_debug_fmt(other_error("\x01")), "Other(\"\\u{1}\")");
}

// [SECTION] dict, reversed, enumerate, in, copysign

TEST(PyBuiltins, Dict) {
  struct Row {
    PyValue x;
    // A repeated key keeps its first position and takes the last value, so 'a' stays in front with
    // 3. Since 1 and 1.0 are equal they share one entry, which keeps the key 1 and gets 'y'. A
    // two-character str serves as a pair.
    const char* out;
  } rows[] = {
      {L({T({S("a"), I(1)}), T({S("b"), I(2)}), T({S("a"), I(3)})}), "dict {'a': 3, 'b': 2}"},
      {L({S("ab"), S("cd")}), "dict {'a': 'b', 'c': 'd'}"},
      {L({T({I(1), S("x")}), T({F(1.0), S("y")})}), "dict {1: 'y'}"},
      {L({S("abc")}), "Value: dictionary update sequence element has the wrong length"},
      {L({I(1)}), "Type: object is not iterable"},
      {I(1), "Type: object is not iterable"},
      {L({}), "dict {}"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(py_dict(r.x)), r.out) << value_repr(r.x);
  // A copy of a dict: new pairs, shared values; keywords come last.
  PyValue inner = L({I(1)});
  PyValue d = make_dict({{S("a"), inner}, {S("b"), I(2)}});
  // The keyword b replaces the value at its existing place, and c, being new, goes to the end; the
  // checks below confirm that d keeps its 2.
  PyValue copy = py_dict(d, {{S("b"), I(9)}, {S("c"), I(3)}}).value();
  EXPECT_EQ(value_repr(copy), "{'a': [1], 'b': 9, 'c': 3}");
  EXPECT_EQ(value_repr(d), "{'a': [1], 'b': 2}");
  EXPECT_TRUE(copy.as_dict().items[0].second.same_object(inner));
}

TEST(PyBuiltins, ReversedAndEnumerate) {
  // The result is a finished list and not a lazy iterator as in Python. A dict gives its keys,
  // last one first.
  EXPECT_EQ(show(py_reversed(S("abc"))), "list ['c', 'b', 'a']");
  EXPECT_EQ(show(py_reversed(make_dict({{S("a"), I(1)}, {S("b"), I(2)}}))), "list ['b', 'a']");
  EXPECT_EQ(show(py_reversed(L({}))), "list []");
  EXPECT_EQ(show(py_reversed(I(1))), "Type: object is not iterable");
  EXPECT_EQ(show(py_enumerate(L({S("x"), S("y")}))), "list [(0, 'x'), (1, 'y')]");
  EXPECT_EQ(show(py_enumerate(PyValue::none())), "Type: object is not iterable");
}

TEST(PyBuiltins, Contains) {
  struct Row {
    PyValue c, v;
    // A dict is searched by key, so 2 is not found in {1: 2}. Numbers match across kinds, as 2 and
    // 2.0 do, and a str container refuses a value that is not a str instead of answering False.
    const char* out;
  } rows[] = {
      {S("abc"), S(""), "True"},
      {S("abc"), S("bc"), "True"},
      {S("abc"), S("ac"), "False"},
      {S("abc"), I(1), "Type: a str is required"},
      {make_dict({{F(1.0), I(2)}}), I(1), "True"},
      {make_dict({{I(1), I(2)}}), I(2), "False"},
      {L({I(1), F(2.0)}), I(2), "True"},
      {T({}), I(2), "False"},
      {make_set_unchecked({S("a")}), S("a"), "True"},
      {I(5), S("a"), "Type: object is not iterable"},
      {PyValue::none(), S("a"), "Type: object is not iterable"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(value_contains(r.c, r.v)), r.out) << value_repr(r.c);
}

TEST(PyBuiltins, Copysign) {
  // The sign comes from the sign bit, which is set in -0.0, so 3 becomes -3.0; a test for less
  // than zero would miss it.
  EXPECT_EQ(show(math_copysign(I(3), F(-0.0))), "float -3.0");
  EXPECT_EQ(show(math_copysign(F(-2.5), I(1))), "float 2.5");
  EXPECT_EQ(show(math_copysign(S("x"), I(1))), "Type: a number is required");
  EXPECT_EQ(show(math_copysign(I(1), S("x"))), "Type: a number is required");
  const double r = math_copysign(F(kNan), F(-1.0)).value().as_float();
  EXPECT_TRUE(std::isnan(r) && std::signbit(r));
}

TEST(PyBuiltins, PairsTakeCharKey) {
  // Only the str 'A' may match: 'AB' is longer, and the symbol A is an expression even though its
  // name is the same.
  std::vector<PyPair> pairs = {{S("AB"), I(1)}, {make_expr_value(expr_symbol("A")), I(2)}, {S("A"), I(3)}, {S("P"), I(4)}};
  PyValue v = pairs_take_char_key(pairs, 'A');
  EXPECT_EQ(value_repr(v), "3");
  ASSERT_EQ(pairs.size(), 3u);
  // Removal closes the gap and keeps the order, so 'P' moves from index 3 to index 2.
  EXPECT_EQ(value_repr(pairs[2].first), "'P'");
  // With the match gone, a second call returns the absent value instead of failing and leaves the
  // vector as it was.
  EXPECT_TRUE(pairs_take_char_key(pairs, 'A').is_absent());
  EXPECT_EQ(pairs.size(), 3u);
}

}  // namespace
}  // namespace zu
