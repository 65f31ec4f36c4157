//===- slope.h - Infinite slope with its slip plane ---------------------------===//
//
// A schematic section: the slip plane parallel to the surface at a fixed
// drawn depth, the water table when one is given, the slope angle to scale
// and the returned factor of safety and stresses. Nothing is solved again.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> infinite_slope_figure(figures::FigureContext& ctx);

} // namespace zu::civil
