//===- thiessen.cpp - Thiessen polygons of a catchment, to equal scale --------===//
#include "figures/hydrology/thiessen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "figures/core/reading.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/plot_area.h"

namespace zu::civil {

namespace fh = figure_helpers;

// Starts from the whole boundary and, for each other gauge, keeps only the part on gauge i's side
// of the perpendicular bisector, so every pass works on what the earlier passes left. The order of
// the gauges changes the vertex order at most, not the region. A gauge at the same coordinates as
// gauge i cuts nothing, because the vector between them is zero.
PolygonPoints thiessen_cell(const PolygonPoints& boundary, const PolygonPoints& gauges, std::size_t i) {
  PolygonPoints cell = boundary;
  const auto [gx, gy] = gauges[i];
  for (std::size_t j = 0; j < gauges.size(); ++j) {
    if (j == i || cell.empty()) continue;
    const double mx = (gx + gauges[j].first) / 2, my = (gy + gauges[j].second) / 2;
    const double ex = gauges[j].first - gx, ey = gauges[j].second - gy;
    // Proportional to the signed distance from the bisector: negative nearer gauge i, zero on the
    // line, positive nearer gauge j. With gauges at (0,0) and (4,0) the midpoint is (2,0), so
    // (1,0) gives -4 and (3,0) gives 4.
    auto side = [&](const std::pair<double, double>& p) { return (p.first - mx) * ex + (p.second - my) * ey; };
    PolygonPoints next;
    for (std::size_t k = 0; k < cell.size(); ++k) {
      const auto& p = cell[k];
      // The index wraps so that the edge from the last vertex back to the first is cut too.
      const auto& q = cell[(k + 1) % cell.size()];
      const double dk = side(p), dn = side(q);
      // A vertex exactly on the bisector is kept here; the strict test below then adds no second
      // copy of it.
      if (dk <= 0) next.push_back(p);
      if (dk * dn < 0) {
        // The fraction of the edge at which the side value reaches zero. For -4 and 4 it is -4 /
        // -8 = 0.5, which puts the new vertex at x = 2. The ends have opposite signs here, so the
        // divisor cannot be zero.
        const double t = dk / (dk - dn);
        next.emplace_back(p.first + t * (q.first - p.first), p.second + t * (q.second - p.second));
      }
    }
    // Replaced only after the whole loop, since p and q refer into the old cell.
    cell = std::move(next);
  }
  return cell;
}

// Sums the cross product of each edge's ends, which is twice the signed area. The rectangle (0,0),
// (4,0), (4,3), (0,3) gives 0 + 12 + 12 + 0 = 24, hence 12.
double polygon_area(const PolygonPoints& polygon) {
  double twice = 0;
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const auto& p = polygon[k];
    const auto& q = polygon[(k + 1) % polygon.size()];
    twice += p.first * q.second - q.first * p.second;
  }
  // The sign depends only on the direction of the vertices, so either winding gives the same area.
  return std::fabs(twice) / 2;
}

namespace {

// The cell of each gauge, each checked against the model's area for it:
// nothing when one differs by more than the tolerance.
std::optional<std::vector<PolygonPoints>> cells_matching_areas(const PolygonPoints& boundary,
                                                               const PolygonPoints& gauges,
                                                               const std::vector<double>& areas, double tolerance) {
  std::vector<PolygonPoints> cells;
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    cells.push_back(thiessen_cell(boundary, gauges, i));
    // Written as a negated comparison so that a NaN area is rejected as well. The areas must be in
    // gauge order and at least as many as the gauges, which the caller checks.
    if (!(std::fabs(polygon_area(cells.back()) - areas[i]) <= tolerance)) return std::nullopt;
  }
  return cells;
}

