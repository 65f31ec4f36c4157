//===- program_support.h - What the tests of the real program share -------===//
//
// What the tests of the real program under the virtual display share:
// starting the program with a data folder of its own, on the display for
// real input or run to its end with its reply lines; polling with a bound,
// finding its window, reading screen pixels back with Xlib and running
// xdotool; and the same program in control mode, whose state report and
// screenshots say what the window under real input should show.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image.h>

#include "../support/process_util.h"
#include "reply_support.h"
#include "zu/base/json.h"

// Xlib's macros (None, Bool, Status) last: they clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Each test file keeps its own copy: the helpers live in an unnamed namespace.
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

// A folder of one test's own (the program's data folder, the files it
// writes), removed when the test ends, however it ends.
class TestFolder {
 public:
  explicit TestFolder(const std::string& stem) : path_(testing::fresh_folder(stem)) {}
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  ~TestFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  operator const fs::path&() const { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

 private:
  fs::path path_;
};

// A run of the program to its end: its status, standard output and error,
// and the output's reply lines.
struct ProgramRun : testing::RunResult {
  std::vector<JsonValue> replies;
};

// The program run to its end with `args` and `input` on its standard input,
// `data` as its data folder and the environment changed by `env` besides.
[[maybe_unused]] ProgramRun run_to_end(const fs::path& data, const std::vector<std::string>& args,
                                       const std::optional<std::string>& input = {},
                                       std::map<std::string, std::optional<std::string>> env = {}) {
  env["XDG_DATA_HOME"] = data.string();
  ProgramRun run;
  static_cast<testing::RunResult&>(run) =
      testing::run_program(ZU_PROGRAM_PATH, args, testing::environment_with(env), input);
  run.replies = reply_lines(run.out);
  return run;
}

// The program started with `args`, its standard streams as `actions` sets
// them, `data` as its data folder and the environment changed by `env`
// besides: its process id, -1 when it could not start.
[[maybe_unused]] pid_t spawn_program(const fs::path& data, const std::vector<std::string>& args,
                                     const posix_spawn_file_actions_t& actions,
                                     std::map<std::string, std::optional<std::string>> env = {}) {
  std::vector<std::string> argv_text{ZU_PROGRAM_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  env["XDG_DATA_HOME"] = data.string();
  std::vector<std::string> env_text = testing::environment_with(env);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, ZU_PROGRAM_PATH, &actions, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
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

constexpr const char* kWindowTitle = "ZUMIRA Civil Engineering";

// A killed program's window can outlive it for a moment; a new program's
// window is looked for only once it is gone, or the old one would be found.
[[maybe_unused]] bool no_program_window(Display* d) {
  return poll_until(60s, [&] { return find_window(d, DefaultRootWindow(d), kWindowTitle) == 0; });
}

// The virtual display resets when its last client leaves, as after the test
// before, and takes no connection meanwhile.
[[maybe_unused]] Display* open_display() {
  Display* d = nullptr;
  (void)poll_until(60s, [&] { return (d = XOpenDisplay(nullptr)) != nullptr; });
  return d;
}

// The real program on the virtual display as a user meets it: a data folder
// of its own, its window found once shown, Xlib's errors (a window gone while
// read) ignored. On the way out the program is killed if still running, the
// display closed and the folder removed.
class ProgramOnDisplay {
 public:
  ProgramOnDisplay() = default;
  ProgramOnDisplay(const ProgramOnDisplay&) = delete;
  ProgramOnDisplay& operator=(const ProgramOnDisplay&) = delete;
  ~ProgramOnDisplay() {
    program_.reset();
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Starts the program with `args` and a fresh data folder named from `stem`,
  // once no earlier program's window is left, and finds its window.
  ::testing::AssertionResult start(const std::string& stem, const std::vector<std::string>& args) {
    display_ = open_display();
    if (display_ == nullptr) return ::testing::AssertionFailure() << "no display";
    XSetErrorHandler(XErrorsIgnored);
    if (!no_program_window(display_)) return ::testing::AssertionFailure() << "the window of an earlier program stays";
    data_.emplace(stem);
    started_at_ = Clock::now();
    program_.emplace(args, *data_);
    if (!program_->started()) return ::testing::AssertionFailure() << "the program did not start";
    (void)poll_until(90s, [&] {
      window_ = find_window(display_, DefaultRootWindow(display_), kWindowTitle);
      return window_ != 0;
    });
    if (window_ == 0) return ::testing::AssertionFailure() << "no window";
    id_ = std::to_string(window_);
    return ::testing::AssertionSuccess();
  }

  // The home view's first frame in the dark theme: the page colour (#0b0b10)
  // between the overview's header card and its topic cards, and the top
  // bar's (#101017) at its left.
  bool shows_home_view() {
    return poll_until(90s, [&] {
      return pixel(display_, window_, 600, 197) == 0x0b0b10ul && pixel(display_, window_, 300, 45) == 0x101017ul;
    });
  }

  // Runs xdotool with `args` (the window's id among them where it is aimed).
  [[nodiscard]] bool xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    return run_tool(args) == 0;
  }

  std::vector<unsigned long> area(int x, int y, int width, int height) const {
    return program_testing::area(display_, window_, x, y, width, height);
  }

  Display* display() const { return display_; }
  Window window() const { return window_; }
  // The window's id as xdotool takes it.
  const std::string& id() const { return id_; }
  const fs::path& data() const { return *data_; }
  RunningProgram& program() { return *program_; }
  double seconds_since_start() const { return std::chrono::duration<double>(Clock::now() - started_at_).count(); }

 private:
  Display* display_ = nullptr;
  // Declared before the program: removed once it has ended.
  std::optional<TestFolder> data_;
  std::optional<RunningProgram> program_;
  Window window_ = 0;
  std::string id_;
  Clock::time_point started_at_{};
};

// The processes whose command line names `text` (the display server names
// its authority file, which lies in the run's TMPDIR).
[[maybe_unused]] std::vector<std::string> processes_naming(const std::string& text) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string line = testing::read_text(entry.path() / "cmdline");
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.find(text) != std::string::npos) found.push_back(name + ": " + line);
  }
  return found;
}

