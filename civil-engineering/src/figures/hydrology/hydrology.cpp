//===- hydrology.cpp - Hyetograph, routing hydrograph, plotting positions, runoff -===//
#include "figures/hydrology/hydrology.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/core/reading.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/field_map.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"
#include "zu/figures/text_placement.h"

namespace zu::civil {

namespace fh = figure_helpers;
using figures::fixed1;

namespace {

void bar(std::string& body, std::string_view cls, double x, double y, double w, double h) {
  body += "<rect class=\"";
  body += cls;
  body += "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(w) + "\" height=\"" + fixed1(h) +
          "\"/>";
}

// The largest of a start value and the values, NaN ignored.
double largest(double start, const std::vector<double>& values) {
  double top = start;
  for (double v : values)
    if (!std::isnan(v)) top = std::isnan(top) ? v : std::max(top, v);
  return top;
}

// A data range whose top may not collapse to nothing: an all-zero storm
// still gets a scale.
double roof(double top) { return (std::isnan(top) || top <= 1e-9) ? 1e-9 : top; }

} // namespace

std::optional<figures::Figure> hyetograph_figure(figures::FigureContext& ctx) {
  const std::optional<std::vector<double>> rain = number_list(ctx, "rain");
  const std::optional<std::vector<double>> excess = returned_list(ctx, "excess");
  const std::optional<double> dt = fh::input_number(ctx, "dt");
  const std::optional<double> phi = returned_number(ctx, "phi");
  const std::optional<double> runoff = fh::input_number(ctx, "R");
  if (!rain || !excess || !dt || !phi || !runoff) return std::nullopt;
  const std::size_t n = rain->size();
  if (n == 0 || excess->size() != n || !(*dt > 0)) return std::nullopt;

  // Intensities in mm/h.
  const double dt_h = *dt / 3600;
  std::vector<double> intensity, excess_intensity;
  for (std::size_t i = 0; i < n; ++i) {
    intensity.push_back((*rain)[i] / dt_h);
    excess_intensity.push_back((*excess)[i] / dt_h);
  }
  // The ranges: the intensity axis always reaches the phi line.
  const double top = roof(largest(*phi, intensity));
  const double y_hi = 1.12 * top;
  const double count = static_cast<double>(n);
  fh::PlotFrame frame;
  frame.x = {0.5, count + 0.5, false};
  frame.y = {0, y_hi, false};

  std::string body;
  fh::legend_rows(body, {{"rainfall (input)", "zup-b4", false}, {"excess rainfall (returned)", "zup-b", false}});
  fh::frame_axes(frame, body, "interval", "rainfall intensity (mm/h)", "");
  // The bars: the rainfall from zero, the excess over it as the part of
  // the bar above the phi line (the loss lies below it).
  const figures::PlotArea& area = figures::kPlotArea;
  const double w = 0.8 * area.width / count;
  const double y_phi = area.bottom() - *phi / y_hi * area.height;
  for (std::size_t i = 0; i < n; ++i) {
    const double c = (static_cast<double>(i) + 0.5) / count * area.width + area.left;
    const double y_rain = area.bottom() - intensity[i] / y_hi * area.height;
    bar(body, "zup-b4", c - w / 2, y_rain, w, std::max(0.0, area.bottom() - y_rain));
    const double y_top = area.bottom() - (*phi + excess_intensity[i]) / y_hi * area.height;
    bar(body, "zup-b", c - w / 2, y_top, w, std::max(0.0, y_phi - y_top));
  }
  // The phi line and its value.
  body += "<path class=\"zup-c3\" d=\"M" + figures::plot_edge_text(area.left) + "," + fixed1(y_phi) + " L" +
          figures::plot_edge_text(area.right()) + "," + fixed1(y_phi) + "\"/>";
  fh::clamped_text(body, "end", "zup-mt", "\u03C6 = " + fh::sig4(*phi) + " mm/h", 498, y_phi - 6,
                   figures::line_anchor(area.left, y_phi, area.right(), y_phi));
  const std::string caption = "Hyetograph of a storm (rain [" + fh::sig4_list(*rain) + "] mm per interval of " +
                              fh::sig4(dt_h) + " h) and the returned \u03C6-index " + fh::sig4(*phi) +
                              " mm/h: the constant loss that leaves the observed runoff of " + fh::sig4(*runoff * 1000) +
                              " mm. Marked: the returned excess rainfall of each interval (" +
                              fh::sig4_list(*excess) + " mm), from " +
                              fh::sig4(returned_number(ctx, "contributing").value_or(NAN)) + " contributing intervals.";
  return figures::finish_model_figure(ctx, "hyetograph", "\u03C6-index: losses and excess rainfall", 340, caption,
                                      body);
}

std::optional<figures::Figure> routing_hydrograph_figure(figures::FigureContext& ctx) {
  const std::optional<std::vector<double>> inflow = number_list(ctx, "inflow");
  const std::optional<std::vector<double>> outflow = returned_list(ctx, "outflow");
  const std::optional<double> dt = fh::input_number(ctx, "dt");
  const std::optional<double> k = fh::input_number(ctx, "K");
  const std::optional<double> x = fh::input_number(ctx, "X");
  if (!inflow || !outflow || !dt || !k || !x) return std::nullopt;
  const std::size_t n = inflow->size();
  if (n < 2 || outflow->size() != n || !(*dt > 0)) return std::nullopt;

  // Times in hours and the ranges.
  const double dt_h = *dt / 3600;
  const double count = static_cast<double>(n);
  const double top = roof(largest(largest(0, *inflow), *outflow));
  fh::PlotFrame frame;
  frame.x = {-0.6 * dt_h, (count - 0.4) * dt_h, false};
  frame.y = {0, 1.12 * top, false};
  auto at = [&](std::size_t i, double q) { return fh::map_point(frame, static_cast<double>(i) * dt_h, q); };

  std::string body;
  fh::legend_rows(body, {{"inflow (input)", "zup-b4", false}, {"routed outflow (returned)", "zup-c", true}});
  fh::frame_axes(frame, body, "t, time (h)", "Q, discharge (m^3/s)", "");
  // The inflow bars.
  const double w = 0.6 * (fh::map_point(frame, dt_h, 0).first - fh::map_point(frame, 0, 0).first);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [px, py] = at(i, (*inflow)[i]);
    bar(body, "zup-b4", px - w / 2, py, w, std::max(0.0, frame.bottom - py));
  }
  // The outflow stems; the peak is the first largest ordinate.
  std::size_t peak = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto [px, py] = at(i, (*outflow)[i]);
    body += "<path class=\"zup-c\" d=\"M" + fixed1(px) + "," + fixed1(frame.bottom) + " L" + fixed1(px) + "," +
            fixed1(py) + "\"/>";
    fh::circle_mark(body, "zup-d", px, py, 3.5);
    if ((*outflow)[i] > (*outflow)[peak]) peak = i;
  }
  // The peak, with the model's own figure when it gives one.
  const double qp = returned_number(ctx, "peak_outflow").value_or((*outflow)[peak]);
  const std::string qp_text = fh::returned_text(ctx, "peak_outflow", qp);
  const auto [peak_x, peak_y] = at(peak, (*outflow)[peak]);
  fh::circle_mark(body, "zup-m", peak_x, peak_y, 6);
  fh::clamped_text(body, "start", "zup-mt", "peak " + qp_text + " m^3/s", peak_x + 10, peak_y - 8,
                   figures::point_anchor(peak_x, peak_y, 6));
  auto returned = [&](std::string_view name) { return fh::returned_text(ctx, name, returned_number(ctx, name).value_or(NAN)); };
  const std::string caption =
      "A flood wave routed through a river reach by the Muskingum method (K = " + fh::sig4(*k / 3600) +
      " h, X = " + fh::sig4(*x) + ", \u0394t = " + fh::sig4(dt_h) + " h; C0 = " + returned("C0") + ", C1 = " +
      returned("C1") + ", C2 = " + returned("C2") +
      "): inflow per interval as bars, the outflow returned by the model as stems, lower and later; peak inflow " +
      fh::sig4(largest(0, *inflow)) + " m^3/s, marked: peak outflow at t = " +
      fh::sig4(static_cast<double>(peak) * dt_h) + " h, Q = " + qp_text + " m^3/s (attenuation " +
      returned("attenuation") + " m^3/s).";
  return figures::finish_model_figure(ctx, "hydrograph", "Flood routing: inflow and outflow hydrographs", 340,
                                      caption, body);
}

