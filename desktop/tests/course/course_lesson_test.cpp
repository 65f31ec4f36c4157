//===- course_lesson_test.cpp - Tests of the lesson runner ----------------===//
//
// The lesson runner: the lesson script worked out from the entry, its script
// file and the course's defaults, and the child run judged from its reply
// lines (stand-in child programs print them).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "course/lesson_lines.h"
#include "course/lesson_outputs.h"
#include "course/lesson_runner.h"
#include "process/replacement_set.h"
#include "process/run_program.h"
#include "course_support.h"
#include "support/non_regular_files.h"
#include "support/killed_at_every_step.h"
#include "support/small_disk.h"

namespace zu::desktop::course {
namespace {

namespace fs = std::filesystem;
using namespace testing;

struct LessonDirs {
  fs::path root = fresh_folder("zu-lesson");
  fs::path course = root / "course";
  fs::path out = root / "out";
  LessonDirs() {
    fs::create_directories(course / "scripts");
    fs::create_directories(out);
  }
  ~LessonDirs() { fs::remove_all(root); }
};

// [SECTION] The lesson script

TEST(LessonScript, Assembled) {
  LessonDirs d;
  const std::string c = d.course.string(), o = d.out.string();
  write_text(d.course / "scripts" / "whole.json",
             R"({"theme": "light", "extra": 1, "size": "800x600", "record": {"file": "mine.mp4", "fps": 24},
                 "narration": {"voice": "v/script.onnx", "pad": 0.2}, "steps": ["from file"]})");
  write_text(d.course / "scripts" / "list.json", R"(["a", "b"])");
  write_text(d.course / "scripts" / "nosteps.json", R"({"size": "800x600"})");
  write_text(d.course / "scripts" / "bad.json", R"({"steps": )");
  const std::string defaults =
      R"("defaults": {"size": "1280x720", "fps": 5, "record": {"hold": 0.2, "file": "d.mp4"},
          "narration": {"voice": "voices/d.onnx", "piper": "/opt/piper", "command": ["x"]}})";
  const struct {
    std::string course, lesson, expected;  // the script, compact, or the message
  } cases[] = {
      // The file wins over "steps"; the script's members beat the defaults';
      // "renderer" and "scale" are in neither; "extra" and the defaults'
      // "fps" are dropped; "file" is the slug's, in its place.
      {"{" + defaults + "}", R"({"id": "Flow in Pipes", "script": "scripts/whole.json", "steps": ["inline"]})",
       R"({"size":"800x600","theme":"light","record":{"hold":0.2,"file":"flow-in-pipes.mp4","fps":24},)"
       R"("narration":{"voice":")" + c + R"(/scripts/v/script.onnx","piper":"/opt/piper","command":["x"],"pad":0.2,)"
       R"("cache":")" + o + R"(/tts-cache"},"steps":["from file"]})"},
      // Inline steps: relative paths are the course folder's.
      {"{" + defaults + "}", R"({"id": "intro", "steps": [1, {"a": 2}]})",
       R"({"size":"1280x720","record":{"hold":0.2,"file":"intro.mp4"},"narration":{"voice":")" + c +
           R"(/voices/d.onnx","piper":"/opt/piper","command":["x"],"cache":")" + o +
           R"(/tts-cache"},"steps":[1,{"a":2}]})"},
      // A plain list is the steps; no defaults at all.
      {R"({"defaults": 3})", R"({"id": "L", "script": "scripts/list.json"})",
       R"({"record":{"file":"l.mp4"},"narration":{"cache":")" + o + R"(/tts-cache"},"steps":["a","b"]})"},
      // A given cache stays, relative ones resolved; a null one stays null.
      {R"({"defaults": {"narration": {"cache": "c"}}})", R"({"id": "L", "steps": []})",
       R"({"record":{"file":"l.mp4"},"narration":{"cache":")" + c + R"(/c"},"steps":[]})"},
      {R"({"defaults": {"narration": {"cache": null}, "record": "x"}})", R"({"id": "L", "steps": []})",
       R"({"record":{"file":"l.mp4"},"narration":{"cache":null},"steps":[]})"},
      {"{}", R"({"id": "L", "script": "scripts/nosteps.json"})", "lesson l: the script has no \"steps\""},
      {"{}", R"({"title": "no id", "steps": []})", "a lesson has no \"id\""},
      {"{}", R"({"id": 7, "steps": []})", "a lesson has no \"id\""},
      {"{}", R"({"id": "Flow", "script": 3, "steps": {}})", "lesson flow: give \"script\" (a file) or \"steps\" (a list)"},
      {"{}", R"({"id": "Flow", "script": "scripts/none.json"})",
       "lesson flow: could not read " + c + "/scripts/none.json: No such file or directory (os error 2)"},
      {"{}", R"({"id": "Flow", "script": "scripts/bad.json"})",
       "lesson flow: " + c + "/scripts/bad.json: " + json_error_text(json_parse(R"({"steps": )").error())},
  };
  for (const auto& t : cases) {
    TextResult<PreparedLesson> prepared = prepare_lesson(json_of(t.course), json_of(t.lesson), d.course, d.out);
    if (prepared.ok())
      EXPECT_EQ(json_write(prepared.value().script), t.expected) << t.lesson;
    else
      EXPECT_EQ(prepared.message(), t.expected) << t.lesson;
  }
}

