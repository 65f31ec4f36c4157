//===- expr_property_test.cpp - Tests of laws over random canonical expressions --===//
//
// Laws over random expressions built by the canonical constructors: every
// node is canonical; rebuilding an expression from its parts gives it back;
// the order is a total order (antisymmetric, transitive, equal exactly when
// structurally equal, hashes agreeing); sums and products commute, sums
// associate; a - a is 0, and a / a is 1 where it is defined and a is not a
// product. Derivatives and substitutions of random expressions are
// canonical and stable under rebuilding; substituting a symbol by itself
// gives the expression back; nothing depends on a symbol it does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "symbolic/expr_builders.h"
#include "zu/symbolic/calculus.h"

namespace zu::test {
namespace {

int ord(const Expr& a, const Expr& b) {
  const auto c = expr_order(a, b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Random expressions over x, y, xa and small numbers: sums, products,
// quotients, powers to small rational and symbolic exponents, the fifteen
// functions, multiples of pi, and the occasional zoo or nan.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  Expr leaf() {
    switch (pick(15)) {
      case 12: return fn(F::Abs, sym("x"));
      case 13: return pw(R(12), R(1, 1 + pick(4)));
      case 14: return fn(F::Log, sym("y"));
      case 0: return sym("x");
      case 1: return sym("y");
      case 2: return sym("xa");
      case 3: return pi();
      case 4: return E();
      case 5: return mul(R(pick(13) - 6, 1 + pick(4)), pi());
      case 6: return pick(20) == 0 ? (pick(2) ? zoo() : nan()) : R(pick(5));
      default: {
        static const long nums[] = {0, 1, -1, 2, -2, 3, 4, 8, 12, 18, -8, 1};
        static const long dens[] = {1, 1, 1, 2, 3, 4, 9};
        return R(nums[pick(12)], dens[pick(7)]);
      }
    }
  }

  Expr exponent() {
    static const long nums[] = {0, 1, -1, 2, -2, 3, 1, -1, 2, 4};
    static const long dens[] = {1, 1, 2, 3};
    if (pick(8) == 0) return leaf();
    return R(nums[pick(10)], dens[pick(4)]);
  }

  Expr expr(int depth) {
    if (depth == 0 || pick(4) == 0) return leaf();
    switch (pick(10)) {
      case 0: return add(expr(depth - 1), expr(depth - 1));
      case 1: return add({expr(depth - 1), expr(depth - 1), expr(depth - 1)});
      case 2: return mul(expr(depth - 1), expr(depth - 1));
      case 3: return mul({expr(depth - 1), expr(depth - 1), expr(depth - 1)});
      case 4: return sub(expr(depth - 1), expr(depth - 1));
      case 5: return dv(expr(depth - 1), expr(depth - 1));
      case 6: return pw(expr(depth - 1), exponent());
      case 7: return fn(static_cast<F>(pick(kFunctionKindCount)), expr(depth - 1));
      case 8: return expr_distribute(expr(depth - 1), expr(depth - 1));
      default: return neg(expr(depth - 1));
    }
  }

 private:
  long pick(long n) { return static_cast<long>(rng_() % static_cast<std::uint64_t>(n)); }
  std::mt19937_64 rng_;
};

// The expression made again from scratch, bottom up, through the
// constructors (leaves made anew, so nothing is shared with e).
Expr rebuild(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::Rational: return expr_rational(e.rational());
    case ExprKind::Symbol: return expr_symbol(e.name());
    case ExprKind::Sum:
    case ExprKind::Product: {
      std::vector<Expr> items;
      for (const Expr& c : e.args()) items.push_back(rebuild(c));
      return e.is(ExprKind::Sum) ? expr_sum(std::move(items)) : expr_product(std::move(items));
    }
    case ExprKind::Power: return expr_pow(rebuild(e.base()), rebuild(e.exponent()));
    case ExprKind::Function: return expr_apply(e.function(), rebuild(e.argument()));
    default: return expr_constant(e.kind());
  }
}

std::vector<Expr> sample(std::uint64_t seed, int count, int depth) {
  Generator g(seed);
  std::vector<Expr> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(g.expr(depth));
  return out;
}

bool defined(const Expr& e) { return !e.is(ExprKind::Zoo) && !e.is(ExprKind::Nan); }

TEST(ExprLaws, CanonicalAndStableUnderRebuilding) {
  for (const Expr& e : sample(1, 6000, 5)) {
    ASSERT_TRUE(expr_is_canonical_tree(e)) << tree(e);
    const Expr again = rebuild(e);
    ASSERT_TRUE(expr_equal(again, e)) << tree(e) << "\nrebuilt: " << tree(again);
    EXPECT_EQ(again.hash(), e.hash()) << tree(e);
    EXPECT_EQ(P(again), P(e));
    EXPECT_FALSE(P(e).empty());
  }
}

TEST(ExprLaws, OrderIsTotal) {
  std::vector<Expr> xs = sample(2, 400, 3);
  // Reflexive and consistent with equality and the hash.
  for (const Expr& a : xs) {
    EXPECT_EQ(ord(a, a), 0);
    EXPECT_EQ(ord(a, rebuild(a)), 0) << tree(a);
  }
  // Antisymmetric, and equal exactly when structurally equal.
  for (std::size_t i = 0; i < xs.size(); ++i) {
    for (std::size_t j = 0; j < xs.size(); j += 7) {
      const int ab = ord(xs[i], xs[j]);
      ASSERT_EQ(ab, -ord(xs[j], xs[i])) << tree(xs[i]) << " vs " << tree(xs[j]);
      ASSERT_EQ(ab == 0, expr_equal(xs[i], xs[j])) << tree(xs[i]) << " vs " << tree(xs[j]);
      if (ab == 0) {
        EXPECT_EQ(xs[i].hash(), xs[j].hash());
      }
    }
  }
  // Transitive: after sorting, every earlier element orders before or
  // equal to every later one.
  std::sort(xs.begin(), xs.end(), [](const Expr& a, const Expr& b) { return ord(a, b) < 0; });
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = i + 1; j < xs.size(); j += 3)
      ASSERT_LE(ord(xs[i], xs[j]), 0) << tree(xs[i]) << " vs " << tree(xs[j]);
  // And on random triples.
  std::mt19937_64 rng(5);
  for (int k = 0; k < 20000; ++k) {
    const Expr& a = xs[rng() % xs.size()];
    const Expr& b = xs[rng() % xs.size()];
    const Expr& c = xs[rng() % xs.size()];
    if (ord(a, b) <= 0 && ord(b, c) <= 0) {
      ASSERT_LE(ord(a, c), 0) << tree(a) << ", " << tree(b) << ", " << tree(c);
    }
  }
}

