//===- sweep_figure_test.cpp - Tests of the sweep figure ------------------===//

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "figures/svg_check.h"
#include "figures/sweep_support.h"
#include "zu/engine/solve.h"
#include "zu/figures/figure.h"
#include "zu/figures/sweep_figure.h"
#include "zu/figures/sweep_variables.h"
#include "zu/runtime/work_budget.h"

namespace zu::figures {
namespace {

#include "figures/data/sweep_figure_expected.inc"

using testing::counted_budget;
using testing::input_number;
using testing::number_value;
using testing::solved;

std::size_t count(const std::string& hay, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
  return n;
}

// The figure as the chooser would hand it out, parsed: well-formed, sheet
// classes only, no NaN or infinity in a coordinate.
Figure finished(const FigureDraft& d) {
  std::vector<Figure> figs;
  push_figure(" Your inputs: x = 1.", "cap", figs, "curve", d, {});
  EXPECT_EQ(figs.size(), 1u);
  const testing::SvgFacts f = testing::parse_svg(figs.at(0).svg);
  EXPECT_TRUE(f.well_formed);
  EXPECT_TRUE(f.unknown_classes.empty()) << *f.unknown_classes.begin();
  EXPECT_TRUE(f.bad_numbers.empty()) << *f.bad_numbers.begin();
  EXPECT_TRUE(f.ids.count("zur-cap-1-t") && f.ids.count("zur-cap-1-d"));
  return figs.at(0);
}

// ---------------------------------------------------------------------------
// The Manning velocity worked example, solved by the engine through a model
// written here as data: V = R^(2/3) S^(1/2) / n with its checks.

QuantityKind kind(const char* name, const char* unit) {
  QuantityKind k;
  k.name = name;
  k.unit = unit;
  k.dimension = parse_quantity(unit).value().dimension;
  return k;
}

CapabilityInput manning_input(const char* symbol, const char* kind, const char* meaning) {
  CapabilityInput in;
  in.symbol = symbol;
  in.kind = kind;
  in.meaning = meaning;
  in.type = "number";
  return in;
}

double number_in(const InputMap& in, const char* symbol) {
  const auto it = in.find(symbol);
  return it == in.end() ? std::nan("") : std::get<TypedValue::Number>(it->second.v).value;
}

NativeResult manning_hook(std::string_view key, const InputMap& in) {
  if (key != "manning_velocity") return NativeFailed{};
  const double R = number_in(in, "R"), S = number_in(in, "S"), n = number_in(in, "n");
  if (!(R > 0)) return NativeRefused{"R must be positive"};
  if (!(S > 0 && S < 1)) return NativeRefused{"S must be between 0 and 1"};
  if (!(n >= 0.005 && n <= 0.2)) return NativeRefused{"n must be between 0.005 and 0.2"};
  NativeValues v;
  v.values.emplace_back("V", EngineValue(JsonValue::number(json_double_text(std::pow(R, 2.0 / 3.0) * std::sqrt(S) / n))));
  return v;
}

Model manning_model() {
  Model m;
  m.id = "sweep_test";
  for (const QuantityKind& k : {kind("length", "m"), kind("speed", "m/s")}) m.kinds.emplace(k.name, k);
  Capability cap;
  cap.key = "manning_velocity";
  cap.name = "Manning velocity from hydraulic radius";
  cap.primary = "V";
  cap.native = true;
  cap.inputs = {manning_input("R", "length", "hydraulic radius"),
                manning_input("S", "number", "channel (energy) slope, m/m"),
                manning_input("n", "number", "Manning roughness coefficient")};
  CapabilityOutput v;
  v.symbol = "V";
  v.kind = "speed";
  v.meaning = "mean velocity (m/s)";
  cap.outputs = {v};
  m.procedures.push_back(cap);
  m.compute = manning_hook;
  return m;
}

// The chooser's view of the worked example, then its ranking and its first
// sweep: n moves V most (V ~ 1/n), and n below 0.005 is refused.
TEST(FigureSweepFigure, ManningWorkedExample) {
  const Model model = manning_model();
  const std::vector<GivenInput> given = {
      {"R", EngineValue::text("0.8 m")}, {"S", EngineValue::float_value(0.0005)}, {"n", EngineValue::float_value(0.015)}};
  const Answer answer = solve(model, "manning_velocity", given, std::nullopt);
  ASSERT_EQ(answer.outcome, Outcome::Solved) << answer.message;
  AnswerFacts facts;
  facts.primary_name = "V";
  facts.outputs = answer_outputs(model, "manning_velocity", answer);
  facts.plotted = {PlottedQuantity{"V", std::nullopt}};
  facts.answer_label = *entry_label(facts.outputs, facts.outputs.at(0));
  facts.input_specs = capability_input_specs(model, "manning_velocity");
  facts.given = given;
  ResolveBudget budget = make_resolve_budget(model, "manning_velocity", std::nullopt);
  budget.clock = false;
  budget.first_known = true;
  budget.first_cost = 2000;

  const std::vector<RankedVariable> ranked = sweep_variables(budget, facts);
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].variable.input_name, kManningFirst);
  EXPECT_EQ(ranked[1].variable.input_name, kManningSecond);
  EXPECT_EQ(ranked[2].variable.input_name, kManningThird);
  EXPECT_DOUBLE_EQ(ranked[0].score, kManningScoreN);
  EXPECT_DOUBLE_EQ(ranked[1].score, kManningScoreR);
  EXPECT_DOUBLE_EQ(ranked[2].score, kManningScoreS);

