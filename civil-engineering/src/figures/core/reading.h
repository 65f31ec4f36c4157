//===- reading.h - Lists and numbers a figure reads from its context ------===//
//
// A figure reads a list in one order: the given vector first (only when
// every entry is finite), then the answer's own list of the same name. A
// miss is simply nothing; the figure that needed it is not drawn.
//
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "zu/figures/figure.h"

namespace zu::civil {

// The given number list of an input, else the answer's list of that name.
inline std::optional<std::vector<double>> number_list(const figures::FigureContext& ctx, std::string_view name) {
  if (std::optional<std::vector<double>> given = figures::number_list_input(ctx, name)) return given;
  if (ctx.answer == nullptr) return std::nullopt;
  return figures::answer_number_list(ctx.answer->values, name);
}

// The answer's list of that name only.
inline std::optional<std::vector<double>> returned_list(const figures::FigureContext& ctx, std::string_view name) {
  if (ctx.answer == nullptr) return std::nullopt;
  return figures::answer_number_list(ctx.answer->values, name);
}

// The answer's finite number of that name.
inline std::optional<double> returned_number(const figures::FigureContext& ctx, std::string_view name) {
  if (ctx.answer == nullptr) return std::nullopt;
  return figures::answer_number(*ctx.answer, name);
}

} // namespace zu::civil
