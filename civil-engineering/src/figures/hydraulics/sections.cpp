//===- sections.cpp - Channel and conduit sections drawn to scale -------------===//
#include "figures/hydraulics/sections.h"

#include <array>
#include <cmath>

#include "figures/hydraulics/drawing.h"
#include "figures/core/reading.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/svg.h"

namespace zu::civil {

using figure_helpers::sig4;

using figures::fixed1;

namespace {

// The dashed level across the section from x1 to x2.
void dashed_level_path(figures::FigureCanvas& canvas, const DashedLevel& level, double x1, double x2, double y) {
  // The class name goes into an attribute and comes from the caller's level, so it is escaped
  // first.
  canvas.body += "<path class=\"" + xml_escape(level.cls) + "\" stroke-dasharray=\"6 4\" d=\"M" + fixed1(x1) +
                 "," + fixed1(y) + " L" + fixed1(x2) + "," + fixed1(y) + "\"/>";
}

// The channel's outline, heavier than the water's lines so that it reads on
// top of the fill.
void channel_outline(figures::FigureCanvas& canvas, const std::vector<Point>& points) {
  // The path is never closed with a Z, so the channel stays open between its last and first
  // points, which is where the top of the section is.
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i)
    d += (i == 0 ? "M" : " L") + fixed1(points[i].first) + "," + fixed1(points[i].second);
  canvas.body += "<path class=\"zup-k\" stroke-width=\"3\" d=\"" + d + "\"/>";
}

// The centre is fixed at x 270, the axis the three section shapes share. An empty stroke_width
// leaves the attribute out, so the width is then left to the class.
void circle_element(figures::FigureCanvas& canvas, std::string_view cls, std::string_view stroke_width, double cy,
                    double r) {
  canvas.body += "<circle class=\"" + std::string(cls) + "\"";
  if (!stroke_width.empty()) canvas.body += " stroke-width=\"" + std::string(stroke_width) + "\"";
  canvas.body += " cx=\"270.0\" cy=\"" + fixed1(cy) + "\" r=\"" + fixed1(r) + "\"/>";
}

// The numbers a branch reads, all present or none.
template <std::size_t N>
std::optional<std::array<double, N>> known_numbers(const figures::FigureContext& ctx,
                                                   const std::array<std::string_view, N>& names) {
  // The values come back in the order of the names, and callers unpack them by position.
  // Reordering the names without the matching structured binding would swap two quantities without
  // a compile error, since all are doubles.
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::optional<double> v = figure_helpers::known_number(ctx, names[i]);
    if (!v) return std::nullopt;
    out[i] = *v;
  }
  return out;
}

std::string q_text(double q) { return figure_helpers::value_with_unit(q, "m^3/s"); }
std::string depth_label(double y) { return "y = " + metres_text(y); }

// Where a section is drawn: the depth (m), the drawn height (m), the pixels
// per metre, and the bed, the water surface and the dashed level (px).
struct SectionLevels {
  // Pixel levels grow downwards as in SVG, so the water surface y_w has a smaller value than the
  // bed y_bed. Heights in metres are measured up from the bed and become pixels as y_bed minus
  // height times s.
  double y;
  double h_s;
  double s;
  double y_bed;
  double y_w;
  // Stays 0 when there is no dashed level; the drawing functions read it only after testing the
  // optional, so 0 is not a marker.
  double y_l;
};

