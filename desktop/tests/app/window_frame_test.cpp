//===- window_frame_test.cpp - Tests of the window's per-frame update -----===//
//
// The window's per-frame update driven in a GUI context with no window:
// given a size, a theme and input events, the frame's queued actions, its
// screen regions and the page state are checked. Jobs that would run on
// worker threads run in place (or are held) so every frame is deterministic.
#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_scancode.h>
#include <imgui.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/app_state.h"
#include "app/apply_action.h"
#include "app/frame.h"
#include "app/palette.h"
#include "app/scroll.h"
#include "app/shell_hooks.h"
#include "app/start_work.h"
#include "app/widgets.h"
#include "window/datafolder.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

using namespace std::chrono_literals;

using testing::FakeHost;
using testing::HeldJobs;

class WindowFrame : public testing::FrameTest {};

std::string read_log() {
  std::ifstream in(data_folder() / "zumira.log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// [SECTION] Start and the first frames

// No options: the home view, the ask box focused on the first frame, no
// actions left over, and the panels' regions recorded.
TEST_F(WindowFrame, FirstFrameShowsHomeWithTheAskBoxFocused) {
  DesktopApp& app = make();
  EXPECT_TRUE(std::holds_alternative<HomeView>(app.view));
  EXPECT_TRUE(app.focus_ask);
  EXPECT_FALSE(app.automated);
  frame(1320, 860);
  EXPECT_FALSE(app.focus_ask);  // the ask panel took the request
  EXPECT_TRUE(app.pending.empty());
  frame(1320, 860);
  EXPECT_TRUE(app.ask_field_focused);
  for (const char* region : {"top_bar", "navigation", "content", "ask_box", "ask_button", "theme_button", "about_button"}) {
    EXPECT_TRUE(app.screen.regions.contains(region)) << region;
  }
  // Regions lie inside the screen.
  for (const auto& [name, r] : app.screen.regions) {
    EXPECT_GE(r.left, 0.0f) << name;
    EXPECT_LE(r.right, 1320.0f) << name;
    EXPECT_GT(r.width(), 0.0f) << name;
  }
  // The warm-up was handed to a worker.
  EXPECT_EQ(held_.jobs.size(), 1u);
}

// A window starts the warm-up itself once its first frame is on screen:
// create_app leaves it due, and it is handed to a worker exactly once.
TEST_F(WindowFrame, WarmUpCanWaitForTheFirstFrame) {
  AppStart start;
  start.warm_up_after_first_frame = true;
  DesktopApp& app = make(start);
  EXPECT_TRUE(held_.jobs.empty());
  frame(1320, 860);
  EXPECT_TRUE(held_.jobs.empty());  // frames alone do not start it
  start_due_warm_up(app);
  EXPECT_EQ(held_.jobs.size(), 1u);
  start_due_warm_up(app);
  EXPECT_EQ(held_.jobs.size(), 1u);
}

// The navigation shows from 900 points wide on, unless told otherwise.
TEST_F(WindowFrame, NavigationRegionFrom900PointsWide) {
  struct Row {
    float width;
    std::optional<bool> nav_open;
    bool shown;
  } const rows[] = {{900, std::nullopt, true}, {899, std::nullopt, false}, {1600, false, false}, {700, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.width);
    DesktopApp& app = make();
    app.nav_open = row.nav_open;
    frame(row.width, 700);
    EXPECT_EQ(app.screen.regions.contains("navigation"), row.shown);
  }
}

// While the panel slides there is no navigation region; at the end there is.
TEST_F(WindowFrame, NavigationRegionOnlyWhenFullyOpen) {
  DesktopApp& app = make();
  frame(1000, 700);
  ASSERT_TRUE(app.screen.regions.contains("navigation"));
  app.pending.push_back(action::Nav{action::NavChoice::Hide});
  for (int i = 0; i < 30; ++i) frame(1000, 700);
  EXPECT_FALSE(app.screen.regions.contains("navigation"));
  EXPECT_EQ(app.nav_openness, 0.0f);
  app.pending.push_back(action::Nav{action::NavChoice::Show});
  frame(1000, 700);
  frame(1000, 700);
  EXPECT_GT(app.nav_openness, 0.0f);
  EXPECT_LT(app.nav_openness, 1.0f);
  EXPECT_FALSE(app.screen.regions.contains("navigation"));  // on its way
  for (int i = 0; i < 30; ++i) frame(1000, 700);
  EXPECT_TRUE(app.screen.regions.contains("navigation"));
}

// The user drags the panel's edge within 230 to 440 points; not while a
// script drives the window.
TEST_F(WindowFrame, NavigationWidthFollowsTheDrag) {
  DesktopApp& app = make();
  ImGuiIO& io = ImGui::GetIO();
  frame(1320, 860);
  ASSERT_EQ(app.nav_width, 280.0f);
  const auto drag_to = [&](float from_x, float to_x) {
    io.MousePos = ImVec2(from_x, 400);
    frame(1320, 860);
    io.MouseDown[0] = true;
    frame(1320, 860);
    for (int i = 1; i <= 4; ++i) {
      io.MousePos = ImVec2(from_x + (to_x - from_x) * static_cast<float>(i) / 4.0f, 400);
      frame(1320, 860);
    }
    io.MouseDown[0] = false;
    frame(1320, 860);
  };
  drag_to(278, 338);
  EXPECT_NEAR(app.nav_width, 340.0f, 1.0f);
  EXPECT_EQ(app.screen.regions.at("navigation").right, std::round(app.nav_width));
  drag_to(app.nav_width - 2, 900);
  EXPECT_EQ(app.nav_width, 440.0f);
  drag_to(app.nav_width - 2, 10);
  EXPECT_EQ(app.nav_width, 230.0f);
  app.automated = true;
  drag_to(app.nav_width - 2, 400);
  EXPECT_EQ(app.nav_width, 230.0f);
}

TEST_F(WindowFrame, OpenAndThemeOptions) {
  struct Row {
    std::optional<std::string> open;
    std::optional<std::string> theme;
    int view;  // 0 home, 1 overview, 2 page
    bool dark;
  } const rows[] = {
      {"civil_engineering", "light", 1, false},
      {"civil_engineering/", "dark", 1, true},
      {"other_model/x", "blue", 0, true},
      {"civil_engineering/" + first_key(), std::nullopt, 2, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.open.value_or("none"));
    AppStart start;
    start.open = row.open;
    start.theme = row.theme;
    DesktopApp& app = make(start);
    EXPECT_EQ(static_cast<int>(app.view.index()), row.view);
    EXPECT_EQ(app.dark, row.dark);
    if (row.view == 1) {
      ASSERT_TRUE(app.selection.has_value());
      EXPECT_EQ(*app.selection, (ModelTarget{"civil_engineering", ""}));
    }
    if (row.view == 2) {
      EXPECT_TRUE(app.page()->computing);  // computed at once
      EXPECT_EQ(app.compute_generation, 1u);
    }
  }
}

// --scale zooms the whole window: at scale 2 a window of 1320 x 860 pixels
// lays out exactly as one of 660 x 430 at scale 1, every region the same in
// points, with two pixels a point.
TEST_F(WindowFrame, ScaleZoomsTheWholeLayout) {
  const auto layout = [&](std::optional<float> scale, float w, float h) {
    AppStart start;
    start.scale = scale;
    start.open = "civil_engineering/theis_drawdown";
    make(start);
    for (int i = 0; i < 4; ++i) {
      // The platform writes its own scale before every frame.
      ImGui::GetIO().DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
      frame(w, h);
    }
    return app_->screen.regions;
  };
  const auto plain = layout(std::nullopt, 660, 430);
  EXPECT_EQ(ImGui::GetIO().DisplayFramebufferScale.x, 1.0f);
  const auto zoomed = layout(2.0f, 1320, 860);
  EXPECT_EQ(ImGui::GetIO().DisplayFramebufferScale.x, 2.0f);
  EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 660.0f);
  EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 430.0f);
  ASSERT_TRUE(zoomed.contains("answer") && zoomed.contains("ask_box") && zoomed.contains("inputs"));
  ASSERT_EQ(plain.size(), zoomed.size());
  for (const auto& [name, r] : plain) {
    ASSERT_TRUE(zoomed.contains(name)) << name;
    const Rect& z = zoomed.at(name);
    EXPECT_NEAR(z.left, r.left, 1e-3) << name;
    EXPECT_NEAR(z.top, r.top, 1e-3) << name;
    EXPECT_NEAR(z.right, r.right, 1e-3) << name;
    EXPECT_NEAR(z.bottom, r.bottom, 1e-3) << name;
  }
}

