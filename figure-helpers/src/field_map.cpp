//===- field_map.cpp - An output mapped over two inputs, one solve per cell ---===//
#include "zu/figure_helpers/field_map.h"

#include <algorithm>
#include <cmath>

#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/figure_helpers/hook_allowance.h"
#include "zu/figure_helpers/labels.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/anchors.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::figure_helpers {

using figures::fixed1;

namespace {

// The plot area heat_map draws in: a PlotFrame's own.
PlotFrame field_frame(const ScaleRange& x, const ScaleRange& y) {
  PlotFrame f;
  f.x = x;
  f.y = y;
  return f;
}

// The most iso-levels of a logarithmic field, one per decade.
constexpr std::size_t kMostDecadeLevels = 8;

struct Cells {
  FieldGrid grid;
  std::size_t solved = 0;
};

// Every pair in order, x outer; a refused or unusable re-solve leaves a blank.
Cells solve_cells(figures::FigureContext& ctx, const std::vector<double>& xs, const std::vector<double>& ys,
                  std::string_view out, const OverrideMaker& overrides) {
  Cells c;
  c.grid.assign(xs.size(), std::vector<std::optional<double>>(ys.size()));
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = 0; j < ys.size(); ++j) {
      const std::vector<std::pair<std::string, double>> o = overrides(xs[i], ys[j]);
      const std::optional<Answer> a = bounded_resolve(ctx, o);
      if (!a) continue;
      const std::optional<double> v = figures::answer_number(*a, out);
      if (!v) continue;
      c.grid[i][j] = *v;
      ++c.solved;
    }
  return c;
}

// What the caption of either map says about the drawing.
struct Drawn {
  std::string body;
  double min = 0;
  double max = 0;
  bool log_shading = false;
  std::vector<std::string> levels;
};

enum class LabelSpot { ClearOfMarker, Middle };

std::string label_backing(double x, double y, double w, double h) {
  return "<rect class=\"zup-lb\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(w) +
         "\" height=\"" + fixed1(h) + "\" rx=\"3\"/>";
}

// The least and greatest value over the solved cells, into `d`; false when
// no cell was solved.
bool value_range(const Cells& cells, Drawn& d) {
  bool any = false;
  for (const auto& column : cells.grid)
    for (const std::optional<double>& v : column) {
      if (!v) continue;
      d.min = any ? std::min(d.min, *v) : *v;
      d.max = any ? std::max(d.max, *v) : *v;
      any = true;
    }
  return any;
}

// The iso-line levels on the shading's scale: decades under logarithmic
// shading, else about five nice values. The answer's own level joins them,
// so that the map shows the line through the marked point (unless one lies
// within 3 % of it).
std::vector<double> iso_levels(const Drawn& d, double given_out) {
  std::vector<double> levels = d.log_shading ? decade_levels(d.min, d.max) : figures::nice_ticks(d.min, d.max, 5, figures::TickSpan::Open);
  const double answer = d.log_shading ? (given_out > 0 ? std::log10(given_out) : NAN) : given_out;
  const double a = d.log_shading ? std::log10(d.min) : d.min;
  const double b = d.log_shading ? std::log10(d.max) : d.max;
  const bool near =
      std::any_of(levels.begin(), levels.end(), [&](double l) { return std::fabs(l - answer) <= 0.03 * (b - a); });
  if (std::isfinite(answer) && a < answer && answer < b && !near)
    levels.insert(std::upper_bound(levels.begin(), levels.end(), answer), answer);
  return levels;
}

