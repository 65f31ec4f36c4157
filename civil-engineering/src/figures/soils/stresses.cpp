//===- stresses.cpp - Total, pore and effective stress with depth -------------===//
#include "figures/soils/stresses.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/core/reading.h"
#include "zu/figure_helpers/hook_allowance.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"

namespace zu::civil {

namespace fh = figure_helpers;
using figures::fixed1;

namespace {

// Total, pore and effective stress in kPa against depth, drawn downwards.
struct StressProfiles {
  std::vector<fh::Point> total, pore, effective;
};

// The three stresses at 61 depths from the surface to dmax, each a re-solve
// at that depth; a refused re-solve leaves its depth out.
StressProfiles solved_stress_profiles(figures::FigureContext& ctx, double dmax) {
  StressProfiles out;
  for (double d : figures::sample_range(61, false, 0, dmax)) {
    const std::pair<std::string, double> overrides[] = {{"z", d}};
    const std::optional<Answer> a = fh::bounded_resolve(ctx, overrides);
    if (!a) continue;
    const std::optional<double> s = figures::answer_number(*a, "sigma"), p = figures::answer_number(*a, "u"),
                                e = figures::answer_number(*a, "sigma_eff");
    if (!s || !p || !e) continue;
    out.total.emplace_back(*s / 1000, -d);
    out.pore.emplace_back(*p / 1000, -d);
    out.effective.emplace_back(*e / 1000, -d);
  }
  return out;
}

// A layer's unit weight is written inside its band when the band holds a
// line of text.
constexpr double kLayerTextHeight = 16;

// The layers as bands, every other one shaded, into `bands`; the unit
// weight of each band tall enough for it into `weights`, drawn after the
// curves so that they stand over them. Returns how many are written.
std::size_t draw_layers(std::string& bands, std::string& weights, const fh::PlotFrame& frame,
                        const std::vector<double>& h, const std::vector<double>& gam) {
  double top = 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i < h.size() && i < gam.size(); ++i) {
    const double bottom = top + h[i];
    const fh::Point a = fh::map_point(frame, 0, -top), b = fh::map_point(frame, frame.x.hi, -bottom);
    if (i % 2 == 0)
      bands += "<rect class=\"zup-ka\" x=\"" + fixed1(a.first) + "\" y=\"" + fixed1(a.second) + "\" width=\"" +
               fixed1(b.first - a.first) + "\" height=\"" + fixed1(b.second - a.second) + "\"/>";
    if (b.second - a.second >= kLayerTextHeight) {
      fh::clamped_text(weights, "end", "zup-lt", "\u03B3 = " + figures::figure_number(gam[i]) + " kN/m^3", 496,
                       (a.second + b.second) / 2 + 4, figures::area_anchor(a.first, a.second, b.first, b.second));
      ++written;
    }
    top = bottom;
  }
  return written;
}

} // namespace

