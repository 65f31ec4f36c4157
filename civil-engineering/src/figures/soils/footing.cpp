//===- footing.cpp - Section of a shallow footing -----------------------------===//
#include "figures/soils/footing.h"

#include <algorithm>
#include <cmath>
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

// The soil with the footing and its column set into it, the bearing
// pressure under the base and the width and depth dimensions; w and d are
// the footing's width and depth in px, yb the level of its base.
void draw_footing(std::string& body, double w, double d, double yb, double qu, double b, double df) {
  // The y axis runs downwards: the ground surface is at y = 92 and the soil ends at 288. Later
  // shapes are painted over this rectangle, so it has to come first.
  body += "<rect class=\"zup-ka\" x=\"30\" y=\"" + fixed1(92) + "\" width=\"350\" height=\"" + fixed1(196) + "\"/>";
  // The surface is drawn in two pieces, each stopping 6 px short of the footing's edge, so that no
  // ground line crosses the footing or column.
  hatched_ground(body, 30, 200 - w / 2 - 6, 92);
  hatched_ground(body, 200 + w / 2 + 6, 380, 92);
  // The column is 30 % of the footing's width and ends on top of the 16 px base slab. Since yb is
  // at least 92, it is never shorter than 28 px, even for a footing at the surface.
  filled_rect(body, "zup-ka", 200 - 0.15 * w, 48, 0.3 * w, (yb - 16) - 48);
  filled_rect(body, "zup-ka", 200 - w / 2, yb - 16, w, 16);
  // The bearing pressure: an arrow about every 16 px, 5 to 15 arrows.
  const int n = std::min(std::max(static_cast<int>(w / 16), 4), 14);
  // n counts the gaps, so n + 1 arrows run from edge to edge. A width of 170 px gives n = 10, or
  // 11 arrows 17 px apart; 22 px is raised to n = 4, or five arrows 5.5 px apart.
  for (int i = 0; i <= n; ++i) {
    const double x = 200 - w / 2 + i * w / n;
    arrow_line(body, "zup-c", x, yb + 46, x, yb + 2);
  }
  // Joins the arrows' tails at one level, so the pressure reads as uniform over the base.
  body += "<path class=\"zup-c\" d=\"M" + fixed1(200 - w / 2) + "," + fixed1(yb + 46) + " L" + fixed1(200 + w / 2) +
          "," + fixed1(yb + 46) + "\"/>";
  fh::clamped_text(body, "middle", "zup-mt", "qu = " + fh::sig4(qu / 1000) + " kPa", 200, yb + 64,
                   figures::line_anchor(200 - w / 2, yb + 46, 200 + w / 2, yb + 46));
  // The width dimension goes below the pressure label. The deepest base, yb = 180, puts it at 268
  // and its text at 284, still within the soil.
  const double yw = std::min(yb + 88, 276.0);
  fh::path_line(body, {{200 - w / 2, yw}, {200 + w / 2, yw}}, "zup-k", false);
  for (double x : {200 - w / 2, 200 + w / 2}) fh::path_line(body, {{x, yw - 5}, {x, yw + 5}}, "zup-k", false);
  fh::clamped_text(body, "middle", "zup-lt", "B = " + figures::fmt_si("m", b), 200, yw + 16,
                   figures::line_anchor(200 - w / 2, yw, 200 + w / 2, yw));
  // At 4 px or less the two end ticks would run together, so a footing at or near the surface gets
  // no depth dimension; the caption still states Df.
  if (d > 4) {
    const double xd = 200 - w / 2 - 30;
    fh::path_line(body, {{xd, 92}, {xd, yb}}, "zup-k", false);
    fh::path_line(body, {{xd - 5, 92}, {xd + 5, 92}}, "zup-k", false);
    fh::path_line(body, {{xd - 5, yb}, {xd + 5, yb}}, "zup-k", false);
    fh::clamped_text(body, "end", "zup-lt", "Df = " + figures::fmt_si("m", df), xd - 8, (yb + 92) / 2 + 5,
                     figures::line_anchor(xd, 92, xd, yb));
  }
}

} // namespace

