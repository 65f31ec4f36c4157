//===- window_panels_test.cpp - Tests of the top bar, navigation, overview and About --===//
//
// The panels inside the window driven in a GUI context with no window: the
// top bar's switches, the search field and the topic tree, the model
// overview's columns and the About window's lines. Clicks and keys go in as
// toolkit input; what they did is read from the state and the screen report.
// Expected texts and numbers come from window_panels_values.py.
#include <gtest/gtest.h>

#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "app/app_state.h"
#include "app/apply_action.h"
#include "app/frame.h"
#include "app/panels.h"
#include "app/start_work.h"
#include "data/model_card.h"
#include "search/capability_search.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

using namespace std::chrono_literals;

using testing::FakeHost;
using testing::HeldJobs;

class WindowPanels : public testing::FrameTest {};

class PanelClicks : public WindowPanels {
 protected:
  void click(const std::string& region, float w, float h) { click_region(region, w, h); }
  // A key down for one frame, then up for one: two presses in a row are two.
  void press(int key) {
    frame(1000, 700, {key});
    frame(1000, 700);
  }
  void type(std::string_view text, float w, float h) {
    ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
    frame(w, h);
  }
  std::set<float> lefts_of_first_rows(const std::vector<std::size_t>& topics) {
    std::set<float> lefts;
    const IndexModel& m = load_model_index().front();
    for (std::size_t i : topics) {
      const std::string name = "capability:" + m.topics.at(i).caps.front().id;
      EXPECT_TRUE(app_->screen.regions.contains(name)) << name;
      if (app_->screen.regions.contains(name)) lefts.insert(app_->screen.regions.at(name).left);
    }
    return lefts;
  }
};

// [SECTION] Top bar

TEST(PanelTexts, SwitchLabelsAndHoverTexts) {
  EXPECT_EQ(theme_switch_label(true), "\u2600  Light");
  EXPECT_EQ(theme_switch_label(false), "\u263E  Dark");
  EXPECT_EQ(nav_toggle_hover(true), "Hide the navigation");
  EXPECT_EQ(nav_toggle_hover(false), "Show the navigation");
}

// The switch asks for the other theme; the toggle for the other panel state.
TEST_F(PanelClicks, ThemeSwitchAndNavigationToggle) {
  DesktopApp& app = make();
  ASSERT_TRUE(app.dark);
  frame(1000, 700);
  click("theme_button", 1000, 700);
  EXPECT_FALSE(app.dark);
  click("theme_button", 1000, 700);
  EXPECT_TRUE(app.dark);
  // Shown at 1000 points: the toggle hides it; hidden at 800: it shows it.
  click("nav_button", 1000, 700);
  EXPECT_EQ(app.nav_open, std::optional<bool>(false));
  DesktopApp& narrow = make();
  frame(800, 600);
  click("nav_button", 800, 600);
  EXPECT_EQ(narrow.nav_open, std::optional<bool>(true));
  click("about_button", 800, 600);
  EXPECT_TRUE(narrow.about_open);
}

TEST_F(PanelClicks, BrandLeadsHome) {
  DesktopApp& app = make();
  open_first_capability();
  frame(1000, 700);
  click("home_button", 1000, 700);
  EXPECT_TRUE(std::holds_alternative<HomeView>(app.view));
}

// The breadcrumb keeps 60 points however narrow the window; wide, it takes
// what the right end leaves.
TEST_F(WindowPanels, BreadcrumbAtLeastSixtyPointsWide) {
  const float widths[] = {640, 700, 900, 1600};
  for (float w : widths) {
    SCOPED_TRACE(w);
    DesktopApp& app = make();
    open_first_capability();
    frame(w, 600);
    ASSERT_TRUE(app.screen.regions.contains("breadcrumb"));
    EXPECT_GE(app.screen.regions.at("breadcrumb").width(), 60.0f);
    EXPECT_LE(app.screen.regions.at("breadcrumb").right, app.screen.regions.at("theme_button").left);
  }
}

// [SECTION] Navigation and search

std::size_t kind_count(const DesktopApp& app, std::string_view kind) {
  std::size_t n = 0;
  for (const ScreenItem& i : app.screen.items) n += std::string_view(i.kind) == kind;
  return n;
}

