//===- truth_table_test.cpp - Tests of the truth table and Karnaugh map figure --===//

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "figures/word_truth_support.h"
#include "zu/base/json.h"
#include "zu/figures/truth_table.h"

namespace zu::figures {
namespace {

// Draws truth tables and Karnaugh maps, parses the drawn body back into elements and compares
// classes, texts and coordinates with expected layouts. The later tests run truth_table_figure on
// a counted solve budget whose callback records the texts it answers, so a test can check both the
// draft and which rows were computed, in which order. run_assignment supplies a list of
// assignments and run_formulas supplies boolean formulas; both return a TruthRun. Row numbers hold
// the variables as bits, the first variable highest.
EngineValue boolean(bool b) { return EngineValue(JsonValue::boolean(b)); }

// ---------------------------------------------------------------------------
// Drawing.

TEST(TruthTableDrawing, TableLayout) {
  for (const testing::TableLayout& c : testing::kTables) {
    std::vector<std::string> vars;
    for (std::size_t j = 0; j < c.n; ++j) vars.push_back(std::string(1, static_cast<char>('a' + j)));
    std::vector<TruthColumn> columns;
    // Each column gets just two values: 0.5 in row 0 makes a nonzero cell, 0.0 in row 1 a zero
    // cell, and later rows have no value.
    for (std::size_t k = 0; k < c.columns; ++k)
      columns.push_back(TruthColumn{"y" + std::to_string(k), {0.5, 0.0}});
    const std::string body = truth_table_svg(vars, columns, 1, "marker");
    bool sound = false;
    const std::vector<SvgElement> all = body_elements(body, &sound);
    EXPECT_TRUE(sound);
    const std::vector<SvgElement> heads = with_class(all, "text", "zup-bt");
    ASSERT_GE(heads.size(), c.n + c.columns);
    EXPECT_EQ(heads[0].attr("font-size"), c.font) << c.n;
    EXPECT_EQ(heads[0].text, "a");
    // The first value of the first result column: row 0, class by value.
    const std::vector<SvgElement> shaded = with_class(all, "rect", "zup-b");
    ASSERT_FALSE(shaded.empty());
    EXPECT_EQ(shaded[0].attr("x"), c.cell_x) << c.n << " " << c.columns;
    EXPECT_EQ(shaded[0].attr("y"), c.cell_y);
    EXPECT_EQ(shaded[0].attr("width"), c.cell_w);
    EXPECT_EQ(shaded[0].attr("height"), c.cell_h);
    EXPECT_EQ(with_class(all, "rect", "zup-b4").size(), c.columns);
    // Rows beyond the short columns show "-".
    const std::size_t rows = std::size_t{1} << c.n;
    std::size_t dashes = 0;
    for (const SvgElement& e : with_class(all, "text", "zup-t")) dashes += e.text == "-";
    // With three variables there are 8 rows, so the two given values leave 6 dashes in each result
    // column.
    EXPECT_EQ(dashes, (rows - 2) * c.columns);
    const std::vector<SvgElement> ring = with_class(all, "rect", "zup-k");
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(with_class(all, "line", "zup-g").size(), 2u);
  }
}

TEST(TruthTableDrawing, TwoVariablesExactly) {
  // Two variables and one column: h 24, w 72, top 124, left 152, font 14.
  const std::vector<std::string> vars = {"A", "B"};
  const std::vector<TruthColumn> cols = {TruthColumn{"Y", {1.0, -1.0, std::nullopt, 0.0}}};
  const std::string body = truth_table_svg(vars, cols, std::nullopt, "");
  // The heading is centred in its cell: 152 + 72 / 2 = 188. Its baseline 141.3 lies 5.3 below the
  // middle of the heading row, 124 + 12.
  EXPECT_TRUE(body.starts_with(
      "<text class=\"zup-bt\" x=\"188.0\" y=\"141.3\" text-anchor=\"middle\" font-size=\"14\">A</text>"))
      << body.substr(0, 200);
  // The vertical rule stands after two variable columns, 152 + 2 * 72 = 296, and runs past the
  // heading and four rows to 124 + 5 * 24 = 244. The horizontal one lies under the heading at 148
  // and ends after three columns, at 368.
  EXPECT_NE(body.find("<line class=\"zup-g\" x1=\"296.0\" y1=\"124.0\" x2=\"296.0\" y2=\"244.0\"/>"
                      "<line class=\"zup-g\" x1=\"152.0\" y1=\"148.0\" x2=\"368.0\" y2=\"148.0\"/>"),
            std::string::npos);
  // Row 1 starts at y = 124 + 2 * 24 = 172 and the result column at x = 296. The rectangle is
  // inset by 3 across and 1 down, which gives 299, 173 and a size of 66 by 22.
  EXPECT_NE(body.find("<rect class=\"zup-b\" x=\"299.0\" y=\"173.0\" width=\"66.0\" height=\"22.0\"/>"
                      "<text class=\"zup-bt\" x=\"332.0\" y=\"189.3\" text-anchor=\"middle\" font-size=\"14\">-1</text>"),
            std::string::npos);
  EXPECT_NE(body.find(">-</text>"), std::string::npos);
  EXPECT_EQ(body.find("zup-k"), std::string::npos);
}

TEST(TruthTableDrawing, KarnaughLayout) {
  for (const testing::KarnaughLayout& c : testing::kMaps) {
    std::vector<std::string> vars;
    for (std::size_t j = 0; j < c.n; ++j) vars.push_back(std::string(1, static_cast<char>('p' + j)));
    std::vector<std::optional<double>> cells;
    // Each cell holds its own index as its value, so the printed numbers reveal the order in which
    // the map places the cells.
    for (std::size_t i = 0; i < (std::size_t{1} << c.n); ++i) cells.emplace_back(static_cast<double>(i));
    // The emptied cell 3 and the marked cell 6 must both exist, so a layout in kMaps needs at
    // least three variables.
    cells[3].reset();  // one empty cell
    const std::string body = karnaugh_map_svg(vars, cells, 6, "m");
    bool sound = false;
    const std::vector<SvgElement> all = body_elements(body, &sound);
    EXPECT_TRUE(sound);
    std::vector<std::string> column_codes;
    for (const SvgElement& e : with_class(all, "text", "zup-lt"))
      if (e.attr("text-anchor") == "middle") column_codes.push_back(e.text);
    EXPECT_EQ(column_codes, c.column_codes) << c.n;
    // The cells row by row: the value shown is the cell's index.
    std::vector<std::size_t> shown;
    for (const SvgElement& e : with_class(all, "text", "zup-bt")) shown.push_back(std::stoul(e.text));
    std::vector<std::size_t> want;
    for (std::size_t i : c.index)
      if (i != 3) want.push_back(i);
    EXPECT_EQ(shown, want) << c.n;
    const std::vector<SvgElement> empty = with_class(all, "rect", "zup-f");
    ASSERT_EQ(empty.size(), 1u);
    const std::vector<SvgElement> zero = with_class(all, "rect", "zup-b4");
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(empty[0].attr("width"), zero[0].attr("width"));
    EXPECT_EQ(zero[0].attr("x"), c.left);
    EXPECT_EQ(zero[0].attr("y"), "74.0");
    EXPECT_EQ(with_class(all, "rect", "zup-k").size(), 1u);
  }
}

TEST(TruthTableDrawing, BitsAndSubstitution) {
  // The range counts bits from the lowest, includes its first bound but not its second, and prints
  // the highest bit first: 6 is 110, and its bits 2 and 1 give 11. Equal bounds give an empty
  // text.
  EXPECT_EQ(bits_text(5, 0, 3), "101");
  EXPECT_EQ(bits_text(5, 3, 3), "");
  EXPECT_EQ(bits_text(6, 1, 3), "11");
  EXPECT_EQ(row_bits(3, 6), (std::vector<int>{1, 1, 0}));
  const std::string f = "A and (B or not A)";
  const std::optional<BoolFormulaScan> scan = eval_bool_formula(f);
  ASSERT_TRUE(scan);
  const std::vector<int> bits = {1, 0};
  // Both places where A occurs take bits[0] = 1 and B takes bits[1] = 0; brackets, spaces and
  // operators stay as written.
  EXPECT_EQ(substitute_variables(f, scan->occurrences, scan->variables, bits, "1", "0"), "1 and (0 or not 1)");
  EXPECT_EQ(substitute_variables(f, scan->occurrences, scan->variables, bits, "true", "false"),
            "true and (false or not true)");
  // A name that is not a variable counts as 0.
  const std::vector<std::string> only_a = {"A"};
  EXPECT_EQ(substitute_variables(f, scan->occurrences, only_a, bits, "1", "0"), "1 and (0 or not 1)");
}

// ---------------------------------------------------------------------------
// The figure, with a stand-in boolean capability: y is the value of the
// formula "x" (or of every formula, and-ed), or for an assignment list the
// count of true assignments.

struct TruthRun {
  std::optional<FigureDraft> draft;
  // Texts the callback answered, in call order; those it refused are not recorded.
  std::vector<std::string> solved;
};

// Counts the assignments whose value is 1, t or true in any letter case; other values add 0.
// Returns nullopt when the text does not parse as a list. For p=TRUE, q=True; r:T s=1 the result
// is 4.
std::optional<double> assignment_count(const std::string& text) {
  const auto list = parse_bool_assignments(text);
  if (!list) return std::nullopt;
  double n = 0;
  for (const BoolAssignment& a : *list) {
    std::string w = text.substr(a.value_start, a.value_end - a.value_start);
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    n += (w == "1" || w == "t" || w == "true") ? 1 : 0;
  }
  return n;
}

// Builds the facts for one text input and lets the callback compute y with the same
// assignment_count that gives the entered answer, so solved rows and the user's row agree. The
// callback writes to run by reference while the figure is being made.
TruthRun run_assignment(const std::string& text, std::uint64_t left) {
  TruthRun run;
  ResolveBudget b = counted_budget(left, [&](std::span<const GivenInput> inputs) {
    const std::string t = inputs[0].second.as_text();
    run.solved.push_back(t);
    return solved({{"y", number_value(assignment_count(t).value_or(0))}});
  });
  AnswerFacts f;
  f.primary_name = "y";
  f.input_specs = {text_spec("vals")};
  f.given = {{"vals", EngineValue::text(text)}};
  f.outputs = {OutputEntry{"y", "", "Number of true values", number_value(assignment_count(text).value_or(0))}};
  f.answer_label = "y = 2";
  run.draft = truth_table_figure(b, f);
  return run;
}

TEST(TruthTableFigure, AssignmentRowsRewrittenInKind) {
  const std::string text = "p=TRUE, q=True; r:T s=1";
  const TruthRun run = run_assignment(text, 100);
  ASSERT_TRUE(run.draft);
  // The user's row (all true, row 15) is not solved again.
  std::vector<std::string> want(testing::kAssignmentRows.begin(), testing::kAssignmentRows.end() - 1);
  EXPECT_EQ(run.solved, want);
  EXPECT_EQ(run.draft->title, "Truth table: y for every value of p, q, r, s");
  // Only the row with all four variables false counts no true value, hence 15 of 16.
  EXPECT_EQ(run.draft->caption,
            "Number of true values for each of the 16 assignments of 0 and 1 to p, q, r, s, each computed with that "
            "assignment as vals and your other inputs as entered; 15 of 16 give a nonzero value. Ringed row: your "
            "vals (p=TRUE, q=True; r:T s=1) gives y = 4.");
  const std::vector<SvgElement> all = body_elements(run.draft->body);
  const std::vector<SvgElement> ring = with_class(all, "rect", "zup-k");
  ASSERT_EQ(ring.size(), 1u);
}

TEST(TruthTableFigure, OneAssignmentAndBudget) {
  TruthRun run = run_assignment("a=1", 100);
  ASSERT_TRUE(run.draft);
  EXPECT_EQ(run.solved, (std::vector<std::string>{"a=0"}));
  // 6 variables: 64 rows; 62 solves left is too few, 63 is enough.
  const std::string six = "a=1 b=0 c=1 d=0 e=1 f=0";
  EXPECT_FALSE(run_assignment(six, 62).draft);
  run = run_assignment(six, 63);
  ASSERT_TRUE(run.draft);
  EXPECT_EQ(run.solved.size(), 63u);
  // Six variables are drawn as a map, so the caption speaks of cells where smaller tables speak of
  // rows.
  EXPECT_NE(run.draft->caption.find(" (cells ordered as a Karnaugh map)"), std::string::npos);
  EXPECT_NE(run.draft->caption.find("Ringed cell: "), std::string::npos);
  bool sound = false;
  body_elements(run.draft->body, &sound);
  EXPECT_TRUE(sound);
}

// A capability over formulas: y = the last formula's value, read by BoolText;
// with `words_only` it refuses the constants 1 and 0.
TruthRun run_formulas(const std::vector<std::string>& formulas, bool words_only, std::uint64_t left,
                      std::vector<OutputEntry> extra = {}) {
  TruthRun run;
  ResolveBudget b = counted_budget(left, [&, words_only](std::span<const GivenInput> inputs) -> Answer {
    bool last = false;
    std::string seen;
    for (const GivenInput& g : inputs) {
      const std::string t = g.second.as_text();
      seen += (seen.empty() ? "" : "|") + t;
      // The input's text is searched for digits, not its name, so the name f1 does not matter.
      // Returning here skips the push below, which is why a refused 1 is missing from solved.
      if (words_only && (t.find('1') != std::string::npos || t.find('0') != std::string::npos))
        return testing::refused();
      const std::optional<bool> v = testing::BoolText(t).value();
      if (!v) return testing::refused();
      // Each formula overwrites last, so y follows the final one alone; the earlier ones only have
      // to be readable.
      last = *v;
    }
    run.solved.push_back(seen);
    return solved({{"y", EngineValue(JsonValue::boolean(last))}});
  });
  AnswerFacts f;
  f.primary_name = "y";
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    const std::string name = "f" + std::to_string(i + 1);
    f.input_specs.push_back(text_spec(name));
    f.given.emplace_back(name, EngineValue::text(formulas[i]));
  }
  f.outputs = {OutputEntry{"y", "", "Whether it holds", boolean(true)}};
  for (OutputEntry& e : extra) f.outputs.push_back(std::move(e));
  f.answer_label = "y = yes";
  run.draft = truth_table_figure(b, f);
  return run;
}

TEST(TruthTableFigure, OneFormulaWithWordsOnly) {
  const TruthRun run = run_formulas({"a and not b"}, true, 100);
  ASSERT_TRUE(run.draft);
  // "1" is refused, "true" works; one test solve, then the four rows.
  ASSERT_GE(run.solved.size(), 6u);
  // The constants are tried before the rows: these two recorded texts and the four rows make the
  // minimum of six.
  EXPECT_EQ(run.solved[0], "true");
  EXPECT_EQ(run.solved[1], "false");
  EXPECT_EQ(run.solved[2], "false and not false");
  EXPECT_EQ(run.draft->title, "Truth table of f1 over a, b");
  // The formula holds only for a = 1, b = 0, which is row 2, hence 1 of 4 rows.
  EXPECT_EQ(run.draft->caption,
            "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the variables of f1 "
            "replaced by those values. Column f1: the formula's value in that row; 1 of 4 rows make it true.");
  const std::vector<SvgElement> all = body_elements(run.draft->body);
  std::size_t heads = with_class(all, "text", "zup-bt").size();
  EXPECT_EQ(heads, 3u + 4u);  // a, b, f1 and four values
}

TEST(TruthTableFigure, TwoFormulasSecondMatters) {
  // Only the last formula decides y: f1 set to false changes nothing.
  const TruthRun run = run_formulas({"a or b", "a and b"}, false, 100);
  ASSERT_TRUE(run.draft);
  // y equals a and b, true only in row 3. The variables of f1 are replaced too, but f1 gets no
  // column.
  EXPECT_EQ(run.draft->caption,
            "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the variables of f1 "
            "and f2 replaced by those values. Columns f2: each formula's value in that row; column y (whether it "
            "holds): the answer for that row's values alone; 1 of 4 rows give true.");
}

TEST(TruthTableFigure, RingAndNoFigure) {
  // The first object names z, which is not a variable of the formula, while model names only a and
  // c. The test expects model to be ringed, with the absent b taken as 0: the bits 100 are row 4.
  std::vector<OutputEntry> extra = {
      OutputEntry{"other", "", "", EngineValue(json_parse("{\"a\": true, \"z\": 1}").value())},
      OutputEntry{"model", "", "", EngineValue(json_parse("{\"a\": true, \"c\": 0}").value())}};
  const TruthRun run = run_formulas({"a and b or c"}, false, 100, extra);
  ASSERT_TRUE(run.draft);
  EXPECT_TRUE(run.draft->caption.ends_with(" Ringed: model (a = 1, b = 0, c = 0).")) << run.draft->caption;
  // Row 4 (a true, b and c false) is ringed: at its row's y.
  const std::vector<SvgElement> all = body_elements(run.draft->body);
  ASSERT_EQ(with_class(all, "rect", "zup-k").size(), 1u);
  // Seven variables; too few solves; no boolean output.
  EXPECT_FALSE(run_formulas({"a and b and c and d and e and f and g"}, false, 1000).draft);
  // Four solves would cover the four rows, but not the constants that are tried before them, so no
  // figure is made.
  EXPECT_FALSE(run_formulas({"a and b"}, false, 4).draft);
  // This text does not parse as a list, so y falls back to 0, a number and not a boolean.
  TruthRun plain = run_assignment("not a list", 100);
  EXPECT_FALSE(plain.draft);
}

} // namespace
} // namespace zu::figures
