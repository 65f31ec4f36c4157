//===- word_figures_test.cpp - Tests of the word figures: letter shift and prefixes --===//

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "figures/word_truth_support.h"
#include "zu/base/json.h"
#include "zu/figures/text_figures.h"

namespace zu::figures {
namespace {

// Checks the figures made from words: how far letters move between an input and an output, and how
// an answer changes as words are cut to prefixes. The first tests call the helpers for positions,
// labels and input choice directly. The shift tests need only AnswerFacts and read the drawn body
// back as elements, while run_prefixes also supplies a solve budget whose callback records each
// request. Those records show which prefixes were computed and that the full input was not solved
// again.
EngineValue json_text(const std::string& s) { return EngineValue(JsonValue::string(s)); }

// The number n stands ahead of cipher, so the figure has to pass over an output that is not text
// before it finds the shifted one. The key is a second text input without letters.
AnswerFacts shift_facts(const std::string& in, const std::string& out) {
  AnswerFacts f;
  f.input_specs = {text_spec("plain"), text_spec("key")};
  f.given = {{"plain", EngineValue::text(in)}, {"key", EngineValue::text("13")}};
  f.outputs = {OutputEntry{"n", "", "", number_value(3)}, OutputEntry{"cipher", "", "", json_text(out)}};
  f.answer_label = "cipher = ...";
  return f;
}

// Collects the texts in drawing order. An empty y accepts every height; otherwise the attribute
// must match as a string, so 298 and 298.0 would differ.
std::vector<std::string> texts_at(const std::string& body, const std::string& cls, const std::string& y = "") {
  std::vector<std::string> out;
  for (const SvgElement& e : with_class(body_elements(body), "text", cls))
    if (y.empty() || e.attr("y") == y) out.push_back(e.text);
  return out;
}

// ---------------------------------------------------------------------------
// Positions, prefixes and labels.

TEST(WordFigures, SpreadPositions) {
  for (const testing::SpreadCase& c : testing::kSpread)
    EXPECT_EQ(spread_positions(c.len, c.most), c.positions) << c.len << " " << c.most;
}

TEST(WordFigures, PrefixLengthsWithOneLengthIsTheWholeText) {
  // One length would divide by zero in the spread: the whole text alone.
  EXPECT_EQ(prefix_lengths(9, 1), (std::vector<std::size_t>{9}));
  EXPECT_EQ(prefix_lengths(9, 0), (std::vector<std::size_t>{9}));
  EXPECT_EQ(prefix_lengths(4, 40), (std::vector<std::size_t>{1, 2, 3, 4}));
}

TEST(WordFigures, LabelsAndTails) {
  const std::vector<std::size_t> lengths = {1, 4, 7, 10};
  EXPECT_EQ(prefix_labels(lengths, "abcdefghij"), testing::kPrefixLabels);
  struct Case {
    const char* text;
    std::size_t n;
    const char* want;
  };
  // The limit counts characters, not bytes: the six accented letters take twelve bytes in UTF-8
  // yet stay whole. A longer text keeps its last n - 2 characters behind two dots, so with a limit
  // of 2 only the dots remain.
  for (const Case& c : {Case{"abcdef", 6, "abcdef"}, Case{"abcdefg", 6, "..defg"}, Case{"äöüßéè", 6, "äöüßéè"},
                        Case{"äöüßéèx", 6, "..ßéèx"}, Case{"abc", 2, ".."}})
    EXPECT_EQ(tail_text(c.text, c.n), c.want) << c.text;
  EXPECT_EQ(element_name(PlottedQuantity{"x", 0}), "x[1]");
  EXPECT_EQ(element_name(PlottedQuantity{"flow", std::nullopt}), "flow");
}

TEST(WordFigures, WordTextInputs) {
  const std::vector<InputSpec> specs = {text_spec("a"), text_spec("b"), text_spec("c"), text_spec("d"),
                                        text_spec("e"), testing::number_spec("n")};
  const std::string long_text(401, 'x');
  // The rejected entries show one reason each: two letters only, a digit, a hyphen, 401
  // characters, an input declared as a number, and a name with no spec. A space and non-ASCII
  // letters are accepted.
  const std::vector<GivenInput> given = {
      {"a", EngineValue::text("ab")},        {"b", EngineValue::text("a1c")},
      {"c", EngineValue::text("well-known")}, {"d", EngineValue::text(long_text)},
      {"n", EngineValue::text("hello")},      {"e", EngineValue::text("two words")},
      {"z", EngineValue::text("undeclared")}, {"a", EngineValue::text("Grüße")}};
  using Items = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(word_inputs(specs, given, 5), (Items{{"e", "two words"}, {"a", "Grüße"}}));
  // The limit keeps the first match in the order given, so e wins although a is declared earlier.
  EXPECT_EQ(word_inputs(specs, given, 1), (Items{{"e", "two words"}}));
  // Together with the 401 characters rejected above, this pins the longest accepted text at 400.
  const std::vector<GivenInput> four_hundred = {{"a", EngineValue::text(std::string(400, 'y'))}};
  EXPECT_EQ(word_inputs(specs, four_hundred, 2).size(), 1u);
}

// ---------------------------------------------------------------------------
// Letter shift.

TEST(WordFigures, LetterShiftOfRot13) {
  const testing::ShiftCase& c = testing::kHelloRot13;
  const std::optional<FigureDraft> d = letter_shift_figure(shift_facts(c.in, c.out));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "How far each letter of plain moves");
  EXPECT_EQ(d->caption,
            "For each letter of plain and the same position of cipher: how many places along the alphabet "
            "(A to Z, wrapping round) it moved.");
  bool sound = false;
  body_elements(d->body, &sound);
  EXPECT_TRUE(sound);
  EXPECT_EQ(texts_at(d->body, "zup-t", "298"), c.labels);
  std::vector<std::string> shifts;
  for (int s : c.shifts) shifts.push_back(std::to_string(s));
  EXPECT_EQ(texts_at(d->body, "zup-bt"), shifts);
}

TEST(WordFigures, LetterShiftOfSixtyLettersShowsForty) {
  const testing::ShiftCase& c = testing::kSixtyLetters;
  const std::optional<FigureDraft> d = letter_shift_figure(shift_facts(c.in, c.out));
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->caption.ends_with("it moved (first 40 letters).")) << d->caption;
  // Forty bars of one height: every shift is 3.
  ASSERT_EQ(c.shifts.size(), 40u);
  std::set<std::string> heights;
  std::size_t bars = 0;
  // A rectangle at y = 28 is not taken for a bar; counting one would raise the total above 40 and
  // add a second height.
  for (const SvgElement& e : body_elements(d->body))
    if (e.name == "rect" && e.attr("class").starts_with("zup-b") && e.attr("y") != "28") {
      ++bars;
      heights.insert(e.attr("height"));
    }
  EXPECT_EQ(bars, 40u);
  EXPECT_EQ(heights.size(), 1u);
}

