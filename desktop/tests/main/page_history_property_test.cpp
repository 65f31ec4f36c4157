//===- page_history_property_test.cpp - Random sequences against a model of the page's history --===//
//
// Random sequences of what a user does on a page: edits by hand, sets said
// or sent as control lines, changes, what-ifs, questions, "undo", "undo
// all", resets, and another page opened and left again. The sentences go
// the road the step runner gives them: read against the window's own state
// report, each one a change group of its own, its actions applied in turn.
// Beside the window the test keeps its own model of the page's history;
// after every step the page's form must hold what the model says: no value
// the user made lost, none set that no sentence stated.
//
// The model: a sentence that changes values is one step, whose "before" is
// the form as it stood; edits by hand since the last step become a step of
// their own when the next step or an "undo" comes; "undo" puts back the
// last step's "before"; "undo all" puts back the form before the what-ifs
// and resets at the end of the history, as a step of its own; a step that
// changed nothing is none.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data/model_card.h"
#include "page_history_support.h"
#include "zu/base/num.h"

namespace zu::desktop {
namespace {

using testing::same_text;
using testing::same_values;
using testing::shown;
using testing::Values;
using testing::values_of;

// Every page has as many sequences; the sanitizers make each step several
// times slower, and a few sequences a page still reach every road.
#if defined(ZU_SANITIZED_BUILD)
constexpr std::size_t kSequencesPerPage = 3;
#else
constexpr std::size_t kSequencesPerPage = 23;
#endif
constexpr std::size_t kStepsPerSequence = 9;

using Kind = testing::StepKind;
using testing::HistoryModel;

// A value near `now`, in few digits: the pages take it as they take theirs.
std::string near_value(double now, bool whole, std::mt19937& rng) {
  static constexpr double kFactors[] = {0.8, 0.9, 1.1, 1.25, 1.5, 2.0};
  const double f = kFactors[std::uniform_int_distribution<std::size_t>(0, std::size(kFactors) - 1)(rng)];
  if (whole) return fmt::format("{}", std::max<long long>(1, std::llround(now * f)));
  const double v = now == 0.0 ? f : now * f;
  return fmt::format("{:.3g}", v);
}

class PageHistoryProperty : public desktop::testing::PageRoadTest {
 protected:
  CapabilityForm& form() { return app_->page()->form; }

