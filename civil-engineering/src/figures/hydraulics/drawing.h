//===- drawing.h - Drawing and text operations shared by the hydraulics figures ===//
//
// The channel sections, the specific-energy diagrams, the surface profile,
// the jump, the weirs, the orifice tank and the pipe figures share these
// small operations: the water body and its free-surface marker, dimension
// lines, classed paths, the weir block, the labels of an answer's outputs,
// one re-solve that yields one number, and the number texts. Every drawing
// operation appends to a canvas whose height the caller has already set
// (texts are kept inside it); coordinates are written with one decimal.
// Texts are escaped where they are written, never by the caller.
//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/core/shapes.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figures/figure.h"
#include "zu/figures/primitives.h"

namespace zu::civil {

// One output of an answer written as a label: "{label} = {value text}".
struct OutputLabelSpec {
  std::string_view symbol;
  std::string_view label;
  std::string_view unit;  // "m", "°", a compound unit such as "m^3/s", or empty
};

// The label tables of the section figures.
std::span<const OutputLabelSpec> velocity_froude_labels();
std::span<const OutputLabelSpec> critical_flow_labels();
std::span<const OutputLabelSpec> normal_depth_rectangular_labels();
std::span<const OutputLabelSpec> normal_depth_trapezoidal_labels();
std::span<const OutputLabelSpec> section_geometry_labels();
// The section geometry, then the central angle of the wetted arc.
std::span<const OutputLabelSpec> circular_section_labels();
std::span<const OutputLabelSpec> manning_pipe_labels();
std::span<const OutputLabelSpec> manning_discharge_labels();

// One label for each entry whose output the context's answer holds as a
// finite number, in table order. The value is written "{} m" for the unit
// "m", directly followed by "°" for "°", else through value_with_unit.
std::vector<std::string> output_labels(const figures::FigureContext& ctx, std::span<const OutputLabelSpec> table);

// A path of the class through the points; nothing for fewer than two.
void styled_path(figures::FigureCanvas& canvas, const std::vector<Point>& points, std::string_view cls);

// The water's fill (drawn only for a polygon of three points or more), then
// its surface line (drawn whenever it has two points).
void water_body(figures::FigureCanvas& canvas, const std::vector<Point>& polygon, const std::vector<Point>& surface);

// The inverted triangle 12 px wide whose tip stands 2 px above the surface
// point (x, y).
void surface_marker(figures::FigureCanvas& canvas, double x, double y);

// A vertical dimension from y1 to y2 at x with end ticks, its text on the
// left (anchored at its end) or on the right.
void depth_dimension(figures::FigureCanvas& canvas, std::string_view text, bool label_left, double x, double y1,
                     double y2);

// A horizontal dimension from x1 to x2 at y with end ticks, its text centred
// 17 px below.
void width_dimension(figures::FigureCanvas& canvas, std::string_view text, double x1, double x2, double y);

// The broad-crested weir's block: 200 x 70 px at (210, 180), fill then
// outline.
void weir_block(figures::FigureCanvas& canvas);

// The output of another capability solved at the given numbers (inputs in
// the order given), through the hook's bounded re-solve; nothing when an
// input is not finite, the solve is refused or fails, or the output is
// missing or not finite.
std::optional<double> solve_other_number(figures::FigureContext& ctx, std::string_view key,
                                         const std::vector<std::pair<std::string, double>>& inputs,
                                         std::string_view output);

// The finite length "L" of a re-solved answer.
std::optional<double> length_output(const Answer& answer);

std::string metres_text(double x);                                  // "1.2 m"
std::string litres_per_second_text(double q);                       // m³/s as "{} L/s"
std::vector<std::string> litres_per_second_list(const std::vector<double>& q);  // 4 digits, no unit

// Depths along a channel drawn over a bed that falls S0 per metre: each
// (x, d) becomes (x, d - S0 x).
std::vector<Point> sloped_profile_points(const std::vector<Point>& points, double s0);
// The line at depth d above that bed from x_lo to x_hi.
std::vector<Point> bed_parallel_line(double d, double x_lo, double x_hi, double s0);

// A water surface level at y from x_start to x_from, an S-shaped change of
// `rise` (smoothstep, 20 steps) up to x_to, then level at y_end (the caller's
// own y + rise, as it draws that level elsewhere) to x_end.
std::vector<Point> stepped_surface(double x_start, double x_from, double x_to, double x_end, double y, double rise,
                                   double y_end);

} // namespace zu::civil
