//===- levelling.h - Levelling run: reduced levels over the stations ----------===//
//
// The reduced level of every station as the answer returns it, drawn as a
// profile over the station numbers (which replace the automatic x ticks),
// with the totals of rise and fall in the title line. No re-solve.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> levelling_figure(figures::FigureContext& ctx);

// The axes text without the x tick texts under the axis (at y 298) and the
// vertical grid lines, everything else kept in order.
std::string without_x_ticks(std::string_view axes);

} // namespace zu::civil
