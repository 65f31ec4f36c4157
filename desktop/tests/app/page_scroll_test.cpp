//===- page_scroll_test.cpp - Tests of the capability page in a short window --===//
//
// The capability page in a window shorter than the page: the arithmetic
// that lengthens the cards running to the bottom and sizes the stacked
// figures of the narrow figures tab, then the page laid out in whole frames:
// the inputs card holding the whole form, a script's scroll of "inputs"
// moving the page, and a page opened after a scrolled one at its top.
// Expected numbers are worked by hand in the comments.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>

#include "app/app_state.h"
#include "app/capability_page.h"
#include "app/frame.h"
#include "app/start_work.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

// [SECTION] Arithmetic

// Each card that runs to the bottom gets at least what it needs, and all of
// them end at the same new bottom; nothing fits worse than before.
TEST(PageScrollArithmetic, CardsRunningToTheBottomGetWhatTheyNeed) {
  struct Row {
    const char* name;
    PageLayout layout;
    PageNeeds needs;
    float bottom;
  };
  PageLayout narrow;
  narrow.name = kLayoutNarrow;
  narrow.content = Rect{0, 300, 700, 500};
  PageLayout wide;
  wide.name = kLayoutWide;
  wide.inputs = Rect{0, 400, 600, 700};
  wide.details = Rect{614, 500, 1000, 700};
  PageLayout tabs;
  tabs.name = kLayoutWideTabs;
  tabs.inputs = Rect{0, 400, 600, 700};
  tabs.content = Rect{614, 140, 1000, 700};
  const Row rows[] = {
      {"narrow, fits", narrow, PageNeeds{0, 120, 0, 0}, 500},    // 300 + 120 < 500
      {"narrow, longer", narrow, PageNeeds{0, 400, 0, 0}, 700},  // 300 + 400
      {"wide, the form", wide, PageNeeds{500, 0, 0, 150}, 900},  // 400 + 500; details 500 + 150 = 650
      {"wide, the details", wide, PageNeeds{100, 0, 0, 450}, 950},  // 500 + 450
      {"tabs, fits", tabs, PageNeeds{100, 0, 200, 150}, 700},
      {"tabs, the side card", tabs, PageNeeds{100, 0, 600, 150}, 740},  // 140 + 600
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PageLayout layout = r.layout;
    EXPECT_FLOAT_EQ(extend_page_layout(layout, r.needs), r.bottom);
    if (layout.name == std::string_view(kLayoutNarrow)) {
      EXPECT_FLOAT_EQ(layout.content.bottom, r.bottom);
      EXPECT_FLOAT_EQ(layout.content.top, r.layout.content.top);
    } else {
      EXPECT_FLOAT_EQ(layout.inputs.bottom, r.bottom);
      EXPECT_FLOAT_EQ(layout.inputs.top, r.layout.inputs.top);
      const Rect& side = layout.name == std::string_view(kLayoutWideTabs) ? layout.content : layout.details;
      EXPECT_FLOAT_EQ(side.bottom, r.bottom);
    }
  }
}

// The stacked figures fit the first one into the view when it can be at
// least 250 wide that way, else they take the card's width (764 less 36).
TEST(PageScrollArithmetic, StackedFiguresFitTheFirstIntoTheView) {
  // (500 - 64 - 24) / 0.65 = 633.846...
  EXPECT_NEAR(stacked_figure_width(764, 500, 0.65f, 250), 633.846f, 1e-3);
  // (1000 - 88) / 0.65 = 1403 is wider than the card.
  EXPECT_FLOAT_EQ(stacked_figure_width(764, 1000, 0.65f, 250), 728);
  // (200 - 88) / 0.65 = 172.3 is too small: the full width, the page scrolls.
  EXPECT_FLOAT_EQ(stacked_figure_width(764, 200, 0.65f, 250), 728);
  // Two figures 600 wide at 0.5: 64 + 2 (300 + 24) + 12.
  EXPECT_FLOAT_EQ(stacked_figures_height(2, 600, 0.5f), 724);
  EXPECT_FLOAT_EQ(stacked_figures_height(0, 600, 0.5f), 0);
}

// [SECTION] Frames

class PageScrollFrames : public testing::FrameTest {
 protected:
  void open(const char* key) {
    open_capability(*app_, kCivilModelId, key, false);
    ASSERT_NE(app_->page(), nullptr);
  }
  std::optional<Rect> region(const std::string& name) const {
    auto it = app_->screen.regions.find(name);
    if (it == app_->screen.regions.end()) return std::nullopt;
    return it->second;
  }
};

// A page far taller than its window: the form's last row is out of view,
// a scroll of "inputs" to the bottom brings it in whole (32 points), and
// the page's name has gone up with the page.
TEST_F(PageScrollFrames, AScrollOfTheInputsMovesThePage) {
  DesktopApp& app = make();
  app.focus_ask = false;
  app.nav_open = false;
  open("theis_drawdown");
  for (int i = 0; i < 3; ++i) frame(700, 420);
  EXPECT_EQ(app.screen.layout, "narrow");
  const std::optional<Rect> name = region("capability_name");
  ASSERT_TRUE(name.has_value());
  const std::optional<Rect> last = region("input:t");
  EXPECT_TRUE(!last || last->height() < 32.0f) << "the window shows the whole page";
  ASSERT_TRUE(app.screen.scroll_offsets.contains("inputs"));
  app.scroll_request = ScrollRequest{"inputs", action::ScrollBottom{}};
  for (int i = 0; i < 3; ++i) frame(700, 420);
  const std::optional<Rect> now = region("input:t");
  ASSERT_TRUE(now.has_value());
  EXPECT_FLOAT_EQ(now->height(), 32.0f);
  EXPECT_GT(app.screen.scroll_offsets.at("inputs"), 0.0f);
  const std::optional<Rect> moved = region("capability_name");
  EXPECT_TRUE(!moved || moved->top < name->top);
  // The next page opens at its top.
  open("manning_velocity");
  for (int i = 0; i < 3; ++i) frame(700, 420);
  const std::optional<Rect> top = region("capability_name");
  ASSERT_TRUE(top.has_value());
  EXPECT_FLOAT_EQ(top->top, name->top);
  EXPECT_FLOAT_EQ(app.screen.scroll_offsets.at("inputs"), 0.0f);
}

} // namespace
} // namespace zu::desktop
