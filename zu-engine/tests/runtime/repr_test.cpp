//===- repr_test.cpp - Tests of repr and str texts against CPython --------===//

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "zu/base/num.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"

namespace zu {
namespace {

// The rows hold the raw bits of the double instead of a decimal literal, so the value under test
// does not depend on how a literal is rounded. Both structs stand before the include because the
// tables in it need them.
struct FloatReprCase {
  unsigned long long bits;
  const char* repr;
};
// The text goes to GMP with base 0, which takes the base from the prefix: "0x10" reads as 16, but
// "10" would read as ten.
struct IntReprCase {
  const char* hex;
  const char* repr;
};
#include "data/repr_cases.inc"

// Every float and int repr matches CPython's on generated values.
TEST(PyText, ReprMatchesCPython) {
  for (const auto& c : kFloatReprCases) {
    // std::bit_cast compiles only when both types have the same size, hence the step through a
    // 64-bit integer.
    double x = std::bit_cast<double>(static_cast<std::uint64_t>(c.bits));
    EXPECT_EQ(value_repr(PyValue::from_float(x)), c.repr) << std::hex << c.bits;
  }
  for (const auto& c : kIntReprCases) {
    mpz_class n;
    // A malformed number makes mpz_set_str return -1. The assertion then ends the test, since n
    // would not hold the row's value.
    ASSERT_EQ(mpz_set_str(n.get_mpz_t(), c.hex, 0), 0) << c.hex;
    EXPECT_EQ(value_repr(int_normalize(n)), c.repr);
  }
}

// The rows sit on both edges of positional notation: 1e15 is written out and 1e16 takes an
// exponent, 0.0001 is written out and 1e-5 becomes "1e-05". The exponent has at least two digits,
// and zero keeps its sign.
TEST(PyText, FloatExponentWindow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double x;
    const char* text;
  } rows[] = {
      {0.1, "0.1"},       {1e16, "1e+16"},     {1e15, "1000000000000000.0"}, {1e-5, "1e-05"},
      {0.0001, "0.0001"}, {100.0, "100.0"},    {-0.0, "-0.0"},            {0.0, "0.0"},
      {2.5e-7, "2.5e-07"}, {1.5e300, "1.5e+300"}, {-0.001234, "-0.001234"}, {123.45, "123.45"},
      {nan, "nan"},       {inf, "inf"},        {-inf, "-inf"},
  };
  for (const auto& r : rows) EXPECT_EQ(float_repr(r.x), r.text);
}

// A real part of +0.0 is left out together with the parentheses, but -0.0 is kept, so (-0.0, 1.0)
// gives "(-0+1j)". Whole parts lose their ".0", and a nan imaginary part still gets a plus sign.
TEST(PyText, ComplexText) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double re, im;
    const char* text;
  } rows[] = {
      {0.0, 1.0, "1j"},          {-0.0, 1.0, "(-0+1j)"},    {1.0, -0.0, "(1-0j)"},
      {1.5, nan, "(1.5+nanj)"},  {0.0, -2.0, "-2j"},        {0.0, 0.0, "0j"},
      {0.0, nan, "nanj"},        {1.0, 2.0, "(1+2j)"},      {2.5, 1e16, "(2.5+1e+16j)"},
      {-1.0, -std::numeric_limits<double>::infinity(), "(-1-infj)"},
  };
  for (const auto& r : rows) EXPECT_EQ(value_repr(PyValue::from_complex(r.re, r.im)), r.text);
}

