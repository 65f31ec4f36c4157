#include "procedures/hydraulics/normal_depth.h"

#include <span>

#include "procedures/hydraulics/channels.h"
#include "procedures/core/common.h"
#include "procedures/core/finish.h"
#include "procedures/hydraulics/manning.h"

namespace zu::civil {

namespace {

// The deepest flow the search considers, in metres.
constexpr double kDepthLimit = 10000.0;
constexpr int kHalvings = 300;

// The one depth a discharge function is called with.
Result<Num> depth_argument(std::span<const PyValue> args) {
  if (args.size() != 1) return type_error("a discharge function takes one depth");
  return Num(args[0]);
}

PyResult call_with(const PyValue& f, const Num& x) {
  PyValue arg = x;
  return value_call(f, std::span<const PyValue>(&arg, 1));
}

// Manning's discharge of a rectangle of width b at depth y; nothing flows
// at zero depth.
PyValue rect_manning_discharge(PyValue b, PyValue S, PyValue n) {
  return make_function([b, S, n](std::span<const PyValue> args) -> PyResult {
    const Num y = TRY(depth_argument(args));
    if (!TRY(lt(0, y))) return PyValue::from_float(0.0);
    Num A = TRY(Num(b) * y);
    Num P = TRY(Num(b) + TRY(2 * y));
    Num R = TRY(A / P);
    Num V = TRY(manning_velocity_formula(R, S, n));
    Num Q = TRY(TRY(V * b) * y);
    return std::move(Q).value();
  });
}

// Manning's discharge of a trapezoid at depth y; nothing flows at zero depth.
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

} // namespace

PyValue target_residual(PyValue f, PyValue Q) {
  return make_function([f, Q](std::span<const PyValue> args) -> PyResult {
    Num fy = TRY(value_call(f, args));
    Num r = TRY(fy - Q);
    return std::move(r).value();
  });
}

PyResult normal_depth_solve(const PyValue& f, const Num& Q, const Num& limit) {
  // The channel must carry Q below the limit; equality is refused.
  Num capacity = TRY(call_with(f, limit));
  TRY(require(TRY(lt(Q, capacity)), "the discharge exceeds what the channel can carry below the depth limit"));
  // The residual is -Q at zero depth and positive at the limit.
  PyValue residual = target_residual(f, Q);
  return bisect_root(residual, 0.0, limit, kHalvings);
}

// [SECTION] Procedures

PyResult normal_depth_rectangular(PyValue Q, PyValue b, PyValue S, PyValue n) {
  // The channel's own checks before those on S and n.
  TRY(require_positive({{"Q", Q}, {"b", b}}));
  TRY(manning_checks(S, n));
  Num yn = TRY(normal_depth_solve(rect_manning_discharge(b, S, n), Q, kDepthLimit));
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
  Num yn = TRY(normal_depth_solve(trap_manning_discharge(b, z, S, n), Q, kDepthLimit));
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
  Num A = TRY(b * yn);
  Num P = TRY(b + TRY(2 * yn));
  Num R = TRY(A / P);
  Num S = TRY(lookup(inputs, "S"));
  Num n = TRY(lookup(inputs, "n"));
  Num V = TRY(manning_velocity_formula(R, S, n));
  Num Qc = TRY(V * b * yn);
  Num Q = TRY(lookup(inputs, "Q"));
  return relative_residual(Qc, Q);
}

} // namespace zu::civil
