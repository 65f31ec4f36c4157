//===- decision_grid.cpp - Where a word or yes/no answer changes over two inputs --===//

#include "zu/figures/decision_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "zu/figures/line_chart.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"
#include "zu/figures/values.h"
#include "zu/figures/sweep_samples.h"

namespace zu::figures {

namespace {

// Shades the plane of two swept inputs by the word that one chosen output takes at each grid
// point. The re-solves left in the budget fix the grid's side, both axes are sampled to that side,
// and the answer is re-solved for each pair of samples. Words become category indexes in the order
// they are first met, and cells and legend share one colour class per index. Sample values then
// pass through cell edges and an axis scale to become rectangles. An empty result means no figure,
// even though re-solves may already have been spent.
constexpr std::size_t kMaxSide = 11;
constexpr std::size_t kMaxCategories = 4;
constexpr std::size_t kMinCells = 8;
constexpr const char* kCategoryClass[kMaxCategories] = {"zup-b", "zup-b2", "zup-b3", "zup-b4"};

// Holds indexes into the two sample lists and the category list, so the same ia and ib also
// address the edges on either side of the cell.
struct Cell {
  std::size_t ia = 0;
  std::size_t ib = 0;
  std::size_t category = 0;
};

// The plot range of one axis: the samples' ends, widened when they do not
// span anything, then 6 % of margin on each side.
std::pair<double, double> axis_range(const std::vector<double>& samples) {
  // Needs a non-empty, ascending list, since only the two ends are read. Samples from 10 to 20
  // give 9.4 to 20.6; a lone 50 is first widened to 45 to 55, then to 44.4 to 55.6.
  double lo = samples.front();
  double hi = samples.back();
  if (hi <= lo || !std::isfinite(hi - lo)) {
    const double p = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= p;
    hi += p;
  }
  const double m = 0.06 * (hi - lo);
  return {lo - m, hi + m};
}

// The first entry with the name decides, and an absent name or a value with no choice word gives
// nothing.
std::optional<std::string> decision_of(std::span<const OutputEntry> outputs, const std::string& name) {
  for (const OutputEntry& e : outputs)
    if (e.name == name) return choice_word(e.value);
  return std::nullopt;
}

} // namespace

// Keeps the first and last values and takes the rest by rounded-down index. Ten values cut to five
// take indexes 0, 2, 4, 6 and 9.
std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n) {
  if (values.size() <= n) return values;
  if (n == 0) return {};
  if (n == 1) return {values.front()};
  std::vector<double> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(values[i * (values.size() - 1) / (n - 1)]);
  return out;
}

// The side squared never exceeds t. With t = 24 the root is 4, which is too coarse, so the result
// is 0; 25 gives 5, 100 gives a share of 60 and a side of 7, and 202 reaches the cap of 11.
std::size_t decision_grid_side(std::uint64_t t) {
  const std::uint64_t most = std::min<std::uint64_t>(t, 25);
  const double share = std::trunc(0.6 * static_cast<double>(t));
  const double c = std::min(std::max(static_cast<double>(most), share), 121.0);
  const auto n = static_cast<std::size_t>(std::sqrt(c));
  if (n < 5) return 0;
  return std::min(n, kMaxSide);
}

// Gives one edge more than there are samples, so cell i lies between edges i and i + 1. Samples 1,
// 2, 4 give 0.5, 1.5, 3, 5: midpoints inside, half a step beyond each end. A lone sample gets two
// equal edges, hence a cell without width.
std::vector<double> cell_edges(const std::vector<double>& s) {
  std::vector<double> edges;
  if (s.empty()) return edges;
  if (s.size() == 1) return {s[0], s[0]};
  edges.push_back(s[0] - (s[1] - s[0]) / 2);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) edges.push_back((s[i] + s[i + 1]) / 2);
  edges.push_back(s.back() + (s.back() - s[s.size() - 2]) / 2);
  return edges;
}

