//===- run_program_test.cpp - Outside programs: input, output, limits -----===//
//
// The children are small shell scripts written into a fresh folder; the one
// that hangs is stopped by a time limit of a fraction of a second.
//
#include "process/run_program.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "process/os_text.h"
#include "process/time_limits.h"
#include "support/process_util.h"
#include "support/result_support.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::failure_of;
using testing::fresh_folder;
using testing::read_text;

class RunProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = fresh_folder("zu-run-program"); }
  void TearDown() override { fs::remove_all(dir_); }

  // A script of the given body, executable.
  std::string program(const std::string& name, const std::string& body, bool executable = true) {
    const fs::path path = dir_ / name;
    {
      std::ofstream f(path, std::ios::binary);
      f << "#!/bin/sh\n" << body << "\n";
    }
    ::chmod(path.c_str(), executable ? 0755 : 0644);
    return path.string();
  }

  fs::path dir_;
};

RunOptions options(std::vector<std::string> argv, std::chrono::milliseconds limit = 20s) {
  RunOptions o;
  o.argv = std::move(argv);
  o.limit = limit;
  return o;
}

// Whether the process has ended (a zombie counts), waiting at most `patience`
// for it on a process descriptor.
bool has_ended(pid_t pid, std::chrono::milliseconds patience) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return errno == ESRCH;
  pollfd p{fd, POLLIN, 0};
  const int ready = ::poll(&p, 1, static_cast<int>(patience.count()));
  ::close(fd);
  return ready == 1;
}

// Standard input comes back unchanged on standard output, NUL bytes and all.
TEST_F(RunProgramTest, EchoesStandardInput) {
  std::string input;
  for (unsigned i = 0; i < 300'000; ++i) input += static_cast<char>((i * 7919u) % 256u);
  RunOptions o = options({program("echo", "exec cat")});
  o.input = input;
  o.out = Sink::Capture;
  o.err = Sink::Capture;
  const RunResult r = run_program(o);
  ASSERT_TRUE(r.ok()) << r.error().describe("echo");
  EXPECT_TRUE(r.value().status.success());
  EXPECT_EQ(r.value().out, input);
  EXPECT_EQ(r.value().err, "");
  EXPECT_FALSE(r.value().out_cut);
  EXPECT_FALSE(r.value().input_error.has_value());
}

// A folder held open and named to a program by a path through its
// descriptor (an argument, or a variable of its environment) reaches that
// program, and what it starts, as the same folder, even once it has been
// moved and a link put at its old name; a descriptor no path names is not
// handed on, and neither is a number that only starts like one.
TEST_F(RunProgramTest, FoldersNamedThroughDescriptorsAreHanded) {
  fs::create_directories(dir_ / "held");
  std::ofstream(dir_ / "held" / "x.txt") << "the held folder's";
  const int held = ::open((dir_ / "held").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int other = ::open((dir_ / "held").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_GE(other, 0);
  fs::rename(dir_ / "held", dir_ / "moved");
  fs::create_directories(dir_ / "elsewhere");
  std::ofstream(dir_ / "elsewhere" / "x.txt") << "where the link points";
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "held");
  const std::string through = "/proc/self/fd/" + std::to_string(held);
  RunOptions o = options({program("reader", "cat \"$1/x.txt\"; sh -c 'printf %s \"$2\" > \"$1/y.txt\"' - \"$1\" \"$2\"; "
                                            "ls /proc/self/fd/" + std::to_string(other) + " >/dev/null 2>&1 && echo other"),
                          through, through + "0"});
  o.out = Sink::Capture;
  const RunResult r = run_program(o);
  ASSERT_TRUE(r.ok()) << r.error().describe("reader");
  EXPECT_EQ(r.value().out, "the held folder's");
  EXPECT_EQ(read_text(dir_ / "moved" / "y.txt"), through + "0");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "y.txt"));

  // Named in the environment.
  RunOptions e = options({program("env-reader", "cat \"$HELD/x.txt\"")});
  e.out = Sink::Capture;
  ::setenv("HELD", through.c_str(), 1);
  const RunResult from_environment = run_program(e);
  ::unsetenv("HELD");
  ASSERT_TRUE(from_environment.ok());
  EXPECT_EQ(from_environment.value().out, "the held folder's");
  ::close(held);
  ::close(other);
}

