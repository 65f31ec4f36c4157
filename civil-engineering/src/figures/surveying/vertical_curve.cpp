//===- vertical_curve.cpp - Profile of an equal-tangent vertical curve --------===//
#include "figures/surveying/vertical_curve.h"

#include <string>
#include <utility>
#include <vector>

#include "figures/core/reading.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/hook_allowance.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/primitives.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

// The curve as the model gives it, station by station: 41 stations from BVC
// to EVC, each a re-solve at that station; a refused re-solve leaves its
// station out.
std::vector<fh::Point> solved_curve(figures::FigureContext& ctx, double bvc, double evc) {
  std::vector<fh::Point> curve;
  for (double s : figures::sample_range(41, false, bvc, evc)) {
    const std::pair<std::string, double> overrides[] = {{"x", s}};
    const std::optional<Answer> a = fh::bounded_resolve(ctx, overrides);
    if (!a) continue;
    if (const std::optional<double> e = figures::answer_number(*a, "elev")) curve.emplace_back(s, *e);
  }
  return curve;
}

} // namespace

std::optional<figures::Figure> vertical_curve_figure(figures::FigureContext& ctx) {
  // The given grades, length and PVI and the returned BVC and elevation.
  const std::optional<double> g1 = fh::input_number(ctx, "g1"), g2 = fh::input_number(ctx, "g2"),
                              len = fh::input_number(ctx, "L"), pvi = fh::input_number(ctx, "PVI"),
                              elev_pvi = fh::input_number(ctx, "elev_PVI"), x = fh::input_number(ctx, "x");
  if (!g1 || !g2 || !len || !pvi || !elev_pvi || !x) return std::nullopt;
  const std::optional<double> elev = returned_number(ctx, "elev"), bvc = returned_number(ctx, "BVC"),
                              elev_bvc = returned_number(ctx, "elev_BVC");
  if (!elev || !bvc || !elev_bvc || !(*len > 0)) return std::nullopt;
  const double evc = *bvc + *len;
  const std::vector<fh::Point> curve = solved_curve(ctx, *bvc, evc);
  if (curve.size() < 10) return std::nullopt;
  // The tangents, each reaching past the curve by 0.35 of its length.
  const double ext = 0.35 * *len;
  const std::vector<fh::Point> tangents = {{*bvc - ext, *elev_pvi - (*pvi - (*bvc - ext)) * *g1},
                                           {*pvi, *elev_pvi},
                                           {evc + ext, *elev_pvi + (evc + ext - *pvi) * *g2}};
  // The elevation range holds the curve and both tangents.
  std::vector<double> levels;
  for (const fh::Point& p : curve) levels.push_back(p.second);
  for (const fh::Point& p : tangents) levels.push_back(p.second);
  const auto [ylo, yhi] = fh::padded_range(levels, 0.08);
  fh::PlotFrame frame;
  frame.x = {*bvc - ext, evc + ext, false};
  frame.y = {ylo, yhi, false};
  std::string body;
  fh::legend_rows(body, {{"tangents g1 = " + fh::sig4(*g1) + ", g2 = " + fh::sig4(*g2), "zup-c4", true},
                         {"vertical curve (model solves)", "zup-c", true}});
  fh::frame_axes(frame, body, "station (m)", "elevation (m)", "");
  fh::path_line(body, fh::map_points(tangents, frame), "zup-c4", true);
  fh::path_line(body, fh::map_points(curve, frame), "zup-c", false);
  const auto mark = [&](double sx, double sy, const char* name, double dy) {
    const auto [px, py] = fh::map_point(frame, sx, sy);
    fh::circle_mark(body, "zup-kd", px, py, 4);
    fh::frame_text(frame, body, "middle", "zup-lt", name, px, py + dy, false, figures::point_anchor(px, py, 4));
  };
  mark(*bvc, *elev_bvc, "BVC", 18);
  mark(*pvi, *elev_pvi, "PVI", -8);
  // A refused re-solve at EVC leaves the last solved elevation to mark it.
  mark(evc, curve.back().second, "EVC", 18);
  // The turning point and the given station each have their label on the
  // side away from the other point, so that neither label stands by the
  // wrong point; on the open side of the curve: below a sag's lowest
  // point, above a crest's highest one.
  const std::optional<double> x_turn = returned_number(ctx, "x_turn"), elev_turn = returned_number(ctx, "elev_turn");
  const bool turn_shown = x_turn && elev_turn && *bvc <= *x_turn && *x_turn <= evc;
  const double away = turn_shown && *x_turn < *x ? -1.0 : 1.0;  // from the station toward the turning point
  const bool sag = *g2 > *g1;
  if (turn_shown) {
    const auto [px, py] = fh::map_point(frame, *x_turn, *elev_turn);
    fh::circle_mark(body, "zup-d2", px, py, 5);
    // Kept inside the frame, clear of its line, so that it stays on its
    // side of the point as the card's digits lengthen it.
    fh::frame_text(frame, body, away > 0 ? "start" : "end", "zup-vt",
                   "turn " + fh::returned_text(ctx, "x_turn", *x_turn) + " m, " +
                       fh::returned_text(ctx, "elev_turn", *elev_turn) + " m",
                   px + 8 * away, sag ? py + 20 : py - 12, false, figures::point_anchor(px, py, 5));
  }
  {
    const auto [px, py] = fh::map_point(frame, *x, *elev);
    fh::circle_mark(body, "zup-m", px, py, 6);
    fh::frame_text(frame, body, away > 0 ? "end" : "start", "zup-mt", fh::returned_text(ctx, "elev", *elev) + " m",
                   px - 10 * away, sag ? py - 12 : py + 22, false, figures::point_anchor(px, py, 6));
  }
  // The turning point is named even when it lies off the curve.
  const std::string turning =
      x_turn && elev_turn ? ", the turning point " + fh::sig4(*x_turn) + " m at " + fh::sig4(*elev_turn) + " m" : "";
  const std::string caption = "Equal-tangent parabolic vertical curve, L = " + figures::fmt_si("m", *len) +
                              ", PVI at station " + fh::sig4(*pvi) + " m and elevation " + fh::sig4(*elev_pvi) +
                              " m, grades g1 = " + fh::sig4(*g1) + ", g2 = " + fh::sig4(*g2) + ": " +
                              std::to_string(curve.size()) +
                              " elevations along the curve, each a solve of the model, over the two tangents. Marked: "
                              "the returned BVC " +
                              fh::sig4(*bvc) + " m (elevation " + fh::sig4(*elev_bvc) + " m)" + turning + " and the elevation " +
                              fh::returned_text(ctx, "elev", *elev) + " m at the given station " + fh::sig4(*x) + " m.";
  return figures::finish_model_figure(ctx, "profile", "Vertical curve: profile, BVC, PVI and turning point", 340,
                                      caption, body);
}

} // namespace zu::civil
