//===- chooser.cpp - Which figures accompany one answer, and in which order --===//

#include "zu/figures/chooser.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <utility>

#include "zu/figures/answer_bars.h"
#include "zu/figures/bar_chart.h"
#include "zu/figures/complex_plane.h"
#include "zu/figures/decision_grid.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/graph_figure.h"
#include "zu/figures/points_figure.h"
#include "zu/figures/punnett_figure.h"
#include "zu/figures/series_figure.h"
#include "zu/figures/svg.h"
#include "zu/figures/sweep_figure.h"
#include "zu/figures/text_figures.h"
#include "zu/figures/truth_table.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

constexpr std::uint64_t kMostSolves = 400;
constexpr std::uint64_t kFirstCostFloor = 2000;
constexpr std::size_t kModelFigures = 4;
constexpr std::size_t kPlottedNumbers = 3;
constexpr double kPlottedRatio = 30;
constexpr std::size_t kListLongest = 6;
constexpr std::size_t kListPlotted = 4;
constexpr std::size_t kStructureShown = 2;
constexpr auto kWindow = std::chrono::microseconds(250'000);

bool has_label(const OutputEntry& e) { return entry_label(std::span<const OutputEntry>(&e, 1), e).has_value(); }

std::optional<double> finite_value(const OutputEntry& e) {
  return plotted_value(std::span<const OutputEntry>(&e, 1), PlottedQuantity{e.name, std::nullopt});
}

// The main numeric output, then up to two more of its unit whose
// size is within a factor of 30 of it (a unitless main output plots alone).
std::vector<PlottedQuantity> plotted_numbers(const std::vector<OutputEntry>& outputs, const std::string& primary) {
  std::vector<std::pair<const OutputEntry*, double>> numeric;
  for (const OutputEntry& e : outputs)
    if (const std::optional<double> x = finite_value(e)) numeric.emplace_back(&e, *x);
  if (numeric.empty()) return {};
  std::pair<const OutputEntry*, double> main = numeric.front();
  for (const auto& n : numeric)
    if (n.first->name == primary) {
      main = n;
      break;
    }
  std::vector<PlottedQuantity> out = {PlottedQuantity{main.first->name, std::nullopt}};
  const std::string& unit = main.first->unit;
  if (unit.empty() || unit == "1") return out;
  for (const auto& [e, a] : numeric) {
    if (out.size() >= kPlottedNumbers) break;
    if (e == main.first || e->unit != unit || a == 0 || main.second == 0) continue;
    const double m = main.second;
    if (std::max(std::fabs(a) / std::fabs(m), std::fabs(m) / std::fabs(a)) <= kPlottedRatio)
      out.push_back(PlottedQuantity{e->name, std::nullopt});
  }
  return out;
}

// Without a numeric output, the first elements of a short list
// output, the primary's first.
std::vector<PlottedQuantity> plotted_list(const std::vector<OutputEntry>& outputs, const std::string& primary) {
  std::vector<const OutputEntry*> order;
  for (const OutputEntry& e : outputs)
    if (e.name == primary) order.push_back(&e);
  for (const OutputEntry& e : outputs)
    if (e.name != primary) order.push_back(&e);
  for (const OutputEntry* e : order) {
    if (!e->value.is_json() || !e->value.json().is_array()) continue;
    const auto& items = e->value.json().items();
    if (items.empty() || items.size() > kListLongest || !numbers_of(items)) continue;
    std::vector<PlottedQuantity> out;
    for (std::size_t i = 0; i < std::min(items.size(), kListPlotted); ++i) out.push_back(PlottedQuantity{e->name, i});
    return out;
  }
  return {};
}

// The answer's outputs as the card reads them (pointers into the facts).
std::vector<DisplayEntry> shown_entries(const AnswerFacts& facts) {
  std::vector<DisplayEntry> out;
  for (const OutputEntry& e : facts.outputs) out.push_back({e.value.is_json() ? &e.value.json() : nullptr, e.unit, e.name});
  return out;
}

std::string joined(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + ";  " + second;
}

// The label of the primary (or plotted) output, with one more
// output's label when that says more and fits.
std::string answer_label_of(const std::vector<OutputEntry>& outputs, const std::string& primary,
                            const std::vector<PlottedQuantity>& plotted) {
  if (outputs.empty()) return "";
  const OutputEntry* entry = nullptr;
  for (const OutputEntry& e : outputs)
    if (e.name == primary) {
      if (has_label(e)) entry = &e;
      break;
    }
  if (entry == nullptr && !plotted.empty() && !plotted.front().index)
    for (const OutputEntry& e : outputs)
      if (e.name == plotted.front().name) {
        entry = &e;
        break;
      }
  if (entry == nullptr) entry = &outputs.front();
  const std::string label = entry_label(outputs, *entry).value_or("");
  const std::size_t length = visible_length(label);

  bool done = false;
  std::string result = label;
  if (!finite_value(*entry)) {
    // Rule A: a word or list answer gets its first numeric companion.
    for (const OutputEntry& e : outputs) {
      if (e.name == entry->name || !finite_value(e)) continue;
      if (const std::optional<std::string> other = entry_label(outputs, e)) {
        result = length + visible_length(*other) < 61 ? joined(label, *other) : joined(*other, label);
        done = true;
      }
      break;
    }
  }
  if (!done && length < 35) {
    // Rule B: a short label gets the next labelled output when both fit.
    for (const OutputEntry& e : outputs) {
      if (e.name == entry->name) continue;
      const std::optional<std::string> other = entry_label(outputs, e);
      if (!other) continue;
      if (length + visible_length(*other) <= 55) result = joined(label, *other);
      break;
    }
  }
  return truncate_text(result, 64);
}

bool whole_input(const SweepVariable& v) { return v.element == 0 && !v.holding_text; }

const char* sweep_kind(const SweepVariable& v) { return v.element == 1 ? "sensitivity" : "curve"; }

// The samples a sweep may take with r re-solves left: a share of them, at
// least min(r, 9), at most `most`.
std::size_t sweep_samples_for(std::uint64_t r, double share, std::uint64_t most) {
  const auto part = static_cast<std::uint64_t>(std::floor(share * static_cast<double>(r)));
  return static_cast<std::size_t>(std::min(std::max(part, std::min<std::uint64_t>(r, 9)), most));
}

bool window_spent(const ResolveBudget& b) {
  const auto elapsed = b.now() - b.start;
  return elapsed >= kWindow;
}

} // namespace

