//===- intent_view_readers_test.cpp - Tests of the tab, scroll, resize and wait readers --===//
//
// The tab, scroll, resize and wait readers: the clauses each takes, the one
// action it makes of them and the clauses it leaves to the next reader.
#include <gtest/gtest.h>

#include <string>

#include "intent/view_readers.h"
#include "intent_screen_readers_support.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;
using testing::outcome_text;

struct Row {
  const char* clause;
  const char* expected;
};

TEST(IntentViewReaders, Tabs) {
  const SentenceContext page = testing::amplifier_page();
  const Row rows[] = {
      {"show the figures", "tab figures"},
      {"figures tab", "tab figures"},
      {"show the plots", "tab figures"},
      {"why", "tab explanation | say: The gain follows from the load."},
      {"what does the answer mean", "tab explanation | say: The gain follows from the load."},
      {"show me the inputs", "tab inputs"},
      {"Inputs", "tab inputs"},
      // A tab named with the word "tab", after words that lead there.
      {"show the figures tab", "tab figures"},
      {"go to the explanation tab", "tab explanation | say: The gain follows from the load."},
      {"switch to the inputs tab", "tab inputs"},
      {"go to the weir tab", "-"},
      {"close the figures tab", "-"},
      {"why not", "-"},
      {"the figure", "-"},
      {"", "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome_text(tab_sentence(clause(r.clause), page)), r.expected) << r.clause;
  // Without an explanation on screen the tab opens silently.
  SentenceContext unexplained = page;
  unexplained.explanation.reset();
  EXPECT_EQ(outcome_text(tab_sentence(clause("why"), unexplained)), "tab explanation");
  for (const SentenceContext& off_page : {testing::home_page(), testing::after_go_home()}) {
    EXPECT_EQ(outcome_text(tab_sentence(clause("show the inputs"), off_page)), "! no capability is open (open one first)");
    EXPECT_EQ(outcome_text(tab_sentence(clause("go to the explanation tab"), off_page)),
              "! no capability is open (open one first)");
  }
}

TEST(IntentViewReaders, Scroll) {
  struct ScrollRow {
    const char* clause;
    const char* view;
    const char* expected;
  };
  const ScrollRow rows[] = {
      {"scroll down", "capability", "scroll inputs 300"},
      // The window reports its home page as the model overview ...
      {"scroll down", "model", "scroll model 300"},
      // ... and only a played "go home" names it.
      {"scroll down", "home", "scroll home 300"},
      {"scroll down", "", "scroll inputs 300"},
      {"scroll up the navigation", "capability", "scroll navigation -300"},
      {"scroll the answer to the top", "capability", "scroll answer top"},
      {"scroll up to the start", "capability", "scroll inputs top"},
      {"scroll to the bottom of the answer", "capability", "scroll answer bottom"},
      {"scroll to the end of the list", "capability", "scroll navigation bottom"},
      // The first group in table order wins, not the first word.
      {"scroll the answer in the sidebar", "capability", "scroll navigation 300"},
      {"scroll the capabilities", "capability", "scroll model 300"},
      {"scroll the cards up", "model", "scroll home -300"},
      {"scroll the meaning", "home", "scroll explanation 300"},
      {"page down", "capability", "scroll inputs 300"},
      {"page up", "model", "scroll model -300"},
      {"page down the form", "capability", "scroll inputs 300"},
      {"go page down", "capability", "-"},
      {"page", "capability", "-"},
      {"scrolling down", "capability", "-"},
      {"", "capability", "-"},
  };
  for (const ScrollRow& r : rows)
    EXPECT_EQ(outcome_text(scroll_sentence(clause(r.clause), r.view)), r.expected) << r.clause << " / " << r.view;
}

TEST(IntentViewReaders, Resize) {
  const Row rows[] = {
      {"make the window 1600 by 1000", "resize 1600x1000"},
      // The sentence reader splits "1600x1000" into three words.
      {"resize to 1600 x 1000", "resize 1600x1000"},
      {"window size 1280.5 by 720.25", "resize 1280.5x720.25"},
      {"window +1.6e3 by 1e3", "resize 1600x1000"},
      {"resize the window", "-"},
      {"window 3 by 4 by 5", "-"},
      {"window 1600 1000", "-"},
      {"1600 by 1000", "-"},
      {"window 100 by 100", "! 100x100: the window is between 640x480 and 7680x4320"},
      {"window 1600 by 5000", "! 1600x5000: the window is between 640x480 and 7680x4320"},
      {"window -800 by 600", "! -800x600: the window is between 640x480 and 7680x4320"},
      {"window inf by 600", "! infx600: the window is between 640x480 and 7680x4320"},
      {"window nan by 600", "! NaNx600: the window is between 640x480 and 7680x4320"},
      // Rounded to single precision before it is checked.
      {"window 7680.0001 by 4320", "resize 7680x4320"},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome_text(resize_sentence(clause(r.clause))), r.expected) << r.clause;
}

TEST(IntentViewReaders, Wait) {
  const Row rows[] = {
      {"wait", "wait idle"},
      {"pause", "wait idle"},
      {"wait until it is done", "wait idle"},
      {"hold until done", "wait idle"},
      {"wait 2 seconds", "wait 2000"},
      {"wait two seconds", "wait 2000"},
      {"wait 250 ms", "wait 250"},
      {"wait half a second", "wait 500"},
      {"wait 2 minutes", "wait 120000"},
      {"pause for 1.5", "wait 1500"},
      {"wait 2.5 ms", "wait 3"},
      {"wait 0.4 ms", "wait 0"},
      {"wait 10 minutes", "wait 600000"},
      {"wait 0 s", "wait 0"},
      {"wait 601 seconds", "! a wait is at most 10 minutes"},
      {"wait -1 s", "! a wait is at most 10 minutes"},
      {"wait 1e999 s", "! a wait is at most 10 minutes"},
      {"wait 2 volts", "-"},
      // Any time of the engine's table.
      {"wait 5 us", "wait 0"},
      {"wait 0.01 min", "wait 600"},
      {"wait 2 hours", "! a wait is at most 10 minutes"},
      {"wait a minute", "wait 60000"},
      {"wait a bit", "-"},
      {"hold on", "-"},
      {"waiting 2 s", "-"},
      {"", "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome_text(wait_sentence(clause(r.clause))), r.expected) << r.clause;
}

} // namespace
} // namespace zu::desktop::intent
