//===- record_start_test.cpp - Starting a recording and its window pictures -===//
//
// ffmpeg is a small script written by each test (it notes its probes, its
// arguments and the bytes it read), found through ZUMIRA_FFMPEG or a PATH
// that holds only the test's folder.
//
#include "process/write_file.h"
#include "record/recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "record/frames.h"
#include "record/video_tool.h"
#include "support/record_support.h"
#include "support/non_regular_files.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::fake_ffmpeg;
using testing::read_lines;
using testing::read_text;
using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::solid_picture;
using testing::solid_pixels;

class RecordStart : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_folder("zu-record-start");
    bin_ = dir_ / "bin";
    fs::create_directories(bin_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // PATH holds only the test's bin folder, ZUMIRA_FFMPEG as given.
  struct Lookup {
    ScopedEnv path;
    ScopedEnv named;
  };
  std::unique_ptr<Lookup> lookup(std::optional<std::string> named) {
    return std::unique_ptr<Lookup>(new Lookup{ScopedEnv("PATH", bin_.string()), ScopedEnv("ZUMIRA_FFMPEG", named)});
  }

  static TextResult<Recorder> start(std::string file, bool frames = false) {
    return start_recording(RecordingSettings{std::move(file), 30, true, frames, true},
                           solid_picture(64, 36, {1, 2, 3, 0}));
  }

  bool probed() const { return fs::exists(bin_ / "probes.txt"); }

  fs::path dir_, bin_;
};

// Waits for the fake encoder after closing its input.
void close_and_wait(Recorder& r) {
  process::Child& child = std::get<ToEncoder>(r.output).encoder;
  child.close_input();
  const auto status = child.wait(20s);
  ASSERT_TRUE(status.ok());
}

// No file: no output, no folder, and ffmpeg is not looked for.
TEST_F(RecordStart, EmptyFileDiscardsWithoutProbing) {
  fake_ffmpeg(bin_);
  const auto env = lookup(std::nullopt);
  const fs::path work = dir_ / "work";
  fs::create_directories(work);
  ScopedCwd cwd(work);
  TextResult<Recorder> r = start("");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_TRUE(std::holds_alternative<Discard>(r.value().output));
  EXPECT_FALSE(probed());
  EXPECT_TRUE(fs::is_empty(work));
}

