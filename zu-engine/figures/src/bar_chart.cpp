//===- bar_chart.cpp - Bars per category and shaded matrix cells ----------===//

#include "zu/figures/bar_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "zu/base/json.h"
#include "zu/base/utf8.h"
#include "zu/figures/anchors.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

constexpr double kLeft = kPlotArea.left;
constexpr double kWidth = kPlotArea.width;
constexpr double kBottom = kPlotArea.bottom();
constexpr double kTop = kPlotArea.top;
// Value texts only where the bars are few enough to carry them.
constexpr std::size_t kValueTextsUpTo = 16;
constexpr std::size_t kCellTextsUpTo = 144;
constexpr std::size_t kMatrixMost = 40;
constexpr std::size_t kKeyedMost = 30;

const char* const kBarClass[] = {"zup-b", "zup-b2", "zup-b3", "zup-b4"};

std::string fixed(double x, int decimals) {
  if (!std::isfinite(x)) x = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

// The least and greatest value over every series (NaN passed over);
// nothing when no bar has a value.
std::optional<std::pair<double, double>> value_range(std::span<const BarSeries> series) {
  bool any = false;
  double vmin = std::numeric_limits<double>::infinity();
  double vmax = -std::numeric_limits<double>::infinity();
  for (const BarSeries& s : series)
    for (const std::optional<double>& v : s.values) {
      if (!v) continue;
      any = true;
      if (std::isnan(*v)) continue;
      vmin = std::min(vmin, *v);
      vmax = std::max(vmax, *v);
    }
  if (!any) return std::nullopt;
  return std::pair{vmin, vmax};
}

// The room a bar's value may take above its bar: two lines, so that the
// values of neighbours of about one height stand one over the other rather
// than inside bars narrower than they are.
constexpr double kValueRoom = 36;

// The end of an axis from lo that leaves `room` px of the plot's height
// above v (all in the axis's own units).
double with_room_above(double lo, double hi, double v, double room) {
  const double f = room / (kBottom - kTop);
  if (!(hi - lo > 0) || (hi - v) >= f * (hi - lo)) return hi;
  const double widened = (v - f * lo) / (1 - f);
  return std::isfinite(widened) ? widened : hi;
}

// The value axis: logarithmic over more than four decades of positive
// values; otherwise linear, and a linear axis always shows zero. With the
// bars' values written, the tallest bar leaves them their room above it.
AxisScale value_axis(double vmin, double vmax, bool value_texts) {
  AxisScale y{0, 1, kBottom, kTop, false};
  if (vmin > 0 && vmax / vmin > 10000) {
    y.lo = vmin / 1.3;
    y.hi = 1.3 * vmax;
    y.log = true;
    if (value_texts) {
      const double hi = with_room_above(std::log10(y.lo), std::log10(y.hi), std::log10(vmax), kValueRoom);
      if (std::isfinite(std::pow(10.0, hi))) y.hi = std::pow(10.0, hi);
    }
    return y;
  }
  double top = std::max(vmax, 0.0);
  double bottom = std::min(vmin, 0.0);
  if (!(top > bottom) || std::isinf(top - bottom)) {
    const double d = bottom == 0 ? 1.0 : 0.1 * std::fabs(bottom);
    bottom -= d;
    top += d;
  }
  const double pad = 0.06 * (top - bottom);
  // Below a negative bar there is room for its text, as there is above a
  // positive one: twice the pad.
  y.lo = bottom - (vmin < 0 ? 2 * pad : pad);
  y.hi = top + pad;
  if (value_texts && vmax > 0) y.hi = with_room_above(y.lo, y.hi, vmax, kValueRoom);
  return y;
}

} // namespace

