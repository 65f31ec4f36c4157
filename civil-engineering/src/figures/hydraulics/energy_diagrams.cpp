//===- energy_diagrams.cpp - Specific-energy diagrams of a rectangular channel ===//
#include "figures/hydraulics/energy_diagrams.h"

#include <algorithm>
#include <cmath>

#include "figures/hydraulics/drawing.h"
#include "figures/core/reading.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/heat_map.h"

namespace zu::civil {

namespace {

// Draws depth against specific energy for the alternate-depth and critical-depth answers. Both
// builders read the given and returned numbers, stop with no figure if one is missing, choose a
// depth range around yc and have specific_energy_curve solve the model once per depth.
// specific_energy_figure then adds the E = y line and the markers and makes the chart. Both curves
// use the key below, since it turns a depth into an energy. Points are held as (E, y), energy
// first, so depth runs up the chart.
constexpr std::string_view kAlternateKey = "alternate_depth_rectangular";
// Enough depths for a smooth curve while leaving most of the hook's solve
// allowance to anything else the answer draws.
constexpr std::size_t kDepthCount = 33;
// Some of the 33 solves may fail without losing the diagram: 23 can drop out, a 24th leaves nine
// points and no figure.
constexpr std::size_t kMinCurvePoints = 10;

std::string q_text(double q) { return figure_helpers::value_with_unit(q, "m^3/s"); }

} // namespace

std::vector<Point> specific_energy_curve(figures::FigureContext& ctx, std::string_view key,
                                         const std::vector<double>& depths, double q, double b) {
  // A depth without a usable E is skipped, not stored as a gap, so the result can be shorter than
  // `depths` and its neighbours are joined directly. Callers must take the number of points from
  // the curve, as the captions do, not from kDepthCount.
  std::vector<Point> out;
  for (double y : depths)
    if (const std::optional<double> e = solve_other_number(ctx, key, {{"Q", q}, {"b", b}, {"y", y}}, "E"))
      out.emplace_back(*e, y);
  return out;
}

std::optional<figures::Figure> specific_energy_figure(const figures::FigureContext& ctx, std::string_view title,
                                                      std::string_view caption, double emin, double yc,
                                                      const std::vector<Point>& curve, std::string_view curve_name,
                                                      std::vector<figures::LineSeries> markers,
                                                      std::string_view marker_label, std::string_view marker_title) {
  // Tested before anything is built, so both builders share one threshold.
  if (curve.size() < kMinCurvePoints) return std::nullopt;
  double y_peak = 0;
  for (const Point& p : curve)
    if (p.second > y_peak) y_peak = p.second;  // NaN never compares greater
  std::vector<figures::LineSeries> series;
  series.push_back({std::string(curve_name), curve});
  // On E = y the velocity head is zero. The deep branch of the curve closes in on this line as the
  // flow slows, and the gap between them at any depth is the velocity head.
  series.push_back({"E = y", {{0, 0}, {y_peak, y_peak}}});
  // The series are taken by value, so they can be moved out here; they follow the curve and the E
  // = y line in the chart's order.
  for (figures::LineSeries& m : markers) series.push_back(std::move(m));
  return figure_helpers::line_chart_figure(ctx, "diagram", title, caption, std::move(series),
                                           "E, specific energy (m)", "y, depth (m)", marker_title,
                                           figures::ChartMarker{{emin, yc}}, marker_label, false);
}

std::optional<figures::Figure> alternate_depths_figure(figures::FigureContext& ctx) {
  // The given numbers and the answer's own.
  const std::optional<double> q = figure_helpers::known_number(ctx, "Q");
  const std::optional<double> b = figure_helpers::known_number(ctx, "b");
  const std::optional<double> y = figure_helpers::known_number(ctx, "y");
  if (!q || !b || !y) return std::nullopt;
  const std::optional<double> e = returned_number(ctx, "E");
  const std::optional<double> y_alt = returned_number(ctx, "y_alt");
  const std::optional<double> yc = returned_number(ctx, "yc");
  const std::optional<double> fr = returned_number(ctx, "Fr");
  if (!e || !y_alt || !yc || !fr) return std::nullopt;
  // Unlike the numbers above, a missing regime does not stop the figure; it only leaves its place
  // in the caption empty.
  const std::string regime = figures::answer_field_text(ctx.answer->values, "regime").value_or("");

  // Depths spanning both alternate depths and the critical depth,
  // spaced geometrically so that the shallow branch is not starved.
  const double lo = 0.85 * std::min({*y, *y_alt, *yc / 2});
  // The terms in yc keep both branches in view even when y and y_alt lie close to it. With y = 2,
  // y_alt = 0.5 and yc = 0.93, the lowest term is yc / 2 = 0.465, giving lo = 0.395, and the
  // highest is 2.5 yc = 2.325, giving hi = 2.67.
  const double hi = 1.15 * std::max({*y, *y_alt, 2.5 * *yc});
  const std::vector<double> depths = figures::sample_range(kDepthCount, true, lo, hi);
  const std::vector<Point> curve = specific_energy_curve(ctx, kAlternateKey, depths, *q, *b);

  // The minimum from the model's critical-depth capability.
  const std::optional<double> emin =
      solve_other_number(ctx, "critical_depth_rectangular", {{"Q", *q}, {"b", *b}}, "Emin");
  // This solve follows those of the curve, and it is not optional: without the minimum energy the
  // critical point has no place on the energy axis.
  if (!emin) return std::nullopt;

  const std::string curve_name = "Q = " + q_text(*q) + ", b = " + metres_text(*b);
  const std::string caption = "Specific-energy diagram of a rectangular channel carrying Q = " + q_text(*q) +
                              " in b = " + metres_text(*b) + " (E computed by the model at " +
                              std::to_string(curve.size()) + " depths). Depth y = " + metres_text(*y) + " (" + regime +
                              ", Fr = " + figures::figure_number(*fr) + ") has E = " + metres_text(*e) +
                              " and the alternate depth " + figure_helpers::returned_text(ctx, "y_alt", *y_alt) + " m; marked: critical depth yc = " +
                              metres_text(*yc) + " at the minimum energy E = " + metres_text(*emin) +
                              " (from the model's critical-depth capability).";
  std::vector<figures::LineSeries> markers;
  // Both depths carry the same returned E, so they stand one above the other, one on each branch.
  markers.push_back({"alternate depths", figure_helpers::points_with_breaks({{*e, *y}, {*e, *y_alt}})});
  return specific_energy_figure(ctx, "Specific-energy diagram and alternate depths", caption, *emin, *yc, curve,
                                curve_name, std::move(markers), "yc = " + metres_text(*yc),
                                "E = " + metres_text(*e) + " at y = " + metres_text(*y));
}

// Works like alternate_depths_figure, but Emin is already in the answer, so the curve's solves are
// the only ones made.
std::optional<figures::Figure> critical_depth_diagram_figure(figures::FigureContext& ctx) {
  const std::optional<double> q = figure_helpers::known_number(ctx, "Q");
  const std::optional<double> b = figure_helpers::known_number(ctx, "b");
  if (!q || !b) return std::nullopt;
  const std::optional<double> yc = returned_number(ctx, "yc");
  const std::optional<double> emin = returned_number(ctx, "Emin");
  const std::optional<double> vc = returned_number(ctx, "Vc");
  const std::optional<double> unit_q = returned_number(ctx, "q");
  if (!yc || !emin || !vc || !unit_q) return std::nullopt;

  // The energies come from the alternate-depth capability, whatever key the
  // answer has: it is the one that returns E for a depth.
  const std::vector<double> depths = figures::sample_range(kDepthCount, true, 0.4 * *yc, 3 * *yc);
  // For a rectangular channel E / yc = r + 1 / (2 r^2) with r = y / yc. The ends r = 0.4 and r = 3
  // give about 3.5 and 3.1, against 1.5 at the minimum, so both branches reach a similar energy
  // and the lowest point stays well inside the curve.
  const std::vector<Point> curve = specific_energy_curve(ctx, kAlternateKey, depths, *q, *b);
  // Discharge per metre of width, hence m^2/s: Q = 6 m^3/s in b = 3 m gives 2 m^2/s.
  const std::string q_unit = figure_helpers::value_with_unit(*unit_q, "m^2/s");
  const std::string caption = "Specific-energy diagram of a rectangular channel carrying Q = " + q_text(*q) +
                              " in b = " + metres_text(*b) +
                              ": each point is the specific energy the model returns at a depth (" +
                              std::to_string(curve.size()) + " depths). Marked: the returned critical depth yc = " +
                              metres_text(*yc) + ", minimum specific energy Emin = " + metres_text(*emin) +
                              ", critical velocity " + figure_helpers::returned_text(ctx, "Vc", *vc) + " m/s" +
                              ", unit discharge q = " + q_unit + ".";
  // No extra marker series here: the critical point is the only one marked.
  return specific_energy_figure(ctx, "Specific energy and the critical depth", caption, *emin, *yc, curve,
                                "E at q = " + q_unit, {}, "yc = " + metres_text(*yc),
                                "Emin = " + metres_text(*emin));
}

} // namespace zu::civil
