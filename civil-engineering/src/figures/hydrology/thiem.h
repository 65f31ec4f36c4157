//===- thiem.h - The Thiem drawdown cone from the model's own solves ----------===//
//
// The cone of depression of steady pumping is not drawn from a formula: at
// each sample radius one observation well is moved there and its level
// searched (a secant search of at most six steps) until the capability,
// solved again, returns the answer's own conductivity or transmissivity.
// The figure shows the profile the model itself holds consistent with the
// answer, with the two observations, on both sides of the well.
//
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "zu/figures/figure.h"

namespace zu::civil {

// unconfined: the water-table heights h1, h2 and K; else the drawdowns
// s1, s2 and T.
std::optional<figures::Figure> thiem_cone_figure(figures::FigureContext& ctx, bool unconfined);
std::optional<figures::Figure> thiem_confined_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> thiem_unconfined_figure(figures::FigureContext& ctx);

// The accepted cone points (r, plotted level) in the order of the radii;
// empty when an input or the answer's property is missing.
std::vector<std::pair<double, double>> thiem_cone_points(figures::FigureContext& ctx, bool unconfined);

// The 16 sample radii: geometric from r1 / 8 to 1.5 r2.
std::vector<double> thiem_radii(double r1, double r2);

// The points in reverse order with x negated: the left side of the well.
std::vector<std::pair<double, double>> mirror_branch(const std::vector<std::pair<double, double>>& points);

} // namespace zu::civil