// A lesson's script is read only from a regular file: the course's own
// standard input (a pipe whose writer stays, as `sleep 60 | ...` gives),
// a FIFO with a writer, a socket, a folder or a device is refused, naming
// it, before a byte is read and without waiting on it (a hang would show
// as a test that does not end).
TEST(LessonScript, OnlyARegularFileIsAScript) {
  LessonDirs d;
  // Each node by the text the course names it with, and the path the
  // message names.
  struct Node {
    std::string kind, named;
    fs::path path;
  };
  std::vector<Node> nodes;
  for (const NonRegularFile& node : make_non_regular_files(d.course / "scripts", "s", ".json"))
    nodes.push_back({node.kind, "scripts/" + node.path.filename().string(), node.path});
  // The FIFO has a writer from here on: a read of it would wait.
  const int fifo_writer = ::open((d.course / "scripts" / "s-fifo.json").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo_writer, 0);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int saved_input = ::dup(0);
  ASSERT_EQ(::dup2(pipe_fds[0], 0), 0);
  for (const char* device : {"/dev/stdin", "/proc/self/fd/0", "/dev/null", "/dev/zero"})
    nodes.push_back({device, device, device});
  for (const Node& node : nodes) {
    SCOPED_TRACE(node.kind);
    const JsonValue lesson = JsonValue::object({{"id", JsonValue::string("Flow")}, {"script", JsonValue::string(node.named)}});
    TextResult<PreparedLesson> prepared = prepare_lesson(json_of("{}"), lesson, d.course, d.out);
    ASSERT_FALSE(prepared.ok());
    EXPECT_EQ(prepared.message(), "lesson flow: could not read " + node.path.string() + ": it is not a regular file");
  }
  ASSERT_EQ(::dup2(saved_input, 0), 0);
  for (const int fd : {saved_input, pipe_fds[0], pipe_fds[1], fifo_writer}) ::close(fd);
  EXPECT_EQ(fs::directory_iterator(d.out), fs::directory_iterator()) << "nothing of the lessons is made";
}

// [SECTION] Steps as the lesson lists them