  // The chooser's first sweep: min(max(floor(0.4 r), min(r, 9)), 41) samples.
  const std::uint64_t r = remaining_resolves(budget);
  const std::size_t wanted = std::min<std::uint64_t>(std::max<std::uint64_t>(r * 4 / 10, std::min<std::uint64_t>(r, 9)), 41);
  EXPECT_EQ(wanted, kManningWanted);
  const std::optional<FigureDraft> d = sweep_figure(budget, facts, ranked[0].variable, wanted);
  ASSERT_TRUE(d);
  EXPECT_EQ(budget.started, kManningResolves);
  EXPECT_EQ(d->title, kManningTitle);
  EXPECT_EQ(d->caption, kManningCaption);
  EXPECT_NE(d->body.find(std::string("<circle class=\"zup-m\" cx=\"") + kManningMarkerCx + "\" cy=\"" + kManningMarkerCy +
                         "\" r=\"6\"/>"),
            std::string::npos)
      << d->body;
  EXPECT_NE(d->body.find(std::string(">") + kManningMarkerText + "</text>"), std::string::npos);
  EXPECT_NE(d->body.find(std::string("<path class=\"zup-c\" d=\"") + kManningPathStart + " L"), std::string::npos);
  EXPECT_NE(d->body.find(std::string(">") + kManningYAxisText + "</text>"), std::string::npos);
  EXPECT_NE(d->body.find(">Manning roughness coefficient</text>"), std::string::npos);  // the x axis
  EXPECT_NE(d->body.find(std::string(">") + facts.answer_label + "</text>"), std::string::npos);
  EXPECT_EQ(count(d->body, "<circle class=\"zup-d\""), 0u);  // 38 points: a bare line
  const Figure f = finished(*d);
  EXPECT_EQ(f.caption, std::string(kManningCaption) + " Your inputs: x = 1.");
}

// ---------------------------------------------------------------------------
// Stand-in capabilities over one input x (entered 1 unless said otherwise).

AnswerFacts facts_for(double v, const std::vector<OutputEntry>& outputs) {
  AnswerFacts f;
  f.given = {{"x", EngineValue::float_value(v)}};
  f.outputs = outputs;
  f.plotted = {PlottedQuantity{"y", std::nullopt}};
  f.answer_label = "y = 1";
  return f;
}

SweepVariable variable_x(double v, const char* name = "x") {
  SweepVariable var;
  var.input_name = name;
  var.label = name;
  var.entered = v;
  var.plotted = {PlottedQuantity{"y", std::nullopt}};
  return var;
}

OutputEntry y_entry(double y, const char* unit = "") { return OutputEntry{"y", unit, "", number_value(y)}; }

// Answered only above 1.5: refused samples inside the answered stretch are
// counted, those outside it dropped, and a refinement pass fills in.
TEST(FigureSweepFigure, PartlyAnsweredRangeIsRefined) {
  ResolveBudget b = counted_budget(40, [](std::span<const GivenInput> in) {
    const double x = input_number(in, "x");
    return x > 1.5 ? solved({{"y", number_value(x * x)}}) : testing::refused();
  });
  const std::optional<FigureDraft> d = sweep_figure(b, facts_for(1, {y_entry(1)}), variable_x(1), 9);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption, kPartialCaption);
  EXPECT_EQ(b.started, kPartialResolves);
  finished(*d);
}

