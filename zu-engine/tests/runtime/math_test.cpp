//===- math_test.cpp - Tests of the math module against CPython's vectors --===//

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "math_vector_check.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/math.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

using namespace zu::testing;

// Calls the math functions by name through math_call, then math_atan2, math_hypot, scaled_norm and
// complex_abs, and finishes with CPython's own vectors. The tables compare the text from show, so
// a signed zero, the last digit of a float and the kind of an error all count. Integers past the
// double range are built exactly with GMP, and the sign is added after the power because the base
// is unsigned. The vectors are compared within tolerances instead, by check_real.
PyValue Pow(unsigned long base, unsigned long exp, int sign = 1) {
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), base, exp);
  return int_normalize(sign < 0 ? mpz_class(-n) : n);
}

// The expected text is the type and the repr, or the error kind, a colon, a space and the message.
// An error without a message therefore ends in a space, as in "Overflow: ".
struct CallRow {
  const char* name;
  PyValue arg;
  const char* out;
};

// The one-argument functions: argument rules, results, and error order.
TEST(PyMath, CallTable) {
  // Gamma has poles at zero and the negative integers, which are domain errors. Gamma of 172 is
  // 171!, about 1.2e309 and past the largest double, while 171.5 still fits. Far below zero the
  // result underflows, and its sign flips from one gap between poles to the next: -250.5 gives
  // -0.0 and -251.5 gives 0.0. Near zero gamma is about 1/x, so 5e-324 overflows.
  const CallRow rows[] = {
      // gamma and lgamma
      {"gamma", F(5.0), "float 24.0"},
      {"gamma", F(0.5), "float 1.7724538509055159"},
      {"gamma", F(0.0), "Value: math domain error"},
      {"gamma", F(-0.0), "Value: math domain error"},
      {"gamma", F(-2.0), "Value: math domain error"},
      {"gamma", F(-kInf), "Value: math domain error"},
      {"gamma", F(kInf), "float inf"},
      {"gamma", F(172.0), "Overflow: "},
      {"gamma", F(171.5), "float 9.483367566824801e+307"},
      {"gamma", F(-250.5), "float -0.0"},
      {"gamma", F(-251.5), "float 0.0"},
      {"gamma", F(1e-300), "float 9.999999999999999e+299"},
      {"gamma", F(5e-324), "Overflow: "},
      {"gamma", I(23), "float 1.1240007277776077e+21"},
      {"lgamma", F(1.0), "float 0.0"},
      {"lgamma", F(2.0), "float 0.0"},
      {"lgamma", F(0.0), "Value: math domain error"},
      {"lgamma", F(-3.0), "Value: math domain error"},
      {"lgamma", F(-kInf), "float inf"},
      {"lgamma", F(kNan), "float nan"},
      {"lgamma", F(3.0), "float 0.693147180559945"},
      {"lgamma", F(-0.5), "float 1.265512123484645"},
      {"lgamma", F(1e306), "Overflow: "},
      // rounding to an int
      {"floor", F(2.5), "int 2"},
      {"floor", F(-0.5), "int -1"},
      {"trunc", F(-2.7), "int -2"},
      {"ceil", I(7), "int 7"},
      {"ceil", PyValue::from_bool(true), "int 1"},
      {"floor", F(1e300),
       "int 1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864"
       "0437044438328838781769425232353604305756447921847867069828483872009265758037378302337947880900593689"
       "5323497079994508111903896764088007465274278014249457925878882005684283811566947219638686545940054016"
       "0"},
      {"floor", F(-9223372036854775808.0), "int -9223372036854775808"},
      {"ceil", F(9223372036854775808.0), "int 9223372036854775808"},
      {"floor", Q(-7, 2), "int -4"},
      {"ceil", Q(-7, 2), "int -3"},
      {"trunc", Q(-7, 2), "int -3"},
      {"ceil", Q(7, 2), "int 4"},
      {"floor", Q(6, 1), "int 6"},
      {"floor", F(kNan), "Value: cannot convert float NaN to integer"},
      {"ceil", F(kInf), "Overflow: "},
      {"trunc", F(-kInf), "Overflow: "},
      // argument rules
      {"sqrt", F(-1.0), "Value: math domain error"},
      {"sqrt", F(-0.0), "float -0.0"},
      {"sqrt", I(4), "float 2.0"},
      {"sqrt", F(kNan), "float nan"},
      {"log", I(0), "Value: math domain error"},
      {"log", F(kNan), "float nan"},
      {"log", F(kInf), "float inf"},
      {"log2", F(-1.0), "Value: math domain error"},
      {"log10", I(1000), "float 3.0"},
      {"log1p", F(-1.0), "Value: math domain error"},
      {"log1p", F(1e-20), "float 1e-20"},
      {"asin", F(kNan), "Value: math domain error"},
      {"acos", F(1.0000000000000002), "Value: math domain error"},
      {"acos", F(-1.0), "float 3.141592653589793"},
      {"atanh", F(kNan), "float nan"},
      {"atanh", F(1.0), "Value: math domain error"},
      {"atanh", F(-1.0), "Value: math domain error"},
      {"acosh", F(0.5), "Value: math domain error"},
      {"acosh", F(kNan), "float nan"},
      {"sin", F(kInf), "Value: math domain error"},
      {"cos", F(-kInf), "Value: math domain error"},
      {"tan", F(kNan), "float nan"},
      {"atan", F(kInf), "float 1.5707963267948966"},
      {"asinh", F(-0.0), "float -0.0"},
      {"tanh", F(-kInf), "float -1.0"},
      {"erf", F(kInf), "float 1.0"},
      {"erfc", F(kInf), "float 0.0"},
      {"fabs", F(-0.0), "float 0.0"},
      {"fabs", Q(-1, 4), "float 0.25"},
      {"sqrt", M(2.25), "float 1.5"},
      {"floor", M(-2.5), "int -3"},
      // the range rule
      {"exp", F(1000.0), "Overflow: "},
      {"exp", F(kInf), "float inf"},
      {"exp", F(-kInf), "float 0.0"},
      {"exp", F(kNan), "float nan"},
      {"exp", F(-1000.0), "float 0.0"},
      {"expm1", F(710.0), "Overflow: "},
      {"sinh", F(-1000.0), "Overflow: "},
      {"cosh", F(-kInf), "float inf"},
      // conversions, flags
      {"radians", I(180), "float 3.141592653589793"},
      {"degrees", F(3.141592653589793), "float 180.0"},
      {"isnan", F(kNan), "bool True"},
      {"isinf", F(-kInf), "bool True"},
      {"isfinite", F(kInf), "bool False"},
      {"isfinite", PyValue::from_bool(false), "bool True"},
      // names: matched byte for byte, after the argument is converted
      {"Floor", F(2.5), "Unsupported: math.Floor"},
      {"factorial", I(3), "Unsupported: math.factorial"},
      {"", I(3), "Unsupported: math."},
      {"Floor", make_str("x"), "Type: a number is required"},
      {"sqrt", PyValue::from_complex(1, 0), "Type: a number is required"},
      {"sqrt", PyValue::none(), "Type: a number is required"},
  };
  // An infinite result from a finite argument is an Overflow, but exp of infinity is simply
  // infinity, and underflow to 0.0 is no error. asin refuses a NaN, while sqrt, log, acosh and
  // atanh pass it through. On -7/2, floor gives -4 but ceil and trunc give -3. -2^63 still fits an
  // int64 and +2^63 does not, so those two rows cover both sides of that edge.
  for (const auto& r : rows) EXPECT_EQ(show(math_call(r.name, r.arg)), r.out) << r.name << "(" << value_repr(r.arg) << ")";
}

