//===- primitives.cpp - Plot primitives of the generic and model figures --===//

#include "zu/figures/primitives.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zu/base/num.h"
#include "zu/base/utf8.h"
#include "zu/figures/anchors.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures {

namespace {

int saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}


} // namespace

std::vector<std::string> tick_texts(const std::vector<double>& values) {
  // One count of digits for every tick of the axis, so that they read in
  // one form.
  std::vector<std::string> out;
  for (int digits = 4; digits <= 15; ++digits) {
    out.clear();
    for (double v : values) out.push_back(format_sig(digits, v));
    bool distinct = true;
    for (std::size_t i = 0; i < values.size() && distinct; ++i)
      for (std::size_t j = i + 1; j < values.size() && distinct; ++j)
        distinct = values[i] == values[j] || out[i] != out[j];
    if (distinct) break;
  }
  for (std::string& t : out) t = xml_escape(t);
  return out;
}

namespace {

// An axis whose span is below this share of its largest value needs more
// than four digits to tell its ticks apart ("1000000000.5" beside
// "1000000001"): its ticks may be written as steps from one round value.
constexpr double kOffsetSpan = 1e-3;
// The longest tick text that leaves the axis title its room.
constexpr std::size_t kLongestTick = 8;

bool any_longer(const std::vector<std::string>& texts) {
  return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return utf8_length(t) > kLongestTick; });
}

// The ticks as steps from the roundest value near them (a multiple of the
// largest power of ten that leaves every step within ten spans: the lowest
// tick cut to it, else the middle rounded to it), which the title names
// once ("+1e+09"); nothing for an axis of no tiny span.
std::optional<AxisTickTexts> offset_tick_texts(const std::vector<double>& values) {
  double lo = INFINITY, hi = -INFINITY, largest = 0;
  for (double v : values)
    if (std::isfinite(v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      largest = std::max(largest, std::fabs(v));
    }
  const double span = hi - lo;
  if (!(span > 0) || !(span < kOffsetSpan * largest)) return std::nullopt;
  const int top = static_cast<int>(std::floor(std::log10(largest)));
  const int least = static_cast<int>(std::ceil(std::log10(10 * span)));
  for (int place = top; place >= least; --place) {
    const double unit = std::pow(10.0, place);
    for (const double offset : {std::floor(lo / unit) * unit, std::round((lo + hi) / 2 / unit) * unit}) {
      if (offset == 0 || !std::isfinite(offset) || std::max(hi - offset, offset - lo) > 10 * span) continue;
      // A step a rounding away from zero (a tick accumulated by additions,
      // a few units of the last place of values this large) is zero.
      const double noise =
          std::max(1e-6 * span, std::min(0.1 * span, 16 * std::numeric_limits<double>::epsilon() * std::fabs(offset)));
      std::vector<double> steps;
      for (double v : values) steps.push_back(std::fabs(v - offset) < noise ? 0.0 : v - offset);
      // Every digit of the offset down to its unit's place, in the shorter
      // of the plain and the exponent form ("40", "1e+09").
      const int digits = static_cast<int>(std::floor(std::log10(std::fabs(offset)))) - place + 1;
      const std::string plain = plain_decimal(std::fabs(offset));
      const std::string exponent = format_sig(static_cast<unsigned>(std::max(digits, 1)), std::fabs(offset));
      const std::string sign = offset < 0 ? "\u2212" : "+";
      return AxisTickTexts{tick_texts(steps), sign + (exponent.size() < plain.size() ? exponent : plain)};
    }
  }
  return std::nullopt;
}

// Exponent texts that needed more than 4 digits, or run too long, as
// multiples of one power of ten ("5.5562" with "×10^-5").
std::optional<AxisTickTexts> scaled_tick_texts(const std::vector<double>& values, const std::vector<std::string>& texts) {
  const bool exponent =
      std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.find('e') != std::string::npos; });
  bool longer = false;
  for (std::size_t i = 0; i < values.size(); ++i)
    longer = longer || xml_escape(format_sig(4, values[i])) != texts[i] || utf8_length(texts[i]) > kLongestTick;
  if (!exponent || !longer) return std::nullopt;
  double largest = 0;
  for (double v : values)
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  if (!(largest > 0)) return std::nullopt;
  const int p = static_cast<int>(std::floor(std::log10(largest)));
  std::vector<double> scaled;
  for (double v : values) scaled.push_back(v / std::pow(10.0, p));
  return AxisTickTexts{tick_texts(scaled), "\u00D710^" + std::to_string(p)};
}

