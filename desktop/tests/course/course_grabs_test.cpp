//===- course_grabs_test.cpp - Lesson pictures from ffmpeg frame grabs -----===//
//
// A fake ffmpeg (a shell script written by the test) shows the argument
// vectors and each way a grab can fail; the real ffmpeg (skipped when it is
// not installed) makes the pictures of a ten-second test video.
//
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "course/pictures.h"
#include "course_support.h"
#include "process/run_program.h"
#include "process/temporaries.h"
#include "support/process_util.h"
#include "support/record_support.h"

namespace zu::desktop::course {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Picture solid(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> rgba) {
  Picture p{w, h, {}};
  for (std::size_t i = 0; i < std::size_t{w} * h; ++i) p.rgba.insert(p.rgba.end(), rgba.begin(), rgba.end());
  return p;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t nl = text.find('\n', from);
    out.push_back(text.substr(from, nl - from));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return out;
}

class CourseGrabs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_folder("zu-course-grabs");
    work_ = dir_ / "lesson";
    fs::create_directories(work_);
    // The frames' private folders are made in a temporary folder of the
    // test's own, where what is left shows.
    tmp_ = dir_ / "tmp";
    fs::create_directories(tmp_);
    if (const char* before = std::getenv("TMPDIR")) tmpdir_before_ = before;
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    log_ = dir_ / "calls.log";
    // Frames the fake hands back, in both sizes.
    ASSERT_TRUE(write_png(solid(1280, 720, {20, 90, 160, 255}), dir_ / "big.png").ok());
    ASSERT_TRUE(write_png(solid(384, 216, {220, 40, 40, 255}), dir_ / "small.png").ok());
  }
  void TearDown() override {
    if (tmpdir_before_) ::setenv("TMPDIR", tmpdir_before_->c_str(), 1);
    else ::unsetenv("TMPDIR");
    fs::remove_all(dir_);
  }

  // A fake ffmpeg that logs its arguments, one a line and "--" after each
  // run, then runs `body` with $last set to its last argument and $n to the
  // number of the run (1 for the first).
  std::string fake(const std::string& body) {
    const fs::path script = dir_ / "fake-ffmpeg";
    std::ofstream f(script);
    f << "#!/bin/sh\n"
      << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << log_.string() << "'\n"
      << "printf -- '--\\n' >> '" << log_.string() << "'\n"
      << "n=$(grep -c '^--$' '" << log_.string() << "')\n"
      << "for last in \"$@\"; do :; done\n"
      << "case \"$last\" in *thumb-frame.png) frame='" << (dir_ / "big.png").string() << "';; *) frame='"
      << (dir_ / "small.png").string() << "';; esac\n"
      << body << "\n";
    f.close();
    ::chmod(script.c_str(), 0755);
    return script.string();
  }
  // The argument vectors of the runs so far.
  std::vector<std::vector<std::string>> calls() const {
    std::vector<std::vector<std::string>> out(1);
    for (const std::string& line : lines_of(testing::read_text(log_))) {
      if (line == "--") out.emplace_back();
      else out.back().push_back(line);
    }
    out.pop_back();
    return out;
  }
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> work_names() const { return names_in(work_); }
  // A grab's frame lies in a folder of this process's own in the temporary
  // folder, under the name it was given.
  void expect_private_frame(const std::string& frame, const std::string& name) const {
    const fs::path path(frame);
    EXPECT_EQ(path.filename(), name);
    EXPECT_EQ(path.parent_path().parent_path(), tmp_) << frame;
    EXPECT_TRUE(path.parent_path().filename().string().starts_with(".zumira-grabs.zutmp-" +
                                                                    std::to_string(::getpid()) + "-"))
        << frame;
  }

  fs::path dir_, work_, log_, tmp_;
  std::optional<std::string> tmpdir_before_;
};

// [SECTION] One run

struct RunRow {
  const char* name;
  const char* body;
  const char* message;  // "" for success
};
const RunRow kRunRows[] = {
    {"success", "exit 0", ""},
    {"success with output", "echo chatter; echo noise >&2; exit 0", ""},
    {"two lines and a newline", "printf 'first line\\nsecond line\\n' >&2; exit 1", "ffmpeg failed: second line"},
    {"blank lines around", "printf '\\n  \\nonly\\r\\n\\n \\n' >&2; exit 3", "ffmpeg failed: only"},
    {"silent failure", "exit 1", "ffmpeg failed: "},
    {"killed by a signal", "echo dying >&2; kill -9 $$", "ffmpeg failed: dying"},
    {"not UTF-8", "printf 'bad \\377 byte\\n' >&2; exit 1", "ffmpeg failed: bad \xef\xbf\xbd byte"},
};