// Big ints: exact rounding, logarithms past the double range, conversion
// errors elsewhere.
TEST(PyMath, BigInts) {
  const PyValue huge = Pow(10, 30);
  PyValue floored = math_call("floor", huge).value();
  EXPECT_TRUE(floored.same_object(huge));  // the same value, shared
  // 10^400 has no double, so the rounding functions must return an int as it is, before any
  // conversion to a float.
  const PyValue negative = Pow(10, 400, -1);
  EXPECT_TRUE(math_call("ceil", negative).value().same_object(negative));
  EXPECT_TRUE(math_call("trunc", negative).value().same_object(negative));
  // Logarithms of big ints avoid the conversion to a double: log of 10^400 is 400 times ln 10,
  // about 921.03. sqrt does convert, and overflows. "Log" is no known name, yet it reports
  // Overflow, because the argument is converted before the name is looked up.
  const CallRow rows[] = {
      {"log", Pow(10, 400), "float 921.0340371976182"},
      {"log10", Pow(10, 400), "float 400.0"},
      {"log2", Pow(2, 2000), "float 2000.0"},
      {"log2", Pow(2, 1024), "float 1024.0"},
      {"log10", Pow(10, 400, -1), "Value: math domain error"},
      {"log", Pow(10, 30, -1), "Value: math domain error"},
      {"log", Pow(10, 30), "float 69.07755278982137"},
      {"log", Big("9223372036854775808"), "float 43.66827237527655"},
      {"sqrt", Pow(10, 400), "Overflow: "},
      {"Log", Pow(10, 400), "Overflow: "},
  };
  for (const auto& r : rows) EXPECT_EQ(show(math_call(r.name, r.arg)), r.out) << r.name;
  // A value whose leading bits round up to 2^J still gets a mantissa in [0.5, 1).
  mpz_class just_below;
  mpz_ui_pow_ui(just_below.get_mpz_t(), 2, 3000);
  // All 3000 bits are now ones, so rounding to 53 bits carries up to 2^3000. As a mantissa below 1
  // that is 0.5 with exponent 3001, and log2 gives 3001 - 1 = 3000.
  just_below -= 1;
  EXPECT_EQ(show(math_call("log2", int_normalize(just_below))), "float 3000.0");
}

