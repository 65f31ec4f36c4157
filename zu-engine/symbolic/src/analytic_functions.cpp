//===- analytic_functions.cpp - Zeta, incomplete gamma, orthogonal polynomials --===//

#include "zu/symbolic/analytic_functions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <gmpxx.h>
#include <mpfr.h>

#include "zu/symbolic/nearest_double.h"

namespace zu::numeric {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// B_2j / (2j)! for j = 1 .. 10.
constexpr std::array<double, 10> kBernoulliOverFactorial = {
    1.0 / 12.0,          -1.0 / 720.0,          3.3068783068783064e-05, -8.267195767195768e-07, 2.08767569878681e-08,
    -5.284190138687493e-10, 1.338253653068468e-11, -3.3896802963225827e-13, 8.586062056277845e-15,
    -2.174868698558062e-16,
};

// The Lentz method's stand-ins for 0 and for its reciprocal.
constexpr double kTiny = 1e-300;
constexpr double kHuge = 9.999999999999999e299;

// n / 2^shift rounded once to the nearest double, subnormals included; NaN
// past the double range.
double scaled_integer_to_double(const mpz_class& n, long shift) {
  const double d = scaled_integer_to_nearest_double(n, shift);
  return std::isinf(d) ? kNaN : d;
}

// [SECTION] Exact recurrences as products of integer matrices

enum class Step : std::uint8_t { Chebyshev, Legendre };

struct Mat {
  mpz_class m00, m01, m10, m11;
};
struct Vec {
  mpz_class y;     // y_k
  mpz_class prev;  // y_(k-1)
};

Mat multiply(const Mat& X, const Mat& Y) {
  return {X.m00 * Y.m00 + X.m01 * Y.m10, X.m00 * Y.m01 + X.m01 * Y.m11, X.m10 * Y.m00 + X.m11 * Y.m10,
          X.m10 * Y.m01 + X.m11 * Y.m11};
}

Vec apply(const Mat& M, const Vec& v) { return {M.m00 * v.y + M.m01 * v.prev, M.m10 * v.y + M.m11 * v.prev}; }

// The step from (y_k, y_(k-1)) to 2^s (y_(k+1), y_k), times k + 1 for
// Legendre: T_(k+1) = 2x T_k - T_(k-1) and
// (k+1) P_(k+1) = (2k+1) x P_k - k P_(k-1), with x = a / 2^s.
Mat step_matrix(Step step, const mpz_class& a, const mpz_class& two_s, std::uint32_t k) {
  if (step == Step::Chebyshev) return {2 * a, -two_s, two_s, 0};
  const unsigned long k1 = k + 1;
  return {a * static_cast<unsigned long>(2 * k + 1), -two_s * static_cast<unsigned long>(k), two_s * k1, 0};
}

// A_(hi-1) ... A_lo by binary splitting: the products stay balanced, so the
// work is a few multiplications of the final size rather than n passes.
Mat matrix_chain(Step step, const mpz_class& a, const mpz_class& two_s, std::uint32_t lo, std::uint32_t hi) {
  if (hi - lo == 1) return step_matrix(step, a, two_s, lo);
  const std::uint32_t mid = lo + (hi - lo) / 2;
  return multiply(matrix_chain(step, a, two_s, mid, hi), matrix_chain(step, a, two_s, lo, mid));
}

} // namespace

// [SECTION] Riemann zeta

Expected<double, ZetaFailure> riemann_zeta(double s) {
  if (s == 1.0) return ZetaFailure::Pole;
  if (s <= 1.0) return ZetaFailure::NotAboveOne;
  // Beyond 60 every term past 3^-s is below half an ulp of 1.
  if (s > 60.0) return (std::pow(2.0, -s) + 1.0) + std::pow(3.0, -s);
  // Euler-Maclaurin with N = 12: the first eleven terms summed smallest first,
  // the integral of the tail, half the twelfth term, then the corrections.
  double S = 0.0;
  for (int k = 11; k >= 1; --k) S += std::pow(static_cast<double>(k), -s);
  const double A = std::pow(12.0, 1.0 - s);
  const double B = std::pow(12.0, -s) * 0.5;
  double C = std::pow(12.0, -1.0 - s);
  double rising = s;  // s (s+1) ... (s+2j-2)
  double result = (B + A / (s - 1.0)) + S;
  for (std::size_t j = 1; j <= kBernoulliOverFactorial.size(); ++j) {
    if (j >= 2) {
      const double k = static_cast<double>(2 * j);
      rising = rising * (s + k - 3.0) * (s + k - 2.0);
      C = C / 144.0;
    }
    result = result + kBernoulliOverFactorial[j - 1] * rising * C;
  }
  return result;
}

