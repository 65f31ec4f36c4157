//===- automation_idle_test.cpp - Tests of the idle test's conditions -----===//
//
// The idle test: each of its conditions alone makes the window busy, and a
// set goes through the compute delay, the computation and the figures'
// pictures before the window is idle again (driven frame by frame with an
// injected clock).
#include <gtest/gtest.h>

#include <functional>

#include "action/action.h"
#include "app/app_state.h"
#include "app/apply_action.h"
#include "app/start_work.h"
#include "automation/idle.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

using namespace std::chrono_literals;

class AutomationIdle : public testing::FrameTest {};

struct Condition {
  const char* name;
  std::function<void(DesktopApp&)> make_busy;
  bool counts_without_page;
};

const Condition kConditions[] = {
    {"a question being read", [](DesktopApp& a) { a.reading_busy = true; }, true},
    {"the compute delay running", [](DesktopApp& a) { a.last_input_change = Clock::now(); }, true},
    {"a queued action", [](DesktopApp& a) { a.pending.push_back(action::Compute{}); }, true},
    {"a scroll request", [](DesktopApp& a) { a.scroll_request = ScrollRequest{"inputs", action::ScrollTop{}}; }, true},
    {"a computation running", [](DesktopApp& a) { if (a.page()) a.page()->computing = true; }, false},
    {"a card picture pending",
     [](DesktopApp& a) {
       if (a.page()) a.page()->figures.back().card_slot.waiting = true;
     },
     false},
    {"an enlarged picture pending",
     [](DesktopApp& a) {
       if (a.page()) a.page()->figures.back().enlarged_slot.waiting = true;
     },
     false},
};

// Each condition alone, on a capability page with two figures.
TEST_F(AutomationIdle, EachConditionAloneMakesBusyOnAPage) {
  DesktopApp& app = make();
  app.reading_busy = false;
  for (const Condition& c : kConditions) {
    open_first_capability();
    held_.jobs.clear();
    app.page()->figures.resize(2);
    EXPECT_TRUE(window_is_idle(app)) << c.name;
    c.make_busy(app);
    EXPECT_FALSE(window_is_idle(app)) << c.name;
    app.pending.clear();
    app.scroll_request.reset();
    app.last_input_change.reset();
    app.reading_busy = false;
  }
}

// Home and the model page: only the first four conditions count.
TEST_F(AutomationIdle, WithoutAPageOnlyTheFirstFourCount) {
  DesktopApp& app = make();
  for (const AppView& view : {AppView(HomeView{}), AppView(OverviewView{kCivilModelId})}) {
    for (const Condition& c : kConditions) {
      app.view = std::holds_alternative<HomeView>(view) ? AppView(HomeView{}) : AppView(OverviewView{kCivilModelId});
      app.reading_busy = false;
      app.pending.clear();
      app.scroll_request.reset();
      app.last_input_change.reset();
      ASSERT_TRUE(window_is_idle(app)) << c.name;
      c.make_busy(app);
      EXPECT_EQ(window_is_idle(app), !c.counts_without_page) << c.name;
    }
  }
}

// A set: busy through the 350 ms delay, the computation, and until both
// pictures of every figure are in; then idle.
TEST_F(AutomationIdle, SetStaysBusyUntilTheFiguresAreDrawn) {
  DesktopApp& app = make();
  app.reading_busy = false;
  open_first_capability();
  held_.jobs.clear();
  const Clock::time_point t0 = Clock::now();
  frame(1320, 860, {}, false, false, t0);
  ASSERT_TRUE(window_is_idle(app));
  const std::string symbol = app.page()->form.fields.front().symbol;
  app.pending.push_back(action::Set{symbol, "2", std::nullopt});
  EXPECT_FALSE(window_is_idle(app));
  frame(1320, 860, {}, false, false, t0);
  // The set applied at the frame's end; its delay counts from t0.
  app.last_input_change = t0;
  for (auto at : {0ms, 100ms, 349ms}) {
    frame(1320, 860, {}, false, false, t0 + at);
    EXPECT_FALSE(window_is_idle(app)) << at.count();
    EXPECT_EQ(app.compute_generation, 0u);
  }
  frame(1320, 860, {}, false, false, t0 + 350ms);
  ASSERT_EQ(app.compute_generation, 1u);
  EXPECT_TRUE(app.page()->computing);
  EXPECT_FALSE(window_is_idle(app));
  held_.jobs.clear();
  // The answer with two figures whose pictures are still being drawn.
  Computed done;
  done.result.outcome = Outcome::Solved;
  done.result.solved = true;
  done.generation = 1;
  done.figures.resize(2);
  app.worker_tx.send(done);
  frame(1320, 860, {}, false, false, t0 + 400ms);
  ASSERT_FALSE(app.page()->computing);
  ASSERT_EQ(app.page()->figures.size(), 2u);
  // Which rasters the figures card asks for is the card's matter; here each
  // picture waits in turn, and the window is idle once none does.
  CapabilityPage& page = *app.page();
  const auto settle = [&] {
    for (PageFigure& f : page.figures) f.card_slot.waiting = f.enlarged_slot.waiting = false;
  };
  settle();
  EXPECT_TRUE(window_is_idle(app));
  for (std::size_t i = 0; i < 2; ++i) {
    for (const bool enlarged : {false, true}) {
      settle();
      (enlarged ? page.figures[i].enlarged_slot : page.figures[i].card_slot).waiting = true;
      EXPECT_FALSE(window_is_idle(app)) << i << enlarged;
    }
  }
  held_.jobs.clear();
}

} // namespace
} // namespace zu::desktop
