//===- heat_map.h - Shaded value grids, sample spacing and text widths --------===//
//
// Three small pieces of the figure kit that model figures call directly:
// heat_map shades a grid of values over two axes from light to dark, with the
// ring at a given point and a legend naming the lightest and darkest value;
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
// number or either axis has fewer than 2 values.
std::string heat_map(std::span<const double> xs, std::span<const double> ys,
                     const std::vector<std::vector<std::optional<double>>>& columns, double ring_x, double ring_y,
                     std::string_view x_title, std::string_view y_title, std::string_view marker, bool x_log,
                     bool y_log);

// max(count, 2) values from low to high, geometric when log is set and both
// ends are positive; high below low gives a descending list.
std::vector<double> sample_range(std::size_t count, bool log, double low, double high);

// The characters of the text times 7.9 px when bold, else 7.2 px.
double text_width(std::string_view text, bool bold);

} // namespace zu::figures
