//===- series_figure_test.cpp - Tests of the series figure ----------------===//

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/bars_expected.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/figures/series_figure.h"

namespace zu::figures {
namespace {

using testing::body_elements;
using testing::SvgElement;
using testing::with_class;

// The defaults matter to the tests: entries left at "m" share a unit, and an empty meaning makes
// the titles fall back on the output's name.
OutputEntry entry(const char* name, const std::string& json, const char* unit = "m", const char* meaning = "") {
  return OutputEntry{name, unit, meaning, EngineValue(json_parse(json).value())};
}

// No inputs or plotted quantity are set, so the figure has to choose what to draw from the outputs
// alone.
AnswerFacts facts_of(std::vector<OutputEntry> outputs) {
  AnswerFacts f;
  f.outputs = std::move(outputs);
  f.answer_label = "top line";
  return f;
}

// Writes n evenly spaced values as a JSON list. std::to_string gives six decimals, so 1 goes in as
// "1.000000", and the captions that show "1" prove that the value is formatted afresh.
std::string list_of(std::size_t n, double start, double step) {
  std::string out = "[";
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(start + step * static_cast<double>(i));
  return out + "]";
}

// Circles are taken whatever their class, because a second list's dots have a class of their own,
// and are compared in drawing order as exact texts. The size check must come first, since it
// guards the index into the expected dots; when it fails it leaves this helper only, and the
// calling test goes on.
void expect_dots(const std::vector<SvgElement>& all, const testing::SeriesExpected& expected) {
  std::vector<SvgElement> dots;
  for (const SvgElement& e : all)
    if (e.name == "circle") dots.push_back(e);
  ASSERT_EQ(dots.size(), expected.dots.size());
  for (std::size_t i = 0; i < dots.size(); ++i) {
    EXPECT_EQ(dots[i].attr("cx"), expected.dots[i][0]);
    EXPECT_EQ(dots[i].attr("cy"), expected.dots[i][1]);
    EXPECT_EQ(dots[i].attr("r"), "3.5");
  }
}

TEST(SeriesFigure, AgainstRisingList) {
  const AnswerFacts facts = facts_of({entry("t", "[0, 1, 2, 3]", "s", "time"), entry("q", "[0.5, 1.5, 2.5, 3.5]")});
  const std::optional<FigureDraft> d = series_figure(facts);
  ASSERT_TRUE(d);
  bool sound = false;
  const std::vector<SvgElement> all = body_elements(d->body, &sound);
  EXPECT_TRUE(sound);
  expect_dots(all, testing::kSeriesAgainst);
  // Class zup-g is also that of the grid lines in the axes frame, so the stems are recognised by
  // starting at the zero level, one for each of the 4 points.
  const std::vector<SvgElement> stems = with_class(all, "line", "zup-g");
  std::size_t from_zero = 0;
  for (const SvgElement& e : stems) from_zero += e.attr("y1") == testing::kSeriesAgainst.zero ? 1 : 0;
  EXPECT_EQ(from_zero, 4u);
  EXPECT_EQ(with_class(all, "path", "zup-c").size(), 1u);
  EXPECT_TRUE(with_class(all, "text", "zup-lt").empty());  // no legend
  // The list q has no meaning, so its name is used with a capital, while t is named by its
  // meaning, "time".
  EXPECT_EQ(d->title, "Q against time");
  EXPECT_EQ(d->caption, "The computed q plotted against t (4 points, from your inputs).");
}

TEST(SeriesFigure, TwoListsAgainstOne) {
  const AnswerFacts facts = facts_of({entry("t", "[1, 2, 4, 8, 16]"), entry("a", "[0.5, 0.25, 0.125, 0.0625, 0.03125]"),
                                      entry("b", "[-1.5, 2.5, 0.5, 1.5, 3.25]")});
  const std::optional<FigureDraft> d = series_figure(facts);
  ASSERT_TRUE(d);
  const std::vector<SvgElement> all = body_elements(d->body);
  expect_dots(all, testing::kSeriesTwo);
  // The suffix 2 marks the second list, b. With two lists a legend appears, one text for each, and
  // the title says "Value" because no single name covers both.
  EXPECT_EQ(with_class(all, "path", "zup-c2").size(), 1u);
  EXPECT_EQ(with_class(all, "circle", "zup-d2").size(), 5u);
  EXPECT_EQ(with_class(all, "text", "zup-lt").size(), 2u);
  EXPECT_EQ(d->title, "Value against T");  // a one-letter word keeps its capital
  EXPECT_EQ(d->caption, "The computed a and b plotted against t (5 points, from your inputs).");
}

// Each row breaks one condition for plotting q against t, and the figure then falls back to
// drawing entries one by one, starting from t.
TEST(SeriesFigure, EntriesModeWhenNothingToPlotAgainst) {
  struct Row {
    std::vector<OutputEntry> outputs;
    std::size_t bars;
  };
  const Row rows[] = {
      {{entry("t", "[0, 1, 2]"), entry("q", "[0.5, 1.5, 2.5]")}, 3},        // 3 entries only
      {{entry("t", "[0, 1, 2, 3]"), entry("q", "[1, 2, 3, 4]")}, 4},        // q whole numbers (drawn beside t)
      {{entry("t", "[0, 1, 1, 2]"), entry("q", "[0.5, 1.5, 2.5, 3.5]")}, 4},  // t not strictly rising
  };
  for (const Row& r : rows) {
    const std::optional<FigureDraft> d = series_figure(facts_of(r.outputs));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->caption.starts_with("Every entry of t")) << d->caption;
    std::size_t bars = 0;
    // Rectangles at y 28 share the bars' class but are not bars, so they are left out. Where q is
    // drawn beside t the count is still 4, not 8, as this class covers one list's bars.
    for (const SvgElement& e : with_class(body_elements(d->body), "rect", "zup-b")) bars += e.attr("y") != "28";
    EXPECT_EQ(bars, r.bars);
  }
}

// The x axis of a list drawn entry by entry is named by what one entry is.
TEST(SeriesFigure, EntryAxisNamedByWhatTheListHolds) {
  struct Row {
    const char* meaning;
    const char* title;
  };
  // The noun is looked for after the whole word "each". In the first row "pipe" wins over the
  // later "node", and "interior" is passed over to reach "interface". "Entry" is the fallback when
  // no noun follows, as in "of each (years)", when "each" is absent, or when it is only part of a
  // word, as in "peaches".
  const Row rows[] = {
      {"flow in each pipe, positive from its first to its second node (m^3/s)", "Pipe"},
      {"flow in each pipe toward the junction (m^3/s)", "Pipe"},
      {"reduced level of each station (m)", "Station"},
      {"area represented by each gauge (km^2)", "Gauge"},
      {"head at each interior interface above the outlet (m)", "Interface"},
      {"head loss from node 1 to each node (m)", "Node"},
      {"return period of each (years)", "Entry"},
      {"the values", "Entry"},
      {"peaches in the crate", "Entry"},
  };
  for (const Row& r : rows) {
    // Bars (5 entries) and a line (12 entries) alike.
    for (const std::string& list : {std::string("[1.5, 2, 3, 4, 5]"), list_of(12, 1, 1)}) {
      const std::optional<FigureDraft> d = series_figure(facts_of({entry("v", list, "m", r.meaning)}));
      ASSERT_TRUE(d) << r.meaning;
      std::string x_title;
      // The y axis title has this class too, so the x title is picked by its y of 326. If none is
      // found x_title stays empty and the comparison fails.
      for (const SvgElement& e : with_class(body_elements(d->body), "text", "zup-l"))
        if (e.attr("y") == "326") x_title = e.text;
      EXPECT_EQ(x_title, r.title) << r.meaning;
    }
  }
}

TEST(SeriesFigure, EntriesCaptionsAndLabels) {
  std::optional<FigureDraft> d = series_figure(facts_of({entry("v", "[1.5, 2, 3, 4, 5]", "m", "the values")}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The values, as computed");
  // Five values are listed in full, with the unit once at the end; the 12 entries below stop after
  // 8 and an ellipsis.
  EXPECT_EQ(d->caption, "Every entry of v as computed for your inputs (5 entries: 1.5, 2, 3, 4, 5 m).");
  std::vector<std::string> labels;
  for (const SvgElement& e : with_class(body_elements(d->body), "text", "zup-t"))
    if (e.attr("y") == "298") labels.push_back(e.text);
  // Without a list of texts the bars are numbered, counting from 1.
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_NE(d->body.find(">Entry</text>"), std::string::npos);

  d = series_figure(facts_of({entry("v", list_of(12, 1, 1))}));
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->caption.ends_with("(12 entries: 1, 2, 3, 4, 5, 6, 7, 8, ... m).")) << d->caption;

  // 41 entries: a line over the entry numbers 1 to 41, no bars.
  d = series_figure(facts_of({entry("v", list_of(41, 0.5, 1))}));
  ASSERT_TRUE(d);
  bool sound = false;
  const std::vector<SvgElement> line = body_elements(d->body, &sound);
  EXPECT_TRUE(sound);
  EXPECT_EQ(with_class(line, "path", "zup-c").size(), 1u);
  EXPECT_TRUE(with_class(line, "rect", "zup-b").empty());

  // Five texts label five bars, cut to 10 characters.
  d = series_figure(facts_of({entry("name", R"(["a","b","c","d","a very long name"])", ""),
                              entry("v", "[1, 2, 3, 4, 5]")}));
  ASSERT_TRUE(d);
  // The vector still holds the labels of the first figure, which would otherwise come before the
  // new ones.
  labels.clear();
  for (const SvgElement& e : with_class(body_elements(d->body), "text", "zup-t"))
    if (e.attr("y") == "298") labels.push_back(e.text);
  // The limit of 10 includes the three dots: the first 7 characters are "a very ", the space at
  // the end is dropped, and the result has 9.
  EXPECT_EQ(labels, (std::vector<std::string>{"a", "b", "c", "d", "a very..."}));
}

TEST(SeriesFigure, RelatedListsDrawnTogether) {
  struct Row {
    std::vector<OutputEntry> outputs;
    std::string title;
  };
  // The first two rows pair lists of one unit, both with fractions and neither with a meaning. In
  // the others only the first list has a meaning and is drawn alone; beyond that, the fourth row's
  // second list holds whole numbers and the fifth's is in seconds. A meaning that merely repeats
  // the name, as "Depth" does, gives "The computed depth" rather than the "as computed" form.
  const Row rows[] = {
      {{entry("flow_in", "[0.5, 1.5]"), entry("flow_out", "[0.25, 1.25]")}, "The computed flow_in, flow_out"},
      {{entry("a", "[0.5, 1.5]"), entry("q", "[0.25, 1.25]")}, "The computed a, q"},
      {{entry("depth", "[0.5, 1.5]", "m", "Depth"), entry("flow", "[0.25, 1.25]")}, "The computed depth"},
      {{entry("aa", "[0.5, 1.5]", "m", "Aa"), entry("ab", "[1, 2]")}, "The computed aa"},
      {{entry("aa", "[0.5, 1.5]", "m", "Aa"), entry("ab", "[0.5, 1.5]", "s")}, "The computed aa"},
  };
  for (const Row& r : rows) {
    const std::optional<FigureDraft> d = series_figure(facts_of(r.outputs));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, r.title);
  }
  const std::optional<FigureDraft> two =
      series_figure(facts_of({entry("flow_in", "[0.5, 1.5]"), entry("flow_out", "[0.25, 1.25]")}));
  // The caption gives the values of the first list only and therefore says whose they are.
  EXPECT_EQ(two->caption, "Every entry of flow_in, flow_out as computed for your inputs (2 entries, flow_in first: 0.5, 1.5 m).");
  EXPECT_NE(two->body.find(">Value (m)</text>"), std::string::npos);
}

// In turn: a single entry, a list mixing a number with a text, a plain number, and a list of 401
// entries, too long to draw although 41 still make a line.
TEST(SeriesFigure, NoCandidateNoFigure) {
  EXPECT_FALSE(series_figure(facts_of({entry("v", "[7]")})));
  EXPECT_FALSE(series_figure(facts_of({entry("v", R"([1, "x"])")})));
  EXPECT_FALSE(series_figure(facts_of({entry("v", "3")})));
  EXPECT_FALSE(series_figure(facts_of({entry("v", list_of(401, 0, 1))})));
}

} // namespace
} // namespace zu::figures
