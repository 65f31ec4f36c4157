//===- normal_depth.cpp - Normal depth of uniform flow by bisection -------===//

#include "procedures/hydraulics/normal_depth.h"

#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "procedures/hydraulics/channels.h"
#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/finish.h"
#include "procedures/hydraulics/manning.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/math.h"

namespace zu::civil {

namespace {

// The one depth a discharge function is called with.
Result<Num> depth_argument(std::span<const PyValue> args) {
  if (args.size() != 1) return type_error("a discharge function takes one depth");
  return Num(args[0]);
}

// The parts of Manning's formula that are the same at every depth: the
// exponent 2.0 / 3.0 and the root of the slope, through the runtime's own
// square root; nothing when a lane could not follow the runtime.
struct ManningConstants {
  double e;
  double s;
  double n;
};

std::optional<ManningConstants> manning_constants(const PyValue& S, const PyValue& n) {
  if (!S.is_float() || !n.is_float()) return std::nullopt;
  PyResult root = math_sqrt(S);
  if (!root.ok() || !root.value().is_float()) return std::nullopt;
  // A zero n would fail the division.
  if (n.as_float() == 0.0) return std::nullopt;
  return ManningConstants{2.0 / 3.0, root.value().as_float(), n.as_float()};
}

// Manning's velocity R^e s / n in doubles, R ** e as the runtime's float
// power gives it; nothing when the power fails or is no float.
std::optional<double> manning_velocity_doubles(const ManningConstants& c, double R) {
  // Fast path: a positive finite base to the finite nonzero e is std::pow,
  // unless that overflows (the runtime's float power on these operands).
  if (R > 0.0 && R <= std::numeric_limits<double>::max()) {
    const double p = std::pow(R, c.e);
    if (std::isinf(p)) return std::nullopt;
    return p * c.s / c.n;
  }
  const PyResult p = float_pow(R, c.e);
  if (!p.ok() || !p.value().is_float()) return std::nullopt;
  return p.value().as_float() * c.s / c.n;
}

// Manning's discharge of a rectangle in doubles, operation for operation
// as rect_manning_discharge computes it in floats.
struct RectDischarge {
  double b;
  ManningConstants c;

  std::optional<FloatStep> operator()(double y) const {
    // 0 < y
    if (!(0.0 < y)) return FloatStep{0.0, 1};
    const double A = b * y;
    const double P = b + 2.0 * y;
    // A zero perimeter would fail the division.
    if (P == 0.0) return std::nullopt;
    const std::optional<double> V = manning_velocity_doubles(c, A / P);
    if (!V) return std::nullopt;
    // 0 < y, b * y, 2 * y, b + 2y, A / P, 2.0 / 3.0, p * s, / n, V * b, * y
    return FloatStep{*V * b * y, 10};
  }
};

std::optional<RectDischarge> rect_discharge(const PyValue& b, const PyValue& S, const PyValue& n) {
  if (!b.is_float()) return std::nullopt;
  const std::optional<ManningConstants> c = manning_constants(S, n);
  if (!c) return std::nullopt;
  return RectDischarge{b.as_float(), *c};
}

// Manning's discharge of a trapezoid in doubles, operation for operation
// as trap_manning_discharge computes it in floats.
struct TrapDischarge {
  double b;
  double z;
  double root;  // sqrt(1 + z z) of the wetted perimeter, the same at every depth
  ManningConstants c;