// A child that writes 4 MiB to standard error before it reads its 4 MiB of
// input finishes: input and output move at the same time.
TEST_F(RunProgramTest, NoDeadlockWhenTheChildWritesBeforeItReads) {
  const std::string child = program("noisy",
                                    "head -c 4194304 /dev/zero | tr '\\000' e >&2\n"
                                    "echo last-line >&2\n"
                                    "wc -c");
  RunOptions o = options({child});
  o.input = std::string(std::size_t{4} << 20, 'i');
  o.out = Sink::Capture;
  o.err = Sink::Capture;
  o.capture_bytes = std::size_t{8} << 20;
  const RunResult r = run_program(o);
  ASSERT_TRUE(r.ok()) << r.error().describe("noisy");
  EXPECT_TRUE(r.value().status.success());
  EXPECT_EQ(r.value().out, "4194304\n");
  EXPECT_EQ(r.value().err.size(), (std::size_t{4} << 20) + 10);
  EXPECT_TRUE(r.value().err.ends_with("eeeelast-line\n"));
  EXPECT_FALSE(r.value().err_cut);
}

// Captured output keeps its end within the stated bound and says it was cut.
TEST_F(RunProgramTest, CaptureKeepsTheEndWithinItsBound) {
  const std::string child = program("flood",
                                    "head -c 3000000 /dev/zero | tr '\\000' e >&2\n"
                                    "echo the-end >&2");
  struct Row {
    std::size_t bound;
    bool cut;
  };
  for (const Row row : {Row{0, true}, Row{100, true}, Row{3'000'008, false}, Row{3'000'007, true}}) {
    RunOptions o = options({child});
    o.err = Sink::Capture;
    o.capture_bytes = row.bound;
    const RunResult r = run_program(o);
    ASSERT_TRUE(r.ok());
    const std::string& err = r.value().err;
    EXPECT_EQ(err.size(), std::min<std::size_t>(row.bound, 3'000'008)) << row.bound;
    EXPECT_EQ(r.value().err_cut, row.cut) << row.bound;
    if (row.bound >= 8) {
      EXPECT_TRUE(err.ends_with("the-end\n")) << row.bound;
    }
  }
}

// A child past its limit is killed with its grandchildren, and the call
// returns at the limit instead of waiting for them.
TEST_F(RunProgramTest, TimeLimitKillsTheWholeGroup) {
  const fs::path pid_file = dir_ / "grandchild.pid";
  const std::string child = program("hang", "sleep 60 &\necho $! > \"$1\"\nwait");
  // On a busy machine the child may be killed before it reaches its first
  // line: the limit then grows, so the verdict never depends on the load.
  for (const std::chrono::milliseconds limit : {300ms, 1000ms, 4000ms, 16000ms}) {
    fs::remove(pid_file);
    RunOptions o = options({child, pid_file.string()}, limit);
    o.out = Sink::Capture;
    o.err = Sink::Capture;
    const auto start = Clock::now();
    const RunResult r = run_program(o);
    const auto took = Clock::now() - start;
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, RunError::Kind::TimedOut);
    EXPECT_EQ(r.error().limit, limit);
    if (limit == 300ms) {
      EXPECT_EQ(r.error().describe("the hanging program"), "the hanging program did not finish within 0.3 s");
    }
    // Far less than the grandchild's minute: the call did not wait for it.
    EXPECT_LT(took, limit + 30s);
    const std::string pid_text = read_text(pid_file);
    if (pid_text.empty()) continue;
    EXPECT_TRUE(has_ended(static_cast<pid_t>(std::stol(pid_text)), 30'000ms)) << pid_text;
    return;
  }
  FAIL() << "the child never started its grandchild, even with 16 s";
}

// Without captured output, the limit still holds while waiting for the end.
TEST_F(RunProgramTest, TimeLimitWhileOnlyWaiting) {
  const RunResult r = run_program(options({program("sleeper", "exec sleep 60")}, 200ms));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, RunError::Kind::TimedOut);
  EXPECT_EQ(r.error().limit, 200ms);
}

