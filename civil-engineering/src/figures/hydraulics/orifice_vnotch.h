//===- orifice_vnotch.h - The orifice tank and the V-notch weir plate ---------===//
//
// Two flow-measurement capabilities drawn from their answer alone, without a
// re-solve: a tank emptying through a sharp-edged orifice in its side wall
// (the head to a scale that also sizes the opening, the jet schematic) and
// the front view of a triangular weir plate with the water in the notch up
// to the head (notch and head to scale).
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Kind "schematic", 520 x 300; nothing unless Cd, d and h are known with d
// and h above 0 and the answer holds Q, V_ideal and area.
std::optional<figures::Figure> orifice_tank_figure(figures::FigureContext& ctx);

// Kind "weir", 520 x 280; nothing unless Cd, theta and H are known with
// theta strictly between 0 and 180 degrees and H above 0, and the answer
// holds Q.
std::optional<figures::Figure> v_notch_weir_figure(figures::FigureContext& ctx);

} // namespace zu::civil
