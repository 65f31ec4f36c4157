//===- kit.cpp - Plot frames, ticks, paths, texts and legends of model figures -===//
#include "zu/figure_helpers/kit.h"

#include <algorithm>
#include <cmath>

#include "zu/base/num.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::figure_helpers {

using figures::fixed1;

namespace {

// The right edge that texts keep to: the 520 px view box less 4.
constexpr double kRightEdge = 516;

double fraction(const ScaleRange& r, double v) {
  if (r.log) return (std::log10(v) - std::log10(r.lo)) / (std::log10(r.hi) - std::log10(r.lo));
  return (v - r.lo) / (r.hi - r.lo);
}

// A tick value as written: 0 for one within rounding of zero.
double shown_tick(double v, double span) { return std::fabs(v) < 1e-12 * std::fabs(span) ? 0.0 : v; }

// A centred text at x keeps inside the figure: the end ticks of a wide
// range would run past the edge.
double centred_inside(std::string_view text, std::string_view cls, double x) {
  const double half = figures::measured_width(text, cls) / 2;
  return std::clamp(x, 4 + half, std::max(4 + half, kRightEdge - half));
}

// An axis label cut to the room either side of its centre, its unit kept.
std::string label_in_room(std::string_view label, double room) {
  return figures::fit_keeping_unit(label, figures::text_style_of_class("zup-l"), std::max(room, 0.0));
}

// The solid fill of a swatch's colour: a legend's box reads as its colour
// whatever lies under it, where the bars and bands it names are see-through.
std::string opaque_swatch(const std::string& cls) {
  if (cls.starts_with("zup-b") || cls.starts_with("zup-s")) return "zup-d" + cls.substr(5);
  return cls;
}

// Tick texts nearer than this read as one number.
constexpr double kTickGap = 8;

} // namespace

Point map_point(const PlotFrame& frame, double x, double y) {
  const double fx = fraction(frame.x, x);
  const double fy = fraction(frame.y, y);
  return {(frame.right - frame.left) * fx + frame.left, (frame.top - frame.bottom) * fy + frame.bottom};
}

std::vector<Point> map_points(const std::vector<Point>& points, const PlotFrame& frame) {
  std::vector<Point> out;
  out.reserve(points.size());
  for (const Point& p : points) out.push_back(map_point(frame, p.first, p.second));
  return out;
}

void frame_axes(const PlotFrame& frame, std::string& body, std::string_view x_label, std::string_view y_label,
                std::string_view title) {
  // The x ticks: grid line from top to bottom, text 20 px below; only as
  // many texts as stand apart (every second, third, ...).
  std::vector<double> xs, x_pixels;
  for (double v : decade_ticks(frame.x, 6)) {
    const double px = map_point(frame, v, frame.y.lo).first;
    if (!(px >= frame.left - 0.5 && px <= frame.right + 0.5)) continue;
    xs.push_back(shown_tick(v, frame.x.hi - frame.x.lo));
    x_pixels.push_back(px);
  }
  const figures::AxisTickTexts x_ticked = figures::axis_tick_texts(xs);
  const std::vector<std::string>& x_texts = x_ticked.texts;
  std::vector<std::pair<double, double>> extents;  // text centre, width
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const std::string plain = figures::svg_unescape(x_texts[i]);
    extents.emplace_back(centred_inside(plain, "zup-t", x_pixels[i]), figures::measured_width(plain, "zup-t"));
  }
  const std::size_t stride = figures::label_stride(extents, kTickGap);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double px = x_pixels[i];
    body += "<line class=\"zup-g\" x1=\"" + fixed1(px) + "\" y1=\"" + fixed1(frame.top) + "\" x2=\"" + fixed1(px) +
            "\" y2=\"" + fixed1(frame.bottom) + "\"/>";
    if (i % stride == 0)
      body += "<text class=\"zup-t\" x=\"" + fixed1(extents[i].first) + "\" y=\"" + fixed1(frame.bottom + 20) +
              "\" text-anchor=\"middle\">" + x_texts[i] + "</text>";
  }
  // The y ticks: grid line across, text at the left, right-aligned.
  std::vector<double> ys, y_pixels;
  for (double v : decade_ticks(frame.y, 5)) {
    const double py = map_point(frame, frame.x.lo, v).second;
    if (!(py >= frame.top - 0.5 && py <= frame.bottom + 0.5)) continue;
    ys.push_back(shown_tick(v, frame.y.hi - frame.y.lo));
    y_pixels.push_back(py);
  }
  const figures::AxisTickTexts y_ticked = figures::axis_tick_texts(ys, figures::y_tick_room(frame.left - 6));
  const std::vector<std::string>& y_texts = y_ticked.texts;
  double widest_y = 0;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    const double py = y_pixels[i];
    body += "<line class=\"zup-g\" x1=\"" + fixed1(frame.left) + "\" y1=\"" + fixed1(py) + "\" x2=\"" +
            fixed1(frame.right) + "\" y2=\"" + fixed1(py) + "\"/><text class=\"zup-t\" x=\"" +
            fixed1(frame.left - 6) + "\" y=\"" + fixed1(py + 5) + "\" text-anchor=\"end\">" + y_texts[i] + "</text>";
    widest_y = std::max(widest_y, figures::measured_width(figures::svg_unescape(y_texts[i]), "zup-t"));
  }
  // The frame.
  body += "<rect class=\"zup-f\" x=\"" + fixed1(frame.left) + "\" y=\"" + fixed1(frame.top) + "\" width=\"" +
          fixed1(frame.right - frame.left) + "\" height=\"" + fixed1(frame.bottom - frame.top) + "\"/>";
  // The axis labels.
  const double cx = (frame.left + frame.right) / 2;
  const double cy = (frame.top + frame.bottom) / 2;
  body += "<text class=\"zup-l\" x=\"" + fixed1(cx) + "\" y=\"326\" text-anchor=\"middle\">" +
          xml_escape(label_in_room(figures::scaled_title(x_label, x_ticked.scale), 2 * std::min(cx - 4, kRightEdge - cx))) +
          "</text>";
  // The y title clear of the widest tick text.
  const double title_x = figures::y_title_x(widest_y, frame.left - 6);
  body += "<text class=\"zup-l\" transform=\"translate(" + (title_x == 16.0 ? std::string("16") : fixed1(title_x)) +
          "," + fixed1(cy) + ") rotate(-90)\" text-anchor=\"middle\">" +
          xml_escape(label_in_room(figures::scaled_title(y_label, y_ticked.scale), 2 * (cy - 4))) + "</text>";
  // The title.
  if (!title.empty())
    body += "<text class=\"zup-mt\" x=\"" + fixed1(frame.left) + "\" y=\"20\">" + xml_escape(title) + "</text>";
}