namespace {
std::atomic<bool> g_default_clock{true};
std::atomic<FigureFailureLog> g_failure_log{nullptr};

void log_hook_failure(std::string_view key, std::string_view what) {
  if (const FigureFailureLog log = g_failure_log.load(std::memory_order_relaxed))
    log("the figures of " + std::string(key) + " could not be drawn: " + std::string(what));
}
} // namespace

void set_figure_failure_log(FigureFailureLog log) { g_failure_log.store(log, std::memory_order_relaxed); }

void set_default_figure_clock(bool on) { g_default_clock.store(on, std::memory_order_relaxed); }
bool default_figure_clock() { return g_default_clock.load(std::memory_order_relaxed); }

std::uint64_t figure_solve_limit(std::optional<std::uint64_t> budget, bool clock) {
  const std::uint64_t n = budget ? *budget : (clock ? kMostSolves : 120);
  return n == 0 ? 1 : std::min(n, kMostSolves);
}

AnswerFacts answer_facts(const Model& model, std::string_view key, const Answer& answer,
                         std::span<const GivenInput> given) {
  AnswerFacts f;
  if (const Capability* cap = find_capability(model.procedures, key))
    f.primary_name = cap->primary;
  else
    f.primary_name = answer.solved_for.value_or("");
  f.outputs = answer_outputs(model, key, answer);
  f.plotted = plotted_numbers(f.outputs, f.primary_name);
  if (f.plotted.empty()) f.plotted = plotted_list(f.outputs, f.primary_name);
  for (const OutputEntry& e : f.outputs)
    if (choice_word(e.value) && !e.name.ends_with("_exact") && e.name.find("form") == std::string::npos) {
      f.word_output = e.name;
      break;
    }
  // Stresses and forces that would take the exponent form in kPa and kN, as
  // every axis writes them.
  f.answer_label = kilo_values(answer_label_of(f.outputs, f.primary_name, f.plotted), 1e4);
  f.input_specs = capability_input_specs(model, key);
  f.given.assign(given.begin(), given.end());
  return f;
}

bool model_figure_has_non_finite(const Figure& figure) {
  const std::string& s = figure.svg;
  return s.find("NaN") != std::string::npos || s.find("inf\"") != std::string::npos ||
         s.find("=\"inf") != std::string::npos;
}

RootsSlot::RootsSlot(DraftBuilder b) {
  if (b)
    build = [plain = std::move(b)](ResolveBudget& budget, const AnswerFacts& facts, const SweepVariable*) {
      return plain(budget, facts);
    };
}