// [SECTION] Computing

// Inputs still for 350 ms start one computation, and only one.
TEST_F(WindowFrame, OneComputationAfterTheInputsAreStill) {
  DesktopApp& app = make();
  open_first_capability();
  const Clock::time_point t0 = Clock::now();
  app.last_input_change = t0;
  frame(1320, 860, {}, false, false, t0 + 349ms);
  EXPECT_EQ(app.compute_generation, 0u);
  ASSERT_FALSE(host_->delayed.empty());
  EXPECT_EQ(host_->delayed.back(), 1ms);  // one repaint when the time is up
  frame(1320, 860, {}, false, false, t0 + 350ms);
  EXPECT_EQ(app.compute_generation, 1u);
  EXPECT_FALSE(app.last_input_change.has_value());
  frame(1320, 860, {}, false, false, t0 + 2000ms);
  EXPECT_EQ(app.compute_generation, 1u);
  // A clock that reads earlier than the change counts as no time at all.
  app.last_input_change = t0;
  frame(1320, 860, {}, false, false, t0 - 5ms);
  EXPECT_EQ(host_->delayed.back(), 350ms);
}

// Ctrl+Enter computes at once; plain Enter only when no widget has the focus;
// neither while a figure is enlarged.
TEST_F(WindowFrame, EnterKeysCompute) {
  DesktopApp& app = make();
  app.focus_ask = false;
  open_first_capability();
  frame(1320, 860, {SDL_SCANCODE_RETURN}, true);
  EXPECT_EQ(app.compute_generation, 1u);
  frame(1320, 860, {SDL_SCANCODE_RETURN});
  EXPECT_EQ(app.compute_generation, 2u);
  // With the ask box focused, plain Enter belongs to it.
  app.focus_ask = true;
  frame(1320, 860);
  frame(1320, 860);
  ASSERT_TRUE(app.ask_field_focused);
  frame(1320, 860, {SDL_SCANCODE_RETURN});
  EXPECT_EQ(app.compute_generation, 2u);
  frame(1320, 860, {SDL_SCANCODE_RETURN}, true);
  EXPECT_EQ(app.compute_generation, 3u);
}

