//===- page_history_test.cpp - Tests of a page's history, "undo" and the pages left --===//
//
// The steps of a page's values as the window keeps them: a change group is
// one step, edits by hand become a step when the next step or "undo" finds
// them, a step that changed nothing is none, "undo" takes back one step,
// "undo all" brings back the form before the what-ifs and resets at the end
// of the history, and a page that is left keeps its values and history for
// when it opens again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/apply_action.h"
#include "app/page_history.h"
#include "app/start_work.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

// [SECTION] The history alone

CapabilityForm form_of(std::vector<std::string> values) {
  CapabilityForm form;
  for (std::size_t i = 0; i < values.size(); ++i) {
    FormField f;
    f.symbol = std::string(1, static_cast<char>('a' + i));
    f.value = values[i];
    form.fields.push_back(std::move(f));
  }
  return form;
}

std::vector<std::string> values_of(const CapabilityForm& form) {
  std::vector<std::string> out;
  for (const FormField& f : form.fields) out.push_back(f.value);
  return out;
}

// A change of group `id` (kind `kind`) that sets field `i` to `v`.
void change(PageHistory& h, CapabilityForm& form, std::uint64_t id, StepKind kind, std::size_t i, std::string v) {
  begin_step(h, form, ChangeGroup{id, kind});
  form.fields[i].value = std::move(v);
  settle_step(h, form);
}

TEST(PageHistory, StepsEditsAndUndo) {
  CapabilityForm form = form_of({"1", "2"});
  PageHistory h = fresh_history(form);
  EXPECT_FALSE(undo_step(h, form));
  EXPECT_EQ(undo_steps(h, form), 0u);
  // One group, two sets: one step.
  change(h, form, 1, StepKind::Change, 0, "10");
  change(h, form, 1, StepKind::Change, 1, "20");
  EXPECT_EQ(h.steps.size(), 1u);
  // A set of the same value: no step.
  change(h, form, 2, StepKind::Change, 0, "10");
  EXPECT_EQ(h.steps.size(), 1u);
  // Edits by hand: one step when "undo" finds them, which it takes back.
  form.fields[1].value = "99";
  EXPECT_EQ(undo_steps(h, form), 2u);
  EXPECT_EQ(undo_target(h, form)->fields[1].first, "20");
  ASSERT_TRUE(undo_step(h, form));
  EXPECT_EQ(values_of(form), (std::vector<std::string>{"10", "20"}));
  ASSERT_TRUE(undo_step(h, form));
  EXPECT_EQ(values_of(form), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(undo_step(h, form));
  EXPECT_EQ(values_of(form), (std::vector<std::string>{"1", "2"}));
  // Edits by hand before a step are kept as their own step.
  form.fields[0].value = "5";
  change(h, form, 3, StepKind::WhatIf, 1, "7");
  ASSERT_EQ(h.steps.size(), 2u);
  EXPECT_EQ(h.steps[0].kind, StepKind::Hand);
  ASSERT_TRUE(undo_step(h, form));
  EXPECT_EQ(values_of(form), (std::vector<std::string>{"5", "2"}));
}

TEST(PageHistory, OwnValuesAreBeforeTheWhatIfsAndResetsAtTheEnd) {
  CapabilityForm form = form_of({"1", "2"});
  PageHistory h = fresh_history(form);
  EXPECT_FALSE(own_values_target(h, form));
  change(h, form, 1, StepKind::Change, 0, "3");
  change(h, form, 2, StepKind::WhatIf, 1, "4");
  change(h, form, 3, StepKind::Reset, 0, "1");
  change(h, form, 4, StepKind::WhatIf, 1, "5");
  ASSERT_TRUE(own_values_target(h, form));
  EXPECT_EQ(own_values_target(h, form)->fields, (std::vector<std::pair<std::string, std::string>>{{"3", ""}, {"2", ""}}));
  // Edits by hand after the what-ifs are the user's own: nothing to bring back.
  form.fields[0].value = "8";
  EXPECT_FALSE(own_values_target(h, form));
  // A change said by the user ends the run as well.
  change(h, form, 5, StepKind::Change, 1, "6");
  EXPECT_FALSE(own_values_target(h, form));
}

TEST(PageHistory, KeepsItsNewestSteps) {
  CapabilityForm form = form_of({"0"});
  PageHistory h = fresh_history(form);
  for (std::size_t i = 1; i <= kMostHistorySteps + 10; ++i)
    change(h, form, i, StepKind::Change, 0, std::to_string(i));
  EXPECT_EQ(h.steps.size(), kMostHistorySteps);
  EXPECT_EQ(h.steps.front().before.fields[0].first, "10");
  EXPECT_EQ(h.dropped, 10u);
  // At the bound, a step that changes nothing drops nothing; nor does an
  // "undo all" with nothing to bring back.
  change(h, form, 999, StepKind::Change, 0, form.fields[0].value);
  EXPECT_EQ(h.dropped, 10u);
  EXPECT_EQ(h.steps.front().before.fields[0].first, "10");
  EXPECT_FALSE(own_values_target(h, form));
  // Taken back to the oldest kept step, "undo" says the older ones are gone.
  while (undo_step(h, form)) {}
  EXPECT_EQ(form.fields[0].value, "10");
  EXPECT_EQ(nothing_to_undo(h.dropped),
            "there is nothing more to undo on this page: the history keeps the last 200 steps of this page, and the "
            "10 before them are gone");
  EXPECT_EQ(nothing_to_undo(0), "there is nothing to undo on this page: it shows the values it opened with");
}

// The user's own values stay whatever number of what-ifs and resets follow
// them, though the steps that held them are dropped; a change of the user's
// ends the run, and the values before it are no longer brought back.
TEST(PageHistory, OwnValuesOutliveTheDroppedSteps) {
  CapabilityForm form = form_of({"2", "1"});
  PageHistory h = fresh_history(form);
  form.fields[0].value = "7";  // by hand
  std::uint64_t group = 0;
  for (std::size_t i = 0; i < kMostHistorySteps; ++i) {
    change(h, form, ++group, StepKind::WhatIf, 0, std::to_string(i + 10));
    change(h, form, ++group, StepKind::Reset, 0, "2");
  }
  ASSERT_EQ(h.dropped, kMostHistorySteps + 1);  // the edit by hand among them
  ASSERT_TRUE(own_values_target(h, form));
  EXPECT_EQ(own_values_target(h, form)->fields, (std::vector<std::pair<std::string, std::string>>{{"7", ""}, {"1", ""}}));
  // Every kept step taken back: the form still stands on a what-if, and
  // "undo all" still knows the values before it.
  while (undo_step(h, form)) {}
  ASSERT_TRUE(own_values_target(h, form));
  EXPECT_EQ(own_values_target(h, form)->fields[0].first, "7");
  // A change of the user's after the run: its values are the user's now,
  // and the dropped run's values go once the change itself is dropped.
  change(h, form, ++group, StepKind::Change, 1, "5");
  EXPECT_FALSE(own_values_target(h, form));
  for (std::size_t i = 0; i < kMostHistorySteps; ++i) change(h, form, ++group, StepKind::WhatIf, 1, std::to_string(i));
  ASSERT_TRUE(own_values_target(h, form));
  EXPECT_EQ(own_values_target(h, form)->fields[1].first, "5");
  EXPECT_EQ(h.steps.size(), kMostHistorySteps);
}

// [SECTION] In the window

class PageHistoryWindow : public desktop::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    make();
  }
  std::string value(std::string_view symbol) {
    for (const FormField& f : app_->page()->form.fields)
      if (f.symbol == symbol) return f.value + (f.unit.empty() ? "" : " " + f.unit);
    return "?";
  }
  TextResult<JsonValue> act(const action::Action& a, StepKind kind = StepKind::Change) {
    next_change_group(*app_, kind);
    return apply_action(*app_, a);
  }
};

