//===- course_program_test.cpp - Tests of a two-lesson course built by the real program --===//
//
// A two-lesson course built by the real program, the automation guide's
// example: each lesson is a headless child run of the program itself (under
// xvfb-run, DISPLAY unset), narrated by espeak-ng through the defaults'
// "command", and finished into a video with sound, its subtitles, chapters,
// narration script, thumbnail, contact sheet and metadata. Skipped without
// ffmpeg, ffprobe, espeak-ng or xvfb-run.
// Before Xlib's macros (Bool, None), which the support header brings in.
#include "../support/record_support.h"
#include "zu/base/json.h"
#include "course/pictures.h"

#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <map>

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

// ffprobe's codec of the file's first stream of a kind ("v" or "a").
std::string codec(const fs::path& file, const std::string& stream) {
  const testing::RunResult r = testing::run_program(
      "/usr/bin/env",
      {"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", "stream=codec_name", "-of",
       "default=noprint_wrappers=1:nokey=1", file.string()},
      testing::environment_with({}));
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return r.status == 0 ? out.substr(0, out.find('\n')) : "";
}

// The course is the example of the automation guide, read from the guide
// itself, so that the example a reader copies is one that builds: the first
// two JSON blocks of its "Courses" section, the course file and the script
// file beside it.
std::vector<std::string> guide_course_example() {
  const std::string guide = testing::read_text(fs::path(ZU_DOCS_DIR) / "DESKTOP_AUTOMATION.md");
  std::vector<std::string> blocks;
  std::size_t at = guide.find("\n## Courses\n");
  if (at == std::string::npos) return blocks;
  const std::string open = "\n```json\n", close = "\n```\n";
  while (blocks.size() < 2) {
    const std::size_t begin = guide.find(open, at);
    if (begin == std::string::npos) break;
    const std::size_t end = guide.find(close, begin + open.size());
    if (end == std::string::npos) break;
    blocks.push_back(guide.substr(begin + open.size(), end + 1 - begin - open.size()));
    at = end + close.size() - 1;
  }
  return blocks;
}

TEST(ProgramCourse, TwoLessonsEndToEnd) {
  if (!answers({"ffmpeg", "-version"}) || !answers({"ffprobe", "-version"}) || !answers({"espeak-ng", "--version"}) ||
      !answers({"xvfb-run", "--help"}))
    GTEST_SKIP() << "ffmpeg, ffprobe, espeak-ng or xvfb-run is not installed";
  const TestFolder data("zu-course-e2e");
  fs::create_directories(data / "scripts");
  const std::vector<std::string> example = guide_course_example();
  ASSERT_EQ(example.size(), 2u) << "the guide's Courses section has lost its example";
  std::ofstream(data / "course.json") << example[0];
  std::ofstream(data / "scripts" / "manning.json") << example[1];
  const fs::path out = data / "built";

  const ProgramRun run =
      run_to_end(data, {"--course", (data / "course.json").string(), "--out", out.string(), "--headless"}, {},
                 {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const std::vector<JsonValue>& lines = run.replies;
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0].string_member("lesson"), "critical-depth");
  EXPECT_EQ(lines[1].string_member("lesson"), "manning");
  EXPECT_EQ(json_write(lines[2]).substr(0, 35), R"({"done":true,"lessons":2,"total_sec)");
  EXPECT_EQ(json_write(*lines[2].find("ok")), "true");

  for (const std::string slug : {"critical-depth", "manning"}) {
    SCOPED_TRACE(slug);
    const fs::path folder = out / slug;
    for (const char* suffix : {".mp4", ".srt", ".vtt", ".chapters.txt", ".narration.txt", ".thumbnail.png",
                               ".contact.png", ".metadata.json", ".log.jsonl", ".script.json"})
      EXPECT_TRUE(fs::exists(folder / (slug + suffix))) << suffix;
    for (const char* left : {"thumb-frame.png", "sheet00.png"}) EXPECT_FALSE(fs::exists(folder / left));
    const TextResult<course::Picture> thumbnail = course::read_png(folder / (slug + ".thumbnail.png"));
    ASSERT_TRUE(thumbnail.ok());
    EXPECT_EQ(thumbnail.value().width, 1280u);
    EXPECT_EQ(thumbnail.value().height, 720u);
    const TextResult<course::Picture> sheet = course::read_png(folder / (slug + ".contact.png"));
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.value().width, 2360u);
    EXPECT_EQ(sheet.value().height, 1024u);
    JsonRead metadata = json_parse(testing::read_text(folder / (slug + ".metadata.json")));
    ASSERT_TRUE(metadata.ok());
    EXPECT_EQ(metadata.value().members().size(), 23u);
    EXPECT_EQ(json_write(*metadata.value().find("tags")), R"(["hydraulics"])");
    EXPECT_EQ(codec(folder / (slug + ".mp4"), "v"), "h264");
    EXPECT_EQ(codec(folder / (slug + ".mp4"), "a"), "aac");
  }
  JsonRead summary = json_parse(testing::read_text(out / "course.json"));
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(json_write(*summary.value().find("ok")), "true");
  EXPECT_EQ(summary.value().find("lessons")->items().size(), 2u);
}