// The program in control mode with its standard input and output on pipes:
// each line sent waits for its reply line. `env` changes the environment
// besides the data folder.
class ControlSession {
 public:
  // `own_group`: the program leads a process group of its own, so that a
  // signal can reach the group as a closed terminal's does.
  enum class Group : bool { Shared, Own };
  ControlSession(const std::vector<std::string>& args, const fs::path& data,
                 std::map<std::string, std::optional<std::string>> env = {}, Group group = Group::Shared) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> argv_text{ZU_PROGRAM_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    env["XDG_DATA_HOME"] = data.string();
    env["ZUMIRA_CRASH_TEST"] = std::nullopt;
    env["ZUMIRA_FIGURE_CLOCK"] = "off";
    std::vector<std::string> env_text = testing::environment_with(env);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group == Group::Own) {
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
      posix_spawnattr_setpgroup(&attributes, 0);
    }
    if (posix_spawn(&pid_, ZU_PROGRAM_PATH, &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ControlSession(const ControlSession&) = delete;
  ControlSession& operator=(const ControlSession&) = delete;
  ~ControlSession() {
    if (to_ >= 0) ::close(to_);
    if (from_ >= 0) ::close(from_);
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The reply to `line`; none when the program ended (or went silent for
  // ten minutes, a hang guard only) before answering.
  std::optional<JsonValue> send(const std::string& line) {
    const std::string text = line + "\n";
    std::string_view rest = text;
    while (!rest.empty()) {
      const ssize_t n = ::write(to_, rest.data(), rest.size());
      if (n <= 0) return std::nullopt;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    std::string reply;
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        reply = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        break;
      }
      struct pollfd p {from_, POLLIN, 0};
      if (::poll(&p, 1, 600000) <= 0) return std::nullopt;
      char chunk[65536];
      const ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    JsonRead value = json_parse(reply);
    if (!value.ok()) return std::nullopt;
    return std::move(value.value());
  }

  // How the program ended after its input closed: its exit status, or -1
  // when a signal ended it.
  int finish() {
    ::close(to_);
    to_ = -1;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Whether the program's output reaches its end within `limit` (a hang
  // guard): every process that holds it has ended. Replies not read yet are
  // dropped.
  bool output_ends(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      struct pollfd p {from_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n == 0) return true;
      if (n < 0 && errno != EINTR) return false;
    }
  }

  // Sends `signal` (to the program's whole group with Group::Own) and
  // waits for the program to end, `limit` at most (a hang guard): its wait
  // status, none when it is still running.
  std::optional<int> end_by(int signal, std::chrono::milliseconds limit, Group to = Group::Shared) {
    if (::kill(to == Group::Own ? -pid_ : pid_, signal) != 0) return std::nullopt;
    std::optional<int> result;
    (void)poll_until(limit, [&] {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
      ended_ = true;
      result = status;
      return true;
    });
    return result;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  bool ended_ = false;
  std::string buffer_;
};

// [SECTION] Screenshots and the rectangles a state report names

// A rectangle of a state report's "rects", in pixels: x, y, width, height.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The rectangle `name` of a state report; nothing when it names none.
[[maybe_unused]] std::optional<PixelRect> state_rect(const JsonValue& state, const std::string& name) {
  const JsonValue* rects = state.find("rects");
  const JsonValue* r = rects ? rects->find(name) : nullptr;
  if (r == nullptr || !r->is_array() || r->items().size() != 4) return std::nullopt;
  int v[4];
  for (int i = 0; i < 4; ++i) v[i] = static_cast<int>(json_number_to_double(r->items()[i].number_text()).value_or(0));
  return PixelRect{v[0], v[1], v[2], v[3]};
}

// A screenshot read back: 0xRRGGBB a pixel, rows from the top; empty when
// the file cannot be read.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<unsigned long> px;
  unsigned long at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xfffffffful;
    return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The red, green and blue bytes of a pixel as the readers here pack it
// (0xRRGGBB).
[[maybe_unused]] std::array<int, 3> rgb_of(unsigned long pixel) {
  return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)};
}

// The number of pixels of `colour` (0xRRGGBB) among `pixels`.
[[maybe_unused]] std::size_t count_colour(const std::vector<unsigned long>& pixels, unsigned long colour) {
  return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), colour));
}

