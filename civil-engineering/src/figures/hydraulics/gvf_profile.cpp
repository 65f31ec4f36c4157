//===- gvf_profile.cpp - The water-surface profile of gradually varied flow ---===//
#include "figures/hydraulics/gvf_profile.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/hydraulics/drawing.h"
#include "figures/core/reading.h"
#include "zu/figure_helpers/hook_allowance.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/line_chart.h"

namespace zu::civil {

namespace {

// The depth step is a tenth of y2 - y1: nine intermediate depths are
// re-solved, the tenth is the answer's own.
constexpr int kSteps = 10;
// The start, the end and at least five intermediate depths.
constexpr std::size_t kMinPoints = 7;

} // namespace

std::optional<figures::Figure> water_surface_profile_figure(figures::FigureContext& ctx) {
  // The numbers, in order.
  double known[6];
  const char* const names[] = {"Q", "b", "S0", "n", "y1", "y2"};
  for (int i = 0; i < 6; ++i) {
    const std::optional<double> v = figure_helpers::known_number(ctx, names[i]);
    if (!v) return std::nullopt;
    known[i] = *v;
  }
  const auto [q, b, s0, n, y1, y2] = known;
  const std::optional<double> length = returned_number(ctx, "L");
  const std::optional<double> yn = returned_number(ctx, "yn");
  const std::optional<double> yc = returned_number(ctx, "yc");
  if (!length || !yn || !yc) return std::nullopt;
  const std::string profile = figures::answer_field_text(ctx.answer->values, "profile").value_or("");

  // The profile points, in depth order (never sorted: a profile that turns
  // back would be drawn as the model gives it).
  std::vector<Point> points{{0, y1}};
  const double delta = y2 - y1;
  for (int i = 1; i < kSteps; ++i) {
    const double yi = y1 + i * delta / kSteps;
    const std::pair<std::string, double> override_y2[] = {{"y2", yi}};
    const std::optional<Answer> a = figure_helpers::bounded_resolve(ctx, override_y2);
    if (!a || a->outcome != Outcome::Solved) continue;
    if (const std::optional<double> li = length_output(*a)) points.emplace_back(*li, yi);
  }
  points.emplace_back(*length, y1 + kSteps * delta / kSteps);
  // Too few solved depths make no profile.
  if (points.size() < kMinPoints) return std::nullopt;

  // The extent along the channel and the four series.
  double x_min = NAN, x_max = NAN;
  for (const Point& p : points) {
    if (std::isnan(p.first)) continue;
    x_min = std::isnan(x_min) ? p.first : std::fmin(x_min, p.first);
    x_max = std::isnan(x_max) ? p.first : std::fmax(x_max, p.first);
  }
  std::vector<figures::LineSeries> series;
  series.push_back({"surface (" + profile + ")", sloped_profile_points(points, s0)});
  series.push_back({"normal yn", bed_parallel_line(*yn, x_min, x_max, s0)});
  series.push_back({"critical yc", bed_parallel_line(*yc, x_min, x_max, s0)});
  series.push_back({"bed", bed_parallel_line(0, x_min, x_max, s0)});

  const std::string title = "Water-surface profile (" + profile + ") along the channel";
  const std::string caption =
      "Gradually varied flow profile in a rectangular channel (Q = " + figure_helpers::value_with_unit(q, "m^3/s") +
      ", b = " + metres_text(b) + ", S0 = " + figures::figure_number(s0) + ", n = " + figures::figure_number(n) + ") from y1 = " +
      metres_text(y1) + " at x = 0: the position of each of " + std::to_string(points.size() - 2) +
      " intermediate depths is the length the model returns from y1 to that depth. Marked: the returned length L = " +
      metres_text(*length) + " to y2 = " + metres_text(y2) + ", normal depth " + figure_helpers::returned_text(ctx, "yn", *yn) +
      " m, critical depth " + figure_helpers::returned_text(ctx, "yc", *yc) + " m, profile type " + profile + ".";
  return figure_helpers::line_chart_figure(
      ctx, "profile", title, caption, std::move(series), "x, distance along the channel (m), downstream positive",
      "elevation (m), bed at x = 0",
      "L = " + metres_text(*length) + ", yn = " + metres_text(*yn) + ", yc = " + metres_text(*yc),
      figures::ChartMarker{{*length, y2 - s0 * *length}}, "y2 = " + metres_text(y2), false);
}

} // namespace zu::civil
