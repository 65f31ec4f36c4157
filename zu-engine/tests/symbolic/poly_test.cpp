//===- poly_test.cpp - Tests of polynomials in one generator --------------===//
//
// Polynomials in one generator: the conversion from expressions with its two
// failures, the coefficient arithmetic, and the size checks that guard the
// runtime's operators. Cases are the worked examples of the polynomial
// rules; every coefficient is small enough to check by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "symbolic/expr_builders.h"
#include "zu/symbolic/calculus.h"
#include "zu/symbolic/poly.h"

namespace zu::test {
namespace {

const Expr x = sym("x");
const Expr y = sym("y");

std::shared_ptr<const std::string> gen(const char* name) { return std::make_shared<const std::string>(name); }

std::vector<mpq_class> Q(std::initializer_list<const char*> texts) {
  std::vector<mpq_class> v;
  for (const char* t : texts) v.emplace_back(t);
  return v;
}

Poly Pl(std::initializer_list<const char*> texts, const char* g = "x") { return poly_new(gen(g), Q(texts)); }

TEST(PolyConvert, CoefficientsAndFailures) {
  struct Row {
    Expr e;
    std::vector<mpq_class> want;  // when it converts
    int failure;                  // -1 converts, 0 not a polynomial, 1 irrational coefficient
  };
  const Expr big = pw(x, 512);
  const std::vector<Row> rows = {
      {add({pw(x, 2), mul(R(2), x), R(1)}), Q({"1", "2", "1"}), -1},
      {R(7), Q({"7"}), -1},
      {R(0), {}, -1},
      {sub(x, x), {}, -1},
      {add(sub(pw(x, 2), pw(x, 2)), x), Q({"0", "1"}), -1},
      {sub(pw(add(x, R(1)), 2), pw(x, 2)), Q({"1", "2"}), -1},
      {mul(R(1, 2), pw(add(x, R(-3)), 3)), Q({"-27/2", "27/2", "-9/2", "1/2"}), -1},
      {pw(x, 513), {}, 0},
      {pw(x, -1), {}, 0},
      {pw(x, R(1, 2)), {}, 0},
      {dv(R(1), x), {}, 0},
      {fn(F::Sin, x), {}, 0},
      {pw(R(2), x), {}, 0},
      {fn(F::Sin, y), {}, 1},
      {mul(pi(), x), {}, 1},
      {mul(y, x), {}, 1},
      {add(x, zoo()), {}, 1},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto r = poly_from_expr(rows[i].e, gen("x"));
    if (rows[i].failure < 0) {
      ASSERT_TRUE(r.ok()) << "row " << i;
      EXPECT_EQ(r.value().coeffs, rows[i].want) << "row " << i;
      EXPECT_EQ(*r.value().generator, "x");
    } else {
      ASSERT_FALSE(r.ok()) << "row " << i;
      EXPECT_EQ(static_cast<int>(r.error()), rows[i].failure) << "row " << i;
    }
  }
  auto top = poly_from_expr(big, gen("x"));
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(top.value().coeffs.size(), 513u);
  EXPECT_EQ(top.value().coeffs.back(), 1);
}

TEST(PolyConvert, SymbolicCoefficientsKeepOtherSymbols) {
  // y*x**2 + y in x: [y, 0, y], as canonical expressions.
  auto c = poly_coefficients(add(mul(y, pw(x, 2)), y), "x");
  ASSERT_TRUE(c.has_value());
  ASSERT_EQ(c->size(), 3u);
  EXPECT_TRUE(expr_equal((*c)[0], y));
  EXPECT_TRUE(expr_is_zero((*c)[1]));
  EXPECT_TRUE(expr_equal((*c)[2], y));
  EXPECT_TRUE(expr_has_symbol(fn(F::Sin, add(y, pw(x, 2))), "x"));
  EXPECT_FALSE(expr_has_symbol(fn(F::Sin, y), "x"));
  EXPECT_FALSE(expr_has_symbol(x, "xx"));
}

TEST(PolyArith, WorkedCases) {
  struct Row {
    Poly got;
    std::vector<mpq_class> want;
  };
  const Poly one_plus_x = Pl({"1", "1"});
  const std::vector<Row> rows = {
      {poly_pow(one_plus_x, 2), Q({"1", "2", "1"})},
      {poly_pow(Pl({}), 0), Q({"1"})},
      {poly_pow(Pl({}), 3), {}},
      {poly_add(Pl({"1", "0", "1"}), Q({"-1", "0", "-1"})), {}},
      {poly_add(Pl({"1"}), Q({"0", "0", "3"})), Q({"1", "0", "3"})},
      {poly_neg(Pl({"1", "-2"})), Q({"-1", "2"})},
      {poly_mul(Pl({"1", "2"}), {}), {}},
      {poly_mul(Pl({"1", "1"}), Q({"-1", "1"})), Q({"-1", "0", "1"})},
      {poly_monic(Pl({"4", "2"})), Q({"2", "1"})},
      {poly_monic(Pl({"0", "-1"})), Q({"0", "1"})},
      {poly_monic(Pl({})), {}},
      {poly_derivative(Pl({"0", "1", "3"})), Q({"1", "6"})},
      {poly_derivative(Pl({"5"})), {}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].got.coeffs, rows[i].want) << "row " << i;
    EXPECT_EQ(*rows[i].got.generator, "x") << "row " << i;
  }
  EXPECT_EQ(poly_eval(Q({"1", "2", "1"}), mpq_class(1, 2)), mpq_class(9, 4));
  EXPECT_EQ(poly_eval({}, mpq_class(5)), 0);
  // The text of a converted polynomial is the expression of its terms.
  EXPECT_EQ(P(poly_terms_expr(poly_pow(one_plus_x, 2))), "x**2 + 2*x + 1");
}

struct PolyPowerCase {
  std::vector<const char*> base;
  std::uint32_t n;
  std::vector<const char*> power;
};
struct PolyPowerSample {
  std::vector<const char*> base;
  std::uint32_t n;
  std::size_t degree;
  std::vector<std::pair<std::size_t, const char*>> picks;
};
#include "symbolic/data/poly_power_cases.inc"

std::vector<mpq_class> Qv(const std::vector<const char*>& texts) {
  std::vector<mpq_class> v;
  for (const char* t : texts) v.emplace_back(t);
  return v;
}

TEST(PolyArith, PowersMatchRepeatedProducts) {
  // Leading zero coefficients, gaps, a constant, a monomial, fractions with
  // several denominators: the table's powers were expanded in CPython.
  for (const PolyPowerCase& c : kPolyPowerCases) {
    const Poly base = poly_new(gen("x"), Qv(c.base));
    const Poly got = poly_pow(base, c.n);
    EXPECT_EQ(got.coeffs, Qv(c.power)) << c.base.size() << " terms to the " << c.n;
    Poly by_products = poly_new(gen("x"), Q({"1"}));
    for (std::uint32_t k = 0; k < c.n; ++k) by_products = poly_mul(by_products, base.coeffs);
    EXPECT_EQ(got.coeffs, by_products.coeffs);
  }
  for (const PolyPowerSample& c : kPolyPowerSamples) {
    const Poly got = poly_pow(poly_new(gen("x"), Qv(c.base)), c.n);
    ASSERT_EQ(got.coeffs.size(), c.degree + 1);
    for (const auto& [k, want] : c.picks) EXPECT_EQ(got.coeffs[k], mpq_class(want)) << "x**" << k;
  }
}

TEST(PolyArith, EvaluationAgreesWithSubstitution) {
  // Horner on the converted coefficients and substitution into the
  // expression are two independent routes to the same rational.
  const std::vector<Expr> polys = {
      add({pw(x, 3), mul(R(-2, 3), x), R(5)}),
      mul(pw(add(x, R(1, 2)), 4), sub(x, R(3))),
      sub(pw(add(mul(R(2), x), R(-1)), 5), pw(x, 5)),
  };
  for (const Expr& e : polys)
    for (const mpq_class& at : {mpq_class(0), mpq_class(-7, 3), mpq_class(11, 2)}) {
      auto p = poly_from_expr(e, gen("x"));
      ASSERT_TRUE(p.ok());
      const Expr s = expr_substitute_names(e, {{"x", expr_rational(at)}});
      ASSERT_TRUE(s.is(ExprKind::Rational)) << P(s);
      EXPECT_EQ(poly_eval(p.value().coeffs, at), s.rational()) << P(e);
    }
}

TEST(PolyBounds, SizesAreCheckedBeforeWork) {
  const Poly x512 = poly_new(gen("x"), [] {
    std::vector<mpq_class> c(513);
    c[512] = 1;
    return c;
  }());
  EXPECT_TRUE(poly_power_fits(Pl({"1", "1"}), 512));  // 2 * (1 + ... + 512) products
  EXPECT_FALSE(poly_power_fits(x512, 17));            // degree 8704
  EXPECT_FALSE(poly_power_fits(x512, 16));            // degree 8192, 2**25 products
  EXPECT_TRUE(poly_power_fits(x512, 4));
  EXPECT_TRUE(poly_product_fits(x512, x512.coeffs));
  const Poly x2047 = poly_new(gen("x"), std::vector<mpq_class>(2047, mpq_class(1)));
  EXPECT_TRUE(poly_product_fits(x2047, x2047.coeffs));  // 2047**2 products
  const Poly x2049 = poly_new(gen("x"), std::vector<mpq_class>(2049, mpq_class(1)));
  EXPECT_FALSE(poly_product_fits(x2049, x2049.coeffs));
  // A coefficient of a million bits, to the 8th power, would pass 2**22 bits.
  Poly huge = poly_new(gen("x"), {mpq_class(mpz_class(1) << 1000000), mpq_class(1)});
  EXPECT_FALSE(poly_power_fits(huge, 8));
  EXPECT_TRUE(poly_power_fits(huge, 2));
  EXPECT_TRUE(poly_coefficients_fit(huge));
}

TEST(PolyBounds, ConversionStopsPastItsWork) {
  // (x + 1)**8 costs 75 units: 3 for the entries of x + 1, then the lists
  // of lengths 1 to 8 each times the 2 entries of x + 1.
  const Expr e = pw(add(x, R(1)), 8);
  EXPECT_FALSE(poly_coefficients(e, "x", 74).has_value());
  auto c = poly_coefficients(e, "x", 75);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->size(), 9u);
  // The default allows (x + 1)**512, and the degree bound holds however
  // cheap the work: x**512 * (y*x)**512 ... past degree 8192.
  EXPECT_TRUE(poly_coefficients(pw(add(x, R(1)), 512), "x").has_value());
  std::vector<Expr> powers;
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"})
    powers.push_back(pw(mul(x, sym(name)), 512));
  EXPECT_FALSE(poly_coefficients(mul(powers), "x").has_value());
}

}  // namespace
}  // namespace zu::test
