//===- record_driver_test.cpp - The recorder as the step scheduler drives it -===//
#include "record/run_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "record/frames.h"
#include "narrate/timing.h"
#include "support/record_support.h"
#include "zu/base/json.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::ScopedEnv;
using testing::solid_picture;
using testing::solid_pixels;

RecorderDriver driver(std::uint32_t fps = 30, RecorderOutput output = Discard{}) {
  TextResult<Recorder> r = start_recording(RecordingSettings{"", fps}, solid_picture(64, 36, {1, 2, 3, 4}));
  Recorder rec = std::move(r).value();
  // The output is swapped in after the start, so start_recording prepares nothing for it; a test
  // that passes a frames folder must create that folder itself.
  rec.output = std::move(output);
  return RecorderDriver(std::move(rec));
}

// Seconds and milliseconds become frames at the recording's rate.
TEST(RecordDriver, TimedHoldsCountFrames) {
  struct Row {
    const char* name;
    std::uint32_t fps;
    float seconds;       // record_for_seconds, or
    std::uint64_t ms;    // record_for_ms when seconds is NaN
    std::uint64_t frames;
  };
  // NaN marks a row that uses the ms field. No ordinary number would do, since 0 and -1 seconds
  // are inputs under test; and because NaN never equals itself, the loop has to ask std::isnan.
  const float ms = std::numeric_limits<float>::quiet_NaN();
  // Halves round up: 0.25 s at 2 fps is 0.5 of a frame and gives 1, 50 ms at 30 fps is 1.5 and
  // gives 2, while 10 ms is 0.3 and gives 0. Zero and negative times succeed and write nothing.
  const Row rows[] = {
      {"1.2 s", 30, 1.2f, 0, 36},       {"-1 s", 30, -1.0f, 0, 0},  {"0 s", 30, 0.0f, 0, 0},
      {"half a frame", 2, 0.25f, 0, 1}, {"50 ms", 30, ms, 50, 2},   {"10 ms", 30, ms, 10, 0},
      {"1000 ms", 30, ms, 1000, 30},    {"0 ms", 30, ms, 0, 0},     {"1 s at 120", 120, 1.0f, 0, 120},
  };
  for (const Row& row : rows) {
    RecorderDriver d = driver(row.fps);
    const TextResult<Ok> held = std::isnan(row.seconds) ? d.record_for_ms(row.ms) : d.record_for_seconds(row.seconds);
    EXPECT_TRUE(held.ok()) << row.name;
    EXPECT_EQ(d.frames_written(), row.frames) << row.name;
  }
}

