//===- headless.cpp - Running again under a virtual display ---------------===//

#include "main/headless.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "narrate/narration_settings.h"
#include "process/os_text.h"
#include "process/output_lines.h"
#include "process/run_inputs.h"
#include "process/run_holds.h"
#include "process/run_outputs.h"
#include "process/run_records.h"
#include "process/processes.h"
#include "process/program_end.h"
#include "process/read_file.h"
#include "process/write_file.h"

extern char** environ;

namespace zu::desktop {

std::vector<std::string> args_without_headless(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (const auto& a : args) {
    if (a != "--headless") kept.push_back(a);
  }
  return kept;
}

std::filesystem::path display_folder_parent(const char* tmpdir) {
  const std::string_view given = tmpdir != nullptr ? std::string_view(tmpdir) : std::string_view();
  // Letters, digits and the marks a shell reads as themselves anywhere in a
  // word.
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-+,:@%=").find(c) != std::string_view::npos;
  };
  if (given.empty() || !std::all_of(given.begin(), given.end(), plain)) return "/tmp";
  return std::filesystem::path(given);
}

namespace {

constexpr const char* kLauncherVariable = "ZUMIRA_LAUNCHER_FD";

// The running executable as the kernel knows it; "zumira" (looked up on PATH
// by xvfb-run) when that cannot be read.
std::string own_program_path() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || path.empty()) return "zumira";
  return path.string();
}

} // namespace

namespace {

// The signal that asked the launcher to end (0: none yet), and the write end
// of the lifeline, closed by the handler so that the re-run ends at once.
volatile sig_atomic_t g_ending_signal = 0;
volatile sig_atomic_t g_lifeline_end = -1;

void on_ending_signal(int signal) {
  if (g_ending_signal == 0) g_ending_signal = signal;
  const int saved = errno;
  if (const int fd = g_lifeline_end; fd >= 0) {
    g_lifeline_end = -1;
    ::close(fd);
  }
  errno = saved;
}

// The launcher outlives its display: a signal is noted, the re-run told to
// end, and the launcher goes on to the clean-up before it takes the
// signal's default action.
void hold_ending_signals() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  ::sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

// The processes whose parent is this one: with the launcher the subreaper
// of what it starts, the display server whose xvfb-run has gone is among
// them.
std::vector<pid_t> own_children() {
  std::vector<pid_t> children;
  process::each_process([&](pid_t pid, const std::filesystem::path& folder) {
    const Expected<std::string, int> stat = process::read_file_prefix(folder / "stat", 4096);
    if (!stat.ok()) return;
    // "pid (comm) state ppid ...": the command may hold any byte but the
    // last ')' ends it.
    const std::size_t close = stat.value().rfind(')');
    if (close == std::string::npos) return;
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.value().c_str() + close + 1, " %c %ld", &state, &parent) != 2) return;
    if (parent == ::getpid()) children.push_back(pid);
  });
  return children;
}

// Ends what xvfb-run left (the display server when a signal ended xvfb-run
// before its own clean-up, a re-run that outlived it) and waits until it is
// gone: SIGTERM, so the server removes its lock and socket, then after a
// grace SIGKILL. The grace is a bound, not a pace: the wait ends as soon as
// nothing is left.
void end_leftovers() {
  constexpr int kGraceSteps = 500;  // 10 ms each
  for (const pid_t child : own_children()) ::kill(child, SIGTERM);
  for (int step = 0;; ++step) {
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(-1, &status, WNOHANG)) > 0) {
    }
    if (reaped < 0 && errno == ECHILD) return;
    if (step == kGraceSteps) {
      for (const pid_t child : own_children()) ::kill(child, SIGKILL);
      while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
      }
      return;
    }
    struct timespec pause {0, 10'000'000};
    (void)::nanosleep(&pause, nullptr);
  }
}