// The scale and levels by shape, the drawing reaching down from its top to
// the bed. The shape's own numbers must be finite: an infinite width or
// slope would collapse the scale to 0 and draw nothing recognisable.
std::optional<SectionLevels> section_levels(const ChannelShape& shape, double y, double y_top,
                                            const std::optional<DashedLevel>& level) {
  double h_s = 0, s = 0, top = 0;
  switch (shape.kind) {
    case ChannelShape::Kind::Rectangular:
      // The negated comparison also turns away NaN, for which every ordinary comparison is false.
      // The other shape checks here are written the same way.
      if (!std::isfinite(shape.b) || !(shape.b > 0)) return std::nullopt;
      // The walls rise 30 percent above the higher of water and dashed level. With b = 2 and y_top
      // = 1 the height is 1.3 m, the limits are 125 and 115.4 px per metre, and the smaller one
      // wins, putting the bed at 34 + 150 = 184.
      h_s = 1.3 * y_top;
      s = std::fmin(250 / shape.b, 150 / h_s);
      top = 34;
      break;
    case ChannelShape::Kind::Trapezoidal:
      if (!std::isfinite(shape.b) || !std::isfinite(shape.z)) return std::nullopt;
      // A bed width of 0 gives a triangle and a side slope of 0 gives vertical walls. Both at once
      // would leave a top width of 0 to divide by, so their sum must be positive.
      if (!(shape.b >= 0) || !(shape.z >= 0) || !(shape.b + shape.z > 0)) return std::nullopt;
      h_s = 1.25 * y_top;
      // The width limit applies to the top of the banks, the widest place. With b = 3, z = 2 and
      // y_top = 1 the height is 1.25 m and the top width 8 m, so s is the smaller of 41.25 and
      // 120, and the bed lies at about 99.6.
      s = std::fmin(330 / (shape.b + 2 * shape.z * h_s), 150 / h_s);
      top = 48;
      break;
    case ChannelShape::Kind::Circular:
      // The tiny allowance lets a full pipe through when rounding has left the depth a hair above
      // D; a depth clearly over the diameter gives no figure.
      if (!std::isfinite(shape.d) || !(shape.d > 0) || !(y <= 1.000000001 * shape.d)) return std::nullopt;
      // The whole circle is always shown, and a level above its crown stretches the height
      // further. With D = 1 and a level at 1.1 the scale is 176 / 1.1 = 160, so the circle is 160
      // px across and the level sits 16 px over it.
      h_s = std::fmax(y_top, shape.d);
      s = std::fmin(180 / shape.d, 176 / h_s);
      top = 34;
      break;
  }
  // Very small dimensions can push the scale to infinity and very large ones can bring it to 0.
  // Either would put unusable coordinates into the paths, so both end without a figure.
  if (!std::isfinite(h_s * s) || !(s > 0)) return std::nullopt;
  const double y_bed = top + h_s * s;
  // The subtraction from y_bed turns heights above the bed into downward pixel coordinates.
  return SectionLevels{y, h_s, s, y_bed, y_bed - y * s, level ? y_bed - level->level * s : 0};
}

// A rectangular channel: walls up to the top of the drawing, the width under
// the bed.
void draw_rectangular(figures::FigureCanvas& canvas, const ChannelShape& shape, const SectionLevels& at,
                      std::string_view depth_label_text, const std::optional<DashedLevel>& level) {
  const double s = at.s, y_bed = at.y_bed, y_w = at.y_w, y_l = at.y_l;
  // Here w is half the width in pixels. The 250 px limit in section_levels keeps it at 125 or
  // less, so the walls stay between x 145 and 395 and leave room for the dimension and the level's
  // label.
  const double w = shape.b * s / 2, x_l = 270 - w, x_r = 270 + w;
  ground_line(canvas, x_l - 14, x_r + 14, y_bed + 1);
  water_body(canvas, {{x_l, y_bed}, {x_l, y_w}, {x_r, y_w}, {x_r, y_bed}}, {{x_l, y_w}, {x_r, y_w}});
  // The 34 must equal the top chosen for this shape in section_levels, or the walls would no
  // longer have the drawn height. The outline follows the water because SVG paints later elements
  // over earlier ones.
  channel_outline(canvas, {{x_l, 34}, {x_l, y_bed}, {x_r, y_bed}, {x_r, 34}});
  surface_marker(canvas, x_r - 22, y_w);
  depth_dimension(canvas, depth_label_text, true, x_l - 22, y_bed, y_w);
  figures::anchored_text(canvas, "middle", "zup-lt", "b = " + metres_text(shape.b), 270, y_bed + 28,
                         figures::line_anchor(x_l, y_bed, x_r, y_bed));
  if (level) {
    // The line stops 2 px short of each wall's centre line, clear of the 3 px wall stroke.
    dashed_level_path(canvas, *level, x_l + 2, x_r - 2, y_l);
    figures::anchored_text(canvas, "start", "zup-lt", level->label, x_r + 10, y_l + 4,
                           figures::line_anchor(x_l + 2, y_l, x_r - 2, y_l));
  }
}

