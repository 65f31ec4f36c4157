//===- intent_figure_reader_test.cpp - Tests of the figure reader ---------===//
//
// The figure reader: stepping through the figures, enlarging one or showing
// it in its place, the figures tab, and the clauses about fonts, pages and
// the window that it leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "intent/capability_lookups.h"
#include "intent/figure_reader.h"
#include "intent_screen_readers_support.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;
using testing::outcome_text;

// Rows that name a figure by number or title rely on this page holding three titles in this order:
// "Gain against frequency", "Load line", "Phase against frequency".
SentenceContext all_at_once() { return testing::amplifier_page(); }

// Figure 2 is in view rather than 1, so that a row can tell the current figure from the fallback:
// "enlarge it" gives enlarge 2 here but enlarge 1 with all_at_once.
SentenceContext one_at_a_time() {
  SentenceContext c = testing::amplifier_page();
  c.figures_one_at_a_time = true;
  c.current_figure = 2;
  return c;
}

// The capability page stays open and only its titles go, so the reader answers that the answer has
// none, where on the home page it asks for a capability to be opened first.
SentenceContext no_figures() {
  SentenceContext c = testing::amplifier_page();
  c.figure_titles.clear();
  return c;
}

// With a single title the second figure is out of range, and the message quotes both the count, 1,
// and the number asked for, 2.
SentenceContext one_figure() {
  SentenceContext c = testing::amplifier_page();
  c.figure_titles = {"Gain against frequency"};
  return c;
}

// The enlarged figure, 3, differs from the current one, 2, so "enlarge it" giving enlarge 3 proves
// that the enlarged figure comes before the one in view.
SentenceContext enlarged_third() {
  SentenceContext c = one_at_a_time();
  c.enlarged_figure = 3;
  return c;
}

// Both titles hold the words velocity and profile, and the exact title stands second. A reader
// that took the first partial match would answer 1, and one that saw a tie would refuse; the
// expected answer is 2.
SentenceContext two_profiles() {
  SentenceContext c = testing::amplifier_page();
  c.figure_titles = {"Velocity and depth profile", "Velocity profile"};
  return c;
}

// The context is a function, not a value, so each row starts from a newly built page.
struct Row {
  const char* clause;
  SentenceContext (*context)();
  const char* expected;
};

// The reader takes the context by reference and may change it, for example by marking a figure
// enlarged. It works on a local here, so no row affects the next. In the expected text "-" is no
// outcome, "!" starts a message, and anything else is the planned action.
std::string read(const Row& r) {
  SentenceContext c = r.context();
  return outcome_text(figure_sentence(clause(r.clause), c));
}

// A noun of another kind (page, reading, result) or two opposite directions ("next back") gives no
// outcome. Without figures a step is refused with the bare message, which lacks the bracketed
// reason that the Messages test expects.
TEST(IntentFigureReader, NextAndPrevious) {
  const Row rows[] = {
      {"next figure", all_at_once, "next figure"},
      {"previous one", all_at_once, "previous figure"},
      {"next", all_at_once, "next figure"},
      {"go back one", one_at_a_time, "previous figure"},
      {"show the following diagram", all_at_once, "next figure"},
      {"next page", all_at_once, "-"},
      {"previous reading", all_at_once, "-"},
      {"next result", all_at_once, "-"},
      {"next back", all_at_once, "-"},
      // Three words or more step only with a figure noun.
      {"go forward please", all_at_once, "-"},
      {"next figure", no_figures, "! there is no figure on screen"},
      {"previous", testing::home_page, "! there is no figure on screen"},
  };
  // The clause is printed on failure because the loop gives each row the same source line.
  for (const Row& r : rows) EXPECT_EQ(read(r), r.expected) << r.clause;
}

