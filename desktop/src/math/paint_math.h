//===- paint_math.h - Painting typeset formulas into a draw list -----------===//
#pragma once

#include <cstdint>
#include <span>

#include "math/math_box.h"

struct ImDrawList;

namespace zu::desktop::math {

// Paints the items moved by (x, y), the box's baseline at y: text runs in
// their own colour (fully opaque), shapes in `color`. A run without text and
// a path of no width are skipped, and so is any item with a length that is
// not finite, which the toolkit would refuse.
void paint_math_box(ImDrawList& draw, std::span<const MathItem> items, std::uint32_t color, float x, float y);

} // namespace zu::desktop::math