TEST(WordFigures, LetterShiftNone) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Same letters but for case; counts that differ; a single letter.
  for (const Case& c : {Case{"abc", "ABC"}, Case{"abc", "bcde"}, Case{"a", "b"}, Case{"12 34", "56 78"}})
    EXPECT_FALSE(letter_shift_figure(shift_facts(c.in, c.out))) << c.in;
  // Only the first text input is tried.
  AnswerFacts f = shift_facts("abc", "bcd");
  // The inserted pair comes first, so the two letters of zz are compared with the three of bcd and
  // the figure fails, although plain, further back, would match.
  f.given.insert(f.given.begin(), {"key", EngineValue::text("zz")});
  EXPECT_FALSE(letter_shift_figure(f));
  // A user's text is escaped in the figure.
  const std::optional<FigureDraft> d = letter_shift_figure(shift_facts("a<b&c", "b<c&d"));
  // The letters a, b and c each move by one; the < and & between them would break the markup if
  // copied raw, which the sound flag would show.
  ASSERT_TRUE(d);
  bool sound = false;
  body_elements(d->body, &sound);
  EXPECT_TRUE(sound);
}

// ---------------------------------------------------------------------------
// Prefix figures: the plotted value is the number of vowels, solved by a
// stand-in for a word capability.

double vowels(const std::string& s) {
  double n = 0;
  for (char c : s) n += std::string_view("aeiouAEIOU").find(c) != std::string_view::npos ? 1 : 0;
  return n;
}