std::string bar_chart(std::span<const std::string> labels, std::span<const BarSeries> series,
                      std::span<const std::size_t> marked, std::string_view x_label, std::string_view y_label,
                      std::string_view marker) {
  const std::optional<std::pair<double, double>> range = value_range(series);
  if (labels.empty() || !range) return "";
  // Stresses and forces in kPa and kN: the same pixels, the ticks and the
  // bars' texts of the kilo values.
  std::string value_title(y_label);
  const double kilo = kilo_axis(value_title, std::max(std::fabs(range->first), std::fabs(range->second)));
  // Geometry.
  const std::size_t n = labels.size();
  const std::size_t s = std::max<std::size_t>(series.size(), 1);
  const double step = kWidth / static_cast<double>(n);
  const double w = std::min(0.78 * step / static_cast<double>(s), 60.0);
  // Each bar's value, with the digits that tell it from the others.
  std::vector<double> shown;
  for (const BarSeries& ser : series)
    for (const std::optional<double>& v : ser.values)
      if (v) shown.push_back(*v / kilo);
  const std::vector<std::string> shown_texts = figure_numbers(shown);
  std::vector<std::vector<std::string>> value_text(series.size());
  for (std::size_t j = 0, at = 0; j < series.size(); ++j)
    for (const std::optional<double>& v : series[j].values) value_text[j].push_back(v ? shown_texts[at++] : "");
  bool value_texts = s * n <= kValueTextsUpTo;
  // Texts wider than a bar's share of its slot would run into their
  // neighbours ("70.7170.71"): then the values are left to the caption.
  for (const std::vector<std::string>& texts : value_text)
    for (const std::string& t : texts)
      if (!t.empty() && measured_width(t, "zup-bt") > step / static_cast<double>(s) - 2) value_texts = false;
  const AxisScale y = value_axis(range->first, range->second, value_texts);
  AxisScale y_shown = y;
  y_shown.lo /= kilo;
  y_shown.hi /= kilo;
  std::string body;
  // The banner in the unit of its axis.
  plot_axes(body, std::nullopt, y_shown, x_label, value_title, kilo != 1 ? kilo_values(marker) : std::string(marker));

  const double base = y.log ? kBottom : axis_pixel(y, 0);
  const std::size_t stride = std::max<std::size_t>((n + 13) / 14, 1);
  const bool by_series = series.size() >= 2 || marked.empty();

  // The bars, with their values where they fit.
  for (std::size_t k = 0; k < n; ++k) {
    const double c = kLeft + (static_cast<double>(k) + 0.5) * step;
    for (std::size_t j = 0; j < series.size(); ++j) {
      const BarSeries& ser = series[j];
      if (k >= ser.values.size() || !ser.values[k]) continue;
      const double v = *ser.values[k];
      // The class by series, or marked against the rest.
      const char* cls = by_series ? kBarClass[j % 4]
                                  : (std::find(marked.begin(), marked.end(), k) != marked.end() ? "zup-b" : "zup-b4");
      const double x = c - static_cast<double>(s) * w / 2 + static_cast<double>(j) * w;
      const double yv = axis_pixel(y, v);
      const double top = std::min(yv, base);
      const double h = std::fabs(yv - base);
      body += std::string("<rect class=\"") + cls + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(top) +
              "\" width=\"" + fixed1(std::max(w - 1, 1.0)) + "\" height=\"" + fixed1(std::max(h, 0.5)) + "\"/>";
      if (value_texts) {
        // A negative bar's text always below its end (the axis leaves room
        // for it), a positive one's above; never above the plot area.
        double ty = (y.log || v >= 0) ? top - 4 : top + h + 13;
        if (ty < 55) ty = 55;
        body += "<text class=\"zup-bt\" x=\"" + fixed1(x + w / 2) + "\" y=\"" + fixed1(ty) +
                "\" text-anchor=\"middle\"" + anchor_attribute(bar_anchor(x, top, x + std::max(w - 1, 1.0), top + std::max(h, 0.5))) +
                ">" + xml_escape(value_text[j][k]) + "</text>";
      }
    }
    if (k % stride == 0)
      body += "<text class=\"zup-t\" x=\"" + fixed1(c) + "\" y=\"298\" text-anchor=\"middle\">" +
              xml_escape(truncate_text(labels[k], n < 9 ? 12 : 6)) + "</text>";
  }

  // A legend only for several series.
  if (series.size() >= 2) {
    std::vector<Swatch> swatches;
    for (std::size_t j = 0; j < series.size(); ++j) swatches.push_back(Swatch{series[j].name, kBarClass[j % 4]});
    legend_swatches(body, swatches);
  }
  return body;
}