TEST(PyText, ContainersAndScalars) {
  EXPECT_EQ(value_repr(make_tuple({PyValue::from_int(1)})), "(1,)");
  EXPECT_EQ(value_repr(make_tuple({})), "()");
  EXPECT_EQ(value_repr(make_set_unchecked({})), "set()");
  EXPECT_EQ(value_repr(make_dict({})), "{}");
  EXPECT_EQ(value_repr(make_list({make_str("a"), PyValue::from_int(1)})), "['a', 1]");
  EXPECT_EQ(value_repr(make_dict({{make_str("k"), PyValue::none()}, {PyValue::from_bool(true), PyValue::from_float(2)}})),
            "{'k': None, True: 2.0}");
  // The elements come out in the order given, not sorted.
  EXPECT_EQ(value_repr(make_set_unchecked({PyValue::from_int(3), PyValue::from_int(1)})), "{3, 1}");
  EXPECT_EQ(value_repr(make_function([](std::span<const PyValue>) -> PyResult { return PyValue(); })), "<function>");
  // The magnitude of this value does not fit in 64 signed bits, so printing it by negating first
  // would overflow.
  EXPECT_EQ(value_repr(PyValue::from_int(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
  // str of a Fraction with denominator 1 is its numerator; repr keeps both parts.
  PyValue six = make_fraction(mpq_class(6));
  EXPECT_EQ(value_str(six), "6");
  EXPECT_EQ(value_repr(six), "Fraction(6, 1)");
  EXPECT_EQ(value_str(make_fraction(mpq_class(-3, 4))), "-3/4");
  // A str is its own text at the top level, while inside a list its repr is used, as the next row
  // shows.
  EXPECT_EQ(value_str(make_str("a'b")), "a'b");
  EXPECT_EQ(value_str(make_list({make_str("a")})), "['a']");
}

TEST(PyText, StrRepr) {
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"abc", "'abc'"},
      {"it's", "\"it's\""},
      {"both ' and \"", "'both \\' and \"'"},
      {"tab\there", "'tab\\there'"},
      {"a\nb\rc", "'a\\nb\\rc'"},
      {"back\\slash", "'back\\\\slash'"},
      {"\x01\x1b\x7f", "'\\x01\\x1b\\x7f'"},
      {"caf\xc3\xa9", "'caf\xc3\xa9'"},
      {"", "''"},
  };
  // Single quotes are the default. Double quotes are chosen when the text has a single quote and
  // no double one; with both present, the single quote is escaped.
  for (const auto& r : rows) EXPECT_EQ(str_repr(r.in), r.out) << r.in;
}

// Integers print at most 4300 digits; past that str fails and repr names the bits.
TEST(PyText, IntegerDigitLimit) {
  mpz_class n4300, n4301;
  mpz_ui_pow_ui(n4300.get_mpz_t(), 10, 4300);
  n4300 -= 1;  // 4300 nines
  mpz_ui_pow_ui(n4301.get_mpz_t(), 10, 4300);  // 4301 digits
  auto ok = bigint_text(n4300);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value().size(), 4300u);
  // The limit counts digits only, so the minus sign makes 4301 characters and still passes.
  auto neg = bigint_text(-n4300);
  ASSERT_TRUE(neg.ok());
  EXPECT_EQ(neg.value().size(), 4301u);

  auto bad = bigint_text(n4301);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind, ErrorKind::Value);
  EXPECT_EQ(bad.error().message,
            "Exceeds the limit (4300 digits) for integer string conversion; use "
            "sys.set_int_max_str_digits() to increase the limit");
  // GMP's size in base 2 is exact and ignores the sign, so the same count serves for n4301 and its
  // negative.
  const std::string bits = std::to_string(mpz_sizeinbase(n4301.get_mpz_t(), 2));
  EXPECT_EQ(value_repr(int_normalize(n4301)), "<int of " + bits + " bits>");
  EXPECT_EQ(value_str(int_normalize(-n4301)), "<int of " + bits + " bits>");
  // Far past the limit: refused without printing.
  mpz_class huge;
  mpz_ui_pow_ui(huge.get_mpz_t(), 2, 20000);
  EXPECT_EQ(value_repr(int_normalize(huge)), "<int of 20001 bits>");
}

TEST(PyText, MatchAndPatternRepr) {
  // The test does not delete the object; it hands the raw pointer to adopt, with the Kind that
  // belongs to its type.
  auto* m = new MatchObj;
  m->subject = make_str("h\xc3\xa9llo world");  // é takes two bytes, one character
  // Spans are byte offsets, end exclusive. Bytes 3 to 7 hold "llo "; the two-byte character before
  // them shifts the printed character span to (2, 6).
  m->spans = {{3, 7}};
  EXPECT_EQ(value_repr(PyValue::adopt(Kind::Match, m)), "<re.Match object; span=(2, 6), match='llo '>");
  auto* p = new PatternObj;
  p->source = "a'b";
  EXPECT_EQ(value_repr(PyValue::adopt(Kind::Pattern, p)), "re.compile(\"a'b\")");
}

}  // namespace
}  // namespace zu