// The messages of the workers: only the current generation counts, and
// only while its page is open.
TEST_F(WindowFrame, WorkerMessagesOfTheCurrentGenerationOnly) {
  DesktopApp& app = make();
  open_first_capability();
  start_compute_worker(app);
  start_compute_worker(app);
  ASSERT_EQ(app.compute_generation, 2u);
  ComputeResult old;
  old.outcome = Outcome::Solved;
  Computed stale{old, {}, 1, true};
  app.worker_tx.send(stale);
  frame(1320, 860);
  EXPECT_TRUE(app.page()->computing);
  EXPECT_FALSE(app.page()->result.has_value());

  Computed current;
  current.result.outcome = Outcome::Solved;
  current.result.solved = true;
  current.generation = 2;
  current.dark = true;
  auto raster = std::make_shared<RasterImage>();
  raster->width = 1040;
  raster->height = 680;
  raster->svg_width = 520;
  raster->svg_height = 340;
  raster->pixels.assign(std::size_t{1040} * 680 * 4, 0);
  current.figures.push_back(FigureRecord{"a", "First", "", "<svg/>", raster, ""});
  current.figures.push_back(FigureRecord{"b", "Second", "", "<svg/>", nullptr, ""});
  app.worker_tx.send(current);
  frame(1320, 860);
  CapabilityPage* page = app.page();
  EXPECT_FALSE(page->computing);
  ASSERT_TRUE(page->result.has_value());
  ASSERT_EQ(page->figures.size(), 2u);
  EXPECT_EQ(page->figures[0].natural_size, (std::pair<float, float>{520.0f, 340.0f}));
  EXPECT_EQ(page->figures[0].card_slot.width, 1040u);
  ASSERT_TRUE(page->figures[0].card_slot.texture);
  EXPECT_EQ(host_->uploads.back(), "fig-2-0-first");
  EXPECT_FALSE(page->figures[1].card_slot.texture);
  EXPECT_EQ(page->figures[1].card_slot.width, 0u);

  // A raster for a figure beyond the list is dropped; one without an image
  // records the attempt and keeps the texture.
  app.worker_tx.send(FigureRaster{std::nullopt, 2, 5, 960, true, false});
  page->figures[0].card_slot.waiting = true;
  app.worker_tx.send(FigureRaster{std::nullopt, 2, 0, 960, false, false});
  // Narrow, on the inputs tab: no figures card asks for its own width again.
  frame(800, 860);
  EXPECT_FALSE(page->figures[0].card_slot.waiting);
  EXPECT_EQ(page->figures[0].card_slot.width, 960u);
  EXPECT_FALSE(page->figures[0].card_slot.dark);
  EXPECT_TRUE(page->figures[0].card_slot.texture);
  app.worker_tx.send(FigureRaster{*raster, 2, 1, 480, true, true});
  frame(1320, 860);
  EXPECT_EQ(host_->uploads.back(), "fig-2-1-true");
  EXPECT_TRUE(page->figures[1].enlarged_slot.texture);

  // The page closes; its Computed is dropped.
  app.pending.push_back(action::Home{});
  frame(1320, 860);
  app.worker_tx.send(current);
  frame(1320, 860);
  EXPECT_TRUE(std::holds_alternative<HomeView>(app.view));
  held_.jobs.clear();
}

