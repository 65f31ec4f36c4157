//===- polygons.h - Simple-polygon test and half-plane clipping ---------------===//
//
// The plane geometry of Thiessen cells. A point is a pair (x, y) indexed by
// 0 and 1, normally a 2-tuple of floats; a polygon is a list of points closed
// implicitly, its last point joined back to the first. Every comparison and
// every + - * / is a counted runtime operation (or, in the clip, charged as
// one), so an exhausted work budget ends every routine with the runtime's
// own error.
//
#pragma once

#include <vector>

#include "procedures/core/formula.h"
#include "zu/runtime/error.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// (b - a) x (c - a): positive when a, b, c turn counter-clockwise, negative
// clockwise, zero when the three points are collinear.
NumResult orient2d(const PyValue& a, const PyValue& b, const PyValue& c);

// Whether the closed segments p1-p2 and q1-q2 share at least one point: a
// proper crossing, an end point on the other segment, a shared end point and
// a collinear overlap all count. Exact, no tolerance.
Result<bool> segments_cross(const PyValue& p1, const PyValue& p2, const PyValue& q1, const PyValue& q2);

// False when a point occurs twice (0.0 equals -0.0) or when two edges that
// share no vertex meet, touching included; true otherwise. Fewer than four
// points have no such pair of edges, so three distinct points are simple,
// collinear or not.
Result<bool> is_simple_polygon(const PyValue& points);

// A point of a polygon computed in doubles.
struct PlanePoint {
  double x, y;
};

// The part of the polygon `in` in the closed half-plane a x + b y <= c, into
// `out`, by one Sutherland-Hodgman pass: each vertex on the inside or on the
// line is kept, and each edge whose ends lie strictly on either side adds
// its crossing point. The result may hold fewer than three points, or none;
// the orientation is kept. The arithmetic is the runtime's float arithmetic
// in the runtime's order, each side value computed once; the work budget is
// charged what those runtime operations would cost (7 steps a vertex, 8 a
// crossing) and fails as they would. `side` is scratch room.
Status clip_half_plane(const std::vector<PlanePoint>& in, double a, double b, double c, std::vector<double>& side,
                       std::vector<PlanePoint>& out);

} // namespace zu::civil
