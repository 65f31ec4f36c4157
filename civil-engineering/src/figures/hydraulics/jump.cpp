//===- jump.cpp - The hydraulic jump in a rectangular channel, side view ------===//
#include "figures/hydraulics/jump.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures/hydraulics/drawing.h"
#include "figures/core/reading.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"

namespace zu::civil {

// Draws a hydraulic jump from the side, using only the given and returned numbers. One scale, set
// by the deeper side, turns both depths into pixels above a bed at y = 250. The water outline, the
// depth marks and the labels all hang from those two heights, so they move together when the
// depths change. Canvas y grows downwards, so a surface lies at 250 minus its height.
std::optional<figures::Figure> hydraulic_jump_figure(figures::FigureContext& ctx) {
  // The nine numbers, all present.
  const std::optional<double> q = figure_helpers::known_number(ctx, "Q");
  const std::optional<double> b = figure_helpers::known_number(ctx, "b");
  const std::optional<double> y1 = figure_helpers::known_number(ctx, "y1");
  if (!q || !b || !y1) return std::nullopt;
  const std::optional<double> y2 = returned_number(ctx, "y2");
  const std::optional<double> fr1 = returned_number(ctx, "Fr1");
  const std::optional<double> fr2 = returned_number(ctx, "Fr2");
  const std::optional<double> de = returned_number(ctx, "dE");
  const std::optional<double> power = returned_number(ctx, "power_loss");
  const std::optional<double> ratio = returned_number(ctx, "ratio");
  if (!y2 || !fr1 || !fr2 || !de || !power || !ratio) return std::nullopt;
  // Written as a negated comparison so that NaN is refused along with zero and negative depths,
  // before the division below.
  if (!(*y1 > 0) || !(*y2 > 0)) return std::nullopt;

  // The deeper side is 150 px; a very shallow jet keeps 2 px of water.
  // Depths so small that the scale overflows cannot be drawn.
  const double s = 150 / std::max(*y1, *y2);
  if (!std::isfinite(s)) return std::nullopt;
  // With y1 = 0.3 and y2 = 1.5 the scale is 100 px per metre, so h1 = 30 and h2 = 150. With y1 =
  // 0.01 and y2 = 2 it is 75, and the 0.75 px jet is raised to 2.
  const double h1 = std::max(*y1 * s, 2.0);
  const double h2 = *y2 * s;
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 300;

  // The surface: level at y1, an S-shaped rise, level at y2.
  const std::vector<Point> surface = stepped_surface(40, 210, 330, 490, 250 - h1, -(h2 - h1), 250 - h2);
  // The water, the bed, the flow arrow and the two depth marks.
  std::vector<Point> polygon = surface;
  // The surface runs from x = 40 to x = 490, so the bed corners are added right first, then left;
  // the other order would make the outline cross itself.
  polygon.emplace_back(490, 250);
  polygon.emplace_back(40, 250);
  water_body(canvas, polygon, surface);
  ground_line(canvas, 30, 490, 251);
  const double y_a = 249.5 - h1 / 2;
  figures::arrow_head(canvas.body, y_a, y_a);
  // Both marks stand on level water, before the rise starts at x = 210 and after it ends at x =
  // 330. Their text is empty because the depths are written above the surface.
  depth_dimension(canvas, "", true, 175, 250, 250 - h1);
  depth_dimension(canvas, "", true, 470, 250, 250 - h2);

  // The values beside the water.
  const std::string q_text = figure_helpers::value_with_unit(*q, "m^3/s");
  const std::string power_text = figures::fmt_si("W", *power);
  // Each label sits 14 px above its own surface. At the full 150 px that is y = 86, still below
  // the lines of results at 30, 47 and 64.
  figures::anchored_text(canvas, "start", "zup-vt", "y1 = " + metres_text(*y1) + ", Fr1 = " + figures::figure_number(*fr1), 48,
                         250 - h1 - 14);
  figures::anchored_text(canvas, "end", "zup-vt", "y2 = " + metres_text(*y2) + ", Fr2 = " + figures::figure_number(*fr2), 482,
                         250 - h2 - 14);
  figures::anchored_text(canvas, "start", "zup-vt", "head loss \u0394E = " + metres_text(*de), 48, 30);
  figures::anchored_text(canvas, "start", "zup-vt", "power lost " + power_text, 48, 47);
  figures::anchored_text(canvas, "start", "zup-vt", "y2 / y1 = " + figures::figure_number(*ratio), 48, 64);
  figures::anchored_text(canvas, "end", "zup-lt", "Q = " + q_text + ", b = " + metres_text(*b), 482, 30);

  const std::string caption =
      "Hydraulic jump in a rectangular channel (Q = " + q_text + ", b = " + metres_text(*b) +
      ") from the supercritical depth y1 = " + metres_text(*y1) + " to the returned sequent depth y2 = " +
      metres_text(*y2) +
      ", depths to scale; the shape and length of the rise are schematic (not computed). Marked: Fr1 = " +
      figures::figure_number(*fr1) + ", Fr2 = " + figures::figure_number(*fr2) + ", head loss " + figure_helpers::returned_text(ctx, "dE", *de) + " m, power lost " +
      power_text + ", depth ratio " + figures::figure_number(*ratio) + ".";
  // The height is passed again here and has to agree with canvas.height.
  return figures::finish_model_figure(ctx, "profile", "Hydraulic jump: sequent depths and energy loss", 300, caption,
                                      canvas.body);
}

} // namespace zu::civil
