//===- frame_watch_test.cpp - The bound on a renderer call, judged on a given clock -===//
#include "window/frame_watch.h"

#include <gtest/gtest.h>

#include "window/renderer.h"

namespace zu::desktop {
namespace {

using namespace std::chrono_literals;
using Clock = FrameWatch::Clock;

// The limit a run is given: a positive, finite number of seconds up to a
// day (rounded up to whole milliseconds), the default when unset or empty;
// any other text is no limit, and the program refuses it.
TEST(FrameWatch, TheLimitFromItsSetting) {
  const std::optional<std::chrono::milliseconds> refused;
  const struct {
    const char* text;
    std::optional<std::chrono::milliseconds> limit;
  } rows[] = {
      {nullptr, kDefaultFrameLimit}, {"5", 5000ms},   {"0.5", 500ms},    {"2.0001", 2001ms}, {"86400", 86'400'000ms},
      {"", kDefaultFrameLimit},      {"0", refused},  {"-3", refused},   {"-5", refused},    {"abc", refused},
      {"inf", refused},              {"nan", refused}, {"1e9", refused}, {"5 s", refused},   {"5s", refused},
      {"86400.001", refused},
  };
  for (const auto& row : rows)
    EXPECT_EQ(frame_limit_from(row.text), row.limit) << (row.text != nullptr ? row.text : "(unset)");
  EXPECT_EQ(kDefaultFrameLimit, 60s);
}

// A call is overdue only while it runs and only past the limit; the verdict
// names the renderer and the limit. Times are given, never waited for.
TEST(FrameWatch, OnlyACallPastTheLimitIsOverdue) {
  const Clock::time_point t0{};
  FrameWatch watch(60s);
  EXPECT_EQ(watch.overdue(t0 + 3600s), std::nullopt) << "nothing runs";
  watch.begin(kRendererVulkan, t0);
  EXPECT_EQ(watch.overdue(t0), std::nullopt);
  EXPECT_EQ(watch.overdue(t0 + 60s), std::nullopt) << "at the limit";
  EXPECT_EQ(watch.overdue(t0 + 60s + 1ms), "the vulkan renderer did not finish a frame within 60 s");
  watch.end();
  EXPECT_EQ(watch.overdue(t0 + 3600s), std::nullopt) << "the call ended";
  // The next call counts from its own start.
  watch.begin(kRendererPainter, t0 + 3600s);
  EXPECT_EQ(watch.overdue(t0 + 3659s), std::nullopt);
  EXPECT_EQ(watch.overdue(t0 + 3661s), "the glcore renderer did not finish a frame within 60 s");
  FrameWatch short_watch(500ms);
  short_watch.begin(kRendererGl, t0);
  EXPECT_EQ(short_watch.overdue(t0 + 501ms), "the gl renderer did not finish a frame within 0.5 s");
}

} // namespace
} // namespace zu::desktop