struct PrefixRun {
  std::vector<FigureDraft> drafts;
  std::vector<std::string> solved;
};

// Runs prefix_figures on inputs named w1, w2 and so on. The value v adds the vowels of w1 once and
// those of later words ten times, so banana and kiwi give 3 + 20 = 23 and the two words stay
// distinguishable.
PrefixRun run_prefixes(const std::vector<std::string>& words, std::uint64_t left) {
  PrefixRun run;
  ResolveBudget b = counted_budget(left, [&](std::span<const GivenInput> inputs) {
    std::string all;
    for (const GivenInput& g : inputs)
      if (g.first.starts_with("w")) all += (all.empty() ? "" : "|") + g.second.as_text();
    run.solved.push_back(all);
    double v = 0;
    for (const GivenInput& g : inputs)
      if (g.first.starts_with("w")) v += vowels(g.second.as_text()) * (g.first == "w1" ? 1 : 10);
    return solved({{"v", number_value(v)}});
  });
  AnswerFacts f;
  double own = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string name = "w" + std::to_string(i + 1);
    f.input_specs.push_back(text_spec(name));
    f.given.emplace_back(name, EngineValue::text(words[i]));
    // These weights must match the callback's: the full input is taken from this output, so other
    // weights would put its point out of line with the solved prefixes.
    own += vowels(words[i]) * (i == 0 ? 1 : 10);
  }
  f.outputs = {OutputEntry{"v", "", "Vowel count", number_value(own)}};
  f.plotted = {PlottedQuantity{"v", std::nullopt}};
  f.answer_label = "v = 1";
  run.drafts = prefix_figures(b, f);
  return run;
}

TEST(WordFigures, PrefixCurve) {
  const PrefixRun run = run_prefixes({"education"}, 100);
  ASSERT_EQ(run.drafts.size(), 1u);
  // Every prefix but the whole word is solved again.
  EXPECT_EQ(run.solved, (std::vector<std::string>{"e", "ed", "edu", "educ", "educa", "educat", "educati", "educatio"}));
  EXPECT_EQ(run.drafts[0].title, "Vowel count for growing prefixes of w1");
  EXPECT_EQ(run.drafts[0].caption,
            "Vowel count for the first 1, 2, ... letters of w1; the last point is your full input (v = 5).");
  bool sound = false;
  body_elements(run.drafts[0].body, &sound);
  EXPECT_TRUE(sound);
  // With 3 solves left: the lengths 1, 5, 9 of the spread.
  EXPECT_EQ(run_prefixes({"education"}, 3).solved, (std::vector<std::string>{"e", "educa"}));
  // Values that do not vary give nothing.
  EXPECT_TRUE(run_prefixes({"xyzzy"}, 100).drafts.empty());
}

TEST(WordFigures, PrefixGrid) {
  PrefixRun run = run_prefixes({"banana", "kiwi"}, 9);
  ASSERT_EQ(run.drafts.size(), 1u);
  EXPECT_EQ(run.drafts[0].title, "Vowel count for the prefixes of w1 and w2");
  EXPECT_EQ(run.drafts[0].caption,
            "Each cell: vowel count for the first letters of w1 (row, its last letters shown) and of w2 (column); "
            "the bottom-right cell is your full input.");
  // floor(sqrt(9)) = 3 prefixes of each: 9 cells, 8 solved.
  EXPECT_EQ(run.solved.size(), 8u);
  // The first request pairs the shortest prefixes; the ninth cell is the full input, whose value
  // the answer already holds.
  EXPECT_EQ(run.solved.front(), "b|k");
  // With 8 left floor(sqrt(8)) = 2 < 3: no grid.
  EXPECT_TRUE(run_prefixes({"banana", "kiwi"}, 8).drafts.empty());
}

} // namespace
} // namespace zu::figures
