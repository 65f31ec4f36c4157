//===- soil_tests.cpp - Direct shear and liquid limit charts ------------------===//
#include "figures/soils/soil_tests.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/core/reading.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/line_chart.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

// Turns two laboratory tests into line charts, each pairing the measured points with a line
// rebuilt from returned parameters, not fitted here. Both builders read two parallel input lists
// and the returned numbers, and give no figure when one is missing, a list is empty or the lengths
// differ. They then add the line first and the points second, and hand the series, the caption and
// one marked point to line_chart_figure. Lists are paired by position, so the order of the inputs
// must match.
std::vector<std::pair<double, double>> zipped(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) out.emplace_back(xs[i], ys[i]);
  return out;
}

} // namespace

std::optional<figures::Figure> direct_shear_figure(figures::FigureContext& ctx) {
  // The tests and the returned strength parameters.
  const std::optional<std::vector<double>> sigma = number_list(ctx, "sigma"), tau = number_list(ctx, "tau");
  if (!sigma || !tau || sigma->empty() || tau->empty()) return std::nullopt;
  const std::optional<double> c = returned_number(ctx, "c"), tan_phi = returned_number(ctx, "tan_phi"),
                              phi = returned_number(ctx, "phi");
  if (!c || !tan_phi || !phi || sigma->size() != tau->size()) return std::nullopt;
  // The envelope reaches a little past the largest test.
  double smax = 0;
  // NaN entries are skipped so that they cannot set the end of the envelope. A largest stress of
  // 300 kPa gives xe = 345.
  for (double s : *sigma)
    if (!std::isnan(s)) smax = std::max(smax, s);
  const double xe = 1.15 * smax;
  std::vector<figures::LineSeries> series;
  // Two end points are enough for a straight line on linear axes. With c = 10, tan phi = 0.5 and
  // xe = 345 it runs from (0, 10) to (345, 182.5), so it starts at the marked cohesion.
  series.push_back({"envelope (returned)", {{0.0, *c}, {xe, *c + *tan_phi * xe}}});
  // Measured points are not joined.
  series.push_back({"tests (input)", fh::points_with_breaks(zipped(*sigma, *tau))});
  const std::string caption = "Direct shear tests (\u03C3 = [" + fh::sig4_list(*sigma) + "] kPa, \u03C4 at failure = [" +
                              fh::sig4_list(*tau) + "] kPa) and the straight strength envelope from the returned c = " +
                              fh::sig4(*c) + " kPa and tan \u03C6 = " + fh::sig4(*tan_phi) + " (\u03C6 = " + fh::sig4(*phi) + "\u00B0).";
  return fh::line_chart_figure(ctx, "fit", "Direct shear tests and the strength envelope", caption, std::move(series),
                               "\u03C3, normal stress (kPa)", "\u03C4, shear stress at failure (kPa)",
                               "c = " + fh::sig4(*c) + " kPa, \u03C6 = " + fh::sig4(*phi) + "\u00B0", std::pair{0.0, *c},
                               "c = " + fh::sig4(*c) + " kPa", false);
}

std::optional<figures::Figure> liquid_limit_figure(figures::FigureContext& ctx) {
  // The cup tests and the returned liquid limit and flow index; blows are
  // counted, so each is above zero.
  const std::optional<std::vector<double>> blows = number_list(ctx, "blows"), w = number_list(ctx, "w");
  if (!blows || !w || blows->empty() || w->empty()) return std::nullopt;
  const std::optional<double> ll = returned_number(ctx, "LL"), flow = returned_number(ctx, "flow_index");
  if (!ll || !flow || blows->size() != w->size()) return std::nullopt;
  // The negated test refuses NaN as well as zero and negative counts, none of which has a place on
  // a logarithmic axis.
  for (double n : *blows)
    if (!(n > 0)) return std::nullopt;
  // The flow line, straight on a logarithmic blows axis, sampled across
  // the tests and 25 blows.
  double lo = 25, hi = 25;
  for (double n : *blows) {
    if (std::isnan(n)) continue;
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
  std::vector<std::pair<double, double>> line;
  for (double n : figures::sample_range(30, true, 0.8 * lo, 1.25 * hi))
    line.emplace_back(n, *ll - *flow * std::log10(n / 25));
  std::vector<figures::LineSeries> series;
  series.push_back({"flow line (returned)", std::move(line)});
  // The tests as measured, not joined.
  series.push_back({"cup tests (input)", fh::points_with_breaks(zipped(*blows, *w))});
  // The plastic limit is an optional input; PI is returned only with it.
  const std::optional<double> pi = returned_number(ctx, "PI");
  const std::optional<double> pl = fh::input_number(ctx, "PL");
  // The plastic limit and the index are shown together or not at all; without both, the caption
  // leaves them out and the marker title falls back to LL.
  const bool both = pi && pl;
  const std::string plastic = both ? "; with PL = " + fh::sig4(*pl) + " %, the plasticity index PI = " + fh::sig4(*pi) + " %" : "";
  const std::string caption = "Casagrande cup tests ([" + fh::sig4_list(*blows) + "] blows at water contents [" +
                              fh::sig4_list(*w) +
                              "] %) and the flow line (straight on a logarithmic axis of blows) with the returned flow "
                              "index " +
                              fh::sig4(*flow) + " % per log cycle, through the returned liquid limit LL = " + fh::sig4(*ll) +
                              " % at 25 blows" + plastic + ".";
  const std::string marker_title =
      both ? "PL = " + fh::sig4(*pl) + " %, PI = " + fh::sig4(*pi) + " %" : "LL = " + fh::sig4(*ll) + " %";
  return fh::line_chart_figure(ctx, "fit", "Liquid limit from the flow curve", caption, std::move(series),
                               "number of blows", "water content (%)", marker_title, std::pair{25.0, *ll},
                               "LL = " + fh::sig4(*ll) + " %", false);
}

} // namespace zu::civil