// The squares round the circles of an overlay (the wells of a well field),
// which a label must not cover either.
std::vector<figures::TextBox> circle_boxes(std::string_view svg) {
  std::vector<figures::TextBox> out;
  auto number = [](std::string_view tag, std::string_view name) -> std::optional<double> {
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t from = at + key.size();
    return parse_float_text(tag.substr(from, tag.find('"', from) - from));
  };
  for (std::size_t at = svg.find("<circle "); at != std::string_view::npos; at = svg.find("<circle ", at + 1)) {
    const std::string_view tag = svg.substr(at, svg.find('>', at) - at);
    const auto cx = number(tag, "cx"), cy = number(tag, "cy"), r = number(tag, "r");
    if (cx && cy && r) out.push_back({*cx - *r, *cy - *r, *cx + *r, *cy + *r});
  }
  return out;
}

// An iso-line label: its backing box and the segment it names.
struct IsoLabel {
  figures::TextBox box;
  Segment on;
};

// The backing box of an iso-line label centred at the midpoint of a
// segment (moved up 3 px), when the plot holds it there with a margin, so
// that it still stands on its line, and it keeps clear of every text
// already placed. The midpoints are tried in the order iso_label_spot
// takes them (clear of the marker when asked), then every other segment
// from the middle outwards.
std::optional<IsoLabel> iso_label_place(const std::vector<Segment>& segments, double px, double py,
                                        bool clear_of_marker, const std::string& text,
                                        const std::vector<figures::TextBox>& taken) {
  // Labels keep two blanks' width from other texts, so that levels do not
  // crowd each other, and 6 px from the plot's edges.
  constexpr double kGap = 10, kMargin = 6;
  const double lw = figures::measured_width(text, figures::TextStyle{figures::TextFace::Mono, 11});
  const std::size_t n = segments.size();
  std::vector<std::size_t> order;
  if (clear_of_marker)
    for (std::size_t k : {n / 2, n / 4, 3 * n / 4, n / 8, 7 * n / 8})
      if (iso_label_spot({segments[k]}, px, py)) order.push_back(k);
  for (std::size_t step = 0; step <= n; ++step) {
    if (n / 2 + step < n) order.push_back(n / 2 + step);
    if (step > 0 && step <= n / 2) order.push_back(n / 2 - step);
  }
  for (std::size_t k : order) {
    const Segment& s = segments[k];
    // Inside the frame by the label's own half width, so that a long level
    // never reaches across the frame line.
    const double half = std::min(lw / 2 + 5, 150.0);
    const double mx = (s.first.first + s.second.first) / 2, my = (s.first.second + s.second.second) / 2 - 3;
    const double lx = std::clamp(mx, std::max(114.0, figures::kPlotArea.left + half),
                                 std::min(486.0, figures::kPlotArea.right() - half));
    const double ly = std::clamp(my, figures::kPlotArea.top + 10 + kMargin, figures::kPlotArea.bottom() - 3 - kMargin);
    // Held so far from its line that it no longer reads as its label.
    if (std::hypot(lx - mx, ly - my) > 8) continue;
    const figures::TextBox box{lx - lw / 2 - 2, ly - 10, lx + lw / 2 + 2, ly + 3};
    if (std::all_of(taken.begin(), taken.end(), [&](const figures::TextBox& t) { return box.clear_of(t, kGap); }))
      return IsoLabel{box, s};
  }
  return std::nullopt;
}