// A run succeeds on status 0 only; a failure names the last line ffmpeg wrote.
TEST_F(CourseGrabs, RunMessages) {
  for (const RunRow& row : kRunRows) {
    TextResult<Ok> r = run_ffmpeg_course(fake(row.body), {"-y"});
    EXPECT_EQ(r.ok() ? std::string() : r.message(), row.message) << row.name;
  }
}

// No ffmpeg at all: the system's reason.
TEST_F(CourseGrabs, MissingProgram) {
  const std::string none = (dir_ / "no-such-ffmpeg").string();
  EXPECT_EQ(run_ffmpeg_course(none, {}).message(), "could not start ffmpeg: No such file or directory (os error 2)");
  EXPECT_EQ(draw_thumbnail(none, dir_ / "v.mp4", "T", 1.0, "K", work_ / "t.png").message(),
            "could not start ffmpeg: No such file or directory (os error 2)");
  EXPECT_EQ(draw_contact_sheet(10.0, none, dir_ / "v.mp4", work_ / "c.png").message(),
            "could not start ffmpeg: No such file or directory (os error 2)");
  EXPECT_TRUE(work_names().empty());
  EXPECT_TRUE(names_in(tmp_).empty());
}

// [SECTION] The thumbnail

// One grab with the thumbnail's arguments; the frame file is gone afterwards.
TEST_F(CourseGrabs, ThumbnailGrab) {
  const std::string ffmpeg = fake("cp \"$frame\" \"$last\"");
  const fs::path video = dir_ / "lesson.mp4";
  TextResult<Ok> r = draw_thumbnail(ffmpeg, video, "Open Channel Flow", 4.5, "LESSON 1", work_ / "x.thumbnail.png");
  ASSERT_TRUE(r.ok()) << r.message();
  const auto runs = calls();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 15u);
  EXPECT_EQ(std::vector<std::string>(runs[0].begin(), runs[0].end() - 1),
            (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-ss", "4.500", "-i", video.string(),
                                      "-frames:v", "1", "-vf", "scale=1280:720", "-update", "1"}));
  expect_private_frame(runs[0].back(), "thumb-frame.png");
  EXPECT_EQ(work_names(), std::vector<std::string>{"x.thumbnail.png"});
  EXPECT_TRUE(names_in(tmp_).empty());
  TextResult<Picture> thumb = read_png(work_ / "x.thumbnail.png");
  ASSERT_TRUE(thumb.ok()) << thumb.message();
  EXPECT_EQ(thumb.value().width, 1280u);
  EXPECT_EQ(thumb.value().height, 720u);
  // The right edge shows the frame nearly as it is (the gradient ends
  // transparent), the left edge the dark card over it.
  const auto pixel = [&](std::uint32_t x, std::uint32_t y) { return &thumb.value().rgba[(std::size_t{y} * 1280 + x) * 4]; };
  EXPECT_GE(pixel(1279, 20)[2], 156);
  EXPECT_LT(pixel(5, 20)[2], 40);
  EXPECT_EQ(pixel(5, 20)[3], 255);
}

struct GrabFailureRow {
  const char* name;
  const char* body;
  const char* reason;  // after "could not read {frame}: "; "" when the grab itself fails
};
const GrabFailureRow kGrabFailures[] = {
    {"no file written", "exit 0", "No such file or directory (os error 2)"},
    {"a broken file", "printf 'not a picture' > \"$last\"", "not a PNG file"},
    {"half a file then a failure", "head -c 40 \"$frame\" > \"$last\"; echo 'Conversion failed!' >&2; exit 1", ""},
};

