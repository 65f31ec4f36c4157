//===- window_page_test.cpp - Tests of the capability page's layout and frames --===//
//
// The capability page: its layout arithmetic as a table, then the page laid
// out in whole frames with no window: the layout names at the widths and
// heights where they change, the cards' regions where the arithmetic puts
// them, the tabs, the focus request, the delayed computation of an edit and
// the frames of the question's cards. Expected numbers come from
// data/window_page_values.py.
#include <gtest/gtest.h>

#include <SDL_scancode.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/capability_page.h"
#include "app/frame.h"
#include "app/start_work.h"
#include "data/model_card.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

using namespace std::chrono_literals;

// [SECTION] Arithmetic

ComputeResult solved_with(std::vector<std::string> texts, std::string equation = {}) {
  ComputeResult r;
  r.outcome = Outcome::Solved;
  r.solved = true;
  for (std::string& t : texts) r.values.push_back(ComputeValue{"x", "", std::move(t), "", ""});
  r.equation = std::move(equation);
  return r;
}

ComputeResult failed_with(std::size_t message_bytes) {
  ComputeResult r;
  r.outcome = Outcome::InvalidInput;
  r.message = std::string(message_bytes, 'x');
  return r;
}

TEST(PageArithmetic, AnswerHeightEstimates) {
  struct Row {
    const char* label;
    std::optional<ComputeResult> result;
    float expected;
  };
  const std::vector<Row> rows = {
      {"no result", std::nullopt, 150.0f},
      {"141-byte message", failed_with(141), 170.0f},
      {"140-byte message", failed_with(140), 150.0f},
      {"empty message", failed_with(0), 110.0f},
      {"no values", solved_with({}), 142.0f},
      {"one of 40 characters", solved_with({std::string(40, '1')}), 142.0f},
      {"three, first of 41, an equation", solved_with({std::string(41, '1'), "2", "3"}, "V = 1"), 242.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_FLOAT_EQ(answer_height_estimate(row.result), row.expected);
  }
  // Characters, not bytes, decide a long first value.
  std::string forty_accents;
  for (int i = 0; i < 40; ++i) forty_accents += "\u00e9";
  EXPECT_FLOAT_EQ(answer_height_estimate(solved_with({forty_accents})), 142.0f);
}

// The answer card's room on a page never shrinks: a refusal after an answer
// (or an answer after a refusal) leaves the input form where it was; a card
// reserves room for every output it names from the start.
TEST(PageArithmetic, AnswerRoomNeverShrinks) {
  struct Step {
    std::optional<ComputeResult> result;
    float room;
  };
  const std::vector<std::pair<const char*, std::vector<Step>>> pages = {
      {"no card",
       {{solved_with({"1", "2", "3"}, "V = 1"), 228.0f},
        {failed_with(30), 228.0f},
        {solved_with({"1", "2", "3"}, "V = 1"), 228.0f},
        {failed_with(400), 230.0f}}},
      {"card of 2 outputs", {{std::nullopt, 198.0f}, {failed_with(30), 198.0f}, {solved_with({"1", "2", "3"}, "V = 1"), 228.0f}}},
  };
  CapData two_outputs;
  two_outputs.outputs = {CardOutput{"Q", "discharge", "m^3/s"}, CardOutput{"V", "velocity", "m/s"}};
  for (const auto& [label, steps] : pages) {
    SCOPED_TRACE(label);
    CapabilityPage page;
    if (std::string_view(label) != "no card") page.card = &two_outputs;
    for (const Step& step : steps) {
      page.result = step.result;
      EXPECT_FLOAT_EQ(answer_room(page), step.room);
    }
  }
}

void expect_rect(const Rect& got, const Rect& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.left, want.left, 1e-3);
  EXPECT_NEAR(got.top, want.top, 1e-3);
  EXPECT_NEAR(got.right, want.right, 1e-3);
  EXPECT_NEAR(got.bottom, want.bottom, 1e-3);
}

