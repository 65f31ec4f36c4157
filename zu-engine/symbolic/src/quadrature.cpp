//===- quadrature.cpp - Numerical integration in doubles ------------------===//

#include "zu/symbolic/quadrature.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "zu/symbolic/sums.h"

namespace zu::numeric {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kInf = std::numeric_limits<double>::infinity();

double modulus(const QuadValue& v) { return std::hypot(v.re, v.im); }

QuadValue operator+(const QuadValue& x, const QuadValue& y) { return {x.re + y.re, x.im + y.im}; }
QuadValue operator-(const QuadValue& x, const QuadValue& y) { return {x.re - y.re, x.im - y.im}; }
// k v for a real k. An imaginary part that is exactly 0 stays 0: a real
// integrand has none, and an overflowing weight must not turn 0 into NaN
// (inf * 0) and a real integral into a complex one.
double times(double k, double part) { return part == 0.0 ? 0.0 : k * part; }
QuadValue scaled(double k, const QuadValue& v) { return {k * v.re, times(k, v.im)}; }

// [SECTION] tanh-sinh

// A node on an end of the interval or beyond it (where rounding put it):
// the integrand is still asked, but whatever goes wrong there counts as 0,
// so an integrable singularity at an end does not spoil the sum.
CallResult<QuadValue> guarded(Integrand f, double a, double b, double x) {
  if (std::min(a, b) < x && x < std::max(a, b)) return f(x);
  CallResult<QuadValue> v = f(x);
  if (!v.ok()) return QuadValue{};
  const QuadValue& q = v.value();
  if (!std::isfinite(q.re) || !std::isfinite(q.im)) return QuadValue{};
  return q;
}

// The error of the latest degree from the degree values so far: the change
// of the last step, extrapolated over the last three.
double estimate_error(const std::vector<QuadValue>& R, double absolute, std::uint64_t precision, double eps) {
  const std::size_t n = R.size();
  if (n < 2) return 0.0;
  if (n == 2) return modulus(R[1] - R[0]);
  const QuadValue& r0 = R[n - 1];
  const QuadValue& r1 = R[n - 2];
  const QuadValue& r2 = R[n - 3];
  if (r0.re == r1.re && r1.re == r2.re && r0.im == r1.im && r1.im == r2.im) return 0.0;
  const double d1 = modulus(r0 - r1);
  const double d2 = modulus(r0 - r2);
  const double D1 = std::log10(d1);
  const double D2 = std::log10(d2);
  // fmax and fmin pass over a NaN operand.
  const double D4 = std::fmin(0.0, std::fmax(std::fmax(D1 * D1 / D2, 2.0 * D1), -static_cast<double>(precision)));
  double exponent = std::trunc(D4);
  if (std::isnan(exponent)) exponent = 0.0;
  exponent = std::clamp(exponent, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  double e = std::pow(10.0, exponent);
  // Two agreeing degrees in a row at the limit of doubles: as good as it gets.
  const double scale = std::fmax(std::fmax(modulus(r0), absolute), DBL_MIN);
  if (d1 <= 1e-14 * scale && d2 <= 1e-13 * scale) e = std::fmin(e, eps);
  return e;
}

// [SECTION] Gauss-Kronrod (7, 15)

// The 15-point Kronrod nodes other than the centre, outermost first, and
// their weights; the 7-point Gauss rule uses every second of them.
constexpr std::array<double, 7> kKronrodNodes = {
    0.99145537112081263920685469752633, 0.94910791234275852452618968404785, 0.86486442335976907278971278864093,
    0.74153118559939443986386477328079, 0.58608723546769113029414484569301, 0.40584515137739716690660641207696,
    0.20778495500789846760068940377324,
};
constexpr std::array<double, 7> kKronrodWeights = {
    0.02293532201052922496373200805897, 0.06309209262997855329070066318920, 0.10479001032225018383987632254152,
    0.14065325971552591874518959051024, 0.16900472663926790282658342659855, 0.19035057806478540991325640242101,
    0.20443294007529889241416199923465,
};
constexpr double kKronrodCentreWeight = 0.20948214108472782801299917489171;
// Weights of the Gauss nodes kKronrodNodes[1], [3], [5], and of the centre.
constexpr std::array<double, 3> kGaussWeights = {0.12948496616886969327061143267908, 0.27970539148927666790146777142378,
                                                 0.38183005050511894495036977548898};
constexpr double kGaussCentreWeight = 0.41795918367346938775510204081633;

struct GkRecord {
  double lo;
  double hi;
  QuadEstimate estimate;
};

QuadEstimate list_sums(const std::vector<GkRecord>& list) {
  QuadEstimate total;
  for (const GkRecord& r : list) {
    total.value = total.value + r.estimate.value;
    total.error += r.estimate.error;
  }
  return total;
}

// The key of IEEE's total order of doubles: -NaN < -inf < ... < -0 < +0 <
// ... < +inf < +NaN.
std::int64_t total_order_key(double x) {
  auto bits = std::bit_cast<std::int64_t>(x);
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

} // namespace

double quad_eps(std::uint64_t precision) {
  return std::ldexp(1.0, -static_cast<int>(std::min<std::uint64_t>(precision, 4096)) - 2);
}

double quad_tol(std::uint64_t precision) {
  return std::ldexp(1.0, -static_cast<int>(std::min<std::uint64_t>(precision, 4096)) - 10);
}

std::uint64_t quad_default_degree(std::uint64_t precision) {
  const double level = std::fmax(std::log2(static_cast<double>(precision) / 30.0), 0.0) + 4.0;
  return static_cast<std::uint64_t>(std::trunc(level)) + 2;
}

CallResult<QuadEstimate> tanh_sinh(Integrand f, double a, double b, std::uint64_t max_degree,
                                   std::uint64_t precision) {
  const std::uint64_t D = std::clamp<std::uint64_t>(max_degree, 1, kQuadDegreeLimit);
  const double eps = quad_eps(precision);
  const double tol = quad_tol(precision);
  // A downward interval has a negative half-width: negative weights.
  const double half = (b - a) * 0.5;
  const double mid = (a + b) * 0.5;
  const double c = half * kHalfPi;

  std::vector<QuadValue> R;
  R.reserve(D);
  double absolute = 0.0;  // the integral of |f|, for the scale of the error test
  double e = 0.0;
  for (std::uint64_t d = 1; d <= D; ++d) {
    const double t0 = std::ldexp(1.0, -static_cast<int>(d));
    NeumaierSum sum_re, sum_im;
    double abs_sum = 0.0;
    double h = 2.0 * t0;  // later degrees visit only the new, odd multiples of t0
    if (d == 1) {
      const QuadValue centre = TRY(f(mid));
      sum_re = NeumaierSum(c * centre.re);
      sum_im = NeumaierSum(times(c, centre.im));
      abs_sum = std::fabs(c) * modulus(centre);
      h = t0;
    }
    const std::uint64_t steps = (std::uint64_t{20} << d) + 1;
    for (std::uint64_t k = 0; k < steps; ++k) {
      const double t = t0 + static_cast<double>(k) * h;
      const double u = kHalfPi * std::sinh(t);
      // 1 - tanh(u) without cancellation.
      const double delta = 2.0 / (std::exp(2.0 * u) + 1.0);
      if (tol >= delta) break;
      const double cosh_u = std::cosh(u);
      const double w = c * std::cosh(t) / (cosh_u * cosh_u);
      const QuadValue right = TRY(guarded(f, a, b, b - delta * half));
      const QuadValue left = TRY(guarded(f, a, b, a + delta * half));
      sum_re.add(w * (right.re + left.re));
      sum_im.add(times(w, right.im + left.im));
      abs_sum += std::fabs(w) * (modulus(right) + modulus(left));
    }
    QuadValue S{sum_re.value(), sum_im.value()};
    if (!R.empty()) S = S + scaled(1.0 / (2.0 * t0), R.back());
    R.push_back(scaled(t0, S));
    absolute = t0 * (d >= 2 ? abs_sum + absolute / (2.0 * t0) : abs_sum);
    e = estimate_error(R, absolute, precision, eps);
    if (d >= 2 && eps >= e) break;
  }
  return QuadEstimate{R.back(), e};
}

CallResult<QuadEstimate> gauss_kronrod_15(Integrand g, double lo, double hi) {
  const double c = (lo + hi) * 0.5;
  const double r = (hi - lo) * 0.5;
  const QuadValue centre = TRY(g(c));
  std::array<QuadValue, 7> pair_sums;
  for (std::size_t i = 0; i < kKronrodNodes.size(); ++i) {
    const QuadValue left = TRY(g(c - kKronrodNodes[i] * r));
    const QuadValue right = TRY(g(c + kKronrodNodes[i] * r));
    pair_sums[i] = left + right;
  }
  QuadValue K = scaled(kKronrodCentreWeight, centre);
  for (std::size_t i = 0; i < kKronrodNodes.size(); ++i) K = K + scaled(kKronrodWeights[i], pair_sums[i]);
  QuadValue G = scaled(kGaussCentreWeight, centre);
  for (std::size_t j = 0; j < kGaussWeights.size(); ++j) G = G + scaled(kGaussWeights[j], pair_sums[2 * j + 1]);
  const QuadValue diff = scaled(r, K - G);
  return QuadEstimate{scaled(r, K), std::fabs(diff.re) + std::fabs(diff.im)};
}

CallResult<QuadEstimate> gauss_kronrod_adaptive(Integrand g, double lo, double hi) {
  std::vector<GkRecord> list;
  list.push_back({lo, hi, TRY(gauss_kronrod_15(g, lo, hi))});
  int splits = 0;
  for (;;) {
    const QuadEstimate total = list_sums(list);
    if (total.error <= std::fmax(1e-14 * modulus(total.value), 1e-300)) return total;
    // The record of largest error, the last among equals; the last record
    // takes its place.
    std::size_t worst = 0;
    for (std::size_t i = 1; i < list.size(); ++i)
      if (total_order_key(list[i].estimate.error) >= total_order_key(list[worst].estimate.error)) worst = i;
    const GkRecord record = list[worst];
    list[worst] = list.back();
    list.pop_back();
    const double m = (record.lo + record.hi) * 0.5;
    if (!(record.lo < m && m < record.hi)) {
      // No double left between the ends: this is as fine as it gets.
      list.push_back({record.lo, record.hi, TRY(gauss_kronrod_15(g, record.lo, record.hi))});
      return list_sums(list);
    }
    list.push_back({record.lo, m, TRY(gauss_kronrod_15(g, record.lo, m))});
    list.push_back({m, record.hi, TRY(gauss_kronrod_15(g, m, record.hi))});
    if (++splits == kGaussKronrodSplits) return list_sums(list);
  }
}

CallResult<QuadEstimate> gauss_kronrod(Integrand f, double a, double b) {
  if (a == b) return QuadEstimate{};
  if (a > b) {
    QuadEstimate flipped = TRY(gauss_kronrod(f, b, a));
    flipped.value = {-flipped.value.re, -flipped.value.im};
    return flipped;
  }
  // The tails on [0, 1]: t -> anchor + (1 - t) / t upwards, anchor - (1 - t) / t
  // downwards, each with the weight 1 / t^2 of the substitution.
  auto tail = [&f](double anchor, double direction) {
    return [&f, anchor, direction](double t) -> CallResult<QuadValue> {
      const QuadValue v = TRY(f(anchor + direction * ((1.0 - t) / t)));
      const double t2 = t * t;
      return QuadValue{v.re / t2, v.im == 0.0 ? 0.0 : v.im / t2};
    };
  };
  const bool lower_infinite = a == -kInf;
  const bool upper_infinite = b == kInf;
  if (lower_infinite && upper_infinite) {
    auto lower = tail(0.0, -1.0);
    auto upper = tail(0.0, 1.0);
    const QuadEstimate below = TRY(gauss_kronrod_adaptive(lower, 0.0, 1.0));
    const QuadEstimate above = TRY(gauss_kronrod_adaptive(upper, 0.0, 1.0));
    return QuadEstimate{below.value + above.value, below.error + above.error};
  }
  if (upper_infinite) {
    auto upper = tail(a, 1.0);
    return gauss_kronrod_adaptive(upper, 0.0, 1.0);
  }
  if (lower_infinite) {
    auto lower = tail(b, -1.0);
    return gauss_kronrod_adaptive(lower, 0.0, 1.0);
  }
  return gauss_kronrod_adaptive(f, a, b);
}

} // namespace zu::numeric
