//===- manning.cpp - Manning and Chezy flow on runtime values -------------===//

#include "procedures/hydraulics/manning.h"

#include "procedures/hydraulics/channels.h"
#include "procedures/core/common.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"

namespace zu::civil {

namespace {

constexpr std::string_view kSlopeMessage = "the slope S is a fraction (m/m) below 1";

// lo <= x and x <= hi, the second comparison only when the first holds.
Result<bool> within(const Num& lo, const Num& x, const Num& hi) {
  if (!TRY(le(lo, x))) return false;
  return le(x, hi);
}

// R^(1/6) / k: Manning's n from Chezy's C, and Chezy's C from Manning's n.
NumResult sixth_root_over(const Num& R, const Num& k) {
  Num e = TRY(Num(1.0) / 6.0);
  return pow(R, e) / k;
}

// The area of the full circle, (pi D) D / 4.
NumResult full_circle_area(const Num& D, const Num& pi) { return TRY(pi * D) * D / 4; }

} // namespace

NumResult manning_velocity_formula(const Num& R, const Num& S, const Num& n) {
  Num e = TRY(Num(2.0) / 3.0);
  Num p = TRY(pow(R, e));
  Num s = TRY(math("sqrt", S));
  return p * s / n;
}

Status manning_checks(const Num& S, const Num& n) {
  TRY(require_positive({{"S", S}, {"n", n}}));
  TRY(require(TRY(lt(S, 1)), kSlopeMessage));
  // Manning's n of natural and lined channels.
  return require(TRY(within(0.005, n, 0.2)), "Manning's n must lie between 0.005 and 0.2");
}

PyResult mann_out(const Num& A, const Num& P, const Num& S, const Num& n) {
  Num R = TRY(A / P);
  Num V = TRY(manning_velocity_formula(R, S, n));
  Num Q = TRY(V * A);
  return cleaned_dict({{"Q", Q}, {"V", V}, {"A", A}, {"R", R}});
}

// [SECTION] Procedures

PyResult manning_velocity(PyValue R, PyValue S, PyValue n) {
  TRY(require_positive({{"R", R}}));
  TRY(manning_checks(S, n));
  Num V = TRY(manning_velocity_formula(R, S, n));
  return cleaned_dict({{"V", V}});
}

PyResult manning_rectangular_discharge(PyValue b, PyValue y, PyValue S, PyValue n) {
  TRY(require_positive({{"b", b}, {"y", y}}));
  TRY(manning_checks(S, n));
  auto [A, P, T] = TRY(rectangular_section_geometry(b, y));
  return mann_out(A, P, S, n);
}

PyResult manning_trapezoidal_discharge(PyValue b, PyValue y, PyValue z, PyValue S, PyValue n) {
  // The depth, then the width and side slope, all before S and n.
  TRY(require_positive({{"y", y}}));
  TRY(require_finite({{"b", b}, {"z", z}}));
  TRY(require_trapezoid_sides(b, z));
  TRY(manning_checks(S, n));
  auto [A, P, T] = TRY(trapezoidal_section_geometry(b, y, z));
  return mann_out(A, P, S, n);
}

PyResult manning_partially_full_pipe(PyValue D, PyValue y, PyValue S, PyValue n) {
  // The pipe's own checks come before those on S and n.
  TRY(require_positive({{"D", D}, {"y", y}}));
  TRY(require(TRY(le(y, D)), "the depth cannot exceed the diameter"));
  TRY(manning_checks(S, n));
  // A pipe running exactly full is the whole circle.
  const Num pi = 3.141592653589793;
  Num A = 0.0, P = 0.0;
  if (eq(y, D)) {
    A = TRY(full_circle_area(D, pi));
    P = TRY(pi * D);
  } else {
    auto segment = TRY(circular_segment(D, y));
    A = segment.A;
    P = segment.P;
  }
  PyValue out = TRY(mann_out(A, P, S, n));
  // The full-bore capacity, with R = D/4.
  Num A_full = TRY(full_circle_area(D, pi));
  Num R_full = TRY(D / 4);
  Num V_full = TRY(manning_velocity_formula(R_full, S, n));
  Num Q_full = TRY(A_full * V_full);
  // The ratio divides the cleaned Q by the unrounded capacity.
  Num Q = TRY(subscript_get(out, make_str("Q")));
  Num ratio = TRY(Q / Q_full);
  PyValue q_full = TRY(clean_outputs(Q_full));
  PyValue cleaned_ratio = TRY(clean_outputs(ratio));
  out.as_dict().items.emplace_back(make_str("Q_full"), std::move(q_full));
  out.as_dict().items.emplace_back(make_str("ratio"), std::move(cleaned_ratio));
  return out;
}

PyResult manning_from_chezy(PyValue C, PyValue R) {
  TRY(require_positive({{"C", C}, {"R", R}}));
  Num n = TRY(sixth_root_over(R, C));
  TRY(require(TRY(within(0.005, n, 0.2)), "the equivalent Manning n falls outside 0.005 to 0.2"));
  return cleaned_dict({{"n", n}});
}

PyResult chezy_velocity(PyValue C, PyValue R, PyValue S) {
  TRY(require_positive({{"C", C}, {"R", R}, {"S", S}}));
  TRY(require(TRY(lt(S, 1)), kSlopeMessage));
  Num RS = TRY(Num(R) * S);
  Num V = TRY(Num(C) * TRY(math("sqrt", RS)));
  return cleaned_dict({{"V", V}});
}

PyResult chezy_from_manning(PyValue n, PyValue R) {
  TRY(require_positive({{"R", R}}));
  // A slope of 0.5 always passes: only the checks on n can fail.
  TRY(manning_checks(0.5, n));
  Num C = TRY(sixth_root_over(R, n));
  return cleaned_dict({{"C", C}});
}

} // namespace zu::civil
