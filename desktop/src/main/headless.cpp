#include "main/headless.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

  std::fflush(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), environ);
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

} // namespace zu::desktop
