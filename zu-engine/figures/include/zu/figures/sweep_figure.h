//===- sweep_figure.h - How the outputs move as one input moves ---------------===//
//
// The capability is solved again at sample values of one sweep variable,
// every other input as the user entered it, coarse to fine so that a sweep cut
// short by its budget or its 250 ms still spans the range. The answered
// points become curves of the plotted quantities (shaded by a word output that
// takes 2 to 4 values); refused values and values that would take too long are
// told in the caption. The entered value is never solved again: the answer the
// user sees supplies it.
//
#pragma once

#include <cstddef>
#include <optional>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figures {

// Nothing when the sweep shows too little: fewer than 3 answered points (2
// for an integer or stepped variable), or flat curves without shading. n is
// the wanted number of samples (at least 3 are taken).
std::optional<FigureDraft> sweep_figure(ResolveBudget& budget, const AnswerFacts& facts,
                                        const SweepVariable& variable, std::size_t n);

} // namespace zu::figures