std::optional<FigureDraft> grid_figure(ResolveBudget& budget, const AnswerFacts& facts, const SweepVariable& a,
                                       const SweepVariable& b) {
  if (!a.shade_output) return std::nullopt;
  const std::string& decision = *a.shade_output;
  const std::size_t side = decision_grid_side(remaining_resolves(budget));
  if (side == 0) return std::nullopt;
  // The cut to side bounds the loops below at side times side re-solves, however many samples the
  // sweep returns.
  const std::vector<double> xs = pick_evenly(sweep_samples(a, side - 1), side);
  const std::vector<double> ys = pick_evenly(sweep_samples(b, side - 1), side);
  if (xs.empty() || ys.empty()) return std::nullopt;

  // B in the outer loop, A in the inner one, both ascending.
  std::vector<std::string> categories;
  std::vector<Cell> cells;
  for (std::size_t ib = 0; ib < ys.size(); ++ib) {
    for (std::size_t ia = 0; ia < xs.size(); ++ia) {
      const std::vector<GivenInput> at_a = set_sweep_value(facts.given, a, xs[ia]);
      const std::optional<Answer> answer = resolve_with_inputs(budget, set_sweep_value(at_a, b, ys[ib]));
      // A point without an answer or a word stores no cell, so the list may be shorter than the
      // grid and each cell must carry its own indexes.
      if (!answer) continue;
      const std::optional<std::string> word = decision_of(resolved_outputs(budget, *answer), decision);
      if (!word) continue;
      auto it = std::find(categories.begin(), categories.end(), *word);
      if (it == categories.end()) {
        // A fifth decision cannot be told apart by colour: no figure.
        if (categories.size() == kMaxCategories) return std::nullopt;
        categories.push_back(*word);
        it = categories.end() - 1;
      }
      cells.push_back(Cell{ia, ib, static_cast<std::size_t>(it - categories.begin())});
    }
  }
  // A single category has no change to show, and a handful of cells is too sparse to read as
  // regions.
  if (categories.size() < 2 || cells.size() < kMinCells) return std::nullopt;

  const auto [x_lo, x_hi] = axis_range(xs);
  const auto [y_lo, y_hi] = axis_range(ys);
  const AxisScale x{x_lo, x_hi, kPlotArea.left, kPlotArea.right(), false};
  // The bottom pixel comes first so that larger values sit higher. This is why a cell's top is
  // taken from edge ib + 1 below.
  const AxisScale y{y_lo, y_hi, kPlotArea.bottom(), kPlotArea.top, false};
  const std::vector<double> x_edges = cell_edges(xs);
  const std::vector<double> y_edges = cell_edges(ys);

  std::string body;
  for (const Cell& c : cells) {
    // Outer cells can reach past the axis margin: five even samples have a half step of 12.5 % of
    // the span against a margin of 6 %. Clamping keeps them inside the plot.
    const double left = std::max(axis_pixel(x, x_edges[c.ia]), kPlotArea.left);
    const double right = std::min(axis_pixel(x, x_edges[c.ia + 1]), kPlotArea.right());
    const double top = std::max(axis_pixel(y, y_edges[c.ib + 1]), kPlotArea.top);
    const double bottom = std::min(axis_pixel(y, y_edges[c.ib]), kPlotArea.bottom());
    // Written as a negated comparison so that a NaN size is skipped along with zero and negative
    // ones.
    if (!(right - left > 0) || !(bottom - top > 0)) continue;
    body += std::string("<rect class=\"") + kCategoryClass[c.category] + "\" x=\"" + fixed1(left) + "\" y=\"" +
            fixed1(top) + "\" width=\"" + fixed1(right - left) + "\" height=\"" + fixed1(bottom - top) + "\"/>";
  }
  // Stresses and forces in kPa and kN: the same pixels, the ticks of the
  // kilo values.
  std::string x_text = sweep_axis_text(a), y_text = sweep_axis_text(b);
  // Only these copies are rescaled. Cells and the input marker stay on x and y, whose range is in
  // the unscaled values.
  AxisScale x_shown = x, y_shown = y;
  const double kx = kilo_axis(x_text, std::max(std::fabs(x.lo), std::fabs(x.hi)));
  const double ky = kilo_axis(y_text, std::max(std::fabs(y.lo), std::fabs(y.hi)));
  x_shown.lo /= kx;
  x_shown.hi /= kx;
  y_shown.lo /= ky;
  y_shown.hi /= ky;
  // The banner in the unit of its axes.
  plot_axes(body, x_shown, y_shown, x_text, y_text, kx != 1 || ky != 1 ? kilo_values(facts.answer_label) : facts.answer_label);
  // The entered values are placed on their own, not snapped to a sample, and drawn after the cells
  // so that the marker stays on top.
  const std::string cx = fixed1(axis_pixel(x, a.entered));
  const std::string cy = fixed1(axis_pixel(y, b.entered));
  body += "<circle class=\"zup-k\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"8\"/><circle class=\"zup-m\" cx=\"" + cx +
          "\" cy=\"" + cy + "\" r=\"4\"/>";
  std::vector<Swatch> swatches;
  for (std::size_t k = 0; k < categories.size(); ++k) swatches.push_back(Swatch{categories[k], kCategoryClass[k]});
  legend_swatches(body, swatches);

  const std::string label = capitalise_first(output_label(facts.outputs, decision));
  const std::string a_label = sweep_label(a);
  const std::string b_label = sweep_label(b);
  std::string title = truncate_text(label, 50) + " over " + a_label + " and " + b_label;
  // The first count is of cells that gave a word; the side lengths after it describe the full
  // grid.
  std::string caption = label + " for " + std::to_string(cells.size()) + " " + std::to_string(xs.size()) + " x " +
                        std::to_string(ys.size()) + " combinations of " + a_label + " and " + b_label +
                        " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                        decision_of(facts.outputs, decision).value_or("") + ". Blank cells admit no answer.";
  return FigureDraft{std::move(title), std::move(body), std::move(caption)};
}

} // namespace zu::figures