double widest_text(const AxisTickTexts& t) {
  double w = 0;
  for (const std::string& s : t.texts) w = std::max(w, measured_width(svg_unescape(s), "zup-t"));
  return w;
}

} // namespace

AxisTickTexts axis_tick_texts(const std::vector<double>& values, double room) {
  AxisTickTexts out{tick_texts(values), ""};
  if (std::optional<AxisTickTexts> scaled = scaled_tick_texts(values, out.texts)) out = std::move(*scaled);
  // Texts still too long for the title beside them, on an axis of a tiny
  // span: steps from a round value, when they are the narrower.
  if (any_longer(out.texts) || widest_text(out) > room)
    if (std::optional<AxisTickTexts> stepped = offset_tick_texts(values);
        stepped && widest_text(*stepped) < widest_text(out))
      return *stepped;
  // Ticks written as they are stand among the figure's other values (a
  // label of 2.0004 never reads "2" beside the tick 2); each is the round
  // value its text writes. Steps from an offset and multiples of a power
  // of ten keep their own texts.
  if (out.scale.empty())
    for (std::string& t : out.texts)
      if (const std::optional<double> v = parse_float_text(t)) t = kept_figure_number(*v, t);
  return out;
}

std::string scaled_title(std::string_view title, std::string_view scale) {
  if (scale.empty()) return std::string(title);
  if (title.ends_with(")")) {
    const std::size_t open = title.rfind('(');
    if (open != std::string_view::npos)
      return std::string(title.substr(0, open + 1)) + std::string(scale) + " " + std::string(title.substr(open + 1));
  }
  return std::string(title) + (title.empty() ? "(" : " (") + std::string(scale) + ")";
}

double axis_pixel(const AxisScale& a, double v) {
  double t;
  if (a.log)
    t = (std::log10(v) - std::log10(a.lo)) / (std::log10(a.hi) - std::log10(a.lo));
  else
    t = (v - a.lo) / (a.hi - a.lo);
  return a.from + t * (a.to - a.from);
}

std::vector<double> decade_powers(double lo, double hi) {
  std::vector<double> powers;
  const int a = saturate_i32(std::ceil(std::log10(lo)));
  const int b = saturate_i32(std::floor(std::log10(hi)));
  if (b < a) return powers;
  const long long k = std::max<long long>((static_cast<long long>(b) - a + 1 + 5) / 6, 1);
  for (long long e = a; e <= b; e += k) powers.push_back(std::pow(10.0, static_cast<double>(e)));
  return powers;
}

std::vector<double> nice_ticks(double lo, double hi, std::size_t n, TickSpan span) {
  // The most values, and the most additions tried while finding them (a step
  // too small to move a huge bound must not spin).
  constexpr std::size_t kMostTicks = 12;
  constexpr std::size_t kMostSteps = 1000;
  std::vector<double> ticks;
  const double d = hi - lo;
  if (!std::isfinite(d) || !(d > 0)) return ticks;
  // A step of 1, 2, 5 or 10 times a power of ten near d / n.
  const double raw = d / static_cast<double>(n);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / mag;
  const double step = mag * (r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10);
  if (!std::isfinite(step) || !(step > 0)) return ticks;
  const double eps = 1e-9 * step;
  // The multiples by repeated addition, each start written as it always was
  // so that the values stay the same to the last bit.
  if (span == TickSpan::Closed) {
    const double end = hi + eps;
    for (double v = std::ceil(lo / step) * step; v <= end && ticks.size() < kMostTicks; v += step)
      ticks.push_back(std::fabs(v) < eps ? 0.0 : v);
    return ticks;
  }
  double t = std::floor(lo / step) * step + step;
  for (std::size_t k = 0; k < kMostSteps && t < hi - eps && ticks.size() < kMostTicks; ++k, t += step)
    if (t > lo + eps) ticks.push_back(std::fabs(t) < eps ? 0.0 : t);
  return ticks;
}

