//===- outputs_program_test.cpp - Tests that a run's outputs never write over one another --===//
//
// The real program never writes one of its outputs over another, nor over a
// file it depends on: a second video of one stem, a state report onto a
// video's side file or into its frames folder, onto a screenshot, into the
// clip cache or the data folder, over the program itself; a lesson into
// another lesson's folder, onto its own files or course.json; a second
// course into the lessons a first one is writing. A link to a stream is
// written through when it is the run's own output, refused otherwise, and
// never replaced; a clip that is no clip is spoken again; an option given
// twice and a frame limit that is no number are refused. Every refusal
// names both files, the earlier files stay byte for byte and the run's
// status is not 0. The encoder is a stand-in that writes the same bytes for
// every video, so that a video is known by its bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Before Xlib's macros (Bool, None), which the support header brings in.
#include "../support/narrate_support.h"
#include "course/pictures.h"
#include "narrate/pronunciations.h"
#include "record/speak.h"
#include "program_support.h"
#include "../support/small_disk.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

// Hang guards only.
constexpr std::chrono::milliseconds kEndGuard = 120s;

// The encoder's stand-in: it reads every frame and writes the same bytes
// for every video. The program names its files by absolute paths here: a
// pass whose output is no such name (the loudness measure's "-") writes
// nothing, never a file in the folder the tests run in.
std::string same_video_encoder(const fs::path& folder) {
  return testing::write_program(folder / "encoder", "PATH=/usr/bin:/bin\nfor a in \"$@\"; do last=$a; done\n"
                                                    "cat > /dev/null\ncase $last in /*) printf 'a video\\n' > \"$last\";; esac\n");
}

// The files of every name under `folder` with their bytes, links as their
// targets; hidden names (a run's temporaries and holds) only when asked.
std::map<std::string, std::string> tree_of(const fs::path& folder, bool hidden = true) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (!hidden && (name.starts_with('.') || name.find("/.") != std::string::npos)) continue;
    if (entry.is_symlink()) tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file()) tree[name] = testing::read_text(entry.path());
    else tree[name] = "(folder)";
  }
  return tree;
}

// The first reply of a script run that failed, and its closing line.
const JsonValue* failed_reply(const ProgramRun& run) {
  for (const JsonValue& reply : run.replies) {
    const JsonValue* value = reply.find("ok");
    if (value != nullptr && value->is_bool() && !value->as_bool()) return &reply;
  }
  return nullptr;
}

std::string script_text(const std::string& settings, const std::vector<std::string>& steps) {
  std::string text = "{\"size\": \"640x480\"" + settings + ", \"steps\": [";
  for (std::size_t i = 0; i < steps.size(); ++i) text += (i > 0 ? ", " : "") + steps[i];
  return text + "]}";
}

std::string quoted(const std::string& text) { return json_write(JsonValue::string(text)); }

const std::string kCaption = R"({"action": "caption", "text": "A caption", "seconds": 0.3})";

// [SECTION] One run's outputs

