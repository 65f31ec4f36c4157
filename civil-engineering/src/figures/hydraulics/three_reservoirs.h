//===- three_reservoirs.h - Three reservoirs joined at a junction -------------===//
//
// The reservoirs' water levels and the junction head against an elevation
// scale (elevations to scale, the horizontal layout schematic), the three
// pipes with numbered markers, and one row of text per pipe with its
// returned flow, length and diameter. No re-solve.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Kind "network", 520 x 336; nothing unless z, L and D (given, else
// returned) and the returned flows have exactly three entries each and the
// answer holds h_junction. C only fills the caption.
std::optional<figures::Figure> three_reservoirs_figure(figures::FigureContext& ctx);

} // namespace zu::civil
