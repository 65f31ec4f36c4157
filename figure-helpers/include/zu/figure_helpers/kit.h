//===- kit.h - Plot frames, ticks, paths, texts and legends of model figures ---===//
//
// Model figures write their SVG bodies as text with this small kit: a frame
// that maps data to pixels on linear or logarithmic axes, its axes with grid
// and tick texts, the tick values themselves, polylines, circles, texts kept
// inside the 520 x 340 view box, a legend, and a last pass that pulls centred
// texts back inside the right edge. Every operation appends to the caller's
// body or returns a new text; none keeps state. Texts handed in are plain;
// the kit escapes them where it writes them. Coordinates are written with one
// decimal, a non-finite one as "0.0" (a figure never carries "nan").
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/base/text.h"
#include "zu/figures/anchors.h"
#include "zu/figures/plot_area.h"

namespace zu::figure_helpers {

using Point = std::pair<double, double>;

// The data range of one axis; with `log` set positions are taken on log10 of
// the values and of both bounds.
struct ScaleRange {
  double lo = 0;
  double hi = 1;
  bool log = false;
};

// Pixels of the plot area (top is the smaller y) and the data ranges: x.lo
// lies at left, x.hi at right, y.lo at bottom, y.hi at top.
struct PlotFrame {
  double left = figures::kPlotArea.left;
  double right = figures::kPlotArea.right();
  double top = figures::kPlotArea.top;
  double bottom = figures::kPlotArea.bottom();
  ScaleRange x;
  ScaleRange y;
};

struct LegendEntry {
  std::string label;  // plain text
  std::string cls;    // style class of the swatch
  bool line = false;  // a short line sample, else a small box
};

// The pixel position of a data point; nothing is clamped, and a value at or
// below 0 on a logarithmic axis gives a non-finite position.
Point map_point(const PlotFrame& frame, double x, double y);
std::vector<Point> map_points(const std::vector<Point>& points, const PlotFrame& frame);

// map_point as a callable, for operations that take the mapping as one.
class LogAxisMap {
 public:
  explicit LogAxisMap(const PlotFrame& frame) : frame_(frame) {}
  Point operator()(double x, double y) const { return map_point(frame_, x, y); }
  const PlotFrame& frame() const { return frame_; }

 private:
  const PlotFrame& frame_;
};

// Grid lines with tick texts on both axes (6 x ticks, 5 y ticks as
// decade_ticks gives them), the frame, the x label centred at y 326, the y
// label turned a quarter left at x 16, and the title when not empty.
void frame_axes(const PlotFrame& frame, std::string& body, std::string_view x_label, std::string_view y_label,
                std::string_view title);

// One path through the points (nothing for fewer than two).
void path_line(std::string& body, const std::vector<Point>& points, std::string_view cls, bool dashed);

// One circle; the radius written as its shortest decimal ("3", "3.5").
void circle_mark(std::string& body, std::string_view cls, double cx, double cy, double r);

// One text moved so that its estimated extent (7.6 px a character, 9.0 for
// "zup-mt") lies within 4 .. 516; the left end wins for a text wider than
// that. y is held within 14 .. 336. `names` is the bar, point, box, area or
// line the text labels, when it labels one (zu/figures/anchors.h): the
// placement pass keeps it there.
void clamped_text(std::string& body, std::string_view anchor, std::string_view cls, std::string_view text, double x,
                  double y, const std::optional<figures::Anchor>& names = std::nullopt);

// One text kept inside the plot frame by its measured box, 3 px clear of the
// frame line (cut to the frame's width when wider): for labels of points
// drawn in the plot, which must not sit on the frame. With backed set, a
// box of the panel's colour ("zup-lb") goes under it, for a text over
// strong colour.
void frame_text(const PlotFrame& frame, std::string& body, std::string_view anchor, std::string_view cls,
                std::string_view text, double x, double y, bool backed = false,
                const std::optional<figures::Anchor>& names = std::nullopt);

// The legend above the plot area: one row at y 34 from its left edge when it fits
// within 516, else two rows from x 40 (y 16 and 34). A box swatch is drawn
// solid (a bar's or band's see-through class becomes its dots' class).
// Returns the rows used.
int legend_rows(std::string& body, const std::vector<LegendEntry>& entries);

// A copy of the body in which every plain centred text without a transform
// whose measured right end (in its class's font) passes 516 is anchored at
// its end at x 516 instead.
std::string fit_centred_texts(std::string_view body);

// "M{x},{y} L{x},{y} ..." over the points with finite coordinates; the
// empty text when there is none.
std::string path_data(const std::vector<Point>& points);

// On a logarithmic range with lo above 0 that holds a power of ten: at most 6
// powers of ten, every step-th decade. Otherwise the figure engine's
// nice_ticks strictly inside, or lo, those ticks and hi when they are fewer
// than two.
std::vector<double> decade_ticks(const ScaleRange& range, std::size_t n);

} // namespace zu::figure_helpers
