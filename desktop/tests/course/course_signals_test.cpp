//===- course_signals_test.cpp - A course ended by a signal at any instant leaves nothing --===//
//
// A course in a forked copy of the test, against stand-in lessons:
//  * signalled at every step of its temporaries: right after its Nth call
//    that makes one (a file, a folder, a hold, a journal), renames one or
//    removes one, for every N until the course ends whole, with SIGTERM,
//    SIGHUP, SIGINT and SIGQUIT in turn. Each time the course ends by that
//    signal and nothing it made is left, in its folder or in TMPDIR (CI
//    takes a seeded sample of the steps; course_signals.sh takes them all);
//  * signalled while its lesson's run holds temporaries of its own and a
//    grandchild: a run that ignores SIGTERM is killed after its grace and
//    what its record names goes; a run that cleans up goes on its own.
// The stand-in run is this test program, run as the lesson's program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "course/course_runner.h"
#include "course_support.h"
#include "process/file_calls.h"
#include "process/program_end.h"
#include "process/run_holds.h"
#include "process/run_outputs.h"
#include "process/run_program.h"
#include "process/run_records.h"
#include "process/write_file.h"
#include "support/killed_at_every_step.h"

namespace zu::desktop::course {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Every name under the folders that the program made beside a name.
std::set<std::string> made_names_under(const std::vector<fs::path>& folders) {
  std::set<std::string> made;
  for (const fs::path& folder : folders) {
    if (!fs::exists(folder)) continue;
    for (const auto& [name, text] : file_tree(folder))
      if (fs::path(name).filename().string().find(".zutmp-") != std::string::npos) made.insert(folder / name);
  }
  return made;
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

bool appears(const fs::path& path) {
  for (int i = 0; i < 6000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(path);
}

struct CourseSignals : ::testing::Test {
  fs::path root = fresh_folder("zu-course-signals");
  fs::path harness = root / "harness";
  fs::path tmp = root / "tmp";
  fs::path out = root / "out";
  LessonTools tools;

  CourseSignals() {
    fs::create_directories(harness);
    fs::create_directories(tmp);
    const fs::path ffmpeg = fake_picture_ffmpeg(harness);
    tools.find_ffmpeg = [ffmpeg] { return std::optional<std::string>(ffmpeg.string()); };
    tools.program = fake_child(harness, recording_line());
    write_text(root / "course.json",
               R"({"lessons": [{"id": "a", "steps": []}], "defaults": {"narration": {"cache": "out/cache"}}})");
  }
  ~CourseSignals() override { fs::remove_all(root); }

  // The course in a child of the test, its TMPDIR the test's; `before` runs
  // there first.
  pid_t start_course(const std::function<void()>& before = {}) {
    const pid_t course = ::fork();
    if (course != 0) return course;
    ::setenv("TMPDIR", tmp.c_str(), 1);
    process::end_it_all_with_the_program();
    if (before) before();
    // What it says, for the messages of a failed test.
    std::FILE* said = std::fopen((harness / "course.out").c_str(), "w");
    ::_exit(run_course((root / "course.json").string(), out.string(), false, {}, tools, CourseStreams{said, said}));
  }
};

// [SECTION] At every step of the course's temporaries

namespace signalling {

inline int& calls_made() {
  static int made = 0;
  return made;
}
inline int& signal_at() {
  static int at = 0;
  return at;
}
inline int& signal_sent() {
  static int signal = 0;
  return signal;
}

// After the call: the node is made, renamed or removed, and what the course
// does next is what the signal interrupts.
inline int after(int result) {
  const int error_number = errno;
  if (++calls_made() == signal_at()) ::kill(::getpid(), signal_sent());
  errno = error_number;
  return result;
}
inline int open(int folder, const char* name, int flags, mode_t mode) {
  return after(process::system_open_at(folder, name, flags, mode));
}
inline int mkdir(int folder, const char* name, mode_t mode) { return after(::mkdirat(folder, name, mode)); }
inline int unlink(int folder, const char* name, int flags) { return after(::unlinkat(folder, name, flags)); }
inline int rename(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
  return after(::renameat2(from_folder, from, to_folder, to, flags));
}

inline constexpr process::FileCalls kCalls{::write, ::fsync, rename, open, mkdir, unlink};

} // namespace signalling

// Every step when ZU_SIGNAL_STRIDE is 1 (course_signals.sh beside this
// file); CI takes every fourth, from a step ZU_SIGNAL_SEED picks.
TEST_F(CourseSignals, ASignalAtEveryStepOfItsTemporariesLeavesNothing) {
  constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
  const char* stride_text = std::getenv("ZU_SIGNAL_STRIDE");
  const char* seed_text = std::getenv("ZU_SIGNAL_SEED");
  const int stride = std::max(1, stride_text != nullptr ? std::atoi(stride_text) : 4) * kStepStride;
  const int first = 1 + (seed_text != nullptr ? std::abs(std::atoi(seed_text)) : 2) % stride;
  int steps = 0;
  bool whole = false;
  for (int step = first; step <= 600 && !whole; step += stride) {
    SCOPED_TRACE("step " + std::to_string(step));
    fs::remove_all(out);
    const int signal = kSignals[step % std::size(kSignals)];
    const pid_t course = start_course([&] {
      signalling::signal_at() = step;
      signalling::signal_sent() = signal;
      process::use_file_calls(&signalling::kCalls);
    });
    ASSERT_GT(course, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(course, &status, 0), course);
    whole = WIFEXITED(status);
    if (whole) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the course ran whole past its last step";
      EXPECT_TRUE(fs::is_regular_file(out / "a" / "a.metadata.json"));
    } else {
      ++steps;
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by " << status;
    }
    EXPECT_EQ(made_names_under({out, tmp}), std::set<std::string>{});
    EXPECT_EQ(names_in(tmp), std::set<std::string>{}) << "left in TMPDIR";
  }
  EXPECT_TRUE(whole) << "the course never ran whole";
  // A course of one lesson holds, writes and removes more than a few names.
  EXPECT_GE(steps, 20 / stride);
  std::printf("a course signalled at %d steps of its temporaries (every %d from step %d)\n", steps, stride, first);
}

// [SECTION] A lesson's run that outlives its grace

// Not a test: the lesson's run of the test below, this program run as the
// lesson's program. It makes a temporary where it records, a display-like
// work folder in TMPDIR and a group whose grandchild has no tie to it,
// then waits to be ended; told to, it ignores SIGTERM.
TEST(CourseSignalsStandIn, DISABLED_LessonRun) {
  const char* folder = std::getenv("ZU_STAND_IN");
  if (folder == nullptr) GTEST_SKIP();
  process::end_it_all_with_the_program();
  process::take_run_records_from_parent();
  process::take_lesson_recording_from_parent();
  // The course's hold of the lesson's folder is the run's own.
  process::take_holds_from_parent();
  process::take_outputs_from_parent();
  const std::optional<fs::path> recording = process::lesson_recording_folder();
  if (!recording) std::_Exit(3);
  Expected<process::Replacement, process::WriteFailure> video = process::Replacement::begin(*recording / "a.mp4");
  Expected<process::WorkFolder, int> display = process::WorkFolder::make(std::getenv("TMPDIR"), "zumira-display");
  if (!video.ok() || !display.ok() || !video.value().write("half a video").ok()) std::_Exit(4);
  write_text(display.value().path() / "Xauthority", "cookie");
  process::SpawnOptions group;
  group.argv = {"/bin/sh", "-c",
                "sleep 600 > /dev/null & echo $! > '" + std::string(folder) + "/straggler.pid'; exec > /dev/null; wait"};
  group.out = process::SpawnOptions::Output::Pipe;
  Expected<process::Child, process::RunError> child = process::Child::spawn(group);
  if (!child.ok()) std::_Exit(5);
  std::string said;
  while (child.value().read_output(said, process::Clock::now() + std::chrono::seconds(60)).kind ==
         process::ReadOutcome::Kind::Data) {
  }
  if (std::string_view(std::getenv("ZU_STAND_IN_TERM")) == "ignore") ::signal(SIGTERM, SIG_IGN);
  // Whole when it appears: written aside, then named.
  write_text(fs::path(folder) / "ready.part", std::to_string(::getpid()));
  fs::rename(fs::path(folder) / "ready.part", fs::path(folder) / "ready");
  for (;;) ::pause();
}

// A course signalled while its lesson's run holds a temporary, a work
// folder in TMPDIR and a grandchild: the run is sent SIGTERM; one that
// ignores it is killed once its grace is over, and the course removes what
// the run's record names and ends its grandchild's group; then the course
// ends by the signal it was sent. Nothing is left either way.
TEST_F(CourseSignals, ALessonRunKilledPastItsGraceIsCleanedUpByItsRecord) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  tools.program = write_program(harness / "stand-in.sh",
                                "exec env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_OUTPUT " +
                                    shell_quote(self) +
                                    " --gtest_also_run_disabled_tests --gtest_filter=CourseSignalsStandIn.DISABLED_LessonRun"
                                    " --gtest_brief=1 \"$@\"");
  // Not a measure of the run's clean-up: the run that ignores SIGTERM is
  // killed whatever the grace, the one that cleans up ends at once.
  tools.grace = std::chrono::milliseconds{200};
  const struct {
    int signal;
    const char* term;
  } rows[] = {{SIGTERM, "ignore"}, {SIGHUP, "ignore"}, {SIGINT, "ignore"}, {SIGQUIT, "ignore"}, {SIGTERM, "clean"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(strsignal(row.signal)) + ", the run's SIGTERM: " + row.term);
    fs::remove_all(out);
    const fs::path ready = harness / "ready", straggler_file = harness / "straggler.pid";
    fs::remove(ready);
    fs::remove(straggler_file);
    const pid_t course = start_course([&] {
      ::setenv("ZU_STAND_IN", harness.c_str(), 1);
      ::setenv("ZU_STAND_IN_TERM", row.term, 1);
    });
    ASSERT_GT(course, 0);
    ASSERT_TRUE(appears(ready)) << "the lesson's run never got ready: " << read_text(harness / "course.out");
    const pid_t run = static_cast<pid_t>(std::stol(read_text(ready)));
    const pid_t straggler = static_cast<pid_t>(std::stol(read_text(straggler_file)));
    EXPECT_EQ(made_names_under({tmp}).size(), 1u) << "the display's work folder";
    ASSERT_EQ(::kill(course, row.signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(course, &status, 0), course);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
    EXPECT_TRUE(process_ends(run)) << "the lesson's run outlived the course";
    EXPECT_TRUE(process_ends(straggler)) << "the run's grandchild outlived the course";
    if (!process_ended(straggler)) ::kill(straggler, SIGKILL);
    EXPECT_EQ(made_names_under({out, tmp}), std::set<std::string>{});
    EXPECT_EQ(names_in(tmp), std::set<std::string>{}) << "left in TMPDIR";
  }
}

} // namespace
} // namespace zu::desktop::course
