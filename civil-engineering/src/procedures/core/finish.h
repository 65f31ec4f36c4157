//===- finish.h - From a procedure's result to the compute hook's answer ------===//
//
// Every civil procedure ends in one finish step. A Value error is the
// procedure's refusal of its inputs; so is an overflow, a division by zero
// or an output that is not finite (list items included), which only numbers
// at the ends of the double range cause: the refusal names the given input
// furthest from ordinary magnitudes. Any other error, or a result that is
// no dict, is an internal failure; a dict becomes the answer's values in its
// own order. Two capabilities recompute the physics of their answer and
// report the disagreement as the residual, which the engine judges.
//
// With ZU_DEBUG present in the environment (any value, the empty one too)
// internal errors and failed self-checks are described on standard error;
// the variable never changes a result.
//
#pragma once

#include <string>
#include <string_view>

#include "procedures/core/formula.h"
#include "zu/engine/model.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// The finish of 86 capabilities: the residual of Values is 0.0.
NativeResult finish_procedure(const PyResult& result, const InputMap& inputs);
// A capability's own recomputation of the physics of its answer: its
// disagreement as a relative residual (see relative_residual), from the
// result dict and a dict of the given inputs by symbol.
using SelfCheck = PyResult (*)(const PyValue& outputs, const PyValue& inputs);
// The finish of a capability that checks itself: as finish_procedure, with
// the check's value (below zero counts as zero) as the residual; a check
// that cannot be evaluated gives the residual 1.0.
NativeResult finish_checked(const PyResult& result, const InputMap& inputs, SelfCheck check);

// A capability's word on inputs outside the range its method holds for
// (Hazen-Williams beyond the velocities it was fitted to): from the result
// dict and a dict of the given inputs by symbol, one sentence as a str, or
// None when the method holds.
using MethodRange = PyResult (*)(const PyValue& outputs, const PyValue& inputs);
// Adds the range's sentence to the warnings of a finished result that has
// values. A range that cannot be evaluated adds nothing: the values stand.
void add_method_warning(NativeResult& finished, const PyResult& result, const InputMap& inputs, MethodRange range);

// A self-check's recomputed quantity as it is, or an Overflow error when it
// is an infinity or NaN: the inputs took the check beyond the range of
// doubles, which finish_checked answers with a refusal of the inputs rather
// than a failed check.
NumResult finite_for_check(Num x);

// dict[key] with the runtime's subscript: a missing key is a Key error.
PyResult lookup(const PyValue& dict, std::string_view key);

// How far two values disagree, relative to the larger magnitude: 0.0 for a
// difference of at most 1e-15, 1.0 for values that are not both finite
// numbers (or lists of unequal length); lists and tuples pair up item by
// item and give the largest disagreement. Fails only with an error of the
// float conversion other than Value, Type and Other "TypeError", or of the
// runtime arithmetic (an exhausted work budget).
PyResult relative_residual(const PyValue& a, const PyValue& b);

// The diagnostic text of an error: its variant's name, then for the
// variants that carry a message "(" + the quoted message + ")".
std::string pyerror_debug(const PyError& error);

// Text in double quotes with escapes: \" \\ \t \r \n \0, and \u{hex} for
// every other control or unprintable character and every combining mark.
std::string debug_quote(std::string_view text);

} // namespace zu::civil
