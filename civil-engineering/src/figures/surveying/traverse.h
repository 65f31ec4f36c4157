//===- traverse.h - Closed traverse at one scale ------------------------------===//
//
// The adjusted stations the model returned, joined in order and closed, the
// enclosed area shaded, eastings and northings at one scale so the shape is
// true. Nothing is solved again.
//
#pragma once

#include <optional>
#include <string>

#include "zu/figures/figure.h"

namespace zu::civil {

std::optional<figures::Figure> traverse_figure(figures::FigureContext& ctx);

// The area as the title line writes it: whole square metres from 1000 to
// below 1e9, else 4 significant digits ("nan" for a missing area).
std::string traverse_area_text(double area);

} // namespace zu::civil