GenericBuilders default_generic_builders() {
  GenericBuilders g;
  g.choice_bars = choice_bars_figure;
  g.truth_table = truth_table_figure;
  g.punnett = punnett_figure;
  g.graph = [](ResolveBudget&, const AnswerFacts& f) { return graph_figure(f); };
  g.points = [](ResolveBudget&, const AnswerFacts& f) { return points_figure(f); };
  g.complex_roots = RootsBuilder(complex_roots_figure);
  g.series = [](ResolveBudget&, const AnswerFacts& f) { return series_figure(f); };
  g.matrix_cells = [](ResolveBudget&, const AnswerFacts& f) { return matrix_cells_figure(f); };
  g.keyed_bars = [](ResolveBudget&, const AnswerFacts& f, std::size_t least) { return keyed_bars_figure(f, least); };
  g.letter_shift = [](ResolveBudget&, const AnswerFacts& f) { return letter_shift_figure(f); };
  g.decision_grid = grid_figure;
  g.sweep = sweep_figure;
  g.prefixes = prefix_figures;
  g.side_by_side = [](ResolveBudget&, const AnswerFacts& f, std::size_t least) {
    return answers_side_by_side(f, least);
  };
  return g;
}

void generic_figure_sequence(ResolveBudget& budget, const AnswerFacts& facts, const SequenceState& state,
                             const GenericBuilders& g, std::vector<Figure>& generic) {
  const std::vector<DisplayEntry> shown = shown_entries(facts);
  auto push = [&](std::string_view kind, std::optional<FigureDraft> d) {
    push_figure(state.inputs_text, state.hyphenated_key, generic, kind, std::move(d), shown);
  };
  auto push_all = [&](std::string_view kind, std::vector<FigureDraft> drafts) {
    for (FigureDraft& d : drafts) push(kind, std::move(d));
  };

  // Figures of choices, truth values and genotypes.
  if (g.choice_bars) push("bars", g.choice_bars(budget, facts));
  if (g.truth_table) push("truth", g.truth_table(budget, facts));
  if (g.punnett) push_all("punnett", g.punnett(budget, facts));

  const std::span<const RankedVariable> ranked = state.ranked;

  // The structure group: the first two bodies in this order; once two
  // are shown the rest are not built.
  {
    std::size_t shown = 0;
    auto structure = [&](std::string_view kind, const auto& build) {
      if (shown >= kStructureShown) return;
      std::optional<FigureDraft> d = build();
      if (!d) return;
      ++shown;
      push(kind, std::move(d));
    };
    auto call = [&](const DraftBuilder& b) { return b ? b(budget, facts) : std::nullopt; };
    structure("graph", [&] { return call(g.graph); });
    structure("points", [&] { return call(g.points); });
    structure("complex", [&] {
      return g.complex_roots ? g.complex_roots(budget, facts, ranked.empty() ? nullptr : &ranked.front().variable)
                             : std::nullopt;
    });
    structure("series", [&] { return call(g.series); });
    structure("matrix", [&] { return call(g.matrix_cells); });
    structure("bars", [&] { return g.keyed_bars ? g.keyed_bars(budget, facts, 2) : std::nullopt; });
    structure("series", [&] { return call(g.letter_shift); });
  }

  // The decision grid over the first two ranked inputs.
  if (g.decision_grid && ranked.size() >= 2 && whole_input(ranked[0].variable) &&
      whole_input(ranked[1].variable) && ranked[0].variable.shade_output)
    push("decision", g.decision_grid(budget, facts, ranked[0].variable, ranked[1].variable));

  // Further sweeps, over the ranked inputs not yet swept.
  const std::size_t swept = state.first_sweep_made ? 1 : 0;
  if (ranked.size() > swept) {
    if (generic.size() >= 3) return;
    // Too few re-solves left for a sweep worth drawing: none at all.
    enum class Further { too_few, none, made };
    auto further = [&](const SweepVariable& v) {
      const std::size_t n = sweep_samples_for(remaining_resolves(budget), 0.6, ~std::uint64_t{0});
      if (n < 5) return Further::too_few;
      if (!g.sweep) return Further::none;
      std::optional<FigureDraft> d = g.sweep(budget, facts, v, std::min<std::size_t>(n, 29));
      const bool made = d.has_value();
      push(sweep_kind(v), std::move(d));
      return made ? Further::made : Further::none;
    };
    if (further(ranked[swept].variable) == Further::none && ranked.size() > swept + 1 && generic.size() <= 2)
      further(ranked[swept + 1].variable);
  }

  // Two figures are enough; else the prefixes of a word input.
  if (generic.size() >= 2) return;
  if (g.prefixes && !facts.plotted.empty() && !facts.plotted.front().index)
    push_all("series", g.prefixes(budget, facts));

  // Two figures are enough; else the outputs side by side.
  if (generic.size() >= 2) return;
  if (g.side_by_side) push("bars", g.side_by_side(budget, facts, 2));

  // One-answer fallbacks, only when nothing else shows the answer.
  if (!generic.empty() || state.model_has_figures) return;
  if (g.keyed_bars) {
    std::optional<FigureDraft> d = g.keyed_bars(budget, facts, 1);
    if (d) {
      push("bars", std::move(d));
      return;
    }
  }
  if (g.side_by_side) push("bars", g.side_by_side(budget, facts, 1));
}

