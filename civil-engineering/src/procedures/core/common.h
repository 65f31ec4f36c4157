//===- common.h - Checks, constants and numeric helpers of the procedures -----===//
//
// What every civil procedure shares: the input validators with their fixed
// refusal texts (Value errors, which the finish step turns into refusals),
// the per-thread physical constants, the bisection root finder, the output
// cleaning to 12 significant digits and a few small helpers. All arithmetic
// and comparisons go through the runtime's counted operations.
//
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/core/formula.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// [SECTION] Validators

// A value to check under the name its message repeats (normally the input's
// symbol); a list of them is checked in order.
struct Named {
  std::string_view name;
  PyValue value;
};

// Fails with Value `message` when the condition is false.
Status require(bool condition, std::string_view message);
// The same on the runtime truth value (None, 0, 0.0, "", [] are false; NaN
// is true).
Status require(const PyValue& condition, std::string_view message);
// Every entry an int or float (never a bool) and finite, else Value
// "{} must be a finite number" for the first bad one.
Status require_finite(std::initializer_list<Named> values);
// require_finite of all entries first, then each entry above 0, else Value
// "{} must be positive".
Status require_positive(std::initializer_list<Named> values);

// What require_number_list demands of every entry besides being finite.
enum EntrySign : std::uint8_t { kAnySign = 0, kPositive = 1, kNonNegative = 2 };

// A non-empty list or tuple of finite ints and floats, returned as a new list
// of floats. Checks in order, the first failure deciding: "{} must be a list
// of numbers"; per entry "{} must hold finite numbers", then "every entry of
// {} must be positive" / "every entry of {} must be zero or positive"; last,
// when count is given, "{} must have {} entries".
PyResult require_number_list(std::string_view name, const PyValue& values, std::optional<std::int64_t> count,
                             EntrySign sign);

// [SECTION] Constants, one instance per thread

PyValue gravity();            // 9.81 m/s^2
PyValue water_unit_weight();  // 9810.0 N/m^3
// The SI factor of the Hazen-Williams head-loss formula.
PyValue hazen_williams_factor();  // 10.666829500036352
PyValue euler_gamma();            // 0.5772156649015329, Euler's constant

// [SECTION] Root finder and output cleaning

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

// n steps of the calling thread's budget, failing as n single charges
// would (at the first one past the limit).
Status charge_steps(std::uint64_t n);

// sum() of floats as the runtime computes it, from the int 0: Neumaier's
// compensated sum, charging no work steps.
double compensated_sum(std::span<const double> xs);

// An output value rounded to 12 significant digits: bools and texts as they
// are, lists and tuples item by item into a new list, -0.0 to 0.0, NaN and
// infinities unchanged, every other number through float(). A value that is
// no number fails with the conversion's error.
PyResult clean_outputs(const PyValue& x);

// 0.0 when |x| <= 1e-12 |ref|, else x unchanged.
PyResult snap_to_zero(const Num& x, const Num& ref);

// The ints of Python's range(start, stop, step); empty for step 0.
PyValue range_list(std::int64_t start, std::int64_t stop, std::int64_t step);

// One insertion step of a stable sort: texts[i] moves left past every text
// it is less than. Texts that both read as numbers order as numbers,
// others bytewise. Calling it for i = 1 .. size-1 sorts the whole list.
void sort_numeric_or_text(std::vector<std::string>& texts, std::size_t i);

} // namespace zu::civil
