// The real program under the virtual display with real input: it starts on
// the home view in the asked theme, a question typed with xdotool and sent
// with a click on the Ask button opens a capability, and closing the window
// ends the program with status 0. Screens are read back with Xlib.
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

TEST(ProgramInput, StartsTypesAsksAndQuits) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "no display";
  XSetErrorHandler(XErrorsIgnored);
  const fs::path data = testing::fresh_folder("zu-input");
  const auto start = Clock::now();
  RunningProgram program({"--size", "1000x700", "--theme", "dark"}, data);
  ASSERT_TRUE(program.started());

  // 1. The first frame: the home view's page colour (#0b0b10) between the
  //    overview's header card and its topic cards, and the top bar's
  //    (#101017) at its left.
  Window w = 0;
  const bool shown = poll_until(30s, [&] {
    if (w == 0) w = find_window(d, DefaultRootWindow(d), "ZUMIRA Civil Engineering");
    if (w == 0) return false;
    return pixel(d, w, 600, 197) == 0x0b0b10ul && pixel(d, w, 300, 45) == 0x101017ul;
  });
  ASSERT_TRUE(shown) << "no first frame";
  const double first_frame_s = std::chrono::duration<double>(Clock::now() - start).count();
  RecordProperty("first_frame_seconds", std::to_string(first_frame_s));
  std::printf("first frame after %.3f s\n", first_frame_s);

  // 2. A question typed into the ask box (focused from the start) and sent
  //    with the Ask button, at the ask panel's right edge (margins 18 and 10).
  const std::vector<unsigned long> before = area(d, w, 300, 60, 680, 200);
  ASSERT_FALSE(before.empty());
  const std::string id = std::to_string(w);
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "600", "650"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "5", "--window", id, "What is the kinetic energy of a 3 kg mass moving at 4 m/s?"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "934", "658", "click", "1"}), 0);

  // 3. The reading opens a capability: the content's heading changes.
  const bool changed = poll_until(30s, [&] {
    const std::vector<unsigned long> now = area(d, w, 300, 60, 680, 200);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) differ += now[i] != before[i];
    return differ > 200;
  });
  EXPECT_TRUE(changed) << "the question did not change the page";

  // 4. Closing the window ends the program normally.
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
  const std::optional<int> status = program.wait_exit(20s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
  const std::string log = testing::read_text(data / "zumira" / "zumira.log");
  EXPECT_NE(log.find(" UTC closed normally (renderer "), std::string::npos) << log;
  XCloseDisplay(d);
  fs::remove_all(data);
}

} // namespace
} // namespace zu::desktop