// One stem is one video's: after x.mp4 is recorded with a chapter and a
// caption, a second video of the stem (x.mkv), a state report onto its
// subtitles or the video, and one onto a screenshot are refused naming
// both, and x.mp4 and its side files stay byte for byte; a state report may
// replace a state report. A video of the stem that an earlier run left
// (z.mp4 with the user's z.srt) is refused as well, and so is a state
// report into the data folder, which holds what the program reads back.
TEST(ProgramOutputs, OneStemIsOneVideos) {
  const TestFolder data("zu-outputs-stem");
  const fs::path out = data / "out";
  fs::create_directories(out);
  std::ofstream(out / "z.mp4") << "an earlier video";
  std::ofstream(out / "z.srt") << "its subtitles";
  ControlSession program({"--control", "--out", out.string(), "--size", "640x480"}, data,
                         {{"ZUMIRA_FFMPEG", same_video_encoder(data)}});
  ASSERT_TRUE(program.started());
  for (const std::string line : {"record start x.mp4", "chapter One", "caption A caption 0.3s", "record stop"}) {
    const std::optional<JsonValue> reply = program.send(line);
    ASSERT_TRUE(reply_ok(reply)) << line << ": " << reply_shown(reply);
  }
  const std::map<std::string, std::string> recorded = tree_of(out, false);
  for (const char* name : {"x.mp4", "x.srt", "x.vtt", "x.chapters.txt"}) ASSERT_TRUE(recorded.contains(name)) << name;
  const std::string x = (out / "x").string(), srt_of_x = " it is the subtitles of " + x + ".mp4 of this run";
  const struct {
    const char* line;
    std::string error;  // empty: the line succeeds
  } rows[] = {
      {"record start x.mkv", "could not write " + x + ".srt:" + srt_of_x},
      {"record start x.MOV", "could not write " + x + ".srt:" + srt_of_x},
      {"state x.srt", "could not write " + x + ".srt:" + srt_of_x},
      {"state x.mp4", "could not write " + x + ".mp4: it is the video " + x + ".mp4 of this run"},
      {"state x.narration.wav",
       "could not write " + x + ".narration.wav: it is the narration track of " + x + ".mp4 of this run"},
      {"record start z.mkv",
       (out / "z.mp4").string() + " is a video of its own: recording " + (out / "z.mkv").string() +
           " would replace its side files"},
      {"screenshot shot.png", ""},
      {"state shot.png", "could not write " + (out / "shot.png").string() + ": it is a screenshot of this run"},
      {"state report.json", ""},
      {"state report.json", ""},
      {"state ../zumira/fonts.json", "could not write " + (out / ".." / "zumira" / "fonts.json").string() + ": it is in " +
                                         (data / "zumira").string() + ", the data folder of this run"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const std::optional<JsonValue> reply = program.send(row.line);
    if (row.error.empty()) {
      EXPECT_TRUE(reply_ok(reply)) << reply_shown(reply);
    } else {
      EXPECT_EQ(reply_error(reply), row.error) << reply_shown(reply);
    }
  }
  std::map<std::string, std::string> after = tree_of(out, false);
  for (const char* made : {"shot.png", "report.json"}) EXPECT_EQ(after.erase(made), 1u) << made;
  EXPECT_EQ(after, recorded) << "x.mp4's set and z's files, byte for byte, and nothing else";
  EXPECT_EQ(after["z.srt"], "its subtitles");
}

// A script that records a second video of a stem, in either order, or
// writes into a frames folder it recorded, fails at that step with both
// names, status 1 and a closing line that is not ok; the first recording
// is whole.
TEST(ProgramOutputs, AScriptWritingOverItsOwnOutputFails) {
  const TestFolder data("zu-outputs-script");
  const std::string encoder = same_video_encoder(data);
  const struct {
    const char* name;
    std::string settings;
    std::vector<std::string> steps;
    std::string error;  // {out} stands for the output folder
    std::vector<std::string> kept, absent;
  } rows[] = {
      {"mp4, then mkv", "",
       {"\"record start x.mp4\"", kCaption, "\"record stop\"", "\"record start x.mkv\""},
       "could not write {out}/x.srt: it is the subtitles of {out}/x.mp4 of this run",
       {"x.mp4", "x.srt", "x.vtt"}, {"x.mkv"}},
      {"mkv, then mp4", "",
       {"\"record start x.mkv\"", kCaption, "\"record stop\"", "\"record start x.mp4\""},
       "could not write {out}/x.srt: it is the subtitles of {out}/x.mkv of this run",
       {"x.mkv", "x.srt", "x.vtt"}, {"x.mp4"}},
      {"into the frames folder", ", \"record\": {\"file\": \"x.mp4\", \"frames\": true, \"hold\": 0.1}",
       {kCaption, "\"state x_frames/notes.json\""},
       "could not write {out}/x_frames/notes.json: it is in {out}/x_frames, the frames folder of {out}/x.mp4 of this run",
       {"x_frames/frames.txt", "x.srt"}, {"x_frames/notes.json"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path out = data / row.name;
    fs::create_directories(out);
    std::ofstream(data / "script.json") << script_text(row.settings, row.steps);
    const ProgramRun run = run_to_end(data, {"--script", (data / "script.json").string(), "--out", out.string()}, {},
                                      {{"ZUMIRA_FFMPEG", encoder}});
    EXPECT_EQ(run.status, 1) << run.err;
    const JsonValue* failed = failed_reply(run);
    ASSERT_NE(failed, nullptr) << run.out;
    std::string error = row.error;
    for (std::size_t at; (at = error.find("{out}")) != std::string::npos;) error.replace(at, 5, out.string());
    EXPECT_EQ(failed->string_member("error"), error);
    ASSERT_FALSE(run.replies.empty());
    EXPECT_EQ(json_write(*run.replies.back().find("ok")), "false");
    for (const std::string& name : row.kept) EXPECT_TRUE(fs::exists(out / name)) << name;
    for (const std::string& name : row.absent) EXPECT_FALSE(fs::exists(out / name)) << name;
  }
}

// [SECTION] What a run depends on

// The program's own file is never written: run from a copy, a script that
// names the copy for a state report is refused before its window opens
// (status 2, the message on the error stream), as any input is, and the
// copy stays byte for byte.
TEST(ProgramOutputs, TheProgramsOwnFileIsAnInput) {
  const TestFolder data("zu-outputs-self");
  const fs::path copy = data / "bin" / "zumira-copy";
  fs::create_directories(copy.parent_path());
  fs::copy_file(ZU_PROGRAM_PATH, copy);
  ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
  const fs::path own = fs::canonical(copy);
  std::ofstream(data / "script.json") << script_text("", {"\"state " + own.string() + "\""});
  const testing::RunResult run =
      testing::run_program(copy.string(), {"--script", (data / "script.json").string(), "--out", data.string()},
                           testing::environment_with({{"XDG_DATA_HOME", data.string()}}));
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_EQ(run.err, "could not write " + own.string() + ": it is " + own.string() + ", which this run reads\n");
  EXPECT_TRUE(testing::read_text(copy) == testing::read_text(ZU_PROGRAM_PATH)) << "the program's copy changed";
}

// A file in the clip cache under a clip's name that is no clip (a state
// report an earlier run wrote there) is dropped and the text spoken again;
// the cache is an output of the run, so a state report into it is refused
// naming both.
TEST(ProgramOutputs, AClipThatIsNoClipIsSpokenAgain) {
  const TestFolder data("zu-outputs-clip");
  const fs::path out = data / "out", cache = data / "out" / "clips";
  fs::create_directories(cache);
  const std::string voice = testing::fake_voice(data, data / "voice.wav");
  std::ofstream(data / "voice.wav", std::ios::binary) << testing::pcm_wav({0, 4000, -4000, 4000, -4000, 0});
  const std::vector<std::string> command{voice, "{wav}"};
  const std::string text = "Hello there";
  const fs::path clip = cache / (record::clip_key_text(record::clip_key(command, narrate::spoken_form({}, text))) + ".wav");
  std::ofstream(clip) << "{\n  \"page\": \"overview\"\n}\n";
  std::ofstream(data / "script.json") << script_text(
      ", \"record\": \"v.mp4\", \"narration\": {\"command\": [" + quoted(voice) + ", \"{wav}\"], \"cache\": " +
          quoted(cache.string()) + "}",
      {R"({"action": "narrate", "text": "Hello there", "block": true})", "\"state clips/" + clip.filename().string() + "\""});
  const ProgramRun run = run_to_end(data, {"--script", (data / "script.json").string(), "--out", out.string()}, {},
                                    {{"ZUMIRA_FFMPEG", same_video_encoder(data)}});
  EXPECT_EQ(run.status, 1) << run.err;
  const auto narrated = std::find_if(run.replies.begin(), run.replies.end(),
                                     [](const JsonValue& reply) { return reply.find("spoken") != nullptr; });
  ASSERT_NE(narrated, run.replies.end()) << run.out;
  EXPECT_EQ(json_write(*narrated->find("spoken")), "true") << run.out;
  const JsonValue* failed = failed_reply(run);
  ASSERT_NE(failed, nullptr) << run.out;
  EXPECT_EQ(failed->string_member("error"), "could not write " + clip.string() + ": it is in " + cache.string() +
                                                ", the clip cache of this run");
  EXPECT_EQ(testing::read_text(clip), testing::read_text(data / "voice.wav"));
  EXPECT_EQ(testing::read_text(data / "texts.txt"), text + "\n");
}

// [SECTION] Links to streams

// A state report or a screenshot through a link to the run's own standard
// output or error is written through it; a link to a FIFO, or a video to
// a link to a stream, is refused naming where it points. Every link stays.
TEST(ProgramOutputs, ALinkToAStreamIsWrittenThroughOrRefused) {
  const TestFolder data("zu-outputs-streams");
  const fs::path out = data / "out";
  fs::create_directories(out);
  ASSERT_EQ(::mkfifo((out / "fifo").c_str(), 0600), 0);
  const std::map<std::string, fs::path> links{{"out.json", "/proc/self/fd/1"},
                                              {"err.json", "/dev/stderr"},
                                              {"shot.png", "/proc/self/fd/1"},
                                              {"fifo.json", out / "fifo"},
                                              {"video.mp4", "/dev/stdout"}};
  for (const auto& [name, target] : links) fs::create_symlink(target, out / name);
  const auto links_stay = [&] {
    for (const auto& [name, target] : links) EXPECT_EQ(fs::read_symlink(out / name), target) << name;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(out / "fifo")));
  };

  std::ofstream(data / "script.json") << script_text(
      "", {"\"state out.json\"", "\"screenshot shot.png\"", "\"state err.json\""});
  const testing::RunResult run =
      testing::run_program(ZU_PROGRAM_PATH, {"--script", (data / "script.json").string(), "--out", out.string()},
                           testing::environment_with({{"XDG_DATA_HOME", data.string()}}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("{\n  \"")) << "the state report first: " << run.out.substr(0, 200);
  const std::size_t shot = run.out.find("\x89PNG\r\n\x1a\n");
  EXPECT_NE(shot, std::string::npos);
  EXPECT_NE(run.out.find(R"("ok":true,"file":)" + quoted((out / "out.json").string())), std::string::npos);
  EXPECT_NE(run.err.find("{\n  \""), std::string::npos) << "the state report on the error stream";
  links_stay();

  ControlSession program({"--control", "--out", out.string(), "--size", "640x480"}, data);
  ASSERT_TRUE(program.started());
  const struct {
    const char* line;
    std::string error;
  } refused[] = {
      {"state fifo.json",
       (out / "fifo.json").string() + " is a link to " + (out / "fifo").string() + ", which is not a regular file"},
      {"record start video.mp4", (out / "video.mp4").string() + " is a link to /dev/stdout, which is not a regular file"},
  };
  for (const auto& row : refused) EXPECT_EQ(reply_error(program.send(row.line)), row.error) << row.line;
  links_stay();
}

// /dev/stdout itself, in a private mount namespace with a /dev of its own
// (so that the machine's /dev is never at stake): the state report goes to
// standard output and /dev/stdout stays a link. Only root makes the
// namespace.
TEST(ProgramOutputs, DevStdoutIsWrittenThroughNeverReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "a private /dev needs root";
  const TestFolder data("zu-outputs-dev-stdout");
  std::ofstream(data / "script.json") << script_text("", {"\"state /dev/stdout\""});
  const std::string shell =
      "set -e\nD=$1\nmkdir -p \"$D/old\"\nmount --rbind /dev \"$D/old\"\nmount -t tmpfs tmpfs /dev\n"
      "for n in null zero full random urandom tty; do touch /dev/$n; mount --bind \"$D/old/$n\" /dev/$n; done\n"
      "mkdir /dev/shm /dev/pts\nmount --rbind \"$D/old/shm\" /dev/shm\nmount --rbind \"$D/old/pts\" /dev/pts\n"
      "ln -s /proc/self/fd /dev/fd\nln -s /proc/self/fd/0 /dev/stdin\nln -s /proc/self/fd/1 /dev/stdout\n"
      "ln -s /proc/self/fd/2 /dev/stderr\nset +e\n\"$2\" --script \"$D/script.json\" --out \"$D\"\nstatus=$?\n"
      "if [ -L /dev/stdout ]; then echo 'still a link' >&2; fi\nexit $status\n";
  fs::create_directories(data / "probe");
  const testing::RunResult probe = testing::run_program(
      "/usr/bin/unshare", {"-m", "/bin/sh", "-c", "mount -t tmpfs tmpfs \"$1\" && mount --rbind /dev \"$1\"", "sh",
                           (data / "probe").string()},
      testing::environment_with({}));
  if (probe.status != 0) GTEST_SKIP() << "no private mount namespace with a /dev of its own here: " << probe.err;
  const testing::RunResult run =
      testing::run_program("/usr/bin/unshare", {"-m", "/bin/sh", "-c", shell, "sh", data.string(), ZU_PROGRAM_PATH},
                           testing::environment_with({{"XDG_DATA_HOME", data.string()}}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("{\n  \"")) << run.out.substr(0, 200);
  EXPECT_NE(run.out.find(R"("ok":true,"file":"/dev/stdout")"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("still a link\n"), std::string::npos) << run.err;
}

// [SECTION] Settings the program cannot read

// An option given twice or without its value, and a frame limit that is no
// number of seconds, are refused with a message and status 2 before
// anything is made.
TEST(ProgramOutputs, UnreadableSettingsAreRefused) {
  const TestFolder data("zu-outputs-settings");
  std::ofstream(data / "course.json") << R"({"lessons": []})";
  const std::string course = (data / "course.json").string(), shot = (data / "shot.png").string();
  struct Row {
    std::vector<std::string> args;
    std::optional<std::string> frame_limit;
    std::string message;
  };
  std::vector<Row> rows = {
      {{"--course", course, "--course", "b.json", "--out", (data / "built").string()}, std::nullopt,
       "--course is given twice (" + course + " and b.json); a run takes one"},
      {{"--course", course, "--out"}, std::nullopt, "--out needs a value"},
      {{"--screenshot", shot, "--size", "640x480", "--size", "800x600"}, std::nullopt,
       "--size is given twice (640x480 and 800x600); a run takes one"},
  };
  for (const char* limit : {"0", "-5", "abc", "nan", "5s"})
    rows.push_back({{"--screenshot", shot}, std::string(limit),
                    "ZUMIRA_FRAME_LIMIT=" + std::string(limit) +
                        ": give the renderer's bound on a frame in seconds, a number above 0 and at most 86400"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    const ProgramRun run = run_to_end(data, row.args, {}, {{"ZUMIRA_FRAME_LIMIT", row.frame_limit}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, row.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(data / "built"));
    EXPECT_FALSE(fs::exists(shot));
  }
}

// [SECTION] Courses

// Refused before anything is made, with status 2 and both names: a lesson
// named as the clip cache, an output folder that is a link, open to others
// or (as root) another user's, an output folder inside the data folder.
TEST(ProgramCourseOutputs, RefusedBeforeAnythingIsMade) {
  const TestFolder data("zu-course-refused");
  const fs::path at = [&] {
    fs::create_directories(data / "run");
    return fs::canonical(data / "run");
  }();
  const std::string lesson = R"({"lessons": [{"id": "One", "steps": ["wait idle"]}]})";
  struct Row {
    const char* name;
    std::string course;
    std::function<void()> prepare;
    std::string out, message;
  };
  std::vector<Row> rows = {
      {"a lesson named as the clip cache", R"({"lessons": [{"id": "TTS cache", "steps": ["wait idle"]}]})", [] {}, "out",
       "could not write " + (at / "out" / "tts-cache").string() + ": it is the clip cache of this run"},
      {"an output folder that is a link", lesson,
       [&] {
         fs::create_directories(at / "elsewhere");
         fs::create_directory_symlink(at / "elsewhere", at / "out");
       },
       "out", "could not make out: it is a symbolic link"},
      {"an output folder open to others", lesson,
       [&] {
         fs::create_directories(at / "out");
         ::chmod((at / "out").c_str(), 0777);
       },
       "out", "could not make out: other users can write to it"},
      {"an output folder in the data folder", lesson, [] {}, (at / "home" / "zumira" / "built").string(),
       "could not write " + (at / "home" / "zumira" / "built" / "tts-cache").string() + ": it is in " +
           (at / "home" / "zumira").string() + ", the data folder of this run"},
  };
  if (::geteuid() == 0)
    rows.push_back({"another user's output folder", lesson,
                    [&] {
                      fs::create_directories(at / "out");
                      (void)::chown((at / "out").c_str(), 65534, 65534);
                    },
                    "out", "could not make out: it belongs to another user"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(at);
    fs::create_directories(at);
    std::ofstream(at / "course.json") << row.course;
    row.prepare();
    const std::map<std::string, std::string> before = tree_of(at);
    const testing::RunResult run = testing::run_program(
        "/bin/sh", {"-c", "cd \"$1\" && shift && exec \"$0\" \"$@\"", ZU_PROGRAM_PATH, at.string(), "--course",
                    "course.json", "--out", row.out},
        testing::environment_with({{"XDG_DATA_HOME", (at / "home").string()}}));
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_EQ(run.err, row.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(tree_of(at), before) << "nothing is made or changed";
  }
}

// A lesson's run never writes into another lesson's folder, built or not,
// selected or not: lesson a, whose step writes a state report onto lesson
// b's video, is refused before it runs (the file lies outside its folder),
// b's folder stays byte for byte, and the course is not ok. Lesson c's
// step names a file the course writes in c's own folder, its metadata:
// its run fails the step naming both. Headless, as a course runs on a
// machine without a display: the course's outputs reach the lesson's run
// through its virtual display.
TEST(ProgramCourseOutputs, ALessonNeverWritesIntoAnotherLessonsFolder) {
  if (!answers({"xvfb-run", "--help"})) GTEST_SKIP() << "xvfb-run is not installed";
  const TestFolder data("zu-course-other-lesson");
  fs::create_directories(data / "built" / "b");
  const fs::path out = fs::canonical(data / "built");
  for (const char* name : {"b.mp4", "b.srt", "b.metadata.json"}) std::ofstream(out / "b" / name) << "lesson b's " << name;
  std::ofstream(data / "course.json") << R"({"defaults": {"size": "640x480"}, "lessons": [
      {"id": "a", "steps": [)" << quoted("state " + (out / "b" / "b.mp4").string())
                                      << R"(]},
      {"id": "b", "steps": [)" << kCaption << R"(]},
      {"id": "c", "steps": [)" << kCaption << R"(, "state c.metadata.json"]}]})";
  const std::map<std::string, std::string> lesson_b = tree_of(out / "b");
  const ProgramRun run = run_to_end(
      data, {"--course", (data / "course.json").string(), "--out", out.string(), "--headless", "--only", "a", "--only",
             "c"},
      {},
      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"ZUMIRA_FFMPEG", same_video_encoder(data)}});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  ASSERT_EQ(run.replies.size(), 3u) << run.out;
  EXPECT_EQ(run.replies[0].string_member("error"),
            "lesson a: step 1: state " + (out / "b" / "b.mp4").string() + " (could not write " +
                (out / "b" / "b.mp4").string() + ": it is outside " + (out / "a").string() +
                ", the folder of this lesson, where all it writes lies)");
  const std::string error = run.replies[1].string_member("error");
  EXPECT_TRUE(error.starts_with("lesson c: step ")) << error;
  EXPECT_NE(error.find("(could not write " + (out / "c" / "c.metadata.json").string() +
                       ": it is the metadata of lesson c of this run); the log is " +
                       (out / "c" / "c.log.jsonl").string()),
            std::string::npos)
      << error;
  EXPECT_EQ(json_write(*run.replies[2].find("ok")), "false");
  EXPECT_EQ(tree_of(out / "b"), lesson_b) << "lesson b's folder, byte for byte";
}

// Every other output of a course is kept from its lessons, in a course run
// from a copy of the program: a lesson's own subtitles and, by the name it
// would take there, the thumbnail the course draws fail the lesson's step
// naming both; course.json, the clip cache and the program's copy (an
// input) lie outside the lesson's folder, and a step naming them refuses
// the lesson before it runs. A lesson whose files' names are too long
// fails without leaving a folder.
TEST(ProgramCourseOutputs, EveryOtherOutputOfTheCourseIsKept) {
  const TestFolder data("zu-course-outputs");
  fs::create_directories(data / "built");
  const fs::path out = fs::canonical(data / "built");
  const fs::path copy = data / "bin" / "zumira-copy";
  fs::create_directories(copy.parent_path());
  fs::copy_file(ZU_PROGRAM_PATH, copy);
  ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
  const fs::path own = fs::canonical(copy);
  const std::string long_id(250, 'l');
  const fs::path clip = out / "tts-cache" / "0000000000000000.wav";
  const struct {
    std::string id, step, error;
  } rows[] = {
      {"own", "state " + (out / "own" / "own.srt").string(),
       "could not write " + (out / "own" / "own.srt").string() + ": it is the subtitles of lesson own of this run"},
      {"summary", "state " + (out / "course.json").string(),
       "(could not write " + (out / "course.json").string() + ": it is outside " + (out / "summary").string() +
           ", the folder of this lesson, where all it writes lies)"},
      {"clips", "state " + clip.string(),
       "(could not write " + clip.string() + ": it is outside " + (out / "clips").string() +
           ", the folder of this lesson, where all it writes lies)"},
      {"program", "state " + own.string(),
       "(could not write " + own.string() + ": it is outside " + (out / "program").string() +
           ", the folder of this lesson, where all it writes lies)"},
      {"thumb", "screenshot thumb.thumbnail.png",
       "could not write " + (out / "thumb" / "thumb.thumbnail.png").string() +
           ": it is the thumbnail of lesson thumb of this run"},
      {long_id, "wait idle",
       "could not write " + (out / long_id / (long_id + ".script.json")).string() + ": File name too long (os error 36)"},
  };
  std::string lessons;
  for (const auto& row : rows)
    lessons += std::string(lessons.empty() ? "" : ", ") + "{\"id\": " + quoted(row.id) + ", \"steps\": [" + quoted(row.step) + "]}";
  std::ofstream(data / "course.json") << R"({"defaults": {"size": "640x480"}, "lessons": [)" << lessons << "]}";
  const testing::RunResult run = testing::run_program(
      copy.string(), {"--course", (data / "course.json").string(), "--out", out.string()},
      testing::environment_with({{"XDG_DATA_HOME", data.string()}, {"ZUMIRA_FFMPEG", same_video_encoder(data)}}));
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<JsonValue> lines = reply_lines(run.out);
  ASSERT_EQ(lines.size(), std::size(rows) + 1) << run.out;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].id.substr(0, 20));
    EXPECT_EQ(json_write(*lines[i].find("ok")), "false");
    EXPECT_NE(lines[i].string_member("error").find(rows[i].error), std::string::npos) << lines[i].string_member("error");
  }
  EXPECT_FALSE(fs::exists(out / "own" / "own.srt"));
  EXPECT_FALSE(fs::exists(clip));
  EXPECT_FALSE(fs::exists(out / "thumb" / "thumb.thumbnail.png"));
  EXPECT_FALSE(fs::exists(out / long_id)) << "a failed lesson leaves no folder it made";
  for (const char* refused : {"summary", "clips", "program"}) EXPECT_FALSE(fs::exists(out / refused));
  const JsonRead summary = json_parse(testing::read_text(out / "course.json"));
  ASSERT_TRUE(summary.ok());
  EXPECT_NE(summary.value().find("lessons"), nullptr) << "course.json is the course's summary";
  EXPECT_TRUE(testing::read_text(copy) == testing::read_text(ZU_PROGRAM_PATH)) << "the program's copy changed";
}

// Two courses at once into one folder with a lesson of the same name: the
// second is refused with status 2, naming the lesson's folder and the run
// that holds it, while the first one's lesson waits on its voice; it
// writes nothing there.
TEST(ProgramCourseOutputs, ASecondCourseIsRefusedNamingTheFirst) {
  const TestFolder data("zu-course-twice");
  fs::create_directories(data / "built");
  const fs::path out = fs::canonical(data / "built");
  const std::string voice = testing::write_program(
      data / "voice", "PATH=/usr/bin:/bin\ntouch '" + (data / "voice.ready").string() + "'\nexec sleep 600\n");
  std::ofstream(data / "course.json") << R"({"lessons": [{"id": "l", "steps": [
      {"action": "narrate", "text": "A clip that never comes.", "block": true}]}],
      "defaults": {"size": "640x480", "narration": {"command": [)"
                                      << quoted(voice) << R"(, "{wav}"]}}})";
  ControlSession first({"--course", (data / "course.json").string(), "--out", out.string()}, data, {},
                       ControlSession::Group::Own);
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(poll_until(kEndGuard, [&] { return fs::exists(data / "voice.ready"); }))
      << "the first course's lesson never reached its voice";
  const auto names = [&] {
    std::vector<std::string> all;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out))
      all.push_back(fs::relative(entry.path(), out).string());
    std::sort(all.begin(), all.end());
    return all;
  };
  const std::vector<std::string> names_before = names();
  const std::map<std::string, std::string> before = tree_of(out, false);
  const ProgramRun second = run_to_end(data, {"--course", (data / "course.json").string(), "--out", out.string()});
  EXPECT_EQ(second.status, 2) << second.out;
  EXPECT_EQ(second.err, (out / "l").string() + " is being written by another run of the program (process " +
                            std::to_string(first.pid()) + ")\n");
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(names(), names_before);
  EXPECT_EQ(tree_of(out, false), before);
  const std::optional<int> ended = first.end_by(SIGTERM, kEndGuard, ControlSession::Group::Own);
  ASSERT_TRUE(ended.has_value()) << "SIGTERM did not end the first course";
}