// [SECTION] Incomplete gamma

Expansion lower_gamma_series(double s, double x) {
  double ap = s;
  double term = 1.0 / s;
  double sum = term;
  int terms = 0;
  while (terms < kGammaSeriesTerms) {
    ++terms;
    ap = ap + 1.0;
    term = term * (x / ap);
    sum = sum + term;
    if (std::fabs(sum) * 1e-17 > std::fabs(term)) break;
  }
  return {sum, terms};
}

Expansion upper_gamma_fraction(double s, double x) {
  double b = x + 1.0 - s;
  double c = kHuge;
  double d = 1.0 / b;
  double h = d;
  int steps = 0;
  for (int i = 1; i <= kGammaFractionSteps; ++i) {
    steps = i;
    const double an = -static_cast<double>(i) * (static_cast<double>(i) - s);
    b = b + 2.0;
    d = an * d + b;
    d = std::fabs(d) < kTiny ? kHuge : 1.0 / d;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    const double del = d * c;
    h = h * del;
    if (std::fabs(del - 1.0) < 1e-17) break;
  }
  return {h, steps};
}

GammaPQ gamma_pq(double s, double x, double log_gamma_s) {
  if (x <= 0.0) return {0.0, 1.0};
  if (x == kInf) return {1.0, 0.0};
  const double pre = std::exp(s * std::log(x) - x - log_gamma_s);
  if (x < s + 1.0) {
    const double P = pre * lower_gamma_series(s, x).value;
    return {P, 1.0 - P};
  }
  const double Q = pre * upper_gamma_fraction(s, x).value;
  return {1.0 - Q, Q};
}

double regularized_gamma_integral(double s, double a, double b, double log_gamma_s) {
  const GammaPQ at_a = gamma_pq(s, a, log_gamma_s);
  const GammaPQ at_b = gamma_pq(s, b, log_gamma_s);
  return at_a.p < 0.5 ? at_b.p - at_a.p : at_a.q - at_b.q;
}

// [SECTION] Orthogonal polynomials

std::optional<std::uint32_t> orthogonal_degree(double n) {
  if (!(n == std::trunc(n)) || n < 0.0 || n > static_cast<double>(kOrthogonalDegreeLimit)) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

double orthogonal_poly_value(bool legendre, std::uint32_t n, double x) {
  if (n == 0) return 1.0;
  // x = a / 2^s exactly, a an integer and s >= 0 as small as can be.
  int exponent = 0;
  const double fraction = std::frexp(x, &exponent);
  mpz_class a;
  mpz_set_d(a.get_mpz_t(), std::ldexp(fraction, 53));
  long s = 53 - static_cast<long>(exponent);
  if (a == 0) {
    s = 0;
  } else {
    const long zeros = static_cast<long>(mpz_scan1(a.get_mpz_t(), 0));
    const long drop = s > 0 ? std::min(zeros, s) : zeros;
    a >>= static_cast<mp_bitcnt_t>(drop);
    s -= drop;
  }
  if (s < 0) {
    a <<= static_cast<mp_bitcnt_t>(-s);
    s = 0;
  }
  mpz_class two_s = 1;
  two_s <<= static_cast<mp_bitcnt_t>(s);
  // Both recurrences step the pair (y_k, y_(k-1)) by a 2x2 matrix; over
  // integers that is W = A_(n-1) ... A_1 (a, 2^s), and then
  //   T_n = W_0 / 2^(s n),
  //   P_n = W_0 / (n! 2^(s n)) = (W_0 2^n / n!) / 2^((s+1) n),
  // the last an exact division since 2^k P_k has integer coefficients.
  const Step step = legendre ? Step::Legendre : Step::Chebyshev;
  Vec w{a, two_s};
  if (n >= 2) w = apply(matrix_chain(step, a, two_s, 1, n), w);
  if (!legendre) return scaled_integer_to_double(w.y, s * static_cast<long>(n));
  mpz_class factorial;
  mpz_fac_ui(factorial.get_mpz_t(), n);
  w.y <<= n;
  mpz_divexact(w.y.get_mpz_t(), w.y.get_mpz_t(), factorial.get_mpz_t());
  return scaled_integer_to_double(w.y, (s + 1) * static_cast<long>(n));
}

} // namespace zu::numeric
