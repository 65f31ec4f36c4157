//===- intent_screen_readers_fuzz_test.cpp - Fuzz tests of the program, view and figure readers --===//
//
// The readers of program phrases, screenshots, views, figures and choosing
// over clauses drawn from their own word lists mixed with noise: each gives
// no outcome, one message or one plan (of at most one action, with a say
// text only where the reader says something), and never crashes. Every case
// is bounded; the contexts are plain data, so nothing is computed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "intent/choosing.h"
#include "intent/figure_reader.h"
#include "intent/program_phrases.h"
#include "intent/screenshot_sentences.h"
#include "intent/view_readers.h"
#include "intent_screen_readers_support.h"

namespace zu::desktop::intent {
namespace {

// The readers' own words, numbers of every shape, and noise.
const std::vector<std::string> kPool = {
    // program phrases
    "help", "quit", "exit", "close", "the", "window", "go", "home", "start", "main", "page", "back", "to", "me",
    "hide", "show", "sidebar", "menu", "toggle", "open", "or", "theme", "dark", "light", "night", "mode", "off",
    "disable", "switch", "other", "colour", "graph", "about", "version", "what", "copy", "answer", "never", "mind",
    "banner", "reading", "esc",
    // screenshots
    "screenshot", "take", "a", "picture", "of", "as", "called", "named", "Main.png", "x.PNG", ".png", "search",
    "box", "whole", "figures", "enlarged", "results", "form", "formula", "question",
    // views
    "why", "explain", "inputs", "tab", "scroll", "up", "down", "top", "bottom", "end", "list", "model", "cards",
    "resize", "size", "by", "x", "1600", "1000", "100", "-5", "inf", "nan", "1e40", "3.5", "wait", "pause", "hold",
    "until", "done", "it", "is", "two", "half", "seconds", "ms", "minutes", "volts", "s", "601",
    // figures and choosing
    "next", "previous", "one", "figure", "plot", "chart", "image", "zoom", "bigger", "full", "blow", "font",
    "text", "second", "third", "last", "first", "10th", "#", "#2", "##", "#+3", "number", "no", "0", "2", "7",
    "18446744073709551616", "choose", "pick", "select", "result", "hit", "other", "closest", "suggestion", "gain",
    "load", "line", "frequency",
    // noise
    "", "?", ",", "\u00df", "\u03a9", "\U0001F600", "\xff", "\xc3", "e\u0301", "weir", "R1", "VCC", "please",
};

Clause random_clause(std::mt19937& rng) {
  Clause words;
  for (std::size_t n = rng() % 8; n > 0; --n) words.push_back(sentence_word(kPool[rng() % kPool.size()]));
  return words;
}

SentenceContext random_context(std::mt19937& rng) {
  SentenceContext c;
  switch (rng() % 4) {
  case 0: c = testing::home_page(); break;
  case 1: c = testing::after_go_home(); break;
  default: c = testing::amplifier_page(); break;
  }
  if (rng() % 3 == 0) c.figure_titles.resize(rng() % 4, "Gain line");
  if (rng() % 3 == 0) c.enlarged_figure = rng() % 5;
  if (rng() % 3 == 0) c.current_figure = rng() % 5;
  c.figures_one_at_a_time = rng() % 2 == 0;
  c.about_open = rng() % 4 == 0;
  c.reading_shown = rng() % 3 == 0;
  for (std::size_t n = rng() % 4; n > 0; --n) c.search_results.push_back(SearchPick{"Weir", "civil_engineering/x"});
  for (std::size_t n = rng() % 3; n > 0; --n) c.closest.push_back("Near");
  for (std::size_t n = rng() % 3; n > 0; --n) c.other_readings.push_back("Other");
  if (rng() % 4 == 0) c.regions.clear();
  return c;
}

// One outcome's shape: a message has text; a plan of these readers holds at
// most one action, and a plan without one says something.
void check_shape(const ReaderOutcome& outcome, const char* reader, const Clause& words) {
  if (!outcome) return;
  if (const auto* m = std::get_if<SentenceMessage>(&*outcome)) {
    EXPECT_FALSE(m->text.empty()) << reader << ": " << join_typed(words);
    return;
  }
  const auto& plan = std::get<SentencePlan>(*outcome);
  EXPECT_LE(plan.actions.size(), 1u) << reader << ": " << join_typed(words);
  if (plan.actions.empty()) { EXPECT_TRUE(plan.say.has_value()) << reader << ": " << join_typed(words); }
}

TEST(IntentScreenReadersFuzz, RandomClauses) {
  std::mt19937 rng(66);
  for (int round = 0; round < 4000; ++round) {
    const Clause words = random_clause(rng);
    const SentenceContext context = random_context(rng);
    check_shape(help_sentence(words), "help", words);
    check_shape(quit_sentence(words), "quit", words);
    check_shape(home_sentence(words), "home", words);
    check_shape(nav_sentence(words), "nav", words);
    check_shape(theme_sentence(words), "theme", words);
    check_shape(about_sentence(words, context), "about", words);
    check_shape(copy_sentence(words, context), "copy", words);
    check_shape(close_sentence(words, context), "close", words);
    check_shape(tab_sentence(words, context), "tab", words);
    check_shape(scroll_sentence(words, context.view), "scroll", words);
    check_shape(resize_sentence(words), "resize", words);
    check_shape(wait_sentence(words), "wait", words);
    check_shape(choose_sentence(words, context), "choose", words);
    (void)ordinal_word(words, rng() % 100);
    SentenceContext shot = context;
    check_shape(screenshot_sentence(words, shot), "screenshot", words);
    SentenceContext figures = context;
    const ReaderOutcome figure = figure_sentence(words, figures);
    check_shape(figure, "figure", words);
    // Only an enlarge changes the context, by what playing it does.
    SentenceContext played = context;
    if (figure)
      if (const auto* plan = std::get_if<SentencePlan>(&*figure))
        for (const action::Action& a : plan->actions) play_action(played, a);
    EXPECT_EQ(figures, played) << join_typed(words);
  }
}

// Each resize and wait that is accepted stays within the window's and the
// wait's bounds, whatever numbers were said.
TEST(IntentScreenReadersFuzz, BoundsHold) {
  const std::vector<std::string> numbers = {"0", "639", "640", "7680", "7681", "4320", "480", "1e3", "-0", "nan",
                                            "inf", "-inf", "1e-45", "3.4e38", "1e39", "600", "600.0004", "0.5",
                                            "two", "half", "a", "hundred", "point", "five"};
  const std::vector<std::string> units = {"", "s", "ms", "min", "minutes", "seconds", "V", "%"};
  std::mt19937 rng(660);
  for (int round = 0; round < 3000; ++round) {
    const Clause resize = {sentence_word("window"), sentence_word(numbers[rng() % numbers.size()]),
                           sentence_word(rng() % 2 ? "by" : "x"), sentence_word(numbers[rng() % numbers.size()])};
    if (const ReaderOutcome r = resize_sentence(resize); r && std::holds_alternative<SentencePlan>(*r)) {
      const auto& size = std::get<action::Resize>(std::get<SentencePlan>(*r).actions.at(0));
      EXPECT_TRUE(size.width >= 640.0f && size.width <= 7680.0f) << join_typed(resize);
      EXPECT_TRUE(size.height >= 480.0f && size.height <= 4320.0f) << join_typed(resize);
    }
    Clause wait = {sentence_word("wait")};
    for (std::size_t n = 1 + rng() % 3; n > 0; --n) wait.push_back(sentence_word(numbers[rng() % numbers.size()]));
    if (const std::string& u = units[rng() % units.size()]; !u.empty()) wait.push_back(sentence_word(u));
    if (const ReaderOutcome r = wait_sentence(wait); r && std::holds_alternative<SentencePlan>(*r)) {
      const action::Action& a = std::get<SentencePlan>(*r).actions.at(0);
      if (const auto* w = std::get_if<action::Wait>(&a)) { EXPECT_LE(w->milliseconds, 600000u) << join_typed(wait); }
    }
  }
}

// Long clauses: every reader is linear in the words.
TEST(IntentScreenReadersFuzz, LongClauses) {
  for (const char* word : {"figure", "scroll", "#", "number", "close", "of", "screenshot", "1600"}) {
    const Clause words(8000, sentence_word(word));
    SentenceContext c = testing::amplifier_page();
    (void)ordinal_word(words, 5);
    (void)choose_sentence(words, c);
    (void)figure_sentence(words, c);
    (void)screenshot_sentence(words, c);
    (void)resize_sentence(words);
    (void)wait_sentence(words);
    (void)scroll_sentence(words, c.view);
    (void)close_sentence(words, c);
    (void)home_sentence(words);
    (void)theme_sentence(words);
  }
}

} // namespace
} // namespace zu::desktop::intent
