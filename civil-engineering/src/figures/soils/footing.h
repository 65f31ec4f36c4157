//===- footing.h - Section of a shallow footing -------------------------------===//
//
// The footing in soil to scale in width and depth, the upward bearing
// pressure under it and the capacities the model returned. Nothing is
// solved again.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Strip: the model computes the bearing capacity factors from φ.
// Terzaghi: the factors are inputs and the footing has a shape.
enum class FootingMode { Strip, Terzaghi };

std::optional<figures::Figure> footing_figure(figures::FigureContext& ctx, FootingMode mode);

std::optional<figures::Figure> strip_footing_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> terzaghi_footing_figure(figures::FigureContext& ctx);

} // namespace zu::civil
