// What the tests of the real program under the virtual display share:
// starting and ending the program, polling with a bound, finding its window,
// reading screen pixels back with Xlib and running xdotool.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../support/process_util.h"

// Xlib's macros (None, Bool, Status) last: they clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Each test file keeps its own copy (the helpers are few and small).
namespace zu::desktop::program_testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Polls `done` every few milliseconds until it holds or `limit` passes.
template <class F>
bool poll_until(std::chrono::milliseconds limit, F done) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv, envp;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copy = env;
  for (auto& e : env_copy) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Runs a helper program (xdotool) to its end; its status.
[[maybe_unused]] int run_tool(const std::vector<std::string>& args) {
  const pid_t pid = spawn(args, testing::environment_with({}));
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Window find_window(Display* d, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && found == 0; ++i) found = find_window(d, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

[[maybe_unused]] std::optional<unsigned long> pixel(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (img == nullptr) return std::nullopt;
  const unsigned long p = XGetPixel(img, 0, 0) & 0xffffff;
  XDestroyImage(img);
  return p;
}

// The pixels of a rectangle, 0xRRGGBB each.
[[maybe_unused]] std::vector<unsigned long> area(Display* d, Window w, int x, int y, int width, int height) {
  std::vector<unsigned long> out;
  XImage* img = XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (img == nullptr) return out;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) out.push_back(XGetPixel(img, i, j) & 0xffffff);
  XDestroyImage(img);
  return out;
}

[[maybe_unused]] int XErrorsIgnored(Display*, XErrorEvent*) { return 0; }

// Asks the window to close, as its close button does.
[[maybe_unused]] void close_window(Display* d, Window w) {
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(del);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& args, const fs::path& data) {
    std::vector<std::string> argv{ZU_PROGRAM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = spawn(argv, testing::environment_with({{"XDG_DATA_HOME", data.string()}, {"ZUMIRA_CRASH_TEST", std::nullopt}}));
  }
  ~RunningProgram() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  // The exit status once the program ended within `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit) {
    std::optional<int> result;
    poll_until(limit, [&] {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
      }
      return false;
    });
    return result;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

} // namespace
} // namespace zu::desktop::program_testing
