//===- primitives.h - Plot primitives of the generic and model figures --------===//
//
// Each primitive appends SVG elements to a body text. Generic plots share one
// plot area inside the 520 by 340 figure: x 96 to 504, y 44 (top) to 278.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figures/anchors.h"

namespace zu::figures {

// One plot axis: the value lo sits at pixel `from`, hi at pixel `to`. A
// logarithmic axis needs positive ends.
struct AxisScale {
  double lo = 0;
  double hi = 1;
  double from = 0;
  double to = 1;
  bool log = false;
};

// The pixel position of v on the axis.
double axis_pixel(const AxisScale& axis, double v);

// The body of a model figure being drawn and its size in px.
struct FigureCanvas {
  std::string body;
  double width = 520;
  double height = 340;
};

// Which multiples of the step nice_ticks gives: from the first at or above lo
// up to hi (Closed), or only those strictly between lo and hi (Open), in
// both cases with a tolerance of 1e-9 steps.
enum class TickSpan { Closed, Open };

// At most 12 multiples of a step of 1, 2 or 5 times a power of ten near
// (hi - lo) / n, accumulated by addition (a value within 1e-9 steps of 0 is
// 0); empty unless hi - lo is finite and above 0.
std::vector<double> nice_ticks(double lo, double hi, std::size_t n, TickSpan span);

// The powers of ten from lo to hi (lo above 0), every k-th decade so that
// there are at most 6; empty when no power of ten lies between.
std::vector<double> decade_powers(double lo, double hi);

// Tick values: decades on a logarithmic axis (or its geometric middle when
// it holds no power of ten), nice_ticks on a linear one with 5 steps and its
// ends kept (lo alone when the span is empty or not finite).
std::vector<double> axis_ticks(const AxisScale& axis);

// The texts of one axis's ticks, escaped: each value in 4 significant
// digits, or all in as many more (up to 15) as make the texts of any two
// different values differ, so that the ticks of a narrow range never read
// as one number ("5.5562e-05" beside "5.5564e-05", not "5.556e-05" twice).
std::vector<std::string> tick_texts(const std::vector<double>& values);

// The tick texts of an axis and the scale they are written in. An axis
// whose span is below a thousandth of its values (elevations near 1e9 a
// metre apart) writes each tick as its step from one round value at or
// below the lowest ("0.5", "1" ... with the scale "+1e+09"). Otherwise,
// where the texts in the exponent form would need more than 4 digits to
// differ, or run longer than 8 characters (too wide for the axis title
// beside), each is written as a multiple of one power of ten ("2.7778" ...
// with the scale "×10^-6"). The axis title names the scale once
// (scaled_title).
struct AxisTickTexts {
  std::vector<std::string> texts;  // escaped
  std::string scale;               // empty when the values are written as they are
};
// Texts written as they are stand among the figure's values as kept texts
// (figure_numbers.h). `room`: the widest the texts may be (y_tick_room);
// steps from a round value are taken, where the span allows, for texts
// wider than that. The room of the generic plots' y axis without it.
AxisTickTexts axis_tick_texts(const std::vector<double>& values, double room);
AxisTickTexts axis_tick_texts(const std::vector<double>& values);

// The widest a y axis's tick texts ending at `tick_end` may be for its
// title, at its leftmost, to keep clear of them.
double y_tick_room(double tick_end);

// An axis title with the scale of its ticks: inside its closing unit group
// ("Q (m/s)" -> "Q (×10^-6 m/s)", "z (m)" -> "z (+1e+09 m)"), else as a
// group of its own.
std::string scaled_title(std::string_view title, std::string_view scale);

// Where the y axis title's one line stands (its x, the baseline of the
// turned text) so that it keeps clear of tick texts `widest` px wide ending
// at `tick_end`: 16, or further left as far as the figure's edge allows.
double y_title_x(double widest, double tick_end);

// Grid and tick labels of the given axes, the frame, the axis labels and the
// marker title line. Every tick has its grid line; an x tick's text only
// where it stands clear of its neighbours' (every second, third, ...). An
// axis label too long for its room takes two lines, the y label only where
// the y ticks leave room for the second; one still too long is cut with its
// unit kept.
void plot_axes(std::string& body, const std::optional<AxisScale>& x, const std::optional<AxisScale>& y,
               std::string_view x_label, std::string_view y_label, std::string_view marker);

void marker_title(std::string& body, std::string_view text);
void dot_marker(std::string& body, double x);
// At least two points.
void polyline_path(std::string& body, const std::vector<std::pair<double, double>>& points);
// The text kept 4 px inside the canvas's left and right edges (the left rule
// wins for a text wider than the canvas), y clamped to [14, height - 4];
// `names` is what the label names, when it names a mark (anchors.h).
void anchored_text(FigureCanvas& canvas, std::string_view anchor, std::string_view cls,
                   std::string_view text, double x, double y, const std::optional<Anchor>& names = std::nullopt);
// An arrow from (60, y_from) to its tip at (120, y_to).
void arrow_head(std::string& body, double y_from, double y_to);
void dashed_guide(std::string& body, double x1, double y1, double x2, double y2);

// A value with an SI prefix for the model figures' labels ("4.7 kΩ"), its
// number by the figure's rule (figure_numbers.h).
std::string fmt_si(std::string_view unit, double x);

} // namespace zu::figures
