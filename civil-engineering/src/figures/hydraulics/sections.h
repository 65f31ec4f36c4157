//===- sections.h - Channel and conduit sections drawn to scale ---------------===//
//
// A rectangular or trapezoidal channel or a circular conduit in cross
// section, to scale, with its water up to the depth the capability concerns,
// the depth as a dimension, the width or diameter, at most one dashed level
// (the critical depth or the minimum specific energy) and the answer's values
// as labels in two columns under the drawing. The builders below read each
// key's numbers, spend at most one re-solve (the critical depth), and hand
// the drawing to channel_section_figure.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zu/figures/figure.h"

namespace zu::civil {

struct ChannelShape {
  enum class Kind { Rectangular, Trapezoidal, Circular };
  Kind kind = Kind::Rectangular;
  double b = 0;  // bottom width (m): rectangle and trapezoid
  double z = 0;  // side slope, horizontal per 1 vertical: trapezoid
  double d = 0;  // diameter (m): circle

  static ChannelShape rectangular(double b) { return {Kind::Rectangular, b, 0, 0}; }
  static ChannelShape trapezoidal(double b, double z) { return {Kind::Trapezoidal, b, z, 0}; }
  static ChannelShape circular(double d) { return {Kind::Circular, 0, 0, d}; }
};

// A level drawn dashed across the section, measured up from the bed or
// invert like the depth.
struct DashedLevel {
  std::string label;
  double level = 0;
  std::string cls;  // "zup-c" or "zup-c4"
};

// The section figure, kind "channel"; nothing for a depth or level that is
// not finite, a depth at or below 0, a shape that cannot be drawn (a width
// at or below 0, a trapezoid with b = z = 0, a circular depth above the
// diameter) or a scale that overflows.
std::optional<figures::Figure> channel_section_figure(const figures::FigureContext& ctx, std::string_view title,
                                                      std::string_view caption, double depth,
                                                      const ChannelShape& shape, std::string_view depth_label,
                                                      const std::optional<DashedLevel>& level,
                                                      const std::vector<std::string>& labels);

// The section figures of the hydraulics keys.
std::optional<figures::Figure> channel_froude_section(figures::FigureContext& ctx);
std::optional<figures::Figure> circular_channel_section_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> critical_depth_circular_section(figures::FigureContext& ctx);
std::optional<figures::Figure> critical_depth_trapezoidal_section(figures::FigureContext& ctx);
std::optional<figures::Figure> manning_partially_full_pipe_section(figures::FigureContext& ctx);
std::optional<figures::Figure> manning_rectangular_discharge_section(figures::FigureContext& ctx);
std::optional<figures::Figure> manning_trapezoidal_discharge_section(figures::FigureContext& ctx);
std::optional<figures::Figure> normal_depth_rectangular_section(figures::FigureContext& ctx);
std::optional<figures::Figure> normal_depth_trapezoidal_section(figures::FigureContext& ctx);
std::optional<figures::Figure> rectangular_channel_section_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> trapezoidal_channel_section_figure(figures::FigureContext& ctx);

} // namespace zu::civil
