//===- thiem.cpp - The Thiem drawdown cone from the model's own solves --------===//
#include "figures/hydrology/thiem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "figures/core/reading.h"
#include "zu/figure_helpers/hook_allowance.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/primitives.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

struct Variant {
  const char* level1;
  const char* level2;
  const char* property;
  const char* per_day;
  const char* note_unit;  // after "{P} = {} "
  const char* level_word;
  const char* property_words;
  const char* title;
  const char* y_label;
};

constexpr Variant kUnconfined{"h1", "h2", "K", "K_m_d", "m/day", "water-table height", "hydraulic conductivity",
                              "Thiem unconfined aquifer: the drawdown cone", "water-table height (m)"};
constexpr Variant kConfined{"s1", "s2", "T", "T_m2_d", "m^2/day", "drawdown", "transmissivity",
                            "Thiem confined aquifer: the drawdown cone", "level relative to the initial (m)"};

// One observation well as the re-solve sees it.
struct Observation {
  const char* radius_name;
  double radius;
  const char* level_name;
  double level;
};

// 1/P - 1/P0 of the property re-solved with the moved observation at the
// trial level; the reciprocal keeps the search near linear in the level.
std::optional<double> cone_residual(figures::FigureContext& ctx, const Observation& moved, double trial,
                                    const Observation& other, const char* property, double target) {
  const std::pair<std::string, double> overrides[] = {{moved.radius_name, moved.radius},
                                                      {moved.level_name, trial},
                                                      {other.radius_name, other.radius},
                                                      {other.level_name, other.level}};
  const std::optional<Answer> a = fh::bounded_resolve(ctx, overrides);
  if (!a) return std::nullopt;
  const std::optional<double> p = figures::answer_number(*a, property);
  if (!p || !std::isfinite(*p)) return std::nullopt;
  return 1 / *p - 1 / target;
}

// The level at the moved observation that makes the model return the
// property it returned for the given wells: a secant search from the given
// level and one step beside it, at most six more re-solves. Nothing when a
// re-solve fails or the search ends farther than a millionth of the property
// away.
std::optional<double> level_keeping_property(figures::FigureContext& ctx, const Observation& moved,
                                             const Observation& other, const char* property, double target,
                                             double step) {
  double x0 = moved.level;
  const std::optional<double> f_start = cone_residual(ctx, moved, x0, other, property, target);
  if (!f_start) return std::nullopt;
  double f0 = *f_start;
  double x1 = x0 + step;
  const std::optional<double> f_step = cone_residual(ctx, moved, x1, other, property, target);
  if (!f_step) return std::nullopt;
  double f1 = *f_step;
  for (int i = 0; i < 6; ++i) {
    if (std::fabs(f1 - f0) < 1e-300) break;
    const double x2 = x1 - (x1 - x0) * f1 / (f1 - f0);
    const std::optional<double> f2 = cone_residual(ctx, moved, x2, other, property, target);
    if (!f2) return std::nullopt;
    x0 = x1;
    f0 = f1;
    x1 = x2;
    f1 = *f2;
    if (std::fabs(*f2) < 1e-9 / std::max(std::fabs(target), 1e-300)) break;
  }
  if (!(std::fabs(target * f1) < 1e-6)) return std::nullopt;
  return x1;
}

} // namespace

std::vector<double> thiem_radii(double r1, double r2) { return figures::sample_range(16, true, r1 / 8, 1.5 * r2); }

std::vector<std::pair<double, double>> mirror_branch(const std::vector<std::pair<double, double>>& points) {
  std::vector<std::pair<double, double>> out;
  for (auto it = points.rbegin(); it != points.rend(); ++it) out.emplace_back(-it->first, it->second);
  return out;
}