// Asking to see a figure depends on the display: "show me the second graph" enlarges figure 2 when
// the figures are not shown singly, but only moves to it when they are. A size word such as
// "bigger" asks for an enlargement in both cases, and a plural noun without a number opens the
// figures tab.
TEST(IntentFigureReader, Enlarge) {
  const Row rows[] = {
      {"show me the second graph", all_at_once, "enlarge 2"},
      {"show me the second graph", one_at_a_time, "figure 2"},
      {"show me the second graph bigger", all_at_once, "enlarge 2"},
      {"show me the second graph bigger", one_at_a_time, "enlarge 2"},
      {"enlarge it", enlarged_third, "enlarge 3"},
      {"enlarge it", one_at_a_time, "enlarge 2"},
      {"enlarge it", all_at_once, "enlarge 1"},
      {"make it full screen", one_at_a_time, "enlarge 2"},
      {"please make this as big as you can", one_at_a_time, "enlarge 2"},
      {"the third figure", all_at_once, "enlarge 3"},
      {"the third figure", one_at_a_time, "figure 3"},
      {"show the graph", one_at_a_time, "figure 2"},
      {"show the graph", all_at_once, "enlarge 1"},
      {"blow up the load line", all_at_once, "enlarge 2"},
      {"show the gain graph", one_at_a_time, "figure 1"},
      {"zoom into plot 3", all_at_once, "enlarge 3"},
      {"enlarge the velocity profile", two_profiles, "enlarge 2"},
      {"show the plots", all_at_once, "tab figures"},
      {"look at the graphs", one_at_a_time, "tab figures"},
      // Neither a figure noun nor a short clause nor "it": not the one in view.
      {"make everything much bigger now", all_at_once, "-"},
      {"show me the load line", all_at_once, "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r), r.expected) << r.clause;
}

// A figure noun alone is not enough: "the figure" gives nothing, while "the third figure" is read.
// Size words give way to another object, such as font, window or text, so that other readers can
// still take the clause.
TEST(IntentFigureReader, NotAboutFigures) {
  const Row rows[] = {
      {"make the font bigger", all_at_once, "-"},
      {"bigger window", all_at_once, "-"},
      {"enlarge the text", all_at_once, "-"},
      {"show the plots", testing::home_page, "-"},
      {"show the inputs", all_at_once, "-"},
      {"the figure", all_at_once, "-"},
      {"open the weir", all_at_once, "-"},
      {"", all_at_once, "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r), r.expected) << r.clause;
}

// Figure numbers start at 1, so 0 is refused with the count. When the page has no titles, that is
// reported before any range check, as "show the last figure" shows. "Frequency" occurs in the
// first and third titles, so no figure is picked.
TEST(IntentFigureReader, Messages) {
  const Row rows[] = {
      {"show the graph", testing::home_page, "! there is no figure on screen (open a capability first)"},
      {"show the graph", testing::after_go_home, "! there is no figure on screen (open a capability first)"},
      {"zoom in", no_figures, "! there is no figure on screen now (the answer has none)"},
      {"show the chart", no_figures, "! there is no figure on screen now (the answer has none)"},
      {"show the plots", no_figures, "-"},
      {"enlarge figure 0", all_at_once, "! there are 3 figures, not 0"},
      {"show me the second figure", one_figure, "! there are 1 figures, not 2"},
      {"show the last figure", no_figures, "! there is no figure on screen now (the answer has none)"},
      {"enlarge the frequency graph", all_at_once,
       "! more than one figure fits: Gain against frequency; Load line; Phase against frequency"},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r), r.expected) << r.clause;
}

// An enlarge changes the context as playing it would, so that playing the
// plan afterwards changes nothing more; every other outcome leaves it be.
TEST(IntentFigureReader, OutcomeIsWhatPlayingDoes) {
  // Nine clauses run on four pages, 36 pairs, mixing clauses that yield a plan with ones that do
  // not, such as the font clause.
  for (const char* text : {"show me the second graph", "enlarge it", "the third figure", "make it bigger",
                           "next figure", "show the plots", "zoom in", "make the font bigger", "figure 0"}) {
    for (SentenceContext (*make)() : {all_at_once, one_at_a_time, enlarged_third, no_figures}) {
      const SentenceContext before = make();
      SentenceContext read_on = before;
      const ReaderOutcome outcome = figure_sentence(clause(text), read_on);
      // Without a plan this copy stays equal to the starting context, so the comparison below also
      // proves that a message or an empty outcome changed nothing.
      SentenceContext played = before;
      if (outcome)
        if (const auto* plan = std::get_if<SentencePlan>(&*outcome))
          for (const action::Action& a : plan->actions) play_action(played, a);
      EXPECT_EQ(read_on, played) << text << ": " << outcome_text(outcome);
      // Playing the plan on the context the reader already changed must be harmless. An enlarge
      // names a fixed figure number, so a second play sets the same state again.
      SentenceContext again = read_on;
      if (outcome)
        if (const auto* plan = std::get_if<SentencePlan>(&*outcome))
          for (const action::Action& a : plan->actions) play_action(again, a);
      EXPECT_EQ(again, read_on) << text;
    }
  }
}

// After a clause that set an input the titles are those of the new answer,
// computed before the reader counts them.
TEST(IntentFigureReader, StaleTitlesAreComputedFirst) {
  SentenceContext c;
  resolve_capability_path(c, "civil_engineering", "manning_velocity");
  // These are assertions that end the test, because the checks below prove a fill only if the
  // titles start out stale and empty.
  ASSERT_TRUE(c.answer_stale);
  ASSERT_TRUE(c.figure_titles.empty());
  // Had the empty titles been counted as they stood, this would be the message that there is no
  // figure on screen.
  EXPECT_EQ(outcome_text(figure_sentence(clause("next figure"), c)), "next figure");
  EXPECT_FALSE(c.answer_stale);
  EXPECT_FALSE(c.figure_titles.empty());

  // An input the computation refuses leaves a page without figures.
  SentenceContext refused;
  resolve_capability_path(refused, "civil_engineering", "manning_velocity");
  play_action(refused, action::Set{"n", "-1", std::nullopt});
  EXPECT_EQ(outcome_text(figure_sentence(clause("next figure"), refused)), "! there is no figure on screen");
  // The stale mark is cleared after a refused computation too, not just after a successful one.
  EXPECT_FALSE(refused.answer_stale);

  // The same fill serves a figure named by its number.
  SentenceContext named;
  resolve_capability_path(named, "civil_engineering", "manning_velocity");
  // The range check needs the computed count as well: with no titles, figure 1 could not be
  // accepted.
  EXPECT_EQ(outcome_text(figure_sentence(clause("enlarge figure 1"), named)), "enlarge 1");
  EXPECT_EQ(named.enlarged_figure, 1u);
}

} // namespace
} // namespace zu::desktop::intent