void path_line(std::string& body, const std::vector<Point>& points, std::string_view cls, bool dashed) {
  if (points.size() < 2) return;
  body += "<path class=\"";
  body += cls;
  body += "\"";
  if (dashed) body += " stroke-dasharray=\"5 4\"";
  body += " d=\"" + path_data(points) + "\"/>";
}

void circle_mark(std::string& body, std::string_view cls, double cx, double cy, double r) {
  body += "<circle class=\"";
  body += cls;
  body += "\" cx=\"" + fixed1(cx) + "\" cy=\"" + fixed1(cy) + "\" r=\"" +
          (std::isfinite(r) ? plain_decimal(r) : std::string("0")) + "\"/>";
}

void clamped_text(std::string& body, std::string_view anchor, std::string_view cls, std::string_view text, double x,
                  double y, const std::optional<figures::Anchor>& names) {
  // The measured width; a text wider than the figure is cut to it.
  const figures::TextStyle style = figures::text_style_of_class(cls);
  const std::string fitted = figures::fit_to_width(text, style, kRightEdge - 4);
  text = fitted;
  const double w = figures::measured_width(text, style);
  // The left end.
  const double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
  // The shift: the left edge first.
  double shift = 0;
  if (left < 4)
    shift = 4 - left;
  else if (left + w > kRightEdge)
    shift = kRightEdge - (left + w);
  // The baseline.
  const double yy = std::clamp(y, 14.0, 336.0);
  body += "<text class=\"";
  body += cls;
  body += "\" x=\"" + fixed1(x + shift) + "\" y=\"" + fixed1(std::isnan(y) ? 14.0 : yy) + "\" text-anchor=\"";
  body += anchor;
  body += "\"";
  if (names) body += figures::anchor_attribute(*names);
  body += ">" + xml_escape(text) + "</text>";
}

void frame_text(const PlotFrame& frame, std::string& body, std::string_view anchor, std::string_view cls,
                std::string_view text_in, double x, double y, bool backed,
                const std::optional<figures::Anchor>& names) {
  constexpr double kClear = 3;
  const figures::TextStyle style = figures::text_style_of_class(cls);
  const std::string text = figures::fit_to_width(text_in, style, frame.right - frame.left - 2 * kClear);
  if (text.empty()) return;
  const double w = figures::measured_width(text, style);
  double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
  left = std::clamp(left, frame.left + kClear, std::max(frame.left + kClear, frame.right - kClear - w));
  const double shifted = x + (left - (anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x));
  const double ascent = 0.76 * style.size, descent = 0.24 * style.size;
  const double yy = std::isnan(y) ? frame.bottom - kClear - descent
                                  : std::clamp(y, frame.top + kClear + ascent,
                                               std::max(frame.top + kClear + ascent, frame.bottom - kClear - descent));
  if (backed)
    body += "<rect class=\"zup-lb\" x=\"" + fixed1(left - 2) + "\" y=\"" + fixed1(yy - ascent - 2) + "\" width=\"" +
            fixed1(w + 4) + "\" height=\"" + fixed1(ascent + descent + 4) + "\" rx=\"3\"/>";
  body += "<text class=\"";
  body += cls;
  body += "\" x=\"" + fixed1(shifted) + "\" y=\"" + fixed1(yy) + "\" text-anchor=\"";
  body += anchor;
  body += "\"";
  if (names) body += figures::anchor_attribute(*names);
  body += ">" + xml_escape(text) + "</text>";
}

