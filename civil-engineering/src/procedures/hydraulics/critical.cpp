//===- critical.cpp - Critical depth, Froude number and alternate depths --===//

#include "procedures/hydraulics/critical.h"

#include "procedures/hydraulics/channels.h"
#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/finish.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

// A runtime function of one depth, as the root finder calls it.
template <class F>
PyValue residual_function(F residual) {
  return make_function([residual](std::span<const PyValue> args) -> PyResult {
    if (args.size() != 1) return type_error("the residual takes one depth");
    Num r = TRY(residual(Num(args[0])));
    return std::move(r).value();
  });
}

// Emin = yc + (Q/Ac)^2 / 2g, the specific energy at the critical depth;
// Q / Ac is computed afresh for it, as for Vc.
Status put_critical_flow(Outputs& out, const Num& Q, const Num& yc, const Num& Ac) {
  TRY(out.put("yc", yc));
  TRY(out.put("Ac", Ac));
  TRY(out.put("Vc", TRY(Q / Ac)));
  Num V = TRY(Q / Ac);
  Num two_g = TRY(2 * Num(gravity()));
  Num head = TRY(TRY(pow(V, 2)) / two_g);
  TRY(out.put("Emin", TRY(yc + head)));
  return Ok{};
}

} // namespace

// [SECTION] Critical depth

PyResult critical_depth_rectangular(PyValue Q_, PyValue b_) {
  const Num Q = std::move(Q_), b = std::move(b_);
  TRY(require_positive({{"Q", Q}, {"b", b}}));
  // yc = (q^2 / g)^(1/3), a float power with the exponent 1.0 / 3.0.
  Num q = TRY(Q / b);
  Num qq_g = TRY(TRY(q * q) / gravity());
  Num yc = TRY(pow(qq_g, TRY(Num(1.0) / 3.0)));
  // From the unrounded q and yc.
  Outputs out;
  TRY(out.put("yc", yc));
  TRY(out.put("Vc", TRY(q / yc)));
  TRY(out.put("Emin", TRY(1.5 * yc)));
  TRY(out.put("q", q));
  return std::move(out).dict();
}

PyResult critical_depth_trapezoidal(PyValue Q_, PyValue b_, PyValue z_) {
  const Num Q = std::move(Q_), b = std::move(b_), z = std::move(z_);
  // The discharge before the channel.
  TRY(require_positive({{"Q", Q}}));
  // b may be zero, so here b and z need only be finite.
  TRY(require_finite({{"b", b}, {"z", z}}));
  // A chain: 0 < z is asked only when 0 <= b holds.
  const bool shape_ok = TRY(le(0, b)) && TRY(lt(0, z));
  TRY(require(shape_ok, "need b >= 0 and z > 0 (z = 0 is a rectangular channel)"));
  // Q^2 T(y) - g A(y)^3: positive below the critical depth, negative above.
  PyValue f = residual_function([Q, b, z](const Num& y) -> NumResult {
    Num QQ = TRY(Q * Q);
    Num T = TRY(b + TRY(TRY(2 * z) * y));
    Num lhs = TRY(QQ * T);
    Num A = TRY(TRY(b + TRY(z * y)) * y);
    Num rhs = TRY(Num(gravity()) * TRY(pow(A, 3)));
    return lhs - rhs;
  });
  // The same bracket whatever the channel.
  Num yc = TRY(bisect_root(f, 1e-12, 10000.0, 300));
  Num Ac = TRY(TRY(b + TRY(z * yc)) * yc);
  Outputs out;
  TRY(put_critical_flow(out, Q, yc, Ac));
  return std::move(out).dict();
}

PyResult critical_depth_circular(PyValue Q_, PyValue D_) {
  const Num Q = std::move(Q_), D = std::move(D_);
  TRY(require_positive({{"Q", Q}, {"D", D}}));
  // Q^2 T(y) - g A(y)^3 with the circular segment's A and T.
  PyValue f = residual_function([D, Q](const Num& y) -> NumResult {
    CircularSegment s = TRY(circular_segment(D, y));
    Num lhs = TRY(TRY(Q * Q) * s.T);
    Num rhs = TRY(Num(gravity()) * TRY(pow(s.A, 3)));
    return lhs - rhs;
  });
  // Near the crown the top width closes and the balance has a second
  // root; the bracket stays below 0.95 D, where the residual must already
  // be negative.
  Num hi = TRY(0.95 * D);
  Num at_hi = TRY(value_call(f, std::span<const PyValue>(&hi.value(), 1)));
  TRY(require(TRY(lt(at_hi, 0)), "the critical depth would exceed 0.95 D: the conduit is too small for this discharge"));
  // The bracket runs from a hair above the invert to 0.95 D.
  Num lo = TRY(1e-12 * D);
  Num top = TRY(0.95 * D);
  Num yc = TRY(bisect_root(f, lo, top, 300));
  CircularSegment s = TRY(circular_segment(D, yc));
  Outputs out;
  TRY(put_critical_flow(out, Q, yc, s.A));
  return std::move(out).dict();
}

