//===- cmath_test.cpp - Tests of the cmath module against CPython's vectors --===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "math_vector_check.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/math.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

using namespace zu::testing;

// Runs cmath_call, which takes a function name and one argument, against fixed texts and against
// the rows of kCmathVectors. The first test turns each outcome into text with show and compares it
// whole. The second sorts each vector row into a refusal, a domain error, an overflow or a pair of
// parts, and compares the parts with almost_equal. The third sends the rows whose imaginary parts
// are zero through math_call instead. The argument of a complex row is built from two doubles, so
// a negative zero or a NaN reaches the call in its own part.
PyValue Z(double re, double im) { return PyValue::from_complex(re, im); }

// The out text is a kind word followed by the value's repr or the error's message. It is matched
// whole, so "Overflow: " also requires that nothing follows the colon.
struct Row {
  const char* name;
  PyValue arg;
  const char* out;
};

// Results, refusals and the order of the checks.
TEST(PyCmath, CallTable) {
  // 10**400 is far above the largest double, about 1.8e308, so it has no finite double value. The
  // sqrt row that uses it expects a Type error, not an Overflow.
  mpz_class big;
  mpz_ui_pow_ui(big.get_mpz_t(), 10, 400);
  // Many rows sit on an edge. The sign of a zero imaginary part picks the side of a branch cut, so
  // sqrt(-4-0j) is -2j. exp(709.9) overflows, yet cosh(709.9) is about half as large and must
  // still fit. For 3e-320+4e-320j the modulus is 5e-320, and the real part of the root is
  // sqrt((5e-320 + 3e-320) / 2), about 2e-160, though the inputs are subnormal. rect with a string
  // expects Unsupported rather than Type, which shows that the name is checked before the
  // argument.
  const Row rows[] = {
      {"sqrt", PyValue::from_int(-1), "complex 1j"},
      {"sqrt", Z(0.0, -0.0), "complex -0j"},
      {"sqrt", Z(-0.0, 0.0), "complex 0j"},
      {"sqrt", Z(-4.0, -0.0), "complex -2j"},
      {"sqrt", Z(3e-320, 4e-320), "complex (1.999988867151698e-160+9.99994433575849e-161j)"},
      {"log", PyValue::from_int(0), "Value: math domain error"},
      {"log", Z(-0.0, -0.0), "Value: math domain error"},
      {"log10", PyValue::from_int(100), "complex (2+0j)"},
      {"log10", Z(0.0, 0.0), "Value: math domain error"},
      {"log", Z(-1.0, 0.0), "complex 3.141592653589793j"},
      {"log", Z(1e-320, 0.0), "complex (-736.8272408909739+0j)"},
      {"log", Z(1e308, 1e308), "complex (709.542782232446+0.7853981633974483j)"},
      {"exp", Z(kInf, 0.0), "Unsupported: cmath.exp of an infinite or nan argument"},
      {"exp", Z(0.0, kNan), "Unsupported: cmath.exp of an infinite or nan argument"},
      {"exp", Z(710.0, 0.0), "Overflow: "},
      {"exp", Z(709.9, 0.0), "Overflow: "},
      {"exp", Z(709.5, 3.0), "complex (-1.3414262891177416e+308+1.9121568030269077e+307j)"},
      {"exp", Z(1.0, 0.0), "complex (2.718281828459045+0j)"},
      {"sin", Z(kInf, 0.0), "Unsupported: cmath.sinh of an infinite or nan argument"},
      {"cos", Z(0.0, kNan), "Unsupported: cmath.cosh of an infinite or nan argument"},
      {"tan", Z(kNan, 0.0), "Unsupported: cmath.tanh of an infinite or nan argument"},
      {"asin", Z(0.0, -kInf), "Unsupported: cmath.asinh of an infinite or nan argument"},
      {"atan", Z(kInf, 1.0), "Unsupported: cmath.atanh of an infinite or nan argument"},
      {"log10", Z(kInf, 1.0), "Unsupported: cmath.log of an infinite or nan argument"},
      {"sqrt", Z(kNan, 1.0), "Unsupported: cmath.sqrt of an infinite or nan argument"},
      {"acos", Z(kNan, kNan), "Unsupported: cmath.acos of an infinite or nan argument"},
      {"acosh", Z(-kInf, 0.0), "Unsupported: cmath.acosh of an infinite or nan argument"},
      {"cosh", Z(800.0, 1.0), "Overflow: "},
      {"sinh", Z(-800.0, 0.0), "Overflow: "},
      {"cos", Z(0.0, 711.0), "Overflow: "},
      {"cos", Z(0.0, 710.0), "complex (1.1169973830808555e+308-0j)"},
      {"sin", Z(1.0, -800.0), "Overflow: "},
      {"tanh", Z(800.0, 1.0), "complex (1+0j)"},
      {"cosh", Z(709.9, 0.0), "complex (1.010701028059782e+308+0j)"},
      {"atanh", PyValue::from_int(2), "complex (0.5493061443340549+1.5707963267948966j)"},
      {"atanh", PyValue::from_int(1), "Value: math domain error"},
      {"atanh", Z(-1.0, -0.0), "Value: math domain error"},
      {"atan", Z(0.0, 1.0), "Value: math domain error"},
      {"atan", Z(0.0, -1.0), "Value: math domain error"},
      {"atanh", Z(1.0, 1e-200), "complex (230.60508288968455+0.7853981633974483j)"},
      {"atanh", Z(1e200, -1.0), "complex (1e-200-1.5707963267948966j)"},
      {"acos", Z(2.0, 0.0), "complex -1.3169578969248166j"},
      {"acos", Z(1e308, -1e308), "complex (0.7853981633974483+710.235929413006j)"},
      {"asinh", Z(-1e308, 0.0), "complex (-709.889355822726+0j)"},
      {"acosh", PyValue::from_float(0.5), "complex 1.0471975511965979j"},
      {"phase", PyValue::from_int(-1), "float 3.141592653589793"},
      {"phase", Z(-1.0, -0.0), "float -3.141592653589793"},
      {"phase", Z(kNan, kInf), "float nan"},
      {"phase", Z(-kInf, kInf), "float 2.356194490192345"},
      {"polar", Z(3.0, 4.0), "tuple (5.0, 0.9272952180016122)"},
      {"polar", Z(kInf, kNan), "tuple (inf, nan)"},
      {"polar", Z(1.5e308, 1.5e308), "Overflow: "},
      {"polar", make_fraction(mpq_class(-1, 2)), "tuple (0.5, 3.141592653589793)"},
      {"sqrt", M(-4.0), "complex 2j"},
      {"isnan", Z(1.0, kNan), "bool True"},
      {"isnan", Z(kInf, 0.0), "bool False"},
      {"isfinite", Z(kInf, 0.0), "bool False"},
      {"isfinite", PyValue::from_bool(true), "bool True"},
      // the argument: converted after the name is known
      {"isnan", make_str("x"), "Type: unsupported operand for isnan"},
      {"exp", PyValue::none(), "Type: unsupported operand for exp"},
      {"sqrt", int_normalize(big), "Type: unsupported operand for sqrt"},
      {"rect", make_str("x"), "Unsupported: cmath.rect"},
      {"Exp", Z(1.0, 0.0), "Unsupported: cmath.Exp"},
      {"isinf", Z(1.0, 0.0), "Unsupported: cmath.isinf"},
  };
  for (const auto& r : rows) EXPECT_EQ(show(cmath_call(r.name, r.arg)), r.out) << r.name << "(" << value_repr(r.arg) << ")";
}

