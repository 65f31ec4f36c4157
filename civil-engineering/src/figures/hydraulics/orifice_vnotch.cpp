//===- orifice_vnotch.cpp - The orifice tank and the V-notch weir plate -------===//
#include "figures/hydraulics/orifice_vnotch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures/hydraulics/drawing.h"
#include "figures/core/reading.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/svg.h"

namespace zu::civil {

using figure_helpers::sig4;

using figures::fixed1;

std::optional<figures::Figure> orifice_tank_figure(figures::FigureContext& ctx) {
  // The given numbers and the answer's own.
  const std::optional<double> cd = figure_helpers::known_number(ctx, "Cd");
  const std::optional<double> d = figure_helpers::known_number(ctx, "d");
  const std::optional<double> h = figure_helpers::known_number(ctx, "h");
  if (!cd || !d || !h) return std::nullopt;
  const std::optional<double> q = returned_number(ctx, "Q");
  const std::optional<double> v_ideal = returned_number(ctx, "V_ideal");
  const std::optional<double> area = returned_number(ctx, "area");
  if (!q || !v_ideal || !area) return std::nullopt;
  if (!(*d > 0) || !(*h > 0)) return std::nullopt;

  // The head is always 180 px; a head so small that this scale overflows
  // cannot be drawn at all.
  const double s = 180 / *h;
  if (!std::isfinite(s)) return std::nullopt;
  const double ys = 240 - *h * s;
  const double a = std::clamp(*d * s, 4.0, 40.0);
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 300;

  // The water, then the tank over it with its gap for the orifice.
  water_body(canvas, {{90, 270}, {90, ys}, {300, ys}, {300, 270}}, {{90, ys}, {300, ys}});
  canvas.body += "<path class=\"zup-k\" stroke-width=\"3\" d=\"M90.0,40.0 L90.0,270.0 L300.0,270.0 L300.0," +
                 fixed1(240 + a / 2) + " M300.0," + fixed1(240 - a / 2) + " L300.0,40.0\"/>";
  // The ground and the water level mark.
  ground_line(canvas, 70, 480, 271);
  surface_marker(canvas, 120, ys);
  // The jet: a parabola from the orifice centre, not to scale.
  std::vector<Point> jet;
  jet.reserve(21);
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    jet.emplace_back(300 + 150 * t, 240 + 48 * t * t);
  }
  styled_path(canvas, jet, "zup-c3");
  // The head, measured from the orifice axis.
  depth_dimension(canvas, "h = " + metres_text(*h), true, 276, 240, ys);
  figures::dashed_guide(canvas.body, 270, 240, 300, 240);
  // The returned values beside the tank.
  const std::string area_cm2 = sig4(*area * 10000);
  figures::anchored_text(canvas, "start", "zup-vt", "Q = " + litres_per_second_text(*q), 318, 70);
  figures::anchored_text(canvas, "start", "zup-vt",
                         "ideal jet speed " + figure_helpers::returned_text(ctx, "V_ideal", *v_ideal) + " m/s", 318, 87);
  figures::anchored_text(canvas, "start", "zup-vt", "orifice area " + area_cm2 + " cm^2", 318, 104);
  figures::anchored_text(canvas, "start", "zup-lt", "d = " + metres_text(*d) + ", Cd = " + sig4(*cd), 318, 124);

  const std::string caption = "A tank discharging through a sharp-edged orifice of diameter " + metres_text(*d) +
                              " (Cd = " + sig4(*cd) + ") under a head h = " + metres_text(*h) +
                              " (head to scale; tank and jet schematic). Marked: the returned discharge Q = " +
                              litres_per_second_text(*q) + ", ideal jet velocity " +
                              figure_helpers::returned_text(ctx, "V_ideal", *v_ideal) + " m/s and orifice area " + area_cm2 +
                              " cm^2.";
  return figures::finish_model_figure(ctx, "schematic", "Orifice discharge from a tank", 300, caption, canvas.body);
}

