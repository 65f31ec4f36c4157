//===- groundwater.cpp - Theis cone, Cooper-Jacob line and well-field map -----===//
#include "figures/hydrology/groundwater.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/core/field_setup.h"
#include "figures/core/reading.h"
#include "figures/core/samplers.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/figure_helpers/field_map.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/primitives.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

using Points = std::vector<std::pair<double, double>>;

} // namespace

std::vector<double> theis_radii(double r) {
  const double r_min = r / 20 <= 0.001 ? 0.001 : r / 20;
  const double r_max = 10 * r;
  std::vector<double> out;
  for (int k = 0; k <= 24; ++k) out.push_back(r_min * std::pow(r_max / r_min, k / 24.0));
  return out;
}

std::string theis_curve_name(double seconds) {
  if (seconds >= 86400) return "t = " + fh::sig4(seconds / 86400) + " d";
  return "t = " + fh::sig4(seconds / 3600) + " h";
}

std::optional<figures::Figure> theis_cone_figure(figures::FigureContext& ctx) {
  const std::optional<double> r = fh::input_number(ctx, "r");
  const std::optional<double> t = fh::input_number(ctx, "t");
  const std::optional<double> s = returned_number(ctx, "s");
  // The pumping and the aquifer, which only the caption uses, are read
  // first: a figure that could not be captioned spends no solve.
  const std::optional<double> q = fh::input_number(ctx, "Q");
  const std::optional<double> transmissivity = fh::input_number(ctx, "T");
  const std::optional<double> storativity = fh::input_number(ctx, "S");
  if (!r || !t || !s || !q || !transmissivity || !storativity || !(*r > 0) || !(*t > 0)) return std::nullopt;

  // Radii from a twentieth of the given distance to ten times it.
  const std::vector<double> radii = theis_radii(*r);
  const double r_min = radii.front();
  const double r_max = 10 * *r;
  // One curve a time, mirrored to the left of the well, drawn down as
  // levels below the initial one (the axis says so: a drawdown is positive).
  std::vector<figures::LineSeries> series;
  for (const double f : {1.0, 10.0, 100.0}) {
    const Points points = drawdown_at_radii(ctx, radii, *t, f).collect();
    if (points.size() < 3) continue;
    figures::LineSeries curve{theis_curve_name(*t * f), {}};
    for (auto it = points.rbegin(); it != points.rend(); ++it) curve.points.emplace_back(-it->first, it->second);
    curve.points.emplace_back(NAN, NAN);
    curve.points.insert(curve.points.end(), points.begin(), points.end());
    series.push_back(std::move(curve));
  }
  // No curve, no figure; the initial level spans the drawing.
  if (series.empty()) return std::nullopt;
  series.push_back({"initial level", {{-r_max, 0}, {r_max, 0}}});
  const std::string caption =
      "Drawdown cone round a well pumping Q = " + fh::value_with_unit(*q, "m^3/s") +
      " from a confined aquifer (T = " + fh::sig4(*transmissivity) + " m^2/s, S = " + fh::sig4(*storativity) +
      ") at the given time and 10 and 100 times it, drawdown solved by the model at 25 distances from " +
      figures::fmt_si("m", r_min) + " to " + figures::fmt_si("m", r_max) +
      " (shown on both sides of the well). Marked: r = " + figures::fmt_si("m", *r) + ", t = " + fh::sig4(*t) +
      " s, s = " + figures::fmt_si("m", *s) + ".";
  const std::string chart = fh::fit_centred_texts(figures::multi_line_chart(
      series, "distance from the well (m)", "level relative to the initial (m)",
      "s = " + figures::fmt_si("m", *s) + " at r = " + figures::fmt_si("m", *r), std::pair{*r, -*s},
      "s = " + figures::fmt_si("m", *s), false, true));
  if (chart.empty()) return std::nullopt;
  return figures::finish_model_figure(ctx, "profile", "Drawdown cone round a pumped well", 340, caption, chart);
}

namespace {

// The transmissivity as the answer card gives it: T in its own unit, or
// the returned T_m2_d under its own name when T is not returned.
std::string transmissivity_title(const figures::FigureContext& ctx, double t_day) {
  if (const std::optional<std::string> t = fh::card_value_text(ctx, "T")) return "T = " + *t;
  return "T_m2_d = " + fh::sig4(t_day) + " m^2/day";
}

} // namespace

