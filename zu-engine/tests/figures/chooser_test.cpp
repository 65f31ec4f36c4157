//===- chooser_test.cpp - Tests of the figure chooser ---------------------===//

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "figures/chooser_support.h"
#include "figures/svg_check.h"
#include "figures/sweep_support.h"
#include "zu/engine/solve.h"
#include "zu/figures/chooser.h"
#include "zu/figures/figure_request.h"

namespace zu::figures {
namespace {

using testing::counted_budget;
using testing::number_value;
using testing::solved;

EngineValue json_of(const std::string& text) { return EngineValue(json_parse(text).value()); }

OutputEntry entry(const char* name, const char* unit, const std::string& json) { return OutputEntry{name, unit, "", json_of(json)}; }

// A capability "c" whose outputs are given as (name, unit, JSON value) and
// whose primary output is `primary`; answer_facts reads them as the chooser does.
AnswerFacts facts_of(const std::vector<OutputEntry>& outputs, const char* primary) {
  Model m;
  Capability cap;
  cap.key = "c";
  cap.primary = primary;
  m.procedures.push_back(cap);
  Answer a;
  a.outcome = Outcome::Solved;
  for (const OutputEntry& e : outputs) a.values.push_back(OutputValue{e.name, e.value, e.unit});
  return answer_facts(m, "c", a, {});
}

std::vector<std::string> plotted_names(const AnswerFacts& f) {
  std::vector<std::string> out;
  for (const PlottedQuantity& q : f.plotted) out.push_back(quantity_short_name(q));
  return out;
}

TEST(FigureChooser, PlottedQuantities) {
  struct Row {
    std::vector<OutputEntry> outputs;
    const char* primary;
    std::vector<std::string> plotted;
  };
  const Row rows[] = {
      // The main output's unit and size within a factor of 30; at most 3.
      {{entry("y", "m", "2.5"), entry("a", "m", "70"), entry("b", "m", "0.1"), entry("c", "m", "3")}, "y", {"y", "a", "b"}},
      // 80 m is 32 times 2.5 m, another unit is another quantity, 0 has no ratio.
      {{entry("a", "m", "80"), entry("y", "m", "2.5"), entry("b", "s", "2"), entry("z", "m", "0")}, "y", {"y"}},
      // A pure number plots alone.
      {{entry("y", "1", "2.5"), entry("a", "1", "3")}, "y", {"y"}},
      {{entry("y", "", "2.5"), entry("a", "", "3")}, "y", {"y"}},
      // No numeric primary: the first numeric output leads.
      {{entry("w", "", "\"ok\""), entry("a", "m", "1"), entry("b", "m", "2")}, "w", {"a", "b"}},
      // A list of 5 numbers and no scalar: its first four elements.
      {{entry("v", "m", "[1,2,3,4,5]")}, "v", {"v[1]", "v[2]", "v[3]", "v[4]"}},
      // A list of 7 is passed over for the next; the primary's list first.
      {{entry("u", "m", "[1,2,3,4,5,6,7]"), entry("v", "m", "[1,2]"), entry("p", "m", "[9]")}, "p", {"p[1]"}},
      {{entry("u", "m", "[1,2,3,4,5,6,7]"), entry("v", "m", "[1,\"x\"]"), entry("w", "m", "[1,2]")}, "p", {"w[1]", "w[2]"}},
      {{entry("w", "", "\"ok\"")}, "w", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(plotted_names(facts_of(r.outputs, r.primary)), r.plotted) << r.primary;
}

TEST(FigureChooser, WordOutputAndAnswerLabel) {
  struct Row {
    std::vector<OutputEntry> outputs;
    const char* primary;
    std::optional<std::string> word;
    std::string label;
  };
  const Row rows[] = {
      // Rule B: a short label takes the next labelled output when both fit.
      {{entry("Q", "m^3/s", "0.5"), entry("V", "m/s", "1.25")}, "Q", std::nullopt, "Q = 0.5 m^3/s;  V = 1.25 m/s"},
      // ... but only the first one tried.
      {{entry("Q", "m^3/s", "0.5"), entry("note", "", "\"" + std::string(40, 'n') + "\""), entry("V", "m/s", "1")},
       "Q", "note", "Q = 0.5 m^3/s"},
      // Rule A: a word answer gets its first numeric companion, first when both are short.
      {{entry("regime", "", "\"subcritical\""), entry("form_x", "", "\"a\""), entry("Fr", "1", "0.62")},
       "regime", "regime", "regime = subcritical;  Fr = 0.62"},
      // A word named like a form, or ending in _exact, is not the word output.
      {{entry("form_kind", "", "\"a\""), entry("x_exact", "", "\"1/3\""), entry("ok", "", "true")}, "ok", "ok",
       "ok = yes;  form_kind = a"},
      // Long labels together put the numeric one first; the word cut short
      // goes whole.
      {{entry("verdict", "", "\"" + std::string(45, 'v') + "\""), entry("F", "N", "12")}, "verdict", "verdict",
       "F = 12 N; ..."},
  };
  for (const Row& r : rows) {
    const AnswerFacts f = facts_of(r.outputs, r.primary);
    EXPECT_EQ(f.word_output, r.word) << r.label;
    EXPECT_EQ(f.answer_label, r.label);
  }
}

TEST(FigureChooser, SolveLimit) {
  struct Row {
    std::optional<std::uint64_t> budget;
    bool clock;
    std::uint64_t limit;
  };
  const Row rows[] = {{std::nullopt, true, 400}, {std::nullopt, false, 120}, {0, true, 1},     {0, false, 1},
                      {7, true, 7},             {1000, true, 400},         {1000, false, 400}, {~std::uint64_t{0}, true, 400}};
  for (const Row& r : rows) EXPECT_EQ(figure_solve_limit(r.budget, r.clock), r.limit);
}

// ---------------------------------------------------------------------------
// The model's figures: at most four kept, none with a NaN or an infinity.

std::vector<Figure> six_figures(FigureContext& context) {
  std::vector<Figure> out;
  const char* svgs[] = {"<svg x=\"1\"/>", "<svg x=\"NaN\"/>", "<svg x=\"2\"/>", "<svg>inf</svg>", "<svg/>",
                        "<svg x=\"6\"/>"};
  for (int i = 0; i < 6; ++i) out.push_back(Figure{"f" + std::to_string(i + 1), "k", "", svgs[i], ""});
  context.solves_used = context.solve_limit;
  return out;
}

std::vector<Figure> infinite_figures(FigureContext&) {
  return {Figure{"a", "k", "", "<svg x=\"inf\"/>", ""}, Figure{"b", "k", "", "<svg x=\"-inf\"/>", ""},
          Figure{"c", "k", "", "<svg x=\"1\" d=\"M0,infinite\"/>", ""}};
}

std::vector<Figure> throwing_figures(FigureContext&) { throw std::runtime_error("broken figure code"); }

// The request's clock and window as the model's hook sees them.
std::vector<std::pair<bool, std::optional<double>>> seen_clocks;
std::vector<Figure> clock_figures(FigureContext& context) {
  seen_clocks.emplace_back(context.clock, context.ms);
  return {};
}

std::vector<std::string> slugs(const std::vector<Figure>& figs) {
  std::vector<std::string> out;
  for (const Figure& f : figs) out.push_back(f.slug);
  return out;
}

std::vector<GivenInput> flow_inputs() { return {{"V", EngineValue::text("2.5 m/s")}, {"h", EngineValue::text("0.6 m")}}; }

TEST(FigureChooser, ModelFiguresFirstAndFiltered) {
  Model model = testing::flow_regime_model();
  const GenericBuilders none;
  FigureLimits limits;
  limits.clock = false;
  model.figures = six_figures;
  EXPECT_EQ(slugs(choose_figures(model, "flow_regime", flow_inputs(), std::nullopt, limits, std::nullopt, none)),
            (std::vector<std::string>{"f1", "f3", "f4", "f5"}));
  // "inf" closing or opening an attribute value is an infinity; a word is not.
  model.figures = infinite_figures;
  EXPECT_EQ(slugs(choose_figures(model, "flow_regime", flow_inputs(), std::nullopt, limits, std::nullopt, none)),
            (std::vector<std::string>{"c"}));
  // Figure code that throws draws nothing, and the generic figures still
  // come; the failure is told to the log.
  static std::vector<std::string> logged;
  logged.clear();
  set_figure_failure_log([](std::string_view line) { logged.emplace_back(line); });
  model.figures = throwing_figures;
  const std::vector<Figure> figs = choose_figures(model, "flow_regime", flow_inputs(), std::nullopt, limits, std::nullopt);
  set_figure_failure_log(nullptr);
  ASSERT_FALSE(figs.empty());
  EXPECT_EQ(figs.front().slug, "flow-regime-live-1");
  EXPECT_EQ(logged, (std::vector<std::string>{"the figures of flow_regime could not be drawn: broken figure code"}));
  // The model figures come before the generic ones.
  model.figures = six_figures;
  const std::vector<Figure> both = choose_figures(model, "flow_regime", flow_inputs(), std::nullopt, limits, std::nullopt);
  ASSERT_GT(both.size(), 4u);
  EXPECT_EQ(both[3].slug, "f5");
  EXPECT_EQ(both[4].slug, "flow-regime-live-1");
}

// The model's own re-solves keep to the request's time rule: the hook is
// told whether the clock runs and how long the window is.
TEST(FigureChooser, ModelHookSeesTheRequestClock) {
  Model model = testing::flow_regime_model();
  model.figures = clock_figures;
  const GenericBuilders none;
  seen_clocks.clear();
  FigureLimits off;
  off.clock = false;
  choose_figures(model, "flow_regime", flow_inputs(), std::nullopt, off, std::nullopt, none);
  FigureLimits on;
  on.ms = 80.0;
  choose_figures(model, "flow_regime", flow_inputs(), std::nullopt, on, std::nullopt, none);
  const std::vector<std::pair<bool, std::optional<double>>> expected = {{false, std::nullopt}, {true, 80.0}};
  EXPECT_EQ(seen_clocks, expected);
}

TEST(FigureChooser, NoAnswerNoFigures) {
  const Model model = testing::flow_regime_model();
  FigureLimits limits;
  limits.clock = false;
  // A cached answer that is not SOLVED, and inputs that do not solve.
  CachedAnswer needs;
  needs.answer.outcome = Outcome::NeedsInput;
  const std::vector<GivenInput> no_depth = {{"V", EngineValue::text("2.5 m/s")}};
  EXPECT_TRUE(choose_figures(model, "flow_regime", no_depth, std::nullopt, limits, needs).empty());
  EXPECT_TRUE(choose_figures(model, "no_such_key", flow_inputs(), std::nullopt, limits, std::nullopt).empty());
  // The same inputs with a solvable depth: the chooser solves them itself.
  EXPECT_FALSE(choose_figures(model, "flow_regime", flow_inputs(), std::nullopt, limits, needs).empty());
}

// ---------------------------------------------------------------------------
// The generic sequence with stand-in builders that record their calls.

struct Recorder {
  std::vector<std::string> calls;
  DraftBuilder gives(const char* name, bool body = true) {
    return [this, name, body](ResolveBudget&, const AnswerFacts&) -> std::optional<FigureDraft> {
      calls.push_back(name);
      if (!body) return std::nullopt;
      return FigureDraft{name, "<g/>", name};
    };
  }
  // Gives a body only when asked for at most `most_least` answers.
  CountedBuilder counted(const char* name, std::size_t most_least) {
    return [this, name, most_least](ResolveBudget&, const AnswerFacts&,
                                    std::size_t least) -> std::optional<FigureDraft> {
      calls.push_back(std::string(name) + " " + std::to_string(least));
      if (least > most_least) return std::nullopt;
      return FigureDraft{name, "<g/>", name};
    };
  }
  SweepBuilder sweep(bool body = true) {
    return [this, body](ResolveBudget&, const AnswerFacts&, const SweepVariable& v,
                        std::size_t n) -> std::optional<FigureDraft> {
      calls.push_back("sweep " + v.input_name + " " + std::to_string(n));
      if (!body) return std::nullopt;
      return FigureDraft{"sweep", "<g/>", "sweep"};
    };
  }
  GridBuilder grid() {
    return [this](ResolveBudget&, const AnswerFacts&, const SweepVariable& a,
                  const SweepVariable& b) -> std::optional<FigureDraft> {
      calls.push_back("grid " + a.input_name + " " + b.input_name);
      return FigureDraft{"grid", "<g/>", "grid"};
    };
  }
};

RankedVariable ranked(const char* name, bool shaded = false, std::uint8_t element = 0) {
  RankedVariable r;
  r.variable.input_name = name;
  r.variable.element = element;
  if (shaded) r.variable.shade_output = "d";
  return r;
}

std::vector<std::string> kinds(const std::vector<Figure>& figs) {
  std::vector<std::string> out;
  for (const Figure& f : figs) out.push_back(f.kind);
  return out;
}

struct SequenceRun {
  std::vector<Figure> generic;
  std::vector<std::string> calls;
};

SequenceRun run_sequence(std::uint64_t left, std::vector<RankedVariable> vars, bool first_made, bool model_figs,
                         const std::function<void(GenericBuilders&, Recorder&)>& set, std::size_t already = 0) {
  Recorder rec;
  GenericBuilders g;
  set(g, rec);
  ResolveBudget b = counted_budget(left, [](std::span<const GivenInput>) { return testing::refused(); });
  AnswerFacts facts;
  facts.plotted = {PlottedQuantity{"y", std::nullopt}};
  SequenceState s;
  s.ranked = vars;
  s.first_sweep_made = first_made;
  s.model_has_figures = model_figs;
  s.hyphenated_key = "k";
  SequenceRun run;
  for (std::size_t i = 0; i < already; ++i) push_figure("", "k", run.generic, "curve", FigureDraft{"t", "<g/>", "c"}, {});
  generic_figure_sequence(b, facts, s, g, run.generic);
  run.calls = rec.calls;
  return run;
}

TEST(FigureChooser, StructureGroupShowsTwo) {
  const SequenceRun run = run_sequence(400, {}, false, false, [](GenericBuilders& g, Recorder& r) {
    g.graph = r.gives("graph");
    g.points = r.gives("points", false);
    g.complex_roots = r.gives("complex", false);
    g.series = r.gives("series");
    g.matrix_cells = r.gives("matrix");
    g.keyed_bars = r.counted("keyed", 1);
    g.letter_shift = r.gives("letters");
  });
  EXPECT_EQ(kinds(run.generic), (std::vector<std::string>{"graph", "series"}));
  // Once two are shown the rest of the group is not even built.
  EXPECT_EQ(run.calls, (std::vector<std::string>{"graph", "points", "complex", "series"}));
}

TEST(FigureChooser, SequenceOrderAndStops) {
  auto everything = [](GenericBuilders& g, Recorder& r) {
    g.choice_bars = r.gives("choice", false);
    g.truth_table = r.gives("truth", false);
    g.graph = r.gives("graph", false);
    g.decision_grid = r.grid();
    g.sweep = r.sweep(false);
    g.prefixes = [&r](ResolveBudget&, const AnswerFacts&) {
      r.calls.push_back("prefixes");
      return std::vector<FigureDraft>{};
    };
    g.side_by_side = r.counted("side", 1);
    g.keyed_bars = r.counted("keyed", 1);
  };
  // Two shaded whole inputs: the grid; the first sweep made, so further sweeps
  // start at the second variable (8 left: max(floor(4.8), 8) = 8 samples),
  // then the third; prefixes and side by side with at least 2 answers.
  SequenceRun run = run_sequence(8, {ranked("a", true), ranked("b"), ranked("c")}, true, true, everything, 1);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"choice", "truth", "graph", "keyed 2", "grid a b", "sweep b 8",
                                                 "sweep c 8"}));
  EXPECT_EQ(kinds(run.generic), (std::vector<std::string>{"curve", "decision"}));
  // With 4 left no further sweep (n = 4 < 5); no grid over a vector entry.
  run = run_sequence(4, {ranked("a", true), ranked("b", false, 1)}, false, true, everything);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"choice", "truth", "graph", "keyed 2", "prefixes", "side 2"}));
  EXPECT_TRUE(run.generic.empty());
  // Nothing drawn and no model figure: the one-answer fallbacks.
  run = run_sequence(4, {}, false, false, everything);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"choice", "truth", "graph", "keyed 2", "prefixes", "side 2", "keyed 1"}));
  EXPECT_EQ(kinds(run.generic), (std::vector<std::string>{"bars"}));
  // Three generic figures already: the further sweeps end the sequence.
  run = run_sequence(400, {ranked("a"), ranked("b")}, true, false, everything, 3);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"choice", "truth", "graph", "keyed 2"}));
  // Two already: the sweeps may still run, but then nothing more.
  run = run_sequence(20, {ranked("a"), ranked("b")}, true, false, everything, 2);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"choice", "truth", "graph", "keyed 2", "sweep b 12"}));
}

