//===- common.h - Checks, constants and numeric helpers of the procedures -----===//
//
// What every civil procedure shares: the input validators with their fixed
// refusal texts (Value errors, which the finish step turns into refusals),
// the per-thread physical constants, charges of the work budget, the output
// cleaning to 12 significant digits and a few small helpers. All arithmetic
// and comparisons go through the runtime's counted operations. The
// bisection root finder is in root_finding.h.
//
#pragma once

#include <cstdint>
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

// [SECTION] Work charges and output cleaning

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