// Which output a file gets, by what ffmpeg_available finds and the frames flag.
TEST_F(RecordStart, OutputByLookup) {
  struct Row {
    const char* name;
    bool ffmpeg_on_path;
    std::optional<std::string> named;  // ZUMIRA_FFMPEG; "@fake" is the test's script
    bool frames;
    bool encoder;
    bool probes;
  };
  const Row rows[] = {
      {"on the PATH", true, std::nullopt, false, true, true},
      {"frames asked for", true, std::nullopt, true, false, true},
      {"named and there", false, "@fake", false, true, false},
      {"named but missing, on the PATH", true, "/no/such/ffmpeg", false, true, true},
      {"named but missing, none on the PATH", false, "/no/such/ffmpeg", false, false, false},
      {"nowhere", false, std::nullopt, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(bin_);
    fs::create_directories(bin_);
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string fake = row.ffmpeg_on_path ? fake_ffmpeg(bin_) : fake_ffmpeg(elsewhere);
    const auto env = lookup(row.named == "@fake" ? std::optional<std::string>(fake) : row.named);
    const fs::path video = dir_ / "out" / "talk.mp4";
    TextResult<Recorder> r = start(video.string(), row.frames);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(std::holds_alternative<ToEncoder>(r.value().output), row.encoder);
    EXPECT_EQ(std::holds_alternative<ToFrames>(r.value().output), !row.encoder);
    // The frames gather in a temporary folder beside the frames folder's
    // name, which appears only when the recording is whole.
    EXPECT_FALSE(fs::exists(dir_ / "out" / "talk_frames"));
    if (const ToFrames* frames = std::get_if<ToFrames>(&r.value().output)) {
      EXPECT_EQ(frames->folder, dir_ / "out" / "talk_frames");
      EXPECT_EQ(frames->work.parent_path(), dir_ / "out");
      EXPECT_TRUE(fs::is_directory(frames->work));
    }
    EXPECT_EQ(probed(), row.probes);
    if (row.encoder) close_and_wait(r.value());
    fs::remove_all(dir_ / "out");
  }
}

// A frames folder sits beside the video under the video's stem.
TEST(RecordFramesFolderName, BesideTheVideo) {
  struct Row {
    const char* video;
    const char* folder;
  };
  const Row rows[] = {
      {"talks/intro.mp4", "talks/intro_frames"},
      {"clip", "clip_frames"},
      {"/tmp/a/b.c.mp4", "/tmp/a/b.c_frames"},
      {"out/.mp4", "out/.mp4_frames"},
      {"out/", "out/video_frames"},
      // A name's own bytes, never a lossy copy: two names apart stay apart.
      {"out/\xfe.mp4", "out/\xfe_frames"},
      {"out/\xff.mp4", "out/\xff_frames"},
      {"out/a\xc3.mp4", "out/a\xc3_frames"},
  };
  for (const Row& row : rows) EXPECT_EQ(frames_folder_for(row.video).string(), row.folder) << row.video;
}

// The first picture fixes the frame size and is kept opaque.
TEST_F(RecordStart, FirstPictureIsOpaque) {
  WindowPicture first{3, 2, {}};
  for (int i = 0; i < 6; ++i) first.rgba.insert(first.rgba.end(), {std::uint8_t(i), 7, 9, std::uint8_t(i * 40)});
  TextResult<Recorder> r = start_recording(RecordingSettings{"", 24, false, false, false}, first);
  ASSERT_TRUE(r.ok()) << r.message();
  const Recorder& rec = r.value();
  std::vector<std::uint8_t> expected;
  for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {std::uint8_t(i), 7, 9, 255});
  EXPECT_EQ(rec.picture, expected);
  EXPECT_EQ(rec.frame_width, 3u);
  EXPECT_EQ(rec.frame_height, 2u);
  EXPECT_EQ(rec.picture_serial, 1u);
  EXPECT_EQ(rec.fps, 24u);
  EXPECT_FALSE(rec.draw_pointer);
  EXPECT_FALSE(rec.dark_cards);
  EXPECT_EQ(rec.frame_count, 0u);
  EXPECT_EQ(rec.distinct_frames, 0u);
  EXPECT_EQ(rec.digest, 0xcbf29ce484222325ull);
  EXPECT_EQ(rec.view_rect, (WindowRect{0, 0, 1, 1}));
  EXPECT_FALSE(rec.highlight || rec.last_frame || rec.pointer);
}

// Refusals leave no recorder; a folder that cannot be made is named.
TEST_F(RecordStart, Refusals) {
  const auto env = lookup(std::nullopt);
  { std::ofstream(dir_ / "blocker") << "a file"; }
  TextResult<Recorder> blocked = start((dir_ / "blocker" / "x.mp4").string());
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.message(), "could not make " + (dir_ / "blocker" / "x_frames").string() +
                                   ": Not a directory (os error 20)");

  TextResult<Recorder> no_fps = start_recording(RecordingSettings{"", 0}, solid_picture(4, 4, {0, 0, 0, 0}));
  ASSERT_FALSE(no_fps.ok());
  EXPECT_EQ(no_fps.message(), "0: frames a second, 1 to 120");
  EXPECT_FALSE(start_recording(RecordingSettings{"", 121}, solid_picture(4, 4, {0, 0, 0, 0})).ok());

  WindowPicture short_picture = solid_picture(4, 4, {0, 0, 0, 0});
  short_picture.rgba.pop_back();
  TextResult<Recorder> no_pixels = start_recording(RecordingSettings{}, short_picture);
  ASSERT_FALSE(no_pixels.ok());
  EXPECT_EQ(no_pixels.message(), "the picture has no pixels");
  EXPECT_FALSE(start_recording(RecordingSettings{}, WindowPicture{0, 0, {}}).ok());
}