TEST(FigureSweepFigure, TooLittleToDraw) {
  // Every sample refused: the entered value alone is one data point.
  ResolveBudget all_refused = counted_budget(40, [](std::span<const GivenInput>) { return testing::refused(); });
  EXPECT_FALSE(sweep_figure(all_refused, facts_for(1, {y_entry(1)}), variable_x(1), 9));
  // The re-solves stay counted: 8 samples, then 15 more between the
  // neighbours of the one answered point, one of them the entered value.
  EXPECT_EQ(all_refused.started, 22u);
  // A flat output and no word output.
  ResolveBudget flat = counted_budget(40, [](std::span<const GivenInput>) { return solved({{"y", number_value(3)}}); });
  EXPECT_FALSE(sweep_figure(flat, facts_for(1, {y_entry(3)}), variable_x(1), 9));
  // Nothing to draw against.
  SweepVariable bare = variable_x(1);
  bare.plotted.clear();
  EXPECT_FALSE(sweep_figure(flat, facts_for(1, {y_entry(3)}), bare, 9));
}

// A flat output with a word output of two values: a figure without curves,
// titled by the word output and shaded by it.
TEST(FigureSweepFigure, FlatOutputShadedByItsWord) {
  auto word = [](double x) { return EngineValue(JsonValue::string(x < 1 ? "low" : "high")); };
  ResolveBudget b = counted_budget(40, [&](std::span<const GivenInput> in) {
    return solved({{"y", number_value(5)}, {"regime", word(input_number(in, "x"))}});
  });
  const AnswerFacts facts = facts_for(1, {y_entry(5), OutputEntry{"regime", "", "Flow regime", word(1)}});
  SweepVariable var = variable_x(1);
  var.shade_output = "regime";
  const std::optional<FigureDraft> d = sweep_figure(b, facts, var, 9);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Flow regime as x varies");
  EXPECT_EQ(d->caption,
            "Flow regime as x runs from 0.25 to 1.75, every other input as you entered it (9 solutions). "
            "Shaded by flow regime: low, high.");
  EXPECT_EQ(count(d->body, "<path class=\"zup-c"), 0u);
  EXPECT_EQ(count(d->body, "zup-m\""), 0u);  // no marker without a curve
  // 0.25 .. 0.8125 low, then high; the band legend names both with solid
  // swatches. Colours go by the words in sorted order, whichever comes
  // first along x: high the first colour, low the second.
  EXPECT_EQ(count(d->body, "<rect class=\"zup-s\" x="), 1u);
  EXPECT_EQ(count(d->body, "<rect class=\"zup-s2\" x="), 1u);
  EXPECT_EQ(count(d->body, "<rect class=\"zup-d\" x="), 1u);
  EXPECT_EQ(count(d->body, "<rect class=\"zup-d2\" x="), 1u);
  EXPECT_LT(d->body.find("<rect class=\"zup-s2\" x="), d->body.find("<rect class=\"zup-s\" x="));  // low first
  EXPECT_LT(d->body.find(">high</text>"), d->body.find(">low</text>"));
  EXPECT_NE(d->body.find(">low</text>"), std::string::npos);
  finished(*d);
}

// One word value, or five, shade nothing.
TEST(FigureSweepFigure, ShadingNeedsTwoToFourWords) {
  const char* words[] = {"a", "b", "c", "d", "e"};
  for (int distinct : {1, 5}) {
    auto word = [&](double x) {
      const int i = std::min(static_cast<int>(x * 3), distinct - 1);
      return EngineValue(JsonValue::string(words[std::max(i, 0)]));
    };
    ResolveBudget b = counted_budget(40, [&](std::span<const GivenInput> in) {
      const double x = input_number(in, "x");
      return solved({{"y", number_value(x)}, {"w", word(x)}});
    });
    SweepVariable var = variable_x(1);
    var.shade_output = "w";
    const std::optional<FigureDraft> d = sweep_figure(b, facts_for(1, {y_entry(1), OutputEntry{"w", "", "", word(1)}}), var, 9);
    ASSERT_TRUE(d) << distinct;
    EXPECT_EQ(d->caption.find("Shaded"), std::string::npos) << distinct;
    EXPECT_EQ(count(d->body, "zup-s\""), 0u) << distinct;
    finished(*d);
  }
}

// An integer variable needs two answered points; they are drawn as dots.
TEST(FigureSweepFigure, IntegerVariableWithTwoPoints) {
  ResolveBudget b = counted_budget(40, [](std::span<const GivenInput> in) {
    const double k = input_number(in, "k");
    return k == 3 ? solved({{"y", number_value(9)}}) : testing::refused();
  });
  AnswerFacts facts = facts_for(2, {y_entry(4)});
  facts.given = {{"k", EngineValue::int_value(2)}};
  SweepVariable var = variable_x(2, "k");
  var.integer = true;
  const std::optional<FigureDraft> d = sweep_figure(b, facts, var, 9);
  ASSERT_TRUE(d);
  EXPECT_EQ(b.started, 6u);  // 0, 1, 3, 4, 5, 6
  EXPECT_EQ(d->caption,
            "Y as k runs from 2 to 3, every other input as you entered it (2 solutions). Marked: your k = 2 gives y = 4.");
  EXPECT_EQ(count(d->body, "<circle class=\"zup-d\""), 2u);
  finished(*d);
}

