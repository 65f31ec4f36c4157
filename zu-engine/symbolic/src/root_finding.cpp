//===- root_finding.cpp - A root inside a bracket by bisection ------------===//

#include "zu/symbolic/root_finding.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zu::numeric {

namespace {

// The sign of a value, none for NaN (which matches no sign).
std::optional<double> sign_of(double v) {
  if (std::isnan(v)) return std::nullopt;
  return std::copysign(1.0, v);
}

bool same_sign(double x, double y) {
  const auto sx = sign_of(x), sy = sign_of(y);
  return sx && sy && *sx == *sy;
}

} // namespace

Expected<double, RootFailure> bisect_bracket(RealFunction f, double a, double b) {
  const auto eval = [&f](double x) -> Expected<double, RootFailure> {
    CallResult<double> v = f(x);
    if (!v.ok()) return RootFailure::Stopped;
    return v.value();
  };
  double fa = TRY(eval(a));
  const double fb = TRY(eval(b));
  if (fa == 0.0) return a;
  if (fb == 0.0) return b;
  if (same_sign(fa, fb)) return RootFailure::NoSignChange;
  for (int step = 0; step < kBisectionSteps; ++step) {
    const double m = (b + a) * 0.5;
    // No double left strictly between the ends.
    if (m <= std::min(a, b) || m >= std::max(a, b)) return m;
    const double fm = TRY(eval(m));
    if (fm == 0.0) return m;
    if (same_sign(fm, fa)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return (b + a) * 0.5;
}

} // namespace zu::numeric
