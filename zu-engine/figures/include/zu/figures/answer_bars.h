//===- answer_bars.h - Bars per choice, matrix cells and answers side by side -===//
//
// Three generic figures drawn with the shared bar and cell bodies: the main
// plotted output for every value of a choice or yes/no input (the user's own
// choice highlighted; one re-solve per other choice), a matrix output as
// shaded cells, and the answer's numeric outputs of one unit as bars next to
// each other. None reports an error: data that does not fit gives no figure.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figures {

// The part of a text before its first " (" (all of it when there is none).
std::string before_parenthesis(std::string_view text);

// The first given choice or boolean input with 2 to 12 choices; nothing when
// fewer re-solves remain than the other choices need, or when the present
// values do not differ.
std::optional<FigureDraft> choice_bars_figure(ResolveBudget& budget, const AnswerFacts& facts);

// The first output (its name without "edge") holding a matrix of more than
// one entry.
std::optional<FigureDraft> matrix_cells_figure(const AnswerFacts& facts);

// The largest group of finite numeric outputs sharing one unit text (the
// first such group on a tie), at most 12 bars; nothing when the group has
// fewer than `least` outputs.
std::optional<FigureDraft> answers_side_by_side(const AnswerFacts& facts, std::size_t least);

} // namespace zu::figures