// A grab that leaves no readable frame fails the picture, and no frame file stays behind.
TEST_F(CourseGrabs, ThumbnailGrabFailures) {
  for (const GrabFailureRow& row : kGrabFailures) {
    TextResult<Ok> r = draw_thumbnail(fake(row.body), dir_ / "v.mp4", "T", 1.0, "K", work_ / "t.png");
    ASSERT_FALSE(r.ok()) << row.name;
    // The frame's own file is gone: the message names the video and the time.
    const std::string expected = *row.reason != '\0'
                                     ? "could not read the frame at 1.000 s of " + (dir_ / "v.mp4").string() + ": " + row.reason
                                     : std::string("ffmpeg failed: Conversion failed!");
    EXPECT_EQ(r.message(), expected) << row.name;
    EXPECT_TRUE(work_names().empty()) << row.name;
    EXPECT_TRUE(names_in(tmp_).empty()) << row.name;
  }
}

// [SECTION] The contact sheet

// 24 grabs at the middles of 24 slices, each read and removed, laid out on the dark canvas.
TEST_F(CourseGrabs, ContactSheetGrabs) {
  const std::string ffmpeg = fake("cp \"$frame\" \"$last\"");
  const fs::path video = dir_ / "-lesson.mp4";
  TextResult<Ok> r = draw_contact_sheet(60.0, ffmpeg, video, work_ / "x.contact.png");
  ASSERT_TRUE(r.ok()) << r.message();
  const auto runs = calls();
  ASSERT_EQ(runs.size(), 24u);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    char ss[32], name[32];
    std::snprintf(ss, sizeof ss, "%.3f", 1.25 + 2.5 * static_cast<double>(i));
    std::snprintf(name, sizeof name, "sheet%02zu.png", i);
    ASSERT_EQ(runs[i].size(), 15u);
    EXPECT_EQ(std::vector<std::string>(runs[i].begin(), runs[i].end() - 1),
              (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-ss", ss, "-i", video.string(),
                                        "-frames:v", "1", "-vf", "scale=384:216", "-update", "1"}))
        << i;
    expect_private_frame(runs[i].back(), name);
    // One private folder for the 24 frames.
    EXPECT_EQ(fs::path(runs[i].back()).parent_path(), fs::path(runs[0].back()).parent_path());
  }
  EXPECT_EQ(work_names(), std::vector<std::string>{"x.contact.png"});
  EXPECT_TRUE(names_in(tmp_).empty());
  TextResult<Picture> sheet = read_png(work_ / "x.contact.png");
  ASSERT_TRUE(sheet.ok()) << sheet.message();
  ASSERT_EQ(sheet.value().width, 2360u);
  ASSERT_EQ(sheet.value().height, 1024u);
  const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &sheet.value().rgba[(std::size_t{y} * 2360 + x) * 4];
    return std::vector<std::uint8_t>(p, p + 4);
  };
  const std::vector<std::uint8_t> canvas = {0x0b, 0x0b, 0x10, 0xff}, frame = {220, 40, 40, 255};
  EXPECT_EQ(pixel(0, 0), canvas);
  EXPECT_EQ(pixel(7, 7), canvas);
  for (std::size_t i = 0; i < 24; ++i) {
    const SheetCell c = sheet_cell(i);
    EXPECT_EQ(pixel(c.x, c.y), frame) << i;
    EXPECT_EQ(pixel(c.x + 383, c.y + 215), frame) << i;
    EXPECT_EQ(pixel(c.x + 384, c.y), canvas) << i;
    EXPECT_EQ(pixel(c.x, c.y + 216), canvas) << i;
    EXPECT_EQ(pixel(c.x + 200, c.y + 226), canvas) << i;  // right of the label
  }
  // The labels are drawn in their strips: light pixels under frame 0.
  int light = 0;
  for (std::uint32_t y = 228; y < 252; ++y)
    for (std::uint32_t x = 12; x < 90; ++x) light += pixel(x, y)[0] > 120 ? 1 : 0;
  EXPECT_GT(light, 20);
}

// A grab failing part way stops the sheet: no sheet, no frame files.
TEST_F(CourseGrabs, ContactSheetStopsAtFailure) {
  const std::string ffmpeg = fake("if [ \"$n\" -eq 3 ]; then echo 'seek failed' >&2; exit 1; fi; cp \"$frame\" \"$last\"");
  TextResult<Ok> r = draw_contact_sheet(30.0, ffmpeg, dir_ / "v.mp4", work_ / "c.png");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "ffmpeg failed: seek failed");
  EXPECT_EQ(calls().size(), 3u);
  EXPECT_TRUE(work_names().empty());
  EXPECT_TRUE(names_in(tmp_).empty());

  // A length of 0: 24 grabs all at the start.
  fs::remove(log_);
  ASSERT_TRUE(draw_contact_sheet(0.0, fake("cp \"$frame\" \"$last\""), dir_ / "v.mp4", work_ / "c.png").ok());
  const auto runs = calls();
  ASSERT_EQ(runs.size(), 24u);
  for (const auto& run : runs) EXPECT_EQ(run.at(5), "0.000");
}