TEST(PyMath, Atan2AndHypot) {
  // Both functions share the arguments of a row, as they have the same rules for converting them
  // but treat NaN and infinity differently: with one of each, hypot gives inf and atan2 gives nan.
  const struct {
    PyValue a, b;
    const char* atan2;
    const char* hypot;
  } rows[] = {
      {I(3), I(4), "float 0.6435011087932844", "float 5.0"},
      {F(3e-310), F(4e-310), "float 0.6435011087932844", "float 5e-310"},
      {F(kInf), F(kNan), "float nan", "float inf"},
      {F(kNan), F(-kInf), "float nan", "float inf"},
      {F(kNan), F(1.0), "float nan", "float nan"},
      {F(0.0), F(-0.0), "float 3.141592653589793", "float 0.0"},
      {F(-0.0), F(-1.0), "float -3.141592653589793", "float 1.0"},
      {F(1.5e308), F(1.5e308), "float 0.7853981633974483", "float inf"},
      {F(1e200), F(1e-200), "float 1.5707963267948966", "float 1e+200"},
      {Q(1, 3), PyValue::from_bool(true), "float 0.3217505543966422", "float 1.0540925533894598"},
      {make_str("a"), Pow(10, 400), "Type: a number is required", "Type: a number is required"},
      {Pow(10, 400), make_str("a"), "Overflow: ", "Overflow: "},
  };
  // The first argument is converted first, so the last two rows, which swap a string and 10^400,
  // give different errors. Squaring 3e-310 would underflow to zero and squaring 1e200 would
  // overflow, so hypot must scale its arguments. With 1.5e308 twice the true length is about
  // 2.1e308, and hypot returns inf without an error.
  for (const auto& r : rows) {
    EXPECT_EQ(show(math_atan2(r.a, r.b)), r.atan2) << value_repr(r.a) << ", " << value_repr(r.b);
    EXPECT_EQ(show(math_hypot(r.a, r.b)), r.hypot) << value_repr(r.a) << ", " << value_repr(r.b);
  }
}

