//===- root_finding.h - A root inside a bracket by bisection ------------------===//
//
// The bisection of findroot: the bracket's ends must give values of opposite
// sign (a NaN sign matches nothing, so it never refuses), and the midpoint
// replaces the end whose value has the same sign as its own. Bounded by
// kBisectionSteps halvings, and stopped early when no double is left between
// the ends.
//
#pragma once

#include <cstdint>

#include "zu/base/result.h"
#include "zu/symbolic/callable.h"

namespace zu::numeric {

inline constexpr int kBisectionSteps = 200;

enum class RootFailure : std::uint8_t {
  NoSignChange,  // f(a) and f(b) have the same sign
  Stopped,       // the function stopped; its caller holds why
};

using RealFunction = FunctionRef<CallResult<double>(double)>;

// f(a) is evaluated before f(b). An end where f is exactly zero is the
// root; otherwise the midpoint after at most kBisectionSteps halvings
// (at most kBisectionSteps + 2 evaluations in all).
Expected<double, RootFailure> bisect_bracket(RealFunction f, double a, double b);

} // namespace zu::numeric
