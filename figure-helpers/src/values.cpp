//===- values.cpp - Numbers of a figure context, values with units, line charts -===//
#include "zu/figure_helpers/values.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "zu/base/json.h"
#include "zu/engine/explain.h"
#include "zu/figures/card_values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figures/primitives.h"
#include "zu/figures/values.h"
#include "zu/base/text.h"

namespace zu::figure_helpers {

// Reads numbers, names and units out of a figure context and turns them into texts, axis ranges,
// point lists and a finished line chart. Texts of answer values come from the card's display
// functions fed by card_entries, so a figure shows the digits its card shows. The context's answer
// may be null, and the lookups that read it test for that and give nullopt or a fallback.
// known_number builds on input_number, and returned_text on card_number_texts. line_chart_figure
// filters its series first, then rewrites the texts, then lays out the chart.
std::string capability_name(const figures::FigureContext& ctx) {
  if (ctx.model != nullptr) {
    for (const Relation& r : ctx.model->relations)
      if (r.key == ctx.key) return r.name;
    for (const Capability& c : ctx.model->procedures)
      if (c.key == ctx.key) return c.name;
  }
  return underscores_as_spaces(ctx.key);
}

// The suffix follows the position of the first answer value with this name, modulo 4. Position 0
// gives the bare prefix, position 5 gives 5 % 4 = 1 and so the suffix 2. An unknown name or a null
// answer also gives the bare prefix.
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

namespace {

// The answer's values as the card reads them.
std::vector<DisplayEntry> card_entries(const Answer& answer) {
  // One entry is pushed per value, with a null pointer where it holds no JSON, because callers
  // pair result i with answer.values[i]. The entries point into the answer's JSON, so the answer
  // must outlive them.
  std::vector<DisplayEntry> entries;
  for (const OutputValue& v : answer.values)
    entries.push_back({v.value.is_json() ? &v.value.json() : nullptr, v.unit, v.name, v.rounding});
  return entries;
}

} // namespace

std::optional<std::string> card_value_text(const figures::FigureContext& ctx, std::string_view name) {
  if (ctx.answer == nullptr) return std::nullopt;
  const std::vector<std::optional<std::string>> texts = display_values(card_entries(*ctx.answer));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const OutputValue& v = ctx.answer->values[i];
    // A value of the same name that is not a JSON number is passed over. The first one that is a
    // number decides the result, even when that is nullopt.
    if (v.name != name || !v.value.is_json() || !v.value.json().is_number()) continue;
    const std::optional<double> x = json_finite_number(&v.value.json());
    if (!texts[i] || !x) return std::nullopt;
    const std::string number = figures::kept_figure_number(*x, *texts[i]);
    return v.unit.empty() || v.unit == "1" ? number : number + " " + v.unit;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> card_number_texts(const figures::FigureContext& ctx, std::string_view name) {
  if (ctx.answer == nullptr) return std::nullopt;
  std::vector<std::vector<std::string>> texts = display_numbers(card_entries(*ctx.answer));
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (ctx.answer->values[i].name == name) {
      // This test precedes the read of json() below, since a value without JSON went in as a null
      // pointer.
      if (texts[i].empty()) return std::nullopt;
      // Each with its value, so that the figure keeps it apart from others.
      const JsonValue& v = ctx.answer->values[i].value.json();
      for (std::size_t k = 0; k < texts[i].size(); ++k) {
        // Text k of an array belongs to item k; a scalar is its own item. A text whose number is
        // not finite stays as the card wrote it.
        const std::optional<double> x = json_finite_number(v.is_array() ? &v.items()[k] : &v);
        if (x) texts[i][k] = figures::kept_figure_number(*x, texts[i][k]);
      }
      // The list is an element of texts, not a local variable, so without the move it would be
      // copied.
      return std::move(texts[i]);
    }
  return std::nullopt;
}

// The card's text stands in just when the name has exactly one number; for a vector of two, or a
// missing name, the passed value is formatted instead.
std::string returned_text(const figures::FigureContext& ctx, std::string_view name, double value) {
  const std::optional<std::vector<std::string>> shown = card_number_texts(ctx, name);
  return shown && shown->size() == 1 ? shown->front() : figures::figure_number(value);
}

std::optional<double> input_number(const figures::FigureContext& ctx, std::string_view name) {
  // The answer's SI entry, when finite.
  if (ctx.answer != nullptr)
    for (const SiInput& s : ctx.answer->si)
      if (s.symbol == name) {
        if (std::isfinite(s.value)) return s.value;
        // Leaves the loop over SI entries, not the function: a non-finite entry falls through to
        // the typed input.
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

// Inputs come before outputs, so a name found as both reads as the input.
std::optional<double> known_number(const figures::FigureContext& ctx, std::string_view name) {
  if (std::optional<double> v = input_number(ctx, name)) return v;
  if (ctx.answer == nullptr) return std::nullopt;
  return figures::answer_number(*ctx.answer, name);
}

std::string value_with_unit(double value, std::string_view unit) {
  if (unit.empty() || unit == "1") return figures::fmt_si("", value);
  // A prefix on a compound unit would change its meaning, since the k in km^3 is cubed too. Such
  // units keep the unscaled number.
  if (unit.find_first_of("^*/") != std::string_view::npos) return figures::figure_number(value) + " " + std::string(unit);
  return figures::fmt_si(unit, value);
}

std::string kpa_text(double value) { return figures::figure_number(value) + " kPa"; }

std::string sig4(double x) { return figures::figure_number(x); }

std::string sig4_list(const std::vector<double>& values) { return figures::figure_number_list(values); }

std::pair<double, double> padded_range(const std::vector<double>& values, double fraction) {
  // NaN marks that no value has been seen yet. With an empty or all-NaN list it stays, and both
  // returned ends are NaN.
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
  // Equal values have no width to take a fraction of, so the pad is a tenth of the magnitude, at
  // least 0.1: 0.2 alone gives 0.1 to 0.3.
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

// The line is 0 at x0 and rises by k per decade: k = 2 and x0 = 10 put x = 1000 at 4. Points that
// come out non-finite are kept.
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
    // none_of is true for an empty list, so a series without points is dropped as well.
    return std::none_of(s.points.begin(), s.points.end(),
                        [](const auto& p) { return std::isfinite(p.first) && std::isfinite(p.second); });
  });
  // At least two finite x.
  std::size_t finite_x = 0;
  // The count runs over all kept series together, so two series of one point each are enough.
  for (const figures::LineSeries& s : series)
    for (const auto& p : s.points)
      if (std::isfinite(p.first)) ++finite_x;
  if (finite_x < 2) return std::nullopt;
  // The answer's values in the legend and the marker's texts as its card
  // writes them, before the legend is laid out.
  std::string shown_title(marker_title), shown_label(marker_label);
  if (ctx.answer != nullptr) {
    const std::vector<DisplayEntry> outputs = figures::card_entries(ctx.answer->values);
    for (figures::LineSeries& s : series) s.name = figures::card_values_in_text(s.name, outputs);
    shown_title = figures::card_values_in_text(marker_title, outputs);
    shown_label = figures::card_values_in_text(marker_label, outputs);
  }
  // The chart, pulled inside the right edge.
  const std::string chart = fit_centred_texts(
      figures::multi_line_chart(series, x_title, y_title, shown_title, marker, shown_label, x_log, false));
  // The figure.
  if (chart.empty()) return std::nullopt;
  return figures::finish_model_figure(ctx, kind, title, 340, caption, chart);
}

} // namespace zu::figure_helpers
