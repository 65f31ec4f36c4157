//===- root_finding.h - The bisection root finder of the procedures ------------===//
//
// A root of a function value of one argument between two ends, by halvings
// in the runtime's counted operations, and the same search through a lane
// of doubles that gives the same result and charges the same work.
//
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "procedures/core/formula.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// The root of f (a function value of one argument) between lo and hi by at
// most n halvings, steered by the sign of f(lo) alone. Returns lo or hi when
// f is exactly zero there; fails with Value "no root in the admissible
// range" when f(lo) and f(hi) do not have opposite signs (NaN included).
// Errors of f and of the arithmetic pass on.
PyResult bisect_root(const PyValue& f, Num lo, Num hi, const Num& n);

// A function of one float computed in doubles beside its runtime function
// value: its value at x and the work steps the runtime charges computing
// it, or nothing when the doubles cannot vouch for the runtime's result at
// x (an error, or a result other than a float, somewhere on the way). A
// lane computes the same IEEE operations in the same order as the runtime's
// float rules, and charges nothing itself. Only the sign and payload of a
// NaN may differ (the compiler picks which operand's NaN passes on), so a
// lane's values are for comparisons only, never for results.
struct FloatStep {
  double value;
  std::uint32_t steps;
};
using FloatLane = std::function<std::optional<FloatStep>(double x)>;

// f(x), through the lane when x is a float and the lane gives a value (its
// steps charged one by one, failing as the runtime would), else by calling f.
// The value is for comparisons only (see FloatLane).
PyResult call_with_lane(const PyValue& f, const FloatLane& lane, const Num& x);

// bisect_root of f, with the values of f taken from the lane wherever it
// gives one. The result, its errors and the work steps charged, one by one
// in the runtime's order, are those of bisect_root(f, lo, hi, n): the lane
// is only taken for float ends and an int count, each value it does not
// give comes from f itself, and a result of f that is no float hands the
// rest of the search to the runtime's own operations.
PyResult bisect_root(const PyValue& f, Num lo, Num hi, const Num& n, const FloatLane& lane);

} // namespace zu::civil
