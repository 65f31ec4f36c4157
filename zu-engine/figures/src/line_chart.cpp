//===- line_chart.cpp - The one plotting routine for curves ---------------===//

#include "zu/figures/line_chart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "zu/base/num.h"
#include "zu/figures/anchors.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures {

namespace {

constexpr double kLeft = kPlotArea.left;
constexpr double kRight = kPlotArea.right();
constexpr double kTop = kPlotArea.top;
constexpr double kBottom = kPlotArea.bottom();
// A sign change whose pixel jump is more than 0.6 of the plot height is a
// pole, not a steep stretch of the curve.
constexpr double kPoleJump = 140.4;
// Dots only where a series is short enough for them to read as points.
constexpr std::size_t kDotsUpTo = 12;
constexpr std::size_t kMaxDots = 64;

const char* const kLine[] = {"zup-c", "zup-c2", "zup-c3", "zup-c4"};
const char* const kDot[] = {"zup-d", "zup-d2", "zup-d3", "zup-d4"};
const char* const kSwatch[] = {"zup-b", "zup-b2", "zup-b3", "zup-b4"};
const char* const kBand[] = {"zup-s", "zup-s2", "zup-s3", "zup-s4"};
const char* const kBandSwatch[] = {"zup-d", "zup-d2", "zup-d3", "zup-d4"};

bool finite(double v) { return std::isfinite(v); }

// Both ends move out by a tenth of |lo| (1 around 0) when the span is empty,
// reversed or not finite.
void widen_empty(double& lo, double& hi) {
  if (hi <= lo || !finite(hi - lo)) {
    const double p = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= p;
    hi += p;
  }
}

void pad(double& lo, double& hi, double fraction) {
  const double s = hi - lo;
  lo -= fraction * s;
  hi += fraction * s;
}

AxisScale x_axis(double lo, double hi, const LineChartFlags& flags) {
  // Logarithmic only over positive ends in increasing order.
  if (flags.log_x && lo < hi && lo > 0) {
    if (flags.points) {
      lo /= 1.3;
      hi *= 1.3;
    }
    return AxisScale{lo, hi, kLeft, kRight, true};
  }
  // Linear.
  const bool collapsed = lo == hi;
  widen_empty(lo, hi);
  if (collapsed || flags.points) pad(lo, hi, 0.06);
  return AxisScale{lo, hi, kLeft, kRight, false};
}

std::optional<AxisScale> y_axis(std::span<const ChartSeries> series, const ChartMarker& marker,
                                const LineChartFlags& flags) {
  // The values: every valid point and the marker.
  std::vector<double> ys;
  for (const ChartSeries& s : series)
    for (const ChartPoint& p : s.points)
      if (p.valid && finite(p.y)) ys.push_back(p.y);
  if (marker && finite(marker->second)) ys.push_back(marker->second);
  if (ys.empty()) return std::nullopt;
  // More than three decades of positive values read best on a log axis.
  const double ymin = *std::min_element(ys.begin(), ys.end());
  const double ymax = *std::max_element(ys.begin(), ys.end());
  if (ymin > 0 && ymax / ymin > 1000 && !flags.no_auto_log_y)
    return AxisScale{ymin / 1.3, 1.3 * (ymin < ymax ? ymax : 10 * ymin), kBottom, kTop, true};
  // Linear, with a few outliers cut off so that they do not flatten the
  // rest; the marker is always kept in view.
  double lo = ymin;
  double hi = ymax;
  const std::size_t n = ys.size();
  if (n >= 10) {
    std::sort(ys.begin(), ys.end());
    const double q10 = ys[n / 10];
    const double q90 = ys[9 * n / 10];
    const double d = q90 - q10;
    if (q10 < q90 && 8 * d < ymax - ymin) {
      lo = std::max(ymin, q10 - d);
      hi = std::min(ymax, q90 + d);
      if (marker && finite(marker->second)) {
        lo = std::min(lo, marker->second);
        hi = std::max(hi, marker->second);
      }
    }
  }
  // A little room around the values.
  widen_empty(lo, hi);
  pad(lo, hi, 0.06);
  return AxisScale{lo, hi, kBottom, kTop, false};
}

// The bands' words in the order their colours go: sorted, so that the same
// words take the same colours on every figure of a page, whichever comes
// first along a figure's x axis.
std::vector<std::string> band_words(std::span<const ChartBand> bands) {
  std::vector<std::string> words;
  for (const ChartBand& b : bands)
    if (b.label && std::find(words.begin(), words.end(), *b.label) == words.end()) words.push_back(*b.label);
  std::sort(words.begin(), words.end());
  return words;
}

void draw_bands(std::string& body, std::span<const ChartBand> bands, const AxisScale& x,
                const std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < bands.size()) {
    // A run: the entry and the following entries with its label.
    if (!bands[i].label) {
      ++i;
      continue;
    }
    const std::string& label = *bands[i].label;
    std::size_t j = i;
    while (j + 1 < bands.size() && bands[j + 1].label && *bands[j + 1].label == label) ++j;
    // Edges halfway to the neighbours, or at the list's own ends.
    const double left_value = i == 0 ? bands[i].x : (bands[i - 1].x + bands[i].x) / 2;
    const double right_value = j + 1 == bands.size() ? bands[j].x : (bands[j].x + bands[j + 1].x) / 2;
    // One class per distinct word.
    const std::size_t k = static_cast<std::size_t>(std::find(words.begin(), words.end(), label) - words.begin());
    // Clamped to the plot area; a NaN edge fails the comparison.
    double left = axis_pixel(x, left_value);
    double right = axis_pixel(x, right_value);
    if (left < kLeft) left = kLeft;
    if (right > kRight) right = kRight;
    if (left < right)
      body += std::string("<rect class=\"") + kBand[k % 4] + "\" x=\"" + fixed1(left) + "\" y=\"" +
              plot_edge_text(kTop) + "\" width=\"" + fixed1(right - left) + "\" height=\"" +
              plot_edge_text(kPlotArea.height) + "\"/>";
    i = j + 1;
  }
}

