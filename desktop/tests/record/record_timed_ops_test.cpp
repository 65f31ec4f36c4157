//===- record_timed_ops_test.cpp - Holds, waits, chapters, zooms, rings ----===//
#include "record/timed_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "record/compose.h"
#include "narrate/timing.h"
#include "support/record_support.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using testing::solid_picture;

Recorder recorder(std::uint32_t fps = 30) {
  TextResult<Recorder> r = start_recording(RecordingSettings{"", fps}, solid_picture(64, 36, {20, 30, 40, 255}));
  return std::move(r).value();
}

// Frames go to a folder that is not there: the first frame that must be
// stored fails with "could not write …".
void fail_frames(Recorder& r) {
  ToFrames out;
  out.folder = fs::temp_directory_path() / "zu-record-timed-missing" / "nowhere";
  r.output = std::move(out);
}

::testing::AssertionResult near_view(const WindowRect& got, const WindowRect& want) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(got[i] - want[i]) > 1e-6f) {
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3]
                                           << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Seconds and milliseconds become frames at the recording's rate.
TEST(RecordTimed, HoldsAndWaits) {
  struct Row {
    const char* name;
    std::uint32_t fps;
    std::optional<float> seconds;  // record_for_seconds, or record_for_ms
    std::uint64_t ms;
    std::uint64_t frames;
  };
  const Row rows[] = {
      {"1.2 s", 30, 1.2f, 0, 36},
      {"-1 s", 30, -1.0f, 0, 0},
      {"NaN s", 30, std::numeric_limits<float>::quiet_NaN(), 0, 0},
      {"0.5 s at 1", 1, 0.5f, 0, 1},
      {"50 ms", 30, std::nullopt, 50, 2},
      {"10 ms", 30, std::nullopt, 10, 0},
      {"16 ms", 30, std::nullopt, 16, 0},
      {"17 ms", 30, std::nullopt, 17, 1},
      {"1000 ms at 120", 120, std::nullopt, 1000, 120},
  };
  for (const Row& row : rows) {
    Recorder r = recorder(row.fps);
    const TextResult<Ok> held = row.seconds ? record_for_seconds(r, *row.seconds) : record_for_ms(r, row.ms);
    EXPECT_TRUE(held.ok()) << row.name;
    EXPECT_EQ(r.frame_count, row.frames) << row.name;
  }
}

// The first failed frame ends a hold; frames before it stay counted.
TEST(RecordTimed, HoldStopsAtTheFirstError) {
  Recorder r = recorder();
  fail_frames(r);
  const TextResult<Ok> held = record_for_seconds(r, 1.0f);
  ASSERT_FALSE(held.ok());
  EXPECT_EQ(held.message().rfind("could not write ", 0), 0u) << held.message();
  EXPECT_EQ(r.frame_count, 0u);
  EXPECT_FALSE(record_for_ms(r, 1000).ok());
  EXPECT_EQ(r.frame_count, 0u);
}

TEST(RecordTimed, SpeechSeconds) {
  EXPECT_EQ(narrate::estimate_speech_seconds(""), 2.5f);
  EXPECT_EQ(narrate::estimate_speech_seconds("one two three four five six seven eight nine ten eleven twelve thirteen"), 6.0f);
}

// The view a zoom ends on, after a zoom of no time (one frame).
TEST(RecordTimed, ZoomTargets) {
  struct Row {
    const char* name;
    std::optional<WindowRect> region;
    WindowRect view;
  };
  const Row rows[] = {
      {"small, centred", WindowRect{0.45f, 0.45f, 0.1f, 0.1f}, {0.34f, 0.34f, 0.32f, 0.32f}},
      {"too wide", WindowRect{0.0f, 0.0f, 0.9f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}},
      {"at the right edge", WindowRect{0.9f, 0.2f, 0.1f, 0.1f}, {0.68f, 0.09f, 0.32f, 0.32f}},
      {"past the top left", WindowRect{-0.2f, -0.1f, 0.1f, 0.1f}, {0.0f, 0.0f, 0.32f, 0.32f}},
      {"enlarged by 16%", WindowRect{0.2f, 0.3f, 0.5f, 0.25f}, {0.16f, 0.135f, 0.58f, 0.58f}},
      {"taller than wide", WindowRect{0.1f, 0.1f, 0.2f, 0.6f}, {0.0f, 0.052f, 0.696f, 0.696f}},
      {"no region", std::nullopt, {0.0f, 0.0f, 1.0f, 1.0f}},
  };
  for (const Row& row : rows) {
    Recorder r = recorder();
    r.view_rect = {0.1f, 0.2f, 0.5f, 0.5f};
    ASSERT_TRUE(zoom_to_region(r, row.region, 0.0f).ok()) << row.name;
    EXPECT_EQ(r.frame_count, 1u) << row.name;
    EXPECT_TRUE(near_view(r.view_rect, row.view)) << row.name;
  }
}

// 0.9 s at 30 fps: 27 frames easing from the old view to the new one, the
// last exactly on the target; the frames show the view of their moment.
TEST(RecordTimed, ZoomEases) {
  Recorder r = recorder();
  const WindowRect target{0.34f, 0.34f, 0.32f, 0.32f};
  ASSERT_TRUE(zoom_to_region(r, WindowRect{0.45f, 0.45f, 0.1f, 0.1f}, 0.9f).ok());
  EXPECT_EQ(r.frame_count, 27u);
  EXPECT_EQ(r.distinct_frames, 1u) << "a solid picture looks the same in every view";
  EXPECT_EQ(r.view_rect, target);
  EXPECT_NE(r.last_key.find(fmt::format("{},{},{},{}", target[0], target[1], target[2], target[3])), std::string::npos)
      << r.last_key;
  // Back out, over a zero-length zoom: one frame.
  ASSERT_TRUE(zoom_to_region(r, std::nullopt, -3.0f).ok());
  EXPECT_EQ(r.frame_count, 28u);
  EXPECT_EQ(r.view_rect, (WindowRect{0.0f, 0.0f, 1.0f, 1.0f}));
}