// A trapezoidal channel: the sloping sides to the drawn height, the bed width
// under it and the side slope above.
void draw_trapezoidal(figures::FigureCanvas& canvas, const ChannelShape& shape, const SectionLevels& at,
                      std::string_view depth_label_text, const std::optional<DashedLevel>& level) {
  const double y = at.y, h_s = at.h_s, s = at.s, y_bed = at.y_bed, y_w = at.y_w, y_l = at.y_l;
  const double b = shape.b, z = shape.z;
  const double x_bl = 270 - b * s / 2, x_br = 270 + b * s / 2;
  // At a height h above the bed the half width is b / 2 + z * h, because each bank moves out z
  // metres per metre of rise. For b = 3, z = 2, y = 1 and s = 41.25 that is 3.5 m or 144.4 px, so
  // the water starts at about x 125.6.
  const double x_wl = 270 - (b / 2 + z * y) * s, x_wr = 270 + (b / 2 + z * y) * s;
  const double x_tl = 270 - (b / 2 + z * h_s) * s, x_tr = 270 + (b / 2 + z * h_s) * s;
  water_body(canvas, {{x_bl, y_bed}, {x_wl, y_w}, {x_wr, y_w}, {x_br, y_bed}}, {{x_wl, y_w}, {x_wr, y_w}});
  // The upper corners use the width at h_s, so their y must be the 48 that section_levels takes as
  // the top for this shape. A different value here would change the slope of the drawn banks and
  // leave the water's corners off them.
  channel_outline(canvas, {{x_tl, 48}, {x_bl, y_bed}, {x_br, y_bed}, {x_tr, 48}});
  ground_line(canvas, x_bl, x_br, y_bed + 1);
  surface_marker(canvas, x_wr - 22, y_w);
  // Measured from the bank's top corner, the leftmost point of the section, so the dimension stays
  // clear of the sloping side.
  depth_dimension(canvas, depth_label_text, true, x_tl - 18, y_bed, y_w);
  figures::anchored_text(canvas, "middle", "zup-lt", "b = " + metres_text(b), 270, y_bed + 28,
                         figures::line_anchor(x_bl, y_bed, x_br, y_bed));
  figures::anchored_text(canvas, "middle", "zup-lt", "side slope " + sig4(z) + "H : 1V", x_tl, 40);
  if (level) {
    // The same half width rule at the level's height makes the dashed line end exactly on the
    // banks, above or below the water.
    const double half_w = (b / 2 + z * level->level) * s;
    dashed_level_path(canvas, *level, 270 - half_w, 270 + half_w, y_l);
    figures::anchored_text(canvas, "end", "zup-lt", level->label, 270 + half_w - 30, y_l - 6,
                           figures::line_anchor(270 - half_w, y_l, 270 + half_w, y_l));
  }
}