#include "data/cmath_vectors.inc"

// test_cmath's rAssertAlmostEqual: NaN matches NaN, infinities match
// exactly, zeros must agree in sign, else within max(abs_err, 2e-15 |a|).
bool almost_equal(double expected, double got, double abs_err) {
  // NaN differs from everything, itself included, so without this line an expected NaN could never
  // match.
  if (std::isnan(expected)) return std::isnan(got);
  // Equality also checks the sign of the infinity. Without this line a finite result would pass,
  // because both the error and the relative bound below would be infinite.
  if (std::isinf(expected)) return expected == got;
  // 0.0 == -0.0 holds, so the sign bits are compared. If just one side is zero, the tolerance
  // below decides.
  if (expected == 0.0 && got == 0.0) return std::signbit(expected) == std::signbit(got);
  const double err = std::fabs(got - expected);
  // For an expected 2.0 the relative bound is 4e-15; for an expected zero it vanishes and abs_err
  // alone counts. A NaN result makes err NaN, so the comparison is false and the row fails.
  return err <= std::max(abs_err, 2e-15 * std::fabs(expected));
}

// The function whose formula a refusal names (sin goes through sinh, ...).
const char* refusal_name(const std::string& fn) {
  static const std::map<std::string, const char*> partners = {
      {"sin", "sinh"}, {"cos", "cosh"}, {"tan", "tanh"}, {"asin", "asinh"}, {"atan", "atanh"}, {"log10", "log"}};
  auto it = partners.find(fn);
  // Null means the refusal carries the function's own name, as for exp, and the caller must then
  // fall back to v.fn.
  return it == partners.end() ? nullptr : it->second;
}

