//===- expr_pow.cpp - Canonical powers: rewriting, rational powers and surds --===//
//
// Canonical powers: the rewriting rules, exact rational powers and surds.
#include <vector>

#include "expr_node.h"
#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

// Trial division in split_perfect_power stops below this.
constexpr unsigned long kTrialLimit = 100000;

// The primes below kTrialLimit. Only primes can divide out: once every
// smaller prime p is left with fewer than q factors, no multiple of p has
// its q-th power in the cofactor.
const std::vector<unsigned long>& trial_primes() {
  static const std::vector<unsigned long> primes = [] {
    std::vector<bool> composite(kTrialLimit, false);
    std::vector<unsigned long> out;
    for (unsigned long p = 2; p < kTrialLimit; ++p) {
      if (composite[p]) continue;
      out.push_back(p);
      for (unsigned long k = p * p; k < kTrialLimit; k += p) composite[k] = true;
    }
    return out;
  }();
  return primes;
}

// The product of the trial primes (about 144000 bits): one remainder by it
// tells, for a large cofactor, which primes divide it at the cost of small
// divisions.
const mpz_class& trial_primorial() {
  static const mpz_class product = [] {
    // Pairwise products keep the multiplications balanced.
    std::vector<mpz_class> level;
    for (unsigned long p : trial_primes()) level.emplace_back(p);
    while (level.size() > 1) {
      std::vector<mpz_class> next;
      for (std::size_t i = 0; i + 1 < level.size(); i += 2) next.push_back(level[i] * level[i + 1]);
      if (level.size() % 2) next.push_back(level.back());
      level = std::move(next);
    }
    return level[0];
  }();
  return product;
}

// Whether |x|**n would pass kExprPowerBits bits (|x| < 2**bits).
bool power_too_big(const mpz_class& x, const mpz_class& n) {
  if (mpz_cmpabs_ui(x.get_mpz_t(), 1) <= 0) return false;
  if (!mpz_fits_ulong_p(n.get_mpz_t())) return true;
  const std::uint64_t bits = mpz_sizeinbase(x.get_mpz_t(), 2);
  return mpz_get_ui(n.get_mpz_t()) > kExprPowerBits / bits;
}

bool rational_power_too_big(const mpq_class& b, const mpz_class& n) {
  mpz_class m = abs(n);
  return power_too_big(b.get_num(), m) || power_too_big(b.get_den(), m);
}

// b**n exactly, n a signed 64-bit integer within the size bound; b is not 0
// when n is negative.
mpq_class exact_integer_power(const mpq_class& b, long n) {
  mpq_class base = b;
  if (n < 0) mpq_inv(base.get_mpq_t(), base.get_mpq_t());
  const unsigned long m = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  mpq_class out;
  // Powers of coprime integers stay coprime: lowest terms are kept.
  mpz_pow_ui(out.get_num_mpz_t(), base.get_num_mpz_t(), m);
  mpz_pow_ui(out.get_den_mpz_t(), base.get_den_mpz_t(), m);
  return out;
}

// What rational_pow does with the fractional exponent p/q (q > 1): the
// floor k of the exponent and the fraction's numerator r, or none when it
// declines.
struct FractionPlan {
  long k;
  unsigned long r;
  unsigned long q;
};

std::optional<FractionPlan> fraction_plan(const mpq_class& b, const mpq_class& e) {
  if (sgn(b) < 0) return std::nullopt;
  if (!mpz_fits_ulong_p(e.get_den_mpz_t()) || mpz_sizeinbase(e.get_den_mpz_t(), 2) > 32) return std::nullopt;
  mpz_class k;
  mpz_fdiv_q(k.get_mpz_t(), e.get_num_mpz_t(), e.get_den_mpz_t());
  if (!mpz_fits_slong_p(k.get_mpz_t())) return std::nullopt;
  if (rational_power_too_big(b, k)) return std::nullopt;
  const mpz_class r = e.get_num() - k * e.get_den();
  return FractionPlan{mpz_get_si(k.get_mpz_t()), mpz_get_ui(r.get_mpz_t()), mpz_get_ui(e.get_den_mpz_t())};
}

}  // namespace

// [SECTION] Perfect powers