// The shared steps: shading, heat map, legend, iso-lines with labels, the
// overlay and the marked value, then the text-fitting pass.
std::optional<Drawn> draw_field(const figures::FigureContext& ctx, const Cells& cells, const std::vector<double>& xs,
                                const std::vector<double>& ys, const PlotFrame& frame, double mx, double my,
                                std::string_view x_label, std::string_view y_label, std::string_view out,
                                double given_out, LabelSpot spot, const OverlayWriter& overlay) {
  Drawn d;
  // The range and the shading.
  if (!value_range(cells, d)) return std::nullopt;
  d.log_shading = d.min > 0 && d.max / d.min > 100;
  const FieldGrid shading = d.log_shading ? log10_cells(cells.grid) : cells.grid;
  // The heat map with the marked point.
  const std::string value_label = name_equals_value(ctx, out, given_out);
  // The legend names the values with their unit, never their logarithms:
  // the shading's ends as the caption writes them ("faint -5.641 m").
  const std::string unit = quantity_unit(ctx, out);
  const double faintest = std::fabs(d.min) < 1e-12 * std::fabs(d.max) ? 0.0 : d.min;
  const std::string low = value_with_unit(faintest, unit);
  const std::string high = value_with_unit(d.max, unit) + (d.log_shading ? " (log)" : "");
  d.body = figures::heat_map(xs, ys, shading, mx, my, x_label, y_label, value_label, frame.x.log, frame.y.log, low,
                             high);
  if (d.body.empty()) return std::nullopt;
  // The levels and the shading range.
  const std::vector<double> levels = iso_levels(d, given_out);
  d.levels = level_texts(levels, d.log_shading);
  const double lo = d.log_shading ? std::log10(d.min) : d.min;
  const double hi = d.log_shading ? std::log10(d.max) : d.max;
  // The marker where the heat map rings it: held inside the plot when the
  // input lies beyond the map.
  const figures::RingPlace ring = [&] {
    const auto [mpx, mpy] = map_point(frame, mx, my);
    return figures::ring_place(mpx, mpy);
  }();
  const double px = ring.x, py = ring.y;
  // The marked value, beside the marker where it fits; placed first, so that
  // no iso-line label is written over it.
  // The answer's own value as its card writes it, else in the unit's prefix.
  const std::optional<double> returned = ctx.answer ? figures::answer_number(*ctx.answer, out) : std::nullopt;
  const std::optional<std::string> card = returned && *returned == given_out ? card_value_text(ctx, out) : std::nullopt;
  const std::string label = card.value_or(value_with_unit(given_out, quantity_unit(ctx, out)));
  const double w = figures::measured_width(label, "zup-mt");
  const double tx =
      px + 12 + w < figures::kPlotArea.right() ? px + 12 : std::max(px - 12 - w, figures::kPlotArea.left + 2);
  const double ty = std::max(py - 8, 58.0);
  // The overlay of a sampled field, drawn over the iso-lines.
  const std::string overlaid = overlay ? overlay(LogAxisMap(frame)) : std::string();
  // Where texts already stand: the axes, the legend, the overlay's texts,
  // the ringed marker and its value.
  std::vector<figures::TextBox> taken = figures::text_boxes(d.body);
  for (const figures::TextBox& b : figures::text_boxes(overlaid)) taken.push_back(b);
  for (const figures::TextBox& b : circle_boxes(overlaid)) taken.push_back(b);
  taken.push_back({px - 9, py - 9, px + 9, py + 9});
  taken.push_back({tx - 3, ty - 13, tx + w + 3, ty + 4});
  // Each level: its path, then its label where no other text is.
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const std::vector<Segment> segments = trace_level(shading, xs, ys, frame, levels[k] + (hi - lo) * 1e-9);
    if (segments.empty()) continue;
    std::string data;
    for (const auto& [p, q] : segments) {
      if (!data.empty()) data += ' ';
      data += "M" + fixed1(p.first) + "," + fixed1(p.second) + " L" + fixed1(q.first) + "," + fixed1(q.second);
    }
    d.body += "<path class=\"zup-c4\" stroke-width=\"1.2\" d=\"" + data + "\"/>";
    const std::optional<IsoLabel> label = iso_label_place(segments, px, py, spot == LabelSpot::ClearOfMarker,
                                                          d.levels[k], taken);
    if (!label) continue;  // no free place: better no label than one over another text
    const figures::TextBox& at = label->box;
    taken.push_back(at);
    // Each label on a backing of the panel's colour (the cells under it may
    // be of any strength), naming its stretch of the line.
    d.body += label_backing(at.left, at.top, at.right - at.left, at.bottom - at.top);
    d.body += "<text class=\"zup-t\" font-size=\"11\" x=\"" + fixed1((at.left + at.right) / 2) + "\" y=\"" +
              fixed1(at.top + 10) + "\" text-anchor=\"middle\"" +
              figures::anchor_attribute(figures::line_anchor(label->on.first.first, label->on.first.second,
                                                             label->on.second.first, label->on.second.second)) +
              ">" + xml_escape(d.levels[k]) + "</text>";
  }
  d.body += overlaid;
  d.body += label_backing(tx - 3, ty - 13, w + 6, 17);
  d.body += "<text class=\"zup-mt\" x=\"" + fixed1(tx) + "\" y=\"" + fixed1(ty) + "\"" +
            figures::anchor_attribute(figures::point_anchor(px, py, 8)) + ">" + xml_escape(label) + "</text>";
  // Centred texts back inside the right edge.
  d.body = fit_centred_texts(d.body);
  return d;
}

