#include "procedures/hydrology/polygons.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "procedures/core/min_max.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/ops.h"

namespace zu::civil {

namespace {

// p[k]: a coordinate of a point, or the i-th point of a polygon.
NumResult item(const PyValue& p, std::int64_t k) {
  PyValue v = TRY(subscript_get(p, PyValue::from_int(k)));
  return Num(std::move(v));
}

Result<std::int64_t> length(const PyValue& v) {
  PyValue n = TRY(py_len(v));
  return value_to_i64(n);
}

// (0 < d1) != (0 < d2) or d1 == 0 or d2 == 0: the two ends of one segment lie
// on opposite sides of the other's line, or on it.
Result<bool> straddles(const Num& d1, const Num& d2) {
  const bool above1 = TRY(lt(0, d1));
  const bool above2 = TRY(lt(0, d2));
  return above1 != above2 || eq(d1, 0) || eq(d2, 0);
}

// min(p1[k], p2[k]) <= max(q1[k], q2[k]): the extents of the two segments
// along one axis overlap from one side.
Result<bool> reaches(const PyValue& p1, const PyValue& p2, const PyValue& q1, const PyValue& q2, std::int64_t k) {
  const Num p1k = TRY(item(p1, k)), p2k = TRY(item(p2, k));
  Num lo = TRY(smaller(p1k, p2k));
  const Num q1k = TRY(item(q1, k)), q2k = TRY(item(q2, k));
  Num hi = TRY(larger(q1k, q2k));
  return le(lo, hi);
}

// (a x + b y) - c at the point p; at most zero means inside.
NumResult side(const PyValue& p, const Num& a, const Num& b, const Num& c) {
  Num ax = TRY(a * TRY(item(p, 0)));
  Num by = TRY(b * TRY(item(p, 1)));
  Num sum = TRY(ax + by);
  return sum - c;
}

} // namespace

NumResult orient2d(const PyValue& a, const PyValue& b, const PyValue& c) {
  Num t1 = TRY(TRY(item(b, 0)) - TRY(item(a, 0)));
  Num t2 = TRY(TRY(item(c, 1)) - TRY(item(a, 1)));
  Num m1 = TRY(t1 * t2);
  Num t3 = TRY(TRY(item(b, 1)) - TRY(item(a, 1)));
  Num t4 = TRY(TRY(item(c, 0)) - TRY(item(a, 0)));
  Num m2 = TRY(t3 * t4);
  return m1 - m2;
}

Result<bool> segments_cross(const PyValue& p1, const PyValue& p2, const PyValue& q1, const PyValue& q2) {
  Num d1 = TRY(orient2d(q1, q2, p1));
  Num d2 = TRY(orient2d(q1, q2, p2));
  Num d3 = TRY(orient2d(p1, p2, q1));
  Num d4 = TRY(orient2d(p1, p2, q2));
  // Each segment against the line through the other: parallel segments on
  // different lines stop here.
  if (!TRY(straddles(d1, d2))) return false;
  if (!TRY(straddles(d3, d4))) return false;
  // Collinear segments pass both tests; only their extents tell whether
  // they overlap or lie apart.
  if (!TRY(reaches(p1, p2, q1, q2, 0))) return false;
  if (!TRY(reaches(q1, q2, p1, p2, 0))) return false;
  if (!TRY(reaches(p1, p2, q1, q2, 1))) return false;
  return reaches(q1, q2, p1, p2, 1);
}

Result<bool> is_simple_polygon(const PyValue& points) {
  const std::int64_t n = TRY(length(points));
  // A repeated point, anywhere in the list, before any edge is looked at.
  PyValue distinct = TRY(py_set(points));
  if (TRY(length(distinct)) != n) return false;
  std::vector<PyValue> p;
  p.reserve(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) p.push_back(TRY(item(points, k)));
  // Every pair of edges that share no vertex; edge i runs from point i to
  // point i + 1, and the last edge closes back to point 0.
  for (std::int64_t i = 0; i < n; ++i)
    for (std::int64_t j = i + 1; j < n; ++j) {
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      const PyValue& a = p[static_cast<std::size_t>(i)];
      const PyValue& b = p[static_cast<std::size_t>((i + 1) % n)];
      const PyValue& c = p[static_cast<std::size_t>(j)];
      const PyValue& d = p[static_cast<std::size_t>((j + 1) % n)];
      if (TRY(segments_cross(a, b, c, d))) return false;
    }
  return true;
}

PyResult clip_polygon_half_plane(const PyValue& polygon, const Num& a, const Num& b, const Num& c) {
  const std::int64_t n = TRY(length(polygon));
  std::vector<PyValue> out;
  out.reserve(static_cast<std::size_t>(n) + 2);
  for (std::int64_t i = 0; i < n; ++i) {
    const Num P = TRY(item(polygon, i));
    const Num Q = TRY(item(polygon, (i + 1) % n));
    Num sP = TRY(side(P, a, b, c));
    Num sQ = TRY(side(Q, a, b, c));
    // A vertex on the line counts as inside.
    if (TRY(le(sP, 0))) out.push_back(P.value());
    // A crossing only between strictly opposite sides, so sP - sQ is never
    // zero and t lies in [0, 1].
    const bool enters = TRY(lt(sP, 0)) && TRY(lt(0, sQ));
    const bool leaves = !enters && TRY(lt(sQ, 0)) && TRY(lt(0, sP));
    if (enters || leaves) {
      Num t = TRY(sP / TRY(sP - sQ));
      Num Px = TRY(item(P, 0));
      Num x = TRY(Px + TRY(t * TRY(TRY(item(Q, 0)) - Px)));
      Num Py = TRY(item(P, 1));
      Num y = TRY(Py + TRY(t * TRY(TRY(item(Q, 1)) - Py)));
      out.push_back(make_tuple({std::move(x).value(), std::move(y).value()}));
    }
  }
  return make_list(std::move(out));
}

} // namespace zu::civil
