//===- figure_clock_test.cpp - Tests that the figures' clock is off in test programs --===//
//
// The figures' wall-clock window is off for this whole test program: tests
// of what figures show must give the same verdict on a busy machine. The
// program's own runs get the same from ZUMIRA_FIGURE_CLOCK=off (set by the
// test registration).
#include <gtest/gtest.h>

#include "zu/base/json.h"
#include "zu/figures/chooser.h"
#include "zu/figures/figure_request.h"

namespace zu::desktop {
namespace {

class FiguresWithoutClock : public ::testing::Environment {
 public:
  void SetUp() override { figures::set_default_figure_clock(false); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FiguresWithoutClock);

// A request that says nothing of the clock is then read as "clock": false,
// and one that says true keeps it.
TEST(FigureClock, ARequestWithoutClockTakesTheProcessDefault) {
  ASSERT_FALSE(figures::default_figure_clock());
  const JsonValue silent = json_parse(R"({"key":"manning_velocity","inputs":{"R":"0.8 m"}})").value();
  EXPECT_FALSE(figures::read_figure_request(silent).limits.clock);
  const JsonValue on = json_parse(R"({"key":"manning_velocity","clock":true})").value();
  EXPECT_TRUE(figures::read_figure_request(on).limits.clock);
  figures::set_default_figure_clock(true);
  EXPECT_TRUE(figures::read_figure_request(silent).limits.clock);
  figures::set_default_figure_clock(false);
}

} // namespace
} // namespace zu::desktop