// Values that ran out of their work allowance: "1 value ... is", "3 values
// ... are".
TEST(FigureSweepFigure, TooLongValuesAreToldInTheCaption) {
  const struct {
    std::vector<double> slow;
    const char* caption;
  } cases[] = {
      {{0.8125},
       "Y as x runs from 0.25 to 1.75, every other input as you entered it (8 solutions). 1 value that would take too "
       "long to compute here is left out. Marked: your x = 1 gives y = 1."},
      {{0.4375, 0.8125, 1.375},
       "Y as x runs from 0.25 to 1.75, every other input as you entered it (6 solutions). 3 values that would take too "
       "long to compute here are left out. Marked: your x = 1 gives y = 1."},
  };
  for (const auto& c : cases) {
    // 40 re-solves of 2000 steps: the allowance is 120,000 / 8 steps.
    ResolveBudget b = counted_budget(40, [&](std::span<const GivenInput> in) {
      const double x = input_number(in, "x");
      if (std::find(c.slow.begin(), c.slow.end(), x) != c.slow.end())
        for (int i = 0; i < 20000; ++i)
          if (!charge_step().ok()) return testing::refused();
      return solved({{"y", number_value(x)}});
    });
    const std::optional<FigureDraft> d = sweep_figure(b, facts_for(1, {y_entry(1)}), variable_x(1), 9);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption, c.caption);
    finished(*d);
  }
}

TEST(FigureSweepFigure, UnitPartTable) {
  const struct {
    const char* unit;
    const char* caption;
  } cases[] = {
      {"m", "Y as b runs from 0.5 to 3.5 m, every other input as you entered it (9 solutions). Marked: your b = 2 m "
            "gives y = 2."},
      {"1", "Y as b runs from 0.5 to 3.5, every other input as you entered it (9 solutions). Marked: your b = 2 gives "
            "y = 2."},
  };
  for (const auto& c : cases) {
    ResolveBudget b = counted_budget(40, [](std::span<const GivenInput> in) {
      return solved({{"y", number_value(input_number(in, "b"))}});
    });
    AnswerFacts facts = facts_for(2, {y_entry(2)});
    // The dimensionless unit is never written after the number: "2 1" is no
    // reading of 2.
    facts.given = {{"b", EngineValue::text(std::string(c.unit) == "1" ? "2" : std::string("2 ") + c.unit)}};
    SweepVariable var = variable_x(2, "b");
    var.unit = c.unit;
    const std::optional<FigureDraft> d = sweep_figure(b, facts, var, 9);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption, c.caption);
    finished(*d);
  }
}

// An output of the swept input's own kind is drawn, marked and captioned in
// the unit the input was entered in (2000 mm gives y = 2 m, shown as 2000
// mm); an output of another kind keeps the answer's unit.
TEST(FigureSweepFigure, OutputOfTheInputsKindInTheInputsUnit) {
  const struct {
    const char* unit;  // of the output
    double y;          // the answer's y for b = 2000 mm
    const char* marker;
    const char* marked;
    const char* axis;
  } cases[] = {
      {"m", 2, "y = 2000 mm at b = 2000 mm", "Marked: your b = 2000 mm gives y = 2000 mm.", ">Y (mm)</text>"},
      {"m^3/s", 2, "y = 2 m^3/s at b = 2000 mm", "Marked: your b = 2000 mm gives y = 2 m^3/s.", ">Y (m^3/s)</text>"},
  };
  for (const auto& c : cases) {
    ResolveBudget b = counted_budget(40, [](std::span<const GivenInput> in) {
      return solved({{"y", number_value(input_number(in, "b") / 1000)}});  // the mm given, in SI
    });
    AnswerFacts facts = facts_for(2000, {y_entry(c.y, c.unit)});
    facts.given = {{"b", EngineValue::text("2000 mm")}};
    SweepVariable var = variable_x(2000, "b");
    var.unit = "mm";
    const std::optional<FigureDraft> d = sweep_figure(b, facts, var, 9);
    ASSERT_TRUE(d) << c.unit;
    EXPECT_NE(d->body.find(std::string(">") + c.marker + "</text>"), std::string::npos) << d->body;
    EXPECT_NE(d->caption.find(c.marked), std::string::npos) << d->caption;
    EXPECT_NE(d->body.find(c.axis), std::string::npos) << c.unit;
    finished(*d);
  }
}