// A real computation, run in place, reaches the page through the channel.
TEST_F(WindowFrame, ComputeWorkerAnswerReachesThePage) {
  DesktopApp& app = make();
  held_.jobs.clear();
  open_first_capability();
  start_compute_worker(app);
  held_.run_all();
  frame(1320, 860);
  ASSERT_TRUE(app.page()->result.has_value());
  EXPECT_FALSE(app.page()->computing);
  EXPECT_TRUE(app.page()->result->outcome.has_value());
}

// [SECTION] Actions of the frame

// A failed action leaves one log line and the actions after it still apply.
TEST_F(WindowFrame, FailedActionIsLoggedOnceAndTheRestApply) {
  DesktopApp& app = make();
  frame(1320, 860);
  const std::string line = "close: nothing to close (no enlarged figure, no About box)";
  const std::size_t before = count_of(read_log(), line);
  app.pending = {action::Close{}, action::About{}};
  frame(1320, 860);
  EXPECT_TRUE(app.about_open);
  EXPECT_TRUE(app.pending.empty());
  EXPECT_EQ(count_of(read_log(), line), before + 1);
  frame(1320, 860);
  EXPECT_TRUE(app.screen.regions.contains("about"));
}

// Switching the theme changes every colour in the next frame, and both
// styles keep the table's text sizes.
TEST_F(WindowFrame, ThemeSwitchChangesEveryColour) {
  AppStart start;
  start.theme = "dark";
  DesktopApp& app = make(start);
  frame(1320, 860);
  const ImVec4 dark_window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  app.pending.push_back(action::Theme{action::ThemeChoice::Toggle});
  frame(1320, 860);
  EXPECT_FALSE(app.dark);
  frame(1320, 860);
  const ImVec4 light_window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  EXPECT_NE(dark_window.x, light_window.x);
  // #f6f4ef, the light page.
  EXPECT_FLOAT_EQ(light_window.x, 0xf6 / 255.0f);
  EXPECT_FLOAT_EQ(light_window.y, 0xf4 / 255.0f);
  EXPECT_FLOAT_EQ(light_window.z, 0xef / 255.0f);
  const TextStyles sizes{12.5f, 14.5f, 14.0f, 14.0f, 22.0f};
  EXPECT_EQ(app.styles.dark_style.text, sizes);
  EXPECT_EQ(app.styles.light_style.text, sizes);
  EXPECT_EQ(app.styles.light_style.interact_height, 30.0f);
  EXPECT_EQ(app.styles.dark_style.gui.ItemSpacing.x, 8.0f);
  EXPECT_EQ(app.styles.light_style.gui.FramePadding.y, 6.0f);
}

// With the home view the page actions fail with their messages.
TEST_F(WindowFrame, PageActionsNeedAPage) {
  DesktopApp& app = make();
  frame(1320, 860);
  struct Row {
    action::Action action;
    std::string_view message;
  } const rows[] = {
      {action::Set{"Q", "2", std::nullopt}, "no capability is open (open one first)"},
      {action::Find{"Q"}, "no capability is open (open one first)"},
      {action::Compute{}, "no capability is open (open one first)"},
      {action::Reset{}, "no capability is open (open one first)"},
      {action::Tab{action::TabChoice::Figures}, "no capability is open (open one first)"},
      {action::Figure{std::uint64_t{1}}, "no capability is open"},
      {action::Enlarge{std::uint64_t{1}}, "no capability is open"},
      {action::NextFigure{}, "no capability is open"},
      {action::PreviousFigure{}, "no capability is open"},
      {action::CopyAnswer{}, "no capability is open"},
      {action::ReadingChoice{std::uint64_t{1}}, "no question's reading is on screen"},
      {action::CloseReading{}, "no question's banner is on screen"},
      {action::Close{}, "nothing to close (no enlarged figure, no About box)"},
      {action::Ask{"  "}, "give a question"},
      {action::Scroll{"answer", action::ScrollPoints{300}}, "the answer region is not on screen"},
      {action::Open{"other", std::nullopt}, "no model \"other\" in this app"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(action::describe_action(row.action));
    const TextResult<JsonValue> r = apply_action(app, row.action);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, row.message);
  }
  // The timing and recording kinds do nothing here.
  for (const action::Action& a : {action::Action{action::Wait{5}}, action::Action{action::Screenshot{"a.png", std::nullopt}},
                                   action::Action{action::Caption{"x", std::nullopt}}}) {
    const TextResult<JsonValue> r = apply_action(app, a);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().is_null());
  }
}