// Runs xvfb-run and everything after it; the exit status for the program.
// The display's authority file is kept in a private work folder of this
// run (xvfb-run would make a folder of its own in TMPDIR, which a signal
// to it leaves behind).
int run_under_xvfb(const std::vector<std::string>& args) {
  const std::filesystem::path temporary = display_folder_parent(std::getenv("TMPDIR"));
  Expected<process::WorkFolder, int> work = process::WorkFolder::make(temporary, "zumira-display");
  if (!work.ok()) {
    (void)process::write_error_output("--headless: could not make a folder in " + process::path_text(temporary) +
                                      ": " + process::os_error_text(work.error()) + "\n");
    return 2;
  }
  const std::filesystem::path authority = work.value().path() / "Xauthority";

  // An argument vector, never a shell line: arguments reach the child as typed.
  std::vector<std::string> child_args{"xvfb-run", "-a", "-f", authority.string(), "-s",
                                      "-screen 0 3840x2160x24 -nolisten tcp", own_program_path()};
  for (auto& a : args_without_headless(args)) child_args.push_back(std::move(a));
  std::vector<char*> argv;
  for (auto& a : child_args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The lifeline: its write end stays here alone (close-on-exec), its read
  // end reaches the re-run through xvfb-run. Without a pipe the re-run
  // simply does not end with this process.
  int lifeline[2] = {-1, -1};
  // The run under the display keeps the inputs and outputs this one was
  // handed (a lesson's: its course's files), which taking them removed from
  // the environment.
  process::hand_inputs_to_children();
  process::hand_outputs_to_children();
  process::hand_holds_to_children();
  process::hand_lesson_recording_to_children();
  process::hand_run_records_to_children();
  narrate::hand_cache_to_children();
  std::vector<std::string> env_text;
  if (::pipe2(lifeline, O_CLOEXEC) == 0 && ::fcntl(lifeline[0], F_SETFD, 0) == 0)
    env_text.push_back(std::string(kLauncherVariable) + "=" + std::to_string(lifeline[0]));
  for (char** e = environ; *e != nullptr; ++e)
    if (!std::string_view(*e).starts_with(std::string(kLauncherVariable) + "=")) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  // What xvfb-run leaves when a signal ends it becomes this process's
  // child, to be ended and waited for.
  (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);
  g_lifeline_end = lifeline[1];
  hold_ending_signals();
  std::fflush(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), envp.data());
  if (lifeline[0] >= 0) ::close(lifeline[0]);
  if (rc != 0) {
    (void)process::write_error_output(
        std::string("--headless needs xvfb-run (package xvfb) when there is no display: ") + std::strerror(rc) + "\n");
    return 2;
  }
  // The child's exit status becomes this program's.
  int status = 0;
  bool waited = true;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      waited = false;
      break;
    }
  }
  end_leftovers();
  if (!waited) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

void reexec_under_xvfb(const std::vector<std::string>& args) {
  // Any display, even an empty variable, means the window can open here.
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) return;
  const int status = run_under_xvfb(args);
  // A signal that asked this process to end still ends it, now that nothing
  // it started is left.
  if (const int signal = g_ending_signal; signal != 0) process::raise_with_default_action(signal);
  std::exit(status);
}

TextResult<Ok> end_with_launcher() {
  const char* text = std::getenv(kLauncherVariable);
  if (text == nullptr) return Ok{};
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  ::unsetenv(kLauncherVariable);
  if (end == text || *end != '\0' || number < 3 || number > 1'000'000) return Ok{};
  const int fd = static_cast<int>(number);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return Ok{};
  // Not handed on to ffmpeg, a voice or a lesson's run.
  (void)::fcntl(fd, F_SETFD, FD_CLOEXEC);
  try {
    std::thread([fd] {
      char byte = 0;
      ssize_t n = 0;
      // Nothing is ever written: the read returns when the starter is gone.
      do n = ::read(fd, &byte, 1);
      while (n < 0 && errno == EINTR);
      if (n == 0) ::kill(::getpid(), SIGTERM);
    }).detach();
  } catch (const std::system_error& error) {
    // A run that would outlive its starter is not begun.
    return error_text("could not start the thread that ends this run with its starter: " +
                      process::os_error_text(error.code().value()));
  }
  return Ok{};
}

} // namespace zu::desktop