TEST(ExprLaws, SumsAndProductsCommute) {
  const std::vector<Expr> xs = sample(3, 600, 3);
  for (std::size_t i = 0; i + 2 < xs.size(); i += 3) {
    const Expr &a = xs[i], &b = xs[i + 1], &c = xs[i + 2];
    EXPECT_TRUE(expr_equal(add(a, b), add(b, a))) << tree(a) << " + " << tree(b);
    EXPECT_TRUE(expr_equal(mul(a, b), mul(b, a))) << tree(a) << " * " << tree(b);
    EXPECT_TRUE(expr_equal(add({a, b, c}), add({c, a, b}))) << tree(a) << ", " << tree(b) << ", " << tree(c);
    EXPECT_TRUE(expr_equal(mul({a, b, c}), mul({c, b, a}))) << tree(a) << ", " << tree(b) << ", " << tree(c);
    // Sums associate: nested sums flatten and collect alike.
    EXPECT_TRUE(expr_equal(add(add(a, b), c), add(a, add(b, c)))) << tree(a) << ", " << tree(b) << ", " << tree(c);
    EXPECT_TRUE(expr_equal(add(add(a, b), c), add({a, b, c})));
  }
}

TEST(ExprLaws, InversesAndShorthands) {
  for (const Expr& a : sample(4, 800, 3)) {
    if (defined(a)) {
      EXPECT_TRUE(expr_is_zero(sub(a, a))) << tree(a) << " gives " << tree(sub(a, a));
      // A product is left out: its inverse distributes a coefficient over a
      // lone sum (2/(2*x + 2) inverts to x + 1), whose base then differs.
      if (!expr_is_zero(a) && !a.is(ExprKind::Product)) {
        EXPECT_TRUE(expr_is_rational(dv(a, a), 1)) << tree(a) << " gives " << tree(dv(a, a));
      }
    }
    // The fast paths agree with the general constructors.
    EXPECT_TRUE(expr_equal(neg(a), mul({R(-1), a}))) << tree(a);
    EXPECT_TRUE(expr_equal(neg(neg(a)), a) || !defined(a)) << tree(a);
    EXPECT_TRUE(expr_equal(mul(R(1), a), a)) << tree(a);
    EXPECT_TRUE(expr_equal(add(R(0), a), a)) << tree(a);
    EXPECT_TRUE(expr_equal(pw(a, 1), a)) << tree(a);
    // The coefficient and the rest multiply back.
    auto [c, rest] = expr_split_coefficient(a);
    EXPECT_TRUE(expr_equal(mul(expr_rational(c), rest), a)) << tree(a);
  }
}

