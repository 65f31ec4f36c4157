//===- plane_frame.h - Data drawn to one scale across and up ------------------===//
//
// Networks at their coordinates, point sets, vectors and the complex plane
// are drawn with equal scale on both axes, so that a right angle in the data
// stays a right angle on the screen. The frame centres the data in the
// standard plot area (x 96 to 504, y 278 up to 44) and lets its extent fill
// at most 1 / 1.16 of the shorter side.
//
#pragma once

#include <span>

#include "zu/figures/primitives.h"

namespace zu::figures {

struct PlaneFrame {
  AxisScale x;  // lo at pixel 96, hi at 504
  AxisScale y;  // lo at pixel 278, hi at 44

  double px(double v) const;
  double py(double v) const;
};

// The frame over the extremes of xs and ys (NaN values ignored; no value at
// all counts as 0). An empty or non-finite span is widened by a tenth of
// |lo| on each side (by 1 around 0).
PlaneFrame equal_scale_frame(std::span<const double> xs, std::span<const double> ys);

} // namespace zu::figures