TEST(PageArithmetic, LayoutsByWidthHeightAndFigures) {
  struct Row {
    float left, right, top, bottom;
    std::size_t figures;
    float aspect, estimate;
    const char* name;
    Rect answer, inputs, tabs, content, figures_rect, details;
  };
  // clang-format off
  const std::vector<Row> rows = {
  {0, 880, 0, 700, 0, 0.653846f, 150.0f, "wide",
   {0.0000f, 0.0000f, 369.6000f, 150.0000f}, {0.0000f, 164.0000f, 369.6000f, 700.0000f}, {}, {}, {383.6000f, 0.0000f, 880.0000f, 120.0000f}, {383.6000f, 134.0000f, 880.0000f, 700.0000f}},
  {0, 879.9f, 0, 700, 0, 0.653846f, 150.0f, "narrow",
   {0.0000f, 0.0000f, 879.9000f, 150.0000f}, {}, {0.0000f, 160.0000f, 879.9000f, 194.0000f}, {0.0000f, 202.0000f, 879.9000f, 700.0000f}, {}, {}},
  {18, 1018, 100, 699, 6, 0.653846f, 150.0f, "wide, figures and explanation as tabs",
   {18.0000f, 100.0000f, 438.0000f, 250.0000f}, {18.0000f, 264.0000f, 438.0000f, 699.0000f}, {452.0000f, 100.0000f, 1018.0000f, 132.0000f}, {452.0000f, 140.0000f, 1018.0000f, 699.0000f}, {}, {}},
  {18, 1018, 100, 700, 6, 0.653846f, 150.0f, "wide",
   {18.0000f, 100.0000f, 438.0000f, 250.0000f}, {18.0000f, 264.0000f, 438.0000f, 700.0000f}, {}, {}, {452.0000f, 100.0000f, 1018.0000f, 484.0000f}, {452.0000f, 498.0000f, 1018.0000f, 700.0000f}},
  {18, 1018, 100, 800, 1, 2.000000f, 150.0f, "wide",
   {18.0000f, 100.0000f, 438.0000f, 250.0000f}, {18.0000f, 264.0000f, 438.0000f, 800.0000f}, {}, {}, {452.0000f, 100.0000f, 1018.0000f, 548.0000f}, {452.0000f, 562.0000f, 1018.0000f, 800.0000f}},
  {18, 1018, 100, 800, 2, 2.000000f, 150.0f, "wide",
   {18.0000f, 100.0000f, 438.0000f, 250.0000f}, {18.0000f, 264.0000f, 438.0000f, 800.0000f}, {}, {}, {452.0000f, 100.0000f, 1018.0000f, 548.0000f}, {452.0000f, 562.0000f, 1018.0000f, 800.0000f}},
  {0, 1400, 50, 850, 0, 0.653846f, 242.0f, "wide",
   {0.0000f, 50.0000f, 588.0000f, 292.0000f}, {0.0000f, 306.0000f, 588.0000f, 850.0000f}, {}, {}, {602.0000f, 50.0000f, 1400.0000f, 170.0000f}, {602.0000f, 184.0000f, 1400.0000f, 850.0000f}},
  {0, 700, 0, 300, 3, 0.653846f, 400.0f, "narrow",
   {0.0000f, 0.0000f, 700.0000f, 110.0000f}, {}, {0.0000f, 120.0000f, 700.0000f, 154.0000f}, {0.0000f, 162.0000f, 700.0000f, 300.0000f}, {}, {}},
  {0, 700, 0, 900, 3, 0.653846f, 170.0f, "narrow",
   {0.0000f, 0.0000f, 700.0000f, 170.0000f}, {}, {0.0000f, 180.0000f, 700.0000f, 214.0000f}, {0.0000f, 222.0000f, 700.0000f, 900.0000f}, {}, {}},
  {0, 2000, 0, 1000, 3, 0.653846f, 150.0f, "wide",
   {0.0000f, 0.0000f, 600.0000f, 150.0000f}, {0.0000f, 164.0000f, 600.0000f, 1000.0000f}, {}, {}, {614.0000f, 0.0000f, 2000.0000f, 383.0000f}, {614.0000f, 397.0000f, 2000.0000f, 1000.0000f}},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.right - row.left << " x " << row.bottom - row.top << ", " << row.figures << " figures");
    const PageLayout got = plan_page_layout(
        PageLayoutInput{row.left, row.right, row.top, row.bottom, row.figures, row.aspect, row.estimate});
    EXPECT_STREQ(got.name, row.name);
    expect_rect(got.answer, row.answer, "answer");
    expect_rect(got.inputs, row.inputs, "inputs");
    expect_rect(got.tabs, row.tabs, "tabs");
    expect_rect(got.content, row.content, "content");
    expect_rect(got.figures, row.figures_rect, "figures");
    expect_rect(got.details, row.details, "details");
  }
}