TEST(ExprLaws, DistributionMultipliesOut) {
  // a * b expanded equals the distribution of the expanded factors, and
  // expansion is idempotent.
  const std::vector<Expr> xs = sample(6, 300, 2);
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
    const Expr &a = xs[i], &b = xs[i + 1];
    const Expr d = expr_distribute(a, b);
    EXPECT_TRUE(expr_is_canonical_tree(d)) << tree(d);
    auto e = expr_expand(d);
    ASSERT_TRUE(e.ok());
    auto again = expr_expand(e.value());
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(expr_equal(again.value(), e.value())) << tree(e.value()) << "\nthen " << tree(again.value());
  }
}

bool has_undefined(const Expr& e) {
  if (e.is(ExprKind::Zoo) || e.is(ExprKind::Nan)) return true;
  if (e.is(ExprKind::Sum) || e.is(ExprKind::Product) || e.is(ExprKind::Power) || e.is(ExprKind::Function))
    for (const Expr& c : e.args())
      if (has_undefined(c)) return true;
  return false;
}

TEST(CalculusLaws, DerivativesAndSubstitutionsAreCanonical) {
  using Pairs = std::vector<std::pair<std::string, Expr>>;
  for (const Expr& e : sample(7, 1500, 4)) {
    const Expr d = expr_diff(e, "x");
    ASSERT_TRUE(expr_is_canonical_tree(d)) << tree(e) << "\nd/dx: " << tree(d);
    EXPECT_TRUE(expr_equal(rebuild(d), d)) << tree(d);
    // Every node is canonical already, so substituting x by x rebuilds e
    // unchanged, and so does a symbol e does not hold.
    EXPECT_TRUE(expr_equal(expr_substitute_names(e, Pairs{{"x", sym("x")}}), e)) << tree(e);
    EXPECT_TRUE(expr_equal(expr_substitute_names(e, Pairs{{"w", R(3)}}), e)) << tree(e);
    const Expr s = expr_substitute_names(e, Pairs{{"x", add(sym("y"), R(1))}, {"y", mul(R(2), sym("x"))}});
    ASSERT_TRUE(expr_is_canonical_tree(s)) << tree(e) << "\nsubstituted: " << tree(s);
    EXPECT_TRUE(expr_equal(rebuild(s), s)) << tree(s);
    if (!has_undefined(e)) {
      EXPECT_TRUE(expr_is_zero(expr_diff(e, "w"))) << tree(e);
    }
  }
}

}  // namespace
}  // namespace zu::test
