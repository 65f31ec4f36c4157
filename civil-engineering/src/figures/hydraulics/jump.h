//===- jump.h - The hydraulic jump in a rectangular channel, side view --------===//
//
// The supercritical flow at y1, a smooth rise and the subcritical flow at
// the returned sequent depth y2, both depths to scale (the shape and length
// of the rise are drawn, not computed), with the Froude numbers, the head
// and power lost and the depth ratio written beside the water. No re-solve.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Kind "profile", 520 x 300; nothing unless Q, b and y1 are known, the
// answer holds y2, Fr1, Fr2, dE, power_loss and ratio, and both depths are
// above 0.
std::optional<figures::Figure> hydraulic_jump_figure(figures::FigureContext& ctx);

} // namespace zu::civil