// A circular conduit: the water as a segment, or the whole circle when full;
// the diameter beside it.
void draw_circular(figures::FigureCanvas& canvas, const ChannelShape& shape, const SectionLevels& at,
                   std::string_view depth_label_text, const std::optional<DashedLevel>& level) {
  const double y = at.y, s = at.s, y_bed = at.y_bed, y_w = at.y_w, y_l = at.y_l;
  // The lowest point of the circle rests on the bed, so the centre lies one radius above it.
  const double r = shape.d * s / 2, c_y = y_bed - r, x_l = 270 - r, x_r = 270 + r;
  ground_line(canvas, x_l - 20, x_r + 20, y_bed + 1);
  // At full depth the chord shrinks to a point, and SVG leaves out an arc whose two ends coincide.
  // The water is therefore a plain circle here, without a surface line.
  if (y >= 0.999999999 * shape.d) {
    circle_element(canvas, "zup-s3", "", c_y, r);
  } else {
    // Half the chord at the water level, by Pythagoras from the radius and the distance to the
    // centre. With r = 88 and the surface 44 px off the centre it is the root of 5808, about 76.2.
    // The floor at 0 keeps a rounding error from reaching the root as a negative number.
    const double c = std::sqrt(std::fmax(0.0, r * r - (c_y - y_w) * (c_y - y_w)));
    // A surface above the centre means a pipe more than half full, whose wetted arc exceeds 180
    // degrees and needs the large-arc flag. The sweep flag stays 0 in both cases, which takes the
    // arc from the left end through the bottom to the right end.
    const char* large_arc = c_y > y_w ? "1" : "0";
    canvas.body += "<path class=\"zup-s3\" d=\"M" + fixed1(270 - c) + "," + fixed1(y_w) + " A" + fixed1(r) + "," +
                   fixed1(r) + " 0 " + large_arc + " 0 " + fixed1(270 + c) + "," + fixed1(y_w) + " Z\"/>";
    styled_path(canvas, {{270 - c, y_w}, {270 + c, y_w}}, "zup-c3");
  }
  // The wall comes after the water so that the fill cannot cover it.
  circle_element(canvas, "zup-k", "2.4", c_y, r);
  depth_dimension(canvas, depth_label_text, true, x_l - 24, y_bed, y_w);
  if (level) {
    // The line runs 12 px past the circle on both sides, so a level above the crown, where no
    // chord exists, still has a definite length.
    dashed_level_path(canvas, *level, x_l - 12, x_r + 12, y_l);
    figures::anchored_text(canvas, "start", "zup-lt", level->label, x_r + 18, y_l + 4,
                           figures::line_anchor(x_l - 12, y_l, x_r + 12, y_l));
  }
  // The diameter as a dimension under the ground line, its label on it, as
  // a rectangular channel's width is: beside the circle it read as the
  // label of the dashed level.
  const double dim_y = y_bed + 12;
  // The span is exactly the circle's width at bed scale, and the two strokes after it are its end
  // ticks, 10 px tall.
  figures::polyline_path(canvas.body, {{x_l, dim_y}, {x_r, dim_y}});
  figures::polyline_path(canvas.body, {{x_l, dim_y - 5}, {x_l, dim_y + 5}});
  figures::polyline_path(canvas.body, {{x_r, dim_y - 5}, {x_r, dim_y + 5}});
  figures::anchored_text(canvas, "middle", "zup-lt", "D = " + metres_text(shape.d), 270, y_bed + 28,
                         figures::line_anchor(x_l, dim_y, x_r, dim_y));
}

} // namespace