std::vector<Figure> choose_figures(const Model& model, std::string_view key, std::span<const GivenInput> inputs,
                                   const std::optional<std::string>& target, const FigureLimits& limits,
                                   std::optional<CachedAnswer> cached, const GenericBuilders& builders) {
  // Every number a figure writes told from the figure's other values.
  const NumberMarks marks;
  // The budget of every re-solve of this request.
  ResolveBudget budget = make_resolve_budget(model, std::string(key), target);
  budget.solve_limit = figure_solve_limit(limits.budget, limits.clock);
  budget.ms = limits.ms;
  budget.clock = limits.clock;
  budget.start = budget.now();

  // The answer: the compute's own when it solved, else one solve here.
  Answer answer;
  if (cached && cached->answer.outcome == Outcome::Solved) {
    answer = std::move(cached->answer);
    budget.first_known = true;
    budget.first_cost = std::max(cached->cost, kFirstCostFloor);
  } else {
    std::optional<Answer> solved = resolve_with_inputs(budget, inputs);
    if (!solved) return {};
    answer = std::move(*solved);
  }

  // What every generic builder reads; an answer without outputs shows nothing.
  const AnswerFacts facts = answer_facts(model, key, answer, inputs);
  if (facts.outputs.empty()) return {};

  // The model's own figures.
  const std::string hk = hyphenated_key(key);
  std::vector<Figure> figures;
  if (model.figures != nullptr) {
    FigureContext context;
    context.model = &model;
    context.key = std::string(key);
    context.inputs.assign(inputs.begin(), inputs.end());
    context.answer = &answer;
    context.target = target;
    context.solves_used = 0;
    context.solve_limit = kMostSolves;
    context.clock = limits.clock;
    context.ms = limits.ms;
    std::vector<Figure> drawn;
    try {
      drawn = model.figures(context);
    } catch (const std::exception& e) {
      // A hook that fails draws nothing; the generic figures still come.
      log_hook_failure(key, e.what());
      drawn.clear();
    } catch (...) {
      log_hook_failure(key, "a failure that carries no message");
      drawn.clear();
    }
    for (Figure& f : drawn) {
      if (figures.size() == kModelFigures) break;
      if (!model_figure_has_non_finite(f)) figures.push_back(std::move(f));
    }
  }

  // The generic figures have a 250 ms window of their own.
  budget.start = budget.now();
  const std::string inputs_text = inputs_caption(inputs, &model, key);

  // The ranked inputs and the first sweep.
  std::vector<RankedVariable> ranked = sweep_variables(budget, facts);
  std::vector<Figure> generic;
  bool first_made = false;
  if (ranked.empty() || (limits.clock && window_spent(budget))) {
    ranked.clear();
  } else if (builders.sweep) {
    const std::size_t n = sweep_samples_for(remaining_resolves(budget), 0.4, 41);
    const SweepVariable& v = ranked.front().variable;
    std::optional<FigureDraft> d = builders.sweep(budget, facts, v, n);
    first_made = d.has_value();
    push_figure(inputs_text, hk, generic, sweep_kind(v), std::move(d), shown_entries(facts));
  }

  // The rest of the generic figures, in their fixed order.
  SequenceState state;
  state.ranked = ranked;
  state.first_sweep_made = first_made;
  state.model_has_figures = !figures.empty();
  state.inputs_text = inputs_text;
  state.hyphenated_key = hk;
  generic_figure_sequence(budget, facts, state, builders, generic);

  // The model's figures first.
  for (Figure& f : generic) figures.push_back(std::move(f));
  return figures;
}

} // namespace zu::figures
