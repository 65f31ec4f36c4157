//===- step_files_program_test.cpp - Steps' files and the streams of the real program --===//
//
// A refused step makes nothing, its folders included, and its message names
// the real clash; a closing line agrees with the exit status when standard
// error takes nothing (a full disk, a closed stream), a script run's and a
// course's alike, and a refused course file says so by its status alone.
#include "zu/base/json.h"

#include <fstream>

#include "program_support.h"
#include "process/run_holds.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

// Control mode, line by line: a state report into a folder's name ("y/",
// "z/zz/") is refused and makes no folder; a state report onto a name
// another run holds is refused for that hold, and the recording that would
// write that name afterwards is refused for the same hold, never told that
// the name is a state report of this run (which was never written).
TEST(ProgramStepFiles, ARefusedStepMakesNothingAndNamesTheRealClash) {
  const TestFolder data("zu-step-files");
  const fs::path out = data / "out";
  fs::create_directories(out);
  Expected<process::RunHold, std::string> held = process::RunHold::take(out / "v.srt", process::RunHold::Share::Alone);
  ASSERT_TRUE(held.ok()) << held.error();
  const ProgramRun run =
      run_to_end(data, {"--control", "--size", "640x480", "--out", out.string()},
                 std::string("state y/\nstate z/zz/\nstate v.srt\nrecord start v.mp4\nstate w/fine.json\nquit\n"));
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_GE(run.replies.size(), 5u) << run.out;
  const std::string holder = "is being written by another run of the program (process " + std::to_string(::getpid()) + ")";
  const struct {
    std::string action;
    std::string error;  // empty: ok
  } expected[] = {
      {"state y/", (out / "y/").string() + " is not a regular file"},
      {"state z/zz/", (out / "z/zz/").string() + " is not a regular file"},
      {"state v.srt", (out / "v.srt").string() + " " + holder},
      {"record start v.mp4", (out / "v.srt").string() + " " + holder},
      {"state w/fine.json", ""},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].action);
    const JsonValue& reply = run.replies[i];
    EXPECT_EQ(reply.string_member("action").substr(0, expected[i].action.size()), expected[i].action);
    EXPECT_EQ(json_write(*reply.find("ok")), expected[i].error.empty() ? "true" : "false");
    EXPECT_EQ(reply.string_member("error"), expected[i].error);
  }
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out))
    names.insert(entry.path().lexically_relative(out).string());
  // Nothing but the hold of the test, and the report that was written.
  std::erase_if(names, [](const std::string& name) { return name.ends_with(".hold"); });
  EXPECT_EQ(names, (std::set<std::string>{"w", "w/fine.json"}));
}

// The program with standard error to /dev/full, closed, or a file; standard
// output to a file. Its status and the two texts.
struct StreamedRun {
  int status = -1;
  std::string out, err;
};
enum class ErrorStream { File, Full, Closed };

StreamedRun run_with_error_stream(const fs::path& data, const std::vector<std::string>& args, ErrorStream err) {
  const fs::path out = data / "stdout.txt", error = data / "stderr.txt";
  fs::remove(out);
  fs::remove(error);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  switch (err) {
    case ErrorStream::File: posix_spawn_file_actions_addopen(&actions, 2, error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); break;
    case ErrorStream::Full: posix_spawn_file_actions_addopen(&actions, 2, "/dev/full", O_WRONLY, 0); break;
    case ErrorStream::Closed: posix_spawn_file_actions_addclose(&actions, 2); break;
  }
  StreamedRun run;
  if (const pid_t pid = spawn_program(data, args, actions); pid > 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = testing::read_text(out);
  run.err = testing::read_text(error);
  return run;
}

// Where standard error goes, and the closing line's "error" of a run whose
// notice it does not take.
struct LostNotice {
  const char* name;
  ErrorStream err;
  std::string lost;  // empty: ok
};
const LostNotice kLostNotices[] = {
    {"to a file", ErrorStream::File, ""},
    {"to a full disk", ErrorStream::Full, "could not write to standard error: No space left on device (os error 28)"},
    {"closed", ErrorStream::Closed, "could not write to standard error: Bad file descriptor (os error 9)"},
};

// A recording whose narration is silent (no voice program) says so on
// standard error. Where standard error takes nothing (2>/dev/full, 2>&-),
// the notice is lost: the closing line says "ok": false with the reason,
// and the status is 1; with it, "ok": true and 0. A course file that
// cannot be read is refused with status 2 whether or not its refusal
// reaches standard error, and nothing is written.
TEST(ProgramStepFiles, AClosingLineAgreesWithTheExitStatus) {
  if (!answers({"ffmpeg", "-version"})) GTEST_SKIP() << "ffmpeg is not installed";
  const TestFolder data("zu-step-streams");
  std::ofstream(data / "script.json")
      << R"({"size": "640x480", "record": {"file": "v.mp4", "hold": 0.1}, "narration": {"piper": "/nonexistent/piper"},
             "steps": [{"action": "narrate", "text": "Said without a voice."}]})";
  for (const LostNotice& row : kLostNotices) {
    SCOPED_TRACE(row.name);
    const StreamedRun run = run_with_error_stream(
        data, {"--script", (data / "script.json").string(), "--out", (data / "out").string()}, row.err);
    const std::vector<JsonValue> replies = reply_lines(run.out);
    ASSERT_FALSE(replies.empty()) << run.out;
    const JsonValue& closing = replies.back();
    ASSERT_NE(closing.find("done"), nullptr) << run.out;
    EXPECT_EQ(json_write(*closing.find("ok")), row.lost.empty() ? "true" : "false");
    EXPECT_EQ(closing.string_member("error"), row.lost);
    EXPECT_EQ(run.status, row.lost.empty() ? 0 : 1);
    if (row.err == ErrorStream::File) EXPECT_NE(run.err.find("the video is made silent"), std::string::npos) << run.err;
  }
  for (const ErrorStream err : {ErrorStream::Full, ErrorStream::Closed, ErrorStream::File}) {
    const StreamedRun run = run_with_error_stream(
        data, {"--course", "/nonexistent.json", "--out", (data / "course").string()}, err);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    if (err == ErrorStream::File)
      EXPECT_EQ(run.err, "could not read the course /nonexistent.json: No such file or directory (os error 2)\n");
    EXPECT_FALSE(fs::exists(data / "course"));
  }
}