// [SECTION] Names that are not the program's

// A link, a FIFO and a file of the user's at the names frames once had in
// the lesson folder are neither written, followed, removed nor waited on
// (the fake writes wherever it is told: a FIFO would hold it, a link would
// be written through). In the temporary folder, the frames folder a killed
// run left is removed, and nothing else: not a live run's, not a link or
// a FIFO under such a name, not another user's.
TEST_F(CourseGrabs, NoFixedNamesAndOnlyDeadRunsFolders) {
  testing::write_text(dir_ / "notes.txt", "the user's notes");
  fs::create_symlink(dir_ / "notes.txt", work_ / "thumb-frame.png");
  ASSERT_EQ(::mkfifo((work_ / "sheet00.png").c_str(), 0600), 0);
  testing::write_text(work_ / "sheet05.png", "the user's own sheet05");

  // A process id no process has: past the largest the kernel hands out.
  const pid_t dead = 4194305;
  const auto work_folder = [](pid_t pid) { return process::made_name_for("zumira-grabs", process::MadeKind::WorkFolder, pid); };
  const std::string killed = work_folder(dead);
  fs::create_directories(tmp_ / killed / "inner");
  ASSERT_EQ(::chmod((tmp_ / killed).c_str(), 0700), 0);
  testing::write_text(tmp_ / killed / "inner" / "sheet03.png", "left by a killed run");
  const std::string link = work_folder(dead), fifo = work_folder(dead);
  fs::create_symlink(dir_ / "notes.txt", tmp_ / link);
  ASSERT_EQ(::mkfifo((tmp_ / fifo).c_str(), 0600), 0);
  const std::string live = work_folder(1);  // init never ends
  fs::create_directories(tmp_ / live);
  ::chmod((tmp_ / live).c_str(), 0700);
  // Named as the program names its work folders, but not by it.
  const std::string users = ".zumira-grabs.zutmp-4194305-0123456789abcdef.work";
  fs::create_directories(tmp_ / users);
  ::chmod((tmp_ / users).c_str(), 0700);
  std::vector<std::string> kept{fifo, link, live, users};
  if (::geteuid() == 0) {
    const std::string theirs = work_folder(dead);
    fs::create_directories(tmp_ / theirs);
    ::chmod((tmp_ / theirs).c_str(), 0700);
    ASSERT_EQ(::chown((tmp_ / theirs).c_str(), 65534, 65534), 0);
    kept.push_back(theirs);
  }
  std::sort(kept.begin(), kept.end());

  const std::string ffmpeg = fake("cp \"$frame\" \"$last\"");
  ASSERT_TRUE(draw_thumbnail(ffmpeg, dir_ / "v.mp4", "T", 1.0, "K", work_ / "t.png").ok());
  ASSERT_TRUE(draw_contact_sheet(12.0, ffmpeg, dir_ / "v.mp4", work_ / "c.png").ok());
  EXPECT_EQ(testing::read_text(dir_ / "notes.txt"), "the user's notes");
  EXPECT_TRUE(fs::is_symlink(work_ / "thumb-frame.png"));
  EXPECT_TRUE(fs::is_fifo(work_ / "sheet00.png"));
  EXPECT_EQ(testing::read_text(work_ / "sheet05.png"), "the user's own sheet05");
  EXPECT_EQ(work_names(), (std::vector<std::string>{"c.png", "sheet00.png", "sheet05.png", "t.png", "thumb-frame.png"}));
  EXPECT_EQ(names_in(tmp_), kept);
}

// [SECTION] The real ffmpeg

