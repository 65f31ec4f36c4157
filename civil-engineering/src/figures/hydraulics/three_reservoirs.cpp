//===- three_reservoirs.cpp - Three reservoirs joined at a junction -----------===//
#include "figures/hydraulics/three_reservoirs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures/hydraulics/drawing.h"
#include "figures/core/reading.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::civil {

using figure_helpers::sig4;

using figures::fixed1;

namespace {

constexpr double kReservoirX[3] = {130, 300, 440};
constexpr double kJunctionX = 300;

// Elevations from lo to hi as heights from 250 px up to 40 px.
struct ElevationScale {
  double lo;
  double hi;
  double y_of(double v) const { return 250 - 210 * (v - lo) / (hi - lo); }
};

// The frame of the elevation grid, in px.
constexpr double kFrameLeft = 70, kFrameRight = 504, kFrameTop = 40, kFrameBottom = 250;

// The elevation grid, its frame and its label: the ticks as every axis
// writes them (steps from a round value for levels far from zero), the
// label clear of them.
void draw_elevation_grid(figures::FigureCanvas& canvas, const ElevationScale& scale) {
  const std::vector<double> values = figure_helpers::decade_ticks({scale.lo, scale.hi, false}, 5);
  const figures::AxisTickTexts ticks = figures::axis_tick_texts(values, figures::y_tick_room(64));
  double widest = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string y = fixed1(scale.y_of(values[i]));
    canvas.body += "<line class=\"zup-g\" x1=\"70\" y1=\"" + y + "\" x2=\"504\" y2=\"" + y + "\"/>";
    canvas.body += "<text class=\"zup-t\" x=\"64.0\" y=\"" + fixed1(scale.y_of(values[i]) + 5) +
                   "\" text-anchor=\"end\">" + ticks.texts[i] + "</text>";
    widest = std::max(widest, figures::measured_width(figures::svg_unescape(ticks.texts[i]), "zup-t"));
  }
  canvas.body += "<rect class=\"zup-f\" x=\"70\" y=\"40\" width=\"434\" height=\"210\"/>";
  const double title_x = figures::y_title_x(widest, 64);
  canvas.body += "<text class=\"zup-l\" transform=\"translate(" + (title_x == 16.0 ? std::string("16") : fixed1(title_x)) +
                 ", 145.0) rotate(-90)\" text-anchor=\"middle\">" +
                 xml_escape(figures::scaled_title("elevation (m)", ticks.scale)) + "</text>";
}

// The pipe's numbered marker 14 px from the midpoint of a pipe from (x, y) to
// the junction at y_j, square to it, on its right-hand side; the middle pipe
// is vertical.
Point pipe_marker(double x, double y, double y_j) {
  const double mx = (x + kJunctionX) / 2, my = (y + 30 + y_j) / 2;
  const double dx = kJunctionX - x;
  double lx = mx + 14, ly = my;
  if (!(std::fabs(dx) < 1)) {
    const double dy = y_j - (y + 30);
    const double len = std::max(std::sqrt(dx * dx + dy * dy), 1.0);
    const double side = std::signbit(dy / len) ? -1 : 1;
    lx = mx + 14 * std::fabs(dy) / len;
    ly = my - 14 * side * dx / len;
  }
  // The ring and its number inside the frame, clear of its line.
  constexpr double kRing = 9 + 3;
  return {std::clamp(lx, kFrameLeft + kRing, kFrameRight - kRing), std::clamp(ly, kFrameTop + kRing, kFrameBottom - kRing)};
}

