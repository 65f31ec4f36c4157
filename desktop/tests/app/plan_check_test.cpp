//===- plan_check_test.cpp - Tests of a plan tried whole before its first action runs --===//
//
// A sentence's actions tried in order on a copy of what they change: the
// first that would fail is named and nothing changes; the page a search and
// a choose or an open would show is the one the later sets are tried on;
// after a question nothing more is tried, since what it opens is known only
// once it is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/apply_action.h"
#include "app/start_work.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

class PlanCheck : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    make();
  }
  // Empty when the plan would run whole, else the refusal.
  std::string tried(const std::vector<action::Action>& plan) {
    const TextResult<Ok> r = check_plan(*app_, plan);
    return r.ok() ? std::string() : r.error().text;
  }
};

TEST_F(PlanCheck, TheFirstActionThatWouldFailIsNamed) {
  open_capability(*app_, kCivilModelId, "manning_rectangular_discharge", false);
  const auto before = app_->page()->form.fields;
  using action::Set;
  const struct {
    std::vector<action::Action> plan;
    std::string refusal;  // empty: runs whole
  } rows[] = {
      {{Set{"b", "4", "m"}, Set{"n", "0.02", std::nullopt}, action::Compute{}}, ""},
      {{Set{"b", "4", "m"}, Set{"n", "0.02", "m"}},
       "the sentence cannot run whole: \"set n 0.02 m\" would fail (n has no unit); nothing was changed"},
      {{Set{"b", "4", "m"}, Set{"q", "2", std::nullopt}}, "(the open capability has no input \"q\")"},
      // The page an open shows, with the inputs of its own.
      {{action::Open{"civil_engineering", "rectangular_weir_discharge"}, Set{"H", "0.3", "m"}}, ""},
      {{action::Open{"civil_engineering", "rectangular_weir_discharge"}, Set{"y", "1", "m"}},
       "(the open capability has no input \"y\")"},
      {{action::Open{"civil_engineering", "no_such_page"}, Set{"b", "1", "m"}}, "no capability \"no_such_page\""},
      {{action::Home{}, Set{"b", "1", "m"}}, "(no capability is open (open one first))"},
      {{action::Reset{}, Set{"contractions", "2", std::nullopt}}, "(the open capability has no input \"contractions\")"},
      // What a question opens is known once it is read.
      {{action::Ask{"what is the critical depth for 5 m3/s in a 2 m channel"}, Set{"zz", "1", std::nullopt}}, ""},
  };
  for (const auto& row : rows) {
    const std::string got = tried(row.plan);
    if (row.refusal.empty())
      EXPECT_EQ(got, "") << action::describe_step(row.plan).front();
    else
      EXPECT_NE(got.find(row.refusal), std::string::npos) << got;
    // Trying changes nothing.
    ASSERT_NE(app_->page(), nullptr);
    EXPECT_EQ(app_->page()->key, "manning_rectangular_discharge");
    EXPECT_EQ(app_->page()->form.fields.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(app_->page()->form.fields[i].value, before[i].value);
    EXPECT_TRUE(app_->page()->history.steps.empty());
  }
}

TEST_F(PlanCheck, AChooseIsTriedOnTheResultsOfTheSearchBeforeIt) {
  EXPECT_EQ(tried({action::Search{"sharp crested weir"}, action::Choose{1}, action::Set{"H", "0.3", "m"}}), "");
  EXPECT_NE(tried({action::Search{"sharp crested weir"}, action::Choose{999}}).find("search results, not 999"),
            std::string::npos);
  EXPECT_NE(tried({action::Set{"H", "0.3", "m"}}).find("no capability is open"), std::string::npos);
}

} // namespace
} // namespace zu::desktop
