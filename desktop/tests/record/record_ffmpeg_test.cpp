//===- record_ffmpeg_test.cpp - Recordings through the real ffmpeg ---------===//
//
// Needs ffmpeg and ffprobe (scripts/setup installs them); skipped without.
//
#include <gtest/gtest.h>

#include <filesystem>

#include "process/run_program.h"
#include "record/finish.h"
#include "record/frames.h"
#include "record/run_recorder.h"
#include "support/record_support.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::solid_picture;

// ffprobe's view of the first video stream and the file, one key=value a line.
std::string probe(const fs::path& video) {
  process::RunOptions o;
  o.argv = {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v",
            "-show_entries", "stream=codec_name,pix_fmt,width,height,nb_read_frames:format=duration,nb_streams",
            "-of", "default=noprint_wrappers=1", video.string()};
  o.out = process::Sink::Capture;
  o.limit = 60s;
  const process::RunResult r = process::run_program(o);
  if (!r.ok() || !r.value().status.success()) return "ffprobe failed";
  return r.value().out;
}

class RecordFfmpeg : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::installed("ffmpeg") || !testing::installed("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
    dir_ = testing::fresh_folder("zu-record-ffmpeg");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // 30 frames of 64 x 36, each a shade darker, then the input closed and waited for.
  static void record_second(const std::string& file) {
    TextResult<Recorder> r =
        start_recording(RecordingSettings{file, 30}, solid_picture(64, 36, {0, 0, 0, 255}));
    ASSERT_TRUE(r.ok()) << r.message();
    Recorder& rec = r.value();
    ASSERT_TRUE(std::holds_alternative<ToEncoder>(rec.output));
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(write_frame(rec, testing::solid_pixels(64, 36, {std::uint8_t(250 - 8 * i), 40, 90, 255}),
                            std::to_string(i)).ok());
    }
    // Finished, the encoder's temporary becomes the video.
    const TextResult<JsonValue> done = finish_recording(std::move(rec));
    ASSERT_TRUE(done.ok()) << done.message();
  }

  fs::path dir_;
};

TEST_F(RecordFfmpeg, OneSecondOfH264) {
  const ScopedEnv named("ZUMIRA_FFMPEG", std::nullopt);
  const fs::path video = dir_ / "clips" / "one.mp4";
  record_second(video.string());
  EXPECT_EQ(probe(video),
            "codec_name=h264\nwidth=64\nheight=36\npix_fmt=yuv420p\nnb_read_frames=30\nnb_streams=1\n"
            "duration=1.000000\n");
}

// Names that ffmpeg would read as an option or a protocol become those files.
TEST_F(RecordFfmpeg, RelativeNamesAreFiles) {
  const ScopedEnv named("ZUMIRA_FFMPEG", std::nullopt);
  ScopedCwd cwd(dir_);
  for (const char* name : {"-take.mp4", "a:b.mp4"}) {
    record_second(name);
    EXPECT_TRUE(fs::is_regular_file(dir_ / name)) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

} // namespace
} // namespace zu::desktop::record
