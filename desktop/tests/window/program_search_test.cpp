// The real program under the virtual display with real input on the
// navigation panel: a click in the search box, a search typed with xdotool and Enter open the
// capability that ranks first. Screens are read back with Xlib.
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

#include "../process_util.h"

// Xlib's macros (None, Bool, Status) last: they clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zu::desktop {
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
int run_tool(const std::vector<std::string>& args) {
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

std::optional<unsigned long> pixel(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (img == nullptr) return std::nullopt;
  const unsigned long p = XGetPixel(img, 0, 0) & 0xffffff;
  XDestroyImage(img);
  return p;
}

// The pixels of a rectangle, 0xRRGGBB each.
std::vector<unsigned long> area(Display* d, Window w, int x, int y, int width, int height) {
  std::vector<unsigned long> out;
  XImage* img = XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (img == nullptr) return out;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) out.push_back(XGetPixel(img, i, j) & 0xffffff);
  XDestroyImage(img);
  return out;
}

int XErrorsIgnored(Display*, XErrorEvent*) { return 0; }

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

TEST(ProgramSearch, TypedSearchAndEnterOpenTheCapability) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "no display";
  XSetErrorHandler(XErrorsIgnored);
  const fs::path data = testing::fresh_folder("zu-search");
  RunningProgram program({"--size", "1000x700", "--theme", "dark"}, data);
  ASSERT_TRUE(program.started());
  Window w = 0;
  const bool shown = poll_until(30s, [&] {
    if (w == 0) w = find_window(d, DefaultRootWindow(d), "ZUMIRA Civil Engineering");
    if (w == 0) return false;
    // The page colour (#0b0b10) in the gap between the overview's two cards.
    return pixel(d, w, 600, 197) == 0x0b0b10ul;
  });
  ASSERT_TRUE(shown) << "no first frame";
  // The overview's header card, before and after.
  const std::vector<unsigned long> before = area(d, w, 300, 60, 680, 200);
  ASSERT_TRUE(poll_until(10s, [&] { return !area(d, w, 12, 110, 240, 200).empty(); }));
  ASSERT_FALSE(before.empty());
  const std::string id = std::to_string(w);
  // A click in the search box (below the top bar, inside the panel's margins).
  const std::vector<unsigned long> tree = area(d, w, 12, 110, 240, 200);
  ASSERT_FALSE(tree.empty());
  // Press and release as two events apart, so that frames see both.
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "140", "80"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "mousedown", "--window", id, "1"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "mouseup", "--window", id, "1"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "20", "--window", id, "critical depth"}), 0);
  // The results replace the topic tree in the list before Enter goes in.
  const bool listed = poll_until(10s, [&] {
    const std::vector<unsigned long> now = area(d, w, 12, 110, 240, 200);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.size() && i < tree.size(); ++i) differ += now[i] != tree[i];
    return differ > 200;
  });
  ASSERT_TRUE(listed) << "the typed search showed no results";
  // Down and up as two events apart, so that a frame sees the key held.
  ASSERT_EQ(run_tool({"xdotool", "keydown", "--window", id, "Return"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "keyup", "--window", id, "Return"}), 0);
  const bool changed = poll_until(30s, [&] {
    const std::vector<unsigned long> now = area(d, w, 300, 60, 680, 200);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) differ += now[i] != before[i];
    return differ > 200;
  });
  EXPECT_TRUE(changed) << "the search did not open a capability";
  XCloseDisplay(d);
  fs::remove_all(data);
}

} // namespace
} // namespace zu::desktop