// How many pixels of two areas differ, over the length they share.
[[maybe_unused]] std::size_t differing_pixels(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

[[maybe_unused]] Screenshot read_screenshot(const fs::path& path) {
  Screenshot p;
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (data == nullptr) return Screenshot{};
  const std::size_t n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  p.px.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    p.px[i] = (static_cast<unsigned long>(data[4 * i]) << 16) | (static_cast<unsigned long>(data[4 * i + 1]) << 8) | data[4 * i + 2];
  stbi_image_free(data);
  return p;
}

// [SECTION] What control mode says a page should look like

// A region as the program in control mode drew it: where it lies in the
// window, its pixels (0xRRGGBB, rows from the top) and the state report of
// the moment it was taken.
struct RegionPicture {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<unsigned long> pixels;
  JsonValue state;
};

// The program in control mode with `args` (size and theme as the window
// under test has them) runs `lines`; `wanted` pairs a line's index with a
// region's name, whose screenshot is taken once the window is idle after
// that line. The pictures in the order asked, each without pixels when the
// program took none.
[[maybe_unused]] std::vector<RegionPicture> control_mode_regions(
    const std::vector<std::string>& args, const std::vector<std::string>& lines,
    const std::vector<std::pair<std::size_t, std::string>>& wanted) {
  const TestFolder out("zu-control-reference");
  std::string input;
  // The reply index of each screenshot, by its place in `wanted` (none
  // when its line is past the last).
  std::vector<std::size_t> shot_replies(wanted.size(), SIZE_MAX);
  std::size_t replies = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    input += lines[i] + "\n";
    ++replies;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
      if (wanted[k].first != i) continue;
      input += "wait idle\nscreenshot shot" + std::to_string(k) + ".png " + wanted[k].second + "\n";
      replies += 2;
      shot_replies[k] = replies - 1;
    }
  }
  std::vector<std::string> argv{"--control", "--out", out.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProgramRun run = run_to_end(out, argv, input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue>& reply = run.replies;
  std::vector<RegionPicture> pictures(wanted.size());
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    if (shot_replies[k] >= reply.size()) continue;
    const JsonValue& shot = reply[shot_replies[k]];
    const JsonValue* ok = shot.find("ok");
    const JsonValue* state = shot.find("state");
    EXPECT_TRUE(ok != nullptr && ok->as_bool()) << json_write(shot).substr(0, 300);
    if (state == nullptr) continue;
    RegionPicture& p = pictures[k];
    p.state = *state;
    const std::optional<PixelRect> rect = state_rect(*state, wanted[k].second);
    if (!rect) continue;
    Screenshot shot_picture = read_screenshot(out / ("shot" + std::to_string(k) + ".png"));
    // The picture is the region's pixels, so its size is the rectangle's.
    if (!shot_picture.px.empty() && shot_picture.width == rect->w && shot_picture.height == rect->h) {
      p.x = rect->x;
      p.y = rect->y;
      p.width = rect->w;
      p.height = rect->h;
      p.pixels = std::move(shot_picture.px);
    }
  }
  return pictures;
}

