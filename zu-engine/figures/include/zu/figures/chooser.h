//===- chooser.h - Which figures accompany one answer, and in which order ----===//
//
// choose_figures lets the model draw its own figures through the figure hook
// stored in the Model (at most four are kept, and none whose SVG holds a NaN
// or an infinity), then adds at most four generic figures chosen from the
// shape of the answer and its inputs: a sweep of the input that moves the
// outputs most, then the generic sequence in its fixed order. Every re-solve
// of the generic figures goes through one ResolveBudget, whose 250 ms start
// when the model's hook returns. The result is always a list, possibly empty.
//
// The generic sequence calls its builders through GenericBuilders, one slot
// per candidate figure; a slot left empty is a figure this build does not
// draw, and the sequence goes on as if that builder had found nothing.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/engine/answer.h"
#include "zu/engine/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"
#include "zu/figures/sweep_variables.h"

namespace zu::figures {

// The answer of the compute that preceded a figure request on this thread,
// with the work steps its solve took.
struct CachedAnswer {
  Answer answer;
  std::uint64_t cost = 0;
};

// The limits of one figure request, read from it (figure_request) or given
// by a caller that already holds them.
struct FigureLimits {
  std::optional<std::uint64_t> budget;
  std::optional<double> ms;  // only a positive finite value
  bool clock = true;
};

// The "clock" of a request that does not say: on unless turned off for the
// whole process. Checks of what the figures show turn it off, so that a busy
// machine cannot change which figures are drawn (the program does so when
// ZUMIRA_FIGURE_CLOCK is "off").
void set_default_figure_clock(bool on);
bool default_figure_clock();

// Where a model figure hook that fails is told, as one line naming the
// capability and the failure (its figures are still left out): the program
// sends it to its log. None by default.
using FigureFailureLog = void (*)(std::string_view line);
void set_figure_failure_log(FigureFailureLog log);

// "budget" when given, else 400 with the clock and 120 without; at most
// 400, and 0 counts as 1.
std::uint64_t figure_solve_limit(std::optional<std::uint64_t> budget, bool clock);

// The analysis every generic builder reads: the output entries, the plotted
// quantities (the main numeric output with up to two more of its unit and
// size, or the first elements of a short list output), the word output, the
// answer label, the input specs and the given inputs.
AnswerFacts answer_facts(const Model& model, std::string_view key, const Answer& answer,
                         std::span<const GivenInput> given);

// A model figure is dropped when its SVG holds "NaN", or an "inf" that ends
// an attribute value or starts one.
bool model_figure_has_non_finite(const Figure& figure);

using DraftBuilder = std::function<std::optional<FigureDraft>(ResolveBudget&, const AnswerFacts&)>;
using DraftListBuilder = std::function<std::vector<FigureDraft>(ResolveBudget&, const AnswerFacts&)>;
// Builders that take the least number of answers they must show.
using CountedBuilder = std::function<std::optional<FigureDraft>(ResolveBudget&, const AnswerFacts&, std::size_t)>;
using SweepBuilder =
    std::function<std::optional<FigureDraft>(ResolveBudget&, const AnswerFacts&, const SweepVariable&, std::size_t)>;
using GridBuilder = std::function<std::optional<FigureDraft>(ResolveBudget&, const AnswerFacts&,
                                                             const SweepVariable&, const SweepVariable&)>;
// The roots figure traces its values along the first ranked variable (none
// when the sequence has no ranked variable).
using RootsBuilder =
    std::function<std::optional<FigureDraft>(ResolveBudget&, const AnswerFacts&, const SweepVariable*)>;

// The roots slot takes a tracing builder, or a plain one that never traces.
struct RootsSlot {
  RootsSlot() = default;
  RootsSlot(RootsBuilder b) : build(std::move(b)) {}  // NOLINT: a builder fills the slot
  RootsSlot(DraftBuilder b);                          // NOLINT
  explicit operator bool() const { return static_cast<bool>(build); }
  std::optional<FigureDraft> operator()(ResolveBudget& budget, const AnswerFacts& facts,
                                        const SweepVariable* variable) const {
    return build(budget, facts, variable);
  }
  RootsBuilder build;
};

// The candidates of the generic sequence, in the order they are tried.
struct GenericBuilders {
  DraftBuilder choice_bars;          // "bars"
  DraftBuilder truth_table;          // "truth"
  DraftListBuilder punnett;          // "punnett", each figure in turn
  // The structure group: at most two of these are shown.
  DraftBuilder graph;                // "graph"
  DraftBuilder points;               // "points"
  RootsSlot complex_roots;           // "complex"
  DraftBuilder series;               // "series"
  DraftBuilder matrix_cells;         // "matrix"
  CountedBuilder keyed_bars;         // "bars"; at least 2 in the group, 1 as the last resort
  DraftBuilder letter_shift;         // "series"
  GridBuilder decision_grid;         // "decision"
  SweepBuilder sweep;                // "curve" or "sensitivity"
  DraftListBuilder prefixes;         // "series"
  CountedBuilder side_by_side;       // "bars"
};

// Every builder of the sequence: choice bars, the truth table, the genotype
// figures, the structure group (graph, points, complex roots, series, matrix
// cells, keyed bars, letter shift), the decision grid, the sweep figure, the
// prefix figures and the answers side by side.
GenericBuilders default_generic_builders();

// What the sequence needs besides the budget and the facts.
struct SequenceState {
  std::span<const RankedVariable> ranked;  // empty when the first sweep was not made for lack of time
  bool first_sweep_made = false;
  bool model_has_figures = false;
  std::string_view inputs_text;            // the caption tail of every generic figure
  std::string_view hyphenated_key;
};

// The generic figures after the first sweep, pushed onto `generic` (which
// keeps at most four).
void generic_figure_sequence(ResolveBudget& budget, const AnswerFacts& facts, const SequenceState& state,
                             const GenericBuilders& builders, std::vector<Figure>& generic);

// The model's figures first, in the hook's order, then the generic ones. The
// cached answer is used when SOLVED; otherwise the request is solved once
// here, and nothing comes out when that is not SOLVED.
std::vector<Figure> choose_figures(const Model& model, std::string_view key, std::span<const GivenInput> inputs,
                                   const std::optional<std::string>& target, const FigureLimits& limits,
                                   std::optional<CachedAnswer> cached,
                                   const GenericBuilders& builders = default_generic_builders());

} // namespace zu::figures
