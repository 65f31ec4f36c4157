//===- mohr.h - Mohr circles of the failure and triaxial figures ----------===//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// The Mohr circle at failure and the triaxial tests' circles, at equal
// scales on both axes.
std::optional<figures::Figure> mohr_failure_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> triaxial_figure(figures::FigureContext& ctx);

// The data window of a Mohr figure that makes one kPa equally long on both
// axes of the 408 x 234 px plot: (x lo, x hi, y lo, y hi).
struct MohrWindow {
  double x_lo, x_hi, y_lo, y_hi;
};
MohrWindow equal_scale_window(double x0, double x1, double y0, double y1);

} // namespace zu::civil