// choose n beyond the rows of the current search names both numbers.
TEST_F(WindowFrame, ChooseBeyondTheSearchRows) {
  DesktopApp& app = make();
  const TextResult<JsonValue> none = apply_action(app, action::Choose{1});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().text, "there are no search results (search first)");
  const TextResult<JsonValue> found = apply_action(app, action::Search{"darcy weisbach"});
  ASSERT_TRUE(found.ok());
  const std::size_t rows = search_model("darcy weisbach", 60).size();
  ASSERT_GE(rows, 1u);
  const TextResult<JsonValue> beyond = apply_action(app, action::Choose{rows + 1});
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error().text, "there are " + std::to_string(rows) + " search results, not " + std::to_string(rows + 1));
  EXPECT_EQ(search_result_error(2, 3), "there are 2 search results, not 3");
  ASSERT_TRUE(apply_action(app, action::Choose{1}).ok());
  EXPECT_NE(app.page(), nullptr);
}

// Opening by display name, loosely written, reaches the same capability.
TEST_F(WindowFrame, OpenByLooseNames) {
  DesktopApp& app = make();
  const IndexEntry& cap = load_model_index().front().topics.front().caps.front();
  std::string loose = cap.name;
  for (char& c : loose)
    if (c == ' ') c = '-';
  ASSERT_TRUE(apply_action(app, action::Open{"Civil Engineering", loose}).ok());
  ASSERT_NE(app.page(), nullptr);
  EXPECT_EQ(app.page()->key, cap.id);
  ASSERT_TRUE(apply_action(app, action::Open{"civil engineering", std::nullopt}).ok());
  EXPECT_TRUE(std::holds_alternative<HomeView>(app.view));
  const TextResult<JsonValue> missing = apply_action(app, action::Open{"civil_engineering", "no such thing"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text.rfind("no capability \"no such thing\" in ", 0), 0u);
}

TEST_F(WindowFrame, FiguresCloseAndNavigation) {
  DesktopApp& app = make();
  open_first_capability();
  CapabilityPage& page = *app.page();
  for (const char* title : {"Flow depth profile", "Energy line", "Depth and profile"}) {
    PageFigure f;
    f.title = title;
    page.figures.push_back(std::move(f));
  }
  ASSERT_TRUE(apply_action(app, action::Figure{std::string("depth profile")}).ok());
  EXPECT_EQ(page.selected_figure, 0u);
  ASSERT_TRUE(apply_action(app, action::Figure{std::string("PROFILE and")}).ok());
  EXPECT_EQ(page.selected_figure, 2u);
  ASSERT_TRUE(apply_action(app, action::NextFigure{}).ok());
  EXPECT_EQ(page.selected_figure, 0u);
  ASSERT_TRUE(apply_action(app, action::PreviousFigure{}).ok());
  EXPECT_EQ(page.selected_figure, 2u);
  EXPECT_EQ(apply_action(app, action::Figure{std::uint64_t{5}}).error().text, "there is no number 5: 3 on screen");
  EXPECT_EQ(apply_action(app, action::Figure{std::string("velocity")}).error().text, "nothing titled \"velocity\" on screen");
  // With a figure enlarged only its index moves; close closes it, then the About box.
  ASSERT_TRUE(apply_action(app, action::Enlarge{std::uint64_t{2}}).ok());
  ASSERT_TRUE(apply_action(app, action::About{}).ok());
  ASSERT_TRUE(apply_action(app, action::NextFigure{}).ok());
  EXPECT_EQ(app.enlarged_figure, 2u);
  EXPECT_EQ(page.selected_figure, 2u);
  ASSERT_TRUE(apply_action(app, action::Close{}).ok());
  EXPECT_FALSE(app.enlarged_figure.has_value());
  EXPECT_TRUE(app.about_open);
  ASSERT_TRUE(apply_action(app, action::Close{}).ok());
  EXPECT_FALSE(app.about_open);
  EXPECT_FALSE(apply_action(app, action::Close{}).ok());
  // Navigation toggle in automatic mode follows the window's width.
  frame(1000, 700);
  ASSERT_TRUE(apply_action(app, action::Nav{action::NavChoice::Toggle}).ok());
  EXPECT_EQ(app.nav_open, false);
  app.nav_open.reset();
  frame(800, 700);
  ASSERT_TRUE(apply_action(app, action::Nav{action::NavChoice::Toggle}).ok());
  EXPECT_EQ(app.nav_open, true);
  // Resize goes to the window.
  ASSERT_TRUE(apply_action(app, action::Resize{1600, 1000}).ok());
  EXPECT_EQ(host_->size, (std::pair<float, float>{1600, 1000}));
  held_.jobs.clear();
}

TEST_F(WindowFrame, CopyAnswerText) {
  DesktopApp& app = make();
  open_first_capability();
  EXPECT_EQ(apply_action(app, action::CopyAnswer{}).error().text, "there is no answer to copy");
  ComputeResult r;
  r.outcome = Outcome::Solved;
  r.solved = true;
  r.values.push_back(ComputeValue{"v", "speed", "2.5", "2.5", "m/s"});
  app.page()->result = r;
  const TextResult<JsonValue> copied = apply_action(app, action::CopyAnswer{});
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied.value().string_member("copied"), "2.5 m/s");
  EXPECT_EQ(host_->clipboard, "2.5 m/s");
}

