//===- page_history_bound_test.cpp - A long history over five pages, past the bound of its memory ---===//
//
// Thousands of steps over five pages, driven on the application's state
// without a window: sets said and sent as control lines, edits by hand,
// what-ifs, questions that state values, resets, "undo", "undo all" and the
// pages left and opened again. Beside the window the test keeps its own
// model of each page's history, with the bound on its memory: the last 200
// steps are kept, and the user's own values before a run of what-ifs and
// resets that began among the steps dropped are kept beside them. After
// every step the open page holds what the model says, no page keeps more
// than 200 steps, and at the end "undo all" brings back the user's values
// on each page. The long sessions of whole_sentence_sessions.txt run here
// too, on the same road.
//
// ZU_HISTORY_STEPS sets the number of steps (10,000 for the full run; a
// sample by default).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/page_history.h"
#include "page_history_support.h"
#include "zu/base/num.h"

namespace zu::desktop {
namespace {

using testing::same_text;
using testing::same_values;
using testing::shown;
using testing::Values;
using testing::values_of;

#if defined(ZU_SANITIZED_BUILD)
constexpr std::size_t kSampleSteps = 400;
#else
constexpr std::size_t kSampleSteps = 1500;
#endif

std::size_t step_count() {
  if (const char* n = std::getenv("ZU_HISTORY_STEPS")) return std::strtoull(n, nullptr, 10);
  return kSampleSteps;
}

using Kind = testing::StepKind;

constexpr const char* kPages[] = {"manning_rectangular_discharge", "theis_drawdown", "rectangular_weir_discharge",
                                  "consolidation_settlement_nc", "hazen_williams_head_loss"};

class PageHistoryBound : public desktop::testing::PageRoadTest {
 protected:
  CapabilityForm& form() { return app_->page()->form; }
  std::string value(std::string_view symbol) {
    for (const FormField& f : form().fields)
      if (f.symbol == symbol) return f.unit.empty() ? f.value : f.value + " " + f.unit;
    return "?";
  }
  // The number fields of the page, the target aside.
  std::vector<std::size_t> number_fields() {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < form().fields.size(); ++i) {
      const FormField& f = form().fields[i];
      const std::optional<double> v = parse_float_text(f.value);
      if (f.type == "number" && !is_target(form(), f) && v && *v > 0.0) out.push_back(i);
    }
    return out;
  }
  // The model's values after a plan's sets.
  Values after_sets(const Values& now, const std::vector<action::Set>& sets) {
    Values after = now;
    for (const action::Set& set : sets)
      for (std::size_t i = 0; i < form().fields.size(); ++i)
        if (form().fields[i].symbol == set.input) {
          after[i].first = set.value;
          if (set.unit) after[i].second = *set.unit;
        }
    return after;
  }
};

// The long sessions of whole_sentence_sessions.txt, line for line.
TEST_F(PageHistoryBound, TheUsersValuesOutliveTheBound) {
  open_fresh("manning_rectangular_discharge", false);
  ASSERT_TRUE(act("set b 7 m", false).done);
  for (int i = 1; i <= 105; ++i) {
    ASSERT_TRUE(say(fmt::format("what if n were 0.02{}", i), false).done) << i;
    ASSERT_TRUE(say("reset", false).done) << i;
  }
  EXPECT_EQ(value("b"), "3 m");
  EXPECT_EQ(app_->page()->history.steps.size(), kMostHistorySteps);
  EXPECT_EQ(app_->page()->history.dropped, 11u);
  ASSERT_TRUE(say("undo all", false).done);
  EXPECT_EQ(value("b"), "7 m");
  EXPECT_EQ(value("n"), "0.013");
}

TEST_F(PageHistoryBound, UndoPastTheKeptStepsSaysSo) {
  open_fresh("kirpich_time_of_concentration", false);
  ASSERT_EQ(value("L"), "1500 m");
  for (int i = 1; i <= 205; ++i) ASSERT_TRUE(act(fmt::format("set L 1{} m", i), false).done);
  for (int i = 1; i <= 200; ++i) ASSERT_TRUE(say("undo", false).done) << i;
  EXPECT_EQ(value("L"), "15 m");
  const desktop::testing::RoadOutcome past = say("undo", false);
  EXPECT_FALSE(past.done);
  EXPECT_NE(past.error.find("the history keeps the last 200 steps of this page"), std::string::npos) << past.error;
  EXPECT_EQ(value("L"), "15 m");
  // A step that changes nothing, at the bound, drops nothing.
  for (int i = 1; i <= 200; ++i) ASSERT_TRUE(act(fmt::format("set L 2{} m", i), false).done);
  EXPECT_EQ(app_->page()->history.dropped, 5u);
  ASSERT_TRUE(act("set L 2200 m", false).done);
  ASSERT_TRUE(say("set L to 2200 m", false).done);
  ASSERT_TRUE(say("undo all", false).done);
  EXPECT_EQ(app_->page()->history.dropped, 5u);
  ASSERT_TRUE(say("set L to 2300 m", false).done);
  EXPECT_EQ(app_->page()->history.dropped, 6u);
}

TEST_F(PageHistoryBound, AModelOfTheBoundedHistoryOverFivePages) {
  std::map<std::string, testing::HistoryModel> models;
  std::map<std::string, Values> examples;
  for (const char* key : kPages) {
    open_fresh(key, false);
    ASSERT_NE(app_->page(), nullptr) << key;
    models[key].form = models[key].settled = values_of(form());
    models[key].bound = kMostHistorySteps;
    Values example;
    for (const FormField& f : form().fields) example.emplace_back(f.example_value, f.example_unit);
    examples[key] = example;
  }
  // Every page left with its values: open them all in turn, fresh.
  app_->left_pages.clear();
  open_capability(*app_, kCivilModelId, kPages[0], false);
  held_.jobs.clear();
  std::mt19937 rng(20260157);
  const std::size_t n = step_count();
  std::string key = kPages[0];
  std::size_t questions = 0, what_ifs = 0, resets = 0, restores = 0, undos = 0, sets = 0;
  for (std::size_t s = 0; s < n; ++s) {
    testing::HistoryModel& model = models[key];
    const std::vector<std::size_t> numbers = number_fields();
    ASSERT_FALSE(numbers.empty()) << key;
    const std::size_t i = numbers[std::uniform_int_distribution<std::size_t>(0, numbers.size() - 1)(rng)];
    const FormField& f = form().fields[i];
    const double now = *parse_float_text(f.value);
    static constexpr double kFactors[] = {0.8, 0.9, 1.1, 1.25, 1.5};
    const std::string v = fmt::format("{:.4g}", now * kFactors[rng() % std::size(kFactors)]);
    const std::string with_unit = f.unit.empty() ? v : fmt::format("{} {}", v, f.unit);
    const int op = std::uniform_int_distribution<int>(0, 19)(rng);
    std::string what;
    if (op <= 3) {
      what = fmt::format("set {} to {}", f.symbol, with_unit);
      const desktop::testing::RoadOutcome said = say(what, false);
      if (said.done) model.step(after_sets(model.form, said.sets), Kind::Change), ++sets;
    } else if (op <= 5) {
      what = fmt::format("set {} {}", f.symbol, with_unit);
      ASSERT_TRUE(act(what, false).done) << key << ": " << what;
      Values after = model.form;
      after[i].first = v;
      model.step(after, Kind::Change);
      ++sets;
    } else if (op == 6) {
      // An edit by hand.
      form().fields[i].value = v;
      app_->page()->edited = true;
      model.form[i].first = v;
      what = "hand edit " + f.symbol;
    } else if (op <= 10) {
      what = fmt::format("what if {} were {}", f.symbol, with_unit);
      const desktop::testing::RoadOutcome said = say(what, false);
      if (said.done) model.step(after_sets(model.form, said.sets), said.what_if ? Kind::WhatIf : Kind::Change), ++what_ifs;
    } else if (op <= 13) {
      what = fmt::format("what is the answer if {} is {}?", f.symbol, with_unit);
      const std::string symbol = f.symbol;
      const desktop::testing::RoadOutcome said = say(what, false);
      ASSERT_TRUE(said.done) << key << ": " << what << ": " << said.error;
      // Answered with the value it states, as a what-if.
      ASSERT_EQ(said.sets.size(), 1u) << key << ": " << what;
      EXPECT_EQ(said.sets.front().input, symbol) << key << ": " << what;
      EXPECT_TRUE(same_text(said.sets.front().value, v)) << key << ": " << what;
      EXPECT_TRUE(said.what_if) << key << ": " << what;
      model.step(after_sets(model.form, said.sets), Kind::WhatIf);
      ++questions;
    } else if (op <= 15) {
      what = "reset";
      ASSERT_TRUE(say(what, false).done) << key;
      model.step(examples[key], Kind::Reset);
      ++resets;
    } else if (op == 16) {
      what = "undo";
      const bool can = model.undo();
      EXPECT_EQ(say(what, false).done, can) << key << " step " << s;
      undos += can;
    } else if (op == 17) {
      what = "undo all";
      const std::optional<Values> own = model.own_values();
      ASSERT_TRUE(say(what, false).done) << key;
      if (own) model.step(*own, Kind::Restore), ++restores;
    } else {
      // Another of the five pages: what the user left there opens again.
      key = kPages[rng() % std::size(kPages)];
      open_capability(*app_, kCivilModelId, key, false);
      held_.jobs.clear();
      what = "open " + key;
    }
    ASSERT_NE(app_->page(), nullptr);
    ASSERT_EQ(app_->page()->key, key) << what;
    ASSERT_TRUE(same_values(values_of(form()), models[key].form))
        << key << " step " << s << ": after \"" << what << "\" the form holds " << shown(values_of(form()))
        << ", the model " << shown(models[key].form);
    ASSERT_LE(app_->page()->history.steps.size(), kMostHistorySteps);
    ASSERT_EQ(app_->page()->history.dropped, models[key].dropped) << key << " step " << s << ": " << what;
  }
  // The user's own values back on every page.
  std::size_t pages_past_the_bound = 0;
  for (const char* page : kPages) {
    open_capability(*app_, kCivilModelId, page, false);
    held_.jobs.clear();
    testing::HistoryModel& model = models[page];
    pages_past_the_bound += model.dropped > 0;
    const std::optional<Values> own = model.own_values();
    ASSERT_TRUE(say("undo all", false).done) << page;
    if (own) model.step(*own, Kind::Restore);
    EXPECT_TRUE(same_values(values_of(form()), model.form)) << page << ": " << shown(values_of(form())) << " / "
                                                            << shown(model.form);
  }
  EXPECT_LE(app_->left_pages.size(), std::size(kPages));
  if (n >= 1500) {
    EXPECT_GT(pages_past_the_bound, 0u);
    EXPECT_GT(questions + what_ifs + resets + restores + undos + sets, n / 2);
  }
  std::printf("%zu steps: %zu sets, %zu what-ifs, %zu questions, %zu resets, %zu undos, %zu restores; %zu pages past "
              "the bound\n",
              n, sets, what_ifs, questions, resets, undos, restores, pages_past_the_bound);
}

} // namespace
} // namespace zu::desktop
