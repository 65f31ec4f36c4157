//===- field_map.h - An output mapped over two inputs, one solve per cell -----===//
//
// A field map shows how one output of a capability changes when two of its
// numeric inputs vary together: the plane of the two inputs is cut into a
// grid, every cell is one re-solve of the capability, shaded light to dark
// by the output (on a log10 scale when the values span more than two
// decades), with iso-lines, the given point marked with its value and blank
// cells where the model refuses the inputs. A map comes out whole or not at
// all; every failure gives no figure and no message. The re-solves go
// through bounded_resolve, so an open HookAllowance bounds them.
//
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figure_helpers/kit.h"
#include "zu/figures/figure.h"

namespace zu::figure_helpers {

// One column per x sample, one cell per y sample; a cell is empty or finite.
using FieldGrid = std::vector<std::vector<std::optional<double>>>;

// One iso-line segment in pixels: (x1, y1), (x2, y2).
using Segment = std::pair<Point, Point>;

// The overrides of one cell's re-solve, made from its (x, y).
using OverrideMaker = std::function<std::vector<std::pair<std::string, double>>(double, double)>;
// SVG text drawn over the field, given the field's point mapper.
using OverlayWriter = std::function<std::string(const LogAxisMap&)>;

// The grid with every value v as log10 v; empty cells stay empty.
FieldGrid log10_cells(const FieldGrid& grid);

// The whole numbers strictly between log10 min and log10 max, ascending, at
// most the first 8.
std::vector<double> decade_levels(double min, double max);

// format_sig 4 of 10^L under logarithmic shading, of L otherwise.
std::vector<std::string> level_texts(const std::vector<double>& levels, bool log_shading);

// The segments of one level crossing the grid's cell squares, in square
// order (columns outer); a square with an empty corner is skipped and a
// saddle gives two segments. Corners are placed by their samples on the frame.
std::vector<Segment> trace_level(const FieldGrid& grid, const std::vector<double>& xs, const std::vector<double>& ys,
                                 const PlotFrame& frame, double level);

// The midpoint of the first of the segments numbered n/2, n/4, 3n/4, n/8,
// 7n/8 that is clear of the marker at (px, py) and of its value label.
std::optional<Point> iso_label_spot(const std::vector<Segment>& segments, double px, double py);

// The grid for the solves left: 21 x 15 from 315, 11 x 9 from 99, else none.
std::optional<std::pair<std::size_t, std::size_t>> field_grid_size(std::uint64_t solves_left);

// The output over the two ranges (21 x 15 or 11 x 9 cells by the solves
// left), kind "field", height 340. Needs the given x, y (SI or typed) and
// output (given or returned), ranges with hi above lo (lo above 0 when
// logarithmic) and a third of the cells solved.
std::optional<figures::Figure> field_map(figures::FigureContext& ctx, std::string_view x, const ScaleRange& x_range,
                                         std::string_view y, const ScaleRange& y_range, std::string_view out);

// The same drawing over caller-given samples: the whole grid must fit the
// solves left (it is never shrunk); each cell's overrides come from the
// maker; the overlay is drawn over the iso-lines; iso labels stay at the
// middle segment. The caption starts with the caller's opening.
struct SampledField {
  std::string kind;
  std::string x;
  double mark_x = 0;
  double mark_y = 0;
  std::vector<double> xs;
  bool x_log = false;
  std::string y;
  std::vector<double> ys;
  bool y_log = false;
  std::string out;
  OverrideMaker overrides;
  OverlayWriter overlay;  // may be empty: nothing drawn over the field
  std::string title;
  std::string caption_opening;
};
std::optional<figures::Figure> sampled_field_map(figures::FigureContext& ctx, const SampledField& field);

} // namespace zu::figure_helpers