// The band legend, one row per word, in the corner of the plot where it
// covers the fewest points of the curves (`covered` counts them for a box):
// lower left, upper left, lower right, upper right. Over a curve it stands
// on a backing of the panel's colour; its swatches are solid.
void band_legend(std::string& body, const std::vector<std::string>& words,
                 const std::function<std::size_t(const TextBox&)>& covered) {
  const std::size_t rows = std::min<std::size_t>(words.size(), 4);
  if (rows == 0) return;
  double w = 0;
  for (std::size_t r = 0; r < rows; ++r) w = std::max(w, 16 + measured_width(truncate_text(words[r], 40), "zup-lt"));
  const double h = 16 * static_cast<double>(rows);
  const double lower_top = 270 - 16 * static_cast<double>(rows - 1) - 11;
  const std::pair<double, double> corners[] = {
      {104, lower_top}, {104, kTop + 6}, {kRight - 8 - w, lower_top}, {kRight - 8 - w, kTop + 6}};
  std::size_t best = 0, least = static_cast<std::size_t>(-1);
  for (std::size_t c = 0; c < 4; ++c) {
    const auto [cx, cy] = corners[c];
    const std::size_t n = covered(TextBox{cx - 3, cy - 3, cx + w + 3, cy + h + 1});
    if (n < least) {
      least = n;
      best = c;
    }
  }
  const auto [x, top] = corners[best];
  if (least > 0)
    body += "<rect class=\"zup-lb\" x=\"" + fixed1(x - 3) + "\" y=\"" + fixed1(top - 3) + "\" width=\"" +
            fixed1(w + 6) + "\" height=\"" + fixed1(h + 2) + "\" rx=\"3\"/>";
  for (std::size_t r = 0; r < rows; ++r) {
    const double baseline = top + 11 + 16 * static_cast<double>(r);
    body += std::string("<rect class=\"") + kBandSwatch[r] + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(baseline - 9) +
            "\" width=\"12\" height=\"10\"/><text class=\"zup-lt\" x=\"" + fixed1(x + 16) + "\" y=\"" +
            fixed1(baseline) + "\">" + xml_escape(truncate_text(words[r], 40)) + "</text>";
  }
}