std::pair<mpz_class, mpz_class> split_perfect_power(const mpz_class& n, std::uint32_t q) {
  if (q <= 1) return q == 1 ? std::pair<mpz_class, mpz_class>{n, 1} : std::pair<mpz_class, mpz_class>{1, n};
  mpz_class a = 1, m = n;
  // A large cofactor is tested by its remainder modulo all the primes.
  constexpr std::size_t kFilterLimbs = 8;
  const bool filter = mpz_size(m.get_mpz_t()) > kFilterLimbs;
  mpz_class rem;
  if (filter) mpz_mod(rem.get_mpz_t(), m.get_mpz_t(), trial_primorial().get_mpz_t());
  mpz_class pk;
  for (unsigned long p : trial_primes()) {
    // While p*p <= m: take out every p**q (p < 100000 by the table).
    if (mpz_cmp_ui(m.get_mpz_t(), p * p) < 0) break;
    if (!mpz_divisible_ui_p(filter ? rem.get_mpz_t() : m.get_mpz_t(), p)) continue;
    mpz_class base(p);
    const mp_bitcnt_t count = mpz_remove(m.get_mpz_t(), m.get_mpz_t(), base.get_mpz_t());
    if (count >= q) {
      mpz_pow_ui(pk.get_mpz_t(), base.get_mpz_t(), count / q);
      a *= pk;
    }
    if (count % q) {
      mpz_pow_ui(pk.get_mpz_t(), base.get_mpz_t(), count % q);
      m *= pk;
    }
  }
  // A remaining perfect q-th power (of large primes) goes whole.
  mpz_class s;
  if (mpz_root(s.get_mpz_t(), m.get_mpz_t(), q) != 0) {
    a *= s;
    m = 1;
  }
  return {a, m};
}

// [SECTION] Rational powers

std::optional<Expr> rational_pow(const mpq_class& b, const mpq_class& e) {
  if (e.get_den() == 1) {
    // An integer exponent n.
    if (!mpz_fits_slong_p(e.get_num_mpz_t())) return std::nullopt;
    const long n = mpz_get_si(e.get_num_mpz_t());
    if (n == 0) return small_integer(1);
    if (sgn(b) == 0) return n > 0 ? small_integer(0) : expr_constant(ExprKind::Zoo);
    if (rational_power_too_big(b, e.get_num())) return std::nullopt;
    return rational_node(exact_integer_power(b, n));
  }
  // e = p/q with q > 1.
  if (sgn(b) == 0) return sgn(e) > 0 ? small_integer(0) : expr_constant(ExprKind::Zoo);
  const std::optional<FractionPlan> plan = fraction_plan(b, e);
  if (!plan) return std::nullopt;
  const auto q = static_cast<std::uint32_t>(plan->q);
  auto [an, mn] = split_perfect_power(b.get_num(), q);
  auto [ad, md] = split_perfect_power(b.get_den(), q);
  // The coefficient b**k * an**r / ad**r.
  mpq_class c = exact_integer_power(b, plan->k);
  mpz_class t;
  mpz_pow_ui(t.get_mpz_t(), an.get_mpz_t(), plan->r);
  c *= t;
  mpz_pow_ui(t.get_mpz_t(), ad.get_mpz_t(), plan->r);
  c /= t;
  // The surds mn**f and md**-f, f = r/q. The denominator's is written as
  // md**(1 - f) / md, so that every surd has an exponent between 0 and 1
  // and the product is the one expr_product would make of them.
  std::vector<Expr> surds;
  const mpq_class f(mpz_class(plan->r), mpz_class(plan->q));
  if (md != 1) {
    c /= md;
    surds.push_back(make_power_node(rational_node(mpq_class(md)), rational_node(1 - f)));
  }
  if (mn != 1) {
    Expr s = make_power_node(rational_node(mpq_class(mn)), rational_node(f));
    // The two bases are coprime integers: the smaller comes first.
    if (!surds.empty() && mn < md)
      surds.insert(surds.begin(), std::move(s));
    else
      surds.push_back(std::move(s));
  }
  if (surds.empty()) return rational_node(std::move(c));
  Expr rest = surds.size() == 1 ? std::move(surds[0]) : make_list_node(ExprKind::Product, std::move(surds));
  return expr_scale(c, rest);
}