// ---------------------------------------------------------------------------
// The builders of this build through the whole chooser: a capability with a
// choice input gets a bar per choice beside the sweep of its length.

NativeResult shape_area_hook(std::string_view key, const InputMap& in) {
  if (key != "shape_area") return NativeFailed{};
  const double s = testing::si_number(in, "s");
  const auto it = in.find("shape");
  if (it == in.end() || !(s > 0)) return NativeRefused{"s must be positive"};
  const auto* shape = std::get_if<TypedValue::Text>(&it->second.v);
  if (shape == nullptr) return NativeRefused{"no shape"};
  const double area = shape->value == "circle" ? 3.141592653589793 * s * s / 4 : s * s;
  NativeValues v;
  v.values.emplace_back("A", EngineValue(JsonValue::number(json_double_text(area))));
  return v;
}

TEST(FigureChooser, ChoiceBarsThroughTheChooser) {
  Model m;
  m.id = "chooser_test";
  m.kinds.emplace("length", testing::quantity_kind("length", "m"));
  m.kinds.emplace("area", testing::quantity_kind("area", "m^2"));
  Capability cap;
  cap.key = "shape_area";
  cap.primary = "A";
  cap.native = true;
  CapabilityInput shape = testing::declared_input("shape", "number", "Cross-section shape");
  shape.type = "choice";
  shape.choices = {"square", "circle"};
  cap.inputs = {shape, testing::declared_input("s", "length", "side or diameter")};
  cap.outputs = {testing::declared_output("A", "area", "the area")};
  m.procedures.push_back(cap);
  m.compute = shape_area_hook;
  FigureLimits limits;
  limits.clock = false;
  const std::vector<GivenInput> inputs = {{"shape", EngineValue::text("circle")}, {"s", EngineValue::text("2 m")}};
  const std::vector<Figure> figs = choose_figures(m, "shape_area", inputs, std::nullopt, limits, std::nullopt);
  ASSERT_EQ(kinds(figs), (std::vector<std::string>{"curve", "bars"}));
  EXPECT_EQ(figs[1].slug, "shape-area-live-2");
  EXPECT_EQ(figs[1].title, "The area for each choice of cross-section shape");
  EXPECT_TRUE(figs[1].caption.starts_with("The area for every choice of shape, every other input as you entered it "
                                          "(highlighted: your choice). square: 4 m^2; circle: 3.142 m^2."))
      << figs[1].caption;
  const testing::SvgFacts f = testing::parse_svg(figs[1].svg);
  EXPECT_TRUE(f.well_formed && f.unknown_classes.empty() && f.bad_numbers.empty());
}

// ---------------------------------------------------------------------------
// Without the clock a request gives the same bytes every time, on any thread.

TEST(FigureChooser, SameBytesAcrossRunsAndThreads) {
  const Model model = testing::flow_regime_model();
  const std::string request =
      R"({"key":"flow_regime","inputs":{"V":"2.5 m/s","h":"0.6 m"},"clock":false})";
  const std::string first = figure_request(model, request);
  ASSERT_NE(first, "[]");
  EXPECT_EQ(figure_request(model, request), first);
  std::vector<std::string> results(16);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { results[i] = figure_request(model, request); });
  for (std::thread& t : threads) t.join();
  for (const std::string& r : results) EXPECT_EQ(r, first);
  // Every figure parses.
  JsonRead parsed = json_parse(first);
  ASSERT_TRUE(parsed.ok());
  for (const JsonValue& f : parsed.value().items()) {
    const testing::SvgFacts facts = testing::parse_svg(f.find("svg")->as_string());
    EXPECT_TRUE(facts.well_formed) << f.find("slug")->as_string();
    EXPECT_TRUE(facts.unknown_classes.empty());
    EXPECT_TRUE(facts.bad_numbers.empty());
  }
}

} // namespace
} // namespace zu::figures