// The same notice from a lesson of a course: its run's standard error is
// the course's, and a notice the course's standard error does not take
// (2>/dev/full, 2>&-) fails the course as it fails a script run: status 1,
// a closing line with "ok": false and its "error". A failing lesson under
// 2>&- ends the course with a closing line that says why (the lesson's
// error, its step counted as the lesson lists it).
TEST(ProgramCourseStreams, ALessonsLostNoticeFailsTheCourse) {
  if (!answers({"ffmpeg", "-version"})) GTEST_SKIP() << "ffmpeg is not installed";
  const TestFolder data("zu-course-streams");
  std::ofstream(data / "c.json")
      << R"({"defaults": {"size": "640x480", "record": {"hold": 0.1}, "narration": {"piper": "/nonexistent/piper"}},
             "lessons": [{"id": "n", "steps": [{"action": "narrate", "text": "Said without a voice."}]}]})";
  for (const LostNotice& row : kLostNotices) {
    SCOPED_TRACE(row.name);
    fs::remove_all(data / "x");
    const StreamedRun run =
        run_with_error_stream(data, {"--course", (data / "c.json").string(), "--out", (data / "x").string()}, row.err);
    const std::vector<JsonValue> lines = reply_lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(json_write(*lines[0].find("ok")), "true") << "the lesson itself was recorded";
    const JsonValue& closing = lines.back();
    EXPECT_EQ(json_write(*closing.find("ok")), row.lost.empty() ? "true" : "false");
    EXPECT_EQ(closing.string_member("error"), row.lost);
    EXPECT_EQ(run.status, row.lost.empty() ? 0 : 1);
    const JsonRead summary = json_parse(testing::read_text(data / "x" / "course.json"));
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(json_write(*summary.value().find("ok")), row.lost.empty() ? "true" : "false");
    if (row.err == ErrorStream::File) EXPECT_NE(run.err.find("the video is made silent"), std::string::npos) << run.err;
  }

  std::ofstream(data / "up.json") << R"({"lessons": [{"id": "up", "steps": ["state ../up.json"]}]})";
  const StreamedRun failing = run_with_error_stream(
      data, {"--course", (data / "up.json").string(), "--out", (data / "x").string()}, ErrorStream::Closed);
  const std::vector<JsonValue> lines = reply_lines(failing.out);
  ASSERT_EQ(lines.size(), 2u) << failing.out;
  const std::string error = "lesson up: step 1: state ../up.json (could not write " +
                            (data / "x" / "up" / "../up.json").string() + ": it is outside " +
                            (data / "x" / "up").string() + ", the folder of this lesson, where all it writes lies)";
  EXPECT_EQ(lines[0].string_member("error"), error);
  EXPECT_EQ(json_write(*lines[1].find("ok")), "false");
  EXPECT_EQ(lines[1].string_member("error"), error);
  EXPECT_EQ(failing.status, 1);
}

} // namespace
} // namespace zu::desktop
