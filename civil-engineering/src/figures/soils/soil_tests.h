//===- soil_tests.h - Direct shear and liquid limit charts --------------------===//
//
// Two laboratory tests drawn as their points with the line the model fitted
// to them. Nothing is solved again: the inputs and the returned line are
// redrawn as they are.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Shear stress at failure over normal stress, with the strength envelope.
std::optional<figures::Figure> direct_shear_figure(figures::FigureContext& ctx);

// Water content over the blows of the cup, with the flow line through the
// liquid limit at 25 blows.
std::optional<figures::Figure> liquid_limit_figure(figures::FigureContext& ctx);

} // namespace zu::civil