// A figure of no height gives an infinite height bound, which the width
// bound then decides; a zero-width area gives no cell at all.
TEST(PageArithmetic, FigureCellsOfDegenerateSizes) {
  EXPECT_FLOAT_EQ(figure_cell_width(1, 1, 500.0f, 400.0f, 0.0f), 464.0f);
  EXPECT_LT(figure_cell_width(3, 1, 0.0f, 0.0f, 0.5f), 0.0f);
  const auto [columns, width] = best_figure_columns(0, 500.0f, 400.0f, 0.5f);
  EXPECT_EQ(columns, 1u);
  EXPECT_TRUE(std::isinf(width));
}

// [SECTION] Frames

class CapabilityPageFrames : public testing::FrameTest {
 protected:
  CapabilityPage& open_manning(bool nav = false) {
    DesktopApp& app = make();
    app.focus_ask = false;
    app.nav_open = nav;
    open_capability(app, kCivilModelId, "manning_velocity", false);
    EXPECT_NE(app.page(), nullptr);
    return *app.page();
  }
  const Rect& region(const std::string& name) {
    static const Rect none;
    EXPECT_TRUE(app_->screen.regions.contains(name)) << name;
    auto it = app_->screen.regions.find(name);
    return it == app_->screen.regions.end() ? none : it->second;
  }
  bool has(const std::string& name) const { return app_->screen.regions.contains(name); }
};

// With the navigation hidden the central panel's room is the window less its
// 18-point margins: 916 points of window give W = 880, 915.9 less.
TEST_F(CapabilityPageFrames, WideFromExactly880Points) {
  open_manning();
  frame(916.0f, 760.0f);
  EXPECT_EQ(app_->screen.layout, "wide");
  const Rect& answer = region("answer");
  EXPECT_NEAR(answer.width(), 369.6f, 1e-3);  // 0.42 W
  EXPECT_NEAR(region("inputs").left, answer.left, 1e-3);
  EXPECT_NEAR(region("explanation").left, answer.right + 14.0f, 1e-3);
  EXPECT_FALSE(has("tab:inputs"));

  frame(915.9f, 760.0f);
  EXPECT_EQ(app_->screen.layout, "narrow");
  // The toolkit keeps whole points of window size: the panel is 879 wide.
  EXPECT_NEAR(region("answer").width(), 879.0f, 1e-2);
  EXPECT_TRUE(has("tab:inputs"));
  EXPECT_TRUE(has("tab:figures"));
  EXPECT_TRUE(has("tab:explanation"));
  EXPECT_TRUE(has("inputs"));
  EXPECT_FALSE(has("explanation"));
}

// Six figures of 520 x 340 in a central panel 1000 wide: at a page height of
// 599 the right column turns into tabs, at 600 the figures stack over the
// explanation, 384 points high.
TEST_F(CapabilityPageFrames, TabsInTheRightColumnBelow600) {
  CapabilityPage& page = open_manning();
  page.figures.resize(6);
  frame(1036.0f, 900.0f);
  ASSERT_EQ(app_->screen.layout, "wide");
  const float page_height = region("inputs").bottom - region("answer").top;
  const float to_599 = 900.0f + (599.0f - page_height);

  frame(1036.0f, to_599);
  EXPECT_EQ(app_->screen.layout, "wide, figures and explanation as tabs");
  const Rect answer = region("answer");
  EXPECT_NEAR(region("inputs").bottom - answer.top, 599.0f, 1e-2);
  EXPECT_NEAR(answer.width(), 420.0f, 1e-3);
  // Before its first result the answer card holds the room of the answer
  // to come: one output and its equation line.
  EXPECT_NEAR(answer.height(), 168.0f, 1e-3);
  EXPECT_NEAR(region("tab:figures").left, answer.right + 14.0f, 1e-3);
  EXPECT_NEAR(region("tab:figures").top, answer.top, 1e-3);
  EXPECT_TRUE(has("tab:explanation"));
  EXPECT_FALSE(has("tab:inputs"));

  frame(1036.0f, to_599 + 1.0f);
  EXPECT_EQ(app_->screen.layout, "wide");
  const Rect& details = region("explanation");
  EXPECT_NEAR(details.top, region("answer").top + 384.0f + 14.0f, 1e-2);
  EXPECT_FALSE(has("tab:figures"));
}

