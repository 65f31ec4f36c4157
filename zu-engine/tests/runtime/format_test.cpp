//===- format_test.cpp - Tests of value formatting and its format fields --===//

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/format.h"

namespace zu {
namespace {

// Runs values of different kinds through value_format and compares the text with hand-written
// tables, then tests format_spec_parse and group_thousands on their own. A row goes from the value
// builders into check_rows, which calls fmt; fmt folds a failure into text, so results and errors
// are compared in the same way. Sizes alone are compared where the expected text would run to tens
// of thousands of characters. The float and fraction tables also pin specs that do not parse,
// since those still give a text and not an error.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Used for values that no int64 literal can hold, such as -9223372036854775809, which is one below
// INT64_MIN.
PyValue big(const char* decimal) { return int_normalize(mpz_class(decimal, 10)); }
// 10^n has n + 1 digits, so pow10(4300) has 4301 digits, one more than the limit of 4300 tested
// below.
PyValue pow10(unsigned long n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
  return int_normalize(p);
}
// GMP needs canonical fractions for correct arithmetic and comparison, and this constructor does
// not reduce them. The denominator must not be zero, or canonicalize divides by zero.
PyValue frac(long num, long den) {
  mpq_class q(num, den);
  q.canonicalize();
  return make_fraction(q);
}

// The text, or "<Kind: message>" for an error, so one table holds both.
std::string fmt(const PyValue& v, std::string_view spec) {
  // The error is read only after ok() has failed. An error with an empty message still shows its
  // kind, as in "<Overflow: >".
  Result<std::string> r = value_format(v, spec);
  if (r.ok()) return r.value();
  return std::string("<") + error_kind_name(r.error().kind) + ": " + r.error().message + ">";
}

// The expected text is an owned string because the digit limit message is built at run time. The
// spec is a bare pointer, so it must point to a literal or to something else that outlives the
// table.
struct Row {
  PyValue value;
  const char* spec;
  std::string expected;
};

// A mismatch does not stop the loop, so one run reports every wrong row, with the value and the
// spec that identify it.
void check_rows(const std::vector<Row>& rows) {
  for (const Row& r : rows)
    EXPECT_EQ(fmt(r.value, r.spec), r.expected) << value_repr(r.value) << " with '" << r.spec << "'";
}

const std::string kNoSpec = "format spec {} for this value";

// Every kind with an empty spec gives its str(); a spec on a non-number fails.
TEST(ValueFormat, EmptySpecAndNonNumbers) {
  // None and the list succeed with an empty spec and fail with any spec given here, so the empty
  // spec must be dealt with before a non-number is refused. The error quotes the whole spec, ">10"
  // and not just a part of it.
  check_rows({
      {PyValue::from_int(5), "", "5"},
      {PyValue::from_bool(true), "", "True"},
      {PyValue::from_bool(false), "", "False"},
      {PyValue::from_float(2.5), "", "2.5"},
      {PyValue::from_float(1e16), "", "1e+16"},
      {PyValue::from_complex(1, 2), "", "(1+2j)"},
      {frac(7, 2), "", "7/2"},
      {make_str("héllo"), "", "héllo"},
      {PyValue::none(), "", "None"},
      {make_list({PyValue::from_int(1)}), "", "[1]"},
      {make_str("abc"), ">10", "<Unsupported: format spec >10 for this value>"},
      {make_list({}), "d", "<Unsupported: format spec d for this value>"},
      {PyValue::none(), ".2f", "<Unsupported: format spec .2f for this value>"},
  });
}

// Integer presentation types, flags, grouping and alignment.
TEST(ValueFormat, Integers) {
  // 255 has three decimal, two hexadecimal and eight binary digits, which keeps the padding easy
  // to count. With "*^8" there are 8 - 3 = 5 fill characters, and the odd one goes to the right:
  // two before, three after.
  const PyValue v255 = PyValue::from_int(255);
  // A sign or a base prefix counts towards the width: "08" on -255 leaves 8 - 1 - 3 = 4 zeros,
  // placed after the sign. Groups are three digits in decimal but four in hexadecimal and binary.
  // Errors have an order too: ",.2x" breaks two rules and reports the precision, not the comma.
  // The row with 9007199254740993 is 2^53 + 1, which lies halfway between two doubles and goes to
  // the even one, ending in 2.
  check_rows({
      {v255, "x", "ff"},
      {v255, "#X", "0XFF"},
      {v255, "#b", "0b11111111"},
      {v255, "_b", "1111_1111"},
      {v255, "08", "00000255"},
      {v255, "+", "+255"},
      {v255, " ", " 255"},
      {v255, "^9", "   255   "},
      {v255, "*^8", "**255***"},
      {v255, "#o", "0o377"},
      {v255, "#=12x", "##########ff"},  // "#" is the fill here
      {v255, "=#12x", "0x        ff"},
      {v255, "0=#12x", "0x00000000ff"},
      {v255, "#012x", "0x00000000ff"},
      {v255, "é<6", "255ééé"},
      {PyValue::from_int(-255), "=+8", "-    255"},
      {PyValue::from_int(-255), "#x", "-0xff"},
      {PyValue::from_int(-255), "08", "-0000255"},
      {PyValue::from_int(1234567), ",", "1,234,567"},
      {PyValue::from_int(1234567), "_", "1_234_567"},
      {PyValue::from_int(1234567), ",d", "1,234,567"},
      {PyValue::from_int(-1234567), "n", "-1234567"},
      {PyValue::from_int(0x12345), "_x", "1_2345"},
      {PyValue::from_int(INT64_MIN), "", "-9223372036854775808"},
      {PyValue::from_int(INT64_MIN), "x", "-8000000000000000"},
      {PyValue::from_int(INT64_MIN), ",", "-9,223,372,036,854,775,808"},
      {PyValue::from_int(65), "c", "A"},
      {PyValue::from_int(0x20AC), "^5c", "  €  "},
      {PyValue::from_int(0x1F600), ">3c", "  \U0001F600"},
      {PyValue::from_int(65), "3c", "A  "},     // left, as a str
      {PyValue::from_int(65), "+c", "A"},        // the sign is not applied to a character
      {PyValue::from_int(65), ".3c", "A"},       // nor is the precision looked at
      {PyValue::from_int(-1), "c", "<Value: %c arg not in range(0x110000)>"},
      {PyValue::from_int(0x110000), "c", "<Value: %c arg not in range(0x110000)>"},
      {PyValue::from_int(0xD800), "c", "<Value: %c arg not in range(0x110000)>"},
      {PyValue::from_int(5), ".2", "<Value: Precision not allowed in integer format specifier>"},
      {PyValue::from_int(5), "10.2d", "<Value: Precision not allowed in integer format specifier>"},
      {v255, ",x", "<Value: Cannot specify ',' with 'x'.>"},
      {v255, ",b", "<Value: Cannot specify ',' with 'b'.>"},
      {v255, ",.2x", "<Value: Precision not allowed in integer format specifier>"},
      // Not an integer spec: the nearest double under the float rules.
      {PyValue::from_int(5), ".2f", "5.00"},
      {PyValue::from_int(5), "%", "500.000000%"},
      {PyValue::from_int(5), "e", "5.000000e+00"},
      {PyValue::from_int(5), "s", "5.0"},
      {PyValue::from_int(5), "5.f", "5.000000"},  // invalid spec, read raw
      {PyValue::from_int(12345), "10,.1f", "  12,345.0"},
      {PyValue::from_int(9007199254740993), ".0f", "9007199254740992"},
      {PyValue::from_bool(true), "d", "1"},
      {PyValue::from_bool(true), ">4", "   1"},
      {PyValue::from_bool(false), ".1f", "0.0"},
  });
}

// Big ints: the digit limit, grouping, and the float rules through a double.
TEST(ValueFormat, BigInts) {
  // The message template holds a "{}" where the limit goes. Building the expected text from
  // msg::kIntDigitLimit keeps this test in step with a rewording of the message.
  const std::string limit = std::string("<Value: ") + msg::kIntDigitLimit + ">";
  std::string limit_filled = limit;
  // If the template lost its "{}", find would return npos and replace would throw
  // std::out_of_range, so the test would fail loudly.
  limit_filled.replace(limit_filled.find("{}"), 2, "4300");
  // The ">10" row shows that the digit limit wins over padding: the error text comes back
  // unpadded. 10^30 still fits a double, so ".3e" works on it, while 10^400 is past the largest
  // double, about 1.8e308, and overflows.
  check_rows({
      {pow10(30), ",", "1,000,000,000,000,000,000,000,000,000,000"},
      {pow10(30), "d", "1000000000000000000000000000000"},
      {pow10(30), "_", "1_000_000_000_000_000_000_000_000_000_000"},
      {pow10(30), ".3e", "1.000e+30"},
      {pow10(30), "#x", "0xc9f2c9cd04674edea40000000"},
      {pow10(30), "X", "C9F2C9CD04674EDEA40000000"},
      {pow10(30), ">35", "    1000000000000000000000000000000"},
      {pow10(30), "c", "<Value: %c arg not in range(0x110000)>"},
      {pow10(30), ".2", "<Value: Precision not allowed in integer format specifier>"},
      {big("-9223372036854775809"), ",", "-9,223,372,036,854,775,809"},
      {big("-9223372036854775809"), "#x", "-0x8000000000000001"},
      {pow10(400), ".3e", "<Overflow: >"},
      {pow10(4300), "", limit_filled},
      {pow10(4300), "d", limit_filled},
      {pow10(4300), ",", limit_filled},
      {pow10(4300), ">10", limit_filled},
  });
  // 2000 bits is past the double range.
  mpz_class b2000 = mpz_class(1) << 2000;
  // An int past the range is an Overflow error here, whereas a Fraction past the range gives "inf"
  // in the Fractions test.
  EXPECT_EQ(fmt(int_normalize(b2000), "f"), "<Overflow: >");
  // 4301 digits has no limit in hexadecimal: 10^4300 = 5^4300 * 2^4300 ends
  // in 1075 hexadecimal zeros.
  const std::string hex = fmt(pow10(4300), "x");
  mpz_class p4300;
  mpz_ui_pow_ui(p4300.get_mpz_t(), 10, 4300);
  // GMP's own base 16 text is lower case and has no prefix, just like type "x", so it serves as an
  // independent check of all the digits.
  EXPECT_EQ(hex, p4300.get_str(16));
  // This counts the trailing zeros: for "a00" it is 3 - 0 - 1 = 2. 5^4300 is odd, so the zeros
  // come from 2^4300 alone, four bits to a digit: 4300 / 4 = 1075.
  EXPECT_EQ(hex.size() - hex.find_last_not_of('0') - 1, 1075u);
}

// Floats through the parsed and padded path and the raw path.
TEST(ValueFormat, Floats) {
  // The raw rows are told from the parsed ones by what gets lost: "_.2f" and "-.2f" on this value
  // print six decimals, the default of "f", and not the two that were asked for.
  const PyValue x = PyValue::from_float(1234.5678);
  // The ties are real ones because 0.125, 0.375, 2.5 and 3.5 are exact in binary, so half-to-even
  // gives 0.12, 0.38, 2 and 4. A negative value that rounds to zero keeps its minus sign, but the
  // sign of a NaN is dropped. Zero filling applies to infinity as well: "08.2f" puts five zeros
  // before "inf".
  check_rows({
      {x, ".2f", "1234.57"},
      {x, ",.2f", "1,234.57"},
      {x, "10.1f", "    1234.6"},
      {x, "+.1e", "+1.2e+03"},
      {x, ".3g", "1.23e+03"},
      {x, ",", "1,234.5678"},
      {x, "d", "1234.5678"},
      {x, "n", "1234.5678"},
      {x, "fx", "1234.5678"},
      {x, "<12", "1234.5678   "},
      {x, "*^13.1f", "***1234.6****"},
      {x, "012.2f", "000001234.57"},
      {x, "=+12.2f", "+    1234.57"},
      {x, " .1f", " 1234.6"},
      {x, "+", "+1234.5678"},
      {x, "g", "1234.57"},
      {x, "G", "1234.57"},
      {x, "e", "1.234568e+03"},
      {x, ".0e", "1e+03"},
      {x, "%", "123456.780000%"},
      {x, ",.1%", "123,456.8%"},
      {x, ".+2f", "1234.57"},
      {PyValue::from_float(-1234.5678), "12,.2f", "   -1,234.57"},
      {PyValue::from_float(-1234.5678), "012.2f", "-00001234.57"},
      {PyValue::from_float(-1234.5678), ">+12.2f", "    -1234.57"},
      {PyValue::from_float(2.5), " 8", "     2.5"},
      {PyValue::from_float(2.5), "08", "000002.5"},
      {PyValue::from_float(0.125), ".2f", "0.12"},
      {PyValue::from_float(0.375), ".2f", "0.38"},
      {PyValue::from_float(2.5), ".0f", "2"},
      {PyValue::from_float(3.5), ".0f", "4"},
      {PyValue::from_float(-0.0), ".1f", "-0.0"},
      {PyValue::from_float(-0.0), "e", "-0.000000e+00"},
      {PyValue::from_float(-0.001), ".1f", "-0.0"},
      {PyValue::from_float(1e300), ".2e", "1.00e+300"},
      {PyValue::from_float(1e22), ",.0f", "10,000,000,000,000,000,000,000"},
      {PyValue::from_float(kNan), "f", "nan"},
      {PyValue::from_float(kNan), "+f", "+nan"},
      {PyValue::from_float(-kNan), "f", "nan"},
      {PyValue::from_float(-kInf), "e", "-inf"},
      {PyValue::from_float(kInf), "+%", "+inf%"},
      {PyValue::from_float(kInf), "08.2f", "00000inf"},
      {PyValue::from_float(kInf), " f", " inf"},
      // Deliberate differences from CPython (see pyfmt.h).
      {PyValue::from_float(1234.5), "E", "1.234500e+03"},
      {PyValue::from_float(kNan), "F", "nan"},
      {PyValue::from_float(1e20), "G", "1e+20"},
      {PyValue::from_float(2.0), ",", "2"},
      {PyValue::from_float(100.0), ".3", "100"},
      {PyValue::from_float(0.1 + 0.2), "+", "+0.3"},
      {x, "#.3g", "1234.57"},
      {x, "_.2f", "1234.567800"},
      {x, "-.2f", "1234.567800"},
      {x, "10_.2f", "1234.567800"},
      {x, "5.f", "1234.567800"},
      {x, ".f", "1234.567800"},
      {x, "zz", "1234.5678"},
      {x, "z.2f", "1234.5678"},  // "z" is a letter: the type part is "z.2f"
      {PyValue::from_float(5.0), "\u00e9", "5"},  // a non-letter type reads as no type
      {PyValue::from_float(5.0), "2000000", "5"},  // a width past the limit leaves the format spec unparsed
      {PyValue::from_float(5.0), "99999999999999999999.2f", "5.000000"},
  });
}

// A precision too large to honour is a Value error, never a stop.
TEST(ValueFormat, PrecisionBounds) {
  const PyValue one = PyValue::from_float(1.0);
  const std::string too_big = "<Value: precision too big>";
  // The bound depends on the type: "f", "e" and "%" stop after 65535, while "g" and no type stop
  // after 65536. 18446744073709551615 is 2^64 - 1, the last number that fits 64 bits, so it is
  // still read as a precision and refused.
  for (const char* spec : {".65536f", ".65536e", ".65536%", ".65537g", ".65537", "+,.99999999999f",
                           "20.99999999999999999f", ".18446744073709551615e"})
    EXPECT_EQ(fmt(one, spec), too_big) << spec;
  // The exact ".Nf" path of fractions keeps the same bound as floats, and so do the parts of a
  // complex number and an int that goes through a double.
  EXPECT_EQ(fmt(frac(1, 3), ".65536f"), too_big);
  EXPECT_EQ(fmt(PyValue::from_complex(1, 2), ".70000e"), too_big);
  EXPECT_EQ(fmt(PyValue::from_int(1), ".70000f"), too_big);
  // A precision beyond 64 bits is no precision at all.
  EXPECT_EQ(fmt(one, ".18446744073709551616f"), "1.000000");
  // The largest allowed precisions give the exact expansion.
  EXPECT_EQ(fmt(one, ".65535f").size(), 65537u);
  // 0.1 has no exact binary form, so other digits follow much later; the first 12 characters are
  // "0." and ten decimals.
  EXPECT_EQ(fmt(PyValue::from_float(0.1), ".65536g").substr(0, 12), "0.1000000000");
  // The sum is the minus sign, the 309 digits of 1e308, the point and the decimals.
  EXPECT_EQ(fmt(PyValue::from_float(-1e308), ".65535f").size(), 1u + 309 + 1 + 65535);
  // 65541 is "1." with 2 characters, 65535 decimals and "e+00" with 4.
  EXPECT_EQ(fmt(one, ".65535e").size(), 65541u);
  // The widest field.
  EXPECT_EQ(fmt(PyValue::from_int(1), "1048576").size(), 1048576u);
  // The width counts characters, not bytes: 1048575 fill characters of two UTF-8 bytes each, and
  // the single digit.
  EXPECT_EQ(fmt(PyValue::from_int(1), "é<1048576").size(), 1u + 2 * 1048575u);
}

// Complex numbers: each part by the float rules.
TEST(ValueFormat, Complex) {
  // Width and sign are applied to each part before joining. A "+" goes between the parts unless
  // the second text already starts with a sign, so "   1.5" and "  -2.5" are joined by a plus,
  // because the padded second part starts with a space.
  check_rows({
      {PyValue::from_complex(1, 2), ".1f", "1.0+2.0j"},
      {PyValue::from_complex(1, -2), ".1f", "1.0-2.0j"},
      {PyValue::from_complex(-0.0, 0.0), "g", "-0+0j"},
      {PyValue::from_complex(1, kNan), "f", "1.000000+nanj"},
      {PyValue::from_complex(1.5, -2.5), "6.1f", "   1.5+  -2.5j"},
      {PyValue::from_complex(1.5, 2.5), "+.0e", "+2e+00+2e+00j"},
  });
}

// Fractions: ".Nf" exactly, ties to even; everything else through a float.
TEST(ValueFormat, Fractions) {
  // A tie is judged on the exact fraction: -3/200 is -0.015, halfway between -0.01 and -0.02, and
  // the even last digit wins. As with floats, a negative value that rounds to zero keeps its sign.
  check_rows({
      {frac(1, 3), ".3f", "0.333"},
      {frac(2, 3), ".3f", "0.667"},
      {frac(5, 2), ".0f", "2"},
      {frac(7, 2), ".0f", "4"},
      {frac(-5, 2), ".0f", "-2"},
      {frac(-7, 2), ".0f", "-4"},
      {frac(1, 8), ".2f", "0.12"},
      {frac(3, 8), ".2f", "0.38"},
      {frac(-1, 1000), ".2f", "-0.00"},
      {frac(-1, 200), ".2f", "-0.00"},  // -0.005: a tie, to the even 0
      {frac(-3, 200), ".2f", "-0.02"},
      {frac(1, 3), ".+2f", "0.33"},
      {frac(12345, 1), ".0f", "12345"},
      {frac(1, 3), ".20f", "0.33333333333333333333"},
      {frac(1, 3), ".0000000000000003f", "0.333"},
      {frac(1, 3), "10.3f", "     0.333"},
      {frac(1, 3), ".3F", "0.333"},
      {frac(1, 3), ".3e", "3.333e-01"},
      {frac(1, 3), ",.2f", "0.33"},
      {frac(1, 3), "", "1/3"},
      {frac(1, 3), "f", "0.333333"},
      {frac(1, 3), ".00000000000000003f", "0.333"},  // 17 digits: read by the float rules
  });
  // Past the double range only ".Nf" can write it.
  mpq_class huge(mpz_class(1) << 1100, 3);
  // 2^1100 is not divisible by 3, so the fraction is already in lowest terms without canonicalize.
  // The remainder is 1, as for every even power of two, which makes the one decimal a 3.
  const std::string text = fmt(make_fraction(huge), ".1f");
  EXPECT_EQ(text.substr(text.size() - 2), ".3");
  EXPECT_EQ(fmt(make_fraction(huge), ".1e"), "inf");  // its nearest double
}

// The parsed fields, and the texts that are no spec.
TEST(FormatSpecParse, Fields) {
  // One spec with the parts in their required order. The explicit "*" and "<" win over the zero
  // flag, which is recorded but changes neither of them.
  auto p = format_spec_parse("*<+z#012,.3f");
  // The check must stop the test, since the lines after it read through p.
  ASSERT_TRUE(p);
  EXPECT_EQ(p->fill, U'*');
  EXPECT_EQ(p->align, '<');
  EXPECT_EQ(p->sign, '+');
  EXPECT_TRUE(p->alternate);
  EXPECT_TRUE(p->zero);
  EXPECT_EQ(p->width, 12u);
  EXPECT_EQ(p->grouping, ',');
  EXPECT_EQ(p->precision, 3u);
  EXPECT_EQ(p->type, "f");

  // With no alignment given, the zero flag sets both fill and alignment, and the 8 alone is the
  // width.
  p = format_spec_parse("08");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->fill, U'0');
  EXPECT_EQ(p->align, '=');
  EXPECT_EQ(p->width, 8u);

