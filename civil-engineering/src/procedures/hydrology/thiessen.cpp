//===- thiessen.cpp - Areal rainfall by Thiessen polygons -----------------===//

#include "procedures/hydrology/thiessen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/linalg.h"
#include "procedures/core/outputs.h"
#include "procedures/hydrology/polygons.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/ops.h"

namespace zu::civil {

namespace {

constexpr std::int64_t kMostBoundaryVertices = 1000;

const std::vector<PyValue>& items(const PyValue& list) { return list.as_list().items; }

std::int64_t count(const PyValue& list) { return static_cast<std::int64_t>(items(list).size()); }

// list(zip(xs, ys)): one (x, y) tuple per entry.
PyResult points(const PyValue& xs, const PyValue& ys) {
  const PyValue args[] = {xs, ys};
  return py_zip(args);
}

NumResult sum_of(std::vector<PyValue> terms) {
  PyValue total = TRY(py_sum(make_list(std::move(terms))));
  return Num(std::move(total));
}


// [SECTION] Cells in doubles

// The runtime's float arithmetic on doubles, each operation charged as a
// runtime operation would be: the answer and the work budget's verdict are
// those of the same steps on runtime values, at a fraction of the cost.
using Pt = PlanePoint;

// |shoelace area| as polygon_area computes it: the terms
// x_k y_(k+1) - x_(k+1) y_k summed by sum(), then halved; fewer than three
// vertices give 0.0. Its steps: the count test, per vertex the next index
// and the three operations of the term, and the halving.
Result<double> cell_area(const std::vector<Pt>& cell, std::vector<double>& terms) {
  const std::size_t m = cell.size();
  TRY(charge_steps(1));
  if (m < 3) return 0.0;
  TRY(charge_steps(4 * static_cast<std::uint64_t>(m) + 1));
  terms.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    const Pt& P = cell[k];
    const Pt& Q = cell[k + 1 == m ? 0 : k + 1];
    const double a = P.x * Q.y, b = Q.x * P.y;
    terms[k] = a - b;
  }
  return std::fabs(0.5 * compensated_sum(terms));
}

// The squared distance from `site` of the cell's farthest vertex.
double farthest_squared(const std::vector<Pt>& cell, const Pt& site) {
  double most = 0.0;
  for (const Pt& p : cell) {
    const double dx = p.x - site.x, dy = p.y - site.y;
    most = std::max(most, dx * dx + dy * dy);
  }
  return most;
}

// The sites sorted into a grid of squares, about one site per square (a row
// of squares for sites on a line): the sites of square q are
// order[first[q]] .. order[first[q + 1] - 1], in input order.
struct SiteGrid {
  double x0 = 0, y0 = 0, size = 0;
  std::size_t nx = 1, ny = 1;
  std::vector<std::size_t> first, order;

  std::pair<std::size_t, std::size_t> square_of(const Pt& p) const {
    const auto along = [&](double offset, std::size_t most) {
      const double k = std::floor(offset / size);
      return static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(most - 1)));
    };
    return std::pair{along(p.x - x0, nx), along(p.y - y0, ny)};
  }
};

SiteGrid site_grid(const std::vector<Pt>& sites) {
  const std::size_t n = sites.size();
  double x0 = sites[0].x, x1 = x0, y0 = sites[0].y, y1 = y0;
  for (const Pt& p : sites) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const double w = x1 - x0, h = y1 - y0;
  const double count = static_cast<double>(n);
  double size = std::max(std::sqrt(w * h / count), std::max(w, h) / count);
  if (!(size > 0) || !std::isfinite(size)) size = std::max(w, h);
  const auto squares_along = [&](double extent) {
    const double k = std::floor(extent / size) + 1;
    return static_cast<std::size_t>(std::clamp(k, 1.0, count));
  };
  SiteGrid grid;
  grid.x0 = x0;
  grid.y0 = y0;
  grid.size = size;
  grid.nx = squares_along(w);
  grid.ny = squares_along(h);
  // A count of the sites of each square, then its running total, then each
  // site in its square's next place.
  grid.first.assign(grid.nx * grid.ny + 1, 0);
  grid.order.resize(n);
  for (const Pt& p : sites) {
    const auto [i, j] = grid.square_of(p);
    ++grid.first[j * grid.nx + i + 1];
  }
  for (std::size_t k = 1; k < grid.first.size(); ++k) grid.first[k] += grid.first[k - 1];
  std::vector<std::size_t> fill(grid.first.begin(), grid.first.end() - 1);
  for (std::size_t s = 0; s < n; ++s) {
    const auto [i, j] = grid.square_of(sites[s]);
    grid.order[fill[j * grid.nx + i]++] = s;
  }
  return grid;
}

