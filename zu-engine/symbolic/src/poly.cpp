//===- poly.cpp - Dense polynomials in one generator ----------------------===//

#include "zu/symbolic/poly.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

void drop_trailing_zeros(std::vector<mpq_class>& c) {
  while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
}

Poly with_coeffs(const Poly& like, std::vector<mpq_class> coeffs) {
  return poly_new(like.generator, std::move(coeffs));
}

std::vector<Expr> one_entry(Expr e) {
  std::vector<Expr> v;
  v.push_back(std::move(e));
  return v;
}

// Bounds on the coefficients of a list: the most bits of a numerator, and
// the bits of the common denominator.
struct CoefficientSize {
  std::uint64_t numerator = 0;
  std::uint64_t denominator = 0;
};

CoefficientSize coefficient_size(std::span<const mpq_class> c) {
  CoefficientSize s;
  mpz_class common = 1;
  for (const mpq_class& q : c) {
    s.numerator = std::max<std::uint64_t>(s.numerator, mpz_sizeinbase(q.get_num_mpz_t(), 2));
    if (q.get_den() != 1) mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), q.get_den_mpz_t());
  }
  s.denominator = mpz_sizeinbase(common.get_mpz_t(), 2);
  return s;
}

std::uint64_t bit_length(std::uint64_t n) {
  std::uint64_t b = 0;
  while (n) {
    ++b;
    n >>= 1;
  }
  return b;
}

// A bound on the bits of a coefficient of a product of one factor of each
// size, summed over `terms` terms: over the common denominator, each
// numerator grows by the other denominator.
std::uint64_t product_bits(const CoefficientSize& a, const CoefficientSize& b, std::uint64_t terms) {
  return a.numerator + b.numerator + 2 * (a.denominator + b.denominator) + bit_length(terms);
}

}  // namespace

bool poly_product_fits(const Poly& a, std::span<const mpq_class> b) {
  if (a.coeffs.empty() || b.empty()) return true;
  const std::size_t degree = a.coeffs.size() - 1 + b.size() - 1;
  if (degree > kPolyDegreeLimit) return false;
  if (static_cast<std::uint64_t>(a.coeffs.size()) * b.size() > kPolyMultiplyWork) return false;
  return product_bits(coefficient_size(a.coeffs), coefficient_size(b), std::min(a.coeffs.size(), b.size())) <=
         kPolyCoefficientBits;
}

bool poly_power_fits(const Poly& a, std::uint32_t n) {
  if (n == 0 || a.coeffs.empty()) return true;
  const std::uint64_t d = a.coeffs.size() - 1;
  if (d * n > kPolyDegreeLimit) return false;
  // Product k (from 0) multiplies k*d + 1 entries by d + 1.
  const std::uint64_t work = (d + 1) * (d * n * (n - 1) / 2 + n);
  if (work > kPolyMultiplyWork) return false;
  // Each of the n products adds at most one factor's size and the bits of
  // the number of terms it sums.
  const CoefficientSize s = coefficient_size(a.coeffs);
  const std::uint64_t per_factor = s.numerator + 2 * s.denominator + bit_length(a.coeffs.size());
  return per_factor * n <= kPolyCoefficientBits;
}

bool poly_coefficients_fit(const Poly& p) {
  for (const mpq_class& q : p.coeffs)
    if (mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2) > kPolyCoefficientBits)
      return false;
  return true;
}

Poly poly_new(std::shared_ptr<const std::string> generator, std::vector<mpq_class> coeffs) {
  drop_trailing_zeros(coeffs);
  Poly p;
  p.coeffs = std::move(coeffs);
  p.generator = std::move(generator);
  return p;
}

Poly poly_add(const Poly& a, std::span<const mpq_class> b) {
  std::vector<mpq_class> c(std::max(a.coeffs.size(), b.size()));
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (i < a.coeffs.size()) c[i] += a.coeffs[i];
    if (i < b.size()) c[i] += b[i];
  }
  return with_coeffs(a, std::move(c));
}

Poly poly_neg(const Poly& a) {
  std::vector<mpq_class> c(a.coeffs);
  for (auto& x : c) x = -x;
  return with_coeffs(a, std::move(c));
}

