//===- stress_below_loads.cpp - Vertical stress below uniform surface loads --===//

#include "procedures/foundations/stress_below_loads.h"

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/math.h"

namespace zu::civil {

namespace {

constexpr double kPi = 3.141592653589793;

// dsigma = q I, from the unrounded I.
PyResult stress_and_factor(const Num& q, const Num& I) {
  Outputs out;
  TRY(out.put("dsigma", TRY(q * I)));
  TRY(out.put("I", I));
  return std::move(out).dict();
}

} // namespace

PyResult rect_load_influence(const PyValue& m_, const PyValue& n_) {
  const Num m = m_, n = n_;
  Num s = TRY(TRY(TRY(m * m) + TRY(n * n)) + 1);
  Num A = TRY(TRY(TRY(2 * m) * n) * TRY(math("sqrt", s)));
  Num mn2 = TRY(TRY(TRY(m * m) * n) * n);
  Num P = TRY(TRY(TRY(A / TRY(s + mn2)) * TRY(s + 1)) / s);
  // The two-argument arc tangent: past m^2 n^2 = s the angle lies between
  // pi/2 and pi, where the one-argument form would need pi added.
  Num below = TRY(s - mn2);
  Num T = TRY(math_atan2(A, below));
  Num I = TRY(TRY(P + T) / TRY(4 * Num(kPi)));
  return std::move(I).value();
}

PyResult stress_below_strip_load(PyValue q_, PyValue B_, PyValue z_, PyValue x_) {
  const Num q = std::move(q_), B = std::move(B_), z = std::move(z_), x = std::move(x_);
  TRY(require_positive({{"q", q}, {"B", B}, {"z", z}}));
  // Any finite offset, inside or outside the loaded width, either side.
  TRY(require_finite({{"x", x}}));
  Num h = TRY(B / 2);
  // atan(u/z) + u z/(u^2 + z^2) at one edge u of the strip.
  auto edge_term = [&z](const Num& u) -> NumResult {
    Num angle = TRY(math("atan", TRY(u / z)));
    Num uz = TRY(u * z);
    Num r2 = TRY(TRY(u * u) + TRY(z * z));
    return angle + TRY(uz / r2);
  };
  Num term1 = TRY(edge_term(TRY(x + h)));
  Num term2 = TRY(edge_term(TRY(x - h)));
  // Far off the strip both edges see nearly the same angle: what their
  // difference keeps below the rounding of the terms is no stress but
  // their last digits (-7e-17 at 1000 m beside a 2 m strip), and reads 0.
  Num size = TRY(TRY(abs(term1)) + TRY(abs(term2)));
  Num I = TRY(TRY(snap_to_zero(TRY(term1 - term2), size)) / kPi);
  return stress_and_factor(q, I);
}

PyResult stress_below_rectangular_load(PyValue q_, PyValue B_, PyValue L_, PyValue z_, PyValue position) {
  const Num q = std::move(q_), B = std::move(B_), L = std::move(L_), z = std::move(z_);
  TRY(require_positive({{"q", q}, {"B", B}, {"L", L}, {"z", z}}));
  const bool corner = position.is_str() && position.as_str() == "corner";
  const bool centre = position.is_str() && position.as_str() == "centre";
  TRY(require(corner || centre, "position is corner or centre"));
  Num I = 0.0;
  if (corner) {
    Num m = TRY(B / z);
    Num n = TRY(L / z);
    I = TRY(rect_load_influence(m, n));
  } else {
    // Four quarter rectangles meet at the centre.
    Num m = TRY(TRY(B / 2) / z);
    Num n = TRY(TRY(L / 2) / z);
    I = TRY(4 * Num(TRY(rect_load_influence(m, n))));
  }
  return stress_and_factor(q, I);
}

PyResult stress_below_circular_load(PyValue q_, PyValue a_, PyValue z_) {
  const Num q = std::move(q_), a = std::move(a_), z = std::move(z_);
  TRY(require_positive({{"q", q}, {"a", a}, {"z", z}}));
  Num r = TRY(a / z);
  Num inverse = TRY(1 / TRY(1 + TRY(pow(r, 2))));
  Num I = TRY(1 - TRY(pow(inverse, 1.5)));
  return stress_and_factor(q, I);
}

} // namespace zu::civil