// The run numbers every step it starts: its own "record start" first, each
// action a sentence runs, its own "record stop" last. A lesson's failure is
// told by the step as the lesson lists it, as its refusals before the run
// are. Each case: how many steps the lesson lists, the run's reply lines
// (numbered as the run numbers them), and the failure the course tells.
TEST(LessonLines, StepsAsTheLessonListsThem) {
  const std::string start = R"({"step":1,"action":"record start l.mp4","ok":true})";
  const struct {
    const char* name;
    std::size_t listed;
    std::vector<std::string> replies;
    std::string failure;
  } cases[] = {
      // The step the lesson lists as 1 is the run's step 2.
      {"the first listed step", 1,
       {start, R"({"step":2,"action":"state ../up.json","ok":false,"error":"no"})"},
       "step 1: state ../up.json (no)"},
      {"a later step", 3,
       {start, R"({"step":2,"action":"state a.json","ok":true})", R"({"step":3,"action":"wait 1","ok":true})",
        R"({"step":4,"action":"state ../b.json","ok":false,"error":"no"})"},
       "step 3: state ../b.json (no)"},
      {"the recording's start", 2,
       {R"({"step":1,"action":"record start l.mp4","ok":false,"error":"full"})"},
       "before step 1: record start l.mp4 (full)"},
      // A sentence's two actions are its own step; the step after it is
      // the lesson's next.
      {"an action of a sentence", 3,
       {start, R"({"step":2,"action":"state a.json","ok":true})",
        R"({"step":3,"action":"do set b to 2 and compute","ok":true,"plan":["set b 2","compute"],"runs":true})",
        R"({"step":4,"action":"set b 2","ok":true})", R"({"step":5,"action":"compute","ok":false,"error":"no"})"},
       "step 2: compute (no)"},
      {"the step after a sentence", 3,
       {start, R"({"step":2,"action":"do set b to 2 and compute","ok":true,"plan":["set b 2","compute"],"runs":true})",
        R"({"step":3,"action":"set b 2","ok":true})", R"({"step":4,"action":"compute","ok":true})",
        R"({"step":5,"action":"state a.json","ok":true})", R"({"step":6,"action":"state ../c.json","ok":false,"error":"no"})"},
       "step 3: state ../c.json (no)"},
      // A sentence only read runs nothing after it.
      {"after a sentence that does not run", 2,
       {start, R"({"step":2,"action":"do set b to 2","ok":true,"plan":["set b 2"],"runs":false})",
        R"({"step":3,"action":"state ../c.json","ok":false,"error":"no"})"},
       "step 2: state ../c.json (no)"},
      {"the recording's stop", 1,
       {start, R"({"step":2,"action":"state a.json","ok":true})",
        R"({"step":3,"action":"record stop","ok":false,"error":"ffmpeg failed"})"},
       "after step 1: record stop (ffmpeg failed)"},
      // A run that ends early stops its recording in a reply of no number.
      {"the stop of a run that ended early", 2,
       {start, R"({"step":2,"action":"quit","ok":true})", R"({"action":"record stop","ok":false,"error":"cut"})"},
       "after step 1: record stop (cut)"},
      // Lines of another shape are told as they say.
      {"no record start of the run's", 0, {R"({"ok":false,"step":2,"action":"set","error":"no such input"})"},
       "step 2: set (no such input)"},
      {"no number", 0, {R"({"ok":false})"}, "step null:  ()"},
      {"a number that is no step", 1, {start, R"({"ok":false,"step":2.5,"action":"x","error":"y"})"}, "step 2.5: x (y)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LessonLines lines(c.listed);
    for (const std::string& reply : c.replies) lines.take(reply);
    ASSERT_TRUE(lines.failure().has_value());
    EXPECT_EQ(*lines.failure(), c.failure);
  }
}

// [SECTION] The child run

struct ChildRun : ::testing::Test {
  LessonDirs d;
  LessonTools tools;
  ChildRun() {
    const fs::path ffmpeg = fake_picture_ffmpeg(d.root);
    tools.find_ffmpeg = [ffmpeg] { return std::optional<std::string>(ffmpeg.string()); };
  }
  TextResult<JsonValue> run(const std::string& lesson, bool headless = false) {
    return run_lesson(json_of(R"({"course": "Hydraulics"})"), json_of(lesson), 2, 7, d.course, d.out, headless, tools);
  }
  std::string log(const std::string& slug) { return read_text(d.out / slug / (slug + ".log.jsonl")); }
};

// The child is given its script, its output folder and the folder it
// records its video into by paths through the course's descriptors of
// them: in the child they reach the lesson's script, the lesson's folder
// itself (what its steps write stays there) and a hidden folder of the
// lesson folder of its own, gone once the lesson has taken what it
// recorded.
TEST_F(ChildRun, ArgumentsAndSummary) {
  for (const bool headless : {false, true}) {
    const std::string name = headless ? "headless.sh" : "child.sh";
    write_text(d.root / (name + ".out"), recording_line("60.0"));
    tools.program = write_program(
        d.root / name, "printf '%s\\n' \"$@\" > " + shell_quote((d.root / (name + ".args")).string()) + "\ncat \"$2\" > " +
                           shell_quote((d.root / "seen-script").string()) + "\n(cd \"$4\" && pwd -P) > " +
                           shell_quote((d.root / "seen-out").string()) +
                           "\n(cd \"$ZUMIRA_LESSON_RECORDING\" && pwd -P) > " +
                           shell_quote((d.root / "seen-recording").string()) + "\ncat " +
                           shell_quote((d.root / (name + ".out")).string()) + "\n");
    TextResult<JsonValue> result = run(R"({"id": "Flow in Pipes", "steps": ["open x"]})", headless);
    ASSERT_TRUE(result.ok()) << result.message();
    const fs::path folder = d.out / "flow-in-pipes";
    const std::vector<std::string> args = lines_of(read_text(d.root / (name + ".args")));
    ASSERT_EQ(args.size(), headless ? 5u : 4u);
    EXPECT_EQ(args[0], "--script");
    EXPECT_TRUE(args[1].starts_with("/proc/self/fd/") && args[1].ends_with("/flow-in-pipes.script.json")) << args[1];
    EXPECT_EQ(read_text(d.root / "seen-script"), read_text(folder / "flow-in-pipes.script.json"));
    EXPECT_EQ(args[2], "--out");
    EXPECT_TRUE(args[3].starts_with("/proc/self/fd/")) << args[3];
    EXPECT_EQ(fs::path(lines_of(read_text(d.root / "seen-out")).at(0)), fs::canonical(folder));
    const fs::path recorded = lines_of(read_text(d.root / "seen-recording")).at(0);
    EXPECT_EQ(recorded.parent_path(), fs::canonical(folder));
    EXPECT_TRUE(recorded.filename().string().starts_with(".flow-in-pipes.zutmp-" + std::to_string(::getpid()) + "-"))
        << recorded;
    EXPECT_FALSE(fs::exists(recorded));
    if (headless) EXPECT_EQ(args[4], "--headless");
    const JsonValue& summary = result.value();
    EXPECT_EQ(json_write(summary.find("metadata") ? *summary.find("metadata") : JsonValue()),
              "\"flow-in-pipes/flow-in-pipes.metadata.json\"");
    EXPECT_EQ(json_write(*summary.find("seconds")), "60.0");
    for (const char* file : {"flow-in-pipes.thumbnail.png", "flow-in-pipes.contact.png",
                             "flow-in-pipes.metadata.json", "flow-in-pipes.log.jsonl"})
      EXPECT_TRUE(fs::exists(folder / file)) << file;
    for (const char* left : {"thumb-frame.png", "sheet00.png", "sheet23.png"})
      EXPECT_FALSE(fs::exists(folder / left)) << left;
    const JsonValue metadata = json_of(read_text(folder / "flow-in-pipes.metadata.json"));
    EXPECT_EQ(metadata.members().size(), 23u);
    EXPECT_EQ(json_write(*metadata.find("lesson")) + json_write(*metadata.find("of")), "27");
  }
}

// Every line is logged with "\n" whatever ended it; only JSON lines count.
TEST_F(ChildRun, LinesAndJudgement) {
  const std::string fail2 = R"({"ok":false,"step":2,"action":"set","error":"no such input"})";
  const std::string fail4 = R"({"ok":false,"step":4,"action":"compute","error":"later"})";
  const struct {
    std::string out;
    int status;
    std::string error;  // after "lesson l: "; empty: success
    std::string log;    // empty: the output with "\n" line ends
  } cases[] = {
      {"not json\r\n{\"ok\":true,\"step\":1}\r\n" + recording_line(), 0, "", ""},
      {recording_line() + "last line without end", 0, "", ""},
      // A later recording line replaces an earlier one.
      {recording_line("1.0") + recording_line("3.5"), 0, "", ""},
      {fail2 + "\n" + fail4 + "\n" + recording_line(), 0, "step 2: set (no such input)", ""},
      {fail2 + "\n", 1, "step 2: set (no such input)", ""},
      {R"({"ok":false})" "\n", 0, "step null:  ()", ""},
      {R"({"ok":false,"step":{"n":[1]},"action":3,"error":null})" "\n", 1, "step {\"n\":[1]}:  ()", ""},
      {R"({"ok":true,"recording":{"file":"x"}})" "\n", 0, "the script did not finish (exit status: 0)", ""},
      {"", 0, "the script did not finish (exit status: 0)", ""},
      {recording_line(), 3, "the script did not finish (exit status: 3)", ""},
      // Reading stops at a line that is not UTF-8: the failure after it is
      // never seen.
      {recording_line() + "\xff\xfe\n" + fail2 + "\n", 0, "", recording_line()},
  };
  for (const auto& t : cases) {
    tools.program = fake_child(d.root, t.out, t.status);
    TextResult<JsonValue> result = run(R"({"id": "L", "steps": []})");
    const std::string log_path = (d.out / "l" / "l.log.jsonl").string();
    if (t.error.empty()) {
      EXPECT_TRUE(result.ok()) << t.out << (result.ok() ? "" : result.message());
    } else {
      ASSERT_FALSE(result.ok()) << t.out;
      EXPECT_EQ(result.message(), "lesson l: " + t.error + "; the log is " + log_path);
    }
    std::string expected_log = t.log;
    if (expected_log.empty()) {
      for (const std::string& line : lines_of(t.out)) {
        std::string clean = line;
        if (!clean.empty() && clean.back() == '\r') clean.pop_back();
        expected_log += clean + "\n";
      }
    }
    EXPECT_EQ(log("l"), expected_log) << t.out;
  }
  // The last recording reply is the one summed up.
  tools.program = fake_child(d.root, recording_line("1.0") + recording_line("3.5"));
  TextResult<JsonValue> last = run(R"({"id": "L", "steps": []})");
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(json_write(*last.value().find("seconds")), "3.5");
}

// A run that does not finish says why in the lesson's message: the first
// line of its standard error, but for the note of a silent narration, with
// the paths it was given through the course's descriptors put as the user
// knows them (its script, the folder it records into), as in the lines it
// still shows on standard error. A failed step says why already. Each row:
// what the stand-in child writes on standard error, its output and status,
// and the message after "lesson l: " and before "; the log is".
TEST_F(ChildRun, ARunThatDoesNotFinishSaysWhy) {
  const fs::path folder = d.out / "l";
  const std::string script = (folder / "l.script.json").string();
  const std::string typo = ": step 2: unknown action \"compte\"";
  const std::string fail2 = R"({"ok":false,"step":2,"action":"set","error":"no such input"})" "\n";
  const std::string long_line(5000, 'x');
  const struct {
    const char* name;
    std::string err;  // printf's format and arguments, as shell words
    std::string out;
    int status;
    std::string said, shown;  // the message's middle; what standard error shows
  } rows[] = {
      {"a typo in a step", R"('%s: step 2: unknown action "compte"\n' "$2")", "", 2,
       "the script did not finish (exit status: 2): " + script + typo, script + typo + "\n"},
      {"after a silent narration and a blank line",
       R"('narration: no voice; the video is made silent, with subtitles and a narration script\n\n  could not write %s/l.mp4\r\nthen more\n' "$4")",
       recording_line(), 1,
       "the script did not finish (exit status: 1): could not write " + folder.string() + "/l.mp4",
       "narration: no voice; the video is made silent, with subtitles and a narration script\n\n  could not write " +
           folder.string() + "/l.mp4\r\nthen more\n"},
      {"a line that is not UTF-8, without its end", R"('bad \377 byte')", "", 0,
       "the script did not finish (exit status: 0): bad \uFFFD byte", "bad \377 byte"},
      {"a first line longer than what is kept", "'" + long_line + "'", "", 3,
       "the script did not finish (exit status: 3): " + long_line.substr(0, 4096) + "\u2026", long_line},
      {"nothing said", "''", "", 3, "the script did not finish (exit status: 3)", ""},
      {"a failed step", R"('ignored\n')", fail2, 1, "step 2: set (no such input)", "ignored\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    write_text(d.root / "child.sh.out", row.out);
    tools.program = write_program(d.root / "child.sh", "printf " + row.err + " >&2\ncat " +
                                                           shell_quote((d.root / "child.sh.out").string()) +
                                                           "\nexit " + std::to_string(row.status) + "\n");
    ::testing::internal::CaptureStderr();
    TextResult<JsonValue> result = run(R"({"id": "L", "steps": []})");
    const std::string shown = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "lesson l: " + row.said + "; the log is " + (folder / "l.log.jsonl").string());
    EXPECT_EQ(shown, row.shown);
  }
}

// The lesson's files go through the one writer: a link to a file at a name
// (the log, the script, the thumbnail, the metadata) is replaced and its
// target left alone, a link or a FIFO planted at a name of the log's
// temporary changes nothing, and a FIFO at the log's own name, or a link
// to one there, refuses the lesson before its child starts, naming it,
// without being opened (a hang would show as a timed-out test) and without
// a change to the FIFO or the link.
TEST_F(ChildRun, LessonFilesNeverGoThroughALinkOrAFifo) {
  const fs::path folder = d.out / "l", log_path = folder / "l.log.jsonl";
  const fs::path victim = d.root / "victim.txt", fifo = d.root / "elsewhere.fifo";
  write_text(victim, "victim");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string pid = std::to_string(::getpid());
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, fs::path>> links;  // a name in the folder and the link's target
    bool fifo_log;
    std::string refused;  // the lesson's message when it is refused
  };
  const Row rows[] = {
      {"links to a file", {{"l.log.jsonl", victim}, {"l.script.json", victim}, {"l.thumbnail.png", victim},
                           {"l.metadata.json", victim}}, false, ""},
      {"a link to a FIFO", {{"l.log.jsonl", fifo}}, false,
       log_path.string() + " is a link to " + fifo.string() + ", which is not a regular file"},
      {"planted temporaries", {{"l.log.jsonl.part-" + pid, victim}, {".l.log.jsonl.zutmp-" + pid + "-0000000000000000.jsonl", fifo}}, false, ""},
      {"a FIFO log", {}, true, log_path.string() + " is not a regular file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, target] : row.links) fs::create_symlink(target, folder / name);
    if (row.fifo_log) {
      ASSERT_EQ(::mkfifo(log_path.c_str(), 0600), 0);
    }
    const NodeIdentity fifo_identity = node_identity(row.fifo_log ? log_path : fifo);
    tools.program = fake_child(d.root, "{\"ok\":true,\"step\":1}\n" + recording_line());
    fs::remove(tools.program.string() + ".args");
    const TextResult<JsonValue> result = run(R"({"id": "L", "steps": []})");
    EXPECT_EQ(node_identity(row.fifo_log ? log_path : fifo), fifo_identity);
    EXPECT_EQ(read_text(victim), "victim");
    if (!row.refused.empty()) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.message(), row.refused);
      EXPECT_FALSE(fs::exists(tools.program.string() + ".args")) << "the child was started";
      for (const auto& [name, target] : row.links) EXPECT_EQ(fs::read_symlink(folder / name), target) << name;
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(log("l"), "{\"ok\":true,\"step\":1}\n" + recording_line());
    const std::set<std::string> outputs{"l.log.jsonl", "l.script.json", "l.thumbnail.png", "l.metadata.json"};
    for (const std::string& name : outputs)
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
    // The planted ones stay as they were.
    for (const auto& [name, target] : row.links) {
      if (!outputs.contains(name)) {
        EXPECT_EQ(fs::read_symlink(folder / name), target) << name;
      }
    }
  }
}