std::vector<std::pair<double, double>> thiem_cone_points(figures::FigureContext& ctx, bool unconfined) {
  const Variant& v = unconfined ? kUnconfined : kConfined;
  std::vector<std::pair<double, double>> points;
  // The given wells and the property the model returned for them.
  const std::optional<double> r1 = fh::input_number(ctx, "r1");
  const std::optional<double> r2 = fh::input_number(ctx, "r2");
  const std::optional<double> level1 = fh::input_number(ctx, v.level1);
  const std::optional<double> level2 = fh::input_number(ctx, v.level2);
  const std::optional<double> p0 = returned_number(ctx, v.property);
  if (!r1 || !r2 || !level1 || !level2 || !p0) return points;
  if (!(*r1 > 0) || !(*r2 > *r1)) return points;
  const double target = *p0;
  const double sign = unconfined ? 1 : -1;

  // One point a radius, each the level that keeps the property.
  const Observation obs1{"r1", *r1, v.level1, *level1};
  const Observation obs2{"r2", *r2, v.level2, *level2};
  const double g = std::sqrt(*r1 * *r2);
  const double spread = std::max(std::fabs(*level1 - *level2), 0.001);
  for (const double r : thiem_radii(*r1, *r2)) {
    // The nearer observation moves inside the geometric mean, the farther
    // one outside it; neither may pass the other.
    const bool move_first = g > r;
    if (move_first ? !(r < *r2) : !(r > *r1)) continue;
    Observation moved = move_first ? obs1 : obs2;
    const Observation& other = move_first ? obs2 : obs1;
    moved.radius = r;
    // The first step goes the way the level changes towards the well.
    const double step = (move_first != unconfined ? 0.3 : -0.3) * spread;
    const std::optional<double> level = level_keeping_property(ctx, moved, other, v.property, target, step);
    if (level) points.emplace_back(r, sign * *level);
  }
  return points;
}

std::optional<figures::Figure> thiem_cone_figure(figures::FigureContext& ctx, bool unconfined) {
  const Variant& v = unconfined ? kUnconfined : kConfined;
  const std::optional<double> r1 = fh::input_number(ctx, "r1");
  const std::optional<double> r2 = fh::input_number(ctx, "r2");
  const std::optional<double> level1 = fh::input_number(ctx, v.level1);
  const std::optional<double> level2 = fh::input_number(ctx, v.level2);
  const std::optional<double> p0 = returned_number(ctx, v.property);
  // The pumped flow, which only the caption uses, is read first: a figure
  // that could not be captioned spends no solve.
  const std::optional<double> q = fh::input_number(ctx, "Q");
  if (!r1 || !r2 || !level1 || !level2 || !p0 || !q) return std::nullopt;
  const double target = *p0;
  const double sign = unconfined ? 1 : -1;
  const std::vector<std::pair<double, double>> points = thiem_cone_points(ctx, unconfined);
  // Fewer than five points make no cone.
  if (points.size() < 5) return std::nullopt;

  // The cone on both sides; the well itself carries no line.
  figures::LineSeries cone{"cone (model solves)", mirror_branch(points)};
  cone.points.emplace_back(NAN, NAN);
  cone.points.insert(cone.points.end(), points.begin(), points.end());
  // The two observations.
  const double y1 = sign * *level1;
  const double y2 = sign * *level2;
  figures::LineSeries observed{"observations", fh::points_with_breaks({{*r1, y1}, {*r2, y2}})};
  // The property per day, the model's own figure when it gives one.
  const double per_day = returned_number(ctx, v.per_day).value_or(target * 86400);
  const std::string note = std::string(v.property) + " = " + figures::figure_number(per_day) + " " + v.note_unit;
  std::vector<figures::LineSeries> series{std::move(cone), std::move(observed)};
  // A confined aquifer's drawdowns hang from the initial level.
  if (!unconfined) series.push_back({"initial level", {{-1.5 * *r2, 0}, {1.5 * *r2, 0}}});
  const std::string caption = "Steady radial flow to a well pumping Q = " + fh::value_with_unit(*q, "m^3/s") +
                              ", observed at r1 = " + figures::fmt_si("m", *r1) + " and r2 = " +
                              figures::fmt_si("m", *r2) + " (" + v.level_word + "s " +
                              figures::fmt_si("m", *level1) + " and " + figures::fmt_si("m", *level2) +
                              ", the observation points marked). Each point of the cone is the " + v.level_word +
                              " that, put in place of one observation, makes the model return the same " +
                              v.property_words + " (" + note + "); drawn on both sides of the well.";
  return fh::line_chart_figure(ctx, "profile", v.title, caption, std::move(series),
                               "r, distance from the pumped well (m)", v.y_label, note, std::pair{*r1, y1},
                               "r = " + figures::fmt_si("m", *r1), false);
}

std::optional<figures::Figure> thiem_confined_figure(figures::FigureContext& ctx) {
  return thiem_cone_figure(ctx, false);
}

std::optional<figures::Figure> thiem_unconfined_figure(figures::FigureContext& ctx) {
  return thiem_cone_figure(ctx, true);
}

} // namespace zu::civil
