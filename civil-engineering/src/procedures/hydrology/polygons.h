//===- polygons.h - Simple-polygon test and half-plane clipping ---------------===//
//
// The plane geometry of Thiessen cells. A point is a pair (x, y) indexed by
// 0 and 1, normally a 2-tuple of floats; a polygon is a list of points closed
// implicitly, its last point joined back to the first. Every comparison and
// every + - * / is a counted runtime operation, so an exhausted work budget
// ends either routine with the runtime's own error.
//
#pragma once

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

// The part of the polygon in the closed half-plane a x + b y <= c, by one
// Sutherland-Hodgman pass: each vertex on the inside or on the line is kept
// (the very value, shared), and each edge whose ends lie strictly on either
// side adds its crossing point as a new 2-tuple. The result may hold fewer
// than three points, or none; the orientation is kept.
// Kept as part of the hydrology routines' interface, though only the tests call it.
PyResult clip_polygon_half_plane(const PyValue& polygon, const Num& a, const Num& b, const Num& c);

} // namespace zu::civil