// A lesson folder reached through a link (to another project's folder),
// one others can write to or another user's is refused before the child
// starts: the folder it points to stays byte for byte.
TEST_F(ChildRun, LessonFolderIsTheLessonsOwn) {
  const fs::path elsewhere = d.root / "elsewhere", folder = d.out / "l1";
  fs::create_directories(elsewhere);
  write_text(elsewhere / "l1.chapters.txt", "another project's chapters");
  write_text(elsewhere / "l1.mp4", "another project's video");
  struct Row {
    const char* name;
    std::string reason;
    bool root_only;
  };
  const Row rows[] = {{"a link", "it is a symbolic link", false},
                      {"open to others", "other users can write to it", false},
                      {"another user's", "it belongs to another user", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.root_only && ::geteuid() != 0) continue;
    fs::remove_all(folder);
    if (std::string(row.name) == "a link") {
      fs::create_symlink("../elsewhere", folder);
    } else {
      fs::create_directories(folder);
      if (row.root_only) ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
      else ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    }
    tools.program = fake_child(d.root, recording_line());
    fs::remove(tools.program.string() + ".args");
    const TextResult<JsonValue> result = run(R"({"id": "l1", "steps": []})");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "could not make " + folder.string() + ": " + row.reason);
    EXPECT_FALSE(fs::exists(tools.program.string() + ".args")) << "the child was started";
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(elsewhere)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"l1.chapters.txt", "l1.mp4"}));
    EXPECT_EQ(read_text(elsewhere / "l1.chapters.txt"), "another project's chapters");
  }
}

