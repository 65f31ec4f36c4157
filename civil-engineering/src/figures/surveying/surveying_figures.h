//===- surveying_figures.h - The dispatcher of the surveying keys ---------===//
#pragma once

#include <span>
#include <vector>

#include "figures/core/key_figures.h"

namespace zu::civil {

// The figure of the context's key when it is one of the surveying keys,
// else none.
std::vector<figures::Figure> surveying_figures(figures::FigureContext& ctx);

// The keys of the dispatcher, in the order of its table.
std::span<const KeyFigure> surveying_figure_keys();

} // namespace zu::civil