TEST_F(PageHistoryWindow, UndoUndoAllAndReset) {
  open_capability(*app_, kCivilModelId, "manning_rectangular_discharge", false);
  using action::ResetTo;
  EXPECT_EQ(act(action::Reset{ResetTo::LastStep}).error().text, "there is nothing to undo on this page: it shows the values it opened with");
  EXPECT_TRUE(act(action::Reset{ResetTo::OwnValues}).error().text.starts_with("the page holds your own values"));
  ASSERT_TRUE(act(action::Set{"b", "3.5", "m"}).ok());
  ASSERT_TRUE(act(action::Set{"n", "0.015", std::nullopt}).ok());
  // A what-if of two inputs: one step.
  next_change_group(*app_, StepKind::WhatIf);
  ASSERT_TRUE(apply_action(*app_, action::Set{"n", "0.02", std::nullopt}).ok());
  ASSERT_TRUE(apply_action(*app_, action::Set{"y", "2", "m"}).ok());
  ASSERT_TRUE(act(action::Reset{ResetTo::LastStep}).ok());
  EXPECT_EQ(value("n"), "0.015");
  EXPECT_EQ(value("y"), "1.2 m");
  ASSERT_TRUE(act(action::Set{"S", "0.002", std::nullopt}, StepKind::WhatIf).ok());
  ASSERT_TRUE(act(action::Reset{}).ok());
  EXPECT_EQ(value("b"), "3 m");
  EXPECT_FALSE(app_->page()->edited);
  // "undo all": before the what-if and the reset, as a step of its own.
  ASSERT_TRUE(act(action::Reset{ResetTo::OwnValues}).ok());
  EXPECT_EQ(value("b"), "3.5 m");
  EXPECT_EQ(value("S"), "0.001");
  EXPECT_TRUE(app_->page()->edited);
  ASSERT_TRUE(act(action::Reset{ResetTo::LastStep}).ok());
  EXPECT_EQ(value("b"), "3 m");
  ASSERT_TRUE(act(action::Reset{ResetTo::LastStep}).ok());
  EXPECT_EQ(value("S"), "0.002");
  held_.jobs.clear();
}