Poly poly_mul(const Poly& a, std::span<const mpq_class> b) {
  if (a.coeffs.empty() || b.empty()) return with_coeffs(a, {});
  std::vector<mpq_class> c(a.coeffs.size() + b.size() - 1);
  for (std::size_t i = 0; i < a.coeffs.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a.coeffs[i] * b[j];
  return with_coeffs(a, std::move(c));
}

namespace {

// B**n for integer coefficients B with B[0] != 0, by J. C. P. Miller's
// recurrence for the powers of a series: from B * (B**n)' = n * B' * B**n,
// coefficient by coefficient,
//   k * B0 * Q[k] = sum over j = 1..min(k, d) of ((n + 1) * j - k) * B[j] * Q[k - j],
// and the division is exact since B**n has integer coefficients. This
// takes (n*d + 1) * d products where repeated multiplication takes about
// n*n*d*d / 2.
std::vector<mpz_class> integer_power_by_recurrence(const std::vector<mpz_class>& B, std::uint32_t n);

// A power's coefficients in limbs: Q[k] in the low size[k] limbs of row
// k, each row width limbs apart. Kept per thread and reused, so that a power costs
// no large allocation (which would also make the allocator gather every
// small block freed since the last one).
struct LimbRows {
  std::vector<mp_limb_t> limbs;
  std::vector<mp_size_t> size;
  std::size_t width = 0;
  // Reused up to this many limbs (1 MB); a larger power's room is handed
  // back when it is done.
  static constexpr std::size_t kKeptLimbs = std::size_t(1) << 17;
  void release_if_large() {
    if (limbs.capacity() > kKeptLimbs) {
      limbs = {};
      size = {};
    }
  }
};

LimbRows& limb_rows() {
  thread_local LimbRows rows;
  return rows;
}

// The same recurrence where no entry of B is negative, B[0] > 0 and the
// entries, their total, each ((n + 1) * j - k) * B[j] and each k * B[0] fit
// a word: then no Q[k] is negative, and the terms of positive and of
// negative factor gather in two unsigned sums whose difference,
// k * B0 * Q[k], is not negative either. Fixed-width limb arithmetic in one
// buffer then allocates nothing while it sums and never meets a sign
// change. Fills rows with B**n; false where B does not qualify (or, as a
// guard, a sum outgrows its width).
bool nonnegative_power_by_recurrence(const std::vector<mpz_class>& B, std::uint32_t n, LimbRows& rows) {
  const std::size_t d = B.size() - 1;
  const std::size_t degree = static_cast<std::size_t>(n) * d;
  std::vector<unsigned long> b(d + 1);
  unsigned long total = 0;
  for (std::size_t j = 0; j <= d; ++j) {
    if (sgn(B[j]) < 0 || !mpz_fits_ulong_p(B[j].get_mpz_t())) return false;
    b[j] = mpz_get_ui(B[j].get_mpz_t());
    if (__builtin_add_overflow(total, b[j], &total)) return false;
  }
  if (b[0] == 0) return false;
  unsigned long top_divisor;
  if (__builtin_mul_overflow(b[0], static_cast<unsigned long>(degree), &top_divisor)) return false;
  // Q[k] <= total**n, and a sum holds at most d terms each under one word
  // times a Q: two words over the largest Q cover both.
  mpz_class largest;
  mpz_ui_pow_ui(largest.get_mpz_t(), total, n);
  const std::size_t width = (mpz_sizeinbase(largest.get_mpz_t(), 2) + 2 * GMP_NUMB_BITS) / GMP_NUMB_BITS + 1;
  if (width * (degree + 1) * sizeof(mp_limb_t) > (std::size_t(16) << 20)) return false;
  // Row k holds Q[k] in its low size[k] limbs; nothing reads above them,
  // so the rows are not cleared.
  if (rows.limbs.size() < width * (degree + 1)) rows.limbs.resize(width * (degree + 1));
  rows.size.assign(degree + 1, 0);
  rows.width = width;
  mp_limb_t* const q = rows.limbs.data();
  std::vector<mp_size_t>& size = rows.size;
  {
    mpz_class first;
    mpz_ui_pow_ui(first.get_mpz_t(), b[0], n);
    size[0] = static_cast<mp_size_t>(mpz_size(first.get_mpz_t()));
    if (static_cast<std::size_t>(size[0]) > width) return false;
    std::copy_n(mpz_limbs_read(first.get_mpz_t()), size[0], q);
  }
  // The two sums, each with the count of its low limbs in use (the limbs
  // above are zero), so that the difference and the division take only
  // those.
  std::vector<mp_limb_t> positive(width, 0), negative(width, 0);
  std::size_t positive_used = 0, negative_used = 0;
  // Adds the product of a Q of s limbs and a word; false when the carry
  // leaves the width.
  const auto add_product = [width](std::vector<mp_limb_t>& sum, std::size_t& used, const mp_limb_t* x,
                                   std::size_t s, mp_limb_t factor) {
    mp_limb_t carry = mpn_addmul_1(sum.data(), x, static_cast<mp_size_t>(s), factor);
    for (; carry != 0; ++s) {
      if (s == width) return false;
      sum[s] += carry;
      carry = sum[s] < carry;
    }
    used = std::max(used, s);
    return true;
  };
  for (std::size_t k = 1; k <= degree; ++k) {
    const std::size_t top = std::min(k, d);
    for (std::size_t j = 1; j <= top; ++j) {
      const mp_size_t s = size[k - j];
      if (b[j] == 0 || s == 0) continue;
      const long factor = static_cast<long>((static_cast<std::uint64_t>(n) + 1) * j) - static_cast<long>(k);
      if (factor == 0) continue;
      const unsigned __int128 both =
          static_cast<unsigned __int128>(factor > 0 ? factor : -factor) * static_cast<unsigned __int128>(b[j]);
      if (both > static_cast<unsigned __int128>(GMP_NUMB_MAX)) return false;
      const bool added = factor > 0 ? add_product(positive, positive_used, q + (k - j) * width,
                                                  static_cast<std::size_t>(s), static_cast<mp_limb_t>(both))
                                    : add_product(negative, negative_used, q + (k - j) * width,
                                                  static_cast<std::size_t>(s), static_cast<mp_limb_t>(both));
      if (!added) return false;
    }
    const std::size_t used = std::max(positive_used, negative_used);
    mp_limb_t* qk = q + k * width;
    if (used > 0) {
      if (negative_used > 0 &&
          mpn_sub_n(positive.data(), positive.data(), negative.data(), static_cast<mp_size_t>(used)) != 0)
        return false;
      mpn_divexact_1(qk, positive.data(), static_cast<mp_size_t>(used), b[0] * static_cast<unsigned long>(k));
    }
    std::size_t s = used;
    while (s > 0 && qk[s - 1] == 0) --s;
    size[k] = static_cast<mp_size_t>(s);
    std::fill_n(positive.begin(), used, 0);
    std::fill_n(negative.begin(), used, 0);
    positive_used = negative_used = 0;
  }
  return true;
}

// In mpz_class terms of either sign.
std::vector<mpz_class> integer_power_by_recurrence(const std::vector<mpz_class>& B, std::uint32_t n) {
  const std::size_t d = B.size() - 1;
  const std::size_t degree = static_cast<std::size_t>(n) * d;
  // Room for the largest coefficient, at most (sum of |B[j]|)**n, in each
  // entry at once rather than by reallocations as the sums grow, while
  // that takes no more than 16 MB.
  mpz_class total = 0;
  for (const mpz_class& x : B) total += abs(x);
  const mp_bitcnt_t room = static_cast<mp_bitcnt_t>(n) * mpz_sizeinbase(total.get_mpz_t(), 2) + 64;
  std::vector<mpz_class> Q(degree + 1);
  if (room / 8 * (degree + 1) <= (std::size_t(16) << 20))
    for (mpz_class& q : Q) mpz_realloc2(q.get_mpz_t(), room);
  mpz_pow_ui(Q[0].get_mpz_t(), B[0].get_mpz_t(), n);
  // Coefficients that fit in a machine word, so that ((n + 1) * j - k) * B[j]
  // is one word when it fits and each term one multiply-add.
  std::vector<std::optional<long>> small(d + 1);
  for (std::size_t j = 0; j <= d; ++j)
    if (mpz_fits_slong_p(B[j].get_mpz_t())) small[j] = mpz_get_si(B[j].get_mpz_t());
  mpz_class sum, term, divisor;
  if (room / 8 <= (std::size_t(16) << 20)) {
    mpz_realloc2(sum.get_mpz_t(), room + 64);
    mpz_realloc2(term.get_mpz_t(), room + 64);
  }
  for (std::size_t k = 1; k <= degree; ++k) {
    sum = 0;
    const std::size_t top = std::min(k, d);
    for (std::size_t j = 1; j <= top; ++j) {
      if (sgn(B[j]) == 0) continue;
      const long factor = static_cast<long>((static_cast<std::uint64_t>(n) + 1) * j) - static_cast<long>(k);
      if (factor == 0) continue;
      if (small[j]) {
        const __int128 both = static_cast<__int128>(factor) * *small[j];
        if (both > 0 && both <= static_cast<__int128>(ULONG_MAX)) {
          mpz_addmul_ui(sum.get_mpz_t(), Q[k - j].get_mpz_t(), static_cast<unsigned long>(both));
          continue;
        }
        if (both < 0 && -both <= static_cast<__int128>(ULONG_MAX)) {
          mpz_submul_ui(sum.get_mpz_t(), Q[k - j].get_mpz_t(), static_cast<unsigned long>(-both));
          continue;
        }
      }
      mpz_mul_si(term.get_mpz_t(), Q[k - j].get_mpz_t(), factor);
      mpz_addmul(sum.get_mpz_t(), term.get_mpz_t(), B[j].get_mpz_t());
    }
    mpz_mul_ui(divisor.get_mpz_t(), B[0].get_mpz_t(), static_cast<unsigned long>(k));
    mpz_divexact(Q[k].get_mpz_t(), sum.get_mpz_t(), divisor.get_mpz_t());
  }
  return Q;
}

}  // namespace

Poly poly_pow(const Poly& a, std::uint32_t n) {
  if (n == 0) return with_coeffs(a, {mpq_class(1)});
  if (a.coeffs.empty()) return with_coeffs(a, {});
  // a = x**m * b with b(0) != 0, so a**n = x**(m*n) * b**n.
  std::size_t m = 0;
  while (sgn(a.coeffs[m]) == 0) ++m;
  const std::span<const mpq_class> b = std::span<const mpq_class>(a.coeffs).subspan(m);
  const std::size_t d = b.size() - 1;
  // Over the common denominator D the coefficients are integers B, and
  // b**n = B**n / D**n.
  mpz_class D = 1;
  for (const mpq_class& q : b) mpz_lcm(D.get_mpz_t(), D.get_mpz_t(), q.get_den_mpz_t());
  std::vector<mpz_class> B(b.size());
  for (std::size_t j = 0; j <= d; ++j) {
    mpz_divexact(B[j].get_mpz_t(), D.get_mpz_t(), b[j].get_den_mpz_t());
    B[j] *= b[j].get_num();
  }
  std::vector<mpq_class> c(m * n + static_cast<std::size_t>(n) * d + 1);
  // Where B has no negative entry, by the limb rows, which go straight into
  // the numerators; otherwise in mpz_class terms, moved in.
  LimbRows& rows = limb_rows();
  if (nonnegative_power_by_recurrence(B, n, rows)) {
    for (std::size_t k = 0; k < rows.size.size(); ++k) {
      const mp_size_t s = rows.size[k];
      if (s == 0) continue;
      mpz_ptr num = mpq_numref(c[m * n + k].get_mpq_t());
      std::copy_n(rows.limbs.data() + k * rows.width, s, mpz_limbs_write(num, s));
      mpz_limbs_finish(num, s);
    }
    rows.release_if_large();
  } else {
    rows.release_if_large();
    std::vector<mpz_class> Q = integer_power_by_recurrence(B, n);
    for (std::size_t k = 0; k < Q.size(); ++k) mpz_swap(mpq_numref(c[m * n + k].get_mpq_t()), Q[k].get_mpz_t());
  }
  // Integers are already in lowest terms; otherwise each is over D**n.
  if (D != 1) {
    mpz_class scale;
    mpz_pow_ui(scale.get_mpz_t(), D.get_mpz_t(), n);
    for (std::size_t k = m * n; k < c.size(); ++k) {
      mpq_class& q = c[k];
      mpz_set(mpq_denref(q.get_mpq_t()), scale.get_mpz_t());
      q.canonicalize();
    }
  }
  return with_coeffs(a, std::move(c));
}

Poly poly_monic(const Poly& a) {
  if (a.coeffs.empty()) return a;
  const mpq_class factor = 1 / a.coeffs.back();
  std::vector<mpq_class> c(a.coeffs);
  for (auto& x : c) x *= factor;
  return with_coeffs(a, std::move(c));
}

Poly poly_derivative(const Poly& a) {
  if (a.coeffs.size() < 2) return with_coeffs(a, {});
  std::vector<mpq_class> c(a.coeffs.size() - 1);
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = mpq_class(mpz_class(static_cast<unsigned long>(i + 1))) * a.coeffs[i + 1];
  return with_coeffs(a, std::move(c));
}

mpq_class poly_eval(std::span<const mpq_class> coeffs, const mpq_class& x) {
  mpq_class acc = 0;
  for (std::size_t i = coeffs.size(); i-- > 0;) acc = acc * x + coeffs[i];
  return acc;
}

bool expr_has_symbol(const Expr& e, std::string_view name) {
  switch (e.kind()) {
    case ExprKind::Symbol: return e.name() == name;
    case ExprKind::Sum:
    case ExprKind::Product:
    case ExprKind::Power:
    case ExprKind::Function:
      for (const Expr& c : e.args())
        if (expr_has_symbol(c, name)) return true;
      return false;
    default: return false;
  }
}

std::vector<Expr> coefficients_mul(std::span<const Expr> a, std::span<const Expr> b) {
  std::vector<Expr> c(a.size() + b.size() - 1, expr_integer(0));
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] = expr_sum({c[i + j], expr_product({a[i], b[j]})});
  return c;
}

