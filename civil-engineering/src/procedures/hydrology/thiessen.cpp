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

// The cell of every site within the counter-clockwise outline, and its
// area. A cell within distance R of its site is untouched by the bisector
// of any site farther than 2R, so each site is clipped only by the sites
// of the grid squares around it, ring by ring, until the next ring is out
// of reach. Sites spread over the catchment then cost a few clips each
// instead of one per other site; the clipping order changes only the
// rounding of the cells.
Result<std::vector<double>> cell_areas(const std::vector<Pt>& sites, const std::vector<Pt>& outline) {
  const std::size_t n = sites.size();
  double x0 = sites[0].x, x1 = x0, y0 = sites[0].y, y1 = y0;
  for (const Pt& p : sites) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // About one site per square; a row of squares for sites on a line.
  const double w = x1 - x0, h = y1 - y0;
  const double count = static_cast<double>(n);
  double size = std::max(std::sqrt(w * h / count), std::max(w, h) / count);
  if (!(size > 0) || !std::isfinite(size)) size = std::max(w, h);
  const auto squares_along = [&](double extent) {
    const double k = std::floor(extent / size) + 1;
    return static_cast<std::size_t>(std::clamp(k, 1.0, count));
  };
  const std::size_t nx = squares_along(w), ny = squares_along(h);
  const auto square_of = [&](const Pt& p) {
    const auto along = [&](double offset, std::size_t most) {
      const double k = std::floor(offset / size);
      return static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(most - 1)));
    };
    return std::pair{along(p.x - x0, nx), along(p.y - y0, ny)};
  };
  // The sites of each square, in input order.
  std::vector<std::size_t> first(nx * ny + 1, 0), order(n);
  for (const Pt& p : sites) {
    const auto [i, j] = square_of(p);
    ++first[j * nx + i + 1];
  }
  for (std::size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
  {
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (std::size_t s = 0; s < n; ++s) {
      const auto [i, j] = square_of(sites[s]);
      order[fill[j * nx + i]++] = s;
    }
  }

  std::vector<double> areas(n, 0.0);
  std::vector<Pt> cell, next;
  std::vector<double> side;
  const std::size_t rings = std::max(nx, ny);
  for (std::size_t s = 0; s < n; ++s) {
    const Pt gi = sites[s];
    cell = outline;
    double reach = farthest_squared(cell, gi);
    const auto [ci, cj] = square_of(gi);
    const auto clip_by = [&](std::size_t t) -> Status {
      const Pt gj = sites[t];
      const double dx = gj.x - gi.x, dy = gj.y - gi.y;
      // Beyond twice the reach the bisector misses the cell; the margin
      // keeps every site whose bisector rounding could still touch it.
      if (dx * dx + dy * dy > 4 * reach * (1 + 1e-9)) return Ok{};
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
    };
    for (std::size_t r = 0; r <= rings && !cell.empty(); ++r) {
      // Every site of ring r lies at least (r - 1) squares away.
      if (r >= 2) {
        const double gap = static_cast<double>(r - 1) * size;
        if (gap * gap > 4 * reach * (1 + 1e-9)) break;
      }
      const auto ring_square = [&](std::ptrdiff_t i, std::ptrdiff_t j) -> Status {
        if (i < 0 || j < 0 || i >= static_cast<std::ptrdiff_t>(nx) || j >= static_cast<std::ptrdiff_t>(ny))
          return Ok{};
        const std::size_t square = static_cast<std::size_t>(j) * nx + static_cast<std::size_t>(i);
        for (std::size_t k = first[square]; k < first[square + 1] && !cell.empty(); ++k)
          if (order[k] != s) TRY(clip_by(order[k]));
        return Ok{};
      };
      const auto d = static_cast<std::ptrdiff_t>(r);
      const auto i0 = static_cast<std::ptrdiff_t>(ci), j0 = static_cast<std::ptrdiff_t>(cj);
      if (d == 0) {
        TRY(ring_square(i0, j0));
        continue;
      }
      // The ring's bottom and top rows, then its two side columns, each
      // only where it lies on the grid.
      const std::ptrdiff_t last_i = static_cast<std::ptrdiff_t>(nx) - 1, last_j = static_cast<std::ptrdiff_t>(ny) - 1;
      for (const std::ptrdiff_t j : {j0 - d, j0 + d}) {
        if (j < 0 || j > last_j) continue;
        for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(i0 - d, 0); i <= std::min(i0 + d, last_i); ++i)
          TRY(ring_square(i, j));
      }
      for (const std::ptrdiff_t i : {i0 - d, i0 + d}) {
        if (i < 0 || i > last_i) continue;
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(j0 - d + 1, 0); j <= std::min(j0 + d - 1, last_j); ++j)
          TRY(ring_square(i, j));
      }
    }
    areas[s] = TRY(cell_area(cell, side));
  }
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