namespace {

// The most peaks whose plotting position is written beside them.
constexpr std::size_t kLabelledPeaks = 12;

} // namespace

std::optional<figures::Figure> plotting_positions_figure(figures::FigureContext& ctx) {
  const std::optional<std::vector<double>> ranked = returned_list(ctx, "ranked");
  const std::optional<std::vector<double>> periods = returned_list(ctx, "T");
  const std::optional<std::vector<double>> probs = returned_list(ctx, "P");
  if (!ranked || !periods || !probs) return std::nullopt;
  const std::size_t n = ranked->size();
  if (n < 2 || periods->size() != n || probs->size() != n) return std::nullopt;
  if (!std::all_of(periods->begin(), periods->end(), [](double t) { return t > 0; })) return std::nullopt;

  // The peaks' range with a margin.
  double lo = NAN, hi = NAN;
  for (double v : *ranked) {
    if (std::isnan(v)) continue;
    lo = std::isnan(lo) ? v : std::min(lo, v);
    hi = std::isnan(hi) ? v : std::max(hi, v);
  }
  const double pad = hi > lo ? 0.12 * (hi - lo) : 0.1 * std::max(std::fabs(lo), 1.0);
  // Return periods on a logarithmic axis that always holds 1 to 11 years.
  const double t_min = *std::min_element(periods->begin(), periods->end());
  const double t_max = *std::max_element(periods->begin(), periods->end());
  fh::PlotFrame frame;
  frame.x = {0.9 * std::min(t_min, 1.0), std::max(1.6 * t_max, 11.0), true};
  frame.y = {lo - pad, hi + pad, false};

  std::string body;
  fh::frame_axes(frame, body, "T, return period (years, logarithmic)", "annual peak",
                 std::to_string(n) + " annual peaks, Weibull T = (n + 1)/m");
  // Every point; past twelve one in every k is labelled, twelve at most.
  const std::size_t every = (n + kLabelledPeaks - 1) / kLabelledPeaks;
  // Each P as the answer card writes it.
  const std::optional<std::vector<std::string>> shown = fh::card_number_texts(ctx, "P");
  std::vector<std::pair<double, double>> points;
  for (std::size_t i = 0; i < n; ++i) {
    points.push_back(fh::map_point(frame, (*periods)[i], (*ranked)[i]));
    fh::circle_mark(body, "zup-d", points.back().first, points.back().second, 5);
  }
  // The points climb to the right, so below and right of a point, and above
  // and left of it, no other point stands. A label goes where it meets no
  // point and no label before it, inside the frame and no higher than the
  // one before, so the labels read down in the order of the points; in each
  // run of k points the first that has such a place is labelled. Where none
  // has, the run's first is labelled beside its point and the figure's
  // placement finds it room.
  const figures::TextStyle style = figures::text_style_of_class("zup-vt");
  // A label farther below its point than this reads as another's.
  constexpr double kNear = 18;
  struct Spot {
    std::string anchor;
    double x, baseline, left, top, right, bottom;
  };
  std::vector<Spot> taken;
  // A label's glyphs: as high above its baseline and as deep below as the
  // figure's texts are measured.
  const double kAscent = 0.76 * style.size, kDescent = 0.24 * style.size;
  auto spot_of = [&](const std::string& text, const std::string& anchor, double x, double baseline) {
    const double w = figures::measured_width(text, style);
    const double left = anchor == "end" ? x - w : x;
    return Spot{anchor, x, baseline, left, baseline - kAscent, left + w, baseline + kDescent};
  };
  // The gap between a label and a point's mark.
  auto gap = [&](const Spot& s, std::size_t j) {
    const auto [x, y] = points[j];
    return std::hypot(std::max({s.left - (x + 5), 0.0, (x - 5) - s.right}),
                      std::max({s.top - (y + 5), 0.0, (y - 5) - s.bottom}));
  };
  // Point i of the run from `first`: only one point of a run is labelled,
  // so a label stands nearer its own point than any point of another run.
  auto spot_at = [&](std::size_t i, std::size_t first, const std::string& text) -> std::optional<Spot> {
    const auto [px, py] = points[i];
    // Below the label before, when that is still near the point.
    const double under = taken.empty() ? py + 6 : std::max(py + 6, taken.back().bottom + figures::kTextLineGap + 1);
    const Spot tries[] = {spot_of(text, "start", px + 6, py + 6 + kAscent),
                          spot_of(text, "end", px - 6, py - 6 - kDescent), spot_of(text, "start", px + 9, py + 4),
                          spot_of(text, "start", px + 6, under + kAscent)};
    for (const Spot& s : tries) {
      bool fits = s.top - (py + 5) <= kNear && s.left >= frame.left + 2 && s.right <= frame.right - 2 &&
                  s.top >= frame.top + 2 && s.bottom <= frame.bottom - 2 &&
                  (taken.empty() || s.top >= taken.back().top);
      for (std::size_t j = 0; fits && j < n; ++j)
        fits = j == i || s.right + 1 <= points[j].first - 5 || points[j].first + 5 + 1 <= s.left ||
               s.bottom + 1 <= points[j].second - 5 || points[j].second + 5 + 1 <= s.top;
      for (std::size_t j = 0; fits && j < n; ++j)
        fits = (j >= first && j < first + every) || gap(s, j) >= gap(s, i) + 1;
      for (const Spot& t : taken)
        fits = fits && (s.right + figures::kTextSideGap <= t.left || t.right + figures::kTextSideGap <= s.left ||
                        s.bottom + figures::kTextLineGap <= t.top || t.bottom + figures::kTextLineGap <= s.top);
      if (fits) return s;
    }
    return std::nullopt;
  };
  auto p_text = [&](std::size_t i) {
    return "P = " + (shown && shown->size() == n ? (*shown)[i] : fh::sig4((*probs)[i]));
  };
  for (std::size_t first = 0; first < n; first += every) {
    std::optional<Spot> spot;
    std::size_t i = first;
    for (; i < std::min(first + every, n) && !spot; ++i) spot = spot_at(i, first, p_text(i));
    if (spot) {
      --i;
    } else {
      i = first;
      spot = spot_of(p_text(i), "start", points[i].first + 9, points[i].second + 4);
    }
    taken.push_back(*spot);
    fh::clamped_text(body, spot->anchor, "zup-vt", p_text(i), spot->x, spot->baseline,
                     figures::point_anchor(points[i].first, points[i].second, 5));
  }
  const std::optional<std::vector<double>> peaks = number_list(ctx, "peaks");
  const std::string caption = "Annual peaks [" + (peaks ? fh::sig4_list(*peaks) : std::string()) +
                              "] ranked from the largest and plotted at the return periods the model returned "
                              "(Weibull, T = (n + 1)/m): T = " +
                              fh::sig4_list(*periods) + " years, exceedance probabilities " +
                              fh::sig4_list(*probs) + "." +
                              (every > 1 ? " P is written beside one peak in every " + std::to_string(every) +
                                               " from the largest."
                                         : std::string());
  return figures::finish_model_figure(ctx, "frequency", "Weibull plotting positions of annual peaks", 340, caption,
                                      body);
}

