//===- formula_magnitude.h - Sizes and signs of formulas beyond double range --===//
//
// When a formula's value overflows to infinity or underflows to zero, its
// size and sign can often still be read from its structure: a product's
// decimal order is the sum of its factors' orders, a power's is its base's
// times the exponent, exp(x) has order x / ln 10 and is positive, and a sum
// dominated by one term (by more than 17 orders, so that the rest cannot
// touch its digits) has that term's order and sign. These estimates, and
// the residual sums with their error bounds, are what a solver needs to
// report results outside double range and to polish roots.
//
// None of these fails: an evaluation error gives nothing (or false). Nothing
// is cached; the structural rules re-evaluate subtrees, which costs a factor
// of the tree's depth (bounded by the JSON reader's nesting limit).
//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "zu/symbolic/formula_tree.h"
#include "zu/symbolic/formula_value.h"

namespace zu {

// log10 of the value's modulus, from the value alone: nothing on an error,
// a non-finite part or a zero modulus.
std::optional<double> formula_value_log_magnitude(const FormulaNode& node, const FormulaBindings& bindings);

// Whether the value is trusted to its own bound: finite, with err at most
// half the modulus.
bool formula_value_bounded(const FormulaNode& node, const FormulaBindings& bindings);

// log10 of the modulus, estimated structurally where the value is out of
// range (exp(1000) + 1 gives 434.29...).
std::optional<double> formula_log_magnitude(const FormulaNode& node, const FormulaBindings& bindings);

// Whether formula_log_magnitude can be trusted: the value's own bound, or
// for exp and powers an order known to within 0.5 (or 1e-9 relative).
bool formula_bounded(const FormulaNode& node, const FormulaBindings& bindings);

// The sign of a real value, +1.0 or -1.0, estimated structurally where the
// value is out of range; nothing where it cannot be settled.
std::optional<double> formula_walk(const FormulaNode& node, const FormulaBindings& bindings);

// Whether the tree calls log1p anywhere; nothing is evaluated.
bool formula_has_function(const FormulaNode& node);

// The sum of the terms' values and of their error bounds, with `name` bound
// to `value` (over a copy of the bindings); nothing when a term fails, is
// not finite or is not real.
struct FormulaSum {
  double sum = 0;
  double err = 0;
};
std::optional<FormulaSum> formula_scan(std::span<const FormulaNode> terms, const FormulaBindings& bindings,
                                       const std::string& name, double value);

} // namespace zu
