//===- channels.h - Flow-section geometry of open channels --------------------===//
//
// Area, wetted perimeter and top width of rectangular, trapezoidal and
// part-full circular sections at a flow depth, and the three section
// procedures built on them. The geometry routines check nothing: their
// callers check first, and an error of the arithmetic passes on unchanged.
//
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// Flow area A, wetted perimeter P and top width T, unpacked positionally:
//   auto [A, P, T] = TRY(trapezoidal_section_geometry(b, y, z));
struct SectionGeometry {
  Num A;
  Num P;
  Num T;
};

// The same for a part-full circle, with the central angle of the wetted arc
// in radians.
struct CircularSegment {
  Num A;
  Num P;
  Num T;
  Num theta;
};

// A = b y, P = b + 2y, T = b.
Result<SectionGeometry> rectangular_section_geometry(const Num& b, const Num& y);
// A = (b + z y) y, P = b + 2y sqrt(1 + z z), T = b + 2z y.
Result<SectionGeometry> trapezoidal_section_geometry(const Num& b, const Num& y, const Num& z);
// theta = 2 acos(1 - 2y/D), A = D^2/8 (theta - sin theta), P = D theta/2,
// T = D sin(theta/2). Keep 0 <= y <= D: beyond it acos fails with Value
// "math domain error"; D = 0 fails with the division by zero.
Result<CircularSegment> circular_segment(const Num& D, const Num& y);

// The section dict "A", "P", "R" = A/P, "T", "Dh" = A/T, each cleaned on
// its own from the unrounded values.
PyResult section_out(const Num& A, const Num& P, const Num& T);

// [SECTION] Procedures

PyResult rectangular_channel_section(PyValue b, PyValue y);
PyResult trapezoidal_channel_section(PyValue b, PyValue y, PyValue z);
// Also "theta", the central angle of the wetted arc in degrees.
PyResult circular_channel_section(PyValue D, PyValue y);

// [SECTION] Shared by the procedures of channels

// 0 <= b and 0 <= z and 0 < b + z, compared left to right and stopping at
// the first false one, else Value "need b >= 0, z >= 0 and not both zero".
Status require_trapezoid_sides(const Num& b, const Num& z);

} // namespace zu::civil
