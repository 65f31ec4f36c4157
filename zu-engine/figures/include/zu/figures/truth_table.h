//===- truth_table.h - Truth tables and Karnaugh maps of boolean inputs -------===//
//
// A capability that takes an assignment list (a=1, b=0) or boolean formulas
// (a and not b) as text inputs is solved again once for every assignment of
// true and false to their variables; the answers are drawn as a truth table
// (up to 4 variables) or a Karnaugh map (5 or 6). Row r gives variable j the
// bit n-1-j of r, so the first variable is the most significant bit.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/bool_readers.h"
#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figures {

struct TruthColumn {
  std::string name;
  std::vector<std::optional<double>> values;  // one per row; a short column misses its last rows
};

// The n values of row r, most significant first.
std::vector<int> row_bits(std::size_t n, std::uint64_t r);

// The binary digits of x for bit positions to - 1 down to from ("" when
// from >= to).
std::string bits_text(std::uint64_t x, std::size_t from, std::size_t to);

// The formula with every occurrence replaced by the true text when its
// variable's bit is 1, else the false text (a name not among the variables
// counts as 0); every other byte copied.
std::string substitute_variables(std::string_view formula, std::span<const VariableOccurrence> occurrences,
                                 std::span<const std::string> variables, std::span<const int> bits,
                                 std::string_view true_text, std::string_view false_text);

// The text inputs: (input name, text) for every given input declared "text"
// whose value has a text, in the order given.
std::vector<std::pair<std::string, std::string>> text_inputs(std::span<const InputSpec> specs,
                                                             std::span<const GivenInput> given);

std::string truth_table_svg(std::span<const std::string> variables, std::span<const TruthColumn> columns,
                            std::optional<std::uint64_t> ring_row, std::string_view marker);

std::string karnaugh_map_svg(std::span<const std::string> variables, std::span<const std::optional<double>> cells,
                             std::optional<std::uint64_t> ring_cell, std::string_view marker);

// The answer for every assignment of the variables of an assignment list or
// of up to three formulas among the text inputs.
std::optional<FigureDraft> truth_table_figure(ResolveBudget& budget, const AnswerFacts& facts);

} // namespace zu::figures