std::optional<figures::Figure> stresses_with_depth_figure(figures::FigureContext& ctx) {
  // The layers, the water table, the depth asked about and its returned
  // stresses.
  const std::optional<std::vector<double>> h = number_list(ctx, "H"), gam = number_list(ctx, "gam");
  const std::optional<double> zw = fh::input_number(ctx, "zw"), z = fh::input_number(ctx, "z");
  const std::optional<double> sigma = returned_number(ctx, "sigma"), u = returned_number(ctx, "u"),
                              sigma_eff = returned_number(ctx, "sigma_eff");
  if (!h || !gam || h->empty() || gam->empty() || !zw || !z || !sigma || !u || !sigma_eff) return std::nullopt;
  // Down to the deeper of the layers' bottom and the depth asked about.
  double total_h = 0;
  for (double x : *h) total_h += x;
  const double dmax = std::max(total_h, *z);
  if (!(dmax > 0)) return std::nullopt;
  // All 61 depths or no figure: a profile with gaps would mislead.
  const std::uint64_t left = ctx.solve_limit > ctx.solves_used ? ctx.solve_limit - ctx.solves_used : 0;
  if (left <= 60) return std::nullopt;
  const StressProfiles profiles = solved_stress_profiles(ctx, dmax);
  const std::vector<fh::Point>& total = profiles.total;
  // Too few solved depths make no profile; the stress axis reaches the
  // largest total stress.
  if (total.size() < 10) return std::nullopt;
  double smax = 0;
  for (const fh::Point& p : total)
    if (!std::isnan(p.first)) smax = std::max(smax, p.first);
  smax = std::max(smax, 1e-9);
  fh::PlotFrame frame;
  frame.x = {0, 1.08 * smax, false};
  frame.y = {-1.04 * dmax, 0.02 * dmax, false};
  // Each stress in the colour the page's other figures give it.
  const std::string total_cls = fh::quantity_class(ctx, "sigma", "zup-c");
  const std::string pore_cls = fh::quantity_class(ctx, "u", "zup-c");
  const std::string effective_cls = fh::quantity_class(ctx, "sigma_eff", "zup-c");
  std::string body;
  fh::legend_rows(body, {{"total \u03C3", total_cls, true},
                         {"pore pressure u", pore_cls, true},
                         {"effective \u03C3\u2032", effective_cls, true}});
  fh::frame_axes(frame, body, "stress (kPa)", "depth below the surface (m)", "");
  const std::size_t layers = std::min(h->size(), gam->size());
  std::string weights;
  const std::size_t written = draw_layers(body, weights, frame, *h, *gam);
  if (*zw <= dmax) {
    const double py = fh::map_point(frame, 0, -*zw).second;
    // The water table in the pore pressure's colour.
    body += "<path class=\"" + pore_cls + "\" stroke-dasharray=\"6 4\" stroke-width=\"1.4\" d=\"M" +
            figures::plot_edge_text(frame.left) + "," + fixed1(py) + " L" + figures::plot_edge_text(frame.right) + "," +
            fixed1(py) + "\"/>";
    fh::clamped_text(body, "end", "zup-lt", "water table " + figures::fmt_si("m", *zw), 496, py - 5,
                     figures::line_anchor(frame.left, py, frame.right, py));
  }
  fh::path_line(body, fh::map_points(total, frame), total_cls, false);
  fh::path_line(body, fh::map_points(profiles.pore, frame), pore_cls, false);
  fh::path_line(body, fh::map_points(profiles.effective, frame), effective_cls, false);
  const auto [px, py] = fh::map_point(frame, *sigma_eff / 1000, -*z);
  fh::circle_mark(body, "zup-m", px, py, 6);
  const std::string mark =
      "\u03C3\u2032 = " + fh::kpa_text(*sigma_eff / 1000) + " at " + figures::fmt_si("m", *z);
  if (px < 330)
    fh::clamped_text(body, "start", "zup-mt", mark, px + 10, py - 8, figures::point_anchor(px, py, 6));
  else
    fh::clamped_text(body, "end", "zup-mt", mark, px - 10, py - 8, figures::point_anchor(px, py, 6));
  body += weights;
  const std::string caption = "Vertical stresses with depth in layered soil (layers [" + fh::sig4_list(*h) +
                              "] m thick, unit weights [" + fh::sig4_list(*gam) + "] kN/m^3, water table at " +
                              figures::fmt_si("m", *zw) +
                              "): total stress, pore-water pressure and effective stress at " +
                              std::to_string(total.size()) + " depths, each a solve of the model. Marked: at z = " +
                              figures::fmt_si("m", *z) + " the returned \u03C3 = " + fh::kpa_text(*sigma / 1000) +
                              ", u = " + fh::kpa_text(*u / 1000) + ", \u03C3\u2032 = " +
                              fh::kpa_text(*sigma_eff / 1000) + "." +
                              (written < layers ? " Unit weights written in " + std::to_string(written) + " of the " +
                                                      std::to_string(layers) + " layers, the others too thin for them."
                                                : std::string());
  return figures::finish_model_figure(ctx, "profile", "Total, pore and effective stress with depth", 340, caption,
                                      body);
}

} // namespace zu::civil