// One site's cell as it is clipped, with the squared distance of its
// farthest vertex from the site; the buffers are kept from site to site.
struct SiteCell {
  Pt site{};
  std::vector<Pt> cell, next;
  std::vector<double> side;
  double reach = 0;

  // Whether a point at squared distance dd from the site lies beyond twice
  // the reach, where its bisector misses the cell; the margin keeps every
  // site whose bisector rounding could still touch it.
  bool beyond_reach(double dd) const { return dd > 4 * reach * (1 + 1e-9); }

  // The cell cut by the bisector of the site and gj, unless gj is too far
  // to touch it.
  Status clip_by(const Pt& gj) {
    const Pt& gi = site;
    const double dx = gj.x - gi.x, dy = gj.y - gi.y;
    if (beyond_reach(dx * dx + dy * dy)) return Ok{};
    // a, b and c: two subtractions and two products, then the five
    // operations of ((xj*xj + yj*yj) - xi*xi) - yi*yi.
    TRY(charge_steps(11));
    const double a = 2 * (gj.x - gi.x), b = 2 * (gj.y - gi.y);
    const double xj2 = gj.x * gj.x, yj2 = gj.y * gj.y, xi2 = gi.x * gi.x, yi2 = gi.y * gi.y;
    const double c = ((xj2 + yj2) - xi2) - yi2;
    TRY(clip_half_plane(cell, a, b, c, side, next));
    std::swap(cell, next);
    reach = farthest_squared(cell, gi);
    return Ok{};
  }
};

// Clips the cell of site s by the other sites of grid square (i, j), when
// that square is on the grid.
Status clip_by_square(SiteCell& c, const SiteGrid& grid, const std::vector<Pt>& sites, std::size_t s, std::ptrdiff_t i,
                      std::ptrdiff_t j) {
  if (i < 0 || j < 0 || i >= static_cast<std::ptrdiff_t>(grid.nx) || j >= static_cast<std::ptrdiff_t>(grid.ny))
    return Ok{};
  const std::size_t square = static_cast<std::size_t>(j) * grid.nx + static_cast<std::size_t>(i);
  for (std::size_t k = grid.first[square]; k < grid.first[square + 1] && !c.cell.empty(); ++k)
    if (grid.order[k] != s) TRY(c.clip_by(sites[grid.order[k]]));
  return Ok{};
}

// The area of the cell of site s within the outline: the outline clipped by
// the sites of the squares around the site's own, ring by ring, until the
// next ring is out of reach.
Result<double> site_cell_area(SiteCell& c, const SiteGrid& grid, const std::vector<Pt>& sites, std::size_t s,
                              const std::vector<Pt>& outline) {
  c.site = sites[s];
  c.cell = outline;
  c.reach = farthest_squared(c.cell, c.site);
  const auto [ci, cj] = grid.square_of(c.site);
  const std::size_t rings = std::max(grid.nx, grid.ny);
  const auto i0 = static_cast<std::ptrdiff_t>(ci), j0 = static_cast<std::ptrdiff_t>(cj);
  const std::ptrdiff_t last_i = static_cast<std::ptrdiff_t>(grid.nx) - 1, last_j = static_cast<std::ptrdiff_t>(grid.ny) - 1;
  for (std::size_t r = 0; r <= rings && !c.cell.empty(); ++r) {
    // Every site of ring r lies at least (r - 1) squares away.
    if (r >= 2) {
      const double gap = static_cast<double>(r - 1) * grid.size;
      if (c.beyond_reach(gap * gap)) break;
    }
    const auto d = static_cast<std::ptrdiff_t>(r);
    if (d == 0) {
      TRY(clip_by_square(c, grid, sites, s, i0, j0));
      continue;
    }
    // The ring's bottom and top rows, then its two side columns, each
    // only where it lies on the grid.
    for (const std::ptrdiff_t j : {j0 - d, j0 + d}) {
      if (j < 0 || j > last_j) continue;
      for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(i0 - d, 0); i <= std::min(i0 + d, last_i); ++i)
        TRY(clip_by_square(c, grid, sites, s, i, j));
    }
    for (const std::ptrdiff_t i : {i0 - d, i0 + d}) {
      if (i < 0 || i > last_i) continue;
      for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(j0 - d + 1, 0); j <= std::min(j0 + d - 1, last_j); ++j)
        TRY(clip_by_square(c, grid, sites, s, i, j));
    }
  }
  return cell_area(c.cell, c.side);
}

