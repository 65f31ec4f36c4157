//===- vertical_curve.h - Profile of an equal-tangent vertical curve ----------===//
//
// The elevations from BVC to EVC, each a re-solve of the capability at
// another station, over the two grade tangents that meet at the PVI.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> vertical_curve_figure(figures::FigureContext& ctx);

} // namespace zu::civil
