//===- page_texts_program_test.cpp - Tests of a real capability page's words and numbers --===//
//
// The words and numbers of a capability page whole at 1320x860, as the real
// program in control mode reports and draws them: Horton's k field shows its
// unit where a unit box would be, whatever the width of its label; the
// answer's explanation keeps its decay constant; the enlarged figure of the
// design return period has its title whole, without the notes the model
// writes for a question's reader; a page's title is never cut under the
// top bar after an ask.

#include "zu/base/json.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;

const JsonValue* state_of(const JsonValue& reply) { return reply.find("state"); }

// The explanation text of a state report; empty without one.
std::string explanation_of(const JsonValue& reply) {
  const JsonValue* state = state_of(reply);
  const JsonValue* e = state ? state->find("explanation") : nullptr;
  const JsonValue* text = e ? e->find("text") : nullptr;
  return text && text->is_string() ? text->as_string() : "";
}

// Horton's k is counted in 1/s, a unit the form has no box for: the unit
// stands where the box would, inside the k row and right of its value box,
// and is drawn (its pixels are not all the card's colour).
TEST(ProgramPageTexts, HortonsDecayConstantShowsItsUnit) {
  const std::vector<RegionPicture> shots =
      control_mode_regions({"--size", "1320x860"}, {"open civil_engineering/horton_infiltration"},
                           {{0, "unit:k"}, {0, "input:k"}});
  ASSERT_EQ(shots.size(), 2u);
  const std::optional<PixelRect> unit = state_rect(shots[0].state, "unit:k");
  const std::optional<PixelRect> row = state_rect(shots[0].state, "input:k");
  ASSERT_TRUE(unit && row) << json_write(shots[0].state).substr(0, 600);
  EXPECT_GT(unit->w, 8);
  EXPECT_GE(unit->x, row->x);
  EXPECT_LE(unit->x + unit->w, row->x + row->w);
  EXPECT_LE(unit->x + unit->w, 1320);
  ASSERT_FALSE(shots[0].pixels.empty());
  const std::set<unsigned long> colours(shots[0].pixels.begin(), shots[0].pixels.end());
  EXPECT_GT(colours.size(), 2u) << "the unit is not drawn";
  // The other fields keep their unit boxes: no unit region of their own.
  for (const char* other : {"unit:f0", "unit:fc", "unit:t"}) EXPECT_FALSE(state_rect(shots[0].state, other)) << other;
}

// The worked example's decay constant, 4 per hour, is 0.00111111 1/s; the
// explanation gives it as one number.
TEST(ProgramPageTexts, HortonsExplanationKeepsItsNumber) {
  const TestFolder data("zu-horton-explanation");
  const auto result = run_to_end(data, {"--control", "--size", "1320x860"},
                                 "open civil_engineering/horton_infiltration\nwait idle\n");
  EXPECT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.replies.size(), 2u) << result.out.substr(0, 400);
  EXPECT_NE(explanation_of(result.replies[1]).find("0.00111111"), std::string::npos)
      << explanation_of(result.replies[1]);
}

// The enlarged figure of the required return period names the quantity
// swept by its words alone: no "(fraction, or % in a question)", and
// nothing cut inside a word.
TEST(ProgramPageTexts, TheEnlargedReturnPeriodTitleIsWhole) {
  const TestFolder data("zu-return-period-title");
  const auto result =
      run_to_end(data, {"--control", "--size", "1320x860"},
                 "open civil_engineering/design_return_period_for_risk\nwait idle\n"
                 "enlarge Required return period as acceptable risk of exceedance varies\nwait idle\n");
  EXPECT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.replies.size(), 4u) << result.out.substr(0, 400);
  const JsonValue* state = state_of(result.replies[3]);
  const JsonValue* enlarged = state ? state->find("enlarged") : nullptr;
  ASSERT_TRUE(enlarged != nullptr && enlarged->is_object()) << json_write(result.replies[3]).substr(0, 600);
  const std::string title = enlarged->string_member("title");
  EXPECT_EQ(title, "Required return period as acceptable risk of exceedance varies");
}

// A question that leaves Horton's time out sends the keyboard focus to t,
// below the fold at 1280x800 under the reading card. The page scrolls the
// field into view whole, and its title is never left cut under the top bar:
// it stays whole below the bar, or the page goes on until it is wholly past
// (the top bar's breadcrumb names the page).
TEST(ProgramPageTexts, TheTitleIsNeverCutUnderTheTopBarAfterAnAsk) {
  const TestFolder data("zu-title-after-ask");
  const auto result = run_to_end(data, {"--control", "--size", "1280x800"},
                                 "open civil_engineering/horton_infiltration\nwait idle\n"
                                 "ask Horton infiltration with f0 = 75 mm/h, fc = 10 mm/h and k = 4 1/h\nwait idle\n");
  EXPECT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.replies.size(), 4u) << result.out.substr(0, 400);
  const JsonValue* opened = state_of(result.replies[1]);
  const JsonValue* asked = state_of(result.replies[3]);
  ASSERT_TRUE(opened && asked);
  const std::optional<PixelRect> bar = state_rect(*asked, "top_bar");
  const std::optional<PixelRect> whole = state_rect(*opened, "capability_name");
  const std::optional<PixelRect> field = state_rect(*asked, "input:t");
  ASSERT_TRUE(bar && whole && field) << json_write(*asked).substr(0, 600);
  EXPECT_TRUE(asked->find("reading") != nullptr && !asked->find("reading")->is_null());
  EXPECT_EQ(field->h, 32) << "the asked-for field is not whole in view";
  if (const std::optional<PixelRect> title = state_rect(*asked, "capability_name")) {
    EXPECT_GE(title->y, bar->y + bar->h);
    EXPECT_EQ(title->h, whole->h) << "the title is cut";
  }
}

} // namespace
} // namespace zu::desktop