// A FIFO, a socket, a folder or a device is never the video: ffmpeg would
// write into it (or wait for a reader) and the frames folder would sit
// beside it. The step is refused before ffmpeg is looked for, and the node
// stays as it was.
TEST_F(RecordStart, NonRegularFilesAreRefused) {
  fake_ffmpeg(bin_);
  const auto env = lookup(std::nullopt);
  const std::vector<testing::NonRegularFile> nodes = testing::make_non_regular_files(dir_, "talk", ".mp4");
  ASSERT_GE(nodes.size(), 3u);  // the device only as root
  for (const testing::NonRegularFile& node : nodes) {
    for (const bool frames : {false, true}) {
      SCOPED_TRACE(node.kind + (frames ? " (frames)" : ""));
      const testing::NodeIdentity identity = testing::node_identity(node.path);
      TextResult<Recorder> r = start(node.path.string(), frames);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.message(), node.path.string() + " is not a regular file");
      EXPECT_EQ(testing::node_identity(node.path), identity);
    }
  }
  EXPECT_FALSE(probed());
  EXPECT_FALSE(fs::exists(bin_ / "args.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "talk-fifo_frames"));
}

// Two runs recording to one name would leave the video of one beside the
// subtitles of the other: while one records (its temporary locked), a
// second start to the name is refused; once it has ended, the name is free.
TEST_F(RecordStart, ANameBeingRecordedIsRefused) {
  fake_ffmpeg(bin_);
  const auto env = lookup(std::nullopt);
  for (const bool frames : {false, true}) {
    SCOPED_TRACE(frames ? "frames" : "video");
    const fs::path video = dir_ / "talk.mp4";
    const fs::path busy = frames ? dir_ / "talk_frames" : video;
    {
      TextResult<Recorder> first = start(video.string(), frames);
      ASSERT_TRUE(first.ok()) << first.message();
      TextResult<Recorder> second = start(video.string(), frames);
      ASSERT_FALSE(second.ok());
      EXPECT_EQ(second.message(), busy.string() + " is being written by another run of the program (process " +
                                      std::to_string(::getpid()) + ")");
      if (!frames) close_and_wait(first.value());
    }
    TextResult<Recorder> again = start(video.string(), frames);
    ASSERT_TRUE(again.ok()) << again.message();
    if (!frames) close_and_wait(again.value());
  }
}

// 30 frames of 64 x 36 reach the encoder whole, after its exact arguments.
TEST_F(RecordStart, EncoderGetsItsArgumentsAndEveryByte) {
  const std::string fake = fake_ffmpeg(bin_);
  const auto env = lookup(fake);
  const fs::path video = dir_ / "talks" / "intro.mp4";
  TextResult<Recorder> r = start(video.string());
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_TRUE(fs::is_directory(dir_ / "talks"));
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(write_frame(r.value(), solid_pixels(64, 36, {std::uint8_t(i), 0, 0, 255}), std::to_string(i)).ok());
  }
  close_and_wait(r.value());
  const std::vector<std::string> expected{
      "-y", "-hide_banner", "-loglevel", "error", "-xerror", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", "64x36",
      "-framerate", "30", "-i", "-", "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset",
      "medium", "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-map_metadata", "-1", "-fflags",
      "+bitexact", "-flags:v", "+bitexact", std::get<ToEncoder>(r.value().output).file.temporary().string()};
  ASSERT_EQ(expected.size(), 34u);
  EXPECT_EQ(read_lines(bin_ / "args.txt"), expected);
  // The encoder writes beside the video, never into the user's name.
  EXPECT_EQ(fs::path(expected.back()).parent_path(), video.parent_path());
  EXPECT_TRUE(fs::path(expected.back()).filename().string().starts_with(".intro.mp4.zutmp-"));
  EXPECT_FALSE(fs::exists(video));
  EXPECT_EQ(std::stoul(read_text(bin_ / "bytes.txt")), 276'480u);
  EXPECT_EQ(r.value().frame_count, 30u);
}

// A program that cannot be started is no recorder.
TEST_F(RecordStart, EncoderThatCannotStart) {
  const fs::path not_executable = bin_ / "ffmpeg-data";
  { std::ofstream(not_executable) << "not a program"; }
  const auto env = lookup(not_executable.string());
  TextResult<Recorder> r = start((dir_ / "v.mp4").string());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "could not start ffmpeg: Permission denied (os error 13)");
}