// [SECTION] Froude number and alternate depth

PyResult flow_regime(const PyValue& Fr) {
  Num d = TRY(abs(TRY(Num(Fr) - 1)));
  if (TRY(le(d, 1e-9))) return make_str("critical");
  if (TRY(lt(Fr, 1))) return make_str("subcritical");
  return make_str("supercritical");
}

PyResult channel_froude_number(PyValue Q_, PyValue b_, PyValue y_) {
  const Num Q = std::move(Q_), b = std::move(b_), y = std::move(y_);
  TRY(require_positive({{"Q", Q}, {"b", b}, {"y", y}}));
  Num V = TRY(Q / TRY(b * y));
  Num Fr = TRY(V / TRY(math("sqrt", TRY(Num(gravity()) * y))));
  // The regime from the unrounded Fr.
  Outputs out;
  TRY(out.put("Fr", Fr));
  TRY(out.put("V", V));
  out.put_text("regime", TRY(flow_regime(Fr)));
  return std::move(out).dict();
}

PyResult alternate_depth_rectangular(PyValue Q_, PyValue b_, PyValue y_) {
  const Num Q = std::move(Q_), b = std::move(b_), y = std::move(y_);
  const Num g = gravity();
  TRY(require_positive({{"Q", Q}, {"b", b}, {"y", y}}));
  // yc = (q^2 / g)^(1/3), as for the critical depth.
  Num q = TRY(Q / b);
  Num qq_g = TRY(TRY(q * q) / g);
  Num yc = TRY(pow(qq_g, TRY(Num(1.0) / 3.0)));
  // E = y + q^2 / (((2 g) y) y).
  Num qq = TRY(q * q);
  Num E = TRY(y + TRY(qq / TRY(TRY(TRY(2 * g) * y) * y)));
  Num Fr = TRY(q / TRY(y * TRY(math("sqrt", TRY(g * y)))));
  // At the critical depth both depths coincide.
  Num off = TRY(abs(TRY(Fr - 1)));
  TRY(require(TRY(lt(0.001, off)), "the flow is at critical depth: there is no distinct alternate depth"));
  // The specific energy at depth t minus E, g read at each call.
  PyValue f = residual_function([q, E](const Num& t) -> NumResult {
    Num qq = TRY(q * q);
    Num den = TRY(TRY(TRY(2 * Num(gravity())) * t) * t);
    return TRY(t + TRY(qq / den)) - E;
  });
  // A supercritical depth has its alternate between yc and E, a
  // subcritical one between a hair above zero and yc.
  Num y_alt = 0;
  if (TRY(lt(y, yc))) {
    y_alt = TRY(bisect_root(f, yc, E, 300));
  } else {
    Num lo = TRY(Num(1e-300) + TRY(yc * 1e-9));
    y_alt = TRY(bisect_root(f, lo, yc, 300));
  }
  Outputs out;
  TRY(out.put("E", E));
  TRY(out.put("y_alt", y_alt));
  TRY(out.put("yc", yc));
  TRY(out.put("Fr", Fr));
  out.put_text("regime", TRY(flow_regime(Fr)));
  return std::move(out).dict();
}

// The critical-flow condition Q^2 T = g A^3 at the returned depth and area,
// with the top width T = b + 2 z yc. Each side is formed in the order the
// procedure forms it, so a correct answer agrees to rounding.
PyResult critical_depth_trapezoidal_check(const PyValue& outputs, const PyValue& inputs) {
  Num Q = TRY(lookup(inputs, "Q"));
  Num b = TRY(lookup(inputs, "b"));
  Num z = TRY(lookup(inputs, "z"));
  Num yc = TRY(lookup(outputs, "yc"));
  Num Ac = TRY(lookup(outputs, "Ac"));
  Num g = gravity();
  Num Q2 = TRY(pow(Q, 2));
  Num zy = TRY(TRY(2 * z) * yc);
  Num T = TRY(b + zy);
  Num lhs = TRY(Q2 * T);
  Num A3 = TRY(pow(Ac, 3));
  Num rhs = TRY(g * A3);
  return relative_residual(TRY(finite_for_check(lhs)), TRY(finite_for_check(rhs)));
}

} // namespace zu::civil