std::vector<double> axis_ticks(const AxisScale& axis) {
  if (axis.log) {
    std::vector<double> powers = decade_powers(axis.lo, axis.hi);
    // No power of ten between the ends: one tick at the geometric middle.
    if (powers.empty()) powers.push_back(axis.lo * std::sqrt(axis.hi / axis.lo));
    return powers;
  }
  std::vector<double> ticks = nice_ticks(axis.lo, axis.hi, 5, TickSpan::Closed);
  if (ticks.empty()) ticks.push_back(axis.lo);
  return ticks;
}

namespace {

// Axis labels take the room the plot gives them: the x label either side of
// its centre at 300 up to the edges; the y label the height of the figure
// below the marker title's line.
constexpr double kXLabelRoom = 2 * (516 - 300);
constexpr double kYLabelTop = 30;
constexpr double kYLabelBottom = 336;
constexpr double kYLabelCentre = 161;
// Tick texts nearer than this read as one number.
constexpr double kTickGap = 8;
// The y ticks' texts end here; a second line of the y label needs this much
// room left of the widest.
constexpr double kYTickEnd = 90;
constexpr double kSecondYLine = 36;
// A tick text and the y label beside it keep this much apart.
constexpr double kTickClear = 5;
// The leftmost the y label's one line stands, its baseline in px: its glyphs
// then reach the figure's edge.
constexpr double kYTitleLeast = 12.5;

constexpr double kLeft = kPlotArea.left;
constexpr double kRight = kPlotArea.right();
constexpr double kTop = kPlotArea.top;
constexpr double kBottom = kPlotArea.bottom();

const TextStyle& label_style() {
  static const TextStyle style = text_style_of_class("zup-l");
  return style;
}

// The x label centred under the plot: one line, else two, else cut with its
// unit kept.
void x_label_lines(std::string& body, std::string_view label) {
  std::vector<std::string> lines = wrap_in_two(label, label_style(), kXLabelRoom);
  if (lines.empty()) lines = {fit_keeping_unit(label, label_style(), kXLabelRoom)};
  const char* ys[2][2] = {{"326", ""}, {"317", "334"}};
  for (std::size_t i = 0; i < lines.size(); ++i)
    body += std::string("<text class=\"zup-l\" x=\"300.0\" y=\"") + ys[lines.size() - 1][i] +
            "\" text-anchor=\"middle\">" + xml_escape(lines[i]) + "</text>";
}

// The y label turned a quarter left beside the plot: one line, moved down
// when it would reach the marker title's line; else two lines when the y
// ticks leave room for the second; else cut with its unit kept.
void y_label_lines(std::string& body, std::string_view label, double widest_tick) {
  const double room = kYLabelBottom - kYLabelTop;
  std::vector<std::string> lines;
  if (measured_width(label, label_style()) <= room || kYTickEnd - widest_tick < kSecondYLine + kTickGap)
    lines = {fit_keeping_unit(label, label_style(), room)};
  else
    lines = wrap_in_two(label, label_style(), room);
  if (lines.empty()) lines = {fit_keeping_unit(label, label_style(), room)};
  double w = 0;
  for (const std::string& l : lines) w = std::max(w, measured_width(l, label_style()));
  const double centre = std::max(kYLabelCentre, kYLabelTop + w / 2);
  // One line moves left of 16, as far as the figure's edge allows, when
  // the widest tick text would otherwise meet it.
  const double one_x = y_title_x(widest_tick, kYTickEnd);
  const std::string one = one_x == 16.0 ? std::string("16") : fixed1(one_x);
  const std::string xs[2][2] = {{one, ""}, {"14", "31"}};
  for (std::size_t i = 0; i < lines.size(); ++i)
    body += std::string("<text class=\"zup-l\" transform=\"translate(") + xs[lines.size() - 1][i] + "," +
            fixed1(centre) + ") rotate(-90)\" text-anchor=\"middle\">" + xml_escape(lines[i]) + "</text>";
}

} // namespace

std::string plot_edge_text(double edge) { return std::to_string(saturate_i32(edge)); }

std::string plot_area_rect_attributes() {
  return "x=\"" + plot_edge_text(kPlotArea.left) + "\" y=\"" + plot_edge_text(kPlotArea.top) + "\" width=\"" +
         plot_edge_text(kPlotArea.width) + "\" height=\"" + plot_edge_text(kPlotArea.height) + "\"";
}

