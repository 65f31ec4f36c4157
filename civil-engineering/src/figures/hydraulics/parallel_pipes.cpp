//===- parallel_pipes.cpp - Pipes in parallel between two junctions, in plan --===//
#include "figures/hydraulics/parallel_pipes.h"

#include <string>
#include <vector>

#include "figures/hydraulics/drawing.h"
#include "figures/core/reading.h"
#include "zu/base/text.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"

namespace zu::civil {

// Draws two to five pipes side by side between junctions A and B from the given lists and the
// returned split, without solving anything again. The reads and the length check come first, so
// refused input leaves before a canvas exists; each pipe is then one pass of the loop, and the
// junctions and totals are added last. Entry i of every list belongs to pipe i, which is why lists
// of unequal length give no figure instead of mismatched labels.
std::optional<figures::Figure> parallel_pipes_figure(figures::FigureContext& ctx) {
  // The total flow, the pipe lists, the answer's split and head
  // loss; one entry per pipe in every list, two to five pipes.
  const std::optional<double> q = figure_helpers::known_number(ctx, "Q");
  const std::optional<std::vector<double>> l = number_list(ctx, "L");
  const std::optional<std::vector<double>> d = number_list(ctx, "D");
  const std::optional<std::vector<double>> c = number_list(ctx, "C");
  const std::optional<double> hf = returned_number(ctx, "hf");
  const std::optional<std::vector<double>> flows = returned_list(ctx, "flows");
  if (!q || !l || !d || !c || !hf || !flows || l->empty()) return std::nullopt;
  const std::size_t n = flows->size();
  // At least two pipes are needed because the spacing below divides by n - 1. Beyond five the rows
  // would stand closer than 45 px, and each row carries one text above its line and one below.
  if (l->size() != n || d->size() != n || c->size() != n || n < 2 || n > 5) return std::nullopt;
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 320;

  // The pipes spread evenly from y 90 to 270, each with its flow above
  // and its data below.
  for (std::size_t i = 0; i < n; ++i) {
    // Two pipes land at y 90 and 270, three at 90, 180 and 270, five at steps of 45, so the fan is
    // symmetrical about the junctions at y 180.
    const double y = 90 + 180 * static_cast<double>(i) / static_cast<double>(n - 1);
    figures::polyline_path(canvas.body, {{110, 180}, {150, y}, {380, y}, {420, 180}});
    arrow_line(canvas.body, "zup-c", 230, y, 262, y);
    const figures::Anchor pipe = figures::line_anchor(150, y, 380, y);
    // The texts are centred on x 265, the middle of the straight run from 150 to 380. The anchor
    // describes that same run, so the three must move together.
    figures::anchored_text(canvas, "middle", "zup-vt", litres_per_second_text((*flows)[i]), 265, y - 8, pipe);
    figures::anchored_text(canvas, "middle", "zup-lt",
                           "L = " + figures::figure_number((*l)[i]) + " m, \u00D8" + figures::figure_number((*d)[i]) +
                               " mm, C = " + figures::figure_number((*c)[i]),
                           265, y + 17, pipe);
  }
  // The flow in and out, the junctions, the totals.
  arrow_line(canvas.body, "zup-c", 30, 180, 106, 180);
  figures::polyline_path(canvas.body, {{420, 180}, {500, 180}});
  figures::dot_marker(canvas.body, 110);
  figures::dot_marker(canvas.body, 420);
  figures::anchored_text(canvas, "end", "zup-lt", "A", 104, 170, figures::point_anchor(110, 180, 3.2));
  figures::anchored_text(canvas, "start", "zup-lt", "B", 426, 170, figures::point_anchor(420, 180, 3.2));
  figures::anchored_text(canvas, "start", "zup-lt", "Q = " + litres_per_second_text(*q), 30, 200);
  figures::anchored_text(canvas, "middle", "zup-vt",
                         "head loss A\u2192B: " + figure_helpers::returned_text(ctx, "hf", *hf) + " m (the same in every pipe)", 260, 40);

  const std::string caption = "Pipes in parallel between A and B sharing a total flow Q = " +
                              litres_per_second_text(*q) + " (lengths [" + figure_helpers::sig4_list(*l) +
                              "] m, diameters [" + figure_helpers::sig4_list(*d) + "] mm, Hazen-Williams C [" +
                              figure_helpers::sig4_list(*c) + "]); layout schematic. Marked: the returned split " +
                              join(litres_per_second_list(*flows), ", ") + " L/s and the common head loss " +
                              figure_helpers::returned_text(ctx, "hf", *hf) + " m.";
  // The height 320 repeats canvas.height above; change both together.
  return figures::finish_model_figure(ctx, "network", "Parallel pipes: flow split and head loss", 320, caption,
                                      canvas.body);
}

} // namespace zu::civil