// A click on a tab only queues it: the frame's actions apply after the
// layout, so the new card shows from the next frame.
TEST_F(CapabilityPageFrames, TabsChangeFromTheNextFrame) {
  CapabilityPage& page = open_manning();
  frame(800.0f, 700.0f);
  ASSERT_EQ(app_->screen.layout, "narrow");
  click_region("tab:explanation", 800.0f, 700.0f);
  EXPECT_EQ(page.tab, PageTab::Explanation);
  EXPECT_EQ(page.side_tab, PageTab::Explanation);
  frame(800.0f, 700.0f);
  EXPECT_TRUE(has("explanation"));
  EXPECT_FALSE(has("inputs"));
  click_region("tab:inputs", 800.0f, 700.0f);
  EXPECT_EQ(page.tab, PageTab::Inputs);
  EXPECT_EQ(page.side_tab, PageTab::Explanation);  // the right column keeps its tab
}

// An edit marks the page, stamps the time and asks for one frame 350 ms
// later; the computation starts then, not per keystroke.
TEST_F(CapabilityPageFrames, AnEditComputesAfterTheDelay) {
  CapabilityPage& page = open_manning();
  frame(1200.0f, 800.0f);
  ASSERT_TRUE(has("input:n"));
  // The value edit starts past the label cell (at most 250 points).
  click_region("input:n", 1200.0f, 800.0f, 260.0f);
  EXPECT_FALSE(page.edited);
  EXPECT_FALSE(app_->last_input_change.has_value());
  ImGui::GetIO().AddInputCharactersUTF8("7");
  frame(1200.0f, 800.0f);
  EXPECT_TRUE(page.edited);
  ASSERT_TRUE(app_->last_input_change.has_value());
  ASSERT_FALSE(host_->delayed.empty());
  EXPECT_EQ(host_->delayed.back(), 350ms);
  EXPECT_EQ(app_->compute_generation, 0u);
  const auto n = std::find_if(page.form.fields.begin(), page.form.fields.end(), [](const FormField& f) { return f.symbol == "n"; });
  ASSERT_NE(n, page.form.fields.end());
  EXPECT_EQ(n->value.back(), '7');
  frame(1200.0f, 800.0f, {}, false, false, *app_->last_input_change + 350ms);
  EXPECT_EQ(app_->compute_generation, 1u);
}

// The focus request is taken by the first frame of a page, and the field
// named gets the keyboard.
TEST_F(CapabilityPageFrames, FocusRequestGoesToItsField) {
  CapabilityPage& page = open_manning();
  app_->focus_input = "S";
  frame(1200.0f, 800.0f);
  EXPECT_FALSE(app_->focus_input.has_value());
  frame(1200.0f, 800.0f);
  ImGui::GetIO().AddInputCharactersUTF8("9");
  frame(1200.0f, 800.0f);
  const auto s = std::find_if(page.form.fields.begin(), page.form.fields.end(), [](const FormField& f) { return f.symbol == "S"; });
  ASSERT_NE(s, page.form.fields.end());
  EXPECT_EQ(s->value.back(), '9');
  EXPECT_TRUE(page.edited);
}