// The common path of the section figures below: check the depth and level, fix scale and levels,
// size the canvas, draw the shape, then place the labels. A refused depth, level or shape gives no
// figure, so the callers pass their numbers on without range checks of their own. The depth drawn
// may be a given one or a returned one; the labels are printed as they come.
std::optional<figures::Figure> channel_section_figure(const figures::FigureContext& ctx, std::string_view title,
                                                      std::string_view caption, double depth,
                                                      const ChannelShape& shape, std::string_view depth_label_text,
                                                      const std::optional<DashedLevel>& level,
                                                      const std::vector<std::string>& labels) {
  const double y = depth;
  // The depth and the level decide the drawn height.
  if (!std::isfinite(y) || !(y > 0)) return std::nullopt;
  // A NaN level has to be caught here: fmax ignores a NaN operand, so y_top would look normal and
  // the NaN would surface only in the dashed line's coordinates.
  if (level && !std::isfinite(level->level)) return std::nullopt;
  // The higher of the two decides the drawn height, so a dashed level above the water still falls
  // inside the section.
  const double y_top = level ? std::fmax(y, level->level) : y;

  const std::optional<SectionLevels> at = section_levels(shape, y, y_top, level);
  if (!at) return std::nullopt;

  // The labels stand in two columns under the drawing; the height is set
  // before anything is drawn, since texts are kept inside it.
  const std::size_t n = labels.size();
  // Rounds up, so five labels split into three on the left and two on the right, and the left
  // column alone sets the number of rows.
  const std::size_t half = n - n / 2;
  const double labels_top = at->y_bed + 50;
  figures::FigureCanvas canvas;
  canvas.width = 520;
  // With the bed at 184 and five labels, the first row is at 234, the third at 268 and the height
  // is 289. Without labels the canvas still ends 54 px under the bed, below the width or diameter
  // text at 28.
  canvas.height = labels_top + 17 * static_cast<double>(half) + 4;

  switch (shape.kind) {
    case ChannelShape::Kind::Rectangular: draw_rectangular(canvas, shape, *at, depth_label_text, level); break;
    case ChannelShape::Kind::Trapezoidal: draw_trapezoidal(canvas, shape, *at, depth_label_text, level); break;
    case ChannelShape::Kind::Circular: draw_circular(canvas, shape, *at, depth_label_text, level); break;
  }

  // The labels: the larger half on the left.
  for (std::size_t i = 0; i < n; ++i) {
    const bool left = i < half;
    // The right column counts from 0 again: of five labels, index 3 is its first row, level with
    // index 0.
    const std::size_t row = left ? i : i - half;
    figures::anchored_text(canvas, "start", "zup-vt", labels[i], left ? 90 : 320,
                           labels_top + 17 * static_cast<double>(row));
  }
  // The height depends on the bed and the label count, so the computed value is handed on, not a
  // constant.
  return figures::finish_model_figure(ctx, "channel", title, canvas.height, caption, canvas.body);
}

// [SECTION] The keys' sections

std::optional<figures::Figure> channel_froude_section(figures::FigureContext& ctx) {
  // The count is spelled out because a braced list of names cannot deduce N. Any one missing
  // number ends the figure.
  const auto k = known_numbers<3>(ctx, {"Q", "b", "y"});
  if (!k) return std::nullopt;
  const auto [q, b, y] = *k;
  // The critical depth comes from a separate solve on Q and b, since the depth y plays no part in
  // it. If that solve yields nothing there is no figure, because the caption and dashed line both
  // need it.
  const std::optional<double> yc = solve_other_number(ctx, "critical_depth_rectangular", {{"Q", q}, {"b", b}}, "yc");
  if (!yc) return std::nullopt;
  std::vector<std::string> labels = output_labels(ctx, velocity_froude_labels());
  // The regime is a word, not a number, so it is read as text, and the answer pointer is tested
  // before it is followed.
  const std::optional<std::string> regime =
      ctx.answer != nullptr ? figures::answer_field_text(ctx.answer->values, "regime") : std::nullopt;
  if (!regime) return std::nullopt;
  // Appended before the caption is built, so the regime appears both as the last label and at the
  // end of the caption's list.
  labels.push_back(*regime);
  const std::string caption = "Rectangular channel carrying Q = " + q_text(q) + ", b = " + metres_text(b) +
                              " at depth y = " + metres_text(y) + " (to scale); dashed: the critical depth yc = " +
                              metres_text(*yc) + " from the model's critical-depth capability. Marked: the returned " +
                              join(labels, ", ") + ".";
  // Comparing the two lines shows the regime: water below the dashed yc is supercritical, above it
  // subcritical. For y = 0.5 and yc = 0.8 the walls are drawn 1.3 * 0.8 = 1.04 m high, so the
  // dashed line stays between them.
  return channel_section_figure(ctx, "Froude number and flow regime", caption, y, ChannelShape::rectangular(b),
                                depth_label(y), DashedLevel{"yc = " + metres_text(*yc), *yc, "zup-c"}, labels);
}

