//===- groundwater.h - Theis cone, Cooper-Jacob line and well-field map -------===//
//
// Three groundwater keys get a figure: the drawdown cone round a pumped well
// at the given time and at 10 and 100 times it (every point one re-solve),
// the pumping-test drawdowns with the returned Cooper-Jacob straight line,
// and a map of the superposed drawdown round several wells (every cell one
// re-solve). Each builder returns one figure or nothing.
//
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> theis_cone_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> cooper_jacob_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> well_field_figure(figures::FigureContext& ctx);

// The 25 radii of a Theis cone observed at r: geometric from r / 20 (at
// least 0.001 m) to 10 r.
std::vector<double> theis_radii(double r);

// The name of the curve at a time in seconds: days from one day on, else
// hours ("t = 10 h", "t = 4.167 d").
std::string theis_curve_name(double seconds);

} // namespace zu::civil
