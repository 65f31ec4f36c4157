#include "main/headless.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

extern char** environ;

namespace zu::desktop {

std::vector<std::string> args_without_headless(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (const auto& a : args) {
    if (a != "--headless") kept.push_back(a);
  }
  return kept;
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

void reexec_under_xvfb(const std::vector<std::string>& args) {
  // Any display, even an empty variable, means the window can open here.
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) return;

  // An argument vector, never a shell line: arguments reach the child as typed.
  std::vector<std::string> child_args{"xvfb-run", "-a", "-s", "-screen 0 3840x2160x24 -nolisten tcp",
                                      own_program_path()};
  for (auto& a : args_without_headless(args)) child_args.push_back(std::move(a));
  std::vector<char*> argv;
  for (auto& a : child_args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The lifeline: its write end stays here alone (close-on-exec), its read
  // end reaches the re-run through xvfb-run. Without a pipe the re-run
  // simply does not end with this process.
  int lifeline[2] = {-1, -1};
  std::vector<std::string> env_text;
  if (::pipe2(lifeline, O_CLOEXEC) == 0 && ::fcntl(lifeline[0], F_SETFD, 0) == 0)
    env_text.push_back(std::string(kLauncherVariable) + "=" + std::to_string(lifeline[0]));
  for (char** e = environ; *e != nullptr; ++e)
    if (!std::string_view(*e).starts_with(std::string(kLauncherVariable) + "=")) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::fflush(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), envp.data());
  if (lifeline[0] >= 0) ::close(lifeline[0]);
  if (rc != 0) {
    std::fprintf(stderr, "--headless needs xvfb-run (package xvfb) when there is no display: %s\n",
                 std::strerror(rc));
    std::exit(2);
  }
  // The child's exit status becomes this program's.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) std::exit(1);
  }
  std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

void end_with_launcher() {
  const char* text = std::getenv(kLauncherVariable);
  if (text == nullptr) return;
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  ::unsetenv(kLauncherVariable);
  if (end == text || *end != '\0' || number < 3 || number > 1'000'000) return;
  const int fd = static_cast<int>(number);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
  // Not handed on to ffmpeg, a voice or a lesson's run.
  (void)::fcntl(fd, F_SETFD, FD_CLOEXEC);
  std::thread([fd] {
    char byte = 0;
    ssize_t n = 0;
    // Nothing is ever written: the read returns when the starter is gone.
    do n = ::read(fd, &byte, 1);
    while (n < 0 && errno == EINTR);
    if (n == 0) ::kill(::getpid(), SIGTERM);
  }).detach();
}

} // namespace zu::desktop
