//===- polygons.cpp - Simple-polygon test and half-plane clipping ---------===//

#include "procedures/hydrology/polygons.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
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

Status clip_half_plane(const std::vector<PlanePoint>& in, double a, double b, double c, std::vector<double>& side,
                       std::vector<PlanePoint>& out) {
  out.clear();
  const std::size_t m = in.size();
  // Four operations for each side value, then per edge the test of P and
  // the two strict tests of the crossing.
  TRY(charge_steps(7 * static_cast<std::uint64_t>(m)));
  side.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    const double ax = a * in[k].x;
    const double by = b * in[k].y;
    side[k] = (ax + by) - c;
  }
  std::uint64_t crossings = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const PlanePoint& P = in[k];
    const PlanePoint& Q = in[k + 1 == m ? 0 : k + 1];
    const double sP = side[k], sQ = side[k + 1 == m ? 0 : k + 1];
    // A vertex on the line counts as inside.
    if (sP <= 0) out.push_back(P);
    // A crossing only between strictly opposite sides, so sP - sQ is never
    // zero and t lies in [0, 1].
    if ((sP < 0 && 0 < sQ) || (sQ < 0 && 0 < sP)) {
      const double t = sP / (sP - sQ);
      const double dx = Q.x - P.x, dy = Q.y - P.y;
      const double tx = t * dx, ty = t * dy;
      out.push_back({P.x + tx, P.y + ty});
      ++crossings;
    }
  }
  // The subtraction, division, two differences, two products and two sums
  // of each crossing.
  return charge_steps(8 * crossings);
}

} // namespace zu::civil
