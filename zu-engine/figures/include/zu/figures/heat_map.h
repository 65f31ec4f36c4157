//===- heat_map.h - Shaded value grids, sample spacing and text widths --------===//
//
// Three small pieces of the figure kit that model figures call directly:
// heat_map shades a grid of values over two axes from faint to strong, with
// the ring at a given point and a legend that shows the faintest and the
// strongest shade beside their values;
// sample_range spaces sample points evenly or geometrically between two ends;
// text_width estimates how wide a text is drawn, for layout decisions.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zu::figures {

// One column per x value, one cell per y value; a blank (or non-finite) cell
// is not drawn. Columns and cells beyond the axis values are not drawn but
// count towards the value range. The empty text when no cell holds a finite
// number or either axis has fewer than 2 values. The legend names the least
// and the greatest value, or the texts given in their place.
std::string heat_map(std::span<const double> xs, std::span<const double> ys,
                     const std::vector<std::vector<std::optional<double>>>& columns, double ring_x, double ring_y,
                     std::string_view x_title, std::string_view y_title, std::string_view marker, bool x_log,
                     bool y_log, std::string_view legend_low = {}, std::string_view legend_high = {});

// Where a map draws the ring of a marked point at (px, py): there, or, for a
// point outside the plot area (an input beyond the map's range), held 8 px
// inside its edge, never over the ticks; `outside` tells which.
struct RingPlace {
  double x = 0, y = 0;
  bool outside = false;
};
RingPlace ring_place(double px, double py);

// The note a map writes beside a ring held at its edge.
inline constexpr const char* kRingOutsideNote = "your input lies outside the map";

// The legend above the plot's right end: a swatch drawn as the faintest cell,
// the low text, "to", a swatch drawn as the strongest cell, the high text
// (both swatches half strength when the values do not spread).
void heat_legend(std::string& body, std::string_view low, std::string_view high, bool spread);

// max(count, 2) values from low to high, geometric when log is set and both
// ends are positive; high below low gives a descending list.
std::vector<double> sample_range(std::size_t count, bool log, double low, double high);

// The measured width of a 13 px text, bold ("zup-bt") or not ("zup-lt").
double text_width(std::string_view text, bool bold);

} // namespace zu::figures