// Spaces show the tree; a letter shows results; nothing found shows no row.
TEST_F(WindowPanels, BlankTextShowsTheTreeALetterShowsResults) {
  struct Row {
    const char* text;
    bool tree;
    bool results;
  } const rows[] = {{"", true, false}, {"   ", true, false}, {" critical depth ", false, true}, {"qqxzqqxzqqxz", false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    DesktopApp& app = make();
    app.search_text = row.text;
    frame(1000, 700);
    EXPECT_EQ(kind_count(app, "overview") == 1, row.tree);
    EXPECT_EQ(app.screen.regions.contains("result:1"), row.results);
    EXPECT_TRUE(app.screen.regions.contains("search_box"));
  }
}

// The tree: the overview row counts the model's capabilities, one section
// per topic, all closed at first.
TEST_F(WindowPanels, TopicTreeRows) {
  DesktopApp& app = make();
  frame(1000, 700);
  ASSERT_EQ(kind_count(app, "overview"), 1u);
  const ScreenItem& overview = app.screen.items.front();
  EXPECT_EQ(overview.title, "Overview \u00b7 88 capabilities");
  EXPECT_EQ(overview.target, std::optional<std::string>("civil_engineering"));
  EXPECT_EQ(kind_count(app, "topic"), 7u);
  EXPECT_EQ(kind_count(app, "capability"), 0u);
  for (const ScreenItem& i : app.screen.items) {
    if (std::string_view(i.kind) == "topic") {
      EXPECT_EQ(i.section_state, 0);
    }
  }
}

// Opening a capability from elsewhere reveals its section, once, and marks its row.
TEST_F(WindowPanels, SelectionOpensItsSectionAndMarksTheRow) {
  DesktopApp& app = make();
  open_first_capability();
  app.selection = ModelTarget{"civil_engineering", first_key()};
  frame(1000, 700);
  EXPECT_FALSE(app.selection.has_value());
  std::size_t current = 0;
  for (const ScreenItem& i : app.screen.items) {
    if (i.current) {
      ++current;
      EXPECT_EQ(i.target, std::optional<std::string>("civil_engineering/" + first_key()));
    }
  }
  EXPECT_EQ(current, 1u);
  const auto first_topic = std::find_if(app.screen.items.begin(), app.screen.items.end(),
                                       [](const ScreenItem& i) { return std::string_view(i.kind) == "topic"; });
  ASSERT_NE(first_topic, app.screen.items.end());
  EXPECT_EQ(first_topic->section_state, 1);
}

// Ctrl+K focuses the field; typed text searches, arrows move within the
// rows, Enter opens the highlighted one and Escape clears the search.
TEST_F(PanelClicks, SearchFieldKeys) {
  DesktopApp& app = make();
  frame(1000, 700);
  frame(1000, 700, {SDL_SCANCODE_K}, true);
  frame(1000, 700);
  type("critical depth", 1000, 700);
  EXPECT_EQ(app.search_text, "critical depth");
  EXPECT_EQ(app.search_row, 0u);
  const std::vector<SearchRow> rows = search_model("critical depth", kSearchRowLimit);
  ASSERT_GE(rows.size(), 3u);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(app.search_row, 2u);
  press(SDL_SCANCODE_UP);
  EXPECT_EQ(app.search_row, 1u);
  // A letter puts the highlight back on the first row.
  type("s", 1000, 700);
  EXPECT_EQ(app.search_row, 0u);
  press(SDL_SCANCODE_BACKSPACE);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  ASSERT_NE(app.page(), nullptr);
  EXPECT_EQ(app.page()->key, rows.at(1).key);
  // Escape in the field brings the tree back.
  frame(1000, 700, {SDL_SCANCODE_K}, true);
  frame(1000, 700);
  frame(1000, 700, {SDL_SCANCODE_ESCAPE});
  frame(1000, 700);
  EXPECT_EQ(app.search_text, "");
  EXPECT_EQ(kind_count(app, "overview"), 1u);
}

// Ctrl+K selects the old search, so that typing replaces it instead of
// running on from its end ("manningsettlement").
TEST_F(PanelClicks, CtrlKSelectsTheOldSearch) {
  DesktopApp& app = make();
  frame(1000, 700);
  frame(1000, 700, {SDL_SCANCODE_K}, true);
  frame(1000, 700);
  type("manning", 1000, 700);
  ASSERT_EQ(app.search_text, "manning");
  // Again while the field has the focus, and once more after leaving it.
  for (const char* next : {"settlement", "weir"}) {
    frame(1000, 700, {SDL_SCANCODE_K}, true);
    frame(1000, 700);
    frame(1000, 700);
    type(next, 1000, 700);
    EXPECT_EQ(app.search_text, next);
    app.focus_ask = true;
    frame(1000, 700);
    frame(1000, 700);
  }
}

// Up from the first row and down from the last do nothing.
TEST_F(PanelClicks, ArrowsStopAtTheEnds) {
  DesktopApp& app = make();
  frame(1000, 700);
  frame(1000, 700, {SDL_SCANCODE_K}, true);
  frame(1000, 700);
  type("critical depth", 1000, 700);
  const std::size_t n = search_model("critical depth", kSearchRowLimit).size();
  ASSERT_GE(n, 1u);
  press(SDL_SCANCODE_UP);
  EXPECT_EQ(app.search_row, 0u);
  for (std::size_t i = 0; i < n + 2; ++i) press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(app.search_row, n - 1);
}

// While the panel is hidden a focus request waits for it.
TEST_F(WindowPanels, FocusRequestWaitsForThePanel) {
  DesktopApp& app = make();
  frame(800, 600);
  app.focus_search = true;
  frame(800, 600);
  EXPECT_TRUE(app.focus_search);
  app.nav_open = true;
  for (int i = 0; i < 40 && app.focus_search; ++i) frame(800, 600);
  EXPECT_FALSE(app.focus_search);
}

// Ctrl+K in a window too narrow for the navigation opens it at once, and
// the search field takes the focus in that same frame.
TEST_F(WindowPanels, CtrlKOpensTheHiddenNavigation) {
  DesktopApp& app = make();
  frame(800, 600);
  EXPECT_FALSE(app.screen.regions.contains("search_box"));
  frame(800, 600, {SDL_SCANCODE_K}, true);
  EXPECT_FALSE(app.focus_search);
  EXPECT_TRUE(app.screen.regions.contains("search_box"));
  EXPECT_TRUE(app.nav_open.value_or(false));
}

// [SECTION] Model overview

TEST(PanelTexts, OverviewColumns) {
  // See window_panels_values.py.
  const std::pair<float, int> rows[] = {{0, 1}, {339, 1}, {679, 1}, {680, 2}, {700, 2}, {1019, 2}, {1020, 3}, {1100, 3}, {5000, 3}};
  for (const auto& [w, n] : rows) EXPECT_EQ(overview_columns(w), n) << w;
}

// Topics fall into columns in turn: with two, the 1st, 3rd, 5th and 7th on
// the left.
TEST_F(PanelClicks, OverviewColumnsOnScreen) {
  DesktopApp& app = make();
  app.nav_open = false;
  frame(900, 5000);  // content 900 - 36 - 36 - 6 wide: two columns
  ASSERT_TRUE(app.screen.regions.contains("model_header"));
  ASSERT_TRUE(app.screen.regions.contains("model"));
  const std::set<float> left = lefts_of_first_rows({0, 2, 4, 6});
  const std::set<float> right = lefts_of_first_rows({1, 3, 5});
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_LT(*left.begin(), *right.begin());
  frame(1400, 5000);
  frame(1400, 5000);
  EXPECT_EQ(lefts_of_first_rows({0, 1, 2}).size(), 3u);
  EXPECT_EQ(lefts_of_first_rows({0, 3, 6}).size(), 1u);
  frame(640, 5000);
  frame(640, 5000);
  EXPECT_EQ(lefts_of_first_rows({0, 1, 2, 3, 4, 5, 6}).size(), 1u);
}

TEST_F(PanelClicks, OverviewRowOpensItsCapability) {
  DesktopApp& app = make();
  frame(1300, 900);
  click("capability:" + first_key(), 1300, 900);
  ASSERT_NE(app.page(), nullptr);
  EXPECT_EQ(app.page()->key, first_key());
}

TEST_F(WindowPanels, OverviewOfAnUnknownModelIsEmpty) {
  DesktopApp& app = make();
  app.view = OverviewView{"no_such_model"};
  frame(1300, 900);
  EXPECT_FALSE(app.screen.regions.contains("model_header"));
  EXPECT_FALSE(app.screen.regions.contains("model"));
}

// [SECTION] About

TEST(PanelTexts, GroupDigits) {
  // See window_panels_values.py.
  const std::pair<std::uint64_t, const char*> rows[] = {
      {0, "0"},         {88, "88"},           {999, "999"},           {1000, "1,000"},
      {12345678, "12,345,678"}, {1000000, "1,000,000"}, {18446744073709551615ull, "18,446,744,073,709,551,615"},
  };
  for (const auto& [n, text] : rows) EXPECT_EQ(group_digits(n), text) << n;
}

TEST(PanelTexts, AboutLines) {
  EXPECT_EQ(about_count_line(load_model_index()), "88 capabilities in 7 topics (model version 1.5.0).");
  ModelIndex two(2);
  two[0].topics.resize(2);
  two[0].topics[0].caps.resize(1200);
  two[1].topics.resize(1);
  two[1].topics[0].caps.resize(34);
  EXPECT_EQ(about_count_line(two), "2 models, 1,234 capabilities.");
  EXPECT_EQ(renderer_display_name(std::nullopt), "none");
  const std::pair<int, const char*> names[] = {{0, "Direct3D 12"}, {1, "Vulkan"}, {2, "OpenGL ES"}, {3, "OpenGL"}};
  for (const auto& [i, name] : names) EXPECT_EQ(renderer_display_name(i), name);
}

TEST_F(PanelClicks, AboutCloseButton) {
  DesktopApp& app = make();
  app.about_open = true;
  frame(1000, 700);
  frame(1000, 700);
  ASSERT_TRUE(app.screen.regions.contains("about"));
  const Rect about = app.screen.regions.at("about");
  // The content is 460 points wide inside margins of 24.
  EXPECT_GE(about.width(), 460.0f + 48.0f - 1.0f);
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(about.right - 40.0f, about.bottom - 24.0f - 14.0f);
  frame(1000, 700);
  io.MouseDown[0] = true;
  frame(1000, 700);
  io.MouseDown[0] = false;
  frame(1000, 700);
  EXPECT_FALSE(app.about_open);
}

} // namespace
} // namespace zu::desktop
