//===- channels.cpp - Flow-section geometry of open channels --------------===//

#include "procedures/hydraulics/channels.h"

#include <vector>

#include "procedures/core/common.h"

namespace zu::civil {

// [SECTION] Geometry

Result<SectionGeometry> rectangular_section_geometry(const Num& b, const Num& y) {
  Num A = TRY(b * y);
  Num two_y = TRY(2 * y);
  Num P = TRY(b + two_y);
  return SectionGeometry{A, P, b};
}

Result<SectionGeometry> trapezoidal_section_geometry(const Num& b, const Num& y, const Num& z) {
  // A = (b + z y) y
  Num zy = TRY(z * y);
  Num A = TRY(TRY(b + zy) * y);
  // P = b + 2y sqrt(1 + z z): z squared as a product, not a power.
  Num two_y = TRY(2 * y);
  Num zz = TRY(z * z);
  Num root = TRY(math("sqrt", TRY(1 + zz)));
  Num side = TRY(two_y * root);
  Num P = TRY(b + side);
  // T = b + 2z y
  Num spread = TRY(TRY(2 * z) * y);
  Num T = TRY(b + spread);
  return SectionGeometry{A, P, T};
}

Result<CircularSegment> circular_segment(const Num& D, const Num& y) {
  // The central angle of the wetted arc, in radians.
  Num ratio = TRY(TRY(2 * y) / D);
  Num theta = TRY(2 * TRY(math("acos", TRY(1 - ratio))));
  // A = D^2/8 (theta - sin theta)
  Num eighth = TRY(TRY(D * D) / 8);
  Num chord_gap = TRY(theta - TRY(math("sin", theta)));
  Num A = TRY(eighth * chord_gap);
  // P = D theta / 2
  Num P = TRY(TRY(D * theta) / 2);
  // T = D sin(theta / 2)
  Num half = TRY(theta / 2);
  Num T = TRY(D * TRY(math("sin", half)));
  return CircularSegment{A, P, T, theta};
}

// [SECTION] Outputs

PyResult section_out(const Num& A, const Num& P, const Num& T) {
  // R and Dh from the unrounded A, P and T.
  Num R = TRY(A / P);
  Num Dh = TRY(A / T);
  return cleaned_dict({{"A", A}, {"P", P}, {"R", R}, {"T", T}, {"Dh", Dh}});
}

Status require_trapezoid_sides(const Num& b, const Num& z) {
  constexpr std::string_view message = "need b >= 0, z >= 0 and not both zero";
  if (!TRY(le(0, b)) || !TRY(le(0, z))) return require(false, message);
  Num sum = TRY(b + z);
  return require(TRY(lt(0, sum)), message);
}

// [SECTION] Procedures

PyResult rectangular_channel_section(PyValue b, PyValue y) {
  TRY(require_positive({{"b", b}, {"y", y}}));
  auto [A, P, T] = TRY(rectangular_section_geometry(b, y));
  return section_out(A, P, T);
}

PyResult trapezoidal_channel_section(PyValue b, PyValue y, PyValue z) {
  // The depth before the width and the side slope.
  TRY(require_positive({{"y", y}}));
  // b or z may be zero, so here they need only be finite.
  TRY(require_finite({{"b", b}, {"z", z}}));
  // A triangle (b = 0) and a rectangle (z = 0) are both sections.
  TRY(require_trapezoid_sides(b, z));
  auto [A, P, T] = TRY(trapezoidal_section_geometry(b, y, z));
  return section_out(A, P, T);
}

PyResult circular_channel_section(PyValue D, PyValue y) {
  TRY(require_positive({{"D", D}, {"y", y}}));
  // A full section has no free surface: no top width to speak of.
  TRY(require(TRY(lt(y, D)), "the depth must be below the diameter (a part-full section)"));
  auto [A, P, T, theta] = TRY(circular_segment(D, y));
  PyValue out = TRY(section_out(A, P, T));
  // The angle in degrees, last.
  Num degrees = TRY(math("degrees", theta));
  PyValue cleaned = TRY(clean_outputs(degrees));
  out.as_dict().items.emplace_back(make_str("theta"), std::move(cleaned));
  return out;
}

} // namespace zu::civil