  std::optional<FloatStep> operator()(double y) const {
    // y <= 0
    if (y <= 0.0) return FloatStep{0.0, 1};
    const double A = (b + z * y) * y;
    const double P = b + 2.0 * y * root;
    // A zero perimeter would fail the division.
    if (P == 0.0) return std::nullopt;
    const std::optional<double> V = manning_velocity_doubles(c, A / P);
    if (!V) return std::nullopt;
    // y <= 0; the section: z y, b + z y, * y, 2 y, z z, 1 + z z, 2y * root,
    // b + side, 2 z, * y, b + spread; A / P, 2.0 / 3.0, p * s, / n, V * A.
    return FloatStep{*V * A, 17};
  }
};

std::optional<TrapDischarge> trap_discharge(const PyValue& b, const PyValue& z, const PyValue& S, const PyValue& n) {
  if (!b.is_float() || !z.is_float()) return std::nullopt;
  const std::optional<ManningConstants> c = manning_constants(S, n);
  if (!c) return std::nullopt;
  const double zs = z.as_float();
  PyResult root = math_sqrt(PyValue::from_float(1.0 + zs * zs));
  if (!root.ok() || !root.value().is_float()) return std::nullopt;
  return TrapDischarge{b.as_float(), zs, root.value().as_float(), *c};
}

template <class Discharge>
FloatLane lane_of(const std::optional<Discharge>& d) {
  if (!d) return {};
  return *d;
}

// f(y) - Q in doubles, one more step.
template <class Discharge>
FloatLane residual_lane_of(const std::optional<Discharge>& d, const PyValue& Q) {
  if (!d || !Q.is_float()) return {};
  return [d = *d, q = Q.as_float()](double y) -> std::optional<FloatStep> {
    const std::optional<FloatStep> fy = d(y);
    if (!fy) return std::nullopt;
    return FloatStep{fy->value - q, fy->steps + 1};
  };
}

} // namespace

PyValue rect_manning_discharge(PyValue b, PyValue S, PyValue n) {
  return make_function([b, S, n](std::span<const PyValue> args) -> PyResult {
    const Num y = TRY(depth_argument(args));
    if (!TRY(lt(0, y))) return PyValue::from_float(0.0);
    auto [A, P, T] = TRY(rectangular_section_geometry(b, y));
    Num R = TRY(A / P);
    Num V = TRY(manning_velocity_formula(R, S, n));
    Num Q = TRY(TRY(V * b) * y);
    return std::move(Q).value();
  });
}

PyValue trap_manning_discharge(PyValue b, PyValue z, PyValue S, PyValue n) {
  return make_function([b, z, S, n](std::span<const PyValue> args) -> PyResult {
    const Num y = TRY(depth_argument(args));
    if (TRY(le(y, 0))) return PyValue::from_float(0.0);
    auto [A, P, T] = TRY(trapezoidal_section_geometry(b, y, z));
    Num R = TRY(A / P);
    Num V = TRY(manning_velocity_formula(R, S, n));
    Num Q = TRY(V * A);
    return std::move(Q).value();
  });
}

PyValue target_residual(PyValue f, PyValue Q) {
  return make_function([f, Q](std::span<const PyValue> args) -> PyResult {
    Num fy = TRY(value_call(f, args));
    Num r = TRY(fy - Q);
    return std::move(r).value();
  });
}

PyResult normal_depth_solve(const PyValue& f, const Num& Q, const Num& limit, const FloatLane& lane,
                            const FloatLane& residual_lane) {
  // The channel must carry Q below the limit; equality is refused.
  Num capacity = TRY(call_with_lane(f, lane, limit));
  TRY(require(TRY(lt(Q, capacity)), "the discharge exceeds what the channel can carry below the depth limit"));
  // The residual is -Q at zero depth and positive at the limit.
  PyValue residual = target_residual(f, Q);
  return bisect_root(residual, 0.0, limit, kNormalDepthHalvings, residual_lane);
}

// [SECTION] Procedures

PyResult normal_depth_rectangular(PyValue Q, PyValue b, PyValue S, PyValue n) {
  // The channel's own checks before those on S and n.
  TRY(require_positive({{"Q", Q}, {"b", b}}));
  TRY(manning_checks(S, n));
  const std::optional<RectDischarge> lane = rect_discharge(b, S, n);
  Num yn = TRY(normal_depth_solve(rect_manning_discharge(b, S, n), Q, kNormalDepthLimit, lane_of(lane),
                                  residual_lane_of(lane, Q)));
  // V = Q / (b yn)
  Num flow_area = TRY(Num(b) * yn);
  Num V = TRY(Num(Q) / flow_area);
  // Fr = V / sqrt(g yn)
  Num wave = TRY(math("sqrt", TRY(Num(gravity()) * yn)));
  Num Fr = TRY(V / wave);
  return cleaned_dict({{"yn", yn}, {"V", V}, {"Fr", Fr}});
}

PyResult normal_depth_trapezoidal(PyValue Q, PyValue b, PyValue z, PyValue S, PyValue n) {
  // The channel's own checks before those on S and n.
  TRY(require_positive({{"Q", Q}}));
  TRY(require_finite({{"b", b}, {"z", z}}));
  TRY(require_trapezoid_sides(b, z));
  TRY(manning_checks(S, n));
  const std::optional<TrapDischarge> lane = trap_discharge(b, z, S, n);
  Num yn = TRY(normal_depth_solve(trap_manning_discharge(b, z, S, n), Q, kNormalDepthLimit, lane_of(lane),
                                  residual_lane_of(lane, Q)));
  // The section at the unrounded depth.
  auto [A, P, T] = TRY(trapezoidal_section_geometry(b, yn, z));
  Num V = TRY(Num(Q) / A);
  // The Froude number on the hydraulic depth A / T.
  Num gA = TRY(Num(gravity()) * A);
  Num wave = TRY(math("sqrt", TRY(gA / T)));
  Num Fr = TRY(V / wave);
  return cleaned_dict({{"yn", yn}, {"V", V}, {"A", A}, {"Fr", Fr}});
}

// Manning's discharge of the rectangle at the returned depth against Q: the
// area and wetted perimeter at yn, the hydraulic radius, Manning's velocity,
// then the discharge it carries.
PyResult normal_depth_rectangular_check(const PyValue& outputs, const PyValue& inputs) {
  Num b = TRY(lookup(inputs, "b"));
  Num yn = TRY(lookup(outputs, "yn"));
  auto [A, P, T] = TRY(rectangular_section_geometry(b, yn));
  Num R = TRY(A / P);
  Num S = TRY(lookup(inputs, "S"));
  Num n = TRY(lookup(inputs, "n"));
  Num V = TRY(manning_velocity_formula(R, S, n));
  Num Qc = TRY(finite_for_check(TRY(V * b * yn)));
  Num Q = TRY(lookup(inputs, "Q"));
  return relative_residual(Qc, Q);
}

} // namespace zu::civil
