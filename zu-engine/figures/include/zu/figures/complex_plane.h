//===- complex_plane.h - Complex numbers as points of the plane ---------------===//
//
// complex_plane_figure draws numbers with the real part across and the
// imaginary part up, at one scale on both axes: labelled points for the
// answer's values and lines for the paths those values take while one input
// varies, with an optional dashed unit circle. complex_roots_figure is the
// generic figure built on it: it finds the answer's complex outputs and,
// while re-solves remain, traces them along the first ranked sweep variable.
//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figures {

// The path one value takes, in tracing order; the name is not drawn.
struct TracedCurve {
  std::string name;
  std::vector<std::pair<double, double>> points;  // (re, im)
};

struct LabelledPoint {
  std::string label;
  double re = 0;
  double im = 0;
};

// The body for the 520 by 340 figure. The window always holds the origin
// (and -1 and 1 with the unit circle); NaN values do not move it, and a point
// that maps to no finite pixel is left out of its path. Never fails.
std::string complex_plane_figure(std::span<const TracedCurve> curves, std::span<const LabelledPoint> points,
                                 bool unit_circle, std::string_view marker);

// Nothing without a complex output. Without a variable, or with too few
// re-solves left to trace, the answer's values alone.
std::optional<FigureDraft> complex_roots_figure(ResolveBudget& budget, const AnswerFacts& facts,
                                                const SweepVariable* variable);

} // namespace zu::figures