void draw_marker(std::string& body, const AxisScale& x, const AxisScale& y, std::pair<double, double> marker,
                 std::string_view label_in) {
  const double mx = axis_pixel(x, marker.first);
  const double my = axis_pixel(y, marker.second);
  if (!finite(mx) || !finite(my)) return;
  const std::string label = truncate_text(label_in, 40);
  const double w = 9 * static_cast<double>(visible_length(label));
  double tx;
  const char* anchor;
  if (mx + 10 + w <= kRight) {
    tx = mx + 10;
    anchor = "start";
  } else if (mx - 10 - w >= kLeft) {
    tx = mx - 10;
    anchor = "end";
  } else {
    tx = std::clamp(300.0, kLeft + w / 2, kRight - w / 2);
    anchor = "middle";
  }
  const double ty = my < 74 ? my + 22 : my - 10;
  // The label on a backing of the panel's colour, so that a curve running
  // under it does not cross its letters.
  const TextStyle style = text_style_of_class("zup-mt");
  const TextBox box = text_box(label, style, anchor, tx, ty);
  body += "<circle class=\"zup-m\" cx=\"" + fixed1(mx) + "\" cy=\"" + fixed1(my) + "\" r=\"6\"/><rect class=\"zup-lb\" x=\"" +
          fixed1(box.left - 2) + "\" y=\"" + fixed1(box.top - 2) + "\" width=\"" + fixed1(box.right - box.left + 4) +
          "\" height=\"" + fixed1(box.bottom - box.top + 4) + "\" rx=\"3\"/><text class=\"zup-mt\" x=\"" + fixed1(tx) +
          "\" y=\"" + fixed1(ty) + "\" text-anchor=\"" + anchor + "\"" + anchor_attribute(point_anchor(mx, my, 6)) + ">" +
          xml_escape(label) + "</text>";
}

} // namespace

ChartAxes line_chart_axes(std::span<const ChartSeries> series, double x_lo, double x_hi, const ChartMarker& marker,
                          const LineChartFlags& flags) {
  return ChartAxes{x_axis(x_lo, x_hi, flags), y_axis(series, marker, flags)};
}

