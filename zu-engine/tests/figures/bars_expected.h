//===- bars_expected.h - Expected tables for the bar, heat map and series tests --===//
//
// The tables of data/bars_expected.inc (made by data/bars_expected.py) for
// the bar, cell, heat map, series and sample range tests.
#pragma once

#include <cstddef>
#include <vector>

namespace zu::figures::testing {

struct BarExpected {
  const char* base;
  std::vector<std::vector<const char*>> bars;  // x, y, width, height, value text x, y
};
struct HeatCellsExpected {
  const char* size;
  const char* left;
  int font;
  std::vector<std::vector<const char*>> cells;  // class, x, y, opacity
};
struct HeatMapExpected {
  const char* legend;
  const char* ring_x;
  const char* ring_y;
  std::vector<std::vector<const char*>> cells;  // x, y, width, height, opacity
};
struct SeriesExpected {
  const char* zero;
  std::vector<std::vector<const char*>> dots;  // cx, cy
};
struct SampleRangeCase {
  std::size_t count;
  bool log;
  double low, high;
  std::vector<double> values;
};

#include "figures/data/bars_expected.inc"

} // namespace zu::figures::testing
