//===- levelling.cpp - Levelling run: reduced levels over the stations --------===//
#include "figures/surveying/levelling.h"

#include <algorithm>
#include <cmath>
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

namespace {

// The text of an attribute up to its closing quotation mark, or nothing.
std::optional<std::string_view> attribute(std::string_view element, std::string_view opening) {
  // The opening carries the leading space, the name and the first quotation mark, so the value
  // starts right after it. The result is a view into the element and is valid only as long as that
  // text.
  const std::size_t at = element.find(opening);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t from = at + opening.size();
  const std::size_t end = element.find('"', from);
  if (end == std::string_view::npos) return std::nullopt;
  return element.substr(from, end - from);
}

// Recognises two kinds of element by their exact text: centred tick labels at y = 298, and grid
// lines whose x1 and x2 are written alike, which makes them vertical. Horizontal grid lines and
// other text stay. A change in how frame_axes writes its classes or attribute order would stop the
// match.
bool dropped(std::string_view element) {
  static const std::string kTickUnder = " y=\"" + fixed1(298) + "\" text-anchor=\"middle\"";
  if (element.find("<text class=\"zup-t\"") != std::string_view::npos &&
      element.find(kTickUnder) != std::string_view::npos)
    return true;
  if (element.find("<line class=\"zup-g\"") != std::string_view::npos) {
    const std::optional<std::string_view> x1 = attribute(element, " x1=\"");
    const std::optional<std::string_view> x2 = attribute(element, " x2=\"");
    if (x1 && x2 && *x1 == *x2) return true;
  }
  return false;
}

} // namespace

std::string without_x_ticks(std::string_view axes) {
  std::string out;
  // Cut at every "/>", then each chunk at every "</text>", each chunk
  // keeping its ending. Every pass moves past at least one character.
  std::size_t at = 0;
  while (at < axes.size()) {
    const std::size_t slash = axes.find("/>", at);
    // Without a further "/>" the rest of the text becomes the last chunk, so nothing after the
    // final self-closing element is lost.
    const std::size_t chunk_end = slash == std::string_view::npos ? axes.size() : slash + 2;
    const std::string_view chunk = axes.substr(at, chunk_end - at);
    std::size_t p = 0;
    while (p < chunk.size()) {
      const std::size_t close = chunk.find("</text>", p);
      // The 7 is the length of "</text>". A chunk such as a label followed by a line is split
      // here, so that each can be kept or dropped on its own.
      const std::size_t end = close == std::string_view::npos ? chunk.size() : close + 7;
      const std::string_view element = chunk.substr(p, end - p);
      if (!dropped(element)) out.append(element);
      p = end;
    }
    at = chunk_end;
  }
  return out;
}

std::optional<figures::Figure> levelling_figure(figures::FigureContext& ctx) {
  // The returned levels and totals.
  const std::optional<std::vector<double>> rl = returned_list(ctx, "RL");
  const std::optional<double> rise = returned_number(ctx, "rise");
  const std::optional<double> fall = returned_number(ctx, "fall");
  // RL0, read first: a caption without it is no figure.
  const std::optional<double> rl0 = fh::input_number(ctx, "RL0");
  // A profile needs at least two stations to be a line.
  if (!rl || rl->size() < 2 || !rise || !fall || !rl0) return std::nullopt;
  const std::size_t n = rl->size();
  const double count = static_cast<double>(n);

  // The level range with a margin.
  double lo = NAN, hi = NAN;
  for (double v : *rl) {
    if (std::isnan(v)) continue;
    // The bounds start as NaN to mean no level seen yet, so the first usable level sets both and
    // missing levels are passed over.
    lo = std::isnan(lo) ? v : std::min(lo, v);
    hi = std::isnan(hi) ? v : std::max(hi, v);
  }
  // A level run has no range to take a share of, so its margin comes from the level itself. Levels
  // from 100 to 104 get 0.6 m on each side, a flat run at 50 gets 5 m and one at 0 gets 0.1 m.
  const double margin = hi > lo ? 0.15 * (hi - lo) : 0.1 * std::max(std::fabs(lo), 1.0);
  fh::PlotFrame frame;
  frame.x = {0.6, count + 0.4, false};
  frame.y = {lo - margin, hi + margin, false};
  // Stations count from 1 while the list counts from 0, so k must lie between 1 and n.
  auto at = [&](std::size_t k) { return fh::map_point(frame, static_cast<double>(k), (*rl)[k - 1]); };

  // The axes without their x ticks.
  std::string axes;
  fh::frame_axes(frame, axes, "station (in order)", "reduced level (m)",
                 "rise " + figures::figure_number(*rise) + " m, fall " + figures::figure_number(*fall) + " m");
  // The ticks must be stripped before the station numbers are added, because those are written
  // with the same class, height and anchor and would be dropped as well.
  std::string body = without_x_ticks(axes);
  // Station numbers, at most about ten.
  const std::size_t step = std::max<std::size_t>((n + 9) / 10, 1);
  for (std::size_t k = 1; k <= n; k += step)
    body += "<text class=\"zup-t\" x=\"" + fixed1(at(k).first) + "\" y=\"" + fixed1(298) +
            "\" text-anchor=\"middle\">" + std::to_string(k) + "</text>";
  // The profile through every station.
  std::vector<fh::Point> profile;
  for (std::size_t k = 1; k <= n; ++k) profile.push_back(at(k));
  fh::path_line(body, profile, "zup-c", false);
  // Marks, each level text on the side away from the line into it.
  if (n <= 16) {
    for (std::size_t k = 1; k <= n; ++k) {
      const auto [px, py] = profile[k - 1];
      fh::circle_mark(body, "zup-d", px, py, 4.5);
      // The test on k comes first because station 1 has no level before it. After a fall from 102
      // to 100 the text goes below the mark; after a rise, an equal level or at the first station
      // it goes above.
      const bool lower = k > 1 && (*rl)[k - 1] < (*rl)[k - 2];
      fh::clamped_text(body, "middle", "zup-vt", figures::figure_number((*rl)[k - 1]), px, lower ? py + 18 : py - 9,
                       figures::point_anchor(px, py, 4.5));
    }
  } else {
    for (const auto& [px, py] : profile) fh::circle_mark(body, "zup-d", px, py, 4.5);
  }
  // The readings and sights as given, for the caption.
  std::vector<double> readings = number_list(ctx, "readings").value_or(std::vector<double>{});
  std::string sights;
  // The sights stay an empty string when the input is absent or is not text, and the figure is
  // still drawn.
  if (std::optional<TypedValue> t = figures::typed_input(ctx, "sights"))
    if (const auto* text = std::get_if<TypedValue::Text>(&t->v)) sights = text->value;
  const std::string caption = "Reduced levels of a levelling run (staff readings [" + fh::sig4_list(readings) +
                              "] m, sights " + sights + ", benchmark RL " + figures::fmt_si("m", *rl0) +
                              ") by rise and fall: the reduced level of every station as returned (" +
                              fh::sig4_list(*rl) + "). Marked: total rise " + figures::figure_number(*rise) +
                              " m, total fall " + figures::figure_number(*fall) + " m, \u03A3BS \u2212 \u03A3FS = " +
                              figures::figure_number(returned_number(ctx, "check").value_or(NAN)) + " m." +
                              (n > 16 ? " With more than 16 stations the levels are listed here, not written on the "
                                        "drawing."
                                      : std::string());
  return figures::finish_model_figure(ctx, "profile", "Levelling run: reduced levels", 340, caption, body);
}

} // namespace zu::civil
