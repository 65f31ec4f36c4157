//===- quadrature.h - Numerical integration in doubles ------------------------===//
//
// Two rules over one interval, both on complex values held as two doubles
// (a real integrand has imaginary part 0):
//   - tanh-sinh (double exponential) of increasing degree, each degree
//     reusing every node of the ones before, with an error estimate
//     extrapolated from the last three degrees; for finite intervals;
//   - adaptive Gauss-Kronrod (7, 15) with bisection of the interval of
//     largest error; for infinite ends, mapped onto [0, 1].
// The working precision p (bits) sets only the tolerances and the default
// degree; the arithmetic is double precision throughout.
//
// Every loop is bounded whatever the integrand does: the degree by
// kQuadDegreeLimit, the nodes of a degree by 20 * 2^d + 1, the bisections by
// kGaussKronrodSplits. Not converging is no failure: the last estimate is
// returned with its error.
//
#pragma once

#include <cstdint>

#include "zu/symbolic/callable.h"

namespace zu::numeric {

// A complex value of an integrand or an integral.
struct QuadValue {
  double re = 0.0;
  double im = 0.0;
};

// An integral over one interval and its error estimate.
struct QuadEstimate {
  QuadValue value;
  double error = 0.0;
};

// The integrand: its value at one point, or a stop (the caller keeps why).
using Integrand = FunctionRef<CallResult<QuadValue>(double)>;

// The highest tanh-sinh degree. Degree d costs about 3.3 * 2^d evaluations
// at 53 bits (more at higher precision, where the nodes run further out):
// beyond this the work stops being reasonable for doubles, whose accuracy
// no further degree improves.
inline constexpr std::uint64_t kQuadDegreeLimit = 14;
// The most bisections of the adaptive Gauss-Kronrod rule on one interval.
inline constexpr int kGaussKronrodSplits = 4000;

// eps = 2^(-p-2): the error at which a tanh-sinh degree is accepted.
double quad_eps(std::uint64_t precision);
// tol = 2^(-p-10): how close to 1 the tanh-sinh nodes go.
double quad_tol(std::uint64_t precision);
// The default maximal degree, trunc(max(log2(p / 30), 0) + 4) + 2: 6 below
// 60 bits, 7 from 60 to 119 bits. Not capped here.
std::uint64_t quad_default_degree(std::uint64_t precision);

// The tanh-sinh rule over a finite (a, b); a > b gives the negated integral.
// max_degree is raised to 1 and capped at kQuadDegreeLimit. The integrand's
// stop ends the rule, except at nodes that round onto an end of the
// interval or beyond it, where a stop, an infinity or a NaN counts as 0.
CallResult<QuadEstimate> tanh_sinh(Integrand f, double a, double b, std::uint64_t max_degree,
                                   std::uint64_t precision);

// The adaptive Gauss-Kronrod rule over (a, b), either end possibly infinite:
// a = b gives 0; a > b the negated integral with the same error; an infinite
// end maps the tail onto [0, 1] (t -> anchor +- (1 - t) / t, weight 1 / t^2),
// a doubly infinite interval adds the lower tail and then the upper one, both
// anchored at 0. A NaN end counts as finite.
CallResult<QuadEstimate> gauss_kronrod(Integrand f, double a, double b);

// One (7, 15) Gauss-Kronrod rule on [lo, hi]: the Kronrod value and, as the
// error, |Re| + |Im| of its difference from the Gauss value. The centre is
// evaluated first, then each node pair from the outermost, left before right.
CallResult<QuadEstimate> gauss_kronrod_15(Integrand g, double lo, double hi);

// The rule of gauss_kronrod_15 applied adaptively on [lo, hi]: the record of
// largest error is bisected until the summed error is at most
// max(1e-14 |value|, 1e-300), the interval can no longer be split, or
// kGaussKronrodSplits bisections are spent.
CallResult<QuadEstimate> gauss_kronrod_adaptive(Integrand g, double lo, double hi);

} // namespace zu::numeric
