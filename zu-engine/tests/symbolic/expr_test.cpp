//===- expr_test.cpp - Tests of the canonical constructors and the printer --===//
//
// The canonical constructors and the printer on the worked cases of the
// expression rules: the order, sums and products, powers, functions, the
// text form and distribution. Expected forms are written out by hand from
// the rules; values are checked separately against sympy and mpmath
// (expr_values_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbolic/expr_builders.h"
#include "zu/base/panic.h"

namespace zu::test {
namespace {

// expr_order as -1, 0 or 1.
int ord(const Expr& a, const Expr& b) {
  // Narrows the ordering result to a plain int, so that tests can compare it with EXPECT_EQ and
  // check that swapping the arguments turns exactly -1 into 1.
  const auto c = expr_order(a, b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Shared by the tests below and const, so no test can change what another one sees. They are
// symbols with no assumptions attached here, which is why sqrt(x**2) is expected as Abs(x) and not
// x.
const Expr x = sym("x");
const Expr y = sym("y");
const Expr z = sym("z");

// One row of a table of stored forms. Use it where the internal structure matters: x + x is
// expected as "Product[2, x]", with the children in the order the node holds them.
struct Shape {
  Expr got;
  const char* want;  // tree() of the stored form
};

// Checks each row twice: the stored form must match the text, and the whole tree must pass the
// canonical check, so a wrong expectation copied from wrong output can still be caught. EXPECT
// rather than ASSERT lets later rows run after a failure. Row numbers count from 0 within one
// call.
void expect_shapes(const std::vector<Shape>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(tree(rows[i].got), rows[i].want) << "row " << i;
    EXPECT_TRUE(expr_is_canonical_tree(rows[i].got)) << "row " << i << ": " << tree(rows[i].got);
  }
}

// One row of a table of printed forms. The printer reorders terms and writes denominators, so this
// text can differ a lot from the stored form that Shape compares.
struct Text {
  Expr got;
  const char* want;  // expr_print
};

// Compares the printed text but reports tree() on a failure, because the text hides the structure:
// "sqrt(2)/2" is stored as Product[1/2, Power[2, 1/2]]. The canonical check runs here too, since a
// badly built node could still print as expected.
void expect_texts(const std::vector<Text>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(P(rows[i].got), rows[i].want) << "row " << i << ": " << tree(rows[i].got);
    EXPECT_TRUE(expr_is_canonical_tree(rows[i].got)) << "row " << i << ": " << tree(rows[i].got);
  }
}

// [SECTION] Order

TEST(ExprOrder, KindsThenContents) {
  struct Row {
    Expr a, b;
  };
  // Each row: a orders strictly before b.
  const std::vector<Row> rows = {
      {R(1000000), pi()},
      {R(-3, 7), pi()},
      {pi(), E()},
      {E(), x},
      {sym("zzz"), add(x, R(1))},
      {add(x, R(1)), mul(R(2), x)},
      {mul(R(2), x), pw(x, 2)},
      {pw(x, 2), fn(F::Sin, x)},
      {fn(F::Abs, x), zoo()},
      {fn(F::Abs, x), nan()},
      {zoo(), nan()},
      {x, sym("xa")},
      {sym("xa"), y},
      {R(2), R(5, 2)},
      {pw(x, 2), pw(x, 3)},
      {pw(x, 2), pw(y, R(1, 2))},
      {fn(F::Sin, y), fn(F::Cos, x)},
      // Element lists: the first difference decides, a prefix first.
      {add(x, y), add(x, z)},
      {mul(x, y), mul({x, y, z})},
      {add(R(1), x), add(R(2), x)},
      // Bytes, not letters: "Z" (0x5A) before "a" (0x61).
      {sym("Z"), sym("a")},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Both directions are checked, so an order that called each side the smaller one, or that
    // found the two equal, fails here.
    EXPECT_EQ(ord(rows[i].a, rows[i].b), -1) << "row " << i << ": " << P(rows[i].a) << " vs " << P(rows[i].b);
    EXPECT_EQ(ord(rows[i].b, rows[i].a), 1) << "row " << i;
  }
  EXPECT_EQ(ord(zoo(), expr_constant(ExprKind::Zoo)), 0);
  // The sum sorts its terms as it is built, so both calls give Sum[1, x]. The order and expr_equal
  // must agree on that.
  EXPECT_EQ(ord(add(x, R(1)), add(R(1), x)), 0);
  EXPECT_TRUE(expr_equal(add(x, R(1)), add(R(1), x)));
}

TEST(ExprStructure, SplitSymbolsConstant) {
  struct Row {
    Expr e;
    const char* coefficient;
    const char* rest;
  };
  // The split takes the coefficient of a product, or the whole of a number. A sum gives
  // coefficient 1 even when it starts with a constant: x + 1 stays whole as the rest, and 3 leaves
  // the rest 1, so coefficient times rest always gives the expression back.
  const std::vector<Row> rows = {
      {R(3), "3", "1"},
      {mul({R(2), x, y}), "2", "Product[x, y]"},
      {mul(x, y), "1", "Product[x, y]"},
      {x, "1", "x"},
      {mul(R(-1, 2), x), "-1/2", "x"},
      {add(x, R(1)), "1", "Sum[1, x]"},
  };
  for (const Row& r : rows) {
    auto [c, rest] = expr_split_coefficient(r.e);
    EXPECT_EQ(c.get_str(), r.coefficient) << P(r.e);
    EXPECT_EQ(tree(rest), r.rest) << P(r.e);
  }
  // Names in order of first occurrence after those already listed.
  std::vector<std::string> names = {"y"};
  // The list is extended, not replaced. It starts with y, so the y inside x*y is not added again;
  // x comes from the product and z from the exponent, which shows that exponents are searched as
  // well.
  expr_symbols(add(mul(x, y), pw(x, z)), names);
  EXPECT_EQ(names, (std::vector<std::string>{"y", "x", "z"}));
  // Constant here means that no symbol occurs, not that the value is rational: sqrt(2) + pi
  // counts, and so does zoo.
  EXPECT_TRUE(expr_is_constant(add(expr_sqrt(R(2)), pi())));
  EXPECT_FALSE(expr_is_constant(fn(F::Sin, x)));
  EXPECT_TRUE(expr_is_constant(zoo()));
}

// [SECTION] Sums and products

TEST(ExprSum, CollectsAndFolds) {
  // Nested sums flatten, numbers fold into one constant, and terms with the same rest add their
  // coefficients. In row 4, 1 + 1/2 gives 3/2 and 2*x + 3*x gives 5*x. In row 5 the constants 1
  // and -1 cancel and x occurs twice, leaving 2*x with no zero term. One zoo absorbs a finite
  // constant, but two of them give nan, and nan absorbs everything shown here.
  expect_shapes({
      {add({}), "0"},
      {add({x}), "x"},
      {add(x, neg(x)), "0"},
      {add(x, x), "Product[2, x]"},
      {add({mul(R(2), x), mul(R(3), x), R(1), R(1, 2)}), "Sum[3/2, Product[5, x]]"},
      {add(add(x, R(1)), sub(x, R(1))), "Product[2, x]"},
      {add(zoo(), R(1)), "zoo"},
      {add(zoo(), zoo()), "nan"},
      {add(nan(), x), "nan"},
      {add(nan(), zoo()), "nan"},
      {add({x, y, neg(x), R(2), neg(R(2))}), "y"},
      // Like rests collect across coefficients: 2*x*y - x*y.
      {add(mul({R(2), x, y}), neg(mul(x, y))), "Product[x, y]"},
      // The constant is first, the rest in expr_order.
      {add({pw(x, 2), y, R(3), x}), "Sum[3, x, y, Power[x, 2]]"},
  });
}

// Running coefficients at the edges of a machine word: sums and products
// of rationals whose numerators, denominators or cross products leave a
// word part way, the most negative word among them. The collected number
// is the exact one GMP's own rationals give.
TEST(ExprSum, CoefficientsPastAMachineWord) {
  // The rows cross the edge at different steps. 9223372036854775807 is 2**63 - 1, so adding 1
  // leaves a signed 64-bit word at once; the second row reaches -2**63 and comes back. In the
  // seventh row each denominator is just above 2**32, so only their product overflows. The ninth
  // adds 2**62/3 twice, which puts 2**63 in the numerator.
  const std::vector<std::vector<const char*>> lists = {
      {"9223372036854775807", "1"},
      {"-9223372036854775807", "-1", "1"},
      {"-9223372036854775808", "1"},
      {"9223372036854775807/2", "1/2", "-3/4"},
      {"1/9223372036854775807", "1/9223372036854775806"},
      {"1/3037000499", "1/3037000493", "-5/7"},
      {"1/4294967311", "1/4294967357"},
      {"-3/4294967311", "5/4294967357", "1/2"},
      {"4611686018427387904/3", "4611686018427387904/3", "-1/3", "2/3"},
      {"3037000500/7", "3037000500/11", "-77/3037000500"},
      {"1/6", "1/3", "1/2", "-1"},
      {"5/4", "-1/4", "2/3", "1/3"},
  };
  for (std::size_t i = 0; i < lists.size(); ++i) {
    // The reference results, kept by GMP alone and started at the neutral values 0 and 1, so that
    // they do not depend on the arithmetic under test.
    mpq_class sum = 0, product = 1;
    // The factors start with x, so the rationals are multiplied as the running coefficient of a
    // product and not only as a list of plain numbers.
    std::vector<Expr> constants, terms, factors{x};
    for (const char* text : lists[i]) {
      mpq_class q(text);
      // Building an mpq_class from text does not reduce it, and GMP arithmetic requires operands
      // in lowest terms, so this has to come before the first use of q.
      q.canonicalize();
      sum += q;
      product *= q;
      constants.push_back(expr_rational(q));
      terms.push_back(mul(expr_rational(q), x));
      factors.push_back(expr_rational(q));
    }
    EXPECT_EQ(ord(add(constants), expr_rational(sum)), 0) << "row " << i;
    // Like terms must collect to the same exact coefficient. In the row 1/6, 1/3, 1/2, -1 the sum
    // is 0, so the terms must vanish altogether, just as 0*x does on the right.
    EXPECT_EQ(ord(add(terms), mul(expr_rational(sum), x)), 0) << "row " << i;
    EXPECT_EQ(ord(mul(constants), expr_rational(product)), 0) << "row " << i;
    EXPECT_EQ(ord(mul(factors), mul(expr_rational(product), x)), 0) << "row " << i;
    EXPECT_TRUE(expr_is_canonical_tree(add(terms))) << "row " << i;
  }
}

TEST(ExprProduct, CollectsAndFolds) {
  const Expr sqrt2 = expr_sqrt(R(2)), sqrt3 = expr_sqrt(R(3));
  // A rational coefficient is multiplied into a sum only when that sum is the sole other factor:
  // 2*(x + 1) becomes 2 + 2*x, but 2*x*(x + 1) keeps its sum. Zero absorbs x but not zoo, which
  // gives nan. E takes part as exp(1), so E*exp(x) becomes exp(1 + x) and E*E becomes exp(2).
  expect_shapes({
      {mul({}), "1"},
      {mul(x, x), "Power[x, 2]"},
      {mul(x, pw(x, -1)), "1"},
      {mul({R(2), x, R(3)}), "Product[6, x]"},
      {mul(R(2), add(x, R(1))), "Sum[2, Product[2, x]]"},
      {mul({R(2), x, add(x, R(1))}), "Product[2, x, Sum[1, x]]"},
      {mul(R(0), zoo()), "nan"},
      {mul(R(0), x), "0"},
      {mul(zoo(), x), "zoo"},
      {mul(zoo(), zoo()), "zoo"},
      {mul(nan(), R(0)), "nan"},
      {mul(fn(F::Exp, x), fn(F::Exp, y)), "exp[Sum[x, y]]"},
      {mul(E(), fn(F::Exp, x)), "exp[Sum[1, x]]"},
      {mul(E(), E()), "exp[2]"},
      {mul(fn(F::Exp, x), fn(F::Exp, neg(x))), "1"},
      {mul(sqrt2, sqrt2), "2"},
      {mul(sqrt2, sqrt3), "Product[Power[2, 1/2], Power[3, 1/2]]"},
      {mul(x, expr_sqrt(x)), "Power[x, 3/2]"},
      {neg(sub(x, R(1))), "Sum[1, Product[-1, x]]"},
      {neg(neg(x)), "x"},
      {dv(x, R(2)), "Product[1/2, x]"},
      {dv(x, R(0)), "zoo"},
      {dv(R(0), R(0)), "nan"},
      {mul(R(2), sqrt2), "Product[2, Power[2, 1/2]]"},
  });
  // Like bases meet once, also when collecting one base rewrites it into
  // another that was collected on its own: Abs(x)**2 is x**2, 12**(1/2) is
  // 2*3**(1/2), sqrt(2*x)**2 is 2*x, exp(log(y)) is y.
  expect_shapes({
      {mul({x, fn(F::Abs, x), fn(F::Abs, x)}), "Power[x, 3]"},
      {mul({pw(R(12), R(1, 3)), pw(R(12), R(1, 6)), pw(R(3), R(1, 3))}), "Product[2, Power[3, 5/6]]"},
      {mul({expr_sqrt(mul(R(2), x)), expr_sqrt(mul(R(2), x)), x}), "Product[2, Power[x, 2]]"},
      {mul({fn(F::Exp, x), fn(F::Exp, sub(fn(F::Log, y), x)), y}), "Power[y, 2]"},
      {mul(pw(fn(F::Abs, x), R(3, 2)), pw(fn(F::Abs, x), R(1, 2))), "Power[x, 2]"},
  });
  // Exponents of the same base add, and a factor whose exponent reaches 0 disappears: x and 1/x
  // cancel while y*y**2 gives y**3. When the sum is 1, as for 1/3 + 2/3, the plain base is stored
  // and not a Power.
  expect_shapes({
      {mul({x, y, pw(x, -1), pw(y, 2)}), "Power[y, 3]"},
      {mul({R(1, 2), pw(x, R(1, 3)), pw(x, R(2, 3))}), "Product[1/2, x]"},
  });
}

TEST(ExprPoly, TermsOfCoefficients) {
  // Coefficients go from the lowest degree up: entry i belongs to x**i. Thus {1, 0, 3} is 1 + 0*x
  // + 3*x**2, and the zero entry leaves no term. An empty list is the zero polynomial.
  std::vector<mpq_class> c = {1, 0, 3};
  EXPECT_EQ(P(poly_to_expr("x", c)), "3*x**2 + 1");
  EXPECT_EQ(tree(poly_to_expr("x", {})), "0");
  std::vector<mpq_class> d = {mpq_class(-1, 2), 1};
  EXPECT_EQ(P(poly_to_expr("t", d)), "t - 1/2");
  // Here the variable's name comes from the polynomial's own generator and not from an argument.
  // The zero constant is dropped, and the single term left is stored without a Sum around it.
  Poly p;
  p.coeffs = {mpq_class(0), mpq_class(2)};
  p.generator = std::make_shared<const std::string>("s");
  EXPECT_EQ(tree(poly_terms_expr(p)), "Product[2, s]");
}

// [SECTION] Powers

TEST(ExprPow, Rules) {
  // Exponent 0 gives 1 even for 0 and zoo, but nan wins over it. 0**x stays because the answer
  // depends on x: 0**2 is 0 and 0**-1 is zoo. Roots of positive numbers split so that the surd's
  // exponent lies between 0 and 1: 2**(7/3) is 4*2**(1/3), and 2**(-1/2) is 2**(1/2)/2. A negative
  // base keeps its root, so (-8)**(1/3) is not -2. An integer outer exponent multiplies into an
  // inner one; a fractional one in general does not.
  expect_shapes({
      {pw(x, 0), "1"},
      {pw(zoo(), 0), "1"},
      {pw(R(0), 0), "1"},
      {pw(nan(), 0), "nan"},
      {pw(x, nan()), "nan"},
      {pw(x, 1), "x"},
      {pw(E(), x), "exp[x]"},
      {pw(E(), 1), "E"},
      {pw(zoo(), 2), "zoo"},
      {pw(zoo(), -1), "0"},
      {pw(zoo(), x), "nan"},
      {pw(R(1), x), "1"},
      {pw(R(0), 2), "0"},
      {pw(R(0), -1), "zoo"},
      {pw(R(0), R(1, 2)), "0"},
      {pw(R(0), R(-1, 2)), "zoo"},
      {pw(R(0), x), "Power[0, x]"},
      {pw(R(2), 10), "1024"},
      {pw(R(2, 3), -2), "9/4"},
      {pw(R(-2), 3), "-8"},
      {pw(R(-8), R(1, 3)), "Power[-8, 1/3]"},
      {pw(R(4), R(1, 2)), "2"},
      {pw(R(8), R(1, 2)), "Product[2, Power[2, 1/2]]"},
      {pw(R(12), R(1, 2)), "Product[2, Power[3, 1/2]]"},
      {pw(R(1, 4), R(1, 2)), "1/2"},
      {pw(R(4), R(3, 2)), "8"},
      {pw(R(4), R(-1, 2)), "1/2"},
      {pw(R(2), R(-1, 2)), "Product[1/2, Power[2, 1/2]]"},
      {pw(R(2), R(1, 2)), "Power[2, 1/2]"},
      {pw(R(8), R(2, 3)), "4"},
      {pw(R(16), R(3, 4)), "8"},
      {pw(R(2), R(7, 3)), "Product[4, Power[2, 1/3]]"},
      {pw(R(1, 8), R(-1, 3)), "2"},
      {pw(R(27, 4), R(1, 2)), "Product[3/2, Power[3, 1/2]]"},
      {pw(fn(F::Abs, x), 2), "Power[x, 2]"},
      {pw(fn(F::Abs, x), -2), "Power[x, -2]"},
      {pw(fn(F::Abs, x), 3), "Power[Abs[x], 3]"},
      {expr_sqrt(pw(x, 2)), "Abs[x]"},
      {expr_sqrt(pw(x, 4)), "Power[x, 2]"},
      {expr_sqrt(pw(x, 3)), "Power[Power[x, 3], 1/2]"},
      {expr_sqrt(pw(pi(), 2)), "Power[Power[pi, 2], 1/2]"},
      {pw(expr_sqrt(x), 2), "x"},
      {pw(pw(x, y), 2), "Power[x, Product[2, y]]"},
      {pw(pw(x, 2), R(1, 3)), "Power[Power[x, 2], 1/3]"},
      {pw(mul(R(2), x), 2), "Product[4, Power[x, 2]]"},
      {pw(mul(x, y), -1), "Product[Power[x, -1], Power[y, -1]]"},
      {pw(fn(F::Exp, x), 2), "exp[Product[2, x]]"},
      {pw(x, y), "Power[x, y]"},
      {pw(R(2), x), "Power[2, x]"},
      {pw(add(x, R(1)), 2), "Power[Sum[1, x], 2]"},
      {pw(expr_sqrt(R(2)), 3), "Product[2, Power[2, 1/2]]"},
      {pw(expr_sqrt(R(2)), 4), "4"},
  });
  // The power of a product takes every factor, its coefficient included.
  expect_shapes({{pw(mul(R(3), expr_sqrt(x)), 2), "Product[9, x]"}});
}

TEST(ExprPow, SurdsOfLargeNumbers) {
  // 100003 is a prime beyond the trial division; its square is caught by
  // the root test, twice its square is not a perfect square.
  const Expr p = R(100003);
  // The second row fixes the limit as part of the canonical form: 2*100003**2 stays whole as
  // 20001200018 under the root and is not written as 100003*sqrt(2). Changing how far the division
  // goes would change stored forms, not just speed.
  expect_shapes({
      {expr_sqrt(pw(p, 2)), "100003"},
      {expr_sqrt(mul(R(2), pw(p, 2))), "Power[20001200018, 1/2]"},
      {pw(pw(p, 3), R(1, 3)), "100003"},
  });
  // The result is a pair with n = a**k * m. The prime 99991 is still found as a repeated factor
  // beside the 2, unlike 100003 above.
  const auto [a, m] = split_perfect_power(mpz_class(2) * 99991 * 99991, 2);
  EXPECT_EQ(a, 99991);
  EXPECT_EQ(m, 2);
  // 8*27*5 is 1080, which is 6**3 * 5: both cubes are gathered into one base and the 5 remains.
  const auto [a3, m3] = split_perfect_power(mpz_class(8 * 27 * 5), 3);
  EXPECT_EQ(a3, 6);
  EXPECT_EQ(m3, 5);
  // A large cofactor goes through the remainder filter: 2**200 * 3**101 * 7.
  mpz_class big;
  mpz_ui_pow_ui(big.get_mpz_t(), 2, 200);
  mpz_class t;
  mpz_ui_pow_ui(t.get_mpz_t(), 3, 101);
  big *= t * 7;
  const auto [ab, mb] = split_perfect_power(big, 2);
  mpz_class want;
  mpz_ui_pow_ui(want.get_mpz_t(), 2, 100);
  // Reusing t is fine at this point because big already holds the product with the old value. Half
  // of each even exponent moves outside the root: 2**100 and 3**50. The odd 3 stays with the 7,
  // hence the remainder 21.
  mpz_ui_pow_ui(t.get_mpz_t(), 3, 50);
  EXPECT_EQ(ab, want * t);
  EXPECT_EQ(mb, 21);
}

TEST(ExprPow, MinusSigns) {
  struct Row {
    Expr e;
    bool minus;
    const char* extracted;  // tree(), or "" for none
  };
  // The extracted part is the negation of the expression: 1 - x is -(x - 1), so x - 1 is returned,
  // stored as Sum[-1, x]. The function tests below expect the same choice, with sin(1 - x)
  // becoming -sin(x - 1).
  const std::vector<Row> rows = {
      {neg(x), true, "x"},
      {R(-2), true, "2"},
      {sub(R(1), x), true, "Sum[-1, x]"},
      {sub(x, y), false, ""},
      {x, false, ""},
      {sub(R(-1), x), true, "Sum[1, x]"},
      {mul(R(-3), fn(F::Sin, x)), true, "Product[3, sin[x]]"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(expr_has_minus_sign(r.e), r.minus) << tree(r.e);
    // The optional is empty exactly in the rows where expr_has_minus_sign is false, so the two
    // functions are held to the same decision. Empty text stands for that case.
    std::optional<Expr> n = expr_extract_minus(r.e);
    EXPECT_EQ(n ? tree(*n) : "", r.extracted) << tree(r.e);
  }
  // -x - y and x + y: each reads as negative only one way round.
  EXPECT_FALSE(expr_has_minus_sign(add(x, y)));
  EXPECT_TRUE(expr_extract_minus(neg(add(x, y))).has_value());
}

// [SECTION] Functions

TEST(ExprApply, SpecialValues) {
  const Expr pi_over = [] { return pi(); }();
  // Builds the angle n*pi/d through the ordinary product, so the functions see the same stored
  // form a user's input would have.
  auto at = [](long n, long d) { return mul(R(n, d), pi()); };
  // Whole turns are removed first in effect: 37*pi/3 is 12*pi + pi/3, so its sine is sqrt(3)/2.
  // Angles outside the known set stay, like sin(pi/5). Odd functions move a minus sign outside and
  // even ones drop it, while acos keeps it, being neither. acos(1/2) is left unevaluated on
  // purpose in these rows. At zoo, log and Abs return zoo; sin, exp and asin return nan.
  expect_texts({
      {fn(F::Sin, pi()), "0"},
      {fn(F::Cos, pi()), "-1"},
      {fn(F::Sin, at(1, 6)), "1/2"},
      {fn(F::Cos, at(1, 3)), "1/2"},
      {fn(F::Sin, at(1, 4)), "sqrt(2)/2"},
      {fn(F::Sin, at(5, 4)), "-sqrt(2)/2"},
      {fn(F::Sin, at(-1, 2)), "-1"},
      {fn(F::Sin, at(7, 6)), "-1/2"},
      {fn(F::Sin, R(0)), "0"},
      {fn(F::Cos, R(0)), "1"},
      {fn(F::Sin, at(1, 5)), "sin(pi/5)"},
      {fn(F::Sin, R(1)), "sin(1)"},
      {fn(F::Tan, at(1, 2)), "zoo"},
      {fn(F::Tan, at(1, 4)), "1"},
      {fn(F::Tan, at(1, 3)), "sqrt(3)"},
      {fn(F::Tan, at(1, 6)), "sqrt(3)/3"},
      {fn(F::Sec, at(1, 2)), "zoo"},
      {fn(F::Csc, pi_over), "zoo"},
      {fn(F::Cot, at(1, 2)), "0"},
      {fn(F::Cot, at(1, 4)), "1"},
      {fn(F::Cos, at(-5, 6)), "-sqrt(3)/2"},
      {fn(F::Sin, at(37, 3)), "sqrt(3)/2"},
      {fn(F::Sec, at(1, 4)), "sqrt(2)"},
      {fn(F::Csc, at(1, 6)), "2"},
      {fn(F::Sin, neg(x)), "-sin(x)"},
      {fn(F::Cos, neg(x)), "cos(x)"},
      {fn(F::Sin, sub(R(1), x)), "-sin(x - 1)"},
      {fn(F::Sin, R(-2)), "-sin(2)"},
      {fn(F::Tan, neg(x)), "-tan(x)"},
      {fn(F::Asin, R(1)), "pi/2"},
      {fn(F::Asin, R(-1)), "-pi/2"},
      {fn(F::Atan, R(1)), "pi/4"},
      {fn(F::Atan, R(-1)), "-pi/4"},
      {fn(F::Acos, R(0)), "pi/2"},
      {fn(F::Acos, R(1)), "0"},
      {fn(F::Acos, R(-1)), "pi"},
      {fn(F::Acos, R(1, 2)), "acos(1/2)"},
      {fn(F::Acos, neg(x)), "acos(-x)"},
      {fn(F::Asin, R(-1, 2)), "-asin(1/2)"},
      {fn(F::Sinh, R(0)), "0"},
      {fn(F::Tanh, R(0)), "0"},
      {fn(F::Cosh, R(0)), "1"},
      {fn(F::Cosh, neg(x)), "cosh(x)"},
      {fn(F::Tanh, neg(x)), "-tanh(x)"},
      {fn(F::Exp, R(0)), "1"},
      {fn(F::Exp, R(1)), "E"},
      {fn(F::Exp, fn(F::Log, x)), "x"},
      {fn(F::Log, R(1)), "0"},
      {fn(F::Log, R(0)), "zoo"},
      {fn(F::Log, E()), "1"},
      {fn(F::Log, fn(F::Exp, x)), "x"},
      {fn(F::Log, R(-2)), "log(-2)"},
      {fn(F::Abs, R(-3, 2)), "3/2"},
      {fn(F::Abs, neg(x)), "Abs(x)"},
      {fn(F::Abs, fn(F::Abs, x)), "Abs(x)"},
      {fn(F::Abs, pw(x, 2)), "x**2"},
      {fn(F::Abs, pw(x, -2)), "x**(-2)"},
      {fn(F::Abs, neg(pw(x, 2))), "x**2"},
      {fn(F::Abs, pw(x, 3)), "Abs(x**3)"},
      {fn(F::Abs, pi()), "Abs(pi)"},
      {fn(F::Sin, zoo()), "nan"},
      {fn(F::Exp, zoo()), "nan"},
      {fn(F::Asin, zoo()), "nan"},
      {fn(F::Log, zoo()), "zoo"},
      {fn(F::Abs, zoo()), "zoo"},
  });
  // Walks the enumeration by number, which needs its values to run from 0 to kFunctionKindCount -
  // 1 without gaps. A function added to that range is covered here without a new row.
  for (int k = 0; k < kFunctionKindCount; ++k)
    EXPECT_EQ(tree(fn(static_cast<F>(k), nan())), "nan") << function_name(static_cast<F>(k));
  // The special values are the stored forms the rules name.
  expect_shapes({
      {fn(F::Asin, R(1)), "Product[1/2, pi]"},
      {fn(F::Tan, at(1, 3)), "Power[3, 1/2]"},
      {fn(F::Sin, at(1, 4)), "Product[1/2, Power[2, 1/2]]"},
  });
}

// [SECTION] Text

TEST(ExprPrint, WorkedCases) {
  const Expr inv_z = pw(z, -1);
  // Printing reverses much of the stored order: Sum[1, 2*x, x**2] reads "x**2 + 2*x + 1". Negative
  // powers and the coefficient's denominator share one denominator, bracketed when it has several
  // factors, as in "-2*x*y**2/(3*z)". A lone x**-1 prints as "1/x", but a lone x**-2 prints as
  // "x**(-2)".
  expect_texts({
      {add({R(1), mul(R(2), x), pw(x, 2)}), "x**2 + 2*x + 1"},
      {sub(x, R(1)), "x - 1"},
      {sub(R(1), x), "-x + 1"},
      {add({x, pi(), R(1)}), "x + pi + 1"},
      {add({x, R(1), pw(x, -1)}), "x + 1 + 1/x"},
      {add(expr_sqrt(x), x), "x + sqrt(x)"},
      {sub(x, R(1, 2)), "x - 1/2"},
      {mul({R(-2, 3), x, pw(y, 2), inv_z}), "-2*x*y**2/(3*z)"},
      {mul(R(1, 2), expr_sqrt(R(2))), "sqrt(2)/2"},
      {mul(pw(x, -1), pw(y, -1)), "1/(x*y)"},
      {mul(R(1, 2), pw(x, -1)), "1/(2*x)"},
      {mul(R(-1), pw(x, -1)), "-1/x"},
      {mul(R(2), pw(add(x, R(1)), -1)), "2/(x + 1)"},
      {mul(x, add(y, R(1))), "x*(y + 1)"},
      {pw(x, -1), "1/x"},
      {pw(add(x, R(1)), -1), "1/(x + 1)"},
      {pw(x, -2), "x**(-2)"},
      {pw(x, R(2, 3)), "x**(2/3)"},
      {pw(mul(R(2), x), R(-1, 2)), "1/sqrt(2*x)"},
      {expr_sqrt(add(x, R(1))), "sqrt(x + 1)"},
      {pw(R(2), x), "2**x"},
      {pw(R(1, 2), x), "(1/2)**x"},
      {pw(R(-2), R(1, 3)), "(-2)**(1/3)"},
      {pw(add(x, R(1)), 2), "(x + 1)**2"},
      {expr_sqrt(pw(x, 3)), "sqrt(x**3)"},
      {pw(x, y), "x**y"},
      {pw(x, add(y, R(1))), "x**(y + 1)"},
      {pw(x, fn(F::Sin, y)), "x**(sin(y))"},
      {pw(pi(), x), "pi**x"},
      {R(7), "7"},
      {R(-7), "-7"},
      {R(-3, 4), "-3/4"},
      {fn(F::Sin, add(x, R(1))), "sin(x + 1)"},
      {zoo(), "zoo"},
      {nan(), "nan"},
      {E(), "E"},
      {pi(), "pi"},
  });
}

TEST(ExprPrint, Acceptance) {
  // These rows run the constructors and the printer together. sqrt(3/2) has no root left below the
  // line: 2**(-1/2) becomes 2**(1/2)/2, which gives sqrt(2)*sqrt(3)/2. In the same way 2**(-1/3)
  // becomes 2**(2/3)/2.
  expect_texts({
      {expr_sqrt(R(8)), "2*sqrt(2)"},
      {expr_sqrt(pw(x, 2)), "Abs(x)"},
      {fn(F::Sin, mul(R(5, 4), pi())), "-sqrt(2)/2"},
      {mul(E(), fn(F::Exp, x)), "exp(x + 1)"},
      {add({x, mul(R(-1), y), R(-3)}), "x - y - 3"},
      {add(neg(pw(x, 2)), y), "-x**2 + y"},
      {dv(add(x, R(1)), add(x, R(-1))), "(x + 1)/(x - 1)"},
      {pw(R(3, 2), R(1, 2)), "sqrt(2)*sqrt(3)/2"},
      {mul({R(3), pw(x, -2), expr_sqrt(y)}), "3*sqrt(y)/x**2"},
      {pw(R(2), R(-1, 3)), "2**(2/3)/2"},
      {pw(pw(R(2), x), -1), "2**(-x)"},
      {dv(R(1), fn(F::Sin, x)), "1/sin(x)"},
  });
}

// [SECTION] Distribution and expansion

TEST(ExprDistribute, WorkedCases) {
  const Expr s = add(x, y);
  // Only an operand that is itself a sum is multiplied out. In (x + 1)*(x - 1) the cross terms x
  // and -x cancel. In the last row x*(y + 1) is a product, so the sum inside it survives; removing
  // that one too is the work of expr_expand.
  expect_texts({
      {expr_distribute(R(1), add(x, R(1))), "x + 1"},
      {expr_distribute(add(x, R(1)), sub(x, R(1))), "x**2 - 1"},
      // Three terms of degree 2 print in their stored order.
      {expr_distribute(s, s), "2*x*y + x**2 + y**2"},
      {add({pw(x, 2), mul({R(2), x, y}), pw(y, 2)}), "2*x*y + x**2 + y**2"},
      {expr_distribute(R(2), R(3)), "6"},
      {expr_distribute(x, y), "x*y"},
      {expr_distribute(mul(x, add(y, R(1))), z), "x*z*(y + 1)"},
  });
  EXPECT_EQ(tree(expr_distribute(mul(x, add(y, R(1))), z)), "Product[x, z, Sum[1, y]]");
}

TEST(ExprExpand, MultipliesOut) {
  // Takes the value without testing for failure, so it suits only inputs below the work limit.
  // Refused expansions are tested in HugeInputsEndQuickly.
  auto ex = [](const Expr& e) { return expr_expand(e).value(); };
  const Expr x1 = add(x, R(1));
  // Expansion reaches into function arguments and nested powers, and collects afterwards: (sqrt(2)
  // + 1)**2 gives 2 + 2*sqrt(2) + 1, which folds to 2*sqrt(2) + 3. A fractional power of a sum is
  // left alone.
  expect_texts({
      {ex(pw(x1, 2)), "x**2 + 2*x + 1"},
      {ex(pw(x1, R(1, 2))), "sqrt(x + 1)"},
      {ex(mul(x, add(y, z))), "x*y + x*z"},
      {ex(fn(F::Sin, pw(x1, 2))), "sin(x**2 + 2*x + 1)"},
      {ex(pw(add(x, y), 3)), "3*x*y**2 + 3*y*x**2 + x**3 + y**3"},
      {ex(mul(sub(x, R(1)), add(x, R(1)))), "x**2 - 1"},
      {ex(add(pw(x1, 2), neg(pw(x, 2)))), "2*x + 1"},
      {ex(pw(add(expr_sqrt(R(2)), R(1)), 2)), "2*sqrt(2) + 3"},
      {ex(pw(pw(x1, 2), 2)), "x**4 + 4*x**3 + 6*x**2 + 4*x + 1"},
  });
  // Past the exponent 64 a power of a sum stays as it is.
  EXPECT_EQ(tree(ex(pw(x1, 65))), "Power[Sum[1, x], 65]");
  // 64 is the largest exponent still expanded. The result has one term for each power from x**0 to
  // x**64, hence 65, and the middle coefficient is 64 choose 32.
  const Expr e64 = ex(pw(x1, 64));
  EXPECT_EQ(e64.args().size(), 65u);
  EXPECT_NE(P(e64).find(" + 1832624140942590534*x**32 + "), std::string::npos);
}

// [SECTION] The canonical check

TEST(ExprCanonical, BrokenNodesAreCaught) {
  using detail::expr_node_unchecked;
  const Expr two = R(2);
  struct Row {
    Expr node;
    const char* why;
  };
  // The public constructors would repair these inputs, turning x + 2*x into 3*x for instance, so
  // the nodes are made without them. The children are built normally, which puts the broken rule
  // on the top node, the one expr_is_canonical is asked about.
  const std::vector<Row> rows = {
      {expr_node_unchecked(ExprKind::Sum, {x}), "one term"},
      {expr_node_unchecked(ExprKind::Sum, {y, x}), "out of order"},
      {expr_node_unchecked(ExprKind::Sum, {x, R(1)}), "constant not first"},
      {expr_node_unchecked(ExprKind::Sum, {R(0), x}), "zero constant"},
      {expr_node_unchecked(ExprKind::Sum, {x, mul(R(2), x)}), "like terms"},
      {expr_node_unchecked(ExprKind::Sum, {x, zoo()}), "zoo term"},
      {expr_node_unchecked(ExprKind::Sum, {R(1), add(x, y)}), "nested sum"},
      {expr_node_unchecked(ExprKind::Product, {R(1), x, y}), "unit coefficient"},
      {expr_node_unchecked(ExprKind::Product, {x, two}), "coefficient not first"},
      {expr_node_unchecked(ExprKind::Product, {x, pw(x, 2)}), "like bases"},
      {expr_node_unchecked(ExprKind::Product, {E(), fn(F::Exp, x)}), "E and exp"},
      {expr_node_unchecked(ExprKind::Product, {two, add(x, R(1))}), "coefficient over a sum"},
      {expr_node_unchecked(ExprKind::Product, {y, x}), "factors out of order"},
      {expr_node_unchecked(ExprKind::Power, {x, R(1)}), "power 1"},
      {expr_node_unchecked(ExprKind::Power, {R(4), R(1, 2)}), "evaluable root"},
      {expr_node_unchecked(ExprKind::Power, {R(2), R(-1, 2)}), "surd below 0"},
      {expr_node_unchecked(ExprKind::Power, {R(2), R(3)}), "evaluable power"},
      {expr_node_unchecked(ExprKind::Power, {E(), x}), "E to a power"},
      {expr_node_unchecked(ExprKind::Power, {fn(F::Abs, x), R(2)}), "Abs to an even power"},
      {expr_node_unchecked(ExprKind::Function, {R(0)}, F::Sin), "sin(0)"},
      {expr_node_unchecked(ExprKind::Function, {neg(x)}, F::Cos), "cos(-x)"},
  };
  for (const Row& r : rows) EXPECT_FALSE(expr_is_canonical(r.node)) << r.why << ": " << tree(r.node);
#ifndef NDEBUG
  // A debug build refuses to make such a node at all.
  const std::string message = run_guarded([&] { (void)detail::expr_node(ExprKind::Sum, {y, x}); });
  // run_guarded hands back the panic message as text, so an empty string means that nothing was
  // refused.
  EXPECT_NE(message.find("non-canonical Sum"), std::string::npos) << message;
#endif
  // The counterpart in correct order must pass in every build; without it, a check that refused
  // all nodes would go unnoticed.
  EXPECT_TRUE(run_guarded([&] { (void)detail::expr_node(ExprKind::Sum, {x, y}); }).empty());
}

// [SECTION] Sizes from outside

TEST(ExprBounds, HugeInputsEndQuickly) {
  // Exact powers stop at kExprPowerBits: the power stays a Power.
  EXPECT_EQ(tree(pw(R(2), R(1000000000))), "Power[2, 1000000000]");
  // The base is a fraction and the exponent negative, so the size limit has to hold for these as
  // well as for whole numbers.
  EXPECT_EQ(tree(pw(R(3, 2), R(-5000000))), "Power[3/2, -5000000]");
  // This exponent does not fit a 64-bit word, so it must be compared as a big integer before any
  // narrowing.
  mpq_class big_exp(mpz_class("100000000000000000000000"));
  EXPECT_EQ(tree(pw(R(2), expr_rational(big_exp))), "Power[2, 100000000000000000000000]");
  EXPECT_EQ(tree(pw(R(2), expr_rational(mpq_class(mpz_class(1), mpz_class("10000000000"))))),
            "Power[2, 1/10000000000]");
  // 4000000000 fits an unsigned 32-bit integer but not a signed one, while the root degree
  // 10000000000 above fits neither.
  EXPECT_EQ(tree(pw(R(7), expr_rational(mpq_class(mpz_class(1), mpz_class(4000000000u))))),
            "Power[7, 1/4000000000]");
  // Within the bound a power is exact: 2**100000 has 100001 bits.
  EXPECT_EQ(mpz_sizeinbase(pw(R(2), R(100000)).rational().get_num_mpz_t(), 2), 100001u);
  // The powers that stayed still combine by their exponents.
  EXPECT_EQ(tree(mul(pw(R(2), R(1000000000)), pw(R(2), R(-999999999)))), "2");
  // The square root of a number with a million bits.
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), 3, 700000);
  // 3**700000 is the square of 3**350000. Adding 2 makes it a non-square, so the root cannot
  // become a rational and the search for factors has to give up on a huge number.
  n += 2;
  const Expr root = expr_sqrt(expr_rational(mpq_class(n)));
  EXPECT_FALSE(root.is(ExprKind::Rational));
  // Expansion stops before its work passes the limit.
  const Expr many = add({x, y, z, sym("u"), sym("v"), sym("w"), sym("s"), sym("t")});
  // The exponent 64 is itself allowed, so only the work limit can stop this: eight symbols to the
  // power 64 would give 71 choose 7 terms, over 1.3 billion.
  EXPECT_FALSE(expr_expand(pw(many, 64)).ok());
  // The full result would have only 4097 terms, of degree 0 to 4096, but reaching it means raising
  // an already expanded 65-term sum to the power 64.
  EXPECT_FALSE(expr_expand(pw(add(pw(add(x, R(1)), 64), R(1)), 64)).ok());
  // Big coefficients count too.
  const Expr c = pw(R(3), R(2000000));
  // Only 65 terms would come out, so counting terms is not enough: written out, 3**2000000 has
  // over three million bits, and its powers go up to 64.
  EXPECT_FALSE(expr_expand(pw(add(mul(c, x), R(1)), 64)).ok());
}

}  // namespace
}  // namespace zu::test
