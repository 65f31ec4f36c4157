//===- values.cpp - Numbers of a figure context, values with units, line charts -===//
#include "zu/figure_helpers/values.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "zu/base/num.h"
#include "zu/engine/explain.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figures/primitives.h"
#include "zu/figures/values.h"
#include "zu/base/text.h"

namespace zu::figure_helpers {

std::string capability_name(const figures::FigureContext& ctx) {
  if (ctx.model != nullptr) {
    for (const Relation& r : ctx.model->relations)
      if (r.key == ctx.key) return r.name;
    for (const Capability& c : ctx.model->procedures)
      if (c.key == ctx.key) return c.name;
  }
  return underscores_as_spaces(ctx.key);
}

std::string quantity_class(const figures::FigureContext& ctx, std::string_view name, std::string_view prefix) {
  std::size_t place = 0;
  if (ctx.answer != nullptr)
    for (std::size_t i = 0; i < ctx.answer->values.size(); ++i)
      if (ctx.answer->values[i].name == name) {
        place = i % 4;
        break;
      }
  return std::string(prefix) + (place == 0 ? std::string() : std::to_string(place + 1));
}

std::optional<std::string> card_value_text(const figures::FigureContext& ctx, std::string_view name) {
  if (ctx.answer == nullptr) return std::nullopt;
  for (const OutputValue& v : ctx.answer->values) {
    if (v.name != name || !v.value.is_json() || !v.value.json().is_number()) continue;
    const std::optional<std::string> number = display_value(v.value.json());
    if (!number) return std::nullopt;
    return v.unit.empty() || v.unit == "1" ? *number : *number + " " + v.unit;
  }
  return std::nullopt;
}

std::optional<double> input_number(const figures::FigureContext& ctx, std::string_view name) {
  // The answer's SI entry, when finite.
  if (ctx.answer != nullptr)
    for (const SiInput& s : ctx.answer->si)
      if (s.symbol == name) {
        if (std::isfinite(s.value)) return s.value;
        break;
      }
  // The typed input.
  const std::optional<TypedValue> typed = figures::typed_input(ctx, name);
  if (!typed) return std::nullopt;
  if (const auto* n = std::get_if<TypedValue::Number>(&typed->v))
    return std::isfinite(n->value) ? std::optional<double>(n->value) : std::nullopt;
  if (const auto* i = std::get_if<TypedValue::Integer>(&typed->v)) return static_cast<double>(i->value);
  return std::nullopt;
}

std::optional<double> known_number(const figures::FigureContext& ctx, std::string_view name) {
  if (std::optional<double> v = input_number(ctx, name)) return v;
  if (ctx.answer == nullptr) return std::nullopt;
  return figures::answer_number(*ctx.answer, name);
}

std::string value_with_unit(double value, std::string_view unit) {
  if (unit.empty() || unit == "1") return figures::fmt_si("", value);
  if (unit.find_first_of("^*/") != std::string_view::npos) return format_sig(4, value) + " " + std::string(unit);
  return figures::fmt_si(unit, value);
}

std::string kpa_text(double value) { return format_sig(4, value) + " kPa"; }

std::string sig4(double x) { return format_sig(4, x); }

std::string sig4_list(const std::vector<double>& values) { return join(figures::distinct_sig_list(values), ", "); }

std::pair<double, double> padded_range(const std::vector<double>& values, double fraction) {
  double lo = NAN, hi = NAN;
  for (double v : values) {
    if (std::isnan(v)) continue;
    lo = std::isnan(lo) ? v : std::min(lo, v);
    hi = std::isnan(hi) ? v : std::max(hi, v);
  }
  if (hi > lo) {
    const double pad = fraction * (hi - lo);
    return {lo - pad, hi + pad};
  }
  const double pad = 0.1 * std::max(std::fabs(lo), 1.0);
  return {lo - pad, hi + pad};
}

std::vector<std::pair<double, double>> points_with_breaks(const std::vector<std::pair<double, double>>& points) {
  std::vector<std::pair<double, double>> out;
  out.reserve(points.size() * 2);
  for (const auto& p : points) {
    out.push_back(p);
    out.emplace_back(NAN, NAN);
  }
  return out;
}

std::vector<std::pair<double, double>> log_line_points(const std::vector<double>& xs, double k, double x0) {
  std::vector<std::pair<double, double>> out;
  out.reserve(xs.size());
  for (double x : xs) out.emplace_back(x, k * std::log10(x / x0));
  return out;
}

std::optional<figures::Figure> line_chart_figure(const figures::FigureContext& ctx, std::string_view kind,
                                                 std::string_view title, std::string_view caption,
                                                 std::vector<figures::LineSeries> series, std::string_view x_title,
                                                 std::string_view y_title, std::string_view marker_title,
                                                 const figures::ChartMarker& marker, std::string_view marker_label,
                                                 bool x_log) {
  // Only series with a finite point.
  std::erase_if(series, [](const figures::LineSeries& s) {
    return std::none_of(s.points.begin(), s.points.end(),
                        [](const auto& p) { return std::isfinite(p.first) && std::isfinite(p.second); });
  });
  // At least two finite x.
  std::size_t finite_x = 0;
  for (const figures::LineSeries& s : series)
    for (const auto& p : s.points)
      if (std::isfinite(p.first)) ++finite_x;
  if (finite_x < 2) return std::nullopt;
  // The chart, pulled inside the right edge.
  const std::string chart = fit_centred_texts(
      figures::multi_line_chart(series, x_title, y_title, marker_title, marker, marker_label, x_log, false));
  // The figure.
  if (chart.empty()) return std::nullopt;
  return figures::finish_model_figure(ctx, kind, title, 340, caption, chart);
}

} // namespace zu::figure_helpers