// On a full disk a lesson fails naming the user's file that did not fit and
// the system's reason, and every file of the earlier run stays byte for
// byte: a log cut short does not replace the earlier log, and pictures that
// do not fit leave the earlier thumbnail, sheet and metadata together.
TEST_F(ChildRun, FullDiskKeepsTheEarlierLesson) {
  SmallDisk disk(d.out, 1024 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
  const std::string lines = "{\"ok\":true,\"step\":1}\n" + recording_line();
  tools.program = fake_child(d.root, lines);
  const TextResult<JsonValue> first = run(R"({"id": "L", "steps": []})");
  ASSERT_TRUE(first.ok()) << first.message();
  const fs::path folder = d.out / "l";
  const auto files = [&] {
    std::map<std::string, std::string> texts;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      texts[entry.path().filename().string()] = read_text(entry.path());
    return texts;
  };
  const std::map<std::string, std::string> earlier = files();
  ASSERT_EQ(earlier.size(), 5u);

  const struct {
    const char* name;
    std::size_t free_pages;
    std::string out;
    const char* file;
  } rows[] = {
      {"a log larger than the room", 1, lines + "{\"note\":\"" + std::string(96 * 1024, 'n') + "\"}\n" + recording_line(),
       "l.log.jsonl"},
      {"room for the log, not for the pictures", 2, lines, "l.thumbnail.png"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    disk.fill_leaving(row.free_pages);
    tools.program = fake_child(d.root, row.out, 0, "full.sh");
    const TextResult<JsonValue> result = run(R"({"id": "L", "steps": []})");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "could not write " + (folder / row.file).string() + ": No space left on device (os error 28)");
    EXPECT_TRUE(files() == earlier);
  }
}

// A child that records the video and its side files (lesson l's, "l.srt"
// ...) into the folder its course gives it for that, and writes any other
// of `files` (a screenshot) into its output folder, the lesson's folder:
// each holding "{run} {name}", then `out` on standard output.
fs::path recording_child(const fs::path& dir, const std::string& run, const std::vector<std::string>& files,
                         const std::string& out, const std::string& name) {
  std::string body = "out=$4\n";
  for (const std::string& file : files)
    body += "printf '%s' " + shell_quote(run + " " + file) + " > \"" +
            (file.starts_with("l.") ? "$ZUMIRA_LESSON_RECORDING" : "$out") + "/" + file + "\"\n";
  write_text(dir / (name + ".out"), out);
  return write_program(dir / name, body + "cat " + shell_quote((dir / (name + ".out")).string()) + "\n");
}

// The video, its side files, the pictures and the metadata describe one
// recording: a lesson that fails leaves the earlier set byte for byte (and
// keeps what it recorded only where there was no video yet); a lesson that
// succeeds replaces the whole set, and a side file the new recording lacks
// goes with the earlier video.
TEST_F(ChildRun, RecordingReplacedWholeOrNotAtAll) {
  const fs::path folder = d.out / "l";
  const std::string fail = R"({"ok":false,"step":2,"action":"compute","error":"no"})" "\n";
  const auto files = [&] {
    std::map<std::string, std::string> texts;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      texts[entry.path().filename().string()] = read_text(entry.path());
    return texts;
  };

  // No video yet: a failing lesson keeps what it recorded, after a failed
  // step and when its metadata cannot be written (a folder at its name).
  for (const bool step_fails : {true, false}) {
    SCOPED_TRACE(step_fails ? "a failed step" : "metadata that cannot be written");
    fs::remove_all(folder);
    fs::create_directories(folder / "l.metadata.json");
    tools.program = recording_child(d.root, "first", {"l.mp4", "l.srt"}, step_fails ? fail : recording_line(), "first.sh");
    ASSERT_FALSE(run(R"({"id": "L", "steps": []})").ok());
    EXPECT_EQ(read_text(folder / "l.mp4"), "first l.mp4");
    EXPECT_EQ(read_text(folder / "l.srt"), "first l.srt");
    EXPECT_FALSE(fs::exists(folder / "l.thumbnail.png"));
  }
  fs::remove(folder / "l.metadata.json");

  tools.program = recording_child(d.root, "whole", {"l.mp4", "l.srt", "l.vtt", "l.chapters.txt"}, recording_line(),
                                  "whole.sh");
  const TextResult<JsonValue> whole = run(R"({"id": "L", "steps": []})");
  ASSERT_TRUE(whole.ok()) << whole.message();
  const std::map<std::string, std::string> earlier = files();
  EXPECT_EQ(earlier.at("l.vtt"), "whole l.vtt");
  EXPECT_EQ(earlier.size(), 9u);  // and the script, the log, the pictures and the metadata

  // A failed step, and pictures that fail after a good run: nothing changes
  // but the script and the log, which say what this run did.
  const std::string ffmpeg = *tools.find_ffmpeg();
  const struct {
    const char* name;
    std::string out;
    std::string ffmpeg;
  } failures[] = {
      {"a failed step", recording_line() + fail, ffmpeg},
      {"pictures that fail", recording_line(), (d.root / "no-such-ffmpeg").string()},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    tools.program = recording_child(d.root, "failed", {"l.mp4", "l.srt", "shot.png"}, failure.out, "failed.sh");
    tools.find_ffmpeg = [f = failure.ffmpeg] { return std::optional<std::string>(f); };
    ASSERT_FALSE(run(R"({"id": "L", "steps": []})").ok());
    // A screenshot the failed run took is kept.
    EXPECT_EQ(read_text(folder / "shot.png"), "failed shot.png");
    fs::remove(folder / "shot.png");
    std::map<std::string, std::string> now = files();
    for (const char* record : {"l.log.jsonl", "l.script.json"}) now[record] = earlier.at(record);
    EXPECT_TRUE(now == earlier);
  }

  // A good run without subtitles in WebVTT: the earlier ones go.
  tools.find_ffmpeg = [ffmpeg] { return std::optional<std::string>(ffmpeg); };
  tools.program = recording_child(d.root, "second", {"l.mp4", "l.srt"}, recording_line(), "second.sh");
  const TextResult<JsonValue> second = run(R"({"id": "L", "steps": []})");
  ASSERT_TRUE(second.ok()) << second.message();
  EXPECT_EQ(read_text(folder / "l.mp4"), "second l.mp4");
  EXPECT_EQ(read_text(folder / "l.srt"), "second l.srt");
  EXPECT_FALSE(fs::exists(folder / "l.vtt"));
  EXPECT_FALSE(fs::exists(folder / "l.chapters.txt"));
  const JsonValue metadata = json_of(read_text(folder / "l.metadata.json"));
  EXPECT_EQ(json_write(*metadata.find("files")->find("subtitles_vtt")), "null");
  EXPECT_EQ(json_write(*metadata.find("files")->find("subtitles_srt")), R"("l.srt")");
  EXPECT_EQ(files().size(), 7u);
}

// A lesson's finished files put in its folder with its new recording,
// killed at every write, fsync and rename, then the next run's start of
// work in the folder: the video, its side files, the pictures and the
// metadata are always one whole set, the earlier or the new, nothing hidden
// is left and the user's own file stays.
TEST_F(ChildRun, ALessonsFilesKilledAtAnyStepAreOneWholeSet) {
  const fs::path folder = d.out / "l";
  const std::map<std::string, std::string> earlier{
      {"l.mp4", "earlier video"},          {"l.srt", "earlier subtitles"},  {"l.vtt", "earlier captions"},
      {"l.chapters.txt", "earlier chapters"}, {"l.thumbnail.png", "earlier thumbnail"},
      {"l.contact.png", "earlier sheet"},  {"l.metadata.json", "earlier metadata"},
      {"l.log.jsonl", "the log"},          {"notes.txt", "the user's notes"}};
  const std::map<std::string, std::string> recorded{{"l.mp4", "new video"}, {"l.srt", "new subtitles"},
                                                    {"l.narration.txt", "new script"}};
  std::map<std::string, std::string> fresh{{"l.thumbnail.png", "new thumbnail"}, {"l.contact.png", "new sheet"},
                                           {"l.metadata.json", "new metadata"}, {"l.log.jsonl", "the log"},
                                           {"notes.txt", "the user's notes"}};
  fresh.insert(recorded.begin(), recorded.end());
  const auto start_over = [&] {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, text] : earlier) write_text(folder / name, text);
  };
  const auto files = [&] {
    std::map<std::string, std::string> texts;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      texts[entry.path().filename().string()] = read_text(entry.path());
    return texts;
  };
  // The new recording in a work folder of the lesson folder, as a lesson's
  // run leaves it, then the lesson's files with it.
  const auto place = [&] {
    Expected<process::FolderHandle, int> held = process::FolderHandle::open(folder);
    if (!held.ok()) return false;
    Expected<process::WorkFolder, int> work = process::WorkFolder::make_in(held.value(), "l");
    if (!work.ok()) return false;
    for (const auto& [name, text] : recorded) write_text(work.value().path() / name, text);
    RecordedLesson r;
    r.slug = "l";
    r.folder = folder;
    r.recorded = work.value().path();
    return place_lesson_files(r, LessonFiles{"new thumbnail", "new sheet", "new metadata"}).ok();
  };
  start_over();
  std::set<std::string> seen;
  const int steps = kill_at_every_step(place, [&](int step, bool killed) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    process::remove_stale_temporaries_in(folder);
    const std::map<std::string, std::string> left = files();
    note_whole_set(left, {{"earlier", earlier}, {"new", fresh}}, seen);
    if (!killed) EXPECT_EQ(left, fresh);
    start_over();
  });
  EXPECT_GT(steps, 15) << "the pictures', the metadata's and the recording's syncs and renames";
  EXPECT_EQ(seen, (std::set<std::string>{"earlier", "new"}));
}