TEST_F(PageHistoryWindow, ALeftPageKeepsItsValuesAndHistory) {
  open_capability(*app_, kCivilModelId, "manning_rectangular_discharge", false);
  ASSERT_TRUE(act(action::Set{"b", "3.5", "m"}).ok());
  app_->page()->form.fields[1].value = "1.4";  // y, typed by hand
  // Another page, home and the model's page: each leaves it with its values.
  for (const action::Action& away : std::vector<action::Action>{
           action::Open{"civil_engineering", std::string("theis_drawdown")}, action::Home{},
           action::Open{"civil_engineering", std::nullopt}}) {
    ASSERT_TRUE(act(away).ok());
    ASSERT_TRUE(act(action::Open{"civil_engineering", std::string("manning_rectangular_discharge")}).ok());
    EXPECT_EQ(value("b"), "3.5 m");
    EXPECT_EQ(value("y"), "1.4 m");
  }
  // Its history came back with it: the edit by hand, then the set.
  ASSERT_TRUE(act(action::Reset{action::ResetTo::LastStep}).ok());
  EXPECT_EQ(value("y"), "1.2 m");
  ASSERT_TRUE(act(action::Reset{action::ResetTo::LastStep}).ok());
  EXPECT_EQ(value("b"), "3 m");
  // A page never left opens on its worked example.
  ASSERT_TRUE(act(action::Open{"civil_engineering", std::string("theis_drawdown")}).ok());
  EXPECT_EQ(value("r"), "100 m");
  held_.jobs.clear();
}

// A question read onto the page is a step: "undo" brings back what the
// page held before its values.
TEST_F(PageHistoryWindow, AReadingIsAStep) {
  open_capability(*app_, kCivilModelId, "theis_drawdown", false);
  ASSERT_TRUE(act(action::Set{"r", "50", "m"}).ok());
  Reading r;
  r.capability.model = kCivilModel;
  r.capability.key = "theis_drawdown";
  r.inputs = {ReadInput{"t", "2", "day"}};
  app_->reading = r;
  open_reading(*app_, kCivilModelId, "theis_drawdown");
  EXPECT_EQ(value("t"), "2 day");
  EXPECT_EQ(value("r"), "50 m");
  ASSERT_TRUE(act(action::Reset{action::ResetTo::LastStep}).ok());
  EXPECT_EQ(value("t"), "24 h");
  EXPECT_EQ(value("r"), "50 m");
  held_.jobs.clear();
}

// A question read onto a page the user left with values of their own keeps
// every value it does not state; a page on its worked example is filled as
// a new one (the inputs the question does not state emptied).
TEST_F(PageHistoryWindow, AReadingKeepsTheValuesOfALeftPage) {
  open_capability(*app_, kCivilModelId, "manning_rectangular_discharge", false);
  ASSERT_TRUE(act(action::Set{"n", "0.02", std::nullopt}).ok());
  ASSERT_TRUE(act(action::Home{}).ok());
  Reading r;
  r.capability.model = kCivilModel;
  r.capability.key = "manning_rectangular_discharge";
  r.inputs = {ReadInput{"b", "4", "m"}};
  app_->reading = r;
  open_reading(*app_, kCivilModelId, "manning_rectangular_discharge");
  EXPECT_EQ(value("b"), "4 m");
  EXPECT_EQ(value("n"), "0.02");
  EXPECT_EQ(value("y"), "1.2 m");
  // "undo" takes the question's values back, then the user's n.
  ASSERT_TRUE(act(action::Reset{action::ResetTo::LastStep}).ok());
  EXPECT_EQ(value("b"), "3 m");
  EXPECT_EQ(value("n"), "0.02");
  // Another page, never edited: the question's values alone.
  r.capability.key = "manning_trapezoidal_discharge";
  app_->reading = r;
  open_reading(*app_, kCivilModelId, "manning_trapezoidal_discharge");
  EXPECT_EQ(value("b"), "4 m");
  EXPECT_EQ(value("n"), "");
  held_.jobs.clear();
}

} // namespace
} // namespace zu::desktop
