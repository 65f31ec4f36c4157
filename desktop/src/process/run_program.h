//===- run_program.h - Starting outside programs, bounded in time and output -===//
//
// The one way this program starts another: ffmpeg, the text-to-speech
// program, the probes that look for them, and this program itself for a
// lesson. A program gets an argument vector (never a shell line, so no path
// or text is ever read as shell syntax), its own process group, and a time
// limit after which the whole group is killed, grandchildren included.
//
// Two forms:
//  * run_program: start, feed the input, collect the output, wait. Input is
//    written and both outputs drained at once with poll(), so a child that
//    writes much before it reads can never stall on a full pipe.
//  * Child::spawn: a running child whose standard input the caller writes
//    (the streaming video encoder) or whose standard output it reads line by
//    line (a lesson's run).
//
// Writes to a child never raise SIGPIPE: a child that has gone away shows as
// the system's "Broken pipe" error text.
//
// A program given a path through one of this process's descriptors
// ("/proc/self/fd/{n}/...", a folder held open: folder_handle.h) in its
// arguments or environment is handed that descriptor at the same number,
// so the path reaches the same folder in it, and in what it starts in turn.
// Every other descriptor of this program closes at the program's start.
//
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/program_end.h"
#include "zu/base/result.h"
#include "zu/base/text_result.h"

namespace zu::desktop::process {

using Clock = std::chrono::steady_clock;

// [SECTION] Exit statuses and failures

// How a child ended, as waitpid reports it.
struct ExitStatus {
  enum class Kind : std::uint8_t { Exited, Signaled };
  Kind kind = Kind::Exited;
  int number = 0;  // the exit code, or the signal
  bool core_dumped = false;

  bool success() const { return kind == Kind::Exited && number == 0; }
  static ExitStatus from_wait_status(int status);
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// The status as the platform words it: "exit status: 1", "signal: 9
// (SIGKILL)", "signal: 6 (SIGABRT) (core dumped)".
std::string describe(const ExitStatus& status);

// Why a run produced no exit status.
struct RunError {
  enum class Kind : std::uint8_t {
    Start,     // the program could not be started (missing, not executable)
    TimedOut,  // it passed its time limit; its process group was killed
    Wait,      // the system could not wait for it
  };
  Kind kind = Kind::Start;
  std::string system_text;            // Start and Wait: the system's error text
  std::chrono::milliseconds limit{};  // TimedOut

  // TimedOut: "{program} did not finish within {} s", the caller naming the
  // program as its messages do ("ffmpeg", "the text-to-speech program");
  // the other kinds: the system's text alone.
  std::string describe(std::string_view program) const;
};

// "{program} did not finish within {} s", the limit in seconds written as a
// person would (10, 60.5).
std::string timeout_message(std::string_view program, std::chrono::milliseconds limit);

// [SECTION] The whole run

// Where a child's standard output or error goes.
enum class Sink : std::uint8_t {
  Null,     // the null device
  Capture,  // kept, at most RunOptions::capture_bytes
  Inherit,  // this program's own stream
};

// Captured output is bounded: a program that floods its output cannot
// exhaust memory. The callers look at the end of what was written (ffmpeg's
// report and a program's last error line stand last), so the end is kept.
inline constexpr std::size_t kCaptureBytes = std::size_t{4} << 20;

struct RunOptions {
  // The program, then its arguments. A program without "/" is looked up on
  // PATH.
  std::vector<std::string> argv;
  // Written whole to standard input, which is then closed; none: standard
  // input is the null device.
  std::optional<std::string> input;
  Sink out = Sink::Null;
  Sink err = Sink::Null;
  // Every run has one (time_limits.h); 0 kills the child at once.
  std::chrono::milliseconds limit{0};
  std::size_t capture_bytes = kCaptureBytes;
};

struct RunOutput {
  ExitStatus status;
  std::string out;  // the last capture_bytes of standard output, when captured
  std::string err;  // the same for standard error
  bool out_cut = false;  // more was written than was kept
  bool err_cut = false;
  // The system's text when the child stopped taking its input before all of
  // it was written (it exited, or closed its standard input).
  std::optional<std::string> input_error;
};

using RunResult = Expected<RunOutput, RunError>;

// Starts argv, writes the input while draining the captured outputs, and
// waits for the end of the child. Past the limit the child's process group
// is killed and the run fails with TimedOut; the call returns within about a
// second after the limit whatever the child does. An empty argv fails to
// start.
RunResult run_program(const RunOptions& options);

// [SECTION] A running child

struct SpawnOptions {
  enum class Input : std::uint8_t { Null, Pipe, Inherit };
  // Echo, for standard error only: this program's own standard error
  // still shows every line, through a pipe that read_output drains beside
  // the output, and the start of it is kept (Child::error_start), so that
  // a caller can say in its own message why the child failed.
  enum class Output : std::uint8_t { Null, Pipe, Inherit, Echo };
  enum class Group : std::uint8_t {
    Own,   // a process group of its own, killed whole at a time limit
    Same,  // this program's group (a run that the terminal's Ctrl-C must reach)
  };
  std::vector<std::string> argv;
  Input input = Input::Null;
  Output out = Output::Null;
  Output err = Output::Inherit;  // Pipe is taken as Null: nothing would drain it
                                 // (Echo is drained, by read_output)
  Group group = Group::Own;
  // Own: how long the group has after SIGTERM to end on its own, when this
  // program ends first, before SIGKILL.
  std::chrono::milliseconds grace = kGroupGrace;
  // "NAME=value" entries: the child's whole environment; none: this
  // program's.
  std::optional<std::vector<std::string>> environment{};
  // An echoed standard error is passed on a line at a time through this,
  // when given (the line without its "\n", which follows what it gives).
  std::function<std::string(std::string_view line)> echo_line{};
};

// What a read of a child's standard output found.
struct ReadOutcome {
  enum class Kind : std::uint8_t { Data, End, TimedOut, Error };
  Kind kind = Kind::End;
  std::string system_text;  // Error
};

class Child {
 public:
  // The child runs; failure: RunError::Kind::Start with the system's text.
  static Expected<Child, RunError> spawn(const SpawnOptions& options);

  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Closes this side's pipes. A child not waited for is left to end on its
  // own (it then sees the end of its input); it is reaped here when it has
  // already ended.
  ~Child();

