//===- intent_screenshot_sentences_test.cpp - Tests of the screenshot reader --===//
//
// The screenshot reader: which clauses ask for a picture, the file it is
// written to and the part of the window it shows, and the messages for a
// part that the window does not have or does not show now.
#include <gtest/gtest.h>

#include <string>

#include "intent/screenshot_sentences.h"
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

std::string read(const char* text, SentenceContext context) {
  return outcome_text(screenshot_sentence(clause(text), context));
}

TEST(IntentScreenshot, WhatIsClaimed) {
  const SentenceContext page = testing::amplifier_page();
  const Row rows[] = {
      {"take a screenshot", "screenshot screenshot.png"},
      {"screenshot", "screenshot screenshot.png"},
      {"two screenshots", "screenshot screenshot.png"},
      {"capture", "screenshot screenshot.png"},
      {"take a picture", "screenshot screenshot.png"},
      {"save a png", "screenshot screenshot.png"},
      {"make a photo", "screenshot screenshot.png"},
      {"a picture of a dam", "-"},
      {"picture this", "-"},
      {"take the weir", "-"},
      {"", "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r.clause, page), r.expected) << r.clause;
}

TEST(IntentScreenshot, FilesAndRegions) {
  const SentenceContext page = testing::amplifier_page();
  const Row rows[] = {
      {"screenshot of the answer", "screenshot screenshot-answer.png answer"},
      {"screenshot of the search box", "screenshot screenshot-search-box.png search_box"},
      {"screenshot of the whole window as Main.png", "screenshot Main.png"},
      {"screenshot called final.png", "screenshot final.png"},
      {"take a screenshot of the figures as plots.png", "screenshot plots.png figures"},
      {"screenshot graphs", "screenshot screenshot-figures.png figures"},
      {"screenshot of the results", "screenshot screenshot-answer.png answer"},
      {"snapshot of the form named Form.PNG", "screenshot Form.PNG inputs"},
      {"screenshot of the formula", "screenshot screenshot-explanation.png explanation"},
      {"capture the sidebar", "screenshot screenshot-navigation.png navigation"},
      {"screenshot to x.png", "screenshot x.png"},
      {"screenshot of everything", "screenshot screenshot.png"},
      // The first of two names wins; "a.pn" is no name.
      {"screenshot as a.pn b.png c.png", "screenshot b.png"},
      // A file named after the noun is read as a part of the window.
      {"screenshot final.png",
       "! no part of the window is called \"final.png\"; a picture can show the window, the answer, the inputs, "
       "the figures, one figure or the explanation"},
      {"screenshot of the moon",
       "! no part of the window is called \"the moon\"; a picture can show the window, the answer, the inputs, the "
       "figures, one figure or the explanation"},
      {"screenshot of The Moon as moon.png",
       "! no part of the window is called \"The Moon\"; a picture can show the window, the answer, the inputs, the "
       "figures, one figure or the explanation"},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r.clause, page), r.expected) << r.clause;
}

TEST(IntentScreenshot, OneFigure) {
  SentenceContext page = testing::amplifier_page();
  EXPECT_EQ(read("screenshot of figure 2", page), "screenshot screenshot-figure-2.png figure:2");
  EXPECT_EQ(read("screenshot of the third graph", page), "screenshot screenshot-figure-3.png figure:3");
  EXPECT_EQ(read("screenshot of the load line", page), "screenshot screenshot-figure-2.png figure:2");
  page.enlarged_figure = 2;
  page.regions.push_back("enlarged_figure");
  EXPECT_EQ(read("screenshot of figure 2", page), "screenshot screenshot-enlarged-figure.png enlarged_figure");
  EXPECT_EQ(read("screenshot of figure 1", page), "screenshot screenshot-figure-1.png figure:1");
  // The figure's own messages end the clause.
  EXPECT_EQ(read("screenshot of figure 7", page), "! there are 3 figures, not 7");
  EXPECT_EQ(read("screenshot of the frequency plot", page),
            "! more than one figure fits: Gain against frequency; Load line; Phase against frequency");
}

TEST(IntentScreenshot, OnScreen) {
  SentenceContext no_answer = testing::amplifier_page();
  no_answer.regions = {"inputs", "navigation"};
  EXPECT_EQ(read("screenshot of the answer", no_answer), "! the answer is not on screen now");
  EXPECT_EQ(read("screenshot of the search box", no_answer), "! the search box is not on screen now");
  EXPECT_EQ(read("screenshot of figure 2", no_answer), "! the figure 2 is not on screen now");
  SentenceContext enlarged = no_answer;
  enlarged.enlarged_figure = 1;
  EXPECT_EQ(read("screenshot of figure 1", enlarged), "! the enlarged figure is not on screen now");
  // The whole window is always there.
  EXPECT_EQ(read("take a screenshot", no_answer), "screenshot screenshot.png");
  // No regions on record: nothing to test against.
  SentenceContext unknown = no_answer;
  unknown.regions.clear();
  EXPECT_EQ(read("screenshot of the answer", unknown), "screenshot screenshot-answer.png answer");
  // After "go home" the regions on record are the old page's.
  SentenceContext went_home = testing::after_go_home();
  went_home.regions = {"navigation"};
  ASSERT_TRUE(went_home.regions_stale);
  EXPECT_EQ(read("screenshot of the answer", went_home), "screenshot screenshot-answer.png answer");
}

} // namespace
} // namespace zu::desktop::intent