// Both dimensions are given ones, so the answer supplies just the labels. A depth above D is
// turned away later, in section_levels.
std::optional<figures::Figure> circular_channel_section_figure(figures::FigureContext& ctx) {
  const auto k = known_numbers<2>(ctx, {"D", "y"});
  if (!k) return std::nullopt;
  const auto [d, y] = *k;
  const std::vector<std::string> labels = output_labels(ctx, circular_section_labels());
  const std::string caption = "Circular conduit flowing part full (D = " + metres_text(d) + ", y = " + metres_text(y) +
                              "), to scale. Marked: the returned " + join(labels, ", ") +
                              " (\u03B8: the central angle of the wetted arc).";
  return channel_section_figure(ctx, "Part-full circular conduit: wetted section", caption, y,
                                ChannelShape::circular(d), depth_label(y), std::nullopt, labels);
}

// Here the depth drawn is the returned yc, while Q appears only in the caption. Emin is an energy
// head measured from the bed in metres, so it can share the section's scale; when it exceeds D it
// shrinks the circle to make room.
std::optional<figures::Figure> critical_depth_circular_section(figures::FigureContext& ctx) {
  const auto k = known_numbers<2>(ctx, {"Q", "D"});
  if (!k) return std::nullopt;
  const auto [q, d] = *k;
  const std::optional<double> yc = returned_number(ctx, "yc");
  const std::optional<double> emin = returned_number(ctx, "Emin");
  if (!yc || !emin) return std::nullopt;
  const std::vector<std::string> labels = output_labels(ctx, critical_flow_labels());
  const std::string caption = "Circular conduit carrying Q = " + q_text(q) + ", D = " + metres_text(d) +
                              ", to scale at the returned critical depth. Marked: " + join(labels, ", ") +
                              " (the minimum specific energy as the dashed level).";
  return channel_section_figure(ctx, "Critical depth in a circular conduit", caption, *yc, ChannelShape::circular(d),
                                depth_label(*yc), DashedLevel{"Emin = " + metres_text(*emin), *emin, "zup-c4"},
                                labels);
}

// Works like the circular case, with the banks carried up past Emin. For b = 2, z = 1, yc = 1 and
// Emin = 1.4 the scale is 60, the bed is at 153, the water at 93 and the dashed level at 69.
std::optional<figures::Figure> critical_depth_trapezoidal_section(figures::FigureContext& ctx) {
  const auto k = known_numbers<3>(ctx, {"Q", "b", "z"});
  if (!k) return std::nullopt;
  const auto [q, b, z] = *k;
  const std::optional<double> yc = returned_number(ctx, "yc");
  const std::optional<double> emin = returned_number(ctx, "Emin");
  if (!yc || !emin) return std::nullopt;
  const std::vector<std::string> labels = output_labels(ctx, critical_flow_labels());
  const std::string caption = "Trapezoidal channel carrying Q = " + q_text(q) + ", b = " + metres_text(b) +
                              ", z = " + sig4(z) + " H:1V, drawn to scale at the returned critical depth. Marked: " +
                              join(labels, ", ") + " (the minimum specific energy as the dashed level).";
  return channel_section_figure(ctx, "Critical depth in a trapezoidal channel", caption, *yc,
                                ChannelShape::trapezoidal(b, z), depth_label(*yc),
                                DashedLevel{"Emin = " + metres_text(*emin), *emin, "zup-c4"}, labels);
}

