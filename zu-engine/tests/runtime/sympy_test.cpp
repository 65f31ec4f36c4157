//===- sympy_test.cpp - Tests of the sympy functions and methods ----------===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zu/runtime/compare.h"
#include "zu/runtime/methods.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/sympy.h"
#include "zu/symbolic/canonical.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

// The point of evaluation is num/den, kept as two integers so that it can be substituted exactly;
// value is the derivative's expected double there.
struct DiffCase {
  const char* formula;
  int order;
  long num, den;
  double value;
};
// The exact result is held as text because its numerator and denominator need not fit in a long.
// The separate double is the expected result at the floating-point value of num/den.
struct PolyCase {
  const char* formula;
  int degree;
  long num, den;
  const char* exact_num;
  const char* exact_den;
  double value;
};
struct SignCase {
  const char* formula;
  int sign;
};
#include "runtime/data/sympy_cases.inc"

PyValue Sym(const char* name) { return make_expr_value(expr_symbol(name)); }
// The quoted "S" is the sympy function that reads a formula, while S(text) is the test helper that
// makes a str value. The result is taken without a check, so the formula has to parse.
PyValue E(const char* text) { return sympy_call("S", std::vector<PyValue>{S(text)}).value(); }
PyResult call(const char* name, std::vector<PyValue> args) { return sympy_call(name, args); }
PyResult method(const PyValue& receiver, const char* name, std::vector<PyValue> args) {
  return method_call(receiver, name, args);
}
// The generator is fixed as x, so other symbols in the formula end up in the coefficients.
PyValue P(const char* text) { return call("Poly", {E(text), S("x")}).value(); }

// The relative distance between a computed and an expected double.
double rel(double got, double want) { return std::fabs(got - want) / std::max(1.0, std::fabs(want)); }

