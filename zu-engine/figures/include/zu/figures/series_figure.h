//===- series_figure.h - List outputs against another list or their entries ---===//
//
// When one computed list rises strictly and other lists of its length hold
// fractional values, those lists are drawn against it as lines with dots;
// otherwise every entry of one list, or of up to three related lists, is
// drawn as bars (up to 40 entries) or as a line against the entry number.
// Nothing is solved again.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"

namespace zu::figures {

// A list output of 2 to 400 finite numbers.
struct NumberList {
  const OutputEntry* entry = nullptr;
  std::vector<double> values;
};

// The list outputs of an answer, in output order.
std::vector<NumberList> number_lists(std::span<const OutputEntry> outputs);

// At most k of the candidates, in order, that can share a chart with the
// reference: the same length and unit text, whole numbers exactly when the
// reference holds whole numbers, and a related name (a common start or end
// of 3 characters, the same name, or both names shorter than 3 bytes).
std::vector<const NumberList*> related_series(std::span<const NumberList> candidates, const NumberList& reference,
                                              std::size_t k);

std::optional<FigureDraft> series_figure(const AnswerFacts& facts);

} // namespace zu::figures