// The map's frame: one unit equally long on both axes, the boundary and the
// gauges centred.
fh::PlotFrame equal_scale_frame(const std::vector<double>& bx, const std::vector<double>& by,
                                const std::vector<double>& gx, const std::vector<double>& gy) {
  std::vector<double> all_x = bx, all_y = by;
  all_x.insert(all_x.end(), gx.begin(), gx.end());
  all_y.insert(all_y.end(), gy.begin(), gy.end());
  const auto [x_lo, x_hi] = fh::padded_range(all_x, 0.06);
  const auto [y_lo, y_hi] = fh::padded_range(all_y, 0.06);
  // Pixels per unit if each axis filled its own 340 or 234 px; the smaller one is used for both,
  // so the whole map fits.
  const double sx = 340 / (x_hi - x_lo), sy = 234 / (y_hi - y_lo);
  const double s = std::isnan(sy) ? sx : std::min(sx, sy);
  const double cx = (x_lo + x_hi) / 2, cy = (y_lo + y_hi) / 2;
  // The ranges are rebuilt around the centre from the common scale, 170 and 117 being half of 340
  // and 234. Padded ranges of 34 by 11.7 give scales of 10 and 20; 10 is taken, and the y range
  // widens to 23.4. The pixel sizes here and above must change together with the plot area, or the
  // axes lose their equal scale.
  return fh::PlotFrame{40, 380, figures::kPlotArea.top, figures::kPlotArea.bottom(), {cx - 170 / s, cx + 170 / s, false}, {cy - 117 / s, cy + 117 / s, false}};
}

// Gauges up to which each one's rainfall and area are written on the map.
constexpr std::size_t kWrittenGauges = 8;

// The cells in four alternating colours, the boundary over them and the
// gauges, with their rainfall and area while there is room.
void draw_thiessen_map(std::string& body, const fh::PlotFrame& frame, const std::vector<PolygonPoints>& cells,
                       const PolygonPoints& boundary, const PolygonPoints& gauges, const std::vector<double>& rain,
                       const std::vector<double>& areas) {
  const std::size_t n = gauges.size();
  static constexpr const char* kFills[] = {"zup-s", "zup-s2", "zup-s3", "zup-s4"};
  static constexpr const char* kLines[] = {"zup-c", "zup-c2", "zup-c3", "zup-c4"};
  // The cells.
  for (std::size_t i = 0; i < n; ++i) {
    // A gauge can have an empty cell and still pass the area check when its returned area is near
    // zero; its mark is drawn below all the same.
    if (cells[i].size() < 3) continue;
    std::vector<fh::Point> mapped = fh::map_points(cells[i], frame);
    body += std::string("<path class=\"") + kFills[i % 4] + "\" d=\"" + fh::path_data(mapped) + " Z\"/>";
    // The filled path closes itself with Z, while the outline needs its first point repeated.
    mapped.push_back(mapped.front());
    fh::path_line(body, mapped, kLines[i % 4], false);
  }
  // The boundary.
  std::vector<fh::Point> outline = fh::map_points(boundary, frame);
  // Relies on a boundary with at least one vertex, which the caller has checked.
  outline.push_back(outline.front());
  fh::path_line(body, outline, "zup-k", false);
  // The gauges, with their rainfall and area while there is room.
  for (std::size_t j = 0; j < n; ++j) {
    const auto [px, py] = fh::map_point(frame, gauges[j].first, gauges[j].second);
    fh::circle_mark(body, "zup-kd", px, py, 4.5);
    if (n <= kWrittenGauges) {
      fh::clamped_text(body, "middle", "zup-bt", figures::figure_number(rain[j]) + " mm", px, py - 9,
                       figures::point_anchor(px, py, 4.5));
      fh::clamped_text(body, "middle", "zup-vt", "A = " + figures::figure_number(areas[j]) + " km^2", px, py + 17,
                       figures::point_anchor(px, py, 4.5));
    }
  }
}

} // namespace