// Reservoir i (from 0) with its level at height y: the tank and its water,
// its pipe to the junction with the pipe's marker, and the pipe's row under
// the drawing with its returned flow q, length and diameter.
void draw_reservoir(figures::FigureCanvas& canvas, int i, double level, double y, double y_j, double q,
                    double length, double diameter) {
  const double x = kReservoirX[i];
  const std::string number = std::to_string(i + 1);
  figures::polyline_path(canvas.body, {{x, y + 30}, {kJunctionX, y_j}});
  canvas.body += "<rect class=\"zup-s3\" x=\"" + fixed1(x - 30) + "\" y=\"" + fixed1(y) +
                 "\" width=\"60.0\" height=\"30.0\"/>";
  styled_path(canvas, {{x - 30, y - 10}, {x - 30, y + 30}, {x + 30, y + 30}, {x + 30, y - 10}}, "zup-k");
  styled_path(canvas, {{x - 30, y}, {x + 30, y}}, "zup-c3");
  figures::anchored_text(canvas, "middle", "zup-lt", "R" + number + ": " + sig4(level) + " m", x, y - 14,
                         figures::line_anchor(x - 30, y, x + 30, y));
  const std::string q_text = q >= 0 ? sig4(q * 1000) + " L/s \u2192 J" : sig4(-q * 1000) + " L/s from J";
  const auto [lx, ly] = pipe_marker(x, y, y_j);
  canvas.body += "<circle class=\"zup-ka\" cx=\"" + fixed1(lx) + "\" cy=\"" + fixed1(ly) +
                 "\" r=\"9\"/><circle class=\"zup-k\" cx=\"" + fixed1(lx) + "\" cy=\"" + fixed1(ly) +
                 "\" r=\"9\"/>";
  figures::anchored_text(canvas, "middle", "zup-bt", number, lx, ly + 4.5, figures::box_anchor(lx - 9, ly - 9, lx + 9, ly + 9));
  // The row: its flow, then its length and diameter after the flow's end;
  // both name the row, so neither leaves it for another's.
  const double y_r = 284 + 17 * i;
  const std::string flow = "pipe " + number + " (R" + number + "): " + q_text;
  const double flow_end = 70 + figures::measured_width(flow, "zup-vt");
  const figures::Anchor row = figures::area_anchor(4, y_r - 13, 516, y_r + 4);
  figures::anchored_text(canvas, "start", "zup-vt", flow, 70, y_r, row);
  figures::anchored_text(canvas, "start", "zup-lt", sig4(length) + " m, \u00D8" + sig4(diameter) + " mm",
                         std::max(320.0, flow_end + 14), y_r, row);
}

// Whether the segment from a to b passes through the box.
bool crosses(const figures::TextBox& box, std::pair<double, double> a, std::pair<double, double> b) {
  const double len = std::hypot(b.first - a.first, b.second - a.second);
  const int steps = static_cast<int>(std::min(std::ceil(len / 2), 1000.0));
  for (int k = 0; k <= steps; ++k) {
    const double t = steps == 0 ? 0 : static_cast<double>(k) / steps;
    const double x = a.first + t * (b.first - a.first), y = a.second + t * (b.second - a.second);
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return true;
  }
  return false;
}

// The junction head's text along its dashed line, just above it (else just
// below it), from the right end of the frame leftwards, at the first place
// well clear of the reservoirs' texts, clear of their tanks, of the pipes
// and of the frame;
// at the right above the line when no place is clear.
void junction_head_text(figures::FigureCanvas& canvas, const std::string& text, double y_h, double y_j,
                        const std::vector<double>& z, const ElevationScale& scale) {
  // Clear by a wide gap of other texts (at a smaller one it reads as their
  // continuation), a narrow one of the tanks' walls, and a blank and a half
  // of the frame.
  constexpr double kTextGap = 12, kWallGap = 3, kGap = 6;
  const figures::TextStyle style = figures::text_style_of_class("zup-vt");
  const double w = figures::measured_width(text, style);
  const std::vector<figures::TextBox> texts = figures::text_boxes(canvas.body);
  std::vector<figures::TextBox> tanks;
  for (int i = 0; i < 3; ++i) {
    const double y_i = scale.y_of(z[i]);
    tanks.push_back({kReservoirX[i] - 30, y_i - 10, kReservoirX[i] + 30, y_i + 30});
  }
  auto clear = [&](double right, double y) {
    const figures::TextBox box = figures::text_box(text, style, "end", right, y);
    for (int i = 0; i < 3; ++i) {
      const double y_i = scale.y_of(z[i]);
      if (crosses({box.left - 2, box.top - 2, box.right + 2, box.bottom + 2}, {kReservoirX[i], y_i + 30},
                  {kJunctionX, y_j}))
        return false;
    }
    return std::all_of(texts.begin(), texts.end(), [&](const figures::TextBox& t) { return box.clear_of(t, kTextGap); }) &&
           std::all_of(tanks.begin(), tanks.end(), [&](const figures::TextBox& t) { return box.clear_of(t, kWallGap); });
  };
  for (const double y : {y_h - 6, y_h + 16})
    for (double right = kFrameRight - kGap; right - w >= kFrameLeft + kGap; right -= 8)
      if (clear(right, y)) {
        figures::anchored_text(canvas, "end", "zup-vt", text, right, y);
        return;
      }
  figures::anchored_text(canvas, "end", "zup-vt", text, kFrameRight - kGap, y_h - 6);
}

} // namespace