std::string series_path(std::span<const ChartPoint> points, const AxisScale& x, const AxisScale& y) {
  std::string d;
  bool pen_down = false;
  double last_y = 0;
  double last_py = 0;
  for (const ChartPoint& p : points) {
    const bool in_domain = p.valid && (!x.log || p.x > 0) && (!y.log || p.y > 0);
    const double px = axis_pixel(x, p.x);
    const double py = axis_pixel(y, p.y);
    if (!in_domain || !finite(px) || !finite(py)) {
      pen_down = false;
      continue;
    }
    const bool pole = pen_down && last_y * p.y < 0 && std::fabs(py - last_py) > kPoleJump;
    d += (pen_down && !pole) ? "L" : "M";
    d += fixed1(px) + "," + fixed1(py) + " ";
    pen_down = true;
    last_y = p.y;
    last_py = py;
  }
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

namespace {

// The solid fill of a swatch's colour: a legend's box reads as its colour
// whatever lies under it, where the bars and bands it names are see-through.
std::string opaque_swatch(std::string_view cls) {
  if (cls.starts_with("zup-b") || cls.starts_with("zup-s")) return "zup-d" + std::string(cls.substr(5));
  return std::string(cls);
}

} // namespace

void legend_swatches(std::string& body, std::span<const Swatch> swatches) {
  // The last four entries with a label, in list order.
  std::vector<std::pair<std::string, std::string>> entries;  // label, class
  for (std::size_t i = swatches.size(); i-- > 0 && entries.size() < 4;)
    if (!swatches[i].label.empty())
      entries.insert(entries.begin(), {truncate_text(swatches[i].label, 22), opaque_swatch(swatches[i].cls)});
  if (entries.empty()) return;
  // Each entry is its box, a blank and its text, measured; entries keep a
  // gap between them and wrap to a row above rather than touch.
  constexpr double kBox = 12, kToText = 4, kGap = 14;
  auto width = [&](const std::string& label) { return kBox + kToText + measured_width(label, "zup-lt"); };
  std::vector<std::vector<std::size_t>> rows{{}};
  double used = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double w = width(entries[i].first) + (rows.back().empty() ? 0 : kGap);
    if (!rows.back().empty() && used + w > kRight - kLeft) {
      rows.push_back({});
      used = 0;
    }
    used += width(entries[i].first) + (rows.back().empty() ? 0 : kGap);
    rows.back().push_back(i);
  }
  // The last row sits just above the plot, earlier ones above it; each
  // ends at the plot's right edge. Entries are written from the last one
  // back, as the row is laid from its right end.
  for (std::size_t r = rows.size(); r-- > 0;) {
    const double top = 28 - 18 * static_cast<double>(rows.size() - 1 - r);
    double x = kRight;
    for (std::size_t k = rows[r].size(); k-- > 0;) {
      const std::size_t i = rows[r][k];
      x -= width(entries[i].first);
      const double at = std::max(x, 4.0);
      body += "<rect class=\"" + xml_escape(entries[i].second) + "\" x=\"" + fixed1(at) + "\" y=\"" +
              plain_decimal(top) + "\" width=\"12\" height=\"10\"/><text class=\"zup-lt\" x=\"" +
              fixed1(at + kBox + kToText) + "\" y=\"" + plain_decimal(top + 9) + "\">" + xml_escape(entries[i].first) +
              "</text>";
      x -= kGap;
    }
  }
}

