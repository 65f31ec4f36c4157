//===- thiessen.h - Areal rainfall by Thiessen polygons -----------------------===//
//
// Each gauge stands for the part of the catchment nearer to it than to any
// other gauge; the catchment mean is the area-weighted mean of the readings.
// Coordinates are plain numbers (km as given) and rainfall plain depths (mm
// as given): nothing is converted.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {mean, areas, weights, arithmetic_mean, catchment_area}. The cell of gauge
// i is the boundary clipped by the bisector half-plane of every other gauge;
// weight_i = area_i / A, mean = sum weight_i rain_i. Needs two or more
// gauges at distinct points, rainfall zero or positive, and a simple
// boundary of three or more vertices, either orientation, enclosing area.
// A gauge whose cell misses the catchment gets area 0.0 but still counts in
// the arithmetic mean.
PyResult thiessen_polygon_rainfall(PyValue gx, PyValue gy, PyValue rain, PyValue bx, PyValue by);

} // namespace zu::civil