std::optional<figures::Figure> cooper_jacob_figure(figures::FigureContext& ctx) {
  const std::optional<std::vector<double>> times = number_list(ctx, "times");
  const std::optional<std::vector<double>> drawdowns = number_list(ctx, "drawdowns");
  const std::optional<double> slope = returned_number(ctx, "ds_per_cycle");
  const std::optional<double> t0 = returned_number(ctx, "t0_min");
  const std::optional<double> t_day = returned_number(ctx, "T_m2_d");
  const std::optional<double> storativity = returned_number(ctx, "S");
  const std::optional<double> q = fh::input_number(ctx, "Q");
  const std::optional<double> r = fh::input_number(ctx, "r");
  if (!times || !drawdowns || !slope || !t0 || !t_day || !storativity || !q || !r) return std::nullopt;
  if (times->empty() || times->size() != drawdowns->size() || !(*t0 > 0)) return std::nullopt;
  if (!std::all_of(times->begin(), times->end(), [](double t) { return t > 0; })) return std::nullopt;

  // The returned line from its zero-drawdown time to twice the last time.
  double t_last = 0;
  for (double t : *times)
    if (!std::isnan(t)) t_last = std::max(t_last, t);
  const std::vector<double> line_times = figures::sample_range(30, true, *t0, 2 * t_last);
  figures::LineSeries line{"fitted line (returned)", fh::log_line_points(line_times, *slope, *t0)};
  // The line starts at t0, the marked point: a point before it (not drawn,
  // its drawdown is not a number) keeps the marker clear of the frame's left
  // edge and of the y axis's "0".
  line.points.insert(line.points.begin(), {*t0 / 1.6, std::nan("")});
  // Every observation a dot of its own.
  Points observed;
  for (std::size_t i = 0; i < times->size(); ++i) observed.emplace_back((*times)[i], (*drawdowns)[i]);
  figures::LineSeries dots{"observations", fh::points_with_breaks(observed)};
  const std::string caption =
      "Cooper-Jacob analysis of a pumping test (Q = " + fh::value_with_unit(*q, "m^3/s") +
      ", observation well at r = " + figures::fmt_si("m", *r) + "): drawdowns [" + fh::sig4_list(*drawdowns) +
      "] m at [" + fh::sig4_list(*times) + "] min on a semi-log plot, and the straight line with the returned slope " +
      fh::returned_text(ctx, "ds_per_cycle", *slope) + " m per log cycle and zero-drawdown intercept t0 = " +
      fh::returned_text(ctx, "t0_min", *t0) + " min. Returned: transmissivity " + fh::returned_text(ctx, "T_m2_d", *t_day) +
      " m^2/day, storativity " + fh::returned_text(ctx, "S", *storativity) + ".";
  return fh::line_chart_figure(ctx, "fit", "Cooper-Jacob straight line of a pumping test", caption,
                               {std::move(line), std::move(dots)}, "t, time since pumping began (min)",
                               "s, drawdown (m)",
                               transmissivity_title(ctx, *t_day) + ", S = " + fh::sig4(*storativity),
                               std::pair{*t0, 0.0}, "t0 = " + fh::returned_text(ctx, "t0_min", *t0) + " min", true);
}

std::optional<figures::Figure> well_field_figure(figures::FigureContext& ctx) {
  const std::optional<std::vector<double>> wx = number_list(ctx, "wx");
  const std::optional<std::vector<double>> wy = number_list(ctx, "wy");
  const std::optional<std::vector<double>> qs = number_list(ctx, "Qs");
  const std::optional<double> x0 = fh::input_number(ctx, "x0");
  const std::optional<double> y0 = fh::input_number(ctx, "y0");
  const std::optional<double> s = fh::known_number(ctx, "s");
  if (!wx || !wy || !qs || !x0 || !y0 || !s) return std::nullopt;
  const std::size_t n = wx->size();
  if (n == 0 || wy->size() != n || qs->size() != n) return std::nullopt;

  std::vector<Well> wells;
  for (std::size_t i = 0; i < n; ++i) wells.push_back({(*wx)[i], (*wy)[i], (*qs)[i]});
  // The extents of the wells and the point.
  std::vector<double> xs_seen = *wx, ys_seen = *wy;
  xs_seen.push_back(*x0);
  ys_seen.push_back(*y0);
  const auto [x_lo, x_hi] = fh::padded_range(xs_seen, 0);
  const auto [y_lo, y_hi] = fh::padded_range(ys_seen, 0);
  // A square-ish margin round them, at least 10 m.
  double span = 10;
  for (double w : {x_hi - x_lo, y_hi - y_lo})
    if (!std::isnan(w)) span = std::max(span, w);
  const double pad = 0.35 * span;
  // Shifted a little so no grid point sits on a well or the point.
  fh::SampledField f;
  f.kind = "map";
  f.x = "x0";
  f.mark_x = *x0;
  f.mark_y = *y0;
  f.xs = figures::sample_range(21, false, x_lo - pad + 0.013 * span, x_hi + pad + 0.013 * span);
  f.y = "y0";
  f.ys = figures::sample_range(15, false, y_lo - pad + 0.017 * span, y_hi + pad + 0.017 * span);
  f.out = "s";
  f.overrides = [](double x, double y) { return std::vector<std::pair<std::string, double>>{{"x0", x}, {"y0", y}}; };
  f.overlay = well_markers(std::move(wells));
  const std::optional<std::vector<double>> parts = returned_list(ctx, "parts");
  f.title = "Well field: superposed drawdown map";
  f.caption_opening = "Drawdown round " + std::to_string(n) + " pumped wells (at x = [" + fh::sig4_list(*wx) +
                      "], y = [" + fh::sig4_list(*wy) + "] m, pumping [" + fh::sig4_list(*qs) +
                      "] m^3/day) by superposition, over x from " + fh::sig4(f.xs.front()) + " to " +
                      fh::sig4(f.xs.back()) + " m and y from " + fh::sig4(f.ys.front()) + " to " + fh::sig4(f.ys.back()) +
                      " m. At the given point the model returns s = " + figures::fmt_si("m", *s) +
                      (parts ? ", the sum of the wells' parts [" +
                                   join(fh::card_number_texts(ctx, "parts").value_or(std::vector<std::string>{}), ", ") +
                                   "] m"
                             : std::string()) +
                      "." +
                      (n > kWrittenWells ? " With more than " + std::to_string(kWrittenWells) +
                                               " wells their pumping rates are listed here, not written on the map."
                                         : std::string());
  return fh::sampled_field_map(ctx, f);
}

} // namespace zu::civil