std::string joined(const std::vector<std::string>& parts) { return join(parts, ", "); }

// " m" after a list of values in a unit; nothing for a plain number.
std::string unit_after(std::string_view unit) { return unit.empty() || unit == "1" ? "" : " " + std::string(unit); }

std::uint64_t solves_left(const figures::FigureContext& ctx) {
  return ctx.solves_used >= ctx.solve_limit ? 0 : ctx.solve_limit - ctx.solves_used;
}

// "{} (m)" for a plan coordinate such as x0; empty for any other symbol.
std::string plan_label(std::string_view symbol) {
  if ((symbol.size() == 1 || symbol.size() == 2) && symbol.find('0') != std::string_view::npos)
    return std::string(symbol.substr(0, 1)) + " (m)";
  return "";
}

} // namespace

FieldGrid log10_cells(const FieldGrid& grid) {
  FieldGrid out = grid;
  for (auto& column : out)
    for (std::optional<double>& v : column)
      if (v) v = std::log10(*v);
  return out;
}

std::vector<double> decade_levels(double min, double max) {
  std::vector<double> out;
  const double a = std::log10(min);
  const double b = std::log10(max);
  if (!std::isfinite(a) || !std::isfinite(b)) return out;
  for (double e = std::ceil(a); e <= std::floor(b) && out.size() < kMostDecadeLevels; e += 1)
    if (a < e && e < b) out.push_back(e);
  return out;
}

std::vector<std::string> level_texts(const std::vector<double>& levels, bool log_shading) {
  std::vector<std::string> out;
  out.reserve(levels.size());
  for (double l : levels) out.push_back(figures::figure_number(log_shading ? std::pow(10.0, l) : l));
  return out;
}

std::vector<Segment> trace_level(const FieldGrid& grid, const std::vector<double>& xs, const std::vector<double>& ys,
                                 const PlotFrame& frame, double level) {
  std::vector<Segment> out;
  const std::size_t nx = std::min(grid.size(), xs.size());
  if (nx < 2 || ys.size() < 2) return out;
  for (std::size_t i = 0; i + 1 < nx; ++i) {
    const std::size_t ny = std::min({grid[i].size(), grid[i + 1].size(), ys.size()});
    for (std::size_t j = 0; j + 1 < ny; ++j) {
      // The square's corners c0..c3; any blank corner skips it.
      const std::size_t ci[4] = {i, i + 1, i + 1, i};
      const std::size_t cj[4] = {j, j, j + 1, j + 1};
      double v[4];
      bool blank = false;
      for (int k = 0; k < 4; ++k) {
        const std::optional<double>& c = grid[ci[k]][cj[k]];
        if (!c) blank = true;
        else v[k] = *c;
      }
      if (blank) continue;
      // The crossings, edge by edge.
      Point crossing[4];
      int n = 0;
      for (int k = 0; k < 4; ++k) {
        const int m = (k + 1) % 4;
        const double a = v[k], b = v[m];
        if (!((b - level) * (a - level) < 0)) continue;
        const double t = (level - a) / (b - a);
        const Point pa = map_point(frame, xs[ci[k]], ys[cj[k]]);
        const Point pb = map_point(frame, xs[ci[m]], ys[cj[m]]);
        crossing[n++] = {pa.first + (pb.first - pa.first) * t, pa.second + (pb.second - pa.second) * t};
      }
      // Two crossings make one segment, four make two.
      if (n >= 2) out.emplace_back(crossing[0], crossing[1]);
      if (n == 4) out.emplace_back(crossing[2], crossing[3]);
    }
  }
  return out;
}