namespace {

// The coefficient lists of the conversion, with the work spent so far:
// one unit per product of two entries. Past its limit, or past
// kPolyDegreeLimit, the expression counts as no polynomial.
struct Converter {
  std::string_view generator;
  std::uint64_t limit;
  std::uint64_t work = 0;

  std::optional<std::vector<Expr>> mul(std::span<const Expr> a, std::span<const Expr> b) {
    if (a.size() + b.size() - 2 > kPolyDegreeLimit) return std::nullopt;
    work += static_cast<std::uint64_t>(a.size()) * b.size();
    if (work > limit) return std::nullopt;
    return coefficients_mul(a, b);
  }

  std::optional<std::vector<Expr>> of(const Expr& e) {
    if (!expr_has_symbol(e, generator)) return one_entry(e);
    switch (e.kind()) {
      case ExprKind::Symbol: return std::vector<Expr>{expr_integer(0), expr_integer(1)};
      case ExprKind::Sum: {
        std::vector<Expr> acc = one_entry(expr_integer(0));
        for (const Expr& t : e.args()) {
          auto c = of(t);
          if (!c) return std::nullopt;
          if (c->size() > acc.size()) acc.resize(c->size(), expr_integer(0));
          work += c->size();
          for (std::size_t k = 0; k < c->size(); ++k) acc[k] = expr_sum({acc[k], (*c)[k]});
        }
        return acc;
      }
      case ExprKind::Product: {
        std::vector<Expr> acc = one_entry(expr_integer(1));
        for (const Expr& f : e.args()) {
          auto c = of(f);
          if (!c) return std::nullopt;
          auto next = mul(acc, *c);
          if (!next) return std::nullopt;
          acc = std::move(*next);
        }
        return acc;
      }
      case ExprKind::Power: {
        const Expr& p = e.exponent();
        if (!p.is(ExprKind::Rational) || p.rational().get_den() != 1 || sgn(p.rational()) < 0 ||
            p.rational() > kPolyExponentLimit)
          return std::nullopt;
        const unsigned long n = p.rational().get_num().get_ui();
        auto base = of(e.base());
        if (!base) return std::nullopt;
        std::vector<Expr> acc = one_entry(expr_integer(1));
        for (unsigned long k = 0; k < n; ++k) {
          auto next = mul(acc, *base);
          if (!next) return std::nullopt;
          acc = std::move(*next);
        }
        return acc;
      }
      default: return std::nullopt;
    }
  }
};

}  // namespace

std::optional<std::vector<Expr>> poly_coefficients(const Expr& e, std::string_view generator,
                                                   std::uint64_t work_limit) {
  Converter c{generator, work_limit};
  return c.of(e);
}

Expected<Poly, PolyFailure> poly_from_expr(const Expr& e, std::shared_ptr<const std::string> generator) {
  auto c = poly_coefficients(e, *generator);
  if (!c) return PolyFailure::NotPolynomial;
  std::vector<mpq_class> q;
  q.reserve(c->size());
  for (const Expr& x : *c) {
    if (!x.is(ExprKind::Rational)) return PolyFailure::IrrationalCoefficient;
    q.push_back(x.rational());
  }
  return poly_new(std::move(generator), std::move(q));
}

Expr poly_as_expr(const Poly& p) {
  if (!p.irrational) return poly_terms_expr(p);
  const Expr g = expr_symbol(p.generator ? *p.generator : std::string("x"));
  std::vector<Expr> terms;
  for (std::size_t k = 0; k < p.irrational->size(); ++k)
    terms.push_back(expr_product({(*p.irrational)[k], expr_pow(g, expr_integer(static_cast<long>(k)))}));
  return expr_sum(terms);
}

} // namespace zu
