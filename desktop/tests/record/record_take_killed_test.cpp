//===- record_take_killed_test.cpp - A narrated take killed at every step --===//
//
// A video recorded with captions and chapters, then a narrated second take
// of it (subtitles from the narration, a narration script, no chapters, the
// narration mixed in) killed at every write, fsync and rename of its files,
// then a third run of the same name: the names always hold one whole set,
// of the first take or of the second, no hidden file is left, and the
// user's own file beside them stays. Stand-in encoders (shell scripts)
// make each take's video from its frames, so a video is known by its bytes.
#include "record/finish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "record/compose.h"
#include "support/killed_at_every_step.h"
#include "support/process_util.h"
#include "support/record_support.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using Tree = testing::FileTree;

// Every name of the folder (the stand-in aside) with its bytes.
Tree tree_of(const fs::path& folder) { return testing::file_tree(folder, "encoder"); }

// Encodes by copying its input into the file named last; mixes by writing
// the video named first with "mixed" after it.
std::string take_encoder(const fs::path& dir) {
  return testing::write_program(dir / "encoder",
                                "PATH=/usr/bin:/bin\nfor a in \"$@\"; do last=$a; done\n"
                                "case \"$*\" in\n"
                                "  *rawvideo*) cat > \"$last\";;\n"
                                "  *) prev=; first=; for a in \"$@\"; do\n"
                                "       if [ \"$prev\" = -i ] && [ -z \"$first\" ]; then first=$a; fi; prev=$a; done\n"
                                "     { cat \"$first\"; printf mixed; } > \"$last\";;\n"
                                "esac\n");
}

// Half a second of a quiet tone.
SpokenClip tone() {
  SpokenClip clip;
  clip.sample_rate = 8000;
  for (int i = 0; i < 4000; ++i)
    clip.samples.push_back(static_cast<std::int16_t>(4000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 8000.0)));
  return clip;
}

// One take of v.mp4: the first with captions and chapters, the second
// narrated; whether it finished.
bool record_take(const fs::path& video, int take) {
  TextResult<Recorder> started = start_recording(RecordingSettings{video.string(), 30, false, false},
                                                 testing::solid_picture(16, 8, {90, 90, 90, 255}));
  if (!started.ok()) return false;
  Recorder r = std::move(started).value();
  r.narration.loudness = std::nullopt;
  if (take == 1) {
    r.caption_cues = {{0, 10, "A caption."}};
    r.chapters = {{0, "Start"}, {5, "Middle"}};
  } else {
    set_window_picture(r, testing::solid_picture(16, 8, {20, 40, 200, 255}));
    r.narration_cues = {{0, 12, "Spoken twice."}};
    r.spoken_clips = {tone()};
  }
  for (int i = 0; i < 15; ++i)
    if (!record_frame(r).ok()) return false;
  return finish_recording(std::move(r)).ok();
}

class RecordTakeKilled : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-take-killed"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Whatever step of the second take the kill comes at, a third run of the
// name (one that fails, so keeps nothing of its own) finds one whole set,
// and the set it finds is the second take's only once the second take has
// switched to it.
TEST_F(RecordTakeKilled, ANarratedTakeKilledAtAnyStepLeavesOneWholeSet) {
  const testing::ScopedEnv ffmpeg("ZUMIRA_FFMPEG", take_encoder(dir_));
  const fs::path video = dir_ / "v.mp4";
  const Tree users{{"notes.txt", "the user's notes"}};
  const auto with_users = [&](Tree tree) {
    tree.insert(users.begin(), users.end());
    return tree;
  };
  // The two takes' sets, made once without a kill.
  ASSERT_TRUE(record_take(video, 2));
  const Tree second = with_users(tree_of(dir_));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  take_encoder(dir_);
  std::ofstream(dir_ / "notes.txt") << "the user's notes";
  ASSERT_TRUE(record_take(video, 1));
  const Tree first = tree_of(dir_);
  ASSERT_EQ(first.count("v.chapters.txt"), 1u);
  ASSERT_EQ(second.count("v.narration.txt"), 1u);
  ASSERT_NE(first.at("v.mp4"), second.at("v.mp4"));
  const auto start_over = [&] {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    take_encoder(dir_);
    for (const auto& [name, text] : first) std::ofstream(dir_ / name) << text;
  };

  start_over();
  std::set<std::string> seen;
  const int steps = testing::kill_at_every_step(
      [&] { return record_take(video, 2); },
      [&](int step, bool killed) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        // The third run: its start settles the folder; it records and fails.
        TextResult<Recorder> third = start_recording(RecordingSettings{video.string(), 30, false, false},
                                                     testing::solid_picture(16, 8, {0, 0, 0, 255}));
        ASSERT_TRUE(third.ok()) << third.message();
        ASSERT_TRUE(record_frame(third.value()).ok());
        EXPECT_FALSE(finish_recording(std::move(third).value(), RecordingEnd::RunFailed).ok());
        const Tree left = tree_of(dir_);
        testing::note_whole_set(left, {{"first", first}, {"second", second}}, seen);
        if (!killed) EXPECT_EQ(left, second);
        start_over();
      });
  EXPECT_GT(steps, 15) << "the side files, the track, the mix's set and its journal";
  EXPECT_EQ(seen, (std::set<std::string>{"first", "second"}));
}

} // namespace
} // namespace zu::desktop::record
