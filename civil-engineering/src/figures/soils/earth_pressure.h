//===- earth_pressure.h - Earth pressure on a retaining wall ------------------===//
//
// The wall and its backfill as a fixed schematic, the pressure on the wall
// to scale in pressure and depth, and the resultant thrust. The Coulomb
// diagram is the triangle of the returned thrust; the Rankine one is solved
// again for walls of 21 heights, and an active wall also at another
// surcharge for comparison.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

enum class WallTheory { Coulomb, Rankine };

std::optional<figures::Figure> earth_pressure_figure(figures::FigureContext& ctx, WallTheory theory, bool active);

std::optional<figures::Figure> coulomb_active_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> coulomb_passive_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> rankine_active_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> rankine_passive_figure(figures::FigureContext& ctx);

} // namespace zu::civil