// The overview and the navigation list are named scroll areas: a scroll
// for one of them is taken by the next frame; others are not on screen.
TEST_F(WindowFrame, ScrollRequestsReachTheNamedArea) {
  DesktopApp& app = make();
  frame(1320, 860);
  EXPECT_TRUE(app.screen.scroll_offsets.contains("model"));
  EXPECT_TRUE(app.screen.scroll_offsets.contains("navigation"));
  // Actions look areas up in the report of the frame before.
  EXPECT_FALSE(apply_action(app, action::Scroll{"model", action::ScrollBottom{}}).ok());
  frame(1320, 860);
  ASSERT_TRUE(apply_action(app, action::Scroll{"model", action::ScrollBottom{}}).ok());
  ASSERT_TRUE(app.scroll_request.has_value());
  frame(1320, 860);
  EXPECT_FALSE(app.scroll_request.has_value());
  // On the home view the overview answers to "home" as well.
  ASSERT_TRUE(apply_action(app, action::Scroll{"home", action::ScrollTop{}}).ok());
  frame(1320, 860);
  EXPECT_FALSE(app.scroll_request.has_value());
  EXPECT_EQ(app.screen.scroll_offsets.at("home"), 0.0f);
  // A capability page has no home area.
  ASSERT_TRUE(apply_action(app, action::Open{"civil_engineering", "manning_velocity"}).ok());
  frame(1320, 860);
  frame(1320, 860);
  const TextResult<JsonValue> home = apply_action(app, action::Scroll{"home", action::ScrollTop{}});
  ASSERT_FALSE(home.ok());
  EXPECT_EQ(home.error().text, "the home region is not on screen");
}

// [SECTION] Ask box

TEST_F(WindowFrame, AskHistoryKeepsTheNewestHundredWithoutRepeats) {
  DesktopApp& app = make();
  const std::uint64_t g = app.ask_generation;
  app.ask_text = "   ";
  start_ask_worker(app);
  EXPECT_EQ(app.ask_generation, g);
  EXPECT_EQ(app.ask_text, "   ");
  EXPECT_TRUE(app.ask_history.empty());
  for (int i = 0; i < 101; ++i) {
    app.ask_text = "question " + std::to_string(i);
    start_ask_worker(app);
  }
  ASSERT_EQ(app.ask_history.size(), 100u);
  EXPECT_EQ(app.ask_history.front(), "question 1");
  app.ask_text = " question 100 ";
  start_ask_worker(app);
  EXPECT_EQ(app.ask_history.size(), 100u);
  EXPECT_EQ(app.ask_history.back(), "question 100");
  EXPECT_TRUE(app.ask_text.empty());
  EXPECT_FALSE(app.history_pos.has_value());
  EXPECT_TRUE(app.reading_busy);
  held_.jobs.clear();
}

