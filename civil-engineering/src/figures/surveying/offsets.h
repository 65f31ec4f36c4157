//===- offsets.h - Area between a base line and a boundary from offsets -------===//
//
// The base line, the offsets measured from it at equal chainages, the
// boundary joining their ends by straight lines (the trapezoidal reading)
// with the area it encloses shaded, and both returned areas. No re-solve.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> offsets_area_figure(figures::FigureContext& ctx);

} // namespace zu::civil
