//===- answer_bars_test.cpp - Tests of answer bars, choice bars and matrix cells --===//

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "figures/svg_check.h"
#include "figures/sweep_support.h"
#include "zu/base/json.h"
#include "zu/figures/answer_bars.h"

namespace zu::figures {
namespace {

using testing::body_elements;
using testing::counted_budget;
using testing::number_value;
using testing::solved;
using testing::SvgElement;
using testing::with_class;

// The JSON text has to parse, because the result is unwrapped without a check. Quotes belong to
// the text, so a word is passed as "\"ok\"" and a number as "12".
OutputEntry entry(const char* name, const char* unit, const std::string& json, const char* meaning = "") {
  return OutputEntry{name, unit, meaning, EngineValue(json_parse(json).value())};
}

// Matches the start of the class, so plain bars (zup-b) and the zup-b4 ones both count. A rect at
// y = 28 is left out whatever its class; attributes are compared as text, so "28.0" would not be
// skipped.
std::vector<SvgElement> bars_of(const std::string& body) {
  std::vector<SvgElement> out;
  for (const SvgElement& e : body_elements(body))
    if (e.name == "rect" && e.attr("class").starts_with("zup-b") && e.attr("y") != "28") out.push_back(e);
  return out;
}

// The texts at y = 298 are the names under the bars, returned in drawing order. If the figure's
// layout moves that row, this gives an empty list and the label checks fail.
std::vector<std::string> bar_labels(const std::string& body) {
  std::vector<std::string> out;
  for (const SvgElement& e : with_class(body_elements(body), "text", "zup-t"))
    if (e.attr("y") == "298") out.push_back(e.text);
  return out;
}

// ---------------------------------------------------------------------------
// Answers side by side.

TEST(AnswersSideBySide, LargestGroupOfOneUnit) {
  // Only the unit m has two numeric outputs here, h and b; the other numbers stand alone in their
  // units and note is a word. With a minimum of 2 the figure therefore has one possible group.
  AnswerFacts facts;
  facts.outputs = {entry("Q", "m^3/s", "12"), entry("V", "m/s", "1.5"), entry("A", "m^2", "8"),
                   entry("h", "m", "2", "flow depth"), entry("b", "m", "4"), entry("note", "", "\"ok\"")};
  std::optional<FigureDraft> d = answers_side_by_side(facts, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The computed values side by side");
  // An output without a meaning repeats its name in the brackets, hence "b (b)", while h shows its
  // own meaning.
  EXPECT_EQ(d->caption, "Every answer of one unit for your inputs: h (flow depth) = 2; b (b) = 4.");
  EXPECT_NE(d->body.find(">Value (m)</text>"), std::string::npos);
  EXPECT_EQ(bar_labels(d->body), (std::vector<std::string>{"h", "b"}));
  // Starts as false so that the check below fails unless body_elements itself reports the body as
  // sound.
  bool sound = false;
  body_elements(d->body, &sound);
  EXPECT_TRUE(sound);
}

TEST(AnswersSideBySide, TiesMinimumAndUnits) {
  AnswerFacts facts;
  // Two groups of one output each: a minimum of 2 refuses both, and a minimum of 1 takes the
  // earlier one, kPa. The title uses the meaning up to its bracket, while the caption keeps
  // "(gauge)".
  facts.outputs = {entry("p", "kPa", "12.5", "the pressure (gauge)"), entry("q", "m", "3")};
  EXPECT_FALSE(answers_side_by_side(facts, 2));
  std::optional<FigureDraft> d = answers_side_by_side(facts, 1);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The pressure, as computed");
  EXPECT_EQ(d->caption, "The answer for your inputs: p (the pressure (gauge)) = 12.5.");
  EXPECT_EQ(bars_of(d->body).size(), 1u);
  // An empty unit and "1" are different groups, both titled "Value".
  facts.outputs = {entry("a", "", "1"), entry("b", "1", "2"), entry("c", "1", "3")};
  // Counted apart, the unit "1" has two outputs and the empty unit has one, so b and c win. Were
  // the two units merged, a would appear among the labels too.
  d = answers_side_by_side(facts, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(bar_labels(d->body), (std::vector<std::string>{"b", "c"}));
  EXPECT_NE(d->body.find(">Value</text>"), std::string::npos);
  // Fourteen outputs of one unit: 12 bars and 12 items.
  facts.outputs.clear();
  // The values run from 1 to 14 under one name, so the caption's ending tells where the list
  // stopped: at 12, with 13 and 14 dropped.
  for (int i = 0; i < 14; ++i) facts.outputs.push_back(entry("x", "m", std::to_string(i + 1)));
  d = answers_side_by_side(facts, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(bars_of(d->body).size(), 12u);
  EXPECT_TRUE(d->caption.ends_with("x (x) = 12.")) << d->caption;
  // No numbers at all.
  facts.outputs = {entry("w", "", "\"word\""), entry("l", "m", "[1, 2]"), entry("big", "m", "1e999")};
  // The minimum is 1, so the refusal comes from the values themselves: a word, a list, and a
  // number too large for a finite double.
  EXPECT_FALSE(answers_side_by_side(facts, 1));
}

TEST(BeforeParenthesis, FirstParenthesis) {
  // The cut is made at the first bracket that follows a space, so both groups go from "Flow (m)
  // (x)". In "f(x)" no space comes before the bracket and the text stays whole.
  EXPECT_EQ(before_parenthesis("Flow (m) (x)"), "Flow");
  EXPECT_EQ(before_parenthesis("f(x)"), "f(x)");
  EXPECT_EQ(before_parenthesis(" (m)"), "");
}

// ---------------------------------------------------------------------------
// Choice bars.

InputSpec choice_spec(const char* symbol, std::vector<std::string> choices, const char* type = "choice") {
  InputSpec s;
  s.symbol = symbol;
  s.kind = "number";
  s.type = type;
  s.meaning = "Channel shape";
  s.choices = std::move(choices);
  return s;
}

// Keeps the draft together with a record of the solver calls, so a test can check what was drawn
// and also what it cost.
struct ChoiceRun {
  std::optional<FigureDraft> draft;
  std::vector<std::string> solved;  // the choices solved again
};

// Runs choice_bars_figure against a fake solver. A choice found in values solves to that number
// and one that is absent is refused; own is the answer already computed for the given choice, and
// left is the number of re-solves the budget allows. The callback writes into run by reference, so
// the budget must not be used after this function returns.
ChoiceRun run_choices(const InputSpec& spec, const std::string& given, std::map<std::string, double> values,
                      double own, std::uint64_t left) {
  ChoiceRun run;
  ResolveBudget b = counted_budget(left, [&](std::span<const GivenInput> inputs) {
    // Relies on the choice being the first given input, which holds because facts.given below
    // lists spec.symbol before "other".
    const std::string c = inputs[0].second.as_text();
    run.solved.push_back(c);
    const auto it = values.find(c);
    if (it == values.end()) return testing::refused();
    return solved({{"y", number_value(it->second)}});
  });
  AnswerFacts facts;
  facts.outputs = {OutputEntry{"y", "m", "the depth", number_value(own)}};
  facts.plotted = {PlottedQuantity{"y", std::nullopt}};
  facts.input_specs = {spec};
  facts.given = {{spec.symbol, EngineValue::text(given)}, {"other", EngineValue::text("2 m")}};
  facts.answer_label = "y = 1 m";
  run.draft = choice_bars_figure(b, facts);
  return run;
}

TEST(ChoiceBars, OneBarPerChoiceYoursHighlighted) {
  // The given " B " has to match the choice "b" despite its blanks and capital. Its value 4 comes
  // from own, since the map has no entry for b and a re-solve would be refused.
  const ChoiceRun run = run_choices(choice_spec("shape", {"a", "b", "c"}), " B ", {{"a", 1.5}, {"c", 2.25}}, 4, 10);
  ASSERT_TRUE(run.draft);
  // The user's own choice is not solved again; "b" is read from the answer.
  EXPECT_EQ(run.solved, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(run.draft->title, "The depth for each choice of channel shape");
  EXPECT_EQ(run.draft->caption,
            "The depth for every choice of shape, every other input as you entered it (highlighted: your choice). "
            "a: 1.5 m; b: 4 m; c: 2.25 m.");
  std::vector<std::string> classes;
  for (const SvgElement& e : bars_of(run.draft->body)) classes.push_back(e.attr("class"));
  // The bar of the user's choice carries the class zup-b and the other two zup-b4, in the order of
  // the declared choices.
  EXPECT_EQ(classes, (std::vector<std::string>{"zup-b4", "zup-b", "zup-b4"}));
  EXPECT_EQ(bar_labels(run.draft->body), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ChoiceBars, MissingAnswersAndBooleans) {
  // A choice that does not solve is "no answer" and draws no bar.
  ChoiceRun run = run_choices(choice_spec("shape", {"a", "b", "c"}), "b", {{"a", 1.5}}, 2.25, 10);
  ASSERT_TRUE(run.draft);
  EXPECT_TRUE(run.draft->caption.ends_with(" a: 1.5 m; b: 2.25 m; c: no answer.")) << run.draft->caption;
  // Three choices but two bars: c is named in the caption and leaves no rect behind.
  EXPECT_EQ(bars_of(run.draft->body).size(), 2u);
  // "True " is the choice "true" of a boolean input.
  run = run_choices(choice_spec("lined", {"true", "false"}, "boolean"), "True ", {{"false", 3}}, 5, 10);
  ASSERT_TRUE(run.draft);
  EXPECT_EQ(run.solved, (std::vector<std::string>{"false"}));
}

TEST(ChoiceBars, NoFigure) {
  // The budget of 100 would cover the 12 re-solves needed, so it is the number of choices that
  // rules the figure out.
  std::vector<std::string> thirteen;
  for (int i = 0; i < 13; ++i) thirteen.push_back("c" + std::to_string(i));
  EXPECT_FALSE(run_choices(choice_spec("shape", thirteen), "c0", {{"c1", 1}}, 2, 100).draft);
  // 3 choices need 2 re-solves.
  ChoiceRun run = run_choices(choice_spec("shape", {"a", "b", "c"}), "a", {{"b", 1}, {"c", 2}}, 3, 1);
  // One re-solve is left where two are needed. The check comes before the first solve, so nothing
  // is spent on a figure that could not be finished.
  EXPECT_FALSE(run.draft);
  EXPECT_TRUE(run.solved.empty());
  // Values that do not differ.
  EXPECT_FALSE(run_choices(choice_spec("shape", {"a", "b"}), "a", {{"b", 5.0 + 1e-14}}, 5.0, 10).draft);
  // One value only.
  EXPECT_FALSE(run_choices(choice_spec("shape", {"a", "b"}), "a", {}, 5.0, 10).draft);
  // A number input is no choice.
  EXPECT_FALSE(run_choices(choice_spec("shape", {"a", "b"}, "number"), "a", {{"b", 1}}, 5.0, 10).draft);
}

// ---------------------------------------------------------------------------
// Matrix cells.

TEST(MatrixCells, MatrixOutputs) {
  // The first two outputs, a 3 by 2 table and a 1 by 1 one, are passed over and the 3 by 3
  // stiffness is drawn, so the figure does not simply take the first nested list.
  AnswerFacts facts;
  facts.outputs = {entry("edge_list", "", "[[1,2],[2,3],[3,1]]"), entry("one", "", "[[5]]"),
                   entry("stiffness", "N/m", "[[1,2,3],[4,5,6],[7,8,9]]")};
  std::optional<FigureDraft> d = matrix_cells_figure(facts);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The computed stiffness (3 x 3)");
  EXPECT_EQ(d->caption, "Each cell is one entry of stiffness for your inputs (row by row; shade by size and sign).");
  bool sound = false;
  const std::vector<SvgElement> all = body_elements(d->body, &sound);
  EXPECT_TRUE(sound);
  EXPECT_EQ(with_class(all, "rect", "zup-hp").size(), 9u);
  // The same two outputs without stiffness give no figure, which shows that they are refused and
  // not merely ranked lower.
  facts.outputs = {entry("edge_list", "", "[[1,2],[2,3],[3,1]]"), entry("one", "", "[[5]]")};
  EXPECT_FALSE(matrix_cells_figure(facts));
  facts.outputs = {entry("row", "", "[[1,-2,3,4]]", "the row vector")};
  d = matrix_cells_figure(facts);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The row vector, as computed (1 x 4)");
  const std::vector<SvgElement> row = body_elements(d->body);
  // The row holds a negative entry, so its cells are counted over both shade classes; together
  // they must make four.
  EXPECT_EQ(with_class(row, "rect", "zup-hp").size() + with_class(row, "rect", "zup-hn").size(), 4u);
}

} // namespace
} // namespace zu::figures