// The slope and the roughness n do not affect the drawing, only the caption, yet the figure is
// withheld if either is unknown.
std::optional<figures::Figure> manning_partially_full_pipe_section(figures::FigureContext& ctx) {
  const auto k = known_numbers<4>(ctx, {"D", "y", "S", "n"});
  if (!k) return std::nullopt;
  const auto [d, y, slope, n] = *k;
  const std::vector<std::string> labels = output_labels(ctx, manning_pipe_labels());
  const std::string caption = "A pipe flowing part full (D = " + metres_text(d) + ", y = " + metres_text(y) +
                              ", S = " + sig4(slope) + ", n = " + sig4(n) +
                              "), section to scale. Marked: the returned " + join(labels, ", ") + " (Manning).";
  return channel_section_figure(ctx, "Part-full pipe: Manning discharge", caption, y, ChannelShape::circular(d),
                                depth_label(y), std::nullopt, labels);
}

// The section follows from b and y alone; the slope and n are read for the caption.
std::optional<figures::Figure> manning_rectangular_discharge_section(figures::FigureContext& ctx) {
  const auto k = known_numbers<4>(ctx, {"b", "y", "S", "n"});
  if (!k) return std::nullopt;
  const auto [b, y, slope, n] = *k;
  const std::vector<std::string> labels = output_labels(ctx, manning_discharge_labels());
  const std::string caption = "Uniform flow in a rectangular channel (b = " + metres_text(b) + ", y = " +
                              metres_text(y) + ", S = " + sig4(slope) + ", n = " + sig4(n) +
                              "), section to scale. Marked: the returned " + join(labels, ", ") + " (Manning).";
  return channel_section_figure(ctx, "Manning discharge of a rectangular channel", caption, y,
                                ChannelShape::rectangular(b), depth_label(y), std::nullopt, labels);
}

// The fifth number, z, is what sets this apart from the rectangular case: it shapes the banks and
// is printed as a horizontal-to-vertical ratio.
std::optional<figures::Figure> manning_trapezoidal_discharge_section(figures::FigureContext& ctx) {
  const auto k = known_numbers<5>(ctx, {"b", "y", "z", "S", "n"});
  if (!k) return std::nullopt;
  const auto [b, y, z, slope, n] = *k;
  const std::vector<std::string> labels = output_labels(ctx, manning_discharge_labels());
  const std::string caption = "Uniform flow in a trapezoidal channel (b = " + metres_text(b) + ", y = " +
                              metres_text(y) + ", z = " + sig4(z) + " H:1V, S = " + sig4(slope) + ", n = " + sig4(n) +
                              "), section to scale. Marked: the returned " + join(labels, ", ") + " (Manning).";
  return channel_section_figure(ctx, "Manning discharge of a trapezoidal channel", caption, y,
                                ChannelShape::trapezoidal(b, z), depth_label(y), std::nullopt, labels);
}

std::optional<figures::Figure> normal_depth_rectangular_section(figures::FigureContext& ctx) {
  const auto k = known_numbers<4>(ctx, {"Q", "b", "S", "n"});
  if (!k) return std::nullopt;
  const auto [q, b, slope, n] = *k;
  // The returned depth is checked before the second solve, so an answer without yn does not cost
  // one.
  const std::optional<double> yn = returned_number(ctx, "yn");
  if (!yn) return std::nullopt;
  // Slope and roughness are left out because critical depth depends only on the discharge and the
  // section.
  const std::optional<double> yc = solve_other_number(ctx, "critical_depth_rectangular", {{"Q", q}, {"b", b}}, "yc");
  if (!yc) return std::nullopt;
  const std::vector<std::string> labels = output_labels(ctx, normal_depth_rectangular_labels());
  const std::string caption = "Rectangular channel carrying Q = " + q_text(q) + ", b = " + metres_text(b) +
                              ", S = " + sig4(slope) + ", n = " + sig4(n) +
                              ", drawn to scale at the returned normal depth (" + join(labels, ", ") +
                              "); dashed: the critical depth yc = " + metres_text(*yc) +
                              " from the model's critical-depth capability.";
  // The water is at yn and the dashed line at yc, so water above the line means a mild slope and
  // water below it a steep one.
  return channel_section_figure(ctx, "Normal depth in a rectangular channel", caption, *yn,
                                ChannelShape::rectangular(b), depth_label(*yn),
                                DashedLevel{"yc = " + metres_text(*yc), *yc, "zup-c"}, labels);
}