// A signal to a headless course (a closed terminal's SIGHUP to its group,
// Ctrl-C, SIGTERM, SIGQUIT) while a lesson runs ends the lesson by SIGTERM,
// so that its own clean-up runs: nothing of the lesson's run, its display
// or its voice outlives the course, and nothing is left in TMPDIR. The
// voice says when the lesson has reached it, then waits to be ended.
TEST(ProgramCourse, EverySignalEndsTheLessonAndItsDisplay) {
  if (!answers({"ffmpeg", "-version"}) || !answers({"xvfb-run", "--help"}))
    GTEST_SKIP() << "ffmpeg or xvfb-run is not installed";
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    const TestFolder data("zu-course-signal");
    const fs::path tmp = data / "tmp";
    fs::create_directories(tmp);
    const std::string voice = testing::write_program(
        data / "voice", "PATH=/usr/bin:/bin\necho $$ > '" + (data / "voice.pid").string() + "'\ntouch '" +
                            (data / "voice.ready").string() + "'\nexec sleep 600\n");
    std::ofstream(data / "course.json") << R"({"lessons": [{"id": "l1", "steps": [
        {"action": "narrate", "text": "A clip that never comes.", "block": true}]}],
      "defaults": {"size": "640x480", "narration": {"command": [")"
                                        << voice << R"(", "{wav}"]}}})";
    ControlSession course({"--course", (data / "course.json").string(), "--out", (data / "built").string(),
                           "--headless"},
                          data, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"TMPDIR", tmp.string()}},
                          ControlSession::Group::Own);
    ASSERT_TRUE(course.started());
    ASSERT_TRUE(poll_until(std::chrono::minutes(2), [&] { return fs::exists(data / "voice.ready"); }))
        << "the lesson never reached its voice";
    const pid_t voice_pid = static_cast<pid_t>(std::stol(testing::read_text(data / "voice.pid")));
    const std::optional<int> ended = course.end_by(signal, std::chrono::minutes(1), ControlSession::Group::Own);
    ASSERT_TRUE(ended.has_value()) << "the signal did not end the course";
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == signal) << *ended;
    EXPECT_TRUE(::kill(voice_pid, 0) != 0 || testing::read_text("/proc/" + std::to_string(voice_pid) + "/stat")
                                                     .find(") Z ") != std::string::npos)
        << "the voice outlived the course";
    EXPECT_EQ(processes_naming(tmp.string()), std::vector<std::string>{}) << "the display outlived the course";
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "left in TMPDIR";
    std::vector<std::string> hidden;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data / "built"))
      if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path().string());
    EXPECT_EQ(hidden, std::vector<std::string>{}) << "temporaries left in the course's folder";
  }
}

} // namespace
} // namespace zu::desktop
