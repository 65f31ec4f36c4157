//===- gvf_profile.h - The water-surface profile of gradually varied flow -----===//
//
// The surface between two depths of a rectangular channel, drawn along the
// channel over a bed that falls S0 per metre, with the normal-depth and
// critical-depth lines parallel to the bed. The position of each
// intermediate depth is the length the model itself returns from the first
// depth to it (nine re-solves), so the curve is the model's own profile.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Kind "profile"; nothing when a number is missing or fewer than five of the
// nine intermediate depths come back.
std::optional<figures::Figure> water_surface_profile_figure(figures::FigureContext& ctx);

} // namespace zu::civil
