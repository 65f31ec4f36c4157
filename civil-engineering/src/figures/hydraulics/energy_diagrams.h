//===- energy_diagrams.h - Specific-energy diagrams of a rectangular channel --===//
//
// Depth against specific energy for a rectangular channel. The curve is not
// computed here: each point is the energy the model itself returns for one
// depth (a re-solve of the alternate-depth capability), and the critical
// point comes from the model's critical-depth capability, so the diagram
// shows what the model computes. Depths the model refuses, or that the solve
// allowance no longer admits, are simply missing; fewer than ten points give
// no diagram.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/core/shapes.h"
#include "zu/figures/figure.h"
#include "zu/figures/line_chart.h"

namespace zu::civil {

// The alternate-depth answer: the depth and its alternate depth at one
// energy, on the curve with its critical point.
std::optional<figures::Figure> alternate_depths_figure(figures::FigureContext& ctx);

// The critical-depth answer: the curve with its minimum marked.
std::optional<figures::Figure> critical_depth_diagram_figure(figures::FigureContext& ctx);

// (E, y) for every depth whose re-solve of `key` at Q and b returned a
// finite E, in the order of the depths.
std::vector<Point> specific_energy_curve(figures::FigureContext& ctx, std::string_view key,
                                         const std::vector<double>& depths, double q, double b);

// The diagram, kind "diagram": the curve, the line E = y up to the largest
// sampled depth, the marker series, and the marker at (Emin, yc).
std::optional<figures::Figure> specific_energy_figure(const figures::FigureContext& ctx, std::string_view title,
                                                      std::string_view caption, double emin, double yc,
                                                      const std::vector<Point>& curve, std::string_view curve_name,
                                                      std::vector<figures::LineSeries> markers,
                                                      std::string_view marker_label, std::string_view marker_title);

} // namespace zu::civil
