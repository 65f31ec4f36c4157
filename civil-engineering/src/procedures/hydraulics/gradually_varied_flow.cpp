//===- gradually_varied_flow.cpp - Length of a gradually varied flow profile --===//

#include "procedures/hydraulics/gradually_varied_flow.h"

#include <span>
#include <string>

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/formula.h"
#include "procedures/core/min_max.h"
#include "procedures/core/outputs.h"
#include "procedures/hydraulics/channels.h"
#include "procedures/hydraulics/manning.h"
#include "procedures/hydraulics/normal_depth.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/mpmath.h"

namespace zu::civil {

namespace {

// The one depth each of the procedure's functions is called with.
Result<Num> one_depth(std::span<const PyValue> args) {
  if (args.size() != 1) return type_error("a profile function takes one depth");
  return Num(args[0]);
}

// dx/dy = (1 - Fr^2) / (S0 - Sf) at depth y.
PyValue gvf_length_integrand(PyValue b, PyValue n, PyValue Q, PyValue S0) {
  return make_function([b, n, Q, S0](std::span<const PyValue> args) -> PyResult {
    const Num y = TRY(one_depth(args));
    auto [A, P, T] = TRY(rectangular_section_geometry(b, y));
    Num R = TRY(A / P);
    // Sf = ((n Q) / A)^2 / R^(4/3)
    Num loss = TRY(pow(TRY(TRY(Num(n) * Q) / A), 2));
    Num R43 = TRY(pow(R, TRY(Num(4.0) / 3.0)));
    Num Sf = TRY(loss / R43);
    // Fr^2 = Q^2 / (g A^2 y)
    Num QQ = TRY(Num(Q) * Q);
    Num gAAy = TRY(TRY(TRY(Num(gravity()) * A) * A) * y);
    Num Fr2 = TRY(QQ / gAAy);
    Num top = TRY(1 - Fr2);
    Num bottom = TRY(Num(S0) - Sf);
    Num dxdy = TRY(top / bottom);
    return std::move(dxdy).value();
  });
}

// What the quadrature calls: float() of its argument, then the integrand;
// the integrand's result goes back as it is.
PyValue float_argument_wrapper(PyValue integrand) {
  return make_function([integrand](std::span<const PyValue> args) -> PyResult {
    const Num y = TRY(one_depth(args));
    const PyValue x = TRY(py_float(y));
    return value_call(integrand, std::span<const PyValue>(&x, 1));
  });
}

// The signed integral of dx/dy from y1 to y2 at 15 digits, as a float.
NumResult profile_length(const PyValue& integrand, const Num& y1, const Num& y2) {
  const std::uint64_t previous = TRY(mp_precision_enter("workdps", PyValue::from_int(15)));
  MpPrecisionRestore restore(previous);
  const PyValue points = make_list({y1.value(), y2.value()});
  PyValue L = TRY(mpmath_call("quad", {float_argument_wrapper(integrand), points}));
  return Num(TRY(py_float(L)));
}

} // namespace

PyResult gradually_varied_flow_length(PyValue Q_, PyValue b_, PyValue S0_, PyValue n_, PyValue y1_, PyValue y2_) {
  const Num Q = std::move(Q_), b = std::move(b_), S0 = std::move(S0_), n = std::move(n_);
  const Num y1 = std::move(y1_), y2 = std::move(y2_);
  TRY(require_positive({{"Q", Q}, {"b", b}, {"y1", y1}, {"y2", y2}}));
  // The slope is checked under the name S, as every Manning procedure does.
  TRY(manning_checks(S0, n));
  // The depths differ by more than 1e-6 of the larger.
  Num tolerance = TRY(1e-6 * TRY(larger(y1, y2)));
  Num gap = TRY(abs(TRY(y1 - y2)));
  TRY(require(TRY(lt(tolerance, gap)), "the two depths must differ"));

  // yc = (q^2 / g)^(1/3)
  Num q = TRY(Q / b);
  Num qq_g = TRY(TRY(q * q) / gravity());
  Num yc = TRY(pow(qq_g, TRY(Num(1.0) / 3.0)));
  // yn: Manning's discharge equals Q, between zero depth and the limit.
  PyValue residual = target_residual(rect_manning_discharge(b, S0, n), Q);
  Num yn = TRY(bisect_root(residual, 0.0, kNormalDepthLimit, kNormalDepthHalvings));

  // Both depths on one side of yn and of yc, 2% clear of each.
  Num lo = TRY(smaller(y1, y2));
  Num hi = TRY(larger(y1, y2));
  const struct {
    const Num& depth;
    const char* name;
  } sides[] = {{yn, "normal"}, {yc, "critical"}};
  for (const auto& side : sides) {
    // The upper limit is compared only when the lower one holds.
    const bool in_band = TRY(lt(TRY(lo * 0.98), side.depth)) && TRY(lt(side.depth, TRY(hi * 1.02)));
    TRY(require(!in_band, std::string("the depths must stay on one side of (and 2% away from) the ") + side.name +
                              " depth"));
  }
  // Zone 1 above both depths, 3 below both, 2 between; M for a mild slope.
  char zone = '2';
  if (TRY(lt(TRY(larger(yn, yc)), lo)))
    zone = '1';
  else if (TRY(lt(hi, TRY(smaller(yn, yc)))))
    zone = '3';
  const char letter = TRY(lt(yc, yn)) ? 'M' : 'S';

  // Signed, from y1 to y2 in the order given.
  Num L = TRY(profile_length(gvf_length_integrand(b, n, Q, S0), y1, y2));

  Outputs out;
  TRY(out.put("L", L));
  TRY(out.put("yn", yn));
  TRY(out.put("yc", yc));
  const char profile[] = {letter, zone, '\0'};
  out.put_text("profile", make_str(profile));
  return std::move(out).dict();
}

} // namespace zu::civil
