//===- slope.cpp - Infinite slope with its slip plane -------------------------===//
#include "figures/soils/slope.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "figures/core/shapes.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"

namespace zu::civil {

namespace fh = figure_helpers;
using figures::fixed1;

namespace {

// Draws an infinite slope as a schematic SVG section, labelled with values that were already
// computed. infinite_slope_figure reads the inputs and the answer, gives no figure when a required
// value is missing or the angle or depth is out of range, and then fixes the drawn run. draw_slope
// appends the shapes to the shared body string, where later elements are painted over earlier
// ones. Pixel y grows downwards, so ground that rises to the right has its rise subtracted from y.
std::string point(double x, double y) { return fixed1(x) + "," + fixed1(y); }

// The soil between the ground surface and the slip plane, the water table
// when there is one, the depth and the slope angle. The slope rises t per
// unit of run from (50, 270) to (bx, by); the depth is a fixed 46 px.
void draw_slope(std::string& body, double run, double t, double bx, double by, double m, double z, double beta) {
  // Both long edges have the same slope and lie 46 px apart vertically, so the slip plane stays
  // parallel to the surface at any angle.
  body += "<path class=\"zup-ka\" d=\"M" + point(50, 270) + " L" + point(bx, by) + " L" + point(bx, by + 46) + " L" +
          point(50, 316) + " Z\"/>";
  fh::path_line(body, {{50, 270}, {bx, by}}, "zup-k", false);
  body += "<path class=\"zup-c\" d=\"M" + point(50, 316) + " L" + point(bx, by + 46) + "\"/>";
  std::string strokes;
  for (double x = 56; x < bx; x += 10) {
    // Each hatch stroke starts on the slip plane and runs down to the left, into the ground below
    // it. With t = 0.5 and x = 56, y is 313 and the stroke goes from (56, 313) to (50, 320).
    const double y = 316 - (x - 50) * t;
    strokes += "M" + point(x, y) + " L" + point(x - 6, y + 7) + " ";
  }
  // Drops the space after the last stroke; the check matters because pop_back on an empty string
  // is undefined.
  if (!strokes.empty()) strokes.pop_back();
  body += "<path class=\"zup-c4\" stroke-width=\"1\" d=\"" + strokes + "\"/>";
  if (m > 0) {
    const double mm = std::min(m, 1.0);
    body += "<path class=\"zup-c3\" stroke-dasharray=\"6 4\" d=\"M" + point(50, 316 - 46 * mm) + " L" +
            point(bx, by + 46 - 46 * mm) + "\"/>";
    fh::clamped_text(body, "middle", "zup-lt", "water table, m = " + fh::sig4(m), 50 + 0.25 * run,
                     316 - 46 * mm - 0.25 * run * t - 6,
                     figures::line_anchor(50, 316 - 46 * mm, bx, by + 46 - 46 * mm));
  }
  const double xd = 50 + 0.55 * run, yd = 270 - 0.55 * run * t;
  fh::path_line(body, {{xd, yd}, {xd, yd + 46}}, "zup-k", false);
  fh::clamped_text(body, "end", "zup-lt", "z = " + figures::fmt_si("m", z), xd - 6, yd + 28,
                   figures::line_anchor(xd, yd, xd, yd + 46));
  fh::clamped_text(body, "start", "zup-lt", "ground surface", xd + 50, yd - 4 - 50 * t);
  // At 40 px right of the depth line the slip plane is at yd + 46 - 40 * t, so this text sits 22
  // px below it whatever the slope.
  fh::clamped_text(body, "start", "zup-lt", "slip plane", xd + 40, yd + 68 - 40 * t);
  fh::path_line(body, {{50, 316}, {140, 316}}, "zup-c4", true);
  std::vector<Point> arc;
  for (int i = 0; i <= 16; ++i) {
    const double a = i * beta / 16 * std::numbers::pi / 180;
    // Seventeen points on a 60 px circle about the toe of the slip plane, from the horizontal up
    // to beta. Point 8 is therefore at half the angle and anchors the label.
    arc.emplace_back(50 + 60 * std::cos(a), 316 - 60 * std::sin(a));
  }
  fh::path_line(body, arc, "zup-k", false);
  fh::clamped_text(body, "start", "zup-lt", "\u03B2 = " + degrees_text(beta), 116, 308,
                   figures::point_anchor(arc[8].first, arc[8].second));
}

} // namespace

std::optional<figures::Figure> infinite_slope_figure(figures::FigureContext& ctx) {
  if (ctx.answer == nullptr) return std::nullopt;
  // The given depth and angle, the returned values and the soil the caption
  // names.
  const std::optional<double> z = fh::input_number(ctx, "z"), beta = fh::input_number(ctx, "beta");
  const std::optional<double> fs = figures::answer_number(*ctx.answer, "FS"),
                              tau = figures::answer_number(*ctx.answer, "tau"),
                              sigma_eff = figures::answer_number(*ctx.answer, "sigma_eff");
  if (!z || !beta || !fs || !tau || !sigma_eff) return std::nullopt;
  // Written as negations so that NaN is refused too. The limits keep the tangent positive, and
  // below 80 degrees the run stays above 35 px.
  if (!(*beta < 80) || !(*z > 0) || !(*beta > 0)) return std::nullopt;
  const double m = fh::input_number(ctx, "m").value_or(0);
  const std::optional<double> c = fh::input_number(ctx, "c"), phi = fh::input_number(ctx, "phi"),
                              gam = fh::input_number(ctx, "gam");
  if (!c || !phi || !gam) return std::nullopt;
  // The geometry: a gentle slope is cut at 420 px of run.
  const double t = std::tan(*beta * std::numbers::pi / 180);
  // The run is chosen for a rise of 200 px, then capped. At 30 degrees it is about 346 px and by
  // is 70; at 20 degrees it would be about 549 px, so it is cut to 420 and the rise shrinks to
  // about 153 px, which keeps the angle true.
  double run = 200 / t;
  if (run >= 420) run = 420;
  const double bx = 50 + run, by = 270 - t * run;
  std::string body;
  draw_slope(body, run, t, bx, by, m, *z, *beta);
  // The returned values.
  fh::clamped_text(body, "start", "zup-mt", "FS = " + fh::sig4(*fs), 24, 26);
  fh::clamped_text(body, "start", "zup-vt", "\u03C4 = " + pa_as_kpa_text(*tau), 24, 44);
  fh::clamped_text(body, "start", "zup-vt", "\u03C3\u2032 = " + pa_as_kpa_text(*sigma_eff), 24, 62);
  const std::string alt = "An infinite slope at \u03B2 = " + degrees_text(*beta) +
                          " with a slip plane at vertical depth z = " + figures::fmt_si("m", *z) + " (c\u2032 = " +
                          pa_as_kpa_text(*c) + ", \u03C6\u2032 = " + degrees_text(*phi) + ", \u03B3 = " +
                          fh::sig4(*gam / 1000) + " kN/m^3, water table ratio m = " + fh::sig4(m) +
                          "); the depth is drawn as a fixed length, the angle to scale. Marked: the returned factor "
                          "of safety FS = " +
                          fh::sig4(*fs) + ", driving shear stress " + pa_as_kpa_text(*tau) +
                          " and effective normal stress " + pa_as_kpa_text(*sigma_eff) + " on the slip plane.";
  return figures::finish_model_figure(ctx, "schematic", "Infinite slope: slip plane and factor of safety", 340, alt,
                                      body);
}

} // namespace zu::civil