std::optional<figures::Figure> three_reservoirs_figure(figures::FigureContext& ctx) {
  // The lists and the answer's junction head and flows, three of each.
  const std::optional<std::vector<double>> z = number_list(ctx, "z");
  const std::optional<std::vector<double>> l = number_list(ctx, "L");
  const std::optional<std::vector<double>> d = number_list(ctx, "D");
  if (!z || !l || !d || z->empty() || l->empty() || d->empty()) return std::nullopt;
  const std::optional<double> h_j = returned_number(ctx, "h_junction");
  const std::optional<std::vector<double>> flows = returned_list(ctx, "flows");
  if (!h_j || !flows) return std::nullopt;
  if (z->size() != 3 || l->size() != 3 || d->size() != 3 || flows->size() != 3) return std::nullopt;
  std::optional<std::vector<double>> c = number_list(ctx, "C");
  if (c && c->empty()) c.reset();

  // The elevation range: the lowest level down to the junction node and
  // room above the highest. Levels so far apart (or so large) that the span
  // is not a finite, positive number cannot be placed on one scale.
  const double e_lo = std::min({(*z)[0], (*z)[1], (*z)[2], *h_j});
  const double e_hi = std::max({(*z)[0], (*z)[1], (*z)[2], *h_j});
  const double w = std::max(e_hi - e_lo, 0.000001);
  const double lo = e_lo - 0.45 * w, hi = e_hi + 0.22 * w;
  if (!std::isfinite(w) || !std::isfinite(lo) || !std::isfinite(hi) || !(hi - lo > 0) || !std::isfinite(hi - lo))
    return std::nullopt;
  const ElevationScale scale{lo, hi};
  const double y_j = scale.y_of(e_lo - 0.32 * w);
  const double y_h = scale.y_of(*h_j);
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 336;

  draw_elevation_grid(canvas, scale);
  // The junction head across the frame.
  canvas.body += "<path class=\"zup-c\" stroke-dasharray=\"7 4\" d=\"M70.0," + fixed1(y_h) + " L504.0," +
                 fixed1(y_h) + "\"/>";

  for (int i = 0; i < 3; ++i)
    draw_reservoir(canvas, i, (*z)[i], scale.y_of((*z)[i]), y_j, (*flows)[i], (*l)[i], (*d)[i]);
  // The junction and its head.
  canvas.body += "<circle class=\"zup-kd\" cx=\"300.0\" cy=\"" + fixed1(y_j) + "\" r=\"5\"/>";
  figures::anchored_text(canvas, "end", "zup-bt", "J", 290, y_j + 5, figures::point_anchor(300, y_j, 5));
  junction_head_text(canvas, "junction head " + figure_helpers::returned_text(ctx, "h_junction", *h_j) + " m", y_h, y_j,
                     *z, scale);

  const std::string caption =
      "Three reservoirs with water levels [" + figure_helpers::sig4_list(*z) +
      "] m joined at a junction J by pipes of lengths [" + figure_helpers::sig4_list(*l) + "] m and diameters [" +
      figure_helpers::sig4_list(*d) + "] mm (Hazen-Williams C = [" + (c ? figure_helpers::sig4_list(*c) : "") +
      "]); elevations to scale, layout schematic. Marked: the returned piezometric head at the junction " +
      figure_helpers::returned_text(ctx, "h_junction", *h_j) + " m and the pipe flows " + join(litres_per_second_list(*flows), ", ") +
      " L/s (positive towards the junction).";
  return figures::finish_model_figure(ctx, "network", "Three-reservoir problem: junction head and flows", 336, caption,
                                      canvas.body);
}

} // namespace zu::civil
