//===- thiessen.h - Thiessen polygons of a catchment, to equal scale ----------===//
//
// The catchment cut into the Thiessen polygon of every gauge, built here by
// cutting the boundary with the perpendicular bisectors between the gauges.
// The map is drawn only when every polygon's area agrees with the area the
// answer returns for its gauge: one disagreement means the figure's
// geometry is not the model's, and then there is no figure at all.
//
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> thiessen_figure(figures::FigureContext& ctx);

using PolygonPoints = std::vector<std::pair<double, double>>;

// The cell of gauge i: the boundary cut by the half-planes of the points at
// least as near to gauge i as to each other gauge (possibly empty).
PolygonPoints thiessen_cell(const PolygonPoints& boundary, const PolygonPoints& gauges, std::size_t i);

// The area of a polygon by the shoelace formula; 0 without vertices.
double polygon_area(const PolygonPoints& polygon);

} // namespace zu::civil