// The part of `picture` from (x, y) within it, `width` by `height`, as the
// window shows it at the same place.
[[maybe_unused]] RegionPicture crop(const RegionPicture& picture, int x, int y, int width, int height) {
  RegionPicture part;
  part.state = picture.state;
  const bool inside = x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= picture.width &&
                      y + height <= picture.height;
  if (!inside) return part;
  part.x = picture.x + x;
  part.y = picture.y + y;
  part.width = width;
  part.height = height;
  for (int j = y; j < y + height; ++j) {
    const auto row = picture.pixels.begin() + static_cast<std::ptrdiff_t>(j) * picture.width;
    part.pixels.insert(part.pixels.end(), row + x, row + x + width);
  }
  return part;
}

// The page a state report shows ("{model}/{capability}"); empty on a model
// page.
[[maybe_unused]] std::string open_page(const JsonValue& state) {
  const JsonValue* capability = state.find("capability");
  return capability != nullptr ? capability->string_member("open") : "";
}

// Whether the window under test shows `picture` where control mode drew it,
// within `limit`.
[[maybe_unused]] bool shows(const ProgramOnDisplay& program, const RegionPicture& picture,
                            std::chrono::milliseconds limit) {
  if (picture.pixels.empty()) return false;
  return poll_until(limit, [&] {
    return program.area(picture.x, picture.y, picture.width, picture.height) == picture.pixels;
  });
}

// For a failure's message: how many of the picture's pixels the window shows
// otherwise, and where the picture lies.
[[maybe_unused]] std::string mismatch(const ProgramOnDisplay& program, const RegionPicture& picture) {
  const std::vector<unsigned long> now = program.area(picture.x, picture.y, picture.width, picture.height);
  return std::to_string(differing_pixels(now, picture.pixels)) + " of " + std::to_string(picture.pixels.size()) + " pixels differ in " +
         std::to_string(picture.width) + "x" + std::to_string(picture.height) + " at " + std::to_string(picture.x) + "," +
         std::to_string(picture.y);
}

} // namespace
} // namespace zu::desktop::program_testing
