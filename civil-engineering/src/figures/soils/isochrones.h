//===- isochrones.h - Excess pore pressure with depth at three times ----------===//
//
// The whole doubly drained clay layer at a quarter of, at, and at four times
// the given time, every point a re-solve of the capability at another depth
// and time, with the initial pressure and the answer's own point.
//
#pragma once

#include <optional>
#include <string>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> isochrone_figure(figures::FigureContext& ctx);

// The name of the curve at time t (s): in years from a tenth of a year on,
// else in days.
std::string isochrone_name(double t);

} // namespace zu::civil
