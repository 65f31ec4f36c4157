//===- drawing.cpp - Drawing and text operations shared by the hydraulics figures --===//
//
//===- drawing.cpp - Drawing and text operations shared by the hydraulics figures =//
#include "figures/hydraulics/drawing.h"

#include <cmath>

#include "zu/figure_helpers/hook_allowance.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/svg.h"

namespace zu::civil {

using figures::fixed1;

namespace {

// Supplies the hydraulics figures with output labels, small drawing operations, bounded solves of
// other capabilities and profile geometry. The tables pair an output's symbol with its printed
// label and unit; a figure picks one through its accessor and passes it to output_labels, which
// reads the values from the context's answer. The drawing operations append SVG to the canvas
// body, so what is called later is painted over what came before. The profile functions work on
// plain points and leave the mapping to pixels to their caller.
constexpr OutputLabelSpec kVelocityFroude[] = {{"V", "V", "m/s"}, {"Fr", "Fr", ""}};
constexpr OutputLabelSpec kCriticalFlow[] = {
    {"yc", "yc", "m"}, {"Ac", "Ac", "m^2"}, {"Vc", "Vc", "m/s"}, {"Emin", "Emin", "m"}};
constexpr OutputLabelSpec kNormalRect[] = {{"yn", "yn", "m"}, {"V", "V", "m/s"}, {"Fr", "Fr", ""}};
constexpr OutputLabelSpec kNormalTrap[] = {{"yn", "yn", "m"}, {"V", "V", "m/s"}, {"A", "A", "m^2"}, {"Fr", "Fr", ""}};
constexpr OutputLabelSpec kGeometry[] = {
    {"A", "A", "m^2"}, {"P", "P", "m"}, {"R", "R", "m"}, {"T", "T", "m"}, {"Dh", "D_h", "m"}};
constexpr OutputLabelSpec kCircular[] = {{"A", "A", "m^2"}, {"P", "P", "m"},   {"R", "R", "m"},
                                         {"T", "T", "m"},   {"Dh", "D_h", "m"}, {"theta", "\u03B8", "\u00B0"}};
constexpr OutputLabelSpec kManningPipe[] = {{"Q", "Q", "m^3/s"}, {"V", "V", "m/s"},
                                            {"A", "A", "m^2"},   {"R", "R", "m"},
                                            {"Q_full", "Q full", "m^3/s"}, {"ratio", "Q/Q full", ""}};
constexpr OutputLabelSpec kManningDischarge[] = {
    {"Q", "Q", "m^3/s"}, {"V", "V", "m/s"}, {"A", "A", "m^2"}, {"R", "R", "m"}};

// "M{p0} L{p1} ...": the path text of the figures' own outlines.
std::string point_path(const std::vector<Point>& points) {
  // Two points (0, 0) and (10, 5) give "M0.0,0.0 L10.0,5.0". The path is left open, so a caller
  // that wants a closed outline adds the Z itself. An empty list gives an empty text.
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) d += " L";
    else d += "M";
    d += fixed1(points[i].first) + "," + fixed1(points[i].second);
  }
  return d;
}

} // namespace

// The accessors hand out views of constant tables with static lifetime, so a returned span stays
// valid for as long as the program runs.
std::span<const OutputLabelSpec> velocity_froude_labels() { return kVelocityFroude; }
std::span<const OutputLabelSpec> critical_flow_labels() { return kCriticalFlow; }
std::span<const OutputLabelSpec> normal_depth_rectangular_labels() { return kNormalRect; }
std::span<const OutputLabelSpec> normal_depth_trapezoidal_labels() { return kNormalTrap; }
std::span<const OutputLabelSpec> section_geometry_labels() { return kGeometry; }
std::span<const OutputLabelSpec> circular_section_labels() { return kCircular; }
std::span<const OutputLabelSpec> manning_pipe_labels() { return kManningPipe; }
std::span<const OutputLabelSpec> manning_discharge_labels() { return kManningDischarge; }