std::optional<figures::Figure> runoff_field_figure(figures::FigureContext& ctx) {
  const std::optional<double> p = fh::input_number(ctx, "P");
  const std::optional<double> cn = fh::input_number(ctx, "CN");
  if (!p || !cn || !(*p > 0)) return std::nullopt;
  // One decade of rainfall centred on the storm (a wider sweep left the
  // storm itself among faint or blank cells), every curve number in use.
  fh::SampledField f;
  f.kind = "field";
  f.x = "P";
  f.mark_x = *p;
  f.mark_y = *cn;
  f.xs = figures::sample_range(21, true, *p / std::sqrt(10.0), std::sqrt(10.0) * *p);
  f.x_log = true;
  f.y = "CN";
  f.ys = figures::sample_range(15, false, 30, 100);
  f.out = "Q";
  f.overrides = [](double x, double y) { return std::vector<std::pair<std::string, double>>{{"P", x}, {"CN", y}}; };
  f.title = fh::capability_name(ctx) + ": runoff depth over rainfall depth and curve number";
  f.caption_opening = "Q (runoff depth, mm) over P (storm rainfall depth) from " +
                      fh::value_with_unit(f.xs.front(), "m") + " to " + fh::value_with_unit(f.xs.back(), "m") +
                      " (logarithmic axis) and CN (curve number) from 30 to 100.";
  return fh::sampled_field_map(ctx, f);
}

} // namespace zu::civil
