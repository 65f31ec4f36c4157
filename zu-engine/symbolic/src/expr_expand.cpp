//===- expr_expand.cpp - Distributing products over sums, and expansion ---===//
//
// Distributing products over sums, and the expansion built on it.
#include <array>

#include "expr_node.h"
#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

std::span<const Expr> terms_of(const Expr& e) { return e.is(ExprKind::Sum) ? e.args() : std::span<const Expr>(&e, 1); }

// The largest exponent of a sum that expansion multiplies out.
constexpr long kExpandPowerLimit = 64;

// The bits of a term's rational coefficient (numerator and denominator).
std::uint64_t coefficient_bits(const Expr& t) {
  const mpq_class* c = nullptr;
  if (t.is(ExprKind::Rational))
    c = &t.rational();
  else if (t.is(ExprKind::Product) && t.args()[0].is(ExprKind::Rational))
    c = &t.args()[0].rational();
  if (!c) return 0;
  return mpz_sizeinbase(c->get_num_mpz_t(), 2) + mpz_sizeinbase(c->get_den_mpz_t(), 2);
}

class Expander {
 public:
  Expected<Expr, ExpandTooLarge> expand(const Expr& e) {
    switch (e.kind()) {
      case ExprKind::Sum: {
        // A sum of the expanded terms.
        std::vector<Expr> terms;
        terms.reserve(e.args().size());
        for (const Expr& t : e.args()) terms.push_back(TRY(expand(t)));
        return expr_sum(std::move(terms));
      }
      case ExprKind::Product: {
        // The expanded factors distributed in turn, from 1.
        Expr acc = small_integer(1);
        for (const Expr& f : e.args()) acc = TRY(distribute(acc, TRY(expand(f))));
        return acc;
      }
      case ExprKind::Power: {
        // A sum to a positive integer power up to 64 is multiplied out.
        Expr base = TRY(expand(e.base()));
        const Expr& n = e.exponent();
        if (base.is(ExprKind::Sum) && n.is(ExprKind::Rational) && n.rational().get_den() == 1 &&
            sgn(n.rational()) > 0 && n.rational() <= kExpandPowerLimit) {
          Expr acc = small_integer(1);
          const long times = mpz_get_si(n.rational().get_num_mpz_t());
          for (long i = 0; i < times; ++i) acc = TRY(distribute(acc, base));
          return acc;
        }
        return expr_pow(base, n);
      }
      case ExprKind::Function:
        // The function of the expanded argument.
        return expr_apply(e.function(), TRY(expand(e.argument())));
      default:
        // Numbers, constants and symbols are themselves.
        return e;
    }
  }

 private:
  // expr_distribute, charged to the budget before any product is made.
  Expected<Expr, ExpandTooLarge> distribute(const Expr& a, const Expr& b) {
    auto ta = terms_of(a), tb = terms_of(b);
    std::uint64_t bits_a = 0, bits_b = 0;
    for (const Expr& t : ta) bits_a += coefficient_bits(t);
    for (const Expr& t : tb) bits_b += coefficient_bits(t);
    // Every product of a term of a with a term of b: one unit each, and one
    // per 64 bits of the coefficients multiplied.
    const unsigned __int128 cost = static_cast<unsigned __int128>(ta.size()) * tb.size() +
                                   (static_cast<unsigned __int128>(bits_a) * tb.size() +
                                    static_cast<unsigned __int128>(bits_b) * ta.size()) / 64;
    if (cost > kExpandWorkLimit - spent_) return ExpandTooLarge{};
    spent_ += static_cast<std::uint64_t>(cost);
    return expr_distribute(a, b);
  }

  std::uint64_t spent_ = 0;
};

}  // namespace

Expr expr_distribute(const Expr& a, const Expr& b) {
  auto ta = terms_of(a), tb = terms_of(b);
  std::vector<Expr> products;
  products.reserve(ta.size() * tb.size());
  for (const Expr& p : ta)
    for (const Expr& q : tb) {
      const std::array<Expr, 2> pair = {p, q};
      products.push_back(product_of(pair));
    }
  return sum_of(products);
}

Expected<Expr, ExpandTooLarge> expr_expand(const Expr& e) { return Expander().expand(e); }

} // namespace zu