std::vector<std::string> output_labels(const figures::FigureContext& ctx, std::span<const OutputLabelSpec> table) {
  std::vector<std::string> out;
  if (ctx.answer == nullptr) return out;
  for (const OutputLabelSpec& e : table) {
    const std::optional<double> v = figures::answer_number(*ctx.answer, e.symbol);
    // A missing output drops its label alone, so the result can be shorter than the table and its
    // positions need not match the table's.
    if (!v || !std::isfinite(*v)) continue;
    // The value as the answer card writes it; degrees after the number.
    const std::optional<std::vector<std::string>> shown = figure_helpers::card_number_texts(ctx, e.symbol);
    // The card's text is taken when there is exactly one for the symbol. With none or several, the
    // number is formatted here from the answer's value instead.
    const std::string number = shown && shown->size() == 1 ? shown->front() : figures::figure_number(*v, 6);
    // Degrees follow the number without a space, an empty unit adds nothing, and other units
    // follow after a space: "Fr = 0.8" but "V = 1.2 m/s".
    const std::string unit = e.unit == "\u00B0" ? "\u00B0" : e.unit.empty() ? "" : " " + std::string(e.unit);
    out.push_back(std::string(e.label) + " = " + number + unit);
  }
  return out;
}

void styled_path(figures::FigureCanvas& canvas, const std::vector<Point>& points, std::string_view cls) {
  if (points.size() < 2) return;
  canvas.body += "<path class=\"" + xml_escape(cls) + "\" d=\"" + point_path(points) + "\"/>";
}

void water_body(figures::FigureCanvas& canvas, const std::vector<Point>& polygon, const std::vector<Point>& surface) {
  // The fill and the surface line are tested separately, so a polygon too small to enclose an area
  // still leaves the surface drawn.
  if (polygon.size() >= 3) {
    std::string d;
    for (std::size_t i = 0; i < polygon.size(); ++i)
      d += (i == 0 ? "M" : "L") + fixed1(polygon[i].first) + "," + fixed1(polygon[i].second) + " ";
    canvas.body += "<path class=\"zup-s3\" d=\"" + d + "Z\"/>";
  }
  // Drawn after the fill, so that the surface line lies on top of the water.
  styled_path(canvas, surface, "zup-c3");
}

void surface_marker(figures::FigureCanvas& canvas, double x, double y) {
  // For a surface point (100, 50) the corners are (94, 40), (106, 40) and the tip (100, 48). The Z
  // is added here because point_path leaves its outline open.
  canvas.body += "<path class=\"zup-c3\" stroke-width=\"1.6\" d=\"" +
                 point_path({{x - 6, y - 10}, {x + 6, y - 10}, {x, y - 2}}) + " Z\"/>";
}

void depth_dimension(figures::FigureCanvas& canvas, std::string_view text, bool label_left, double x, double y1,
                     double y2) {
  figures::polyline_path(canvas.body, {{x, y1}, {x, y2}});
  figures::polyline_path(canvas.body, {{x - 5, y1}, {x + 5, y1}});
  figures::polyline_path(canvas.body, {{x - 5, y2}, {x + 5, y2}});
  // The text's baseline sits 5 px below the middle of the dimension, which centres the letters on
  // it roughly. From y1 = 100 to y2 = 200 it is at 155.
  const double ty = (y1 + y2) / 2 + 5;
  // The anchor describes the dimension line itself, not the place of the text, and is the same
  // whichever side the label takes.
  const figures::Anchor line = figures::line_anchor(x, y1, x, y2);
  if (label_left) figures::anchored_text(canvas, "end", "zup-lt", text, x - 8, ty, line);
  else figures::anchored_text(canvas, "start", "zup-lt", text, x + 8, ty, line);
}