// Up shows the newest question, further Ups stop at the oldest, Down past
// the newest empties the box; Enter with only spaces does not ask.
TEST_F(WindowFrame, AskBoxKeys) {
  DesktopApp& app = make();
  app.ask_history = {"a", "b", "c"};
  frame(1320, 860);
  frame(1320, 860);
  ASSERT_TRUE(app.ask_field_focused);
  const std::vector<std::pair<int, std::string>> steps = {
      {SDL_SCANCODE_UP, "c"}, {SDL_SCANCODE_UP, "b"}, {SDL_SCANCODE_UP, "a"}, {SDL_SCANCODE_UP, "a"},
      {SDL_SCANCODE_DOWN, "b"}, {SDL_SCANCODE_DOWN, "c"}, {SDL_SCANCODE_DOWN, ""},
  };
  for (const auto& [key, text] : steps) {
    frame(1320, 860, {key});
    EXPECT_EQ(app.ask_text, text);
  }
  EXPECT_FALSE(app.history_pos.has_value());
  app.ask_text = "   ";
  app.ask_text_replaced = true;
  frame(1320, 860);
  const std::uint64_t g = app.ask_generation;
  frame(1320, 860, {SDL_SCANCODE_RETURN});
  EXPECT_EQ(app.ask_generation, g);
  // A question is asked with Enter, the box empties.
  app.ask_text = "What is the flow?";
  app.ask_text_replaced = true;
  frame(1320, 860);
  frame(1320, 860, {SDL_SCANCODE_RETURN});
  EXPECT_EQ(app.ask_generation, g + 1);
  EXPECT_EQ(app.ask_history.back(), "What is the flow?");
  frame(1320, 860);
  EXPECT_TRUE(app.ask_text.empty());
  held_.jobs.clear();
}

// One-line text is cut with "…" to fit its width; a text that fits is not.
TEST_F(WindowFrame, TextLineIsCutToItsWidth) {
  make();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(800, 600);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(600, 200));
  ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const auto painted_right = [&](std::string_view text, float max_width) {
    const int before = dl->VtxBuffer.Size;
    paint_text_line(text, Rgba{}, false, 10.0f, 40.0f, 13.5f, max_width);
    float right = 0.0f;
    for (int i = before; i < dl->VtxBuffer.Size; ++i) right = std::max(right, dl->VtxBuffer[i].pos.x);
    return right;
  };
  const float long_right = painted_right("A very long capability name that will never fit in a hundred points", 100.0f);
  EXPECT_GT(long_right, 60.0f);
  EXPECT_LE(long_right, 10.0f + 100.0f + 1.0f);
  const float short_right = painted_right("Hi", 100.0f);
  EXPECT_GT(short_right, 10.0f);
  EXPECT_LT(short_right, 40.0f);
  // Below 10 points the limit is 10: no letter fits, only the ellipsis shows.
  EXPECT_LT(painted_right("Something long", 0.0f), 10.0f + 10.0f + 14.0f);
  EXPECT_EQ(painted_right("", 100.0f), 0.0f);
  ImGui::End();
  ImGui::Render();
}

// [SECTION] Palette, widgets, hooks, scroll

TEST(WindowPalette, ColoursOfBothThemes) {
  // From the colour table: a few members of each column, and the
  // percentage arithmetic (data/palette_check.py).
  const Palette d = make_palette(true);
  const Palette l = make_palette(false);
  EXPECT_EQ(d.bg, (Rgba{0x0b, 0x0b, 0x10, 255}));
  EXPECT_EQ(l.bad_bg, (Rgba{0xfc, 0xec, 0xe9, 255}));
  EXPECT_EQ(l.accent, (Rgba{0xc8, 0x15, 0x5a, 255}));
  EXPECT_EQ(d.text_faint, (Rgba{0x6f, 0x6c, 0x7a, 255}));
  EXPECT_TRUE(d.dark);
  EXPECT_FALSE(l.dark);
  // Every colour differs between the themes.
  const Rgba Palette::*members[] = {&Palette::bg,     &Palette::panel,      &Palette::card,   &Palette::raised,
                                    &Palette::hover,  &Palette::border,     &Palette::text,   &Palette::text_dim,
                                    &Palette::text_faint, &Palette::accent, &Palette::accent_bg, &Palette::good,
                                    &Palette::bad,    &Palette::bad_bg};
  for (auto m : members) EXPECT_NE(d.*m, l.*m);
  EXPECT_EQ(color_at(hex(0xf0347a), 50), (Rgba{120, 26, 61, 128}));
  EXPECT_EQ(color_at(hex(0xc8155a), 22), (Rgba{44, 5, 20, 56}));
  EXPECT_EQ(color_at(hex(0xf0347a), 75), (Rgba{180, 39, 92, 191}));
}

TEST(WindowWidgets, TrimPointZero) {
  struct Row {
    std::string_view in, out;
  } const rows[] = {{"-12.0", "-12"}, {"1.50", "1.50"}, {"5.0", "5"}, {".0", ".0"}, {"-.0", "-.0"}, {"1e5.0", "1e5.0"},
                    {"3.0", "3"}, {"-0.0", "-0"}, {"12.00", "12.00"}, {"1.0.0", "1.0.0"}, {"+1.0", "+1.0"}, {"", ""}};
  for (const Row& row : rows) EXPECT_EQ(trim_point_zero(row.in), row.out) << row.in;
}

