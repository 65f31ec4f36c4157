//===- plane_expected.h - Expected pixel tables for the plane figure tests --===//
//
// The tables of data/plane_figures_expected.inc (made by
// data/plane_figures_expected.py) for the graph, points and complex plane
// tests: pixel positions written with one decimal, as the figures write them.
#pragma once

#include <vector>

namespace zu::figures::testing {

struct XY {
  const char* x;
  const char* y;
};
struct VectorExpected {
  const char* x1;
  const char* y1;
  const char* x2;
  const char* y2;
  const char* text_x;
  const char* text_y;
  const char* anchor;
  const char* text;
};
struct PlanePointExpected {
  const char* cx;
  const char* cy;
  const char* text_x;
  const char* text_y;
};

#include "figures/data/plane_figures_expected.inc"

} // namespace zu::figures::testing