  pid_t pid() const { return pid_; }
  bool input_open() const { return in_ >= 0; }
  bool output_open() const { return out_ >= 0; }

  // Writes every byte to the child's standard input, waiting while its pipe
  // is full, at most `limit` in all: a child that stops reading without
  // ending (an encoder stuck opening its output) has its process group
  // killed and its input closed, and the write fails with "it did not take
  // its input within {} s". The system's text on other failures ("Broken
  // pipe (os error 32)" once the child has gone); a closed or absent input:
  // "Bad file descriptor".
  TextResult<Ok> write_input(std::string_view bytes, std::chrono::milliseconds limit);
  // The child sees the end of its input. Does nothing when already closed.
  void close_input();

  // Appends what the child writes next to its standard output (up to 64 KiB
  // at a time), waiting at most until the deadline. An echoed standard
  // error is passed on meanwhile; once the output has ended, also what the
  // child writes there until it ends (or closes it).
  ReadOutcome read_output(std::string& into, Clock::time_point deadline);
  // Closes the reading ends: a child that still writes gets write errors
  // instead of blocking.
  void close_output();
  // The first kErrorStartBytes of an echoed standard error, as read so far.
  const std::string& error_start() const { return err_start_; }
  static constexpr std::size_t kErrorStartBytes = 4096;

  // Waits for the end of the child. Past the limit its group (or, in this
  // program's group, the child alone) is killed and TimedOut returned. With
  // a grace, a child leading its own group gets SIGTERM first and that long
  // to end (a child with a clean-up of its own: a lesson's run and its
  // display), then its group SIGKILL.
  Expected<ExitStatus, RunError> wait(std::chrono::milliseconds limit,
                                      std::chrono::milliseconds grace = std::chrono::milliseconds{0});
  // The same with no time limit, for a child whose status becomes this
  // program's.
  Expected<ExitStatus, RunError> wait();

 private:
  friend RunResult run_program(const RunOptions& options);
  friend struct RunPipes;
  Child() = default;
  static Expected<Child, RunError> start(const SpawnOptions& options);
  void kill_all();
  // Passes on what the echoed standard error holds now; false once it has
  // ended (or is not echoed).
  bool echo_error_once();
  // Passes on the line begun (the end of an echo that ended without "\n").
  void flush_echo();
  // Echoes the standard error until it ends, or the child has ended and
  // it holds nothing more, or the deadline.
  void echo_error_to_end(Clock::time_point deadline);
  // SIGTERM to the group and up to `grace` for the leader to end, then
  // SIGKILL to what is left of the group; the leader is reaped.
  void end_group_gracefully(std::chrono::milliseconds grace);
  void release();

  pid_t pid_ = -1;
  bool own_group_ = true;
  bool reaped_ = false;
  int in_ = -1;      // writing end of the child's standard input
  int out_ = -1;     // reading end of its standard output
  int err_ = -1;     // reading end of its standard error (run_program, or echoed)
  bool echo_err_ = false;
  std::string err_start_;
  std::function<std::string(std::string_view)> echo_line_;
  std::string echo_pending_;  // the echo's line begun, with echo_line_
  int pidfd_ = -1;   // readable once the child has ended; -1 where unavailable
};

} // namespace zu::desktop::process