  // The number fields of the page with a number in them: what sentences
  // set and change.
  std::vector<std::size_t> number_fields() {
    std::vector<std::size_t> out;
    const CapabilityForm& f = form();
    for (std::size_t i = 0; i < f.fields.size(); ++i) {
      const FormField& field = f.fields[i];
      if ((field.type != "number" && field.type != "integer") || is_target(f, field)) continue;
      const std::optional<double> v = parse_float_text(field.value);
      if (v && std::isfinite(*v) && *v != 0.0) out.push_back(i);
    }
    return out;
  }
};

TEST_F(PageHistoryProperty, TheFormFollowsAModelOfItsHistory) {
  std::vector<std::string> keys;
  for (const IndexModel& m : load_model_index())
    for (const IndexTopic& t : m.topics)
      for (const IndexEntry& c : t.caps) keys.push_back(c.id);
  ASSERT_EQ(keys.size(), 88u);
  std::size_t sequences = 0;
  std::size_t steps_checked = 0;
  for (std::size_t n = 0; n < kSequencesPerPage * keys.size(); ++n) {
    const std::string& key = keys[n % keys.size()];
    std::mt19937 rng(static_cast<std::uint32_t>(20260147 + n));
    // Each sequence on a page opened for the first time.
    open_fresh(key, false);
    ASSERT_NE(app_->page(), nullptr) << key;
    HistoryModel model;
    model.form = model.settled = values_of(form());
    Values example;
    for (const FormField& f : form().fields) example.emplace_back(f.example_value, f.example_unit);
    ++sequences;
    for (std::size_t s = 0; s < kStepsPerSequence; ++s) {
      const std::vector<std::size_t> numbers = number_fields();
      const int op = std::uniform_int_distribution<int>(0, 10)(rng);
      std::string what;
      const auto pick = [&]() { return numbers[std::uniform_int_distribution<std::size_t>(0, numbers.size() - 1)(rng)]; };
      if ((op <= 4 || op == 8) && numbers.empty()) continue;
      if (op == 0) {
        // An edit by hand: the field's text typed over.
        const std::size_t i = pick();
        FormField& f = form().fields[i];
        f.value = near_value(*parse_float_text(f.value), f.type == "integer", rng);
        app_->page()->edited = true;
        model.form[i].first = f.value;
        what = fmt::format("hand edit {} {}", f.symbol, f.value);
      } else if (op == 1 || op == 2 || op == 8) {
        // A set said, a what-if, or a set sent as a control line.
        const std::size_t i = pick();
        const FormField& f = form().fields[i];
        const std::string v = near_value(*parse_float_text(f.value), f.type == "integer", rng);
        const std::string with_unit = f.unit.empty() ? v : fmt::format("{} {}", v, f.unit);
        Values after = model.form;
        after[i].first = v;
        if (op == 8) {
          what = fmt::format("set {} {}", f.symbol, with_unit);
          next_change_group(*app_);
          const bool done = apply_action(*app_, action::Set{f.symbol, v, f.unit.empty() ? std::nullopt
                                                                                   : std::optional(f.unit)})
                                .ok();
          held_.jobs.clear();
          ASSERT_TRUE(done) << key << ": " << what;
          model.step(after, Kind::Change);
        } else {
          what = op == 1 ? fmt::format("set {} to {}", f.symbol, with_unit)
                         : fmt::format("what if {} were {}", f.symbol, with_unit);
          const std::string symbol = f.symbol;
          const desktop::testing::RoadOutcome said = say(what, false);
          if (said.plan) {
            ASSERT_EQ(said.sets.size(), 1u) << key << ": " << what;
            EXPECT_EQ(said.sets.front().input, symbol) << key << ": " << what;
            EXPECT_TRUE(same_text(said.sets.front().value, v)) << key << ": " << what << " set " << said.sets.front().value;
            EXPECT_EQ(said.what_if, op == 2) << key << ": " << what;
            model.step(after, op == 2 ? Kind::WhatIf : Kind::Change);
          }
        }
      } else if (op == 3) {
        // A change from the value on screen; the page's digits are the model's.
        const std::size_t i = pick();
        const FormField& f = form().fields[i];
        if (f.type == "integer") continue;
        const double now = *parse_float_text(f.value);
        what = fmt::format("increase {} by 10%", f.symbol);
        const desktop::testing::RoadOutcome said = say(what, false);
        if (said.plan) {
          ASSERT_EQ(said.sets.size(), 1u) << key << ": " << what;
          const std::optional<double> got = parse_float_text(said.sets.front().value);
          ASSERT_TRUE(got) << key << ": " << what;
          EXPECT_NEAR(*got, now * 1.1, 1e-5 * std::fabs(now * 1.1)) << key << ": " << what;
          Values after = model.form;
          after[i].first = said.sets.front().value;
          model.step(after, Kind::Change);
        }
      } else if (op == 4) {
        // A question about the page: its values stay, whatever page answers.
        static const char* const kQuestions[] = {"how deep is it?",        "how much water flows?",
                                                 "is the flow subcritical?", "what is the critical depth?",
                                                 "what is the settlement?",  "is the footing safe?"};
        // A question for the question reader costs a reading and a frame:
        // one in three.
        const std::size_t q = std::uniform_int_distribution<std::size_t>(0, 3 * std::size(kQuestions) - 1)(rng);
        what = q < std::size(kQuestions) ? std::string(kQuestions[q]) : fmt::format("what is {}?", form().fields[pick()].symbol);
        (void)say(what, false);
        if (app_->page() == nullptr || app_->page()->key != key) {
          open_capability(*app_, kCivilModelId, key, false);
          held_.jobs.clear();
          what += " (and back)";
        }
      } else if (op == 5) {
        what = "undo";
        const bool can = !model.steps.empty() || model.form != model.settled;
        const desktop::testing::RoadOutcome said = say(what, false);
        EXPECT_EQ(said.plan, can) << key << ": " << what;
        if (can) model.undo();
      } else if (op == 6) {
        what = "undo all";
        const std::optional<Values> own = model.own_values();
        (void)say(what, false);
        if (own) model.step(*own, Kind::Restore);
      } else if (op == 7) {
        what = "reset";
        (void)say(what, false);
        model.step(example, Kind::Reset);
      } else {
        // Another page, with an edit of its own, then back.
        const std::string& other = keys[(n + 1 + rng() % (keys.size() - 1)) % keys.size()];
        open_capability(*app_, kCivilModelId, other, false);
        ASSERT_NE(app_->page(), nullptr);
        if (!form().fields.empty()) form().fields.front().value = "7";
        open_capability(*app_, kCivilModelId, key, false);
        held_.jobs.clear();
        what = "open " + other + " and back";
      }
      ASSERT_NE(app_->page(), nullptr) << key << ": " << what;
      ASSERT_EQ(app_->page()->key, key) << what;
      ASSERT_TRUE(same_values(values_of(form()), model.form))
          << key << " (sequence " << n << ", step " << s << "): after \"" << what << "\" the form holds "
          << shown(values_of(form())) << ", the model " << shown(model.form);
      ++steps_checked;
    }
  }
  EXPECT_GE(sequences, kSequencesPerPage * 88);
  EXPECT_GT(steps_checked, sequences * 4);
}

} // namespace
} // namespace zu::desktop
