//===- plot_area.h - The plot area the generic and model figures share -------===//
//
// Every plot inside the 520 by 340 figure draws its data in one rectangle:
// the axes' tick texts sit to its left and below it, the legend row and the
// marker title above it. Its edges are whole pixels, written without a
// fraction where a figure names them.
//
#pragma once

#include <string>

namespace zu::figures {

struct PlotArea {
  double left;
  double top;
  double width;
  double height;
  constexpr double right() const { return left + width; }
  constexpr double bottom() const { return top + height; }
};

inline constexpr PlotArea kPlotArea{96, 44, 408, 234};

// An edge of the plot area as the figures write it ("96", "278").
std::string plot_edge_text(double edge);

// The attributes of the plot area's rectangle: x="96" y="44" width="408" height="234".
std::string plot_area_rect_attributes();

// The clip path of the plot area (its id "CLIPID", made unique by the document)
// and the opening of the group it clips; the caller closes the group.
std::string plot_area_clip_open();

} // namespace zu::figures
