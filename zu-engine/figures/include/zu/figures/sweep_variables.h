//===- sweep_variables.h - Which inputs a sweep varies, strongest first -------===//
//
// Before any sweep the figure chooser lists the input quantities that a sweep
// could vary (numbers, integers, whole numbers written in a text, the first
// entries of a vector, the first cells of a matrix), probes each with a few
// re-solves to see whether the plotted or word outputs react, drops those that
// do not, and ranks the rest by how strongly they react. Every probe is one
// budgeted re-solve; a refused or failed one simply records nothing.
//
#pragma once

#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figures {

struct RankedVariable {
  SweepVariable variable;
  double score = 0;  // the largest relative change a probe saw, +1 when a word output changed
};

// At most 10 variables: the number and integer inputs first, then up to 8
// text numbers and vector entries, else up to 10 matrix cells; a whole value
// that names a node of an edges input is left out of number and vector inputs.
std::vector<SweepVariable> collect_sweep_variables(const AnswerFacts& facts);

// Keeps one variable per 10 re-solves left (at least one). With fewer than 10
// left the first is kept unprobed (score 1), with explicit samples when even
// fewer remain; otherwise each is probed and kept when a probe moved an
// output, then sorted by score, highest first, ties in collection order.
std::vector<RankedVariable> rank_sweep_variables(ResolveBudget& budget, const AnswerFacts& facts,
                                                 std::vector<SweepVariable> variables);

// Both, as the figure chooser runs them once per request.
std::vector<RankedVariable> sweep_variables(ResolveBudget& budget, const AnswerFacts& facts);

} // namespace zu::figures