// The value axis: the first quantity's label with one series left, "Value
// (unit)" with two.
TEST(FigureSweepFigure, ValueAxisTextTable) {
  for (bool second_everywhere : {true, false}) {
    ResolveBudget b = counted_budget(40, [&](std::span<const GivenInput> in) {
      const double x = input_number(in, "x");
      if (second_everywhere) return solved({{"a", number_value(x)}, {"b", number_value(2 * x)}});
      return solved({{"a", number_value(x)}});
    });
    AnswerFacts facts = facts_for(1, {OutputEntry{"a", "m", "", number_value(1)}, OutputEntry{"b", "m", "", number_value(2)}});
    SweepVariable var = variable_x(1);
    var.plotted = {PlottedQuantity{"a", std::nullopt}, PlottedQuantity{"b", std::nullopt}};
    const std::optional<FigureDraft> d = sweep_figure(b, facts, var, 9);
    ASSERT_TRUE(d);
    const std::string axis = second_everywhere ? ">Value (m)</text>" : ">A (m)</text>";
    EXPECT_NE(d->body.find(axis), std::string::npos) << second_everywhere;
    EXPECT_EQ(count(d->body, "<path class=\"zup-c"), second_everywhere ? 2u : 1u);
    finished(*d);
  }
}

// With the clock on, a capability that takes 100 ms a solve: after 250 ms
// no sample is started, and the points so far still span the range.
TEST(FigureSweepFigure, SlowCapabilityIsCutByTheClock) {
  ResolveBudget b = counted_budget(40, nullptr);
  b.clock = true;
  // Each solve moves a clock of the test's own by 100 ms.
  static std::chrono::steady_clock::time_point now;
  b.now = [] { return now; };
  b.start = now;
  b.solve = [](std::span<const GivenInput> in) {
    now += std::chrono::milliseconds(100);
    return solved({{"y", number_value(input_number(in, "x"))}});
  };
  const std::optional<FigureDraft> d = sweep_figure(b, facts_for(1, {y_entry(1)}), variable_x(1), 9);
  ASSERT_TRUE(d);
  EXPECT_EQ(b.started, 3u);  // 0.25, 1.75, then 0.625; the entered 1 needs none
  EXPECT_EQ(d->caption,
            "Y as x runs from 0.25 to 1.75, every other input as you entered it (4 solutions). Marked: your x = 1 gives "
            "y = 1.");
  finished(*d);
}

// Whole steps outwards from 12 past the refused neighbours, until more than
// 15 points have answered.
TEST(FigureSweepFigure, WalkOutwards) {
  ResolveBudget b = counted_budget(200, [](std::span<const GivenInput> in) {
    const double k = input_number(in, "k");
    return std::fabs(k - 12) >= 7 ? solved({{"y", number_value(k)}}) : testing::refused();
  });
  AnswerFacts facts = facts_for(12, {y_entry(12)});
  facts.given = {{"k", EngineValue::int_value(12)}};
  SweepVariable var = variable_x(12, "k");
  var.integer = true;
  var.walk = true;
  var.minimum = 0;
  const std::optional<FigureDraft> d = sweep_figure(b, facts, var, 9);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption, kWalkCaption);
  EXPECT_EQ(b.started, kWalkResolves);
  finished(*d);
}

// Hostile labels and units are escaped in the document; the caption keeps
// them as text.
TEST(FigureSweepFigure, TextsAreEscaped) {
  ResolveBudget b = counted_budget(40, [](std::span<const GivenInput> in) {
    return solved({{"y", number_value(input_number(in, "x"))}});
  });
  AnswerFacts facts = facts_for(1, {OutputEntry{"y", "<m>", "a \"quoted\" & <tagged>\x01 value", number_value(1)}});
  facts.answer_label = "y = 1 <m>";
  SweepVariable var = variable_x(1);
  var.label = "the <x> & \"friends\"";
  var.unit = "<m>";
  const std::optional<FigureDraft> d = sweep_figure(b, facts, var, 9);
  ASSERT_TRUE(d);
  EXPECT_NE(d->caption.find("0.25 to 1.75 <m>,"), std::string::npos);
  EXPECT_EQ(d->body.find("<m>"), std::string::npos);
  finished(*d);
}

} // namespace
} // namespace zu::figures
