//===- shapes.h - Shapes and number texts the civil figure topics share ---===//
//
// Ground and bed lines with hatching, arrows and outlined rectangles (the
// hydraulics and soil figures), circular arcs and angle texts (the soil and
// surveying figures), and the pieces of the soil and foundation figures: the
// clip group of a plot, Mohr semicircles, stress and force texts, and the
// wall's pressure profiles. Each shape appends to a body or returns a new
// value; none keeps state. Coordinates are written with one decimal.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figure_helpers/kit.h"
#include "zu/figures/figure.h"
#include "zu/figures/primitives.h"

namespace zu::civil {

using figure_helpers::PlotFrame;
using figure_helpers::Point;

// One pressure profile of a wall figure: (depth z in m, pressure p in Pa)
// by increasing depth; an empty label for the main profile.
struct PressureSeries {
  std::string label;
  std::vector<Point> points;
  bool dashed = false;
};

// A ground or bed line from x0 to x1 at y with hatch strokes every 9 px below
// it (an empty stroke path when the line is too short for one).
void ground_line(figures::FigureCanvas& canvas, double x0, double x1, double y);
// ground_line on a fresh 520 x 340 canvas, appended to the body.
void hatched_ground(std::string& body, double x0, double x1, double y);

// A straight arrow to its tip (x2, y2): the shaft, then a filled head 9 px
// long and 10 px wide in the colour of the shaft. Nothing when the arrow is
// 1 px long or less.
void arrow_line(std::string& body, std::string_view cls, double x1, double y1, double x2, double y2);
// arrow_line on a fresh text, appended to the body.
// Kept as part of the shared drawing interface, though only the tests call it.
void arrow_into(std::string& body, std::string_view cls, double x1, double y1, double x2, double y2);

// A rectangle in the class, then its "zup-k" outline.
void filled_rect(std::string& body, std::string_view cls, double x, double y, double width, double height);

// Opens a group clipped to the plot area; the caller closes it with "</g>".
void plot_clip_open(const PlotFrame& frame, std::string& body);

// The upper half (tau >= 0) of the circle of centre c and radius r, from
// (c + r, 0) to (c - r, 0), as 61 pixel points.
std::vector<Point> mohr_semicircle(double c, double r, const PlotFrame& frame);

// 49 points of a circular arc of deflection delta (radians) and radius R,
// from the origin along +x turning towards +y about (0, R).
std::vector<Point> arc_points(double delta, double radius);

std::string degrees_text(double degrees);  // "30°"
std::string pa_as_kpa_text(double pa);     // "20 kPa"
std::string kn_per_m_text(double n_per_m); // "90 kN/m"
std::string kf_slope_text(double degrees); // " (slope angle of the Kf line 30°)"
std::string and_net_text(double pa);       // " and net 20 kPa"
std::string default_shape();               // "strip"

// The context's capability solved again with the overrides (counted against
// its solve limit); the re-solved base pressure "sigma_base", when finite.
std::optional<double> resolve_base_pressure(figures::FigureContext& ctx,
                                            const std::vector<std::pair<std::string, double>>& overrides);

// The largest |p| over all points (NaN ignored); 0 without points.
double max_abs_pressure(const std::vector<PressureSeries>& series);

} // namespace zu::civil