// The stand-in ffmpeg of a whole course: a frame grab copies a picture of
// the asked scale, anything else reads its input and writes the same bytes
// for every video (a pass whose output is no absolute name writes nothing).
std::string course_ffmpeg(const fs::path& folder) {
  const auto picture = [](std::uint32_t width, std::uint32_t height) {
    course::Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(std::size_t{width} * height * 4, 0x80);
    return p;
  };
  const fs::path big = folder / "big.png", small = folder / "small.png";
  EXPECT_TRUE(course::write_png(picture(1280, 720), big).ok());
  EXPECT_TRUE(course::write_png(picture(384, 216), small).ok());
  return testing::write_program(folder / "course-ffmpeg",
                                "PATH=/usr/bin:/bin\nfor a in \"$@\"; do last=$a; done\ncase \"$*\" in\n"
                                "  *scale=1280:720*) cp '" + big.string() + "' \"$last\";;\n"
                                "  *scale=*) cp '" + small.string() + "' \"$last\";;\n"
                                "  *) cat > /dev/null; case $last in /*) printf 'a video\\n' > \"$last\";; esac;;\nesac\n");
}

// While a course records its second lesson, other runs aim at what the
// course holds: a recording of the first lesson's video, a screenshot over
// its thumbnail, a state report onto course.json or into a folder still to
// be made in the lesson's are refused, naming the target and the course's
// process (and make nothing there), and a script that records there
// ends with status 1; the first lesson's files stay byte for byte and the
// course ends ok.
TEST(ProgramCourseOutputs, AnotherRunYieldsToWhatACourseHolds) {
  const TestFolder data("zu-course-held");
  fs::create_directories(data / "built");
  const fs::path out = fs::canonical(data / "built");
  testing::write_bytes(data / "clip.wav", testing::pcm_wav({0, 3000, -3000, 3000, -3000, 0}));
  // The second lesson's voice says when it is reached, then waits to be let go.
  const std::string voice = testing::write_program(
      data / "voice", "PATH=/usr/bin:/bin\ncat > /dev/null\ntouch '" + (data / "voice.ready").string() +
                          "'\nwhile [ ! -e '" + (data / "release").string() + "' ]; do sleep 0.05; done\ncp '" +
                          (data / "clip.wav").string() + "' \"$1\"\n");
  std::ofstream(data / "course.json") << R"({"defaults": {"size": "640x480", "narration": {"loudness": null, "command": [)"
                                      << quoted(voice) << R"(, "{wav}"]}}, "lessons": [
      {"id": "one", "steps": [)" << kCaption << R"(]},
      {"id": "two", "steps": [{"action": "narrate", "text": "The second lesson.", "block": true}]}]})";
  const std::string ffmpeg = course_ffmpeg(data);
  ControlSession course({"--course", (data / "course.json").string(), "--out", out.string()}, data,
                        {{"ZUMIRA_FFMPEG", ffmpeg}}, ControlSession::Group::Own);
  ASSERT_TRUE(course.started());
  ASSERT_TRUE(poll_until(kEndGuard, [&] { return fs::exists(data / "voice.ready"); }))
      << "the second lesson never reached its voice";
  const std::map<std::string, std::string> lesson_one = tree_of(out / "one", false);
  ASSERT_TRUE(lesson_one.contains("one.mp4") && lesson_one.contains("one.thumbnail.png"));
  ASSERT_FALSE(fs::exists(out / "course.json"));

  const fs::path one = out / "one";
  const std::string by_course =
      "is being written by another run of the program (process " + std::to_string(course.pid()) + ")";
  {
    ControlSession other({"--control", "--out", (data / "other").string(), "--size", "640x480"}, data,
                         {{"ZUMIRA_FFMPEG", ffmpeg}});
    ASSERT_TRUE(other.started());
    const struct {
      std::string line, error;
    } rows[] = {
        {"record start " + (one / "one.mp4").string(),
         (one / "one.mp4").string() + " is in " + one.string() + ", which " + by_course},
        {"screenshot " + (one / "one.thumbnail.png").string(),
         "could not save " + (one / "one.thumbnail.png").string() + ": it is in " + one.string() + ", which " + by_course},
        {"state " + (out / "course.json").string(), (out / "course.json").string() + " " + by_course},
        {"state " + (one / "new" / "state.json").string(),
         (one / "new" / "state.json").string() + " is in " + one.string() + ", which " + by_course},
    };
    for (const auto& row : rows) EXPECT_EQ(reply_error(other.send(row.line)), row.error) << row.line;
  }
  std::ofstream(data / "into.json") << script_text(
      "", {quoted("record start " + (one / "one.mp4").string()), kCaption, "\"record stop\""});
  const ProgramRun script = run_to_end(data, {"--script", (data / "into.json").string(), "--out", data.string()}, {},
                                       {{"ZUMIRA_FFMPEG", ffmpeg}});
  EXPECT_EQ(script.status, 1) << script.out;
  const JsonValue* failed = failed_reply(script);
  ASSERT_NE(failed, nullptr) << script.out;
  EXPECT_EQ(failed->string_member("error"), (one / "one.mp4").string() + " is in " + one.string() + ", which " + by_course);
  EXPECT_EQ(tree_of(out / "one", false), lesson_one) << "the first lesson's files, byte for byte";
  EXPECT_FALSE(fs::exists(out / "course.json"));

  std::ofstream{data / "release"};
  EXPECT_EQ(course.finish(), 0);
  const JsonRead summary = json_parse(testing::read_text(out / "course.json"));
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(json_write(*summary.value().find("ok")), "true");
  EXPECT_EQ(summary.value().find("lessons")->items().size(), 2u);
  EXPECT_EQ(tree_of(out / "one", false), lesson_one);
}