// Every message of the module and the methods, each in a case that gives
// it, beside the results that the edge cases pin down.
TEST(Sympy, FunctionTable) {
  struct Row {
    const char* name;
    std::vector<PyValue> args;
    const char* result;
  };
  // After the variable, diff reads a number as a count and a str as a further variable, so x*y by
  // "x" and "y" gives 1. A count of 2.9 is cut to 2, and a count of -1 leaves the expression as it
  // was. N answers nan for a free symbol instead of failing, and prod of an empty list is 1.
  const std::vector<Row> rows = {
      {"sin", {S("x")}, "Type: cannot use str as an expression"},
      {"sin", {I(2)}, "Expr sin(2)"},
      {"sin", {}, "Type: sympy.sin() missing an argument"},
      {"diff", {}, "Type: sympy.diff() missing an argument"},
      {"cbrt", {I(8)}, "Unsupported: sympy.cbrt"},
      {"poly", {Sym("x"), S("x")}, "Unsupported: sympy.poly"},
      {"N", {I(3)}, "float 3.0"},
      {"N", {make_expr_value(expr_constant(ExprKind::Pi))}, "float 3.141592653589793"},
      {"N", {Sym("x")}, "float nan"},
      {"N", {E("asin(2)")}, "complex (nan+nanj)"},
      {"N", {make_expr_value(expr_constant(ExprKind::Zoo))}, "float nan"},
      {"sign", {Q(-2, 3)}, "Expr -1"},
      {"sign", {I(0)}, "Expr 0"},
      {"sign", {E("pi - 4")}, "Expr -1"},
      {"sign", {Sym("x")}, "Unsupported: sign"},
      {"sign", {S("x")}, "Type: sign() of this value"},
      {"diff", {E("x**3"), S("x"), I(2)}, "Expr 6*x"},
      {"diff", {E("x**3"), S("x"), I(0)}, "Expr x**3"},
      {"diff", {E("x*y"), S("x"), S("y")}, "Expr 1"},
      {"diff", {E("x**2")}, "Type: diff() needs a variable"},
      {"diff", {E("x**2"), I(2)}, "Type: a variable is expected"},
      {"diff", {E("x**3"), Sym("x"), F(2.9)}, "Expr 6*x"},
      {"diff", {E("x**3"), S("x"), I(-1)}, "Expr x**3"},
      {"Poly", {E("x**2 + 1")}, "Unsupported: Poly without a generator"},
      {"Poly", {E("sin(x)"), S("x")}, "Other: PolynomialError"},
      {"prod", {L({I(2), I(3), I(4)})}, "Expr 24"},
      {"prod", {L({})}, "Expr 1"},
      {"prod", {I(5)}, "Type: object is not iterable"},
      {"sqrt", {I(8)}, "Expr 2*sqrt(2)"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(sympy_call(r.name, r.args)), r.result) << r.name;
}

// Counts far beyond any expression's growth are answered when the
// derivatives end in zero or come round again; others stop at the bound.
TEST(Sympy, LargeDerivativeOrders) {
  struct Row {
    const char* formula;
    PyValue count;
    const char* result;
  };
  // The derivatives of sin repeat after four steps: 9223372036854775807 leaves remainder 3, and
  // the third derivative is -cos(x). For cos, 1000000001 leaves 1, giving -sin(x), and sinh
  // repeats after two. Those of x**3 reach zero at the fourth step, so even 1e30, too large for 64
  // bits, has an answer. Those of x*sin(x) do neither, so order 65 is refused.
  const std::vector<Row> rows = {
      {"x**3", F(1e30), "Expr 0"},
      {"exp(2*x)", I(4), "Expr 16*exp(2*x)"},
      {"sin(x)", I(9223372036854775807), "Expr -cos(x)"},
      {"cos(x)", I(1000000001), "Expr -sin(x)"},
      {"sinh(x)", I(1000000000), "Expr sinh(x)"},
      {"x*sin(x)", I(65), "Unsupported: a derivative of order beyond 64"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(show(call("diff", {E(r.formula), S("x"), r.count})), r.result) << r.formula;
  }
}

TEST(Sympy, MethodTable) {
  // The zero polynomial has no leading term; its degree is the float -inf, where other polynomials
  // give an int.
  const PyValue zero_poly = call("Poly", {I(0), S("x")}).value();
  // In the generator x the leading coefficient is y, which is not a number. The rows below still
  // get a degree from such a polynomial, but eval is refused.
  const PyValue symbolic = call("Poly", {E("y*x + 1"), S("x")}).value();
  struct Row {
    PyValue receiver;
    const char* name;
    std::vector<PyValue> args;
    // This is a std::string, not a pointer, because some expected texts are built by show() and
    // show_error() and must outlive the expression that made them.
    std::string result;
  };
  // In subs, a dict key may be a Symbol or its name; the number 1 is refused as a key, and the str
  // "a" as a replacement value. The type of the point decides the type of an eval result: x**2 + 1
  // at the integer 2 is the exact "Expr 5", at 2.0 it is "float 5.0".
  const std::vector<Row> rows = {
      {E("x + y"), "subs", {make_dict({{Sym("x"), I(2)}})}, "Expr y + 2"},
      {E("x**2"), "subs", {Sym("x"), Sym("y")}, "Expr y**2"},
      {E("x**2"), "subs", {I(3)}, "Type: subs() arguments"},
      {E("x**2"), "subs", {}, "Type: .subs() missing an argument"},
      {E("x**2"), "subs", {make_dict({{I(1), I(2)}})}, "Type: a variable is expected"},
      {E("x**2"), "subs", {make_dict({{S("x"), S("a")}})}, "Type: cannot use str as an expression"},
      {E("x**3"), "diff", {S("x"), I(2)}, "Expr 6*x"},
      {E("x**2"), "diff", {}, "Type: diff() needs a variable"},
      {make_expr_value(expr_constant(ExprKind::Pi)), "evalf", {}, "float 3.141592653589793"},
      {E("sin(x) + 1"), "has", {E("sin(x)")}, "bool True"},
      {E("sin(x) + 1"), "has", {S("x"), Sym("y")}, "bool False"},
      {E("x**2"), "as_expr", {}, "Expr x**2"},
      {E("x**2"), "factor", {}, "Unsupported: expression method .factor"},
      {P("x**2 + 1"), "degree", {}, "int 2"},
      {zero_poly, "degree", {}, "float -inf"},
      {P("x**2 + 1"), "eval", {I(2)}, "Expr 5"},
      {P("x**2 + 1"), "eval", {F(2.0)}, "float 5.0"},
      {P("x**2"), "eval", {Q(1, 2)}, "Expr 1/4"},
      {P("x**2"), "eval", {F(0.5)}, "float 0.25"},
      {P("x**2"), "eval", {}, "Type: eval() needs a point"},
      {P("x**2"), "eval", {S("a")}, show_error(value_to_float(S("a")).error())},
      {P("2*x**2 + 4"), "monic", {}, show(P("x**2 + 2"))},
      {P("x**3"), "diff", {}, show(P("3*x**2"))},
      {P("x**2"), "coeffs", {}, "Unsupported: polynomial method .coeffs"},
      {symbolic, "degree", {}, "int 1"},
      {symbolic, "eval", {I(1)}, "Unsupported: method .eval of a polynomial with irrational coefficients"},
  };
  for (const Row& r : rows) {
    // Method names repeat across rows, so the receiver's repr is added to tell the failing row.
    const std::string what = value_repr(r.receiver) + "." + r.name;
    EXPECT_EQ(show(method(r.receiver, r.name, r.args)), r.result) << what;
  }
  // The symbolic coefficients come back as the same expression.
  const PyValue back = method(symbolic, "as_expr", {}).value();
  // Comparing the expressions themselves leaves the printed order of terms and factors out of the
  // check.
  EXPECT_TRUE(expr_equal(back.as_expr(), E("x*y + 1").as_expr())) << value_repr(back);
}

// Derivatives of every order, substituted at rational points and
// evaluated, against sympy.
TEST(Sympy, DerivativesAgainstSympy) {
  for (const DiffCase& c : kDiffCases) {
    const std::string what = std::string(c.formula) + " order " + std::to_string(c.order);
    const PyValue d = call("diff", {E(c.formula), S("x"), I(c.order)}).value();
    // The point goes in as an exact rational, so it brings no rounding error of its own before
    // evalf.
    const PyValue at = method(d, "subs", {S("x"), Q(c.num, c.den)}).value();
    const PyResult v = method(at, "evalf", {});
    // The assertion ends the whole test at the first result that is not a float, because as_float
    // is read right after it.
    ASSERT_TRUE(v.ok() && v.value().is_float()) << what << ": " << show(v);
    // The divisor in rel is at least 1, so the bound is relative for large values and absolute for
    // small ones: an expected 0.001 may be off by nearly 1e-11.
    EXPECT_LT(rel(v.value().as_float(), c.value), 1e-11) << what << " at " << c.num << "/" << c.den;
  }
}

// Poly degrees and values, exact at rationals and in doubles at floats.
TEST(Sympy, PolynomialsAgainstSympy) {
  for (const PolyCase& c : kPolyCases) {
    const PyValue p = P(c.formula);
    EXPECT_EQ(show(method(p, "degree", {})), "int " + std::to_string(c.degree)) << c.formula;
    const PyValue exact = method(p, "eval", {Q(c.num, c.den)}).value();
    ASSERT_TRUE(exact.is_expr() && exact.as_expr().is(ExprKind::Rational)) << c.formula;
    // Building an mpq_class from two integers does not reduce the fraction, and GMP compares
    // numerator and denominator separately. The table must therefore give lowest terms with a
    // positive denominator: 4/2 would not equal 2/1.
    EXPECT_EQ(exact.as_expr().rational(), mpq_class(mpz_class(c.exact_num), mpz_class(c.exact_den))) << c.formula;
    // Both parts are converted before dividing, since 1/2 in integers would be 0.
    const PyValue approx = method(p, "eval", {F(double(c.num) / double(c.den))}).value();
    ASSERT_TRUE(approx.is_float()) << c.formula;
    EXPECT_LT(rel(approx.as_float(), c.value), 1e-12) << c.formula;
  }
}

TEST(Sympy, SignsAgainstSympy) {
  // The sign is compared as printed text, so the result must also be an expression and not a plain
  // int.
  for (const SignCase& c : kSignCases)
    EXPECT_EQ(show(call("sign", {E(c.formula)})), "Expr " + std::to_string(c.sign)) << c.formula;
}

} // namespace
} // namespace zu
