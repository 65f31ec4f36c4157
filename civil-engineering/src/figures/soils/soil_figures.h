//===- soil_figures.h - The dispatcher of the soils and foundations keys --===//
#pragma once

#include <span>
#include <vector>

#include "figures/core/key_figures.h"

namespace zu::civil {

// The figure of the context's key when it is one of the soils and foundations keys,
// else none.
std::vector<figures::Figure> soil_figures(figures::FigureContext& ctx);

// The keys of the dispatcher, in the order of its table.
std::span<const KeyFigure> soil_figure_keys();

} // namespace zu::civil
