//===- weirs.cpp - The broad-crested and the sharp-crested rectangular weir ---===//
#include "figures/hydraulics/weirs.h"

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

namespace {

// "M{p0} L{p1} ... Z": a closed outline.
std::string closed_path(const std::vector<Point>& points) {
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i)
    d += (i == 0 ? "M" : " L") + fixed1(points[i].first) + "," + fixed1(points[i].second);
  return d + " Z";
}

} // namespace

std::optional<figures::Figure> broad_crested_weir_figure(figures::FigureContext& ctx) {
  // The given numbers and the answer's own.
  const std::optional<double> cd = figure_helpers::known_number(ctx, "Cd");
  const std::optional<double> b = figure_helpers::known_number(ctx, "b");
  const std::optional<double> head = figure_helpers::known_number(ctx, "H");
  if (!cd || !b || !head) return std::nullopt;
  const std::optional<double> q = returned_number(ctx, "Q");
  const std::optional<double> yc = returned_number(ctx, "yc");
  if (!q || !yc) return std::nullopt;
  if (!(*head > 0) || !(*yc > 0)) return std::nullopt;

  // The larger of the head and the critical depth is 100 px; depths so
  // small that this scale overflows cannot be drawn.
  const double s = 100 / std::max(*head, *yc);
  if (!std::isfinite(s)) return std::nullopt;
  const double h_h = *head * s, h_c = *yc * s;
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 290;

  // The surface: the upstream level, the drawdown, the critical depth.
  const std::vector<Point> surface = stepped_surface(40, 200, 350, 410, 180 - h_h, h_h - h_c, 180 - h_c);
  // The water over the crest and in front of its upstream face.
  std::vector<Point> polygon = surface;
  for (const Point& p : {Point{410, 180}, Point{210, 180}, Point{210, 250}, Point{40, 250}}) polygon.push_back(p);
  water_body(canvas, polygon, surface);
  // The block, the bed, the crest level and both dimensions.
  weir_block(canvas);
  ground_line(canvas, 20, 500, 251);
  figures::dashed_guide(canvas.body, 150, 180, 210, 180);
  depth_dimension(canvas, "H = " + metres_text(*head), true, 160, 180, 180 - h_h);
  depth_dimension(canvas, "", true, 398, 180, 180 - h_c);
  // The texts.
  const std::string q_text = figure_helpers::value_with_unit(*q, "m^3/s");
  figures::anchored_text(canvas, "start", "zup-vt", "yc = " + metres_text(*yc), 404, 180 - h_c - 12);
  figures::anchored_text(canvas, "start", "zup-vt",
                         "Q = " + q_text + " (b = " + metres_text(*b) + ", Cd = " + sig4(*cd) + ")", 40, 40);
  figures::anchored_text(canvas, "middle", "zup-lt", "crest", 310, 220);

  const std::string caption =
      "Side view of a broad-crested weir with head H = " + metres_text(*head) + " above the crest (b = " +
      metres_text(*b) + ", Cd = " + sig4(*cd) + "); head and the returned critical depth over the crest yc = " +
      metres_text(*yc) +
      " to scale, crest height and length and the shape of the drawdown schematic. Marked: the returned discharge "
      "Q = " +
      q_text + ".";
  return figures::finish_model_figure(ctx, "weir", "Broad-crested weir: critical depth on the crest", 290, caption,
                                      canvas.body);
}

std::optional<figures::Figure> rectangular_weir_figure(figures::FigureContext& ctx) {
  // The given numbers, the answer's own and the optional contractions.
  const std::optional<double> cd = figure_helpers::known_number(ctx, "Cd");
  const std::optional<double> b = figure_helpers::known_number(ctx, "b");
  const std::optional<double> head = figure_helpers::known_number(ctx, "H");
  if (!cd || !b || !head) return std::nullopt;
  const std::optional<double> q = returned_number(ctx, "Q");
  const std::optional<double> l_eff = returned_number(ctx, "L_eff");
  if (!q || !l_eff) return std::nullopt;
  if (!(*b > 0) || !(*head > 0)) return std::nullopt;
  const double n = figure_helpers::input_number(ctx, "contractions").value_or(0);

  // The notch at most 180 px wide and the head at most 90 px; the notch
  // is never less than 30 px deep.
  const double s = std::fmin(180 / *b, 90 / *head);
  const double h_h = *head * s;
  const double half = *b * s / 2;
  if (!std::isfinite(h_h) || !std::isfinite(half)) return std::nullopt;
  const double x_l = 250 - half, x_r = 250 + half;
  const double y_c = 70 + std::max(1.5 * h_h, 30.0);
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 300;

  // The plate filled, the water in the notch, the upstream level
  // across the plate, then the plate's outline over the water.
  const std::string plate = closed_path({{x_l - 50, 70},
                                         {x_l, 70},
                                         {x_l, y_c},
                                         {x_r, y_c},
                                         {x_r, 70},
                                         {x_r + 50, 70},
                                         {x_r + 50, 260},
                                         {x_l - 50, 260}});
  canvas.body += "<path class=\"zup-ka\" d=\"" + plate + "\"/>";
  const double y_w = y_c - h_h;
  water_body(canvas, {{x_l, y_c}, {x_l, y_w}, {x_r, y_w}, {x_r, y_c}}, {});
  canvas.body += "<path class=\"zup-c3\" stroke-dasharray=\"6 4\" d=\"M" + fixed1(x_l - 65) + "," + fixed1(y_w) +
                 " L" + fixed1(x_r + 65) + "," + fixed1(y_w) + "\"/>";
  canvas.body += "<path class=\"zup-k\" d=\"" + plate + "\"/>";
  // The ground, the notch width, the head from the crest level.
  ground_line(canvas, x_l - 70, x_r + 70, 261);
  width_dimension(canvas, "b = " + metres_text(*b), x_l, x_r, y_c + 20);
  depth_dimension(canvas, "H = " + metres_text(*head), false, x_r + 66, y_c, y_w);
  figures::dashed_guide(canvas.body, x_r, y_c, x_r + 66, y_c);
  // The returned discharge and effective length.
  const std::string q_text = figure_helpers::value_with_unit(*q, "m^3/s");
  figures::anchored_text(canvas, "start", "zup-vt", "Q = " + q_text, 16, 26);
  figures::anchored_text(canvas, "start", "zup-vt",
                         "effective length " + metres_text(*l_eff) + " (" + sig4(n) +
                             " end contractions, Cd = " + sig4(*cd) + ")",
                         16, 43);

  const std::string caption = "Front view of a sharp-crested rectangular weir, notch width b = " + metres_text(*b) +
                              ", head H = " + metres_text(*head) + " above the crest (Cd = " + sig4(*cd) +
                              ", end contractions " + sig4(n) +
                              "); notch and head to scale, plate outline schematic. Marked: the returned discharge "
                              "Q = " +
                              q_text + " and effective crest length " + metres_text(*l_eff) + ".";
  return figures::finish_model_figure(ctx, "weir", "Rectangular weir: head and discharge", 300, caption, canvas.body);
}

} // namespace zu::civil
