//===- course_program_test.cpp - Tests of a two-lesson course built by the real program --===//
//
// A two-lesson course built by the real program, the automation guide's
// example: each lesson is a headless child run of the program itself (under
// xvfb-run, DISPLAY unset), narrated by espeak-ng through the defaults'
// "command", and finished into a video with sound, its subtitles, chapters,
// narration script, thumbnail, contact sheet and metadata. Skipped without
// ffmpeg, ffprobe, espeak-ng or xvfb-run. Besides: the course's own files
// are never its outputs, and a temporary folder of any name serves it.
// Before Xlib's macros (Bool, None), which the support header brings in.
#include "../support/record_support.h"
#include "../support/narrate_support.h"
#include "zu/base/json.h"
#include "course/pictures.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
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
// so that its own clean-up runs, and the course ends only once the lesson
// has (or, past its grace, once the course has killed it and removed what
// its record names): nothing of the lesson's run, its display or its voice
// outlives the course, and nothing is left in TMPDIR or the course's
// folder, however long the clean-up takes. The voice says when the lesson
// has reached it, then waits to be ended.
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
    // Each was ended before the course ended; one killed (past its grace)
    // is gone once the kernel has taken it, which the test waits for as a
    // state, not a time.
    const auto voice_gone = [&] {
      return ::kill(voice_pid, 0) != 0 ||
             testing::read_text("/proc/" + std::to_string(voice_pid) + "/stat").find(") Z ") != std::string::npos;
    };
    EXPECT_TRUE(poll_until(std::chrono::minutes(1), voice_gone)) << "the voice outlived the course";
    EXPECT_TRUE(poll_until(std::chrono::minutes(1), [&] { return processes_naming(tmp.string()).empty(); }))
        << "the display outlived the course";
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "left in TMPDIR";
    std::vector<std::string> hidden;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data / "built"))
      if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path().string());
    EXPECT_EQ(hidden, std::vector<std::string>{}) << "temporaries left in the course's folder";
  }
}

// A narrated course whose output folder is moved away while lesson a
// speaks (a link to another folder put at its name), or whose file system
// is unmounted lazily then: the voice does it as it is asked for the
// lesson's first clip, then writes the clip where the lesson's run tells
// it. Moved, the lesson carries on in the moved folder (its clips, its
// video with sound, its pictures, and course.json),
// nothing lands where the link points, and the log names the files where
// they are. Unmounted, nothing is written on the file system underneath
// (no clip cache, no lesson folder), and lesson a, lesson b and
// course.json fail saying the folder is no longer reachable. The unmount
// needs root; without it only the move is tried.
TEST(ProgramCourse, AnOutputFolderMovedOrUnmountedWhileALessonSpeaks) {
  if (!answers({"ffmpeg", "-version"}) || !answers({"ffprobe", "-version"}) || !answers({"xvfb-run", "--help"}))
    GTEST_SKIP() << "ffmpeg, ffprobe or xvfb-run is not installed";
  const TestFolder data("zu-course-moved");
  // A single-quoted shell word.
  const auto quoted_word = [](const std::string& text) {
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
  };
  const fs::path clip = data / "clip.wav";
  std::vector<std::int16_t> tone(8000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>((i % 40 < 20) ? 6000 : -6000);
  testing::write_bytes(clip, testing::pcm_wav(tone));
  const auto course_with = [&](const std::string& act) {
    const std::string voice = testing::write_program(
        data / "voice", "PATH=/usr/bin:/bin\ncat > /dev/null\nif [ ! -e " + quoted_word((data / "acted").string()) +
                            " ]; then touch " + quoted_word((data / "acted").string()) + "; " + act + "; fi\ncp " +
                            quoted_word(clip.string()) + " \"$1\"\n");
    fs::remove(data / "acted");
    std::ofstream(data / "course.json") << R"({"defaults": {"size": "640x480", "narration": {"command": [")" << voice
                                        << R"(", "{wav}"]}}, "lessons": [
        {"id": "a", "steps": [{"action": "narrate", "text": "The first words.", "block": true},
                              {"action": "narrate", "text": "The words after the move.", "block": true}]},
        {"id": "b", "steps": [{"action": "caption", "text": "The next lesson", "seconds": 0.4}]}]})";
  };
  const std::map<std::string, std::optional<std::string>> headless{{"DISPLAY", std::nullopt},
                                                                   {"WAYLAND_DISPLAY", std::nullopt}};
  {
    SCOPED_TRACE("moved");
    const fs::path out = data / "built", moved = data / "moved", elsewhere = data / "elsewhere";
    course_with("mv " + quoted_word(out.string()) + " " + quoted_word(moved.string()) + " && mkdir " +
                quoted_word(elsewhere.string()) + " && ln -s " + quoted_word(elsewhere.string()) + " " +
                quoted_word(out.string()));
    // Lesson a alone: the course's own files after it are the stand-in
    // lessons' to show (course_runner_test.cpp).
    const ProgramRun run = run_to_end(
        data, {"--course", (data / "course.json").string(), "--out", out.string(), "--headless", "--only", "a"}, {},
        headless);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(run.replies.size(), 2u) << run.out;
    EXPECT_EQ(json_write(*run.replies[1].find("ok")), "true");
    ASSERT_TRUE(fs::exists(data / "acted")) << "the voice never spoke";
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing goes where the link points";
    for (const char* file : {"a/a.mp4", "a/a.srt", "a/a.thumbnail.png", "a/a.metadata.json", "course.json"})
      EXPECT_TRUE(fs::exists(moved / file)) << file;
    std::size_t clips = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(moved / "tts-cache"))
      clips += entry.path().extension() == ".wav" ? 1 : 0;
    EXPECT_EQ(clips, 2u) << "both clips in the moved folder's cache";
    EXPECT_EQ(codec(moved / "a" / "a.mp4", "a"), "aac");
    const std::string log = testing::read_text(moved / "a" / "a.log.jsonl");
    EXPECT_EQ(log.find("/proc/self/fd"), std::string::npos) << log;
    EXPECT_NE(log.find(json_write(JsonValue::string((moved / "a" / "a.mp4").string()))), std::string::npos) << log;
  }
  if (::geteuid() != 0) return;
  {
    SCOPED_TRACE("unmounted");
    const fs::path disk = data / "disk", out = disk / "built";
    fs::create_directories(disk);
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,mode=0755"), 0);
    course_with("umount -l " + quoted_word(disk.string()));
    const ProgramRun run =
        run_to_end(data, {"--course", (data / "course.json").string(), "--out", out.string(), "--headless"}, {}, headless);
    (void)::umount2(disk.c_str(), MNT_DETACH);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    ASSERT_EQ(run.replies.size(), 3u) << run.out;
    const std::string unreachable =
        " is no longer reachable: it was unmounted or moved out of this run's reach while this run wrote into it";
    EXPECT_EQ(run.replies[0].string_member("error"), "lesson a: " + (out / "a").string() + unreachable);
    EXPECT_EQ(run.replies[1].string_member("error"),
              "could not make " + (out / "b").string() + ": " + out.string() + unreachable);
    EXPECT_NE(run.err.find("could not write " + (out / "course.json").string() + ": " + out.string() + unreachable),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_empty(disk)) << "nothing lands on the file system underneath";
  }
}

