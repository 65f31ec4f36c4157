//===- isochrones.cpp - Excess pore pressure with depth at three times --------===//
#include "figures/soils/isochrones.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/core/reading.h"
#include "figures/core/samplers.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/primitives.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

constexpr double kYear = 31557600.0;  // Julian, as the engine converts years
constexpr double kDay = 86400.0;

} // namespace

std::string isochrone_name(double t) {
  if (t >= kYear / 10) return "t = " + fh::sig4(t / kYear) + " yr";
  return "t = " + fh::sig4(t / kDay) + " d";
}

std::optional<figures::Figure> isochrone_figure(figures::FigureContext& ctx) {
  // The given pressure, time, drainage path and depth, and the returned u.
  const std::optional<double> u0 = fh::input_number(ctx, "u0"), t = fh::input_number(ctx, "t"),
                              hdr = fh::input_number(ctx, "Hdr"), z = fh::input_number(ctx, "z");
  const std::optional<double> u = returned_number(ctx, "u");
  if (!u0 || !t || !hdr || !z || !u || !(*t > 0) || !(*hdr > 0)) return std::nullopt;
  // Drained at both faces: the layer is twice the drainage path.
  const double depth = 2 * *hdr;
  const std::vector<double> depths = figures::sample_range(41, false, 0, depth);
  // One curve per time, each point a re-solve; a curve needs two points.
  std::vector<figures::LineSeries> series;
  const double base = *t;
  for (double factor : {0.25, 1.0, 4.0}) {
    std::vector<std::pair<double, double>> points = pore_pressure_at_depths(ctx, depths, base, factor).collect();
    if (points.size() >= 2) series.push_back({isochrone_name(base * factor), std::move(points)});
  }
  // No curve, no figure.
  if (series.empty()) return std::nullopt;
  // The initial line is the greatest u of the chart; a point past it (not
  // drawn, its depth is not a number) keeps it off the frame's right edge.
  const double u0_kpa = *u0 / 1000;
  const double room = std::fabs(u0_kpa) > 0 ? 0.06 * std::fabs(u0_kpa) : 1.0;
  series.push_back({"initial u0", {{u0_kpa, 0.0}, {u0_kpa, -depth}, {u0_kpa + room, std::nan("")}}});
  const std::optional<double> cv = fh::input_number(ctx, "cv");
  if (!cv) return std::nullopt;
  const double nan = std::nan("");
  const std::string caption =
      "Isochrones of excess pore pressure in a doubly drained clay layer of thickness " + figures::fmt_si("m", depth) +
      " (cv = " + fh::sig4(*cv) + " m^2/s, u0 = " + fh::kpa_text(*u0 / 1000) +
      ") at a quarter of, at, and at four times the given time t = " + fh::sig4(*t) +
      " s; 41 depths each, every point a solve of the model. Marked: at z = " + figures::fmt_si("m", *z) +
      " the returned u = " + fh::kpa_text(*u / 1000) + ", local consolidation " +
      fh::sig4(returned_number(ctx, "Uz").value_or(nan)) + ", time factor Tv = " +
      fh::sig4(returned_number(ctx, "Tv").value_or(nan)) + ".";
  // Depth runs downwards: the marked point is at -z.
  const std::string chart = figures::multi_line_chart(
      series, "u, excess pore pressure (kPa)", "z, depth below the top face (m)",
      "u = " + fh::kpa_text(*u / 1000) + " at z = " + figures::fmt_si("m", *z), std::pair{*u / 1000, -*z},
      "u = " + fh::kpa_text(*u / 1000), false, true);
  return figures::finish_model_figure(ctx, "profile", "Consolidation isochrones in a clay layer", 340, caption,
                                      fh::fit_centred_texts(chart));
}

} // namespace zu::civil