// Every argument reaches the child byte for byte: no shell reads it.
TEST_F(RunProgramTest, ArgumentsReachTheChildUnchanged) {
  const std::vector<std::string> args{"with spaces", "\"double\" and 'single' quotes", "$(touch pwned)", "`touch pwned`",
                                      "line\nbreak", "-leading-dash", "", "*", "back\\slash", "\xc3\xbcn\xc3\xaf",
                                      "; rm -rf x", "{wav}"};
  std::vector<std::string> argv{program("args", "for a in \"$@\"; do printf '%s\\000' \"$a\"; done")};
  argv.insert(argv.end(), args.begin(), args.end());
  RunOptions o = options(argv);
  o.out = Sink::Capture;
  const RunResult r = run_program(o);
  ASSERT_TRUE(r.ok());
  std::vector<std::string> got;
  std::string_view out = r.value().out;
  while (!out.empty()) {
    const std::size_t nul = out.find('\0');
    ASSERT_NE(nul, std::string_view::npos);
    got.emplace_back(out.substr(0, nul));
    out.remove_prefix(nul + 1);
  }
  EXPECT_EQ(got, args);
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

// How a child ended, worded as the platform words it.
TEST_F(RunProgramTest, ExitStatusesAndSignals) {
  struct Row {
    const char* body;
    ExitStatus status;
    const char* text;
  };
  const Row rows[] = {
      {"exit 0", {ExitStatus::Kind::Exited, 0, false}, "exit status: 0"},
      {"exit 3", {ExitStatus::Kind::Exited, 3, false}, "exit status: 3"},
      {"exit 255", {ExitStatus::Kind::Exited, 255, false}, "exit status: 255"},
      {"kill -TERM $$", {ExitStatus::Kind::Signaled, 15, false}, "signal: 15 (SIGTERM)"},
      {"kill -KILL $$", {ExitStatus::Kind::Signaled, 9, false}, "signal: 9 (SIGKILL)"},
      // The broken-pipe signal is back to its default in the child, though
      // a program may ignore it.
      {"kill -PIPE $$", {ExitStatus::Kind::Signaled, 13, false}, "signal: 13 (SIGPIPE)"},
  };
  int n = 0;
  for (const Row& row : rows) {
    const RunResult r = run_program(options({program("status" + std::to_string(n++), row.body)}));
    ASSERT_TRUE(r.ok()) << row.body;
    EXPECT_EQ(r.value().status, row.status) << row.body;
    EXPECT_EQ(describe(r.value().status), row.text) << row.body;
    EXPECT_EQ(r.value().status.success(), row.status.number == 0 && row.status.kind == ExitStatus::Kind::Exited);
  }
  EXPECT_EQ(describe(ExitStatus{ExitStatus::Kind::Signaled, 6, true}), "signal: 6 (SIGABRT) (core dumped)");
}

// A program that cannot start fails with the system's text.
TEST_F(RunProgramTest, StartFailures) {
  struct Row {
    std::vector<std::string> argv;
    std::string text;
  };
  const Row rows[] = {
      {{(dir_ / "missing").string()}, "No such file or directory (os error 2)"},
      {{"zu-no-such-program-on-the-path"}, "No such file or directory (os error 2)"},
      {{program("not-executable", "exit 0", false)}, "Permission denied (os error 13)"},
      {{dir_.string()}, "Permission denied (os error 13)"},
      {{}, "no program was given"},
      {{""}, "no program was given"},
  };
  for (const Row& row : rows) {
    const RunResult r = run_program(options(row.argv));
    ASSERT_FALSE(r.ok()) << row.text;
    EXPECT_EQ(r.error().kind, RunError::Kind::Start);
    EXPECT_EQ(r.error().describe("ffmpeg"), row.text);
  }
}

// Killed with SIGKILL, a program can clean nothing up: its children end with
// it all the same, whichever form started them. The test stands in for the
// program with a process of its own and takes in the orphans it leaves, so
// that their end can be seen and reaped here.
TEST_F(RunProgramTest, ChildrenEndWithTheProgram) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string sleeper = program("sleeper", "exec sleep 30");
  for (const bool streamed : {true, false}) {
    SCOPED_TRACE(streamed ? "spawned" : "run");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t middle = ::fork();
    ASSERT_GE(middle, 0);
    if (middle == 0) {
      ::close(fds[0]);
      SpawnOptions spawn;
      spawn.argv = {sleeper};
      if (streamed) {
        auto child = Child::spawn(spawn);
        const pid_t pid = child.ok() ? child.value().pid() : -1;
        (void)!::write(fds[1], &pid, sizeof pid);
        ::pause();
      } else {
        // The program's form that waits: the child's id is its group's.
        RunOptions o = options({"/bin/sh", "-c", "echo $$ >&3; exec " + sleeper}, 60s);
        ::dup2(fds[1], 3);
        (void)run_program(o);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    pid_t child = -1;
    if (streamed) {
      ASSERT_EQ(::read(fds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    } else {
      char text[32] = {};
      ASSERT_GT(::read(fds[0], text, sizeof text - 1), 0);
      child = static_cast<pid_t>(std::atoi(text));
    }
    ::close(fds[0]);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::kill(middle, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(middle, &status, 0), middle);
    // Now ours: it ends by the signal, not after its 30 s.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A child that never reads its input still ends; the refused input is noted.
TEST_F(RunProgramTest, InputRefusedByTheChild) {
  RunOptions o = options({program("deaf", "exec 0<&-\necho done")});
  o.input = std::string(std::size_t{1} << 20, 'x');
  o.out = Sink::Capture;
  const RunResult r = run_program(o);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().status.success());
  EXPECT_EQ(r.value().out, "done\n");
  EXPECT_EQ(r.value().input_error, std::optional<std::string>("Broken pipe (os error 32)"));
}

// The streaming form: frames written to a child's input come back whole.
TEST_F(RunProgramTest, SpawnedChildTakesStreamedInput) {
  SpawnOptions s;
  s.argv = {program("count", "wc -c")};
  s.input = SpawnOptions::Input::Pipe;
  s.out = SpawnOptions::Output::Pipe;
  Expected<Child, RunError> started = Child::spawn(s);
  ASSERT_TRUE(started.ok());
  Child child = std::move(started).value();
  const std::string frame(64 * 36 * 4, '\x7f');
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(child.write_input(frame, 60s).ok());
  child.close_input();
  EXPECT_FALSE(child.input_open());
  std::string out;
  const auto deadline = Clock::now() + 20s;
  for (int reads = 0; reads < 100; ++reads) {
    const ReadOutcome r = child.read_output(out, deadline);
    if (r.kind != ReadOutcome::Kind::Data) {
      EXPECT_EQ(r.kind, ReadOutcome::Kind::End);
      break;
    }
  }
  EXPECT_EQ(out, std::to_string(30 * 64 * 36 * 4) + "\n");
  const auto status = child.wait(20s);
  ASSERT_TRUE(status.ok());
  EXPECT_TRUE(status.value().success());
}

// Writing to a child that has gone away is an error text, not a signal.
TEST_F(RunProgramTest, WritingToAnEndedChild) {
  SpawnOptions s;
  s.argv = {program("quits", "exit 0")};
  s.input = SpawnOptions::Input::Pipe;
  Expected<Child, RunError> started = Child::spawn(s);
  ASSERT_TRUE(started.ok());
  Child child = std::move(started).value();
  ASSERT_TRUE(child.wait(20s).ok());
  EXPECT_EQ(failure_of(child.write_input(std::string(1 << 20, 'x'), 60s)), "Broken pipe (os error 32)");
  child.close_input();
  EXPECT_EQ(failure_of(child.write_input("x", 60s)), "Bad file descriptor (os error 9)");
}

// A child that neither reads its input nor ends (an encoder stuck opening a
// FIFO) cannot hold a write forever: past the limit its group is killed and
// the write fails.
TEST_F(RunProgramTest, WriteToAChildThatNeverReads) {
  SpawnOptions s;
  s.argv = {program("stuck", "sleep 1000")};
  s.input = SpawnOptions::Input::Pipe;
  Expected<Child, RunError> started = Child::spawn(s);
  ASSERT_TRUE(started.ok());
  Child child = std::move(started).value();
  EXPECT_EQ(failure_of(child.write_input(std::string(4 << 20, 'x'), 200ms)),
            "it did not take its input within 0.2 s");
  EXPECT_FALSE(child.input_open());
  const auto status = child.wait(20s);
  ASSERT_TRUE(status.ok());
  EXPECT_FALSE(status.value().success());
}

// A child that goes away while a large write is blocked on the full pipe:
// the write returns part of its count and the system raises SIGPIPE. The
// signal is taken back (it would end this test program) and the next write
// reports the broken pipe.
TEST_F(RunProgramTest, ChildLeavingDuringABlockedWrite) {
  for (int round = 0; round < 5; ++round) {
    SpawnOptions s;
    s.argv = {program("sip", "dd bs=1 count=1 of=/dev/null 2>/dev/null")};
    s.input = SpawnOptions::Input::Pipe;
    Expected<Child, RunError> started = Child::spawn(s);
    ASSERT_TRUE(started.ok());
    Child child = std::move(started).value();
    EXPECT_EQ(failure_of(child.write_input(std::string(4 << 20, 'x'), 60s)), "Broken pipe (os error 32)");
    ASSERT_TRUE(child.wait(20s).ok());
  }
}

// An echoed standard error reaches this program's own whole, in order, and
// its start is kept: written before, between and after the lines of the
// output, past a full pipe (a child stalled on it would never end its
// output), and after the output has closed. A child that has ended is the
// end of it even where something it started still holds it open (a reader
// waiting for that would wait for the background sleep). Each row: what
// the child does, and what it writes on standard error.
TEST_F(RunProgramTest, EchoedStandardError) {
  const std::string flood(200'000, 'e');
  const struct {
    const char* name;
    std::string body;
    std::string err;
  } rows[] = {
      {"between lines", "echo first >&2\necho one\necho second >&2\necho two", "first\nsecond\n"},
      {"a flood before any output", "head -c 200000 /dev/zero | tr '\\0' e >&2\necho one\necho two", flood},
      {"after the output closed", "echo one\necho two\nexec 1>&-\necho late >&2", "late\n"},
      {"held open by what it started", "echo one\necho two\necho why >&2\nsleep 60 >/dev/null &", "why\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SpawnOptions s;
    s.argv = {program("talks", row.body)};
    s.out = SpawnOptions::Output::Pipe;
    s.err = SpawnOptions::Output::Echo;
    ::testing::internal::CaptureStderr();
    Expected<Child, RunError> started = Child::spawn(s);
    ASSERT_TRUE(started.ok());
    Child child = std::move(started).value();
    std::string out;
    ReadOutcome r;
    // The limit only bounds a hang.
    const auto deadline = Clock::now() + 120s;
    while ((r = child.read_output(out, deadline)).kind == ReadOutcome::Kind::Data) {
    }
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.kind, ReadOutcome::Kind::End);
    EXPECT_EQ(out, "one\ntwo\n");
    EXPECT_EQ(echoed, row.err);
    EXPECT_EQ(child.error_start(), row.err.substr(0, Child::kErrorStartBytes));
    child.close_output();
    const pid_t group = child.pid();
    const auto status = child.wait(20s);
    // The background sleep, in the child's group, which it keeps.
    if (std::string_view(row.name).starts_with("held")) ::kill(-group, SIGKILL);
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(status.value().success());
  }
}

// Reading and waiting both stop at their limits; the wait kills the child.
TEST_F(RunProgramTest, SpawnedChildLimits) {
  SpawnOptions s;
  s.argv = {program("silent", "exec sleep 60")};
  s.out = SpawnOptions::Output::Pipe;
  Expected<Child, RunError> started = Child::spawn(s);
  ASSERT_TRUE(started.ok());
  Child child = std::move(started).value();
  std::string out;
  EXPECT_EQ(child.read_output(out, Clock::now() + 100ms).kind, ReadOutcome::Kind::TimedOut);
  const pid_t pid = child.pid();
  const auto status = child.wait(100ms);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().describe("the lesson"), "the lesson did not finish within 0.1 s");
  EXPECT_TRUE(has_ended(pid, 0ms));
}

TEST(TimeLimits, Messages) {
  struct Row {
    const char* program;
    std::chrono::milliseconds limit;
    const char* text;
  };
  const Row rows[] = {
      {"ffmpeg", kProbeLimit, "ffmpeg did not finish within 60 s"},
      {"the text-to-speech program", kSpeechClipLimit, "the text-to-speech program did not finish within 120 s"},
      {"ffmpeg", ffmpeg_pass_limit(2.25), "ffmpeg did not finish within 64.5 s"},
      {"ffmpeg", kFrameGrabLimit, "ffmpeg did not finish within 60 s"},
      {"x", std::chrono::milliseconds{300}, "x did not finish within 0.3 s"},
  };
  for (const Row& row : rows) EXPECT_EQ(timeout_message(row.program, row.limit), row.text);
}

// 60 s plus twice the video's length, whatever the length says.
TEST(TimeLimits, FfmpegPass) {
  struct Row {
    double seconds;
    long long ms;
  };
  const Row rows[] = {{0.0, 60'000},   {2.5, 65'000},          {0.0004, 60'001},
                      {-1.0, 60'000},  {std::nan(""), 60'000}, {HUGE_VAL, 60'000},
                      {1e12, 60'000 + 172'800'000}};
  for (const Row& row : rows) EXPECT_EQ(ffmpeg_pass_limit(row.seconds).count(), row.ms) << row.seconds;
}

TEST(OsText, ErrorsAndPaths) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
  // One U+FFFD per ill-formed part, as Python's decode("utf-8", "replace").
  EXPECT_EQ(lossy_utf8("a\xff" "b"), "a\xef\xbf\xbd" "b");
  EXPECT_EQ(lossy_utf8("\xe2\x82"), "\xef\xbf\xbd");
  EXPECT_EQ(lossy_utf8("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(path_text(fs::path("/v/\xf0\x9f" "x.onnx")), "/v/\xef\xbf\xbd" "x.onnx");
}

} // namespace
} // namespace zu::desktop::process