// Checks the inputs, scales and draws the section, then builds the list of values before the
// caption, because the strip caption reuses list entries. Any early return drops the local body,
// so no partial figure gets out.
std::optional<figures::Figure> footing_figure(figures::FigureContext& ctx, FootingMode mode) {
  if (ctx.answer == nullptr) return std::nullopt;
  const bool strip = mode == FootingMode::Strip;
  // The footing's width and depth and the returned capacities.
  const std::optional<double> b = fh::input_number(ctx, "B"), df = fh::input_number(ctx, "Df");
  const std::optional<double> qu = figures::answer_number(*ctx.answer, "qu"),
                              qa = figures::answer_number(*ctx.answer, "qa");
  // The negated comparisons also reject NaN. Df = 0 is allowed, while B must be positive because
  // the scale divides by it.
  if (!b || !df || !qu || !qa || !(*b > 0) || !(*df >= 0)) return std::nullopt;
  // Scale: the footing at most 170 px wide, its base at most 88 px deep.
  const double k = std::min(170 / *b, 88 / std::max(*df, 1e-9));
  // One scale serves both directions, which keeps the proportions true. B = 2 m and Df = 1 m give
  // k = min(85, 88) = 85, so w = 170, d = 85 and yb = 177.
  const double w = k * *b, d = k * *df, yb = 92 + d;
  std::string body;
  draw_footing(body, w, d, yb, *qu, *b, *df);
  // The returned values beside the drawing, with the strip's factors or the
  // net capacity and shape.
  std::vector<std::string> list = {"qu = " + fh::sig4(*qu / 1000) + " kPa", "qa = " + fh::sig4(*qa / 1000) + " kPa"};
  const std::optional<double> q_net = figures::answer_number(*ctx.answer, "q_net");
  const std::optional<std::string> shape = figures::text_input(ctx, "shape");
  if (strip) {
    // A factor absent from the answer is skipped here and so is also left out of the caption.
    for (const auto& [name, text] : {std::pair{"Nc", "Nc = "}, std::pair{"Nq", "Nq = "}, std::pair{"Ngamma", "N\u03B3 = "}})
      if (const std::optional<double> f = figures::answer_number(*ctx.answer, name)) list.push_back(text + fh::sig4(*f));
  } else {
    if (q_net) list.push_back("net qu = " + pa_as_kpa_text(*q_net));
    if (shape) list.push_back(*shape + " footing");
  }
  // The rows start at x = 396, to the right of the soil, which ends at 380.
  for (std::size_t i = 0; i < list.size(); ++i)
    fh::clamped_text(body, "start", "zup-vt", list[i], 396, 60 + 19 * static_cast<double>(i));
  // The soil's numbers the caption names; without them there is no figure.
  const std::optional<double> c = fh::input_number(ctx, "c"), gam = fh::input_number(ctx, "gam");
  std::string title, alt;
  if (strip) {
    const std::optional<double> phi = fh::input_number(ctx, "phi");
    if (!c || !phi || !gam) return std::nullopt;
    std::string factors;
    // Entries 0 and 1 are qu and qa, which the caption words itself, so the factors start at index
    // 2.
    for (std::size_t i = 2; i < list.size(); ++i) factors += (i > 2 ? ", " : "") + list[i];
    title = "Strip footing: bearing capacity";
    alt = "A strip footing B = " + figures::fmt_si("m", *b) + " wide founded at Df = " + figures::fmt_si("m", *df) +
          " in soil with c = " + pa_as_kpa_text(*c) + ", \u03C6 = " + degrees_text(*phi) + ", \u03B3 = " +
          fh::sig4(*gam / 1000) + " kN/m^3. Marked: the returned ultimate bearing capacity qu = " + pa_as_kpa_text(*qu) +
          ", allowable qa = " + pa_as_kpa_text(*qa) + " and factors " + factors +
          ". Footing width and depth to scale.";
  } else {
    // Here the factors come from the inputs, not the answer, and a missing one means no figure.
    const std::optional<double> nc = fh::input_number(ctx, "Nc"), nq = fh::input_number(ctx, "Nq"),
                                ng = fh::input_number(ctx, "Ngamma");
    if (!c || !gam || !nc || !nq || !ng) return std::nullopt;
    title = "Footing: Terzaghi bearing capacity";
    alt = "A " + shape.value_or(default_shape()) + " footing B = " + figures::fmt_si("m", *b) +
          " founded at Df = " + figures::fmt_si("m", *df) + " (c = " + pa_as_kpa_text(*c) + ", \u03B3 = " +
          fh::sig4(*gam / 1000) + " kN/m^3, Nc = " + fh::sig4(*nc) + ", Nq = " + fh::sig4(*nq) + ", N\u03B3 = " + fh::sig4(*ng) +
          "). Marked: the returned ultimate bearing capacity qu = " + pa_as_kpa_text(*qu) + ", allowable qa = " +
          pa_as_kpa_text(*qa) + (q_net ? and_net_text(*q_net) : "") + ". Footing width and depth to scale.";
  }
  return figures::finish_model_figure(ctx, "schematic", title, 300, alt, body);
}

std::optional<figures::Figure> strip_footing_figure(figures::FigureContext& ctx) {
  return footing_figure(ctx, FootingMode::Strip);
}
std::optional<figures::Figure> terzaghi_footing_figure(figures::FigureContext& ctx) {
  return footing_figure(ctx, FootingMode::Terzaghi);
}

} // namespace zu::civil
