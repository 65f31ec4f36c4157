//===- values.h - Numbers of a figure context, values with units, line charts -===//
//
// Small operations between a model's figure builders and the figure engine's
// model-figure interface: the numbers of a figure read from the context (an
// answer's SI input first, then the typed given input, then the answer's
// own output), numbers and units as caption and label texts, a padded data
// range, and a plain line chart finished as a model figure. None keeps state
// and none fails: a miss gives nothing.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figures/figure.h"
#include "zu/figures/line_chart.h"

namespace zu::figure_helpers {

// The name of the capability (or relation) with the context's key; the key
// with blanks for underscores when the model has none.
std::string capability_name(const figures::FigureContext& ctx);

// The given number of an input: the answer's SI entry when finite, else the
// typed input when it is a finite number or integer.
std::optional<double> input_number(const figures::FigureContext& ctx, std::string_view name);

// input_number, else the answer's finite output of that name.
std::optional<double> known_number(const figures::FigureContext& ctx, std::string_view name);

// The value with its unit: the number alone for "1" or no unit; "{} {}" for
// a compound unit, written as every figure writes units ("2500 m^3/s");
// otherwise fmt_si, with an SI prefix for the units that take one. The
// number by the figure's rule (figure_numbers.h).
std::string value_with_unit(double value, std::string_view unit);

// The style class of a quantity's curve ("zup-c", "zup-c2", ...) or other
// mark (prefix "zup-d", "zup-b", ...): by the place of that output among the
// answer's values, modulo 4, as the generic figures colour their series; so
// that one quantity has one colour in every figure of a page. The first
// class for a name the answer does not return.
std::string quantity_class(const figures::FigureContext& ctx, std::string_view name, std::string_view prefix);

// A returned value as the answer card writes it, so that one quantity reads
// in one unit on a page: the card's digits (the engine's display_value),
// kept by the figure's rule (figure_numbers.h), and the answer's own unit
// for it ("110167 N/m"); nothing when the answer does not return that name
// as a finite number.
std::optional<std::string> card_value_text(const figures::FigureContext& ctx, std::string_view name);

// The numbers of a returned value as the answer card writes them, kept by
// the figure's rule, without the unit: one text for a number, one for each
// item of a list of numbers ("100.000001" beside "100", as the card tells
// them apart); nothing when the answer does not return that name as a
// number or a list of numbers.
std::optional<std::vector<std::string>> card_number_texts(const figures::FigureContext& ctx, std::string_view name);

// A returned number as the answer card writes it ("0.898303"), for a
// figure that writes it in the answer's unit without its name (the name =
// value texts are rewritten for every figure as it is finished); `value`
// by the figure's rule when the answer returns no such number.
std::string returned_text(const figures::FigureContext& ctx, std::string_view name, double value);

// "{} kPa" in 4 significant digits, or as many more as the figure's rule
// asks (figure_numbers.h); no conversion.
std::string kpa_text(double value);

// A number to four significant digits, or as many more as tell it from the
// figure's other values: the figures' value texts (figure_number).
std::string sig4(double x);

// The values in 4 significant digits, or as many more as tell each from
// the figure's other values (and, outside a figure's build, from each
// other), joined by ", ".
std::string sig4_list(const std::vector<double>& values);

// The smallest and largest value (NaN ignored) widened by the fraction of
// their span on each side, or by a tenth of max(|lo|, 1) when they are equal.
std::pair<double, double> padded_range(const std::vector<double>& values, double fraction);

// Every point followed by (NaN, NaN), so a chart shows unconnected points.
std::vector<std::pair<double, double>> points_with_breaks(const std::vector<std::pair<double, double>>& points);

// (x, k log10(x / x0)) for every x: a straight line on a logarithmic x axis.
std::vector<std::pair<double, double>> log_line_points(const std::vector<double>& xs, double k, double x0);

// The series (those with a finite point) through multi_line_chart and the
// text-fitting pass, finished at height 340; nothing with fewer than two
// finite x over the remaining series or an empty chart.
std::optional<figures::Figure> line_chart_figure(const figures::FigureContext& ctx, std::string_view kind,
                                                 std::string_view title, std::string_view caption,
                                                 std::vector<figures::LineSeries> series, std::string_view x_title,
                                                 std::string_view y_title, std::string_view marker_title,
                                                 const figures::ChartMarker& marker, std::string_view marker_label,
                                                 bool x_log);

} // namespace zu::figure_helpers