std::string single_series_bars(std::span<const std::string> labels, const BarSeries& series,
                               std::optional<std::size_t> mark, std::string_view x_label, std::string_view y_label,
                               std::string_view marker) {
  std::vector<std::size_t> marked;
  if (mark) marked.push_back(*mark);
  return bar_chart(labels, std::span<const BarSeries>(&series, 1), marked, x_label, y_label, marker);
}

std::string heat_cells(const std::vector<std::vector<double>>& rows, std::span<const std::string> row_labels,
                       std::span<const std::string> column_labels, std::string_view marker) {
  // The marker title, even when there are no cells.
  std::string body;
  marker_title(body, marker);
  if (rows.empty()) return body;

  // The cell size: the grid fits the plot area, a cell at most 70 px.
  const std::size_t c = rows.front().size();
  const std::size_t r = rows.size();
  const double across = c == 0 ? std::numeric_limits<double>::infinity() : 394.0 / static_cast<double>(c);
  const double a = std::min({across, 254.0 / static_cast<double>(r), 70.0});
  double m = 0;
  for (const auto& row : rows)
    for (double v : row)
      if (std::isfinite(v)) m = std::max(m, std::fabs(v));
  const double x0 = 110 + (394 - a * static_cast<double>(c)) / 2;
  const double f = std::min(std::max(0.32 * a, 8.0), 14.0);
  const double g = std::min(std::max(0.6 * a, 8.0), 12.0);
  const bool numbers = c * r <= kCellTextsUpTo;

  // The cells, each with its value where there are few.
  for (std::size_t i = 0; i < r; ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      const double v = rows[i][j];
      const double x = x0 + static_cast<double>(j) * a;
      const double y = 52 + static_cast<double>(i) * a;
      if (!std::isfinite(v)) {
        body += "<rect class=\"zup-f\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(a) +
                "\" height=\"" + fixed1(a) + "\"/>";
        continue;
      }
      const double opacity = m == 0 ? 0.12 : 0.78 * std::fabs(v) / m + 0.12;
      body += std::string("<rect class=\"") + (v < 0 ? "zup-hn" : "zup-hp") + "\" x=\"" + fixed1(x) + "\" y=\"" +
              fixed1(y) + "\" width=\"" + fixed1(a - 1) + "\" height=\"" + fixed1(a - 1) + "\" fill-opacity=\"" +
              fixed(opacity, 2) + "\"/>";
      if (numbers)
        body += "<text class=\"zup-ht\" x=\"" + fixed1(x + a / 2) + "\" y=\"" + fixed1(y + a / 2 + 0.35 * f) +
                "\" text-anchor=\"middle\" font-size=\"" + fixed(f, 0) + "\">" + xml_escape(figure_number(v, 3)) +
                "</text>";
    }
  }

  // Row and column labels, at most 16 of each.
  const std::size_t row_stride = std::max<std::size_t>((r + 15) / 16, 1);
  const std::size_t column_stride = std::max<std::size_t>((c + 15) / 16, 1);
  for (std::size_t p = 0; p < row_labels.size(); p += row_stride)
    body += "<text class=\"zup-lt\" x=\"" + fixed1(x0 - 5) + "\" y=\"" +
            fixed1(52 + (static_cast<double>(p) + 0.5) * a + 4) + "\" text-anchor=\"end\" font-size=\"" +
            fixed(g, 0) + "\">" + xml_escape(truncate_text(row_labels[p], 10)) + "</text>";
  const double room = std::floor(a * static_cast<double>(column_stride) / 7.5);
  const std::size_t q = room < 3 ? 2 : room > 8 ? 8 : static_cast<std::size_t>(room);
  for (std::size_t p = 0; p < column_labels.size(); p += column_stride)
    body += "<text class=\"zup-lt\" x=\"" + fixed1(x0 + (static_cast<double>(p) + 0.5) * a) + "\" y=\"" +
            fixed1(52 + static_cast<double>(r) * a + 15) + "\" text-anchor=\"middle\" font-size=\"" + fixed(g, 0) +
            "\">" + xml_escape(truncate_front(column_labels[p], q)) + "</text>";
  return body;
}

