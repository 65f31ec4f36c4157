#include "procedures/hydrology/thiessen.h"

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

constexpr std::int64_t kMostGauges = 1000;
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
  // Every gauge clips its cell by every other gauge, and the boundary is
  // tested edge against edge: beyond these sizes no answer comes within
  // the solve's work budget, so the request is refused at once.
  TRY(require(n <= kMostGauges, "give at most 1000 gauges (gx, gy, rain)"));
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

  // Gauge i keeps the side of each bisector nearer to it; an empty cell
  // stays empty, so the remaining gauges are skipped.
  std::vector<PyValue> areas;
  areas.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    const Num xi = items(gx)[static_cast<std::size_t>(i)];
    const Num yi = items(gy)[static_cast<std::size_t>(i)];
    PyValue cell = boundary;
    for (std::int64_t j = 0; j < n && !items(cell).empty(); ++j) {
      if (j == i) continue;
      const Num xj = items(gx)[static_cast<std::size_t>(j)];
      const Num yj = items(gy)[static_cast<std::size_t>(j)];
      Num a = TRY(2 * TRY(xj - xi));
      Num b = TRY(2 * TRY(yj - yi));
      // ((xj^2 + yj^2) - xi^2) - yi^2, left to right.
      Num c = TRY(xj * xj);
      c = TRY(c + TRY(yj * yj));
      c = TRY(c - TRY(xi * xi));
      c = TRY(c - TRY(yi * yi));
      cell = TRY(clip_polygon_half_plane(cell, a, b, c));
    }
    // Fewer than three points enclose nothing: polygon_area gives 0.0.
    Num area = TRY(abs(TRY(polygon_area(cell))));
    areas.push_back(std::move(area).value());
  }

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