bool rational_power_is_canonical(const mpq_class& b, const mpq_class& e) {
  if (sgn(e) == 0 || e == 1 || sgn(b) == 0 || b == 1) return false;
  if (e.get_den() == 1) return !mpz_fits_slong_p(e.get_num_mpz_t()) || rational_power_too_big(b, e.get_num());
  const std::optional<FractionPlan> plan = fraction_plan(b, e);
  if (!plan) return true;
  // A surd: an integer base free of perfect q-th powers, an exponent
  // strictly between 0 and 1.
  if (plan->k != 0 || b.get_den() != 1) return false;
  return split_perfect_power(b.get_num(), static_cast<std::uint32_t>(plan->q)).first == 1;
}

// [SECTION] Powers

namespace {

bool is_even_integer(const mpq_class& q) { return q.get_den() == 1 && mpz_even_p(q.get_num_mpz_t()); }

bool is_function(const Expr& e, FunctionKind f) { return e.is(ExprKind::Function) && e.function() == f; }

}  // namespace

std::optional<Expr> power_rewrite(const Expr& b, const Expr& e) {
  // nan absorbs.
  if (b.is(ExprKind::Nan) || e.is(ExprKind::Nan)) return expr_constant(ExprKind::Nan);
  const bool rational = e.is(ExprKind::Rational);
  // Anything to the power 0 is 1, 0 and zoo included; to the power 1, itself.
  if (rational && sgn(e.rational()) == 0) return small_integer(1);
  if (rational && e.rational() == 1) return b;
  // E**e is exp(e).
  if (b.is(ExprKind::E)) return expr_apply(FunctionKind::Exp, e);
  // zoo to a rational power is zoo or 0; to anything else undefined.
  if (b.is(ExprKind::Zoo)) {
    if (!rational) return expr_constant(ExprKind::Nan);
    return sgn(e.rational()) < 0 ? small_integer(0) : expr_constant(ExprKind::Zoo);
  }
  // 1**e is 1.
  if (expr_is_rational(b, 1)) return small_integer(1);
  // The rules below need a rational exponent.
  if (!rational) return std::nullopt;
  const mpq_class& q = e.rational();
  // Abs(y)**n for even n is y**n.
  if (is_function(b, FunctionKind::Abs) && is_even_integer(q)) return expr_pow(b.argument(), e);
  // (a**n)**(1/2) for a positive even n and a non-constant a is Abs(a)**(n/2).
  if (b.is(ExprKind::Power) && q.get_den() == 2 && q.get_num() == 1) {
    const Expr& n = b.exponent();
    if (n.is(ExprKind::Rational) && sgn(n.rational()) > 0 && is_even_integer(n.rational()) &&
        !expr_is_constant(b.base()))
      return expr_pow(expr_apply(FunctionKind::Abs, b.base()), rational_node(n.rational() / 2));
  }
  if (b.is(ExprKind::Rational)) {
    // Exact rational powers; 0 to a power that stayed.
    if (std::optional<Expr> r = rational_pow(b.rational(), q)) return r;
    if (sgn(b.rational()) == 0) return sgn(q) < 0 ? expr_constant(ExprKind::Zoo) : small_integer(0);
  }
  // Integer powers distribute over powers, products and exp.
  if (q.get_den() == 1) {
    if (b.is(ExprKind::Power)) return expr_pow(b.base(), expr_mul(b.exponent(), e));
    if (b.is(ExprKind::Product)) {
      std::vector<Expr> factors;
      factors.reserve(b.args().size());
      for (const Expr& f : b.args()) factors.push_back(expr_pow(f, e));
      return expr_product(std::move(factors));
    }
    if (is_function(b, FunctionKind::Exp)) return expr_apply(FunctionKind::Exp, expr_mul(b.argument(), e));
  }
  // Kept as written.
  return std::nullopt;
}

Expr expr_pow(const Expr& b, const Expr& e) {
  if (std::optional<Expr> r = power_rewrite(b, e)) return std::move(*r);
  return make_power_node(b, e);
}

Expr expr_sqrt(const Expr& e) { return expr_pow(e, rational_node(mpq_class(1, 2))); }

} // namespace zu