  // Fill and type are taken as whole characters, so one of several bytes is accepted in both
  // places.
  p = format_spec_parse("€^10é");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->fill, U'€');
  EXPECT_EQ(p->type, "é");

  // A lone alignment character is the alignment and not a fill, so the fill stays a space.
  p = format_spec_parse("<");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->align, '<');
  EXPECT_EQ(p->fill, U' ');

  // The largest width that parses is 2^20; the loop below starts with the next number, which does
  // not.
  EXPECT_EQ(format_spec_parse("1048576")->width, 1048576u);
  EXPECT_EQ(format_spec_parse(""), FormatSpec{});
  // A point needs digits after it, a type is one character, and a number too large makes the whole
  // spec fail. "€€" fails because a fill counts only when an alignment follows it.
  for (const char* bad : {"1048577", "99999999999999999999", ".f", "5.f", "ab", ".", ".99999999999999999999",
                          "10.2ff", "<<<<", "€€"})
    EXPECT_FALSE(format_spec_parse(bad)) << bad;
}

// Grouping covers the digits after an optional minus and ends at the first other character, so
// decimals and exponents stay as they are. "100000" and "-999.5" check that no comma lands in
// front of the first digit.
TEST(GroupThousands, LeadingRunOnly) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"1", "1"},           {"123", "123"},         {"1234", "1,234"},        {"-1234567.891", "-1,234,567.891"},
      {"12345e+20", "12,345e+20"}, {"nan", "nan"}, {"-", "-"},               {"", ""},
      {"100000", "100,000"}, {"-999.5", "-999.5"},
  };
  for (const auto& r : rows) EXPECT_EQ(group_thousands(r.in), r.out) << r.in;
}

}  // namespace
}  // namespace zu
