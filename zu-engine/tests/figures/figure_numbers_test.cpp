//===- figure_numbers_test.cpp - Tests of the one rule for a figure's numbers --===//
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu/figures/card_values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"
#include "zu/figures/values.h"

namespace zu::figures {
namespace {

// One figure's free values (each with its least digits) and kept texts,
// written by the rule: what each shows (data/figure_numbers_expected.py).
TEST(FigureNumbers, OneFigure) {
  const struct {
    const char* name;
    std::vector<std::pair<double, unsigned>> free;
    std::vector<std::pair<double, std::string>> kept;
    std::vector<std::string> free_texts, kept_texts;
  } rows[] = {
      {"a traverse's eastings", {{500000.0, 4}, {500070.707107, 4}, {500141.421, 4}, {500070.715, 4}}, {}, {"5e+05", "500070.71", "5.0014e+05", "500070.72"}, {}},
      {"a label beside the tick it is not", {{2.0004, 4}, {2.0, 4}}, {{2.0, "2"}}, {"2.0004", "2"}, {"2"}},
      {"kept texts of two values", {}, {{0.9000001, "0.9"}, {0.9, "0.9"}}, {}, {"0.9000001", "0.9"}},
      {"kept texts that both misread", {}, {{0.90000011, "0.9"}, {0.9000001, "0.9"}}, {}, {"0.90000011", "0.9000001"}},
      {"a kept text that reads as another value", {{0.9, 4}}, {{0.9000001, "0.9"}}, {"0.9"}, {"0.9000001"}},
      {"one quantity worked out two ways", {{0.30000000000000004, 4}, {0.3, 4}}, {}, {"0.3", "0.3"}, {}},
      {"three-digit cells beside four-digit labels", {{2.4, 3}, {2.4004, 4}, {3.57, 3}}, {}, {"2.4", "2.4004", "3.57"}, {}},
      {"far apart keep their least", {{0.12345, 4}, {98765.0, 4}, {0.5, 3}}, {{1.5, "1.5"}}, {"0.1235", "9.876e+04", "0.5"}, {"1.5"}},
  };
  for (const auto& r : rows) {
    std::string caption, body;
    {
      const NumberMarks marks;
      // The values in the caption, the kept texts in the body.
      for (const auto& [x, least] : r.free) caption += figure_number(x, least) + ";";
      for (const auto& [x, text] : r.kept) body += "<text>" + kept_figure_number(x, text) + "</text>";
    }
    std::string title = "no number";
    std::string* const texts[] = {&title, &caption, &body};
    const std::vector<WrittenNumber> written = write_figure_numbers(texts);
    std::string want_caption, want_body;
    for (const std::string& t : r.free_texts) want_caption += t + ";";
    for (const std::string& t : r.kept_texts) want_body += "<text>" + t + "</text>";
    EXPECT_EQ(caption, want_caption) << r.name;
    EXPECT_EQ(body, want_body) << r.name;
    EXPECT_EQ(title, "no number") << r.name;
    // What the figure wrote: each value once with its text.
    for (const WrittenNumber& w : written) {
      bool found = false;
      for (std::size_t i = 0; i < r.free.size(); ++i) found = found || (w.value == r.free[i].first && w.text == r.free_texts[i]);
      for (std::size_t i = 0; i < r.kept.size(); ++i) found = found || (w.value == r.kept[i].first && w.text == r.kept_texts[i]);
      EXPECT_TRUE(found) << r.name << ": " << w.text;
    }
  }
}

// A value the user typed is written as typed wherever the figure writes it:
// a marker's own digits for it and a number of it by the rule take the
// typed text, a value beside it that differs keeps its own, and a kept text
// of a value nobody typed (the card's) stays beside a label of four digits.
TEST(FigureNumbers, ATypedValueHasOneText) {
  const struct {
    const char* name;
    std::vector<std::pair<double, std::string>> typed, kept;
    std::vector<std::pair<double, unsigned>> free;
    std::string want;
  } rows[] = {
      {"your z = 8 m under z = 7.99999 m", {{7.99999, "7.99999"}}, {{7.99999, "8"}}, {{7.99999, 4}, {8.0, 4}},
       "7.99999|7.99999|7.99999;8;"},
      {"rain[2] = 45.000005 under 45.0000045", {{45.0000045, "45.0000045"}, {45.000009, "45.000009"}},
       {{45.0000045, "45.000005"}}, {{45.000009, 4}, {45.0, 4}}, "45.0000045|45.000009|45.0000045|45.000009;45;"},
      {"the card's six digits beside a bar's four", {}, {{21.8321987, "21.8322"}}, {{21.8321987, 4}},
       "21.8322|21.83;"},
  };
  for (const auto& r : rows) {
    std::string caption;
    {
      const NumberMarks marks;
      for (const auto& [x, text] : r.typed) caption += typed_figure_number(x, text) + "|";
      for (const auto& [x, text] : r.kept) caption += kept_figure_number(x, text) + "|";
      for (const auto& [x, least] : r.free) caption += figure_number(x, least) + ";";
    }
    std::string title, body;
    std::string* const texts[] = {&title, &caption, &body};
    (void)write_figure_numbers(texts);
    EXPECT_EQ(caption, r.want) << r.name;
  }
}

// A number typed as typed only where its value is itself written: the
// echo, and a statement of its input ("b = 3.0" of b typed "3.0", in the
// plain form only); a tick, another quantity of the same size and a
// marker's own digits keep their own text, a number of a typed value
// elsewhere shows no fewer digits than typed, two texts that read as one
// number are no two values, and a zero of either sign reads 0. Expected
// texts by the rule, worked by hand.
TEST(FigureNumbers, ATypedNumberOnlyWhereItStands) {
  struct Piece {
    char kind;  // 'L' literal, 'T' typed, 'K' kept, 'F' free
    double value;
    std::string text;  // the literal, or the typed or kept text
  };
  const struct {
    const char* name;
    std::vector<Piece> pieces;
    const char* want;
  } rows[] = {
      {"a typed form at its statement, not at a tick or another quantity",
       {{'L', 0, "Your inputs: b = "}, {'T', 3, "3.0"}, {'L', 0, " m. Marked: b = "}, {'F', 3, ""}, {'L', 0, " m, Q = "},
        {'F', 3, ""}, {'L', 0, " m^3/s; ticks "}, {'K', 3, "3"}, {'L', 0, ", "}, {'K', 4, "4"}},
       "Your inputs: b = 3.0 m. Marked: b = 3.0 m, Q = 3 m^3/s; ticks 3, 4"},
      {"an item of a typed list stated by its index",
       {{'L', 0, "D = "}, {'T', 300, "300.0"}, {'L', 0, ", "}, {'T', 400, "400"}, {'L', 0, "; D[1] = "}, {'F', 300, ""},
        {'L', 0, " mm, Q = "}, {'F', 300, ""}, {'L', 0, " L/s"}},
       "D = 300.0, 400; D[1] = 300.0 mm, Q = 300 L/s"},
      {"an exponent form stands in the echo only", {{'L', 0, "z = "}, {'T', 1.5, "15e-1"}, {'L', 0, "; z = "}, {'F', 1.5, ""}},
       "z = 15e-1; z = 1.5"},
      {"the digits typed, not their form, elsewhere",
       {{'L', 0, "z = "}, {'T', 7.99999, "7.999990"}, {'L', 0, "; at "}, {'F', 7.99999, ""}, {'L', 0, " m; your z = "},
        {'F', 7.99999, ""}},
       "z = 7.999990; at 7.99999 m; your z = 7.999990"},
      {"a marker's digits that misread the typed value",
       {{'L', 0, "z = "}, {'T', 7.99999, "7.99999"}, {'L', 0, "; marker "}, {'K', 7.99999, "8"}, {'L', 0, "; tick "}, {'K', 8, "8"}},
       "z = 7.99999; marker 7.99999; tick 8"},
      {"3 beside a typed 3.0 reads alike", {{'L', 0, "b = "}, {'T', 3, "3.0"}, {'L', 0, "; other "}, {'F', 3.0000001, ""}},
       "b = 3.0; other 3.0000001"},
      {"a zero of either sign", {{'F', -0.0, ""}, {'L', 0, ", "}, {'K', -0.0, "-0"}, {'L', 0, ", beta = "}, {'T', -0.0, "-0.0"}},
       "0, 0, beta = -0.0"},
  };
  for (const auto& r : rows) {
    std::string caption;
    {
      const NumberMarks marks;
      for (const Piece& p : r.pieces)
        caption += p.kind == 'L'   ? p.text
                   : p.kind == 'T' ? typed_figure_number(p.value, p.text)
                   : p.kind == 'K' ? kept_figure_number(p.value, p.text)
                                   : figure_number(p.value);
    }
    std::string title, body;
    std::string* const texts[] = {&title, &caption, &body};
    (void)write_figure_numbers(texts);
    EXPECT_EQ(caption, r.want) << r.name;
  }
  EXPECT_TRUE(stands_as_typed("3.0"));
  EXPECT_TRUE(stands_as_typed("-7.99999"));
  EXPECT_FALSE(stands_as_typed("15e-1"));
  EXPECT_FALSE(stands_as_typed("3/2"));
  EXPECT_FALSE(stands_as_typed(""));
  EXPECT_FALSE(stands_as_typed("."));
}

// Outside a figure's build a number is format_sig's, a list's items told
// apart among themselves, a kept text itself: nothing marked.
TEST(FigureNumbers, OutsideAFigureNothingIsMarked) {
  EXPECT_EQ(figure_number(0.123456), "0.1235");
  EXPECT_EQ(figure_number(0.123456, 3), "0.123");
  EXPECT_EQ(figure_number_list(std::vector<double>{100.0, 100.001, 2.0}), "100, 100.001, 2");
  EXPECT_EQ(kept_figure_number(0.5, "0.5"), "0.5");
  EXPECT_EQ(fmt_si("m", 1500.0), "1.5 km");
}

// A marked number is as wide as the text it shows and counts as that many
// characters; a text cut inside a mark shows what was left of it; the
// document never carries a mark.
TEST(FigureNumbers, MarksAreNoCharactersOfTheText) {
  const NumberMarks marks;
  const std::string marked = "Q = " + figure_number(1.23456) + " m^3/s";
  EXPECT_GT(marked.size(), std::string("Q = 1.235 m^3/s").size());
  EXPECT_EQ(visible_length(marked), 15u);
  EXPECT_EQ(measured_width(marked, "zup-lt"), measured_width("Q = 1.235 m^3/s", "zup-lt"));
  EXPECT_EQ(without_number_marks(marked), "Q = 1.235 m^3/s");
  EXPECT_EQ(without_number_marks(truncate_text(marked + " and more words", 15)), "Q = 1.235 ...");
  // Cut inside the mark (after its lead and half its value): no mark
  // character is left.
  const std::string cut = marked.substr(0, 16);
  EXPECT_EQ(without_number_marks(cut), "Q = ");
  std::string title, caption = cut, body;
  std::string* const texts[] = {&title, &caption, &body};
  EXPECT_TRUE(write_figure_numbers(texts).empty());
  EXPECT_EQ(caption, "Q = ");
  const std::string svg = svg_document("zut", 340, "T " + figure_number(2.5), marked, "<text>" + marked + "</text>");
  EXPECT_EQ(svg.find('\xF4'), std::string::npos);
  EXPECT_NE(svg.find("<desc id=\"zut-d\">Q = 1.235 m^3/s</desc>"), std::string::npos);
}

// The texts that rewrite a figure's numbers read the marked value, not the
// four digits it shows: a stress in kilopascals, the answer's value as its
// card writes it.
TEST(FigureNumbers, RewritesReadTheMarkedValue) {
  const NumberMarks marks;
  std::string kilo = kilo_values("qu = " + figure_number(1234567.0) + " Pa");
  std::string title, body;
  std::string* const texts[] = {&title, &kilo, &body};
  write_figure_numbers(texts);
  EXPECT_EQ(kilo, "qu = 1235 kPa");
  // The card's six digits for an output ("0.9" for 0.9000001), unless the
  // figure writes another value they read as: then the rule's digits.
  const JsonValue yc = JsonValue::number("0.9000001");
  const DisplayEntry outputs[] = {{&yc, "m", "yc"}};
  std::string alone = card_values_in_text("yc = " + figure_number(0.9000001) + " m", outputs);
  std::string beside = card_values_in_text("yc = " + figure_number(0.9000001) + " m, y = " + figure_number(0.9) + " m", outputs);
  std::string* const one[] = {&title, &alone, &body};
  write_figure_numbers(one);
  std::string* const other[] = {&title, &beside, &body};
  write_figure_numbers(other);
  EXPECT_EQ(alone, "yc = 0.9 m");
  EXPECT_EQ(beside, "yc = 0.9000001 m, y = 0.9 m");
}

} // namespace
} // namespace zu::figures