TEST_F(ChildRun, ProgramThatCannotStart) {
  tools.program = d.root / "no-such-program";
  TextResult<JsonValue> result = run(R"({"id": "L", "steps": []})");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.message(), "could not run the lesson's script: No such file or directory (os error 2)");
  // The script was written before.
  EXPECT_EQ(read_text(d.out / "l" / "l.script.json"),
            "{\n  \"record\": {\n    \"file\": \"l.mp4\"\n  },\n  \"narration\": {\n    \"cache\": \"" +
                (d.out / "tts-cache").string() + "\"\n  },\n  \"steps\": []\n}\n");
}

TEST_F(ChildRun, NoFfmpeg) {
  tools.program = fake_child(d.root, recording_line());
  tools.find_ffmpeg = [] { return std::optional<std::string>(); };
  TextResult<JsonValue> result = run(R"({"id": "L", "steps": []})");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.message(), "ffmpeg is needed for a course (thumbnails, contact sheets)");
}

// The pid written into `file` by a stand-in child, once it is there.
std::optional<pid_t> pid_in(const fs::path& file) {
  const std::string text = read_text(file);
  if (text.empty() || text.back() != '\n') return std::nullopt;
  return static_cast<pid_t>(std::stol(text));
}


// A hung child is killed at its limit with all its group; so is the child
// of a lesson that fails before its lines are read.
// A lesson ended at its limit gets SIGTERM first, so that its run's own
// clean-up (its display, its temporaries) runs before anything is killed.
TEST_F(ChildRun, LessonAtItsLimitCleansUpFirst) {
  const fs::path pid_file = d.root / "trapped.pid", cleaned = d.root / "cleaned";
  const std::string body = "trap 'echo cleaned > " + shell_quote(cleaned.string()) +
                           "; kill $sleeper; exit 0' TERM\necho '{\"ok\":true,\"step\":1}'\nsleep 60 &\nsleeper=$!\n"
                           "echo $sleeper > " + shell_quote(pid_file.string()) + "\nwait\n";
  tools.program = write_program(d.root / "trapped.sh", body);
  // The trap is set before the id is written: a run whose id is there was
  // ended with its trap in place. The limit grows on a busy machine.
  std::optional<pid_t> sleeper;
  for (const std::chrono::milliseconds limit : {std::chrono::milliseconds{400}, std::chrono::milliseconds{2'000},
                                                std::chrono::milliseconds{8'000}, std::chrono::milliseconds{30'000}}) {
    fs::remove(pid_file);
    fs::remove(cleaned);
    fs::remove_all(d.out / "t");
    tools.limit = limit;
    TextResult<JsonValue> result = run(R"({"id": "T", "steps": []})");
    ASSERT_FALSE(result.ok());
    sleeper = pid_in(pid_file);
    if (sleeper) break;
  }
  ASSERT_TRUE(sleeper) << "the child never started, even with 30 s";
  EXPECT_EQ(read_text(cleaned), "cleaned\n");
  EXPECT_TRUE(process_ends(*sleeper));
}

TEST_F(ChildRun, HungChildAndEarlyFailure) {
  const fs::path pid_file = d.root / "sleeper.pid";
  const std::string body = "echo '{\"ok\":true,\"step\":1}'\nsleep 60 &\necho $! > " +
                           shell_quote(pid_file.string()) + "\nwait\n";
  tools.program = write_program(d.root / "hang.sh", body);
  // On a busy machine the child may be killed before its first lines: the
  // limit then grows, so the verdict never depends on the load.
  struct Attempt {
    std::chrono::milliseconds limit;
    const char* said;
  };
  std::optional<pid_t> sleeper;
  for (const Attempt a : {Attempt{std::chrono::milliseconds{400}, "0.4 s"}, Attempt{std::chrono::milliseconds{2'000}, "2 s"},
                          Attempt{std::chrono::milliseconds{8'000}, "8 s"}, Attempt{std::chrono::milliseconds{30'000}, "30 s"}}) {
    fs::remove(pid_file);
    fs::remove_all(d.out / "l");
    tools.limit = a.limit;
    const auto start = std::chrono::steady_clock::now();
    TextResult<JsonValue> result = run(R"({"id": "L", "steps": []})");
    // Far less than the grandchild's minute: the run did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, a.limit + std::chrono::seconds{30});
    ASSERT_FALSE(result.ok());
    sleeper = pid_in(pid_file);
    if (!sleeper) continue;
    EXPECT_EQ(result.message(), std::string("lesson l: the script did not finish within ") + a.said +
                                    "; the log is " + (d.out / "l" / "l.log.jsonl").string());
    EXPECT_EQ(log("l"), "{\"ok\":true,\"step\":1}\n");
    break;
  }
  ASSERT_TRUE(sleeper) << "the child never started its grandchild, even with 30 s";
  EXPECT_TRUE(process_ends(*sleeper));
  // What a real lesson is told at its limit.
  EXPECT_EQ(LessonTools{}.limit, std::chrono::milliseconds{3'600'000});
  EXPECT_EQ(process::timeout_message("the script", LessonTools{}.limit), "the script did not finish within 3600 s");

  // The log's name is taken by a folder: the lesson is refused before its
  // child starts, and the folder stays.
  fs::remove(pid_file);
  tools.limit = std::chrono::milliseconds{600'000};
  fs::create_directories(d.out / "m" / "m.log.jsonl");
  tools.program = write_program(d.root / "hang2.sh", "sleep 60 &\necho $! > " + shell_quote(pid_file.string()) +
                                                          "\nwait\n");
  TextResult<JsonValue> early = run(R"({"id": "M", "steps": []})");
  ASSERT_FALSE(early.ok());
  EXPECT_EQ(early.message(), (d.out / "m" / "m.log.jsonl").string() + " is not a regular file");
  EXPECT_TRUE(fs::is_directory(d.out / "m" / "m.log.jsonl"));
  EXPECT_FALSE(pid_in(pid_file).has_value());
  // The child may not have written its grandchild's pid before it was
  // killed; when it did, that one is gone too.
  if (std::optional<pid_t> second = pid_in(pid_file)) {
    EXPECT_TRUE(process_ends(*second));
  }
}

} // namespace
} // namespace zu::desktop::course
