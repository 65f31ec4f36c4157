//===- stresses.h - Total, pore and effective stress with depth ---------------===//
//
// The three vertical stresses of layered soil from the surface to below the
// deepest point of interest, each depth one re-solve of the capability, over
// the shaded layers with their unit weights, the water table and the
// answer's own point.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> stresses_with_depth_figure(figures::FigureContext& ctx);

} // namespace zu::civil
