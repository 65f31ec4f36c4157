//===- bar_chart.h - Bars per category and shaded matrix cells ----------------===//
//
// The two chart bodies that many generic figures share: bar_chart (one bar per
// category and series on a value axis that always shows zero, or a
// logarithmic one for widely spread positive values) and heat_cells (a matrix
// as square cells shaded by the size and sign of each entry). Both return a
// body for the 520 by 340 figure that push_figure wraps; neither fails.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/engine/value.h"
#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"

namespace zu::figures {

// Entry k of every series belongs to category k; an absent entry draws no bar.
struct BarSeries {
  std::string name;
  std::vector<std::optional<double>> values;
};

// The empty text when there are no labels or no present value. Marks matter
// only for a single series: the marked bars stand out, the others are grey.
std::string bar_chart(std::span<const std::string> labels, std::span<const BarSeries> series,
                      std::span<const std::size_t> marked, std::string_view x_label, std::string_view y_label,
                      std::string_view marker);

// bar_chart with one series and at most one marked bar.
std::string single_series_bars(std::span<const std::string> labels, const BarSeries& series,
                               std::optional<std::size_t> mark, std::string_view x_label, std::string_view y_label,
                               std::string_view marker);

// The columns come from the first row; longer or shorter rows are drawn as
// long as they are. Needs at least one row (an empty matrix gives the marker
// title alone).
std::string heat_cells(const std::vector<std::vector<double>>& rows, std::span<const std::string> row_labels,
                       std::span<const std::string> column_labels, std::string_view marker);

// 1 to 40 rows of one length from 1 to 40, every entry a finite JSON number.
std::optional<std::vector<std::vector<double>>> matrix_rows(const EngineValue& value);

// "The discharge, as computed" for a label that starts with "the ", else
// "The computed flow depth"; the label is cut to 70 characters first.
std::string computed_title(std::string_view label);

// ".." and the last n - 2 characters of a text longer than n characters, so
// that a long label keeps its end.
std::string truncate_front(std::string_view text, std::size_t n);

// The first output whose value is an object of named numbers (at least
// `least` of them, at most 30 members, not a complex number) as one bar per
// number.
std::optional<FigureDraft> keyed_bars_figure(const AnswerFacts& facts, std::size_t least);

} // namespace zu::figures