// The cell of every site within the counter-clockwise outline, and its
// area. A cell within distance R of its site is untouched by the bisector
// of any site farther than 2R, so each site is clipped only by the sites
// of the grid squares around it, ring by ring, until the next ring is out
// of reach. Sites spread over the catchment then cost a few clips each
// instead of one per other site; the clipping order changes only the
// rounding of the cells.
Result<std::vector<double>> cell_areas(const std::vector<Pt>& sites, const std::vector<Pt>& outline) {
  const SiteGrid grid = site_grid(sites);
  std::vector<double> areas(sites.size(), 0.0);
  SiteCell cell;
  for (std::size_t s = 0; s < sites.size(); ++s) areas[s] = TRY(site_cell_area(cell, grid, sites, s, outline));
  return areas;
}
} // namespace

PyResult thiessen_polygon_rainfall(PyValue gx_, PyValue gy_, PyValue rain_, PyValue bx_, PyValue by_) {
  const PyValue gx = TRY(require_number_list("gauge x", gx_, std::nullopt, kAnySign));
  const std::int64_t n = count(gx);
  const PyValue gy = TRY(require_number_list("gauge y", gy_, n, kAnySign));
  const PyValue rain = TRY(require_number_list("rainfall", rain_, n, kNonNegative));
  const PyValue bx = TRY(require_number_list("boundary x", bx_, std::nullopt, kAnySign));
  const PyValue by = TRY(require_number_list("boundary y", by_, count(bx), kAnySign));
  TRY(require(n >= 2, "give at least two gauges"));
  TRY(require(count(bx) >= 3, "the catchment boundary needs at least three vertices"));
  // The boundary is tested edge against edge: beyond this size no answer
  // comes within the solve's work budget, so the request is refused at once.
  TRY(require(count(bx) <= kMostBoundaryVertices, "give at most 1000 boundary vertices (bx, by)"));
  // Gauges compared exactly, as a set of points.
  const PyValue gauges = TRY(points(gx, gy));
  const PyValue distinct = TRY(py_set(gauges));
  TRY(require(static_cast<std::int64_t>(distinct.as_set().items.size()) == n, "two gauges share a location"));
  PyValue boundary = TRY(points(bx, by));
  TRY(require(TRY(is_simple_polygon(boundary)),
              "the catchment boundary must be a simple polygon (no crossing or repeated vertices)"));
  Num A = TRY(polygon_area(boundary));
  TRY(require(TRY(lt(0, TRY(abs(A)))), "the boundary encloses no area"));
  // Counter-clockwise from here on, so A > 0.
  if (TRY(lt(A, 0))) {
    boundary = TRY(py_reversed(boundary));
    A = TRY(-A);
  }

  // Gauge i keeps the side of each bisector nearer to it. Only gauges
  // near enough to cut the cell are visited (see cell_areas).
  std::vector<Pt> sites(static_cast<std::size_t>(n)), outline;
  for (std::size_t i = 0; i < sites.size(); ++i)
    sites[i] = {items(gx)[i].as_float(), items(gy)[i].as_float()};
  for (const PyValue& vertex : items(boundary)) {
    const std::vector<PyValue>& xy = vertex.as_tuple().items;
    outline.push_back({xy[0].as_float(), xy[1].as_float()});
  }
  std::vector<double> area_values = TRY(cell_areas(sites, outline));
  std::vector<PyValue> areas;
  areas.reserve(area_values.size());
  for (double area : area_values) areas.push_back(PyValue::from_float(area));

  // Slivers left by rounding count as no area at all.
  std::vector<PyValue> weights, weighted;
  weights.reserve(areas.size());
  weighted.reserve(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    areas[i] = TRY(snap_to_zero(areas[i], A));
    Num w = TRY(Num(areas[i]) / A);
    weighted.push_back(TRY(w * items(rain)[i]).value());
    weights.push_back(std::move(w).value());
  }
  Num mean = TRY(sum_of(std::move(weighted)));
  Num arithmetic_mean = TRY(Num(TRY(py_sum(rain))) / n);
  Outputs out;
  TRY(out.put("mean", mean));
  TRY(out.put("areas", make_list(std::move(areas))));
  TRY(out.put("weights", make_list(std::move(weights))));
  TRY(out.put("arithmetic_mean", arithmetic_mean));
  TRY(out.put("catchment_area", A));
  return std::move(out).dict();
}

} // namespace zu::civil
