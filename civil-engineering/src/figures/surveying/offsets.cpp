//===- offsets.cpp - Area between a base line and a boundary from offsets -----===//
#include "figures/surveying/offsets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures/core/reading.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"

namespace zu::civil {

namespace fh = figure_helpers;
using figures::fixed1;

// Draws the area between a base line and a boundary from equally spaced offsets, without computing
// either area itself. The inputs and returned areas are read first, and nothing is drawn if a
// required one is missing. One frame then maps chainage and offset to drawing coordinates, and the
// mapped offset ends serve the shaded outline, the offset lines and the joined boundary. The
// pieces are appended to one body text, which is handed over with the caption at the end.
std::optional<figures::Figure> offsets_area_figure(figures::FigureContext& ctx) {
  // The offsets, their spacing and the returned areas; Simpson's is optional.
  const std::optional<std::vector<double>> offsets = number_list(ctx, "offsets");
  const std::optional<double> d = fh::input_number(ctx, "d");
  const std::optional<double> a_trap = returned_number(ctx, "A_trapezoidal");
  const std::optional<double> a_simp = returned_number(ctx, "A_simpson");
  // Two offsets are the least that span an interval, and the negated test turns away a NaN spacing
  // as well as zero or less.
  if (!offsets || offsets->size() < 2 || !d || !a_trap || !(*d > 0)) return std::nullopt;
  const std::size_t n = offsets->size();

  // The frame: the whole base line, and every offset with room above.
  double smallest = 0, biggest = 0;
  // Both bounds start at 0, so the base line stays in range even when every offset has the same
  // sign.
  for (double y : *offsets) {
    if (std::isnan(y)) continue;
    smallest = std::min(smallest, y);
    biggest = std::max(biggest, y);
  }
  fh::PlotFrame frame;
  // There is one spacing fewer than offsets: 5 offsets at 3 m end at chainage 12.
  frame.x = {0, static_cast<double>(n - 1) * *d, false};
  // A largest offset of 10 puts the top at about 11.8; the tiny term keeps the range from being
  // empty when all offsets are 0.
  frame.y = {smallest, 1.18 * biggest + 1e-9, false};
  const double base = fh::map_point(frame, 0, 0).second;
  std::vector<fh::Point> ends;
  for (std::size_t i = 0; i < n; ++i) ends.push_back(fh::map_point(frame, static_cast<double>(i) * *d, (*offsets)[i]));

  std::string body;
  fh::legend_rows(body, {{"area enclosed by the offsets", "zup-s", false}});
  fh::frame_axes(frame, body, "chainage along the base line (m)", "offset (m)", "");
  // The enclosed area.
  std::vector<fh::Point> outline{{frame.left, base}};
  // From the base line's left end through the offset ends to its right end; the closing Z returns
  // along the base.
  outline.insert(outline.end(), ends.begin(), ends.end());
  outline.emplace_back(frame.right, base);
  body += "<path class=\"zup-s\" d=\"" + fh::path_data(outline) + " Z\"/>";
  // The offsets, with their values while they have room.
  for (std::size_t i = 0; i < n; ++i) {
    const auto [px, py] = ends[i];
    body += "<path class=\"zup-c4\" d=\"M" + fixed1(px) + "," + fixed1(base) + " L" + fixed1(px) + "," +
            fixed1(py) + "\"/>";
    // The caption tests the same limit of 21, so the two must change together.
    if (n <= 21)
      fh::frame_text(frame, body, "middle", "zup-vt", figures::figure_number((*offsets)[i]), px, py - 7, false,
                     figures::line_anchor(px, base, px, py));
  }
  // The joined offsets and the returned areas.
  fh::path_line(body, ends, "zup-c", false);
  fh::clamped_text(body, "end", "zup-mt", "trapezoidal " + fh::returned_text(ctx, "A_trapezoidal", *a_trap) + " m^2", 500, 20);
  if (a_simp) fh::clamped_text(body, "end", "zup-vt", "Simpson " + fh::returned_text(ctx, "A_simpson", *a_simp) + " m^2", 500, 38);
  const std::string caption =
      "Offsets [" + fh::sig4_list(*offsets) + "] m taken every " + figures::fmt_si("m", *d) +
      " from a base line, joined by straight lines (the trapezoidal reading). Marked: the returned areas by the "
      "trapezoidal rule " +
      fh::returned_text(ctx, "A_trapezoidal", *a_trap) + " m^2" +
      (a_simp ? " and Simpson's rule " + fh::returned_text(ctx, "A_simpson", *a_simp) + " m^2" : std::string()) + "." +
      (n > 21 ? " With more than 21 offsets their values are listed here, not written on the drawing." : std::string());
  return figures::finish_model_figure(ctx, "diagram", "Area from offsets: trapezoidal and Simpson", 340, caption,
                                      body);
}

} // namespace zu::civil