// A temporary folder whose name holds a blank or "%d" serves a headless
// course as any other: the virtual display starts (xvfb-run hands its
// authority file's name on unquoted), and the frames grabbed for the
// thumbnail and the contact sheet land at their names (ffmpeg's image
// writer would read "%d" as a frame number). Nothing is left in it.
TEST(ProgramCourse, TemporaryFoldersOfAnyNameServe) {
  if (!answers({"ffmpeg", "-version"}) || !answers({"ffprobe", "-version"}) || !answers({"xvfb-run", "--help"}))
    GTEST_SKIP() << "ffmpeg, ffprobe or xvfb-run is not installed";
  for (const char* name : {"tmp with blanks", "tmp%dframes"}) {
    SCOPED_TRACE(name);
    const TestFolder data("zu-course-tmpdir");
    const fs::path tmp = data / name;
    fs::create_directories(tmp);
    std::ofstream(data / "course.json") << R"({"defaults": {"size": "640x480"}, "lessons": [{"id": "one", "steps": [
        {"action": "caption", "text": "A temporary folder of any name", "seconds": 0.5}]}]})";
    const ProgramRun run = run_to_end(
        data, {"--course", (data / "course.json").string(), "--out", (data / "built").string(), "--headless"}, {},
        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"TMPDIR", tmp.string()}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* file : {"one.mp4", "one.thumbnail.png", "one.contact.png"})
      EXPECT_TRUE(fs::exists(data / "built" / "one" / file)) << file;
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "left in TMPDIR";
  }
}

// The files of every name in `folder` with their bytes, links as their
// targets: what a refused run must leave as it was.
std::map<std::string, std::string> tree_of(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file()) tree[name] = testing::read_text(entry.path());
    else tree[name] = "(folder)";
  }
  return tree;
}