// In the narrow layout with the figures tab shown, the request is taken and
// does nothing; on the home view it waits for a page.
TEST_F(CapabilityPageFrames, FocusRequestOutsideTheInputs) {
  CapabilityPage& page = open_manning();
  page.tab = PageTab::Figures;
  app_->focus_input = "S";
  frame(800.0f, 700.0f);
  EXPECT_FALSE(app_->focus_input.has_value());
  frame(800.0f, 700.0f);
  EXPECT_FALSE(ImGui::IsAnyItemActive());

  app_->view = HomeView{};
  app_->focus_input = "S";
  frame(1200.0f, 800.0f);
  EXPECT_EQ(app_->focus_input, "S");
  EXPECT_TRUE(app_->screen.layout.empty());
}

// The not-read card stands above the page; the reading card shows only for
// the page of the reading's capability or one of its alternatives.
TEST_F(CapabilityPageFrames, QuestionCardsAndTheirFrames) {
  CapabilityPage& page = open_manning();
  app_->not_read = NotRead{"No capability reads this question.", {}};
  frame(1200.0f, 800.0f);
  ASSERT_TRUE(has("not_read"));
  EXPECT_LE(region("not_read").bottom, region("capability_name").top);
  app_->not_read.reset();

  Reading reading;
  reading.capability = SearchRow{"chezy_velocity", "Chezy", "open channel", "Civil", kCivilModel, 1.0f};
  reading.alternatives.push_back(SearchRow{"manning_velocity", "Manning", "open channel", "Civil", kCivilModel, 0.5f});
  app_->reading = reading;
  app_->reading_target = ModelTarget{"civil_engineering", "manning_velocity"};
  frame(1200.0f, 800.0f);
  ASSERT_TRUE(has("reading"));
  EXPECT_GE(region("reading").top, region("capability_name").bottom);
  EXPECT_LE(region("reading").bottom, region("answer").top);

  app_->reading_target = ModelTarget{"civil_engineering", "chezy_velocity"};  // another page's reading
  frame(1200.0f, 800.0f);
  EXPECT_FALSE(has("reading"));
  app_->reading_target = ModelTarget{"civil_engineering", "manning_velocity"};
  app_->reading->alternatives.clear();  // the page is not among the readings
  frame(1200.0f, 800.0f);
  EXPECT_FALSE(has("reading"));
  (void)page;
}

// Beside the reading card the purpose line shows only on a page taller than
// 760 points; without the card it always shows.
TEST_F(CapabilityPageFrames, PurposeLineBesideTheReadingCard) {
  CapabilityPage& page = open_manning();
  ASSERT_NE(page.card, nullptr);
  ASSERT_FALSE(page.card->purpose.empty());
  Reading reading;
  reading.capability = SearchRow{"manning_velocity", "Manning", "open channel", "Civil", kCivilModel, 1.0f};
  app_->reading = reading;
  app_->reading_target = ModelTarget{"civil_engineering", "manning_velocity"};
  const auto gap_below_title = [&](float height) {
    frame(1200.0f, height);
    EXPECT_TRUE(has("reading"));
    return region("reading").top - region("capability_name").bottom;
  };
  const float short_page = gap_below_title(800.0f);
  const float tall_page = gap_below_title(1100.0f);
  EXPECT_GE(tall_page - short_page, 14.0f);  // one line of purpose
  app_->reading_target.reset();
  frame(1200.0f, 800.0f);
  EXPECT_FALSE(has("reading"));
  EXPECT_GE(region("answer").top - region("capability_name").bottom, tall_page - 1.0f);
}

// A closest capability chosen on the not-read card becomes the action
// "reading" with its position, which opens that capability.
TEST_F(CapabilityPageFrames, NotReadChoiceOpensTheCapability) {
  open_manning();
  app_->not_read = NotRead{"No capability reads this question.",
                           {SearchRow{"manning_velocity", "Manning velocity", "open channel", "Civil", kCivilModel, 1.0f},
                            SearchRow{"chezy_velocity", "Chezy velocity", "open channel", "Civil", kCivilModel, 0.5f}}};
  frame(1200.0f, 800.0f);
  ASSERT_TRUE(has("closest:2"));
  click_region("closest:2", 1200.0f, 800.0f);
  ASSERT_NE(app_->page(), nullptr);
  EXPECT_EQ(app_->page()->key, "chezy_velocity");
}

} // namespace
} // namespace zu::desktop
