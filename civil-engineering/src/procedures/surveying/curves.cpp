//===- curves.cpp - Horizontal circular and vertical parabolic curves -----===//

#include "procedures/surveying/curves.h"

#include <span>
#include <utility>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

// f(s) for a function value of one station.
NumResult at_station(const PyValue& f, const Num& s) {
  PyValue y = TRY(value_call(f, std::span<const PyValue>(&s.value(), 1)));
  return Num(std::move(y));
}

} // namespace

PyResult horizontal_circular_curve(PyValue R_, PyValue Delta_, PyValue PI_) {
  const Num R = std::move(R_), Delta = std::move(Delta_), PI = std::move(PI_);
  TRY(require_positive({{"R", R}}));
  TRY(require_finite({{"Delta", Delta}, {"PI", PI}}));
  const bool turns = TRY(lt(0, Delta)) && TRY(lt(Delta, 180));
  TRY(require(turns, "the deflection angle must lie between 0 and 180 degrees"));
  // Half the deflection lies strictly between 0 and pi/2, so no function
  // below meets its domain edge.
  Num D = TRY(math("radians", Delta));
  Num h = TRY(D / 2);
  Num T = TRY(R * TRY(math("tan", h)));
  Num L = TRY(R * D);
  Num sin_h = TRY(math("sin", h));
  Num LC = TRY(TRY(2 * R) * sin_h);
  Num cos_h = TRY(math("cos", h));
  Num E = TRY(R * TRY(TRY(Num(1) / cos_h) - 1));
  Num M = TRY(R * TRY(Num(1) - cos_h));
  Num PC = TRY(PI - T);
  Num PT = TRY(TRY(PI - T) + L);
  Outputs out;
  TRY(out.put("T", T));
  TRY(out.put("L", L));
  TRY(out.put("LC", LC));
  TRY(out.put("E", E));
  TRY(out.put("M", M));
  TRY(out.put("PC", PC));
  TRY(out.put("PT", PT));
  return std::move(out).dict();
}

PyValue parabolic_curve_elevation(PyValue y0_, PyValue g1_, PyValue s0_, PyValue r_) {
  return make_function([y0 = Num(std::move(y0_)), g1 = Num(std::move(g1_)), s0 = Num(std::move(s0_)),
                        r = Num(std::move(r_))](std::span<const PyValue> args) -> PyResult {
    const Num s = args[0];
    Num a = TRY(s - s0);
    Num t = TRY(y0 + TRY(g1 * a));
    Num b = TRY(pow(TRY(s - s0), 2));
    Num rise = TRY(TRY(r * b) / 2);
    return TRY(t + rise).value();
  });
}

PyResult vertical_parabolic_curve(PyValue g1_, PyValue g2_, PyValue L_, PyValue PVI_, PyValue elev_PVI_, PyValue x_) {
  const Num g1 = std::move(g1_), g2 = std::move(g2_), L = std::move(L_);
  const Num PVI = std::move(PVI_), elev_PVI = std::move(elev_PVI_), x = std::move(x_);
  // L is tested on its own, after the others are known to be finite.
  TRY(require_finite({{"g1", g1}, {"g2", g2}, {"PVI", PVI}, {"elev_PVI", elev_PVI}, {"x", x}}));
  TRY(require_positive({{"L", L}}));
  // A grade of 3 where 3 % was meant is caught here.
  const bool fractions = TRY(lt(TRY(abs(g1)), 0.3)) && TRY(lt(TRY(abs(g2)), 0.3));
  TRY(require(fractions, "grades are fractions (or %) below 30%"));
  TRY(require(!eq(g1, g2), "the grades must differ"));
  Num BVC = TRY(PVI - TRY(L / 2));
  // 1e-9 m of slack at either end, for stations computed by the caller.
  const bool on_curve =
      TRY(le(TRY(BVC - 1e-9), x)) && TRY(le(x, TRY(TRY(BVC + L) + 1e-9)));
  TRY(require(on_curve, "the station must lie on the curve (between BVC and EVC)"));

  // An elevation is a difference of terms of a few metres each; what is
  // left of them below 1e-12 of their size (the twelve digits every output
  // keeps) is rounding, and the elevation is 0: elev_PVI = 1.2 m with grades
  // 0.03 and -0.02 over 200 m turns at exactly 0 m, not at -4.4e-16 m.
  Num half_rise = TRY(TRY(g1 * L) / 2);
  Num elev_BVC = TRY(snap_to_zero(TRY(elev_PVI - half_rise), TRY(TRY(abs(elev_PVI)) + TRY(abs(half_rise)))));
  Num a = TRY(TRY(g2 - g1) / L);
  // Along the curve no term passes |elev_BVC| + |g1| L + |g2 - g1| L / 2.
  Num size = TRY(TRY(TRY(abs(elev_BVC)) + TRY(TRY(abs(g1)) * L)) + TRY(TRY(TRY(abs(TRY(g2 - g1))) * L) / 2));
  const PyValue y = parabolic_curve_elevation(elev_BVC, g1, BVC, a);
  // The grade g1 + a (s - BVC) is zero at the vertex. A rate of change that
  // underflows to zero (grades a few subnormals apart, or an extremely long
  // curve) leaves no vertex at all: the grade keeps its sign along the whole
  // curve, as for a vertex off it, and g1 / a is never formed.
  Num x_turn = BVC;
  bool inside = false;
  if (!eq(a, 0)) {
    x_turn = TRY(BVC - TRY(g1 / a));
    inside = TRY(lt(BVC, x_turn)) && TRY(lt(x_turn, TRY(BVC + L)));
  }
  if (!inside) {
    // The extreme is then at an end: the higher one on a crest, the lower
    // one on a sag; equal ends give the EVC on a crest, the BVC on a sag.
    Num EVC = TRY(BVC + L);
    Num yB = TRY(at_station(y, BVC));
    Num yE = TRY(at_station(y, EVC));
    const bool end_lower = TRY(lt(yE, yB));
    const bool crest = TRY(lt(g2, g1));
    x_turn = end_lower == crest ? BVC : EVC;
  }
  Outputs out;
  TRY(out.put("elev", TRY(snap_to_zero(TRY(at_station(y, x)), size))));
  TRY(out.put("x_turn", x_turn));
  TRY(out.put("elev_turn", TRY(snap_to_zero(TRY(at_station(y, x_turn)), size))));
  TRY(out.put("r", TRY(a * 100)));
  TRY(out.put("BVC", BVC));
  TRY(out.put("elev_BVC", elev_BVC));
  return std::move(out).dict();
}

} // namespace zu::civil
