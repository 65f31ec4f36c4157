//===- hydrology.h - Hyetograph, routing hydrograph, plotting positions, runoff -===//
//
// Four hydrology keys get a figure: the storm's hyetograph with the phi-index
// line, the inflow and routed outflow of a Muskingum reach, the annual peaks
// at their Weibull plotting positions, and a field of the curve-number
// runoff over rainfall depth and curve number (one re-solve per cell). Each
// builder returns one figure or nothing, never a half-built one.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> hyetograph_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> routing_hydrograph_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> plotting_positions_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> runoff_field_figure(figures::FigureContext& ctx);

} // namespace zu::civil
