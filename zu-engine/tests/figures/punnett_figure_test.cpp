//===- punnett_figure_test.cpp - Tests of the Punnett square figure -------===//

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/word_truth_support.h"
#include "zu/base/json.h"
#include "zu/figures/punnett_figure.h"

namespace zu::figures {
namespace {

// The share of dominant offspring for the first gene of two parents,
// counted from the four crosses of their letters (a textbook Punnett square).
double dominant_share(const std::string& p, const std::string& q) {
  // Each of the four letter pairs counts once when at least one letter is upper case, so "Aa" with
  // "Aa" gives 3 and a share of 0.75. Only characters 0 and 1 are read: both texts need at least
  // two characters, and further genes leave the share unchanged.
  int dominant = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) dominant += (std::isupper(static_cast<unsigned char>(p[i])) ||
                                             std::isupper(static_cast<unsigned char>(q[j])))
                                                ? 1
                                                : 0;
  // The divisor is a double because 3 / 4 in integers would be 0.
  return dominant / 4.0;
}

// What a run leaves to check: the drafts, and a log with one "mother|father" entry per re-solve in
// the order they were made, from which the tests read count and order.
struct PunnettRun {
  std::vector<FigureDraft> drafts;
  std::vector<std::string> solved;
};

// Runs the figure on parents p and q with a budget of `left` re-solves. The answer's facts and the
// re-solves take their values from the same two helpers, so the entered pair has one value
// wherever it is drawn.
PunnettRun run_punnett(const std::string& p, const std::string& q, std::uint64_t left,
                       std::optional<std::size_t> element = std::nullopt) {
  PunnettRun run;
  // With an element the share sits at index 1 of the list [0, share], so only element 1 plots it;
  // index 0 is a constant 0.
  auto outputs = [element](double v) -> std::vector<std::pair<std::string, EngineValue>> {
    if (!element) return {{"share", number_value(v)}};
    return {{"flows", EngineValue(json_parse("[0, " + json_double_text(v) + "]").value())}};
  };
  // The genotypes are read by position, so this relies on mother coming before father in f.given
  // below.
  ResolveBudget b = counted_budget(left, [&](std::span<const GivenInput> inputs) {
    const std::string a = inputs[0].second.as_text(), c = inputs[1].second.as_text();
    run.solved.push_back(a + "|" + c);
    return solved(outputs(dominant_share(a, c)));
  });
  AnswerFacts f;
  f.input_specs = {text_spec("mother"), text_spec("father")};
  f.given = {{"mother", EngineValue::text(p)}, {"father", EngineValue::text(q)}};
  for (auto& [name, value] : outputs(dominant_share(p, q)))
    f.outputs.push_back(OutputEntry{name, "", "Share of dominant offspring", value});
  // The name is taken from the outputs filled just above, "share" or "flows", so this must follow
  // that loop.
  f.plotted = {PlottedQuantity{f.outputs[0].name, element}};
  f.answer_label = "share = 0.75";
  run.drafts = punnett_figure(b, f);
  return run;
}

// Class zup-t is shared with the y tick texts; the row under the x axis is told apart by its y of
// 298.
std::vector<std::string> bar_labels(const std::string& body) {
  std::vector<std::string> out;
  for (const SvgElement& e : with_class(body_elements(body), "text", "zup-t"))
    if (e.attr("y") == "298") out.push_back(e.text);
  return out;
}

TEST(PunnettFigure, GenotypeReaders) {
  const std::vector<InputSpec> specs = {text_spec("a")};
  struct Case {
    const char* text;
    bool genotype;
  };
  // Outer spaces and either letter order are accepted, up to eight genes. Refused are 17 letters
  // (odd), 18 (nine genes), a pair of two different letters, a digit and an empty text.
  for (const Case& c : {Case{" AaBb ", true}, Case{"aA", true}, Case{"AaBbCcDdEeFfGgHh", true},
                        Case{"AaBbCcDdEeFfGgHhI", false}, Case{"AaBbCcDdEeFfGgHhIi", false}, Case{"Aab", false},
                        Case{"Ab", false}, Case{"A1", false}, Case{"", false}}) {
    const std::vector<GivenInput> given = {{"a", EngineValue::text(c.text)}};
    EXPECT_EQ(genotype_inputs(specs, given).size(), c.genotype ? 1u : 0u) << c.text;
  }
  using Three = std::array<std::string, 3>;
  // The mixed genotype keeps the letter order that was entered, "aA" here, so that it can still be
  // matched with the user's text. A pure entry gives the upper case letter first.
  EXPECT_EQ(gene_genotypes("Aa"), (Three{"AA", "Aa", "aa"}));
  EXPECT_EQ(gene_genotypes("aA"), (Three{"AA", "aA", "aa"}));
  EXPECT_EQ(gene_genotypes("aa"), (Three{"AA", "Aa", "aa"}));
  EXPECT_EQ(gene_genotypes("BB"), (Three{"BB", "Bb", "bb"}));
  const std::vector<std::string> genes = {"Aa", "bb", "Cc"};
  EXPECT_EQ(gene_letters(genes), "abc");
  EXPECT_EQ(replace_gene(genes, 1, "Bb"), "AaBbCc");
}

TEST(PunnettFigure, OneGeneBarsAndSquare) {
  const PunnettRun run = run_punnett("Aa", "Aa", 100);
  ASSERT_EQ(run.drafts.size(), 2u);
  EXPECT_EQ(bar_labels(run.drafts[0].body), (std::vector<std::string>{"AA", "Aa", "aa"}));
  const std::vector<SvgElement> all = body_elements(run.drafts[0].body);
  ASSERT_EQ(with_class(all, "rect", "zup-b").size(), 1u);  // the user's genotype
  EXPECT_EQ(run.drafts[0].title, "Share of dominant offspring for each genotype of each gene of father");
  EXPECT_EQ(run.drafts[0].caption,
            "Each bar: share of dominant offspring with one gene of father changed to the genotype under it, every "
            "other gene and input as you entered them. Highlighted: your father = Aa, which gives share = 0.75.");
  // 2 bar solves, then 8 cells (the centre is the answer).
  ASSERT_EQ(run.solved.size(), 10u);
  // The mother stays as entered while the father's gene changes. "Aa" is missing between these two
  // because that bar takes the answer already known.
  EXPECT_EQ(run.solved[0], "Aa|AA");
  EXPECT_EQ(run.solved[1], "Aa|aa");
  EXPECT_EQ(run.drafts[1].title, "Share of dominant offspring for every genotype of the first gene of mother and father");
  EXPECT_EQ(run.drafts[1].caption,
            "Each cell: share of dominant offspring with the first gene of mother (row) and of father (column) as "
            "labelled, every other gene and input as you entered them (your mother = Aa, father = Aa; share = 0.75).");
  bool sound = false;
  body_elements(run.drafts[1].body, &sound);
  EXPECT_TRUE(sound);
}

// Each gene has three bars, one of them the entered genotype, so two genes cost 2 x 2 = 4
// re-solves. The grid needs 8 more, which makes a limit of 11 one short.
TEST(PunnettFigure, TwoGenesAndBudget) {
  PunnettRun run = run_punnett("AaBb", "aabb", 100);
  ASSERT_EQ(run.drafts.size(), 2u);
  EXPECT_EQ(bar_labels(run.drafts[0].body), (std::vector<std::string>{"AA", "Aa", "aa", "BB", "Bb", "bb"}));
  // 4 bar solves leave 7 at a limit of 11: no grid.
  run = run_punnett("AaBb", "aabb", 11);
  EXPECT_EQ(run.drafts.size(), 1u);
  // Fewer than 2 x g solves: no bars, and too few for the grid.
  run = run_punnett("AaBb", "aabb", 3);
  EXPECT_TRUE(run.drafts.empty());
  // The empty log shows that the budget is compared with the need before the first re-solve, so
  // nothing is spent on a set of bars that could not be finished.
  EXPECT_TRUE(run.solved.empty());
}

// The first pair are both genotypes but of different genes; in the second the father is no
// genotype at all.
TEST(PunnettFigure, NoFigure) {
  EXPECT_TRUE(run_punnett("Aa", "Bb", 100).drafts.empty());
  EXPECT_TRUE(run_punnett("Aa", "2 m", 100).drafts.empty());
}

// The element index counts from 0 and the caption from 1, so element 1 reads flows[2]. "Aa" with
// "aa" has 2 dominant pairs of 4, hence 0.5.
TEST(PunnettFigure, ElementOfAList) {
  const PunnettRun run = run_punnett("Aa", "aa", 100, 1);
  ASSERT_EQ(run.drafts.size(), 2u);
  EXPECT_NE(run.drafts[0].caption.find("which gives flows[2] = 0.5."), std::string::npos) << run.drafts[0].caption;
  EXPECT_NE(run.drafts[1].caption.find("; flows[2] = 0.5)."), std::string::npos) << run.drafts[1].caption;
}

} // namespace
} // namespace zu::figures