std::string plot_area_clip_open() {
  return "<clipPath id=\"CLIPID\"><rect " + plot_area_rect_attributes() +
         "/></clipPath><g clip-path=\"url(#CLIPID)\">";
}

AxisTickTexts axis_tick_texts(const std::vector<double>& values) {
  return axis_tick_texts(values, y_tick_room(kYTickEnd));
}

double y_tick_room(double tick_end) {
  return tick_end - (kYTitleLeast + 0.24 * label_style().size) - kTickClear;
}

double y_title_x(double widest, double tick_end) {
  return std::max(kYTitleLeast, std::min(16.0, tick_end - widest - kTickClear - 0.24 * label_style().size));
}

void plot_axes(std::string& body, const std::optional<AxisScale>& x, const std::optional<AxisScale>& y,
               std::string_view x_label, std::string_view y_label, std::string_view marker) {
  std::string x_scale, y_scale;
  if (x) {
    struct Tick {
      double px;
      double tx;
      std::string label;
    };
    std::vector<Tick> ticks;
    std::vector<std::pair<double, double>> extents;
    std::vector<double> values;
    for (double v : axis_ticks(*x))
      // A tick that maps nowhere (a degenerate axis) has no place on the frame.
      if (std::isfinite(axis_pixel(*x, v))) values.push_back(v);
    const AxisTickTexts ticked = axis_tick_texts(values);
    const std::vector<std::string>& texts = ticked.texts;
    x_scale = ticked.scale;
    for (std::size_t k = 0; k < values.size(); ++k) {
      const double px = axis_pixel(*x, values[k]);
      // An end tick's text is held inside the figure; its line stays.
      const std::string& label = texts[k];
      const double w = measured_width(svg_unescape(label), "zup-t");
      const double half = w / 2;
      const double tx = std::min(std::max(px, 4 + half), std::max(4 + half, 516 - half));
      ticks.push_back({px, tx, label});
      extents.emplace_back(tx, w);
    }
    // Every line, but only as many texts as stand apart.
    const std::size_t stride = label_stride(extents, kTickGap);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      const std::string p = fixed1(ticks[i].px);
      body += "<line class=\"zup-g\" x1=\"" + p + "\" y1=\"" + plot_edge_text(kTop) + "\" x2=\"" + p + "\" y2=\"" +
              plot_edge_text(kBottom) + "\"/>";
      if (i % stride == 0)
        body += "<text class=\"zup-t\" x=\"" + fixed1(ticks[i].tx) + "\" y=\"298\" text-anchor=\"middle\">" +
                ticks[i].label + "</text>";
    }
  }
  double widest_y_tick = 0;
  if (y) {
    std::vector<double> values;
    for (double v : axis_ticks(*y))
      if (std::isfinite(axis_pixel(*y, v))) values.push_back(v);
    const AxisTickTexts ticked = axis_tick_texts(values);
    const std::vector<std::string>& texts = ticked.texts;
    y_scale = ticked.scale;
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::string p = fixed1(axis_pixel(*y, values[k]));
      body += "<line class=\"zup-g\" x1=\"" + plot_edge_text(kLeft) + "\" y1=\"" + p + "\" x2=\"" +
              plot_edge_text(kRight) + "\" y2=\"" + p + "\"/>";
      body += "<text class=\"zup-t\" x=\"90\" y=\"" + fixed1(axis_pixel(*y, values[k]) + 5) +
              "\" text-anchor=\"end\">" + texts[k] + "</text>";
      widest_y_tick = std::max(widest_y_tick, measured_width(svg_unescape(texts[k]), "zup-t"));
    }
  }
  body += "<rect class=\"zup-f\" " + plot_area_rect_attributes() + "/>";
  if (!x_label.empty() || !x_scale.empty()) x_label_lines(body, scaled_title(x_label, x_scale));
  if (!y_label.empty() || !y_scale.empty()) y_label_lines(body, scaled_title(y_label, y_scale), widest_y_tick);
  marker_title(body, marker);
}

void marker_title(std::string& body, std::string_view text) {
  if (text.empty()) return;
  body += "<text class=\"zup-mt\" x=\"" + plot_edge_text(kLeft) + "\" y=\"20\">" + xml_escape(text) + "</text>";
}

