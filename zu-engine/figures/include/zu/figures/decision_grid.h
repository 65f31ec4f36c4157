//===- decision_grid.h - Where a word or yes/no answer changes over two inputs -===//
//
// For an answer whose decisive output is a short word or a yes/no, the
// capability is solved again over a grid of two numeric inputs around the
// user's values and every cell is coloured by the decision that comes out,
// so that the reader sees where the decision changes. The grid is sized from
// the re-solves the budget is expected to allow before any is made, and a
// refused or unsolved re-solve only leaves its cell blank.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figures {

// At most n of the values, spread evenly and keeping both ends: the elements
// at i (len - 1) / (n - 1) for i = 0 .. n - 1 (integer division) when the
// list is longer than n; the whole list otherwise.
std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n);

// The side of the square grid for that many re-solves left: floor(sqrt(c))
// with c = min(max(min(t, 25), 0.6 t), 121), capped at 11; 0 (no grid) when
// it is below 5.
std::size_t decision_grid_side(std::uint64_t resolves_left);

// The cell edges of ascending samples on one axis: the midpoints between
// neighbours, the outer edges half a neighbour distance beyond the ends (a
// single sample is its own two edges). One more edge than samples.
std::vector<double> cell_edges(const std::vector<double>& samples);

// The "decision" figure over variables a (x) and b (y), coloured by a's
// shade output; nothing when a carries no shade output, the grid would be
// smaller than 5 x 5, a fifth decision appears, or fewer than 2 decisions or
// 8 decided cells come out.
std::optional<FigureDraft> grid_figure(ResolveBudget& budget, const AnswerFacts& facts, const SweepVariable& a,
                                       const SweepVariable& b);

} // namespace zu::figures