void width_dimension(figures::FigureCanvas& canvas, std::string_view text, double x1, double x2, double y) {
  figures::polyline_path(canvas.body, {{x1, y}, {x2, y}});
  figures::polyline_path(canvas.body, {{x1, y - 5}, {x1, y + 5}});
  figures::polyline_path(canvas.body, {{x2, y - 5}, {x2, y + 5}});
  figures::anchored_text(canvas, "middle", "zup-lt", text, (x1 + x2) / 2, y + 17, figures::line_anchor(x1, y, x2, y));
}

// The block covers x from 210 to 410 and y from 180 to 250. These pixels are fixed, so whatever is
// drawn around the weir has to fit them.
void weir_block(figures::FigureCanvas& canvas) { filled_rect(canvas.body, "zup-ka", 210, 180, 200, 70); }

std::optional<double> solve_other_number(figures::FigureContext& ctx, std::string_view key,
                                         const std::vector<std::pair<std::string, double>>& inputs,
                                         std::string_view output) {
  std::vector<GivenInput> given;
  given.reserve(inputs.size());
  for (const auto& [name, x] : inputs) {
    // One bad input ends the call before the solve is requested, so it costs the figure no solve.
    if (!std::isfinite(x)) return std::nullopt;
    given.emplace_back(name, EngineValue::float_value(x));
  }
  const std::optional<Answer> a = figure_helpers::bounded_solve_other(ctx, key, given);
  // An answer can come back without being solved, so its outcome is tested before any number is
  // read from it.
  if (!a || a->outcome != Outcome::Solved) return std::nullopt;
  const std::optional<double> v = figures::answer_number(*a, output);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<double> length_output(const Answer& answer) {
  const std::optional<double> v = figures::answer_number(answer, "L");
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::string metres_text(double x) { return figures::figure_number(x) + " m"; }

std::string litres_per_second_text(double q) { return figures::figure_number(q * 1000) + " L/s"; }

std::vector<std::string> litres_per_second_list(const std::vector<double>& q) {
  std::vector<std::string> out;
  out.reserve(q.size());
  // Order and length are kept, so entry i still belongs to q[i]; 0.0125 m³/s becomes 12.5.
  for (double v : q) out.push_back(figures::figure_number(v * 1000));
  return out;
}

std::vector<Point> sloped_profile_points(const std::vector<Point>& points, double s0) {
  std::vector<Point> out;
  out.reserve(points.size());
  // The bed passes through height 0 at x = 0. With s0 = 0.01, a depth of 2 at x = 100 is drawn at
  // height 1.
  for (const auto& [x, d] : points) out.emplace_back(x, d - s0 * x);
  return out;
}

std::vector<Point> bed_parallel_line(double d, double x_lo, double x_hi, double s0) {
  // Uses the same mapping as sloped_profile_points, so the line and a profile can share one plot.
  // The mapping is linear in x, so two end points are enough.
  return {{x_lo, d - s0 * x_lo}, {x_hi, d - s0 * x_hi}};
}

std::vector<Point> stepped_surface(double x_start, double x_from, double x_to, double x_end, double y, double rise,
                                   double y_end) {
  std::vector<Point> surface;
  // Two level points, 20 steps and the end point make 23.
  surface.reserve(23);
  surface.emplace_back(x_start, y);
  surface.emplace_back(x_from, y);
  // Starts at 1 because the point for t = 0 is the one at x_from added above; i = 20 lands on
  // (x_to, y + rise).
  for (int i = 1; i <= 20; ++i) {
    const double t = i / 20.0;
    // The cubic has zero slope at both ends, so the curve joins the level parts without a kink. It
    // gives 0.15625 of the rise at t = 0.25 and half of it at t = 0.5.
    surface.emplace_back(x_from + (x_to - x_from) * t, y + (3 * t * t - 2 * t * t * t) * rise);
  }
  // The end height is taken as given and not computed from the rise, so the last stretch is level
  // just when y_end equals y + rise.
  surface.emplace_back(x_end, y_end);
  return surface;
}

} // namespace zu::civil
