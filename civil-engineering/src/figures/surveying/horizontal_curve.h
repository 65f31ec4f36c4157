//===- horizontal_curve.h - Plan of a simple circular curve -------------------===//
//
// The two tangents, the arc, the long chord, the middle ordinate and the
// external distance to scale, with the chainages and a list of the returned
// elements on the left. Nothing is solved again.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> horizontal_curve_figure(figures::FigureContext& ctx);

} // namespace zu::civil