// A failed frame leaves the view where it got to: the first step of the
// ease, (3 - 2g) g^2 of the way with g = 1/27.
TEST(RecordTimed, ZoomStopsWhereItFailed) {
  Recorder r = recorder();
  fail_frames(r);
  const TextResult<Ok> zoomed = zoom_to_region(r, WindowRect{0.45f, 0.45f, 0.1f, 0.1f}, 0.9f);
  ASSERT_FALSE(zoomed.ok());
  EXPECT_EQ(r.frame_count, 0u);
  const double g = 1.0 / 27, e = (3 - 2 * g) * g * g;
  EXPECT_NEAR(r.view_rect[0], 0.34 * e, 1e-6);
  EXPECT_NEAR(r.view_rect[2], 1 - 0.68 * e, 1e-6);
  EXPECT_NE(r.view_rect[2], 0.32f);
}

// A chapter waits for the narration still speaking; a blank title marks nothing.
TEST(RecordTimed, Chapters) {
  struct Row {
    const char* name;
    std::uint64_t at, narration_until;
    const char* title;
    std::uint64_t frames_after;
    std::optional<std::string> marked;
  };
  const Row rows[] = {
      {"no narration", 40, 0, "Intro", 40, "Intro"},
      {"narration over", 40, 40, "Intro", 40, "Intro"},
      {"narration playing", 40, 55, "  Second part \t", 55, "Second part"},
      {"spaces only", 40, 0, "   ", 40, std::nullopt},
      {"spaces while narrating", 40, 50, " \u00a0", 50, std::nullopt},
  };
  for (const Row& row : rows) {
    Recorder r = recorder();
    r.frame_count = row.at;
    r.narration_until = row.narration_until;
    ASSERT_TRUE(start_chapter(r, row.title).ok()) << row.name;
    EXPECT_EQ(r.frame_count, row.frames_after) << row.name;
    if (!row.marked) {
      EXPECT_TRUE(r.chapters.empty()) << row.name;
      continue;
    }
    ASSERT_EQ(r.chapters.size(), 1u) << row.name;
    EXPECT_EQ(r.chapters[0].frame, row.frames_after) << row.name;
    EXPECT_EQ(r.chapters[0].title, *row.marked) << row.name;
  }
}

// Marks keep the order they were added in, whatever their frames.
TEST(RecordTimed, ChapterMarksInOrder) {
  Recorder r = recorder();
  r.frame_count = 90;
  add_chapter_mark(r, "B");
  r.frame_count = 30;
  add_chapter_mark(r, "A");
  add_chapter_mark(r, "");
  ASSERT_EQ(r.chapters.size(), 2u);
  EXPECT_EQ(r.chapters[0].title, "B");
  EXPECT_EQ(r.chapters[1].frame, 30u);
}

// A frame that fails while the narration plays out adds no chapter.
TEST(RecordTimed, ChapterNotAddedOnError) {
  Recorder r = recorder();
  fail_frames(r);
  r.narration_until = 10;
  ASSERT_FALSE(start_chapter(r, "Intro").ok());
  EXPECT_TRUE(r.chapters.empty());
}

// A ring of 1.5 s lasts 45 frames from the current one; 0 s sets a ring that
// never shows; a new ring replaces the one in progress.
TEST(RecordTimed, Highlight) {
  Recorder r = recorder();
  r.frame_count = 10;
  const WindowRect rect{0.1f, 0.2f, 0.3f, 0.4f};
  ASSERT_TRUE(record_highlight(r, rect, 1.5f).ok());
  EXPECT_EQ(r.frame_count, 55u);
  ASSERT_TRUE(r.highlight);
  EXPECT_EQ(r.highlight->rect, rect);
  EXPECT_EQ(r.highlight->start_frame, 10u);
  EXPECT_EQ(r.highlight->end_frame, 55u);
  EXPECT_NE(r.last_key.find(":ring"), std::string::npos);
  EXPECT_NE(r.last_key.find(":0.125"), std::string::npos) << "the last frame of the ring: " << r.last_key;

  r.highlight = HighlightRing{rect, 50, 200};
  ASSERT_TRUE(record_highlight(r, {0.5f, 0.5f, 0.1f, 0.1f}, 0.0f).ok());
  EXPECT_EQ(r.frame_count, 55u);
  ASSERT_TRUE(r.highlight);
  EXPECT_EQ(r.highlight->start_frame, 55u);
  EXPECT_EQ(r.highlight->end_frame, 55u);
  ASSERT_TRUE(record_frame(r).ok());
  EXPECT_EQ(r.last_key.find(":ring"), std::string::npos);
}

TEST(RecordTimed, HighlightStopsAtTheFirstError) {
  Recorder r = recorder();
  fail_frames(r);
  ASSERT_FALSE(record_highlight(r, {0.1f, 0.1f, 0.2f, 0.2f}, 1.0f).ok());
  EXPECT_EQ(r.frame_count, 0u);
  ASSERT_TRUE(r.highlight);
  EXPECT_EQ(r.highlight->end_frame, 30u);
}

} // namespace
} // namespace zu::desktop::record