void dot_marker(std::string& body, double x) {
  body += "<circle class=\"zup-kd\" cx=\"" + fixed1(x) + "\" cy=\"180.0\" r=\"3.2\"/>";
}

void polyline_path(std::string& body, const std::vector<std::pair<double, double>>& points) {
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i) {
    d += i == 0 ? "M" : "L";
    d += fixed1(points[i].first) + "," + fixed1(points[i].second) + " ";
  }
  while (!d.empty() && d.back() == ' ') d.pop_back();
  body += "<path class=\"zup-k\" d=\"" + d + "\"/>";
}

void anchored_text(FigureCanvas& canvas, std::string_view anchor, std::string_view cls, std::string_view text,
                   double x, double y, const std::optional<Anchor>& names) {
  if (text.empty()) return;
  const double w = measured_width(text, cls);
  const double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
  double shift = 0;
  if (left < 4)
    shift = 4 - left;
  else if (left + w > canvas.width - 4)
    shift = (canvas.width - 4) - (left + w);
  const double yc = std::min(std::max(y, 14.0), canvas.height - 4);
  // The class and anchor are the caller's own words, escaped all the same so
  // that a slip can never break the document.
  canvas.body += "<text class=\"" + xml_escape(cls) + "\" x=\"" + fixed1(x + shift) + "\" y=\"" + fixed1(yc) +
                 "\" text-anchor=\"" + xml_escape(anchor) + "\"" + (names ? anchor_attribute(*names) : std::string()) +
                 ">" + xml_escape(text) + "</text>";
}

void arrow_head(std::string& body, double y_from, double y_to) {
  const double dy = y_to - y_from;
  const double len = std::max(std::sqrt(3600 + dy * dy), 1e-9);
  const double ux = 60 / len, uy = dy / len;
  const double nx = -uy, ny = ux;
  polyline_path(body, {{60, y_from}, {120 - 6 * ux, y_to - 6 * uy}});
  const double bx = 120 - 8 * ux, by = y_to - 8 * uy;
  body += "<path class=\"zup-kd\" d=\"M120.0," + fixed1(y_to) + " L" + fixed1(bx + 4.5 * nx) + "," +
          fixed1(by + 4.5 * ny) + " L" + fixed1(bx - 4.5 * nx) + "," + fixed1(by - 4.5 * ny) + " Z\"/>";
}

void dashed_guide(std::string& body, double x1, double y1, double x2, double y2) {
  body += "<path class=\"zup-c4\" stroke-dasharray=\"5 4\" d=\"M" + fixed1(x1) + "," + fixed1(y1) + " L" +
          fixed1(x2) + "," + fixed1(y2) + "\"/>";
}

std::string fmt_si(std::string_view unit_in, double x) {
  std::string unit(unit_in);
  if (unit == "ohm" || unit == "Ohm" || unit == "ohms") unit = "\u03A9";
  if (!std::isfinite(x)) return "?";
  if (unit.empty() || unit == "1") return figure_number(x);
  static const char* const kPrefixed[] = {"A", "F", "H", "J", "N", "S", "T", "V", "W",
                                          "s", "m", "\u03A9", "Hz", "VA", "Wb", "Pa", "var"};
  bool prefixed = false;
  for (const char* p : kPrefixed)
    if (unit == p) prefixed = true;
  if (!prefixed || x == 0) return figure_number(x) + " " + unit;
  const int e = saturate_i32(std::floor(std::log10(std::fabs(x))));
  static const char* const kNames[] = {"p", "n", "\u00B5", "m", "", "k", "M", "G", "T"};
  int idx;  // into kNames; -1 for "no prefix below pico"
  if (e <= -13)
    idx = -1;
  else if (e >= 12)
    idx = 8;
  else
    idx = (e + 12) / 3;  // e in -12..11 -> 0..7
  const int t = idx < 0 ? 0 : (idx - 4) * 3;
  double m = x / std::pow(10.0, t);
  if (format_sig(4, std::fabs(m)) == "1000" && t < 12) {
    // Below pico there is no prefix at all, so the next one up is pico.
    idx = idx < 0 ? 0 : idx + 1;
    const int t2 = (idx - 4) * 3;
    m = x / std::pow(10.0, t2);
  }
  return figure_number(m) + " " + (idx < 0 ? "" : kNames[idx]) + unit;
}

} // namespace zu::figures
