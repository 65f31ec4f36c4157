//===- intent_choosing_test.cpp - Tests of ordinals, figure names and the choose reader --===//
//
// Ordinals, figures named by number or title, and the reader that chooses
// a search result or another reading of a question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intent/choosing.h"
#include "intent_screen_readers_support.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;
using testing::outcome_text;

TEST(IntentChoosing, ReferenceNumbers) {
  struct Row {
    const char* text;
    std::optional<std::uint64_t> expected;
  };
  const Row rows[] = {
      {"12", 12},
      {"+2", 2},
      {"#3", 3},
      {"##4", 4},
      {"#+5", 5},
      {"0", 0},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"#", std::nullopt},
      {"2.0", std::nullopt},
      {"two", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(reference_number(r.text), r.expected) << r.text;
}

TEST(IntentChoosing, Ordinals) {
  struct Row {
    const char* clause;
    std::uint64_t count;
    std::optional<std::uint64_t> expected;
  };
  const Row rows[] = {
      {"the second one", 5, 2},
      {"number 12", 5, 12},
      {"#3", 5, 3},
      {"no 4", 5, 4},
      {"the last", 0, std::nullopt},
      {"the last", 7, 7},
      {"the bottom one", 3, 3},
      {"top", 5, 1},
      {"the 10th", 5, 10},
      {"Fifth", 0, 5},
      // A bare number is no ordinal.
      {"choose 2", 5, std::nullopt},
      {"the 11th", 5, std::nullopt},
      // "2nd" and "12th" as the sentence's words split them.
      {"the 2 nd figure", 5, 2},
      {"the 12 th", 5, 12},
      {"2 m", 5, std::nullopt},
      // The first reference decides.
      {"the third of number 2", 5, 3},
      {"number 2 the third", 5, 2},
      // A key word without a number is passed over, and so is "#" alone.
      {"number two then the 4th", 5, 4},
      {"result # 6", 9, 6},
      {"# the first", 9, 1},
      // "last" of nothing ends the scan.
      {"the last or the first", 0, std::nullopt},
      {"figure 0", 5, 0},
      {"reading", 5, std::nullopt},
      {"", 5, std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(ordinal_word(clause(r.clause), r.count), r.expected) << r.clause;
}

std::string figure_text(const FigureReference& f) {
  if (std::holds_alternative<NoFigureNamed>(f)) return "-";
  if (const auto* n = std::get_if<std::uint64_t>(&f)) return std::to_string(*n);
  return "! " + std::get<SentenceMessage>(f).text;
}

TEST(IntentChoosing, FigureWords) {
  struct Row {
    const char* clause;
    std::vector<std::string> titles;
    const char* expected;
  };
  const std::vector<std::string> three = {"Gain against frequency", "Load line", "Phase against frequency"};
  const Row rows[] = {
      {"figure 2", three, "2"},
      {"the second graph", three, "2"},
      {"graph 3", three, "3"},
      {"chart #1", three, "1"},
      {"the last plot", three, "3"},
      {"figure 0", three, "! there are 3 figures, not 0"},
      {"figure 0", {}, "! there are 0 figures, not 0"},
      {"the second figure", {"Gain"}, "! there are 1 figures, not 2"},
      {"plot 4", three, "! there are 3 figures, not 4"},
      // Only a number right after the noun counts.
      {"plot the 4", three, "-"},
      {"image 2", three, "-"},
      {"the load line", three, "2"},
      {"The LOAD Line", three, "2"},
      {"the phase", three, "3"},
      {"the phase graph of the gain", three, "-"},
      {"the figure", three, "-"},
      {"the frequency plot", three,
       "! more than one figure fits: Gain against frequency; Load line; Phase against frequency"},
      {"enlarge the velocity profile", {"Velocity profile", "Velocity and depth profile"}, "1"},
      {"enlarge the velocity profile", {"Velocity and depth profile", "Velocity profile"}, "2"},
      {"show the flow plot", {"Flow depth", "Flow rate"}, "! more than one figure fits: Flow depth; Flow rate"},
      {"show the flow depth plot", {"Flow depth", "Flow rate"}, "1"},
      // Only a tie for the fewest words is ambiguous.
      {"show the flow plot", {"Flow depth and rate", "Flow", "Flow rate", "Flow depth"}, "2"},
      {"the depth", {}, "-"},
  };
  for (const Row& r : rows) {
    SentenceContext c = testing::amplifier_page();
    c.figure_titles = r.titles;
    EXPECT_EQ(figure_text(figure_words(clause(r.clause), c)), r.expected) << r.clause;
  }
}

// [SECTION] Choosing

SentenceContext with_results(std::size_t n) {
  SentenceContext c = testing::home_page();
  for (std::size_t i = 1; i <= n; ++i)
    c.search_results.push_back(SearchPick{"Weir " + std::to_string(i), "civil_engineering/weir_" + std::to_string(i)});
  return c;
}

SentenceContext with_closest(std::size_t n) {
  SentenceContext c = testing::home_page();
  c.reading_shown = true;
  for (std::size_t i = 1; i <= n; ++i) c.closest.push_back("Closest " + std::to_string(i));
  return c;
}

SentenceContext with_other_readings(std::size_t n) {
  SentenceContext c = testing::home_page();
  c.reading_shown = true;
  for (std::size_t i = 1; i <= n; ++i) c.other_readings.push_back("Reading " + std::to_string(i));
  return c;
}

TEST(IntentChoosing, ChooseSentence) {
  struct Row {
    const char* clause;
    SentenceContext context;
    const char* expected;
  };
  const Row rows[] = {
      {"choose the third result", with_results(5), "choose 3"},
      {"choose the third result", with_results(2), "! there are 2 search results, not 3"},
      {"choose number 2", with_results(5), "choose 2"},
      {"choose #2", with_results(5), "choose 2"},
      {"open the last one", with_results(5), "choose 5"},
      {"select the top hit", with_results(5), "choose 1"},
      {"choose result 0", with_results(5), "! there are 5 search results, not 0"},
      // A strong verb and one number: the number is the result's.
      {"choose 2", with_results(5), "choose 2"},
      {"pick 7", with_results(5), "! there are 5 search results, not 7"},
      {"select +1", with_results(5), "choose 1"},
      {"choose 0", with_results(5), "! there are 5 search results, not 0"},
      {"choose 2", with_closest(3), "reading 2"},
      {"choose 4", with_closest(3), "! there are 3 other readings, not 4"},
      // Other bare numbers stay no reference.
      {"choose result 2", with_results(5), "choose 2"},
      {"open 2", with_results(5), "-"},
      {"choose two", with_results(5), "-"},
      {"choose 2 please", with_results(5), "-"},
      {"choose 2", with_results(0), "-"},
      {"choose the weir", with_results(5), "-"},
      // Readings.
      {"pick the other reading", with_closest(2), "reading 1"},
      {"the next reading", with_other_readings(3), "reading 1"},
      {"the other reading 3", with_other_readings(3), "reading 3"},
      {"the third reading", with_other_readings(2), "! there are 2 other readings, not 3"},
      {"show me the reading", with_other_readings(0), "! no other reading is on screen (ask a question first)"},
      {"the reading", with_other_readings(2), "! which reading: Reading 1; Reading 2"},
      {"the second interpretation", with_other_readings(2), "reading 2"},
      {"the last suggestion", with_closest(4), "reading 4"},
      // The closest list, when shown, is the one meant.
      {"the third reading", [] {
         SentenceContext c = with_other_readings(2);
         c.closest = {"A", "B", "C"};
         return c;
       }(),
       "reading 3"},
      {"reading 0", with_other_readings(2), "! there are 2 other readings, not 0"},
      // An unread question's closest capabilities stand in for results.
      {"choose the second result", with_closest(2), "reading 2"},
      {"choose a result", with_closest(2), "! which reading: Closest 1; Closest 2"},
      {"select a result", with_results(0), "! there are no search results (search first)"},
      {"choose something", with_results(0), "-"},
      {"choose the last", with_results(0), "-"},
      {"choose a result", with_results(3), "-"},
      // Neither a choosing verb with a result word, nor a strong verb.
      {"the second one", with_results(5), "-"},
      {"next one", with_results(5), "-"},
      {"open the weir", with_results(5), "-"},
      {"", with_results(5), "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome_text(choose_sentence(clause(r.clause), r.context)), r.expected) << r.clause;
}

// A choose played on the context opens the chosen result, so a later clause
// reads the page it opens; the mended "choose 2" does the same.
TEST(IntentChoosing, ChoosingPlaysLikeTheAction) {
  SentenceContext c = with_results(3);
  const ReaderOutcome outcome = choose_sentence(clause("choose 2"), c);
  ASSERT_EQ(outcome_text(outcome), "choose 2");
  for (const action::Action& a : std::get<SentencePlan>(*outcome).actions) play_action(c, a);
  EXPECT_EQ(c.view, "capability");
  EXPECT_EQ(c.open_path, "civil_engineering/weir_2");
  EXPECT_TRUE(c.search_results.empty());
}

} // namespace
} // namespace zu::desktop::intent