std::optional<Point> iso_label_spot(const std::vector<Segment>& segments, double px, double py) {
  const std::size_t n = segments.size();
  if (n == 0) return std::nullopt;
  const std::size_t picks[5] = {n / 2, n / 4, 3 * n / 4, n / 8, 7 * n / 8};
  for (std::size_t k : picks) {
    const Segment& s = segments[k];
    const double mx = (s.first.first + s.second.first) / 2;
    const double my = (s.first.second + s.second.second) / 2;
    if (std::fabs(mx - px) < 30 && std::fabs(my - py) < 22) continue;      // the marker
    if (px < mx && mx < px + 130 && std::fabs(my - (py - 10)) < 16) continue;  // its value label
    return Point{mx, my};
  }
  return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> field_grid_size(std::uint64_t left) {
  // The whole grid is affordable before the first re-solve: 315 = 21 x 15,
  // 99 = 11 x 9.
  if (left >= 315) return std::pair<std::size_t, std::size_t>{21, 15};
  if (left >= 99) return std::pair<std::size_t, std::size_t>{11, 9};
  return std::nullopt;
}

std::optional<figures::Figure> field_map(figures::FigureContext& ctx, std::string_view x, const ScaleRange& x_range,
                                         std::string_view y, const ScaleRange& y_range, std::string_view out) {
  // The marked point.
  const std::optional<double> gx = input_number(ctx, x);
  const std::optional<double> gy = input_number(ctx, y);
  if (!gx || !gy) return std::nullopt;
  // The given output.
  const std::optional<double> gout = known_number(ctx, out);
  if (!gout) return std::nullopt;
  // The ranges.
  if (!(x_range.hi > x_range.lo) || !(y_range.hi > y_range.lo)) return std::nullopt;
  if ((x_range.log && !(x_range.lo > 0)) || (y_range.log && !(y_range.lo > 0))) return std::nullopt;
  // The grid the solves left allow.
  const auto size = field_grid_size(solves_left(ctx));
  if (!size) return std::nullopt;
  const auto [nx, ny] = *size;
  // The samples, each cell one re-solve.
  const std::vector<double> xs = figures::sample_range(nx, x_range.log, x_range.lo, x_range.hi);
  const std::vector<double> ys = figures::sample_range(ny, y_range.log, y_range.lo, y_range.hi);
  const std::string xs_name(x), ys_name(y);
  const Cells cells = solve_cells(ctx, xs, ys, out, [&](double a, double b) {
    return std::vector<std::pair<std::string, double>>{{xs_name, a}, {ys_name, b}};
  });
  // A third of the cells at least.
  if (cells.solved < nx * ny / 3) return std::nullopt;
  // The map on its frame.
  const PlotFrame frame = field_frame(x_range, y_range);
  const std::optional<Drawn> d = draw_field(ctx, cells, xs, ys, frame, *gx, *gy, axis_label(ctx, x),
                                            axis_label(ctx, y), out, *gout, LabelSpot::ClearOfMarker, nullptr);
  if (!d) return std::nullopt;
  // The title.
  const std::string title = capability_name(ctx) + ": " + quantity_meaning(ctx, out) + " over " +
                            quantity_meaning(ctx, x) + " and " + quantity_meaning(ctx, y);
  // The caption.
  const std::string xu = quantity_unit(ctx, x), yu = quantity_unit(ctx, y), ou = quantity_unit(ctx, out);
  const char* axes = x_range.log && y_range.log ? " (logarithmic axes)"
                     : x_range.log              ? " (logarithmic horizontal axis)"
                     : y_range.log              ? " (logarithmic vertical axis)"
                                                : "";
  std::string caption = std::string(out) + " (" + quantity_meaning(ctx, out) + ") over " + std::string(x) + " (" +
                        quantity_meaning(ctx, x) + ") from " + value_with_unit(xs.front(), xu) + " to " +
                        value_with_unit(xs.back(), xu) + " and " + std::string(y) + " (" + quantity_meaning(ctx, y) +
                        ") from " + value_with_unit(ys.front(), yu) + " to " + value_with_unit(ys.back(), yu) + axes +
                        ": each of the " + std::to_string(nx) + " \u00D7 " + std::to_string(ny) +
                        " cells is one solve of the model, shaded by its value (faint " + value_with_unit(d->min, ou) +
                        " to strong " + value_with_unit(d->max, ou) + (d->log_shading ? ", logarithmic shading" : "") +
                        ")" + (cells.solved < nx * ny ? "; blank cells: inputs the model refuses" : "") +
                        "; iso-lines at " + std::string(out) + " = " + joined(d->levels) + unit_after(ou) +
                        ". Marked: the given point, " + name_equals_value(ctx, x, *gx) + ", " +
                        name_equals_value(ctx, y, *gy) + ", " + name_equals_value(ctx, out, *gout) + ".";
  // The figure.
  return figures::finish_model_figure(ctx, "field", title, 340, caption, d->body);
}

std::optional<figures::Figure> sampled_field_map(figures::FigureContext& ctx, const SampledField& f) {
  // The given output, two samples a side, the whole grid affordable.
  const std::optional<double> gout = known_number(ctx, f.out);
  if (!gout) return std::nullopt;
  if (f.xs.size() < 2 || f.ys.size() < 2) return std::nullopt;
  const std::size_t nx = f.xs.size(), ny = f.ys.size();
  if (solves_left(ctx) < static_cast<std::uint64_t>(nx) * ny) return std::nullopt;
  if (!f.overrides) return std::nullopt;
  // The re-solves.
  const Cells cells = solve_cells(ctx, f.xs, f.ys, f.out, f.overrides);
  if (cells.solved < nx * ny / 3) return std::nullopt;
  // The axis labels.
  std::string x_label = plan_label(f.x);
  if (x_label.empty()) x_label = axis_label(ctx, f.x);
  std::string y_label = f.y == "n" ? "n, design life (years)" : plan_label(f.y);
  if (y_label.empty()) y_label = axis_label(ctx, f.y);
  // The drawing on the samples' own frame.
  const PlotFrame frame =
      field_frame(ScaleRange{f.xs.front(), f.xs.back(), f.x_log}, ScaleRange{f.ys.front(), f.ys.back(), f.y_log});
  const std::optional<Drawn> d = draw_field(ctx, cells, f.xs, f.ys, frame, f.mark_x, f.mark_y, x_label, y_label,
                                            f.out, *gout, LabelSpot::Middle, f.overlay);
  if (!d) return std::nullopt;
  // The caption.
  const std::string ou = quantity_unit(ctx, f.out);
  const std::string caption =
      f.caption_opening + " Each of the " + std::to_string(nx) + " \u00D7 " + std::to_string(ny) +
      " cells is one solve of the model, shaded by its value (faint " + value_with_unit(d->min, ou) + " to strong " +
      value_with_unit(d->max, ou) + (d->log_shading ? ", logarithmic shading" : "") + ")" +
      (cells.solved < nx * ny ? "; blank cells: inputs the model refuses" : "") + "; iso-lines at " + f.out + " = " +
      joined(d->levels) + unit_after(ou) + ". Marked: the given point, " + name_equals_value(ctx, f.out, *gout) + ".";
  // The caller's title and kind.
  return figures::finish_model_figure(ctx, f.kind, f.title, 340, caption, d->body);
}

} // namespace zu::figure_helpers
