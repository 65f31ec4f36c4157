//===- traverse.cpp - Closed traverse at one scale ----------------------------===//
#include "figures/surveying/traverse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "figures/core/reading.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

// The padded span and centre of one coordinate (NaN ignored).
std::pair<double, double> span_and_centre(const std::vector<double>& v) {
  double lo = NAN, hi = NAN;
  for (double x : v) {
    if (std::isnan(x)) continue;
    lo = std::isnan(lo) ? x : std::min(lo, x);
    hi = std::isnan(hi) ? x : std::max(hi, x);
  }
  const double pad = hi > lo ? 0.12 * (hi - lo) : 0.1 * std::max(std::fabs(lo), 1.0);
  const double a = lo - pad, b = hi + pad;
  return {std::max(b - a, 1e-300), (a + b) / 2};
}

// The most stations numbered on the drawing.
constexpr std::size_t kNumberedStations = 40;

} // namespace

std::string traverse_area_text(double area) {
  const double m = std::fabs(area);
  if (m >= 1000 && m < 1e9) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", area);
    return figures::kept_figure_number(area, buf);
  }
  return fh::sig4(area);
}

// The relative precision as the answer words it: "1:X", or, for a traverse
// that closes exactly (X returned as 0), that it does, beside the card's 0.
std::string precision_text(const figures::FigureContext& ctx) {
  const double x = returned_number(ctx, "precision").value_or(std::nan(""));
  const std::string shown = fh::returned_text(ctx, "precision", x);
  if (x == 0) return "relative precision " + shown + " (it closes exactly)";
  return "relative precision 1:" + shown;
}

std::optional<figures::Figure> traverse_figure(figures::FigureContext& ctx) {
  // The adjusted stations, at least three.
  const std::optional<std::vector<double>> e = returned_list(ctx, "E"), n = returned_list(ctx, "N");
  if (!e || !n || e->size() != n->size() || e->size() < 3) return std::nullopt;
  // One scale for both directions, the tighter of the two.
  const auto [we, ce] = span_and_centre(*e);
  const auto [wn, cn] = span_and_centre(*n);
  const figures::PlotArea& plot = figures::kPlotArea;
  const double scale = std::min(plot.width / we, plot.height / wn);
  fh::PlotFrame frame;
  frame.x = {ce - plot.width / 2 / scale, ce + plot.width / 2 / scale, false};
  frame.y = {cn - plot.height / 2 / scale, cn + plot.height / 2 / scale, false};
  // The area, read once for the axes' note and the caption.
  const double nan = std::nan("");
  const std::string area = traverse_area_text(returned_number(ctx, "area").value_or(nan));
  // The closed ring, its stations numbered outward from its centre.
  std::string body;
  fh::frame_axes(frame, body, "E, adjusted easting (m)", "N, adjusted northing (m)", "area " + area + " m^2");
  std::vector<fh::Point> ring;
  for (std::size_t i = 0; i < e->size(); ++i) ring.push_back(fh::map_point(frame, (*e)[i], (*n)[i]));
  ring.push_back(ring.front());
  body += "<path class=\"zup-s\" d=\"" + fh::path_data(ring) + " Z\"/>";
  fh::path_line(body, ring, "zup-c", false);
  double cx = 0, cy = 0;
  for (const fh::Point& p : ring) {
    cx += p.first;
    cy += p.second;
  }
  cx /= static_cast<double>(ring.size());
  cy /= static_cast<double>(ring.size());
  // Every station numbered, or past kNumberedStations every k-th from the
  // first, as many at most.
  const std::size_t stations_n = ring.size() - 1;
  const std::size_t every = (stations_n + kNumberedStations - 1) / kNumberedStations;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const auto [px, py] = ring[i];
    fh::circle_mark(body, "zup-d", px, py, 4.5);
    if (i % every != 0) continue;
    const double dx = px - cx, dy = py - cy;
    const double len = std::max(std::hypot(dx, dy), 1e-9);
    fh::clamped_text(body, "middle", "zup-bt", std::to_string(i + 1), px + 14 * dx / len, py + 14 * dy / len + 4,
                     figures::point_anchor(px, py, 4.5));
  }
  // Every station with its coordinates, for the caption.
  std::string stations;
  for (std::size_t i = 0; i < e->size(); ++i) {
    if (i > 0) stations += "; ";
    stations += std::to_string(i + 1) + ": (" + fh::sig4((*e)[i]) + ", " + fh::sig4((*n)[i]) + ")";
  }
  const std::vector<double> az = number_list(ctx, "az").value_or(std::vector<double>{});
  const std::vector<double> d = number_list(ctx, "d").value_or(std::vector<double>{});
  const std::string caption = "The adjusted stations (E, N) returned by the model for the traverse (azimuths [" +
                              fh::sig4_list(az) + "]\u00B0, legs [" + fh::sig4_list(d) +
                              "] m), joined in order and closed: " + stations + ". Returned: misclosure " +
                              fh::returned_text(ctx, "linear_misclosure", returned_number(ctx, "linear_misclosure").value_or(nan)) +
                              " m, " + precision_text(ctx) + ", enclosed area " + area + " m^2." +
                              (every > 1 ? " Stations numbered on the drawing every " + std::to_string(every) +
                                               " from the first."
                                         : std::string());
  return figures::finish_model_figure(
      ctx, "path", "Closed traverse: misclosure and Bowditch (compass rule) adjustment: the returned points", 340,
      caption, body);
}

} // namespace zu::civil
