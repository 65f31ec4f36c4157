//===- relation_solve.h - Solving a model's relations for one quantity -----===//
//
// A relation is one equation among several quantities, any of which may be
// asked for. The model data carries, for each quantity that can be asked
// for, a list of closed forms (variants); solving tries them in a fixed order
// of preference, polishes a candidate on the relation's residual and admits
// only values that satisfy the relation. Failures are kept apart by kind so
// that the message can tell the user which input to look at.
//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/engine/answer.h"
#include "zu/engine/model.h"
#include "zu/engine/solve.h"

namespace zu {

// Why a target could or could not be computed. The numeric tags are part of
// the contract with the messages; keep them.
enum class TargetTag : int {
  Solved = -1,
  InputOutOfRange = 0,
  NoAdmissibleValue = 1,
  NoValue = 2,
  SeveralValues = 3,
  OutOfDoubleRange = 4,
  Unreliable = 5,
  ImpossibleSign = 6,
};

struct TargetResult {
  TargetTag tag = TargetTag::NoValue;
  std::string name;            // the offending input (InputOutOfRange), else the target
  double value = 0;            // Solved: the value; InputOutOfRange: the given value
  double error = 0;            // Solved: absolute error estimate
  std::vector<double> values;  // NoAdmissibleValue: rejected; SeveralValues: admitted
  double order = 0;            // OutOfDoubleRange, ImpossibleSign: decimal order of magnitude
  double sign = 1;             // ImpossibleSign: the candidate's sign
};

// The relative residual of a relation at a point and the relative sum of the
// rounding-error bounds of its terms there.
struct RelationCheck {
  double residual = 0;
  double error_sum = 0;
};

// Computes `target` from the relation's forms over the given SI bindings
// (which are only read).
TargetResult solve_target(const Relation& relation, const std::string& target, const Bindings& bindings);

// The residual check at a point that binds every symbol; nothing when a term
// cannot be evaluated or is not finite.
std::optional<RelationCheck> verify_relation(const Relation& relation, const Bindings& bindings);

// A given name or target text to a symbol of the relation: exact name, then
// "kind/role", kind in words, the model's phrase labels, the description.
// Nothing when no rule picks out exactly one symbol.
std::optional<std::string> resolve_relation_symbol(const Relation& relation, const Model& model,
                                                   std::string_view name);

const RelationSymbol* find_relation_symbol(std::span<const RelationSymbol> symbols, std::string_view name);

// The explanation of a failed TargetResult for the user; empty when the
// result names no symbol of the relation (or has nothing to show).
std::string check_inputs(std::span<const RelationSymbol> symbols, const Model& model, const TargetResult& result,
                         const std::unordered_map<std::string, std::string>& notes);

// A value with 4 significant digits and its unit, for messages.
std::string relation_value_text(double value, std::string_view unit);

// The whole relation request: given quantities, defaults, the target, the
// computation and its checks, as one Answer.
Answer solve_relation(const Model& model, const Relation& relation, std::span<const GivenInput> inputs,
                      std::optional<std::string_view> target);

} // namespace zu
