//===- text_figures.h - Figures of word inputs: letter shifts and prefixes ----===//
//
// Capabilities that work on words (ciphers, codes, text measures) get two
// kinds of figure: how far each letter of the input moved to become the
// output text, and how the plotted output grows with the prefixes of one
// word input (a curve) or of two (a grid of cells). The small text helpers
// below pick the prefixes and label them; none of them fails.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figures {

// Up to `most` given text inputs (declared "text") whose value has 3 to 400
// characters, each an ASCII letter, a space or an alphabetic character from
// U+00AA up: (input name, text), in the order given.
std::vector<std::pair<std::string, std::string>> word_inputs(std::span<const InputSpec> specs,
                                                                  std::span<const GivenInput> given,
                                                                  std::size_t most);

// Positions from 1 to len, at most `most` of them, evenly spread and always
// ending with len: all of them when most >= len, just len when most <= 1.
std::vector<std::size_t> spread_positions(std::size_t len, std::size_t most);

// The prefix lengths of an n-character text to solve at (spread_positions;
// with at most one length only the whole text).
std::vector<std::size_t> prefix_lengths(std::size_t n, std::size_t most);

// ".." and the last n - 2 characters of a text longer than n characters
// (truncate_front, with n at least 2).
std::string tail_text(std::string_view text, std::size_t n);

// One label per length: the text's first k characters by tail_text with 6.
// Lengths beyond the text are taken as the whole text.
std::vector<std::string> prefix_labels(std::span<const std::size_t> lengths, std::string_view text);

// "x" for a whole output or input, "x[2]" for element 1 of a list output.
// Kept as part of the figure engine's interface, though only the tests call it.
std::string element_name(const PlottedQuantity& q);

// The shift along the alphabet of each letter of the first text input that
// became the same position of an output text; none when nothing moved.
std::optional<FigureDraft> letter_shift_figure(const AnswerFacts& facts);

// The plotted output for growing prefixes of one word input, or a grid over
// the prefixes of two; re-solves under the budget.
std::vector<FigureDraft> prefix_figures(ResolveBudget& budget, const AnswerFacts& facts);

} // namespace zu::figures
