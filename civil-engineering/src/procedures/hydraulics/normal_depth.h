//===- normal_depth.h - Normal depth of uniform flow by bisection -------------===//
//
// The depth at which Manning's discharge of a channel equals a given
// discharge, bracketed between zero depth and a fixed depth limit and
// bisected.
//
#pragma once

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/formula.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// The bracket of every normal-depth search: from zero depth to the deepest
// flow considered, in metres, halved at most this many times.
inline constexpr double kNormalDepthLimit = 10000.0;
inline constexpr int kNormalDepthHalvings = 300;

// Manning's discharge of a rectangle of width b, and of a trapezoid of
// bottom width b and side slope z, as function values of one depth; nothing
// flows at zero depth.
PyValue rect_manning_discharge(PyValue b, PyValue S, PyValue n);
PyValue trap_manning_discharge(PyValue b, PyValue z, PyValue S, PyValue n);
// A function value of one depth: f(y) - Q, for the discharge function f.
PyValue target_residual(PyValue f, PyValue Q);

// The depth below `limit` at which the discharge function f (a function
// value of one depth, 0.0 at zero depth) gives Q. Fails with Value "the
// discharge exceeds what the channel can carry below the depth limit" when
// Q is not below f(limit), NaN included. The lanes, when given, are f and
// f(y) - Q in doubles (see FloatLane) and change nothing but the speed.
PyResult normal_depth_solve(const PyValue& f, const Num& Q, const Num& limit, const FloatLane& lane = {},
                            const FloatLane& residual_lane = {});

// [SECTION] Procedures

PyResult normal_depth_rectangular(PyValue Q, PyValue b, PyValue S, PyValue n);
PyResult normal_depth_trapezoidal(PyValue Q, PyValue b, PyValue z, PyValue S, PyValue n);

// The self-check of normal_depth_rectangular (a SelfCheck of the finish
// step): Manning's discharge of the rectangle at the returned yn against
// the given Q, as a relative residual.
PyResult normal_depth_rectangular_check(const PyValue& outputs, const PyValue& inputs);

} // namespace zu::civil