// [SECTION] Standard output

// The program run with its standard output on `out_fd` (closed when
// `close_out`), its standard error on `err_fd` (a pipe read here when -1):
// its status and what it said on the pipe.
std::pair<int, std::string> run_with_streams(const std::vector<std::string>& args, const fs::path& data, int out_fd,
                                             bool close_out, int err_fd = -1) {
  int err[2] = {-1, -1};
  EXPECT_EQ(::pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (close_out) posix_spawn_file_actions_addclose(&actions, 1);
  else posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd >= 0 ? err_fd : err[1], 2);
  const pid_t pid = spawn_program(data, args, actions);
  EXPECT_GT(pid, 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  std::string said;
  char chunk[4096];
  for (ssize_t n; (n = ::read(err[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, said);
}

// A run whose standard output is closed, open only for reading or a pipe
// nobody reads would say nothing to whoever waits for it: it ends with
// status 1 and says why on standard error, before anything else.
TEST(ProgramOutputs, LostStandardOutputIsAnError) {
  const TestFolder data("zu-outputs-stdout");
  std::ofstream(data / "script.json") << script_text("", {"\"state report.json\""});
  int unread[2];
  ASSERT_EQ(::pipe(unread), 0);
  ::close(unread[0]);
  const int read_only = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const std::vector<std::string> script{"--script", (data / "script.json").string(), "--out", data.string()};
  const struct {
    std::vector<std::string> args;
    int out;
    bool closed;
    const char* why;
  } rows[] = {
      {script, -1, true, "closed"},
      {{"--version"}, -1, true, "closed"},
      {script, read_only, false, "open only for reading"},
      {{"--version"}, unread[1], false, "a pipe nobody reads"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why + std::string(" ") + row.args.front());
    const auto [status, said] = run_with_streams(row.args, data, row.out, row.closed);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, "standard output is " + std::string(row.why) + ": what this run writes there would be lost\n");
  }
  EXPECT_FALSE(fs::exists(data / "report.json")) << "nothing was run";
  ::close(unread[1]);
  ::close(read_only);
}

// The version line and the usage text that do not reach standard output
// (a full disk: /dev/full, or a file on a full file system) are no answer:
// status 1 and the reason on standard error, or status 1 alone where
// standard error is full too.
TEST(ProgramOutputs, AnAnswerThatCannotBeWrittenIsAFailure) {
  const TestFolder data("zu-outputs-full");
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const struct {
    std::vector<std::string> args;
    const char* what;
  } rows[] = {{{"--version"}, "the version line"},
              {{"-V"}, "the version line"},
              {{"--help"}, "the usage text"},
              {{"-h"}, "the usage text"},
              {{"--help", "--version"}, "the version line"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args.front());
    const auto [status, said] = run_with_streams(row.args, data, full, false);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, "could not write " + std::string(row.what) +
                        " to standard output: No space left on device (os error 28)\n");
    EXPECT_EQ(run_with_streams(row.args, data, full, false, full).first, 1);
  }
  // A file on a file system with no room left.
  testing::SmallDisk disk(data / "disk", 1024 * 1024);
  if (disk.mounted()) {
    disk.fill_leaving(0);
    const int file = ::open((data / "disk" / "version.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    const auto [status, said] = run_with_streams({"--version"}, data, file, false);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, "could not write the version line to standard output: No space left on device (os error 28)\n");
    ::close(file);
  }
  ::close(full);
}

} // namespace
} // namespace zu::desktop