TEST(RecordDriver, FramesForSeconds) {
  // NaN cannot be a seconds row in the table above, so the conversion is called directly here.
  EXPECT_EQ(narrate::frames_for_seconds(std::numeric_limits<float>::quiet_NaN(), 30), 0u);
  // 1e30 s at 120 fps is far beyond 64 bits; the count must stop at the largest value, as
  // converting such a float to an integer is undefined in C++.
  EXPECT_EQ(narrate::frames_for_seconds(1e30f, 120), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(narrate::frames_for_seconds(0.05f, 30), 2u);
}

// A held picture is one distinct frame; a new picture another.
TEST(RecordDriver, FramesAreTheWindowPicture) {
  RecorderDriver d = driver();
  ASSERT_TRUE(d.record_for_seconds(0.1f).ok());
  d.set_window_picture(solid_picture(64, 36, {9, 9, 9, 0}));
  ASSERT_TRUE(d.record_frame().ok());
  // 0.1 s at 30 fps is 3 frames of the first picture, plus 1 of the new one.
  EXPECT_EQ(d.frames_written(), 4u);
  EXPECT_EQ(d.recorder().distinct_frames, 2u);
  // The picture's alpha of 0 comes out as 255: recorded frames are opaque whatever the window's
  // alpha.
  EXPECT_EQ(d.recorder().last_frame, solid_pixels(64, 36, {9, 9, 9, 255}));
}

// A resized window is stretched over the frame, which keeps its size.
TEST(RecordDriver, PictureOfAnotherSize) {
  RecorderDriver d = driver();
  // One flat colour keeps its value under stretching, so the expected pixels do not depend on how
  // the scaling samples.
  d.set_window_picture(solid_picture(2, 3, {7, 7, 7, 7}));
  ASSERT_TRUE(d.record_frame().ok());
  EXPECT_EQ(d.recorder().last_frame, solid_pixels(64, 36, {7, 7, 7, 255}));
}

// The scheduler's fields land in the recorder.
TEST(RecordDriver, SchedulerFields) {
  RecorderDriver d = driver();
  EXPECT_EQ(d.pointer(), std::nullopt);
  d.set_pointer(0.25f, 0.5f);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(d.pointer(), (std::pair{0.25f, 0.5f}));
  d.mark_target({0.1f, 0.2f, 0.3f, 0.4f}, 5, 9);
  ASSERT_TRUE(d.recorder().highlight);
  EXPECT_EQ(d.recorder().highlight->rect, (WindowRect{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(d.recorder().highlight->end_frame, 9u);
  d.set_target({0.5f, 0.5f, 0.1f, 0.1f});
  EXPECT_EQ(d.recorder().pointer_target, (WindowRect{0.5f, 0.5f, 0.1f, 0.1f}));
  d.set_click(0.3f, 0.4f, 7);
  EXPECT_EQ(d.recorder().click_mark->frame, 7u);
  d.set_dark(false);
  EXPECT_FALSE(d.recorder().dark_cards);
  narrate::NarrationSettings n;
  n.pad = 1.5f;
  d.set_narration(n);
  EXPECT_EQ(d.recorder().narration, n);
}

// Cards and narration reach the recorder; the silent-narration notice is
// the run's, shared by the drivers of its recordings.
TEST(RecordDriver, CardsAndNarration) {
  // Built by hand rather than with driver(), because the test keeps its own pointer to the flag
  // and sees the driver set it.
  auto notice = std::make_shared<bool>(false);
  TextResult<Recorder> r = start_recording(RecordingSettings{"", 30}, solid_picture(64, 36, {1, 2, 3, 4}));
  RecorderDriver d(std::move(r).value(), notice);
  EXPECT_TRUE(d.draw_title_card("T", "S", std::string("One"), 1.0f).ok());
  EXPECT_EQ(d.frames_written(), 30u);
  ASSERT_EQ(d.recorder().chapters.size(), 1u);
  EXPECT_TRUE(d.draw_caption_card("a caption", 2.0f).ok());
  ASSERT_EQ(d.recorder().caption_cues.size(), 1u);
  // The title card took frames 0 to 29, so a 2 s caption starts at 30 and ends at 30 + 60 = 90.
  EXPECT_EQ(d.recorder().caption_cues[0].end_frame, 90u);
  // No text-to-speech command: silent, timed from its words (5 / 2.5 s).
  const TextResult<JsonValue> said = d.narrate_text("one two three four five", std::nullopt, true);
  ASSERT_TRUE(said.ok()) << said.message();
  // Silent narration is still a success; the reply's "spoken" is what tells the caller that no
  // voice was made.
  EXPECT_EQ(said.value().find("spoken")->as_bool(), false);
  EXPECT_TRUE(*notice);
  ASSERT_EQ(d.recorder().narration_cues.size(), 1u);
  // The caption on screen finished first: the narration starts at its end.
  EXPECT_EQ(d.recorder().narration_cues[0].start_frame, 90u);
  const TextResult<JsonValue> finished = d.finish(automation::RecordingEnd::Stopped);
  ASSERT_TRUE(finished.ok()) << finished.message();
  EXPECT_NE(finished.value().find("frames"), nullptr);
}

// Chapters, zooms and rings record through the composed frames.
TEST(RecordDriver, TimedOperations) {
  RecorderDriver d = driver();
  EXPECT_TRUE(d.start_chapter(" One ").ok());
  ASSERT_EQ(d.recorder().chapters.size(), 1u);
  EXPECT_EQ(d.recorder().chapters[0].title, "One");
  EXPECT_TRUE(d.zoom_to_region(automation::FrameRect{0.45f, 0.45f, 0.1f, 0.1f}, 0.9f).ok());
  // 0.9 s at 30 fps is 27 frames, so starting the chapter wrote none.
  EXPECT_EQ(d.frames_written(), 27u);
  // The region is 0.1 wide but the view settles at 0.32: a zoom does not close in on a small
  // region exactly.
  EXPECT_FLOAT_EQ(d.recorder().view_rect[2], 0.32f);
  EXPECT_TRUE(d.zoom_to_region(std::nullopt, 0.0f).ok());
  EXPECT_EQ(d.recorder().view_rect, (WindowRect{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(d.record_highlight({0.1f, 0.2f, 0.3f, 0.4f}, 1.5f).ok());
  // 27 frames so far and 45 for the 1.5 s ring make 72; the one left over comes from the
  // zero-second zoom or the ring, and this total does not tell which.
  EXPECT_EQ(d.frames_written(), 73u);
  ASSERT_TRUE(d.recorder().highlight);
  EXPECT_EQ(d.recorder().highlight->rect, (WindowRect{0.1f, 0.2f, 0.3f, 0.4f}));
  d.set_pointer(0.5f, 0.5f);
  ASSERT_TRUE(d.record_frame().ok());
  EXPECT_NE(d.recorder().last_frame, solid_pixels(64, 36, {1, 2, 3, 255})) << "the pointer is drawn";
}

// Without a file the reply holds the counts alone.
TEST(RecordDriverFinish, Discard) {
  struct Row {
    std::uint64_t frames;
    // Kept as text because the reply's exact digits are checked: 1 frame at 30 fps is 0.0333...
    // and is written 0.033, while zero still has a decimal.
    const char* seconds;
  };
  for (const Row row : {Row{45, "1.5"}, Row{1, "0.033"}, Row{0, "0.0"}}) {
    RecorderDriver d = driver();
    for (std::uint64_t i = 0; i < row.frames; ++i) ASSERT_TRUE(d.record_frame().ok());
    const TextResult<JsonValue> done = d.finish(automation::RecordingEnd::Stopped);
    ASSERT_TRUE(done.ok()) << done.message();
    const std::string digest = fmt::format("{:016x}", d.recorder().digest);
    // Comparing the whole text also fixes the order of the keys and shows that no file key slipped
    // in.
    EXPECT_EQ(json_write(done.value()),
              fmt::format("{{\"frames\":{},\"fps\":30,\"seconds\":{},\"width\":64,\"height\":36,"
                          "\"distinct_frames\":{},\"digest\":\"{}\"}}",
                          row.frames, row.seconds, row.frames > 0 ? 1 : 0, digest));
  }
}

// A frames folder gets its list, with the last PNG named twice.
TEST(RecordDriverFinish, FramesFolder) {
  const fs::path dir = testing::fresh_folder("zu-record-finish");
  ToFrames out;
  out.folder = dir / "talk_frames";
  out.video = dir / "talk.mp4";
  fs::create_directories(out.folder);
  RecorderDriver d = driver(30, std::move(out));
  ASSERT_TRUE(d.record_for_seconds(0.1f).ok());
  const TextResult<JsonValue> done = d.finish(automation::RecordingEnd::Stopped);
  ASSERT_TRUE(done.ok()) << done.message();
  // Three equal frames share one PNG that lasts 0.1 s. The repeated last entry is there because
  // ffmpeg's concat reader may otherwise not honour the final duration.
  EXPECT_EQ(read_text(dir / "talk_frames" / "frames.txt"),
            "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.100000\nfile 'f000001.png'\n");
  const JsonValue& reply = done.value();
  EXPECT_EQ(json_write(*reply.find("frames_folder")), "\"" + (dir / "talk_frames").string() + "\"");
  EXPECT_EQ(json_write(*reply.find("frames_written")), "1");
  // The pad filter rounds odd sizes up to even ones, which yuv420p needs: a width of 65 becomes
  // ceil(32.5) * 2 = 66.
  EXPECT_EQ(reply.find("make_video")->as_string(),
            "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps=30,pad=ceil(iw/2)*2:ceil(ih/2)*2\" -c:v libx264 "
            "-crf 18 -pix_fmt yuv420p -movflags +faststart \"talk.mp4\"");
  EXPECT_EQ(reply.find("note")->as_string(),
            "ffmpeg was not found: the frames and frames.txt are written; run make_video in that folder");
  EXPECT_EQ(reply.find("file"), nullptr);
  fs::remove_all(dir);
}

class RecordDriverEncoder : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-record-driver"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The encoder is closed and waited for; its file is the reply's.
TEST_F(RecordDriverEncoder, FinishWaitsForTheEncoder) {
  const ScopedEnv named("ZUMIRA_FFMPEG", testing::fake_ffmpeg(dir_));
  const fs::path video = dir_ / "v.mp4";
  auto started = recorder_starter()(automation::RecordingRequest{video.string(), 30, 1.2f, true, false, true,
                                                                 solid_picture(64, 36, {0, 0, 0, 0})});
  ASSERT_TRUE(started.ok()) << started.message();
  automation::RunRecorder& d = *started.value();
  EXPECT_EQ(d.frame_width(), 64u);
  EXPECT_EQ(d.fps(), 30u);
  ASSERT_TRUE(d.record_for_seconds(1.0f).ok());
  const TextResult<JsonValue> done = d.finish(automation::RecordingEnd::Stopped);
  ASSERT_TRUE(done.ok()) << done.message();
  EXPECT_EQ(done.value().find("file")->as_string(), video.string());
  // 30 frames of 64 x 36 pixels at 4 bytes are 276,480 bytes. The count is read straight after
  // finish, so it also depends on the encoder having ended by then.
  EXPECT_EQ(std::stoul(read_text(dir_ / "bytes.txt")), 276'480u);
  EXPECT_TRUE(fs::exists(video));
}

// An encoder that fails leaves no video that looks finished.
TEST_F(RecordDriverEncoder, FailedEncoderRemovesTheVideo) {
  const ScopedEnv named("ZUMIRA_FFMPEG", testing::fake_ffmpeg(dir_, 1));
  const fs::path video = dir_ / "v.mp4";
  auto started = recorder_starter()(automation::RecordingRequest{video.string(), 30, 1.2f, true, false, true,
                                                                 solid_picture(64, 36, {0, 0, 0, 0})});
  ASSERT_TRUE(started.ok()) << started.message();
  // One frame is needed to reach the encoder's own failure, since a file recording without frames
  // is refused with a different message.
  ASSERT_TRUE(started.value()->record_frame().ok());
  const TextResult<JsonValue> done = started.value()->finish(automation::RecordingEnd::Stopped);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.message(), "ffmpeg could not write " + video.string() + " (exit status: 1)");
  EXPECT_FALSE(fs::exists(video));
}

// A refused start is the step's message.
TEST(RecordDriverStart, Refused) {
  auto started = recorder_starter()(
      automation::RecordingRequest{"", 0, 1.2f, true, false, true, solid_picture(4, 4, {0, 0, 0, 0})});
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.message(), "0: frames a second, 1 to 120");
}

} // namespace
} // namespace zu::desktop::record
