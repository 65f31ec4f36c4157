//===- analytic_functions.h - Zeta, incomplete gamma, orthogonal polynomials ---===//
//
// Special functions in doubles, each by one fixed method:
//   - the Riemann zeta function for real s > 1 by Euler-Maclaurin summation
//     cut at N = 12 with ten Bernoulli terms;
//   - the regularized incomplete gamma pair P, Q by the power series below
//     x = s + 1 and by the modified Lentz continued fraction above, each
//     with a fixed bound on its terms (running out is no failure);
//   - Chebyshev polynomials of the first kind and Legendre polynomials at a
//     double, computed exactly over the integers and rounded once.
// Log-gamma and gamma are the caller's: the regularized functions take
// ln Gamma(s) as an argument.
//
#pragma once

#include <cstdint>
#include <optional>

#include "zu/base/result.h"

namespace zu::numeric {

// [SECTION] Riemann zeta

enum class ZetaFailure : std::uint8_t {
  Pole,         // s = 1
  NotAboveOne,  // s < 1
};

// zeta(s) for s > 1; a NaN s gives NaN.
Expected<double, ZetaFailure> riemann_zeta(double s);

// [SECTION] Incomplete gamma

inline constexpr int kGammaSeriesTerms = 100000;
inline constexpr int kGammaFractionSteps = 99999;

// How a bounded expansion ended: its value and the terms or steps it took.
struct Expansion {
  double value = 0.0;
  int steps = 0;
};

// sum_{k>=0} x^k / (s (s+1) ... (s+k)), until a term falls below 1e-17 of
// the sum, at most kGammaSeriesTerms terms after the first.
Expansion lower_gamma_series(double s, double x);
// The continued fraction of Gamma(s, x) e^x x^-s by the modified Lentz
// method, until a step changes the value by less than 1e-17, at most
// kGammaFractionSteps steps.
Expansion upper_gamma_fraction(double s, double x);

// P(s, x) = gamma(s, x) / Gamma(s) and Q(s, x) = 1 - P(s, x).
struct GammaPQ {
  double p = 0.0;
  double q = 1.0;
};

// P and Q for s > 0 with log_gamma_s = ln Gamma(s) (+inf when the caller
// cannot give it): (0, 1) for x <= 0, (1, 0) for x = +inf, the series below
// x = s + 1 and the continued fraction from there.
GammaPQ gamma_pq(double s, double x, double log_gamma_s);

// The regularized integral of t^(s-1) e^-t / Gamma(s) from a to b (b = +inf
// for the upper function): P(s, b) - P(s, a) while P(s, a) < 0.5, else
// Q(s, a) - Q(s, b), so that neither tail loses its digits to cancellation.
// The caller checks s > 0.
double regularized_gamma_integral(double s, double a, double b, double log_gamma_s);

// [SECTION] Orthogonal polynomials

inline constexpr std::uint32_t kOrthogonalDegreeLimit = 5000;

// The degree of a double: an integral value from 0 to
// kOrthogonalDegreeLimit, else nothing (NaN and infinities included).
std::optional<std::uint32_t> orthogonal_degree(double n);

// T_n(x) (legendre false) or P_n(x) (legendre true) at a finite x, exactly
// over the rationals and then rounded to the nearest double (ties to even,
// subnormals rounded once); NaN when the exact value lies beyond the double
// range.
double orthogonal_poly_value(bool legendre, std::uint32_t n, double x);

} // namespace zu::numeric
