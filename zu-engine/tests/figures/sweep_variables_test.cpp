//===- sweep_variables_test.cpp - Tests of choosing the variables a sweep varies --===//

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "figures/sweep_support.h"
#include "zu/engine/quantity_messages.h"
#include "zu/figures/sweep_variables.h"

namespace zu::figures {
namespace {

using testing::counted_budget;
using testing::input_number;
using testing::number_spec;
using testing::number_value;
using testing::solved;

std::vector<double> entered_values(const std::vector<SweepVariable>& vars) {
  std::vector<double> out;
  for (const SweepVariable& v : vars) out.push_back(v.entered);
  return out;
}

std::vector<std::string> labels(const std::vector<SweepVariable>& vars) {
  std::vector<std::string> out;
  for (const SweepVariable& v : vars) out.push_back(v.label);
  return out;
}

AnswerFacts facts_with(std::vector<InputSpec> specs, std::vector<GivenInput> given) {
  AnswerFacts f;
  f.input_specs = std::move(specs);
  f.given = std::move(given);
  return f;
}

// Whole numbers in a text: 12.5 is a decimal, 1234567 too long; at most two.
TEST(FigureSweepVariables, NumbersWrittenInATextTable) {
  const struct {
    std::string text;
    std::vector<double> values;
  } cases[] = {
      {"3 cats and 12.5 dogs and 7", {3, 7}},
      {"1234567 and 12", {12}},
      {"take 3. then .5 and 4", {3, 4}},
      {"1 2 3", {1, 2}},
      {"x12y", {12}},
      {"a=1, b=0", {}},     // an assignment list belongs to the truth table
      {"x1 xor x2", {}},    // so does a formula
      {"no digits", {}},
      {std::string(399, ' ') + "7", {7}},
      {std::string(400, ' ') + "7", {}},  // 401 bytes
  };
  for (const auto& c : cases) {
    const AnswerFacts f = facts_with({number_spec("s", "text")}, {{"s", EngineValue::text(c.text)}});
    EXPECT_EQ(entered_values(collect_sweep_variables(f)), c.values) << c.text;
  }
  const AnswerFacts f = facts_with({number_spec("s", "text")}, {{"s", EngineValue::text("3 cats and 12.5 dogs and 7")}});
  const std::vector<SweepVariable> vars = collect_sweep_variables(f);
  ASSERT_EQ(vars.size(), 2u);
  EXPECT_EQ(vars[1].label, "the number 7 in s (3 cats and 12.5 dogs...)");
  EXPECT_EQ(vars[1].span, (std::pair<std::size_t, std::size_t>{25, 26}));
  EXPECT_EQ(vars[1].holding_text, "3 cats and 12.5 dogs and 7");
  EXPECT_TRUE(vars[1].integer);
  EXPECT_EQ(vars[1].element, 0);
}

TEST(FigureSweepVariables, NumbersAndIntegersTable) {
  InputSpec length = number_spec("b", "number", "channel width");
  length.kind = "length";
  length.unit = "m";
  length.minimum = 0.0;
  const struct {
    InputSpec spec;
    EngineValue value;
    std::optional<double> entered;
    const char* unit;
    bool integer;
  } cases[] = {
      {length, EngineValue::text("300 mm"), 300, "mm", false},
      {length, EngineValue::float_value(0.5), 0.5, "m", false},
      {length, EngineValue(JsonValue::number("2.5")), 2.5, "m", false},
      {length, EngineValue::text("2*3"), std::nullopt, "", false},
      {length, EngineValue(JsonValue::boolean(true)), std::nullopt, "", false},
      {number_spec("k", "integer"), EngineValue::int_value(3), 3, "", true},
      {number_spec("k", "integer"), EngineValue::text("3 m"), std::nullopt, "", true},
      {number_spec("k", "integer"), EngineValue::text("2.5"), std::nullopt, "", true},
      {number_spec("k", "integer"), EngineValue::float_value(1e15), 1e15, "", true},
      {number_spec("k", "integer"), EngineValue::float_value(2e15), std::nullopt, "", true},
      {number_spec("c", "choice"), EngineValue::text("3"), std::nullopt, "", false},
  };
  for (const auto& c : cases) {
    const AnswerFacts f = facts_with({c.spec}, {{c.spec.symbol, c.value}});
    const std::vector<SweepVariable> vars = collect_sweep_variables(f);
    ASSERT_EQ(vars.size(), c.entered ? 1u : 0u) << given_value_text(c.value);
    if (!c.entered) continue;
    EXPECT_EQ(vars[0].entered, *c.entered);
    EXPECT_EQ(vars[0].unit, c.unit);
    EXPECT_EQ(vars[0].integer, c.integer);
    EXPECT_EQ(vars[0].minimum, c.spec.minimum);
    EXPECT_EQ(vars[0].label, c.spec.meaning.empty() ? c.spec.symbol : c.spec.meaning);
  }
  // Inputs without a declaration are skipped.
  EXPECT_TRUE(collect_sweep_variables(facts_with({}, {{"x", EngineValue::int_value(1)}})).empty());
}

// 3 numbers and a vector of 10 give 3 + 6 variables; 9 numbers and the same
// vector give 9 + 1; a matrix only when nothing else is there.
TEST(FigureSweepVariables, MergingTable) {
  const std::string ten = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10";
  auto facts_of = [&](int numbers, bool vector, bool matrix) {
    AnswerFacts f;
    for (int i = 0; i < numbers; ++i) {
      const std::string s = "x" + std::to_string(i);
      f.input_specs.push_back(number_spec(s));
      f.given.emplace_back(s, EngineValue::float_value(i + 1.0));
    }
    if (vector) {
      f.input_specs.push_back(number_spec("v", "vector", "flows"));
      f.given.emplace_back("v", EngineValue::text(ten));
    }
    if (matrix) {
      f.input_specs.push_back(number_spec("A", "matrix"));
      f.given.emplace_back("A", EngineValue::text("1 2 3; 4 5 6"));
    }
    return collect_sweep_variables(f);
  };
  const struct {
    int numbers;
    bool vector, matrix;
    std::size_t count;
    std::size_t entries;  // of the vector or matrix
  } cases[] = {{0, true, false, 6, 6}, {3, true, false, 9, 6}, {9, true, false, 10, 1}, {12, true, true, 10, 0},
               {0, false, true, 4, 4}, {1, false, true, 1, 0},  {0, true, true, 6, 6}};
  for (const auto& c : cases) {
    const std::vector<SweepVariable> vars = facts_of(c.numbers, c.vector, c.matrix);
    EXPECT_EQ(vars.size(), c.count) << c.numbers << c.vector << c.matrix;
    std::size_t entries = 0;
    for (const SweepVariable& v : vars) entries += v.element;
    EXPECT_EQ(entries, c.entries) << c.numbers << c.vector << c.matrix;
  }
  EXPECT_EQ(labels(facts_of(0, true, false)),
            (std::vector<std::string>{"flows, entry 1", "flows, entry 2", "flows, entry 3", "flows, entry 4",
                                      "flows, entry 5", "flows, entry 6"}));
  const std::vector<SweepVariable> cells = facts_of(0, false, true);
  EXPECT_EQ(labels(cells), (std::vector<std::string>{"A, row 1 column 1", "A, row 1 column 2", "A, row 1 column 3",
                                                     "A, row 2 column 1"}));
  EXPECT_EQ(cells[3].whole, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(cells[3].columns, 3u);
  EXPECT_TRUE(cells[3].matrix);
  EXPECT_EQ(cells[3].flat_index, 3u);
}

TEST(FigureSweepVariables, OversizedVectorsAndMatricesAreSkipped) {
  std::string long_vector;
  for (int i = 0; i < 65; ++i) long_vector += (i ? "," : "") + std::to_string(i);
  std::string big_matrix;
  for (int r = 0; r < 21; ++r) {
    if (r) big_matrix += ";";
    for (int c = 0; c < 20; ++c) big_matrix += " 1";
  }
  const AnswerFacts f = facts_with({number_spec("v", "vector"), number_spec("A", "matrix")},
                                   {{"v", EngineValue::text(long_vector)}, {"A", EngineValue::text(big_matrix)}});
  EXPECT_TRUE(collect_sweep_variables(f).empty());
}

// A whole value naming a node of a network is left out of number and
// vector inputs only.
TEST(FigureSweepVariables, NodeNamesAreNotSwept) {
  AnswerFacts f = facts_with({number_spec("a"), number_spec("k", "integer"), number_spec("b"), number_spec("g", "edges")},
                             {{"a", EngineValue::float_value(4)},
                              {"k", EngineValue::int_value(4)},
                              {"b", EngineValue::float_value(4.5)},
                              {"g", EngineValue::text("3-4 2; 4-5 1")}});
  const std::vector<SweepVariable> vars = collect_sweep_variables(f);
  std::vector<std::string> names;
  for (const SweepVariable& v : vars) names.push_back(v.input_name);
  EXPECT_EQ(names, (std::vector<std::string>{"k", "b"}));
}

// A capability y = sum of the given numbers (a stand-in that moves with
// every input) records every swept value it is asked for.
struct SumCapability {
  std::vector<std::string> names;
  std::vector<std::vector<double>> calls;
  Answer operator()(std::span<const GivenInput> in) {
    std::vector<double> xs;
    double y = 0;
    for (const std::string& n : names) {
      xs.push_back(input_number(in, n));
      y += xs.back() * xs.back();
    }
    calls.push_back(xs);
    return solved({{"y", number_value(y)}});
  }
};

AnswerFacts numbers_facts(const std::vector<std::pair<std::string, double>>& inputs, double y, bool integer = false) {
  AnswerFacts f;
  for (const auto& [name, x] : inputs) {
    f.input_specs.push_back(number_spec(name, integer ? "integer" : "number"));
    f.given.emplace_back(name, integer ? EngineValue::int_value(static_cast<std::int64_t>(x)) : EngineValue::float_value(x));
  }
  f.outputs = {OutputEntry{"y", "", "", number_value(y)}};
  f.plotted = {PlottedQuantity{"y", std::nullopt}};
  return f;
}

TEST(FigureSweepVariables, BudgetCutKeepsOnePerTenResolves) {
  SumCapability cap{{"a", "b", "c", "d", "e"}, {}};
  const AnswerFacts f = numbers_facts({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}}, 55);
  ResolveBudget b = counted_budget(25, [&](std::span<const GivenInput> in) { return cap(in); });
  const std::vector<RankedVariable> ranked = sweep_variables(b, f);
  ASSERT_EQ(ranked.size(), 2u);
  // b moves y more than a does (4 of 55 against 1 of 55), so it leads.
  EXPECT_EQ(ranked[0].variable.input_name, "b");
  EXPECT_EQ(ranked[1].variable.input_name, "a");
  EXPECT_EQ(cap.calls.size(), 4u);  // one two-point set each
  EXPECT_EQ(ranked[0].variable.plotted.size(), 1u);
}

TEST(FigureSweepVariables, WithoutProbingTheFirstStaysUnprobed) {
  SumCapability cap{{"a", "b"}, {}};
  const AnswerFacts f = numbers_facts({{"a", 1}, {"b", 2}}, 5);
  ResolveBudget b = counted_budget(9, [&](std::span<const GivenInput> in) { return cap(in); });
  const std::vector<RankedVariable> ranked = sweep_variables(b, f);
  ASSERT_EQ(ranked.size(), 1u);
  EXPECT_EQ(ranked[0].variable.input_name, "a");
  EXPECT_EQ(ranked[0].score, 1.0);
  EXPECT_EQ(ranked[0].variable.samples, std::nullopt);
  EXPECT_TRUE(cap.calls.empty());
}

TEST(FigureSweepVariables, ExplicitSamplesForANearlySpentBudgetTable) {
  const struct {
    double v;
    bool integer;
    std::uint64_t left;
    std::optional<std::vector<double>> samples;
    bool log;
  } cases[] = {
      {20, true, 2, std::vector<double>{10, 5, 15, 3, 8, 1, 18}, true},  // round(0.625) = 1 is already listed
      {20, true, 3, std::nullopt, false},
      {15, true, 2, std::nullopt, false},
      {2.5, false, 4, std::vector<double>{1.75, 3.25}, false},
      {2.5, false, 6, std::nullopt, false},
      {0, false, 4, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SumCapability cap{{"a"}, {}};
    const AnswerFacts f = numbers_facts({{"a", c.v}}, c.v * c.v, c.integer);
    ResolveBudget b = counted_budget(c.left, [&](std::span<const GivenInput> in) { return cap(in); });
    const std::vector<RankedVariable> ranked = sweep_variables(b, f);
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].variable.samples, c.samples) << c.v << " " << c.left;
    EXPECT_EQ(ranked[0].variable.log, c.log) << c.v << " " << c.left;
  }
  // The minimum bounds the halvings from below.
  SumCapability cap{{"a"}, {}};
  AnswerFacts f = numbers_facts({{"a", 20}}, 400, true);
  f.input_specs[0].minimum = 6;
  ResolveBudget b = counted_budget(2, [&](std::span<const GivenInput> in) { return cap(in); });
  EXPECT_EQ(sweep_variables(b, f)[0].variable.samples, (std::vector<double>{10, 15, 8, 18}));
}

// 0.3 is probed at 0.18 and 0.42 first; that set already moves y, so the
// variable is kept without a mode.
TEST(FigureSweepVariables, FirstProbeSetDecides) {
  std::vector<std::string> written;
  const AnswerFacts f = numbers_facts({{"a", 0.3}}, 0.09);
  ResolveBudget b = counted_budget(40, [&](std::span<const GivenInput> in) {
    written.push_back(in[0].second.as_text());
    const double x = input_number(in, "a");
    return solved({{"y", number_value(x * x)}});
  });
  const std::vector<RankedVariable> ranked = sweep_variables(b, f);
  ASSERT_EQ(ranked.size(), 1u);
  EXPECT_EQ(written, (std::vector<std::string>{"0.18", "0.42"}));
  const SweepVariable& v = ranked[0].variable;
  EXPECT_FALSE(v.symmetric || v.log || v.walk || v.step);
  // |0.0324 - 0.09| / (0.0324 + 0.09)
  EXPECT_DOUBLE_EQ(ranked[0].score, (0.09 - 0.18 * 0.18) / (0.18 * 0.18 + 0.09 + 1e-300));
}

// An output that never moves: every set is tried and the variable dropped;
// the re-solves each kind of variable spends on that are fixed.
TEST(FigureSweepVariables, UnmovedVariablesSpendTheirProbesTable) {
  const struct {
    double v;
    bool integer;
    std::size_t resolves;
  } cases[] = {
      {1, false, 16},   // three relative sets, two step sets, symmetric, then the log set at 12 < 14
      {0.3, false, 12}, // no step sets: 2 v is not whole
      {0, false, 10},   // {-0.5, 0.5}, {-0.05, 0.05}, step sets, symmetric; no log set at 0
      {-2, false, 12},  // no log set below 0
      {5, true, 10},    // the range 1 .. 9 leaves out -1 and 11; no walk below 10
      {12, true, 20},   // six offset sets, then the walk until 8 points answer
  };
  for (const auto& c : cases) {
    std::size_t calls = 0;
    const AnswerFacts f = numbers_facts({{"a", c.v}}, 7, c.integer);
    ResolveBudget b = counted_budget(200, [&](std::span<const GivenInput>) {
      ++calls;
      return solved({{"y", number_value(7)}});
    });
    EXPECT_TRUE(sweep_variables(b, f).empty()) << c.v;
    EXPECT_EQ(calls, c.resolves) << c.v;
  }
}

// An integer 12 that no offset set moves (every value within 6 refused) but
// the walk does gets the walk flag.
TEST(FigureSweepVariables, WalkFlagWhenOnlyTheWalkMoves) {
  const AnswerFacts f = numbers_facts({{"k", 12}}, 12, true);
  std::size_t calls = 0;
  ResolveBudget b = counted_budget(200, [&](std::span<const GivenInput> in) {
    ++calls;
    const double x = input_number(in, "k");
    if (std::fabs(x - 12) <= 6) return testing::refused();
    return solved({{"y", number_value(x)}});
  });
  const std::vector<RankedVariable> ranked = sweep_variables(b, f);
  ASSERT_EQ(ranked.size(), 1u);
  EXPECT_TRUE(ranked[0].variable.walk);
  EXPECT_FALSE(ranked[0].variable.log || ranked[0].variable.symmetric);
  EXPECT_EQ(calls, 12u + 12u + 8u);  // offsets, the refused walk points, 8 answered
}

// A word output that changes counts 1 even when no number moves; scores
// order the variables, ties keep their input order.
TEST(FigureSweepVariables, WordChangesAndOrdering) {
  AnswerFacts f = numbers_facts({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}, 1);
  f.outputs.push_back(OutputEntry{"regime", "", "", EngineValue(JsonValue::string("low"))});
  f.word_output = "regime";
  ResolveBudget b = counted_budget(200, [&](std::span<const GivenInput> in) {
    const double a = input_number(in, "a"), bb = input_number(in, "b"), c = input_number(in, "c");
    const double y = 1 + (bb - 1) * 0.1 + (c - 1) * 0.1;  // b and c move y alike, a and d not at all
    return solved({{"y", number_value(y)}, {"regime", EngineValue(JsonValue::string(a > 1.2 ? "high" : "low"))}});
  });
  const std::vector<RankedVariable> ranked = sweep_variables(b, f);
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].variable.input_name, "a");
  EXPECT_EQ(ranked[0].score, 1.0);
  EXPECT_EQ(ranked[0].variable.shade_output, "regime");
  EXPECT_EQ(ranked[1].variable.input_name, "b");
  EXPECT_EQ(ranked[2].variable.input_name, "c");
  EXPECT_EQ(ranked[1].score, ranked[2].score);
}

// Fewer than 3 re-solves left: this variable and every later one are dropped.
TEST(FigureSweepVariables, ProbingStopsWhenTheBudgetRunsOut) {
  std::size_t calls = 0;
  const AnswerFacts f = numbers_facts({{"a", 1}, {"b", 1}, {"c", 1}}, 7);
  ResolveBudget b = counted_budget(30, [&](std::span<const GivenInput> in) {
    ++calls;
    return solved({{"y", number_value(7 + 100 * (input_number(in, "c") - 1))}});  // only c moves y
  });
  EXPECT_TRUE(sweep_variables(b, f).empty());
  EXPECT_EQ(calls, 16u + 12u);  // a spends 16; b stops with 2 left; c is never probed
}

} // namespace
} // namespace zu::figures