std::optional<std::vector<std::vector<double>>> matrix_rows(const EngineValue& value) {
  if (!value.is_json() || !value.json().is_array()) return std::nullopt;
  const auto& items = value.json().items();
  if (items.empty() || items.size() > kMatrixMost) return std::nullopt;
  std::vector<std::vector<double>> rows;
  for (const JsonValue& item : items) {
    if (!item.is_array()) return std::nullopt;
    std::optional<std::vector<double>> row = numbers_of(item.items());
    if (!row || row->empty() || row->size() > kMatrixMost) return std::nullopt;
    if (!rows.empty() && row->size() != rows.front().size()) return std::nullopt;
    rows.push_back(std::move(*row));
  }
  return rows;
}

std::string computed_title(std::string_view label) {
  const std::string t = truncate_text(label, 70);
  std::string head = t.substr(0, 4);
  for (char& ch : head)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  if (head == "the ") return capitalise_first(t) + ", as computed";
  return "The computed " + lower_first_word(t);
}

std::string truncate_front(std::string_view text, std::size_t n) {
  if (n < 2) n = 2;
  const std::vector<char32_t> cps = decode_utf8(text);
  if (cps.size() <= n) return std::string(text);
  return ".." + encode_utf8(cps, cps.size() - (n - 2));
}

std::optional<FigureDraft> keyed_bars_figure(const AnswerFacts& facts, std::size_t least) {
  // The first object of named numbers.
  const OutputEntry* entry = nullptr;
  std::vector<std::string> keys;
  BarSeries series;
  for (const OutputEntry& e : facts.outputs) {
    if (!e.value.is_json() || !e.value.json().is_object()) continue;
    const JsonValue& obj = e.value.json();
    if (obj.find("re") != nullptr && obj.find("im") != nullptr) continue;
    const auto& members = obj.members();
    if (members.size() < least || members.size() > kKeyedMost) continue;
    std::vector<std::string> k;
    BarSeries s;
    for (const JsonMember& mem : members)
      if (const std::optional<double> x = json_finite_number(mem.value)) {
        k.push_back(mem.key);
        s.values.emplace_back(*x);
      }
    if (k.size() < least || k.empty()) continue;
    entry = &e;
    keys = std::move(k);
    series = std::move(s);
    break;
  }
  if (entry == nullptr) return std::nullopt;

  // One bar per key.
  std::vector<std::string> labels;
  for (const std::string& k : keys) labels.push_back(truncate_text(k, 10));
  series.name = entry->name;
  const std::string y_label = value_label(facts.outputs, PlottedQuantity{entry->name, std::nullopt});
  std::string body = bar_chart(labels, std::span<const BarSeries>(&series, 1), {}, "", y_label, facts.answer_label);

  // Title and caption.
  std::string items;
  for (std::size_t i = 0; i < keys.size(); ++i)
    items += (i ? ", " : "") + keys[i] + " " + figure_number(*series.values[i]);
  return FigureDraft{computed_title(strip_unit(y_label)), std::move(body),
                     capitalise_first(strip_unit(y_label)) + " for your inputs: " + items + "."};
}

} // namespace zu::figures