// The double-length sum rounds where sqrt(x*x + y*y) does not; an infinity
// beats a NaN; subnormals are scaled.
TEST(PyMath, ScaledNorm) {
  // In these calls the second argument is the largest magnitude in the vector, and the third tells
  // whether it holds a NaN. The caller has to work out both beforehand.
  std::vector<double> v = {1.0, 1.0, 1.0, 1.0};
  EXPECT_EQ(scaled_norm(v, 1.0, false), 2.0);
  // With a largest value of zero there is nothing to scale by; dividing by it would turn the
  // result into NaN.
  std::vector<double> w = {0.0, 0.0};
  EXPECT_EQ(scaled_norm(w, 0.0, false), 0.0);
  std::vector<double> one = {7.5};
  EXPECT_EQ(scaled_norm(one, 7.5, false), 7.5);
  std::vector<double> tiny = {5e-324, 5e-324};
  EXPECT_EQ(scaled_norm(tiny, 5e-324, false), 5e-324);  // sqrt(2) * 2^-1074 rounds to 2^-1074
  // The largest value is given as 1.0, leaving the NaN out, so the flag alone announces it.
  std::vector<double> n = {1.0, kNan};
  EXPECT_TRUE(std::isnan(scaled_norm(n, 1.0, true)));
  // Naive sqrt(x*x + y*y) gives 0.8580196318239459 here.
  std::vector<double> c = {0.13436424411240122, 0.8474337369372327};
  // The second item is the larger one, so it is passed as the scale. The two results differ in the
  // last digit, which is why the comparison is exact.
  EXPECT_EQ(scaled_norm(c, c[1], false), 0.858019631823946);
}

TEST(PyMath, ComplexAbs) {
  // An infinity in either part wins over a NaN in the other, so the test for infinity has to come
  // first.
  const struct {
    double re, im;
    const char* out;
  } rows[] = {
      {kNan, kInf, "inf"},   {-kInf, kNan, "inf"},  {3, 4, "5.0"},       {-3, -4, "5.0"},
      {kNan, 1.0, "nan"},    {1.0, kNan, "nan"},    {0.0, -0.0, "0.0"},  {1.5e308, 1.5e308, "Overflow"},
      {kInf, 1.0, "inf"},    {5e-324, 0.0, "5e-324"},
  };
  // Two parts of 1.5e308 are an Overflow error here, while math_hypot returns inf for the same
  // pair. Only the kind of the error is compared, not its message.
  for (const auto& r : rows) {
    auto got = complex_abs(r.re, r.im);
    std::string text = got.ok() ? value_repr(F(got.value())) : error_kind_name(got.error().kind);
    EXPECT_EQ(text, r.out) << r.re << ", " << r.im;
  }
}

// [SECTION] CPython's test vectors

#include "data/math_vectors.inc"

// Every row of math_testcases.txt, with test_math's tolerances: 20 ulps for
// gamma, an absolute 1e-15 for lgamma, more for erfc of large arguments.
// No row differs on purpose: gamma and lgamma are CPython's algorithm.
TEST(PyMath, CPythonMathVectors) {
  // Counting the rows guards the loop itself: a table that came out empty or cut short would
  // otherwise pass without checking anything.
  int checked = 0;
  for (const MathVector& v : kMathVectors) {
    const double arg = num(v.arg);
    // A tolerance in ulps scales with the size of the expected value. The absolute one, zero by
    // default, helps lgamma, whose results pass through zero at 1 and 2, where a tiny absolute
    // error is many ulps.
    std::int64_t ulp_tol = 5;
    double abs_tol = 0.0;
    const std::string fn = v.fn;
    if (fn == "gamma") ulp_tol = 20;
    if (fn == "lgamma") abs_tol = 1e-15;
    // The allowance grows with the argument: 0.5 gets 10 ulps, 5 gets 100 and 20 gets 1000.
    // Negative arguments keep the default of 5, and so does a NaN, for which the first comparison
    // is false.
    if (fn == "erfc" && arg >= 0.0) ulp_tol = arg < 1.0 ? 10 : arg < 10.0 ? 100 : 1000;
    // An empty string means the row passed; anything else is the description of the failure. The
    // row's flags go along with the expected value.
    const std::string failure = check_real(math_call(v.fn, F(arg)), num(v.expected), v.flags, ulp_tol, abs_tol);
    EXPECT_EQ(failure, "") << v.id << ": " << v.fn << "(" << v.arg << ")";
    ++checked;
  }
  // Changing the set of vectors means changing this number too.
  EXPECT_EQ(checked, 433);
}

}  // namespace
}  // namespace zu