int legend_rows(std::string& body, const std::vector<LegendEntry>& entries) {
  auto width = [](const LegendEntry& e) { return figures::measured_width(e.label, "zup-lt") + 30; };
  auto draw = [&body](const LegendEntry& e, double x, double y) {
    if (e.line)
      body += "<path class=\"" + e.cls + "\" d=\"M" + fixed1(x) + "," + fixed1(y) + " L" + fixed1(x + 18) + "," +
              fixed1(y) + "\"/>";
    else
      body += "<rect class=\"" + opaque_swatch(e.cls) + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y - 6) +
              "\" width=\"14\" height=\"11\"/>";
    body += "<text class=\"zup-lt\" x=\"" + fixed1(x + 22) + "\" y=\"" + fixed1(y + 4) + "\">" + xml_escape(e.label) +
            "</text>";
  };
  double total = 0;
  for (const LegendEntry& e : entries) total += width(e);
  if (total + figures::kPlotArea.left <= kRightEdge) {
    double x = figures::kPlotArea.left;
    for (const LegendEntry& e : entries) {
      draw(e, x, 34);
      x += width(e);
    }
    return 1;
  }
  // Two rows: row 1 takes entries while they fit, the first one always;
  // the first that does not fit and every later one go to row 2.
  double x = 40;
  std::size_t i = 0;
  for (; i < entries.size(); ++i) {
    const double w = width(entries[i]);
    if (i > 0 && x + w > kRightEdge) break;
    draw(entries[i], x, 16);
    x += w;
  }
  x = 40;
  for (; i < entries.size(); ++i) {
    draw(entries[i], x, 34);
    x += width(entries[i]);
  }
  return 2;
}

std::string fit_centred_texts(std::string_view body) {
  static constexpr std::string_view kX = " x=\"";
  static constexpr std::string_view kMiddle = "text-anchor=\"middle\"";
  return figures::rewrite_text_elements(body, [](std::string& out, const figures::TextElement& text) {
    const std::string_view element = text.whole;
    // Its x.
    const std::size_t xs = element.find(kX);
    if (xs == std::string_view::npos) {
      out.append(element);
      return;
    }
    const std::size_t xv = xs + kX.size();
    const std::size_t xe = element.find('"', xv);
    const std::optional<double> x =
        xe == std::string_view::npos ? std::nullopt : parse_float_text(element.substr(xv, xe - xv));
    if (!x || !std::isfinite(*x)) {
      out.append(element);
      return;
    }
    // Its measured width, in its class's font.
    const std::size_t cs = element.find(" class=\"");
    const std::size_t ce = cs == std::string_view::npos ? cs : element.find('"', cs + 8);
    const std::string_view cls =
        ce == std::string_view::npos ? std::string_view() : element.substr(cs + 8, ce - cs - 8);
    const double w = figures::measured_width(figures::svg_unescape(text.content), cls);
    // A centred text past the right edge is anchored at its end there.
    const std::size_t middle = element.find(kMiddle);
    if (middle != std::string_view::npos && *x + w / 2 > kRightEdge &&
        element.find("transform=") == std::string_view::npos) {
      std::string e(element);
      e.replace(middle, kMiddle.size(), "text-anchor=\"end\"");
      e.replace(xv, xe - xv, "516.0");
      out += e;
    } else {
      out.append(element);
    }
  });
}

std::string path_data(const std::vector<Point>& points) {
  std::string out;
  bool first = true;
  for (const auto& [x, y] : points) {
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (!first) out += ' ';
    out += first ? 'M' : 'L';
    out += fixed1(x) + "," + fixed1(y);
    first = false;
  }
  return out;
}

std::vector<double> decade_ticks(const ScaleRange& range, std::size_t n) {
  // Powers of ten on a logarithmic range.
  if (range.log && range.lo > 0) {
    std::vector<double> powers = figures::decade_powers(range.lo, range.hi);
    if (!powers.empty()) return powers;
  }
  // Linear ticks, with the ends when too few lie inside.
  std::vector<double> t = figures::nice_ticks(range.lo, range.hi, n, figures::TickSpan::Open);
  if (t.size() >= 2) return t;
  std::vector<double> out{range.lo};
  out.insert(out.end(), t.begin(), t.end());
  out.push_back(range.hi);
  return out;
}

} // namespace zu::figure_helpers