// A relative file that ffmpeg would read as an option or a protocol gets "./".
TEST(RecordVideoTool, FileArgument) {
  struct Row {
    const char* path;
    const char* argument;
  };
  const Row rows[] = {
      {"-take.mp4", "./-take.mp4"},
      {"a:b.mp4", "./a:b.mp4"},
      {"http:x.mp4", "./http:x.mp4"},
      {"-dir/v.mp4", "./-dir/v.mp4"},
      {"a:b/v.mp4", "./a:b/v.mp4"},
      {"dir/a:b.mp4", "dir/a:b.mp4"},
      {"dir/-v.mp4", "dir/-v.mp4"},
      {"/tmp/-v.mp4", "/tmp/-v.mp4"},
      {"/tmp/a:b.mp4", "/tmp/a:b.mp4"},
      {"talk.mp4", "talk.mp4"},
  };
  for (const Row& row : rows) EXPECT_EQ(ffmpeg_file_argument(row.path), row.argument) << row.path;
}

TEST_F(RecordStart, RelativeNamesReachTheEncoderAsFiles) {
  const std::string fake = fake_ffmpeg(bin_);
  const auto env = lookup(fake);
  ScopedCwd cwd(dir_);
  for (const char* name : {"-take.mp4", "a:b.mp4"}) {
    TextResult<Recorder> r = start(name);
    ASSERT_TRUE(r.ok()) << r.message();
    close_and_wait(r.value());
    // The encoder's temporary starts with "./." whatever the name: ffmpeg
    // reads it as a file.
    EXPECT_TRUE(read_lines(bin_ / "args.txt").back().starts_with(std::string("./.") + name + ".zutmp-"));
  }
}

// A new picture ends a highlight ring that is still to run, not one that has ended.
TEST(RecordWindowPicture, EndsARunningRing) {
  struct Row {
    std::uint64_t end_frame;
    std::uint64_t frame_count;
    bool stays;
  };
  const Row rows[] = {{10, 5, false}, {6, 5, false}, {5, 5, true}, {4, 5, true}, {0, 0, true}};
  for (const Row& row : rows) {
    TextResult<Recorder> r = start_recording(RecordingSettings{}, solid_picture(4, 2, {0, 0, 0, 0}));
    ASSERT_TRUE(r.ok());
    Recorder& rec = r.value();
    rec.frame_count = row.frame_count;
    rec.highlight = HighlightRing{{0.1f, 0.1f, 0.2f, 0.2f}, 0, row.end_frame};
    set_window_picture(rec, solid_picture(2, 3, {9, 8, 7, 6}));
    EXPECT_EQ(rec.highlight.has_value(), row.stays) << row.end_frame << " at " << row.frame_count;
    EXPECT_EQ(rec.picture_serial, 2u);
    EXPECT_EQ(rec.picture, solid_pixels(2, 3, {9, 8, 7, 255}));
    EXPECT_EQ(rec.picture_width, 2u);
    EXPECT_EQ(rec.picture_height, 3u);
    // The frame size stays the first picture's.
    EXPECT_EQ(rec.frame_width, 4u);
    set_window_picture(rec, solid_picture(1, 1, {0, 0, 0, 0}));
    EXPECT_EQ(rec.picture_serial, 3u);
  }
}

// A picture shorter than its size is filled, never read past its end.
TEST(RecordWindowPicture, ShortPictureIsFilled) {
  TextResult<Recorder> r = start_recording(RecordingSettings{}, solid_picture(2, 2, {0, 0, 0, 0}));
  ASSERT_TRUE(r.ok());
  WindowPicture short_picture = solid_picture(2, 2, {5, 5, 5, 5});
  short_picture.rgba.resize(6);
  set_window_picture(r.value(), short_picture);
  EXPECT_EQ(r.value().picture, (std::vector<std::uint8_t>{5, 5, 5, 255, 5, 5, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(RecordWriteError, Text) {
  EXPECT_EQ(process::write_error_text("/out/a.png", 28), "could not write /out/a.png: No space left on device (os error 28)");
  EXPECT_EQ(process::write_error_text(std::string("/out/\xff.png"), "the image is empty"),
            "could not write /out/\xef\xbf\xbd.png: the image is empty");
}

} // namespace
} // namespace zu::desktop::record
