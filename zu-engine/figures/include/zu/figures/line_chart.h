//===- line_chart.h - The one plotting routine for curves ---------------------===//
//
// Point series drawn as lines (with dots where points are few; a series of
// points each standing alone, observations, a dot for every point) in the
// standard plot area, labelled bands shaded along the x axis, one marked
// point with its label, automatic axis ranges (outliers cut off, a
// logarithmic value axis for data over more than three decades), axes and
// legend. Only the body is made; svg_document wraps it and replaces the
// placeholder id CLIPID by the figure's own clip id. Nothing here fails:
// missing data only leaves parts of the chart out.
//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figures/primitives.h"

namespace zu::figures {

// Only valid points are plotted or counted.
struct ChartPoint {
  bool valid = false;
  double x = 0;
  double y = 0;
};

struct ChartSeries {
  std::string name;
  std::vector<ChartPoint> points;  // in increasing x
};

// A plain (x, y) series of a model figure.
struct LineSeries {
  std::string name;
  std::vector<std::pair<double, double>> points;
};

// One entry of the shading along x: consecutive entries with one label form
// one shaded band; an entry without a label ends a band and is not drawn.
struct ChartBand {
  double x = 0;
  std::optional<std::string> label;
};

struct Swatch {
  std::string label;
  std::string cls;
};

struct LineChartFlags {
  bool points = false;         // dots on every series, and 6 % margins on x
  bool log_x = false;          // a logarithmic x axis when both ends are positive
  bool no_auto_log_y = false;  // keep the value axis linear whatever the data span
};

// The marker: the point (x, y) highlighted with its label.
using ChartMarker = std::optional<std::pair<double, double>>;

struct ChartAxes {
  AxisScale x;
  std::optional<AxisScale> y;  // none without any finite y value
};

// The axes line_chart draws on: x from the given ends, y from the data.
// Non-finite y values do not count towards the value range.
ChartAxes line_chart_axes(std::span<const ChartSeries> series, double x_lo, double x_hi, const ChartMarker& marker,
                          const LineChartFlags& flags);

std::string line_chart(std::span<const ChartSeries> series, std::span<const ChartBand> bands,
                       std::string_view x_title, double x_lo, double x_hi, std::string_view y_title,
                       const ChartMarker& marker, std::string_view marker_label, std::string_view marker_title,
                       const LineChartFlags& flags);

// The x range is exactly that of the finite x of all points and of the
// marker; a point is valid when x and y are finite; dots in bulk only for
// a series of lone points (observations). The
// empty text when no x is finite.
std::string multi_line_chart(std::span<const LineSeries> series, std::string_view x_title,
                             std::string_view y_title, std::string_view marker_title, const ChartMarker& marker,
                             std::string_view marker_label, bool log_x, bool no_auto_log_y);

// The "d" text of one series: "M" after a gap and across a pole (a sign
// change whose pixel jump exceeds 0.6 of the plot height), "L" otherwise.
std::string series_path(std::span<const ChartPoint> points, const AxisScale& x, const AxisScale& y);

// The legend above the plot, right-aligned at 504: the last four swatches
// with a label, reading left to right in list order, each entry measured
// and 14 px from the next; entries that would not fit the plot's width go
// to a row above. Swatches are drawn solid (a bar's or band's see-through
// class becomes its dots' class).
void legend_swatches(std::string& body, std::span<const Swatch> swatches);

} // namespace zu::figures