std::optional<figures::Figure> v_notch_weir_figure(figures::FigureContext& ctx) {
  // The given numbers and the answer's discharge.
  const std::optional<double> cd = figure_helpers::known_number(ctx, "Cd");
  const std::optional<double> theta = figure_helpers::known_number(ctx, "theta");
  const std::optional<double> head = figure_helpers::known_number(ctx, "H");
  if (!cd || !theta || !head) return std::nullopt;
  const std::optional<double> q = returned_number(ctx, "Q");
  if (!q) return std::nullopt;
  if (!(*theta > 0) || !(*theta < 180) || !(*head > 0)) return std::nullopt;

  // The notch is drawn 1.5 heads deep, within 120 px deep and
  // 180 px wide at the top.
  const double phi = *theta * 0.017453292519943295 / 2;
  const double t = std::tan(phi);
  const double s = std::fmin(120 / (1.5 * *head), 180 / (3 * t * *head));
  const double d_n = 1.5 * *head * s;
  const double h_h = *head * s;
  // A head so small that the scale overflows cannot be drawn.
  if (!std::isfinite(d_n) || !std::isfinite(h_h) || !std::isfinite(t * d_n)) return std::nullopt;
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 280;

  // The plate's outline with the V cut into its top edge.
  const double yv = 80 + d_n;
  const double xl = 230 - t * d_n, xr = 230 + t * d_n;
  const double left = xl - 60, right = xr + 60, bottom = yv + 50;
  const std::string plate = "M" + fixed1(left) + ",80.0 L" + fixed1(xl) + ",80.0 L230.0," + fixed1(yv) + " L" +
                            fixed1(xr) + ",80.0 L" + fixed1(right) + ",80.0 L" + fixed1(right) + "," +
                            fixed1(bottom) + " L" + fixed1(left) + "," + fixed1(bottom) + " Z";
  // The plate filled, the water in the notch, the water level
  // across the plate, then the outline over the water.
  canvas.body += "<path class=\"zup-ka\" d=\"" + plate + "\"/>";
  const double yw = yv - h_h;
  water_body(canvas, {{230, yv}, {230 - t * h_h, yw}, {230 + t * h_h, yw}}, {});
  canvas.body += "<path class=\"zup-c3\" stroke-dasharray=\"6 4\" d=\"M" + fixed1(left - 10) + "," + fixed1(yw) +
                 " L" + fixed1(right + 10) + "," + fixed1(yw) + "\"/>";
  canvas.body += "<path class=\"zup-k\" d=\"" + plate + "\"/>";
  ground_line(canvas, left - 15, right + 15, bottom + 1);
  // The notch angle as an arc over the vertex, right side to left.
  const double r = std::clamp(0.45 * h_h, 10.0, 30.0);
  std::vector<Point> arc;
  arc.reserve(25);
  for (int i = 0; i <= 24; ++i) {
    const double alpha = (1.5707963267948966 - phi) + i * 2 * phi / 24;
    arc.emplace_back(230 + r * std::cos(alpha), yv - r * std::sin(alpha));
  }
  styled_path(canvas, arc, "zup-k");
  // The angle, the head dimension measured from the vertex level.
  figures::anchored_text(canvas, "middle", "zup-lt", "\u03B8 = " + sig4(*theta) + "\u00B0", 230, 70,
                         figures::point_anchor(230, yv - r));
  depth_dimension(canvas, "H = " + metres_text(*head), false, right + 16, yv, yw);
  figures::dashed_guide(canvas.body, 230, yv, right + 16, yv);
  // The discharge with the coefficient it was computed with.
  const std::string q_text = figure_helpers::value_with_unit(*q, "m^3/s");
  figures::anchored_text(canvas, "start", "zup-vt", "Q = " + q_text + " (Cd = " + sig4(*cd) + ")", 16, 26);

  const std::string caption = "Front view of a triangular (V-notch) weir with notch angle \u03B8 = " + sig4(*theta) +
                              "\u00B0 and head H = " + metres_text(*head) + " above the vertex (Cd = " + sig4(*cd) +
                              "), notch and head to scale. Marked: the returned discharge Q = " + q_text + ".";
  return figures::finish_model_figure(ctx, "weir", "V-notch weir: head and discharge", 280, caption, canvas.body);
}

} // namespace zu::civil