std::optional<figures::Figure> thiessen_figure(figures::FigureContext& ctx) {
  // The gauges, their rainfall, the boundary and the returned areas and mean.
  const std::optional<std::vector<double>> gx = number_list(ctx, "gx");
  const std::optional<std::vector<double>> gy = number_list(ctx, "gy");
  const std::optional<std::vector<double>> rain = number_list(ctx, "rain");
  const std::optional<std::vector<double>> bx = number_list(ctx, "bx");
  const std::optional<std::vector<double>> by = number_list(ctx, "by");
  const std::optional<std::vector<double>> areas = returned_list(ctx, "areas");
  const std::optional<double> mean = returned_number(ctx, "mean");
  if (!gx || !gy || !rain || !bx || !by || !areas || !mean) return std::nullopt;
  const std::size_t n = gx->size();
  // The lists are indexed together from here on, so they must agree in length: one entry per
  // gauge, and one y for each boundary x.
  if (n == 0 || bx->empty() || by->size() != bx->size() || rain->size() != n || gy->size() != n ||
      areas->size() != n)
    return std::nullopt;
  const std::optional<double> arithmetic = returned_number(ctx, "arithmetic_mean");
  // A cell may differ from its returned area by a thousandth of the total.
  double total = 0;
  for (double a : *areas) total += a;
  // Returned areas of 40 and 60 allow each cell to be 0.1 off. The floor keeps the tolerance
  // positive when the total is zero.
  const double tolerance = 0.001 * std::max(total, 1e-12);

  PolygonPoints boundary, gauges;
  for (std::size_t k = 0; k < bx->size(); ++k) boundary.emplace_back((*bx)[k], (*by)[k]);
  for (std::size_t i = 0; i < n; ++i) gauges.emplace_back((*gx)[i], (*gy)[i]);
  // Checked before anything is drawn, so one mismatched cell leaves no partial map.
  const std::optional<std::vector<PolygonPoints>> cells = cells_matching_areas(boundary, gauges, *areas, tolerance);
  if (!cells) return std::nullopt;
  const fh::PlotFrame frame = equal_scale_frame(*bx, *by, *gx, *gy);

  std::string body;
  draw_thiessen_map(body, frame, *cells, boundary, gauges, *rain, *areas);
  // The notes beside the map.
  std::vector<std::string> notes{"Thiessen mean " + figures::figure_number(*mean) + " mm"};
  if (arithmetic) notes.push_back("arithmetic " + figures::figure_number(*arithmetic) + " mm");
  // Falls back to the sum of the returned areas when the answer has no catchment area of its own.
  notes.push_back("catchment area " + figures::figure_number(returned_number(ctx, "catchment_area").value_or(total)) + " km^2");
  // Flush with the figure's right edge, one under the other.
  for (std::size_t k = 0; k < notes.size(); ++k)
    fh::clamped_text(body, "end", "zup-vt", notes[k], 516, 60 + 18 * static_cast<double>(k));

  // Rainfall and areas are listed here for any number of gauges, so leaving them off a crowded map
  // loses no values.
  const std::string caption =
      "Thiessen polygons of " + std::to_string(n) + " rain gauges (at x = [" + fh::sig4_list(*gx) + "], y = [" +
      fh::sig4_list(*gy) + "], rainfall [" + fh::sig4_list(*rain) + "] mm) inside the catchment boundary (x = [" +
      fh::sig4_list(*bx) + "], y = [" + fh::sig4_list(*by) +
      "]); each polygon is the boundary cut by the perpendicular bisectors to the other gauges, drawn only because "
      "its area agrees with the area the model returned. Marked: areas " +
      fh::sig4_list(*areas) + " km^2, the returned Thiessen mean " + figures::figure_number(*mean) + " mm" +
      (arithmetic ? " and arithmetic mean " + figures::figure_number(*arithmetic) + " mm" : std::string()) + "." +
      (n > kWrittenGauges ? " With more than " + std::to_string(kWrittenGauges) +
                                " gauges their rainfall and areas are listed here, not written on the map."
                          : std::string());
  return figures::finish_model_figure(ctx, "map", "Thiessen polygons: area-weighted rainfall", 300, caption, body);
}

} // namespace zu::civil