std::string line_chart(std::span<const ChartSeries> series, std::span<const ChartBand> bands,
                       std::string_view x_title, double x_lo, double x_hi, std::string_view y_title,
                       const ChartMarker& marker, std::string_view marker_label, std::string_view marker_title,
                       const LineChartFlags& flags) {
  const ChartAxes axes = line_chart_axes(series, x_lo, x_hi, marker, flags);
  std::string body;
  // The bands under everything else.
  const std::vector<std::string> words = band_words(bands);
  draw_bands(body, bands, axes.x, words);
  plot_axes(body, axes.x, axes.y, x_title, y_title, marker_title);
  // Without values only the marker's x can be shown.
  if (!axes.y) {
    if (marker) {
      const double mx = axis_pixel(axes.x, marker->first);
      if (finite(mx))
        body += "<line class=\"zup-k\" x1=\"" + fixed1(mx) + "\" y1=\"" + plot_edge_text(kTop) +
                "\" x2=\"" + fixed1(mx) + "\" y2=\"" + plot_edge_text(kBottom) + "\"/>";
    }
    band_legend(body, words, [](const TextBox&) { return std::size_t{0}; });
    return body;
  }
  const AxisScale& y = *axes.y;
  // The curves, clipped to the plot area.
  body += plot_area_clip_open();
  for (std::size_t k = 0; k < series.size(); ++k) {
    const ChartSeries& s = series[k];
    const std::string d = series_path(s.points, axes.x, y);
    if (!d.empty()) body += std::string("<path class=\"") + kLine[k % 4] + "\" d=\"" + d + "\"/>";
    const std::size_t valid =
        static_cast<std::size_t>(std::count_if(s.points.begin(), s.points.end(), [](const ChartPoint& p) {
          return p.valid;
        }));
    // A series of points each standing alone (a break after every one) is
    // observations: every one is a dot, however many; the points of a
    // curve are dotted only while they are few.
    bool scatter = valid > 0;
    for (std::size_t i = 1; i < s.points.size() && scatter; ++i)
      scatter = !(s.points[i].valid && s.points[i - 1].valid);
    if (!flags.points && !scatter && valid > kDotsUpTo) continue;
    std::size_t counted = 0;
    for (const ChartPoint& p : s.points) {
      if (!p.valid) continue;
      if (counted++ == kMaxDots && !scatter) break;
      if (y.log && p.y <= 0) continue;
      const double px = axis_pixel(axes.x, p.x);
      const double py = axis_pixel(y, p.y);
      if (!finite(px) || !finite(py)) continue;
      body += std::string("<circle class=\"") + kDot[k % 4] + "\" cx=\"" + fixed1(px) + "\" cy=\"" + fixed1(py) +
              "\" r=\"3\"/>";
    }
  }
  body += "</g>";
  // A legend only when there is more than one curve.
  if (series.size() > 1) {
    std::vector<Swatch> swatches;
    for (std::size_t k = 0; k < series.size(); ++k) swatches.push_back(Swatch{series[k].name, kSwatch[k % 4]});
    legend_swatches(body, swatches);
  }
  // The band legend where it covers the fewest points of the curves and
  // none of the marker.
  band_legend(body, words, [&](const TextBox& box) {
    auto in = [&](double px, double py) {
      return px >= box.left && px <= box.right && py >= box.top && py <= box.bottom;
    };
    std::size_t n = 0;
    for (const ChartSeries& c : series) {
      bool pen_down = false;
      double lx = 0, ly = 0;
      for (const ChartPoint& p : c.points) {
        const double px = axis_pixel(axes.x, p.x), py = axis_pixel(y, p.y);
        if (!p.valid || !finite(px) || !finite(py)) {
          pen_down = false;
          continue;
        }
        // Points along the segment from the last one, 3 px apart.
        if (!pen_down) {
          lx = px;
          ly = py;
        }
        const int steps = static_cast<int>(std::min(std::ceil(std::hypot(px - lx, py - ly) / 3), 400.0)) + 1;
        for (int k = 1; k <= steps; ++k)
          n += in(lx + (px - lx) * k / steps, ly + (py - ly) * k / steps) ? 1 : 0;
        lx = px;
        ly = py;
        pen_down = true;
      }
    }
    if (marker && finite(axis_pixel(axes.x, marker->first)) && finite(axis_pixel(y, marker->second)))
      n += in(axis_pixel(axes.x, marker->first), axis_pixel(y, marker->second)) ? 1000 : 0;
    return n;
  });
  // The marker, unless a log axis cannot show it.
  if (marker && (marker->second > 0 || !y.log)) draw_marker(body, axes.x, y, *marker, marker_label);
  return body;
}

std::string multi_line_chart(std::span<const LineSeries> series, std::string_view x_title,
                             std::string_view y_title, std::string_view marker_title, const ChartMarker& marker,
                             std::string_view marker_label, bool log_x, bool no_auto_log_y) {
  std::vector<ChartSeries> chart;
  chart.reserve(series.size());
  bool any = false;
  double lo = 0;
  double hi = 0;
  auto take_x = [&](double x) {
    if (!finite(x)) return;
    lo = any ? std::min(lo, x) : x;
    hi = any ? std::max(hi, x) : x;
    any = true;
  };
  for (const LineSeries& s : series) {
    ChartSeries c;
    c.name = s.name;
    c.points.reserve(s.points.size());
    for (const auto& [x, y] : s.points) {
      c.points.push_back(ChartPoint{finite(x) && finite(y), x, y});
      take_x(x);
    }
    chart.push_back(std::move(c));
  }
  if (marker) take_x(marker->first);
  if (!any) return "";
  LineChartFlags flags;
  flags.log_x = log_x;
  flags.no_auto_log_y = no_auto_log_y;
  return line_chart(chart, {}, x_title, lo, hi, y_title, marker, marker_label, marker_title, flags);
}

} // namespace zu::figures