// One ten-second test video made by ffmpeg for the suite; its pictures are
// drawn beside it and checked with ffprobe.
class CourseRealFfmpeg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing::installed("ffmpeg") || !testing::installed("ffprobe")) return;
    folder_ = new fs::path(testing::fresh_folder("zu-course-real"));
    process::RunOptions make;
    make.argv = {"ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                 "testsrc2=size=640x360:rate=25:duration=10", "-g", "25", "-pix_fmt", "yuv420p", (*folder_ / "lesson.mp4").string()};
    make.limit = 120s;
    const process::RunResult made = process::run_program(make);
    if (!made.ok() || !made.value().status.success()) fs::remove(*folder_ / "lesson.mp4");
  }
  static void TearDownTestSuite() {
    if (folder_ != nullptr) fs::remove_all(*folder_);
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    if (folder_ == nullptr) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
    ASSERT_TRUE(fs::exists(video())) << "ffmpeg made no test video";
  }
  static fs::path video() { return *folder_ / "lesson.mp4"; }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(*folder_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // ffprobe's "codec x width x height" of a picture.
  static std::string probe(const fs::path& path) {
    process::RunOptions probe;
    probe.argv = {"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries", "stream=codec_name,width,height",
                  "-of", "csv=p=0:s=x", path.string()};
    probe.out = process::Sink::Capture;
    probe.limit = 60s;
    const process::RunResult p = process::run_program(probe);
    return p.ok() && p.value().status.success() ? p.value().out : "ffprobe failed";
  }
  // For a person to look at: ZU_KEEP_COURSE_PICTURES names a folder to copy them to.
  static void keep(const fs::path& picture) {
    if (const char* to = std::getenv("ZU_KEEP_COURSE_PICTURES"))
      fs::copy_file(picture, fs::path(to) / picture.filename(), fs::copy_options::overwrite_existing);
  }

  static fs::path* folder_;
};
fs::path* CourseRealFfmpeg::folder_ = nullptr;

// The thumbnail is a 1280 x 720 PNG, and no frame file is left.
TEST_F(CourseRealFfmpeg, Thumbnail) {
  const fs::path thumb = *folder_ / "lesson.thumbnail.png";
  TextResult<Ok> t = draw_thumbnail("ffmpeg", video(), "Critical depth and the specific energy of open channel flow", 3.0,
                                    "LESSON 4 \u00b7 <HYDRAULICS> & MORE", thumb);
  ASSERT_TRUE(t.ok()) << t.message();
  EXPECT_EQ(probe(thumb), "pngx1280x720\n");
  keep(thumb);
  fs::remove(thumb);
  EXPECT_EQ(names(), std::vector<std::string>{"lesson.mp4"});
}

// The contact sheet is a 2360 x 1024 PNG, and none of the 24 frame files is left.
TEST_F(CourseRealFfmpeg, ContactSheet) {
  const fs::path sheet = *folder_ / "lesson.contact.png";
  TextResult<Ok> s = draw_contact_sheet(10.0, "ffmpeg", video(), sheet);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(probe(sheet), "pngx2360x1024\n");
  keep(sheet);
  fs::remove(sheet);
  EXPECT_EQ(names(), std::vector<std::string>{"lesson.mp4"});
}

// A lesson of 1.2 s (36 frames at 30 fps): the middle of the last slice,
// 1.175 s, lies after the last frame's start, where ffmpeg finds no frame.
// Bounded by that start, every grab finds one.
TEST_F(CourseRealFfmpeg, ContactSheetOfAShortLesson) {
  const fs::path short_video = *folder_ / "short.mp4";
  process::RunOptions make;
  make.argv = {"ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
               "testsrc2=size=320x180:rate=30", "-frames:v", "36", "-c:v", "libx264", "-pix_fmt", "yuv420p",
               short_video.string()};
  make.limit = 120s;
  const process::RunResult made = process::run_program(make);
  ASSERT_TRUE(made.ok() && made.value().status.success());
  const fs::path sheet = *folder_ / "short.contact.png";
  const TextResult<Ok> unbounded = draw_contact_sheet(1.2, "ffmpeg", short_video, sheet);
  ASSERT_FALSE(unbounded.ok());
  EXPECT_NE(unbounded.message().find("the frame at 1.175 s of " + short_video.string()), std::string::npos)
      << unbounded.message();
  TextResult<Ok> s = draw_contact_sheet(1.2, "ffmpeg", short_video, sheet, *last_frame_start(36, 30));
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(probe(sheet), "pngx2360x1024\n");
  fs::remove(sheet);
  fs::remove(short_video);
  EXPECT_EQ(names(), std::vector<std::string>{"lesson.mp4"});
}

} // namespace
} // namespace zu::desktop::course