// Every row of cmath_testcases.txt but rect (two arguments), as
// test_cmath's test_specific_values checks it.
// Deliberate difference: CPython gives C99's special values for arguments
// with an infinite or NaN part (exp(inf+0j) is inf+0j); here every function
// but polar refuses them with Unsupported "cmath.<f> of an infinite or nan
// argument", so every such row expects that refusal instead.
TEST(PyCmath, CPythonCmathVectors) {
  // The two counters are checked at the end, so a shortened table or a condition that sends rows
  // down the wrong branch cannot pass unnoticed.
  int matched = 0;
  int refused = 0;
  for (const CmathVector& v : kCmathVectors) {
    const double re = num(v.re);
    const double im = num(v.im);
    const std::string fn = v.fn;
    const PyResult got = cmath_call(v.fn, Z(re, im));
    const std::string where = std::string(v.id) + ": " + v.fn + "(" + v.re + ", " + v.im + ") gave " + show(got);
    if (fn != "polar" && !(std::isfinite(re) && std::isfinite(im))) {
      const char* partner = refusal_name(fn);
      // error() is read only from an error. A call that wrongly succeeds is compared as an empty
      // PyError, so it fails with the row's text.
      EXPECT_EQ(got.is_error() ? got.error() : PyError{},
                unsupported_error(std::string("cmath.") + (partner ? partner : v.fn) + " of an infinite or nan argument"))
          << where;
      ++refused;
      continue;
    }
    ++matched;
    // Both flags expect the same domain error: a pole such as log(0) is not told apart from an
    // invalid argument. There is no value to compare, so the row ends here.
    if (v.flags & (kInvalid | kDivByZero)) {
      EXPECT_TRUE(got.is_error() && got.error() == value_error(msg::kMathDomain)) << where;
      continue;
    }
    // Just the kind is compared here; the exact text of an overflow is pinned by CallTable.
    if (v.flags & kOverflow) {
      EXPECT_TRUE(got.is_error() && got.error().kind == ErrorKind::Overflow) << where;
      continue;
    }
    // These assertions end the whole test rather than the row, since the lines below read a value
    // that must exist and have the right type.
    ASSERT_TRUE(got.ok()) << where;
    double gre, gim;
    if (fn == "polar") {
      ASSERT_TRUE(got.value().is_tuple()) << where;
      gre = got.value().as_tuple().items[0].as_float();
      gim = got.value().as_tuple().items[1].as_float();
    } else {
      ASSERT_TRUE(got.value().is_complex()) << where;
      gre = got.value().as_complex().re;
      gim = got.value().as_complex().im;
    }
    double ere = num(v.expected_re);
    double eim = num(v.expected_im);
    // The sign of this part is left open by the row. It is dropped on both sides, otherwise -0.0
    // against 0.0 would still fail in almost_equal.
    if (v.flags & kIgnoreRealSign) {
      gre = std::fabs(gre);
      ere = std::fabs(ere);
    }
    if (v.flags & kIgnoreImagSign) {
      gim = std::fabs(gim);
      eim = std::fabs(eim);
    }
    // The real part of log may be off by 2e-15 absolutely, as test_cmath allows.
    const double real_abs_err = (fn == "log" || fn == "log10") ? 2e-15 : 5e-323;
    EXPECT_TRUE(almost_equal(ere, gre, real_abs_err)) << where << ", expected real " << v.expected_re;
    EXPECT_TRUE(almost_equal(eim, gim, 5e-323)) << where << ", expected imag " << v.expected_im;
  }
  EXPECT_GT(matched, 1000);
  EXPECT_GT(refused, 500);
}

// The real rows of cmath_testcases.txt through the math functions, as
// test_math's test_testfile runs them (5 ulps). No row differs on purpose.
TEST(PyCmath, RealRowsThroughMath) {
  int checked = 0;
  for (const CmathVector& v : kCmathVectors) {
    // Both imaginary parts must be zero, since a real argument can have a complex result: sqrt(-1)
    // is 1j and has no counterpart in math. -0.0 passes this test as zero, while a NaN part is
    // skipped.
    if (num(v.im) != 0.0 || num(v.expected_im) != 0.0) continue;
    if (std::string(v.fn) == "polar") continue;  // no real version
    const std::string failure =
        check_real(math_call(v.fn, PyValue::from_float(num(v.re))), num(v.expected_re), v.flags, 5, 0.0);
    // check_real describes a mismatch in text, so an empty string means the row passed.
    EXPECT_EQ(failure, "") << v.id << ": " << v.fn << "(" << v.re << ")";
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace zu