// `sleep 60 | zumira-civil-engineering --course c.json --out x --headless`
// with a lesson whose "script" is /dev/stdin (or /proc/self/fd/0): the
// lesson is refused before it runs, naming its script, and the course ends
// with its standard input still open; nothing of the lesson is made. (A
// course that waited on its input would be ended by the test's bound, and
// fail it.)
TEST(ProgramCourse, ALessonsScriptIsReadOnlyFromARegularFile) {
  for (const std::string script : {"/dev/stdin", "/proc/self/fd/0"}) {
    SCOPED_TRACE(script);
    const TestFolder data("zu-course-stdin");
    std::ofstream(data / "c.json") << R"({"lessons": [{"id": "l", "script": ")" << script << R"("}]})";
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t sleeping;
    posix_spawn_file_actions_init(&sleeping);
    posix_spawn_file_actions_adddup2(&sleeping, pipe_fds[1], 1);
    pid_t sleeper = -1;
    char sleep_name[] = "sleep", sixty[] = "60";
    char* sleep_argv[] = {sleep_name, sixty, nullptr};
    ASSERT_EQ(::posix_spawnp(&sleeper, "sleep", &sleeping, nullptr, sleep_argv, environ), 0);
    posix_spawn_file_actions_destroy(&sleeping);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, (data / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (data / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, data.string().c_str());
    const pid_t course = spawn_program(data, {"--course", "c.json", "--out", "x", "--headless"}, actions,
                                       {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : pipe_fds) ::close(fd);
    ASSERT_GT(course, 0);
    int status = 0;
    const bool ended = poll_until(std::chrono::minutes(2), [&] { return ::waitpid(course, &status, WNOHANG) == course; });
    if (!ended) {
      ::kill(course, SIGKILL);
      ::waitpid(course, &status, 0);
    }
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
    ASSERT_TRUE(ended) << "the course waited on its standard input";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string error = "lesson l: could not read " + script + ": it is not a regular file";
    EXPECT_EQ(testing::read_text(data / "out.txt"),
              R"({"lesson":"l","ok":false,"error":")" + error + R"("})" + "\n" +
                  R"({"done":true,"lessons":0,"total_seconds":0.0,"ok":false,"error":")" + error + R"("})" + "\n");
    EXPECT_FALSE(fs::exists(data / "x" / "l")) << "nothing of the lesson is made";
  }
}

// The user's files are inputs, never outputs: a course whose outputs would
// replace its own file (the default output folder "course" beside
// course/course.json, or "--out ."), a lesson's script or a pronunciation
// list is refused with status 2 before anything is made, the message
// naming the output and the input, and every file stays byte for byte.
TEST(ProgramCourse, TheUsersFilesAreNeverOutputs) {
  const TestFolder data("zu-course-inputs");
  const std::string lesson = R"({"lessons": [{"id": "One", "steps": ["wait idle"]}]})";
  struct Row {
    const char* name;
    std::map<std::string, std::string> files;  // relative to the run's folder
    std::vector<std::string> args;             // run in that folder
    std::string output, input;                 // as the message names them
  };
  // The folder as the program resolves it: TMPDIR may name it through a
  // link.
  const fs::path at = [&] {
    fs::create_directories(data / "run");
    return fs::canonical(data / "run");
  }();
  const std::vector<Row> rows = {
      {"the default output folder holds the course",
       {{"course/course.json", lesson}},
       {"--course", "course/course.json"},
       (at / "course" / "course.json").string(),
       "course/course.json"},
      {"the output folder is the course's own",
       {{"course.json", lesson}},
       {"--course", "course.json", "--out", "."},
       (at / "course.json").string(),
       "course.json"},
      {"a lesson's script where its lesson script goes",
       {{"course.json", R"({"lessons": [{"id": "one", "script": "out/one/one.script.json"}]})"},
        {"out/one/one.script.json", R"(["wait idle"])"}},
       {"--course", "course.json", "--out", "out"},
       (at / "out" / "one" / "one.script.json").string(),
       (at / "out" / "one" / "one.script.json").string()},
      {"a pronunciation list where a lesson's subtitles go",
       {{"course.json", R"({"defaults": {"narration": {"pronunciations": "out/one/one.srt"}},
                           "lessons": [{"id": "one", "steps": ["wait idle"]}]})"},
        {"out/one/one.srt", R"({"Q": "discharge"})"}},
       {"--course", "course.json", "--out", "out"},
       (at / "out" / "one" / "one.srt").string(),
       (at / "out" / "one" / "one.srt").string()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(at);
    for (const auto& [name, text] : row.files) {
      fs::create_directories((at / name).parent_path());
      std::ofstream(at / name) << text;
    }
    const std::map<std::string, std::string> before = tree_of(at);
    std::vector<std::string> args{"-c", "cd \"$1\" && shift && exec \"$0\" \"$@\"", ZU_PROGRAM_PATH, at.string()};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const testing::RunResult run =
        testing::run_program("/bin/sh", args, testing::environment_with({{"XDG_DATA_HOME", data.string()}}));
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_EQ(run.err, "could not write " + row.output + ": it is " + row.input + ", which this run reads\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(tree_of(at), before) << "nothing is made or changed";
  }
}

} // namespace
} // namespace zu::desktop