std::optional<figures::Figure> normal_depth_trapezoidal_section(figures::FigureContext& ctx) {
  const auto k = known_numbers<5>(ctx, {"Q", "b", "z", "S", "n"});
  if (!k) return std::nullopt;
  const auto [q, b, z, slope, n] = *k;
  const std::optional<double> yn = returned_number(ctx, "yn");
  if (!yn) return std::nullopt;
  // The side slope goes in as well, since the critical depth of a trapezoid depends on how the
  // section widens.
  const std::optional<double> yc =
      solve_other_number(ctx, "critical_depth_trapezoidal", {{"Q", q}, {"b", b}, {"z", z}}, "yc");
  if (!yc) return std::nullopt;
  const std::vector<std::string> labels = output_labels(ctx, normal_depth_trapezoidal_labels());
  const std::string caption = "Trapezoidal channel carrying Q = " + q_text(q) + ", b = " + metres_text(b) +
                              ", z = " + sig4(z) + " H:1V, S = " + sig4(slope) + ", n = " + sig4(n) +
                              ", drawn to scale at the returned normal depth (" + join(labels, ", ") +
                              "); dashed: the critical depth yc = " + metres_text(*yc) +
                              " from the model's critical-depth capability.";
  return channel_section_figure(ctx, "Normal depth in a trapezoidal channel", caption, *yn,
                                ChannelShape::trapezoidal(b, z), depth_label(*yn),
                                DashedLevel{"yc = " + metres_text(*yc), *yc, "zup-c"}, labels);
}

// With no dashed level, the water depth alone sets the height: the walls end at 1.3 times y.
std::optional<figures::Figure> rectangular_channel_section_figure(figures::FigureContext& ctx) {
  const auto k = known_numbers<2>(ctx, {"b", "y"});
  if (!k) return std::nullopt;
  const auto [b, y] = *k;
  const std::vector<std::string> labels = output_labels(ctx, section_geometry_labels());
  const std::string caption = "Rectangular channel (b = " + metres_text(b) + ", y = " + metres_text(y) +
                              ") drawn to scale with its water. Marked: the returned " + join(labels, ", ") + ".";
  return channel_section_figure(ctx, "Rectangular channel: wetted section", caption, y, ChannelShape::rectangular(b),
                                depth_label(y), std::nullopt, labels);
}

// With no dashed level the banks end at 1.25 times y. A z of 0 is accepted and drawn with upright
// sides.
std::optional<figures::Figure> trapezoidal_channel_section_figure(figures::FigureContext& ctx) {
  const auto k = known_numbers<3>(ctx, {"b", "y", "z"});
  if (!k) return std::nullopt;
  const auto [b, y, z] = *k;
  const std::vector<std::string> labels = output_labels(ctx, section_geometry_labels());
  const std::string caption = "Trapezoidal channel (b = " + metres_text(b) + ", y = " + metres_text(y) +
                              ", side slope z = " + sig4(z) +
                              " horizontal to 1 vertical) drawn to scale with its water. Marked: the returned " +
                              join(labels, ", ") + ".";
  return channel_section_figure(ctx, "Trapezoidal channel: wetted section", caption, y,
                                ChannelShape::trapezoidal(b, z), depth_label(y), std::nullopt, labels);
}

} // namespace zu::civil