// The filter the program installs while automated: what the user does with
// the pointer, the keys, touch and dragged files never reaches the toolkit;
// the window's own events (resize, expose, quit, repaint requests) do.
TEST(WindowHooks, SdlFilterWhileAutomated) {
  struct Case {
    Uint32 type;
    bool kept;
  };
  const Case cases[] = {
      {SDL_MOUSEMOTION, false}, {SDL_MOUSEBUTTONDOWN, false}, {SDL_MOUSEBUTTONUP, false}, {SDL_MOUSEWHEEL, false},
      {SDL_KEYDOWN, false},     {SDL_KEYUP, false},           {SDL_TEXTINPUT, false},     {SDL_TEXTEDITING, false},
      {SDL_DROPFILE, false},    {SDL_DROPTEXT, false},        {SDL_DROPBEGIN, false},     {SDL_DROPCOMPLETE, false},
      {SDL_FINGERDOWN, false},  {SDL_FINGERUP, false},        {SDL_FINGERMOTION, false},  {SDL_QUIT, true},
      {SDL_WINDOWEVENT, true},  {SDL_USEREVENT, true},        {SDL_RENDER_TARGETS_RESET, true},
  };
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = c.type;
    EXPECT_EQ(keep_sdl_event_when_automated(event), c.kept) << "event type " << c.type;
  }
}

TEST(WindowHooks, RawInputWhileAutomated) {
  DesktopApp app;
  RawInput input;
  input.events = {PointerMoved{3, 4}, PointerButton{1, true}, KeyEvent{SDL_SCANCODE_A, true}, ScreenshotReply{2, 2, nullptr},
                  TextEvent{"x"}};
  input.modifiers = Modifiers{true, true, true, true, true};
  input.dropped_files = {"a.png"};
  input.hovered_files = {"b.png"};
  const RawInput untouched = input;
  app_raw_input_hook(app, input);
  EXPECT_EQ(input.events.size(), untouched.events.size());
  EXPECT_EQ(input.modifiers, untouched.modifiers);
  app.automated = true;
  app_raw_input_hook(app, input);
  ASSERT_EQ(input.events.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ScreenshotReply>(input.events[0]));
  EXPECT_TRUE(std::holds_alternative<PointerGone>(input.events[1]));
  EXPECT_EQ(input.modifiers, Modifiers{});
  EXPECT_TRUE(input.dropped_files.empty());
  EXPECT_TRUE(input.hovered_files.empty());
  RawInput empty;
  app_raw_input_hook(app, empty);
  ASSERT_EQ(empty.events.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<PointerGone>(empty.events[0]));
}

TEST(WindowScroll, RequestsAndItems) {
  DesktopApp app;
  app.last_screen.scroll_offsets["answer"] = 120.0f;
  struct Row {
    action::ScrollAmount amount;
    std::string area;
    float expect;
  } const rows[] = {
      {action::ScrollPoints{300}, "answer", 420.0f}, {action::ScrollPoints{-500}, "answer", 0.0f},
      {action::ScrollTop{}, "answer", 0.0f},         {action::ScrollBottom{}, "answer", 10000000.0f},
      {action::ScrollPoints{50}, "model", 50.0f},    {action::ScrollPoints{NAN}, "answer", 0.0f},
  };
  for (const Row& row : rows) {
    app.scroll_request = ScrollRequest{row.area, row.amount};
    EXPECT_FALSE(apply_scroll_request(app, "navigation").has_value());  // another area leaves it pending
    ASSERT_TRUE(app.scroll_request.has_value());
    EXPECT_EQ(apply_scroll_request(app, row.area), row.expect);
    EXPECT_FALSE(app.scroll_request.has_value());
  }
  remember_scroll_offset(app, "model", 10.0f);
  remember_scroll_offset(app, "model", 12.0f);
  EXPECT_EQ(app.screen.scroll_offsets.at("model"), 12.0f);
  const Rect clip{0, 100, 200, 300};
  record_screen_item(app, clip, "capability", "half in", std::string("civil_engineering/a"), 2, false, Rect{0, 280, 200, 320});
  record_screen_item(app, clip, "capability", "out", std::string("civil_engineering/b"), 2, false, Rect{0, 301, 200, 330});
  record_screen_item(app, clip, "topic", "touching", std::nullopt, 1, false, Rect{0, 80, 200, 100});
  ASSERT_EQ(app.screen.items.size(), 3u);
  EXPECT_TRUE(app.screen.items[0].visible);
  EXPECT_FALSE(app.screen.items[1].visible);
  EXPECT_TRUE(app.screen.items[2].visible);
}

} // namespace
} // namespace zu::desktop
