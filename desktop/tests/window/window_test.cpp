//===- window_test.cpp - Tests of real windows on the virtual display -----===//
//
// Opens real windows on the virtual display that CTest's xvfb-run provides.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "../support/process_util.h"
#include "../support/result_support.h"
#include "../support/text_patterns.h"
#include "window/datafolder.h"
#include "main/launcher.h"
#include "window/renderer.h"

// Xlib's macros (None, Bool, Status) last: they clash with GoogleTest's names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zu::desktop {
namespace {

namespace fs = std::filesystem;

// Each run of this binary gets a data folder of its own, so two runs at once
// (two builds on one machine) never read each other's log.
class PrivateDataHome : public ::testing::Environment {
 public:
  // GoogleTest runs this before the first test, so the launches in this process and the child
  // processes inherit the folder. If mkdtemp fails, dir_ stays empty, XDG_DATA_HOME keeps its old
  // value and TearDown removes nothing.
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "zu-window-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in the string's own buffer, so templ is not const and is
    // copied to dir_ only after the call.
    if (::mkdtemp(templ.data()) != nullptr) {
      dir_ = templ;
      ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    }
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing during
    // shutdown.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
};
// The pointer exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the object and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const kPrivateDataHome =
    ::testing::AddGlobalTestEnvironment(new PrivateDataHome);
using testing::failure_of;
using testing::read_text;

// QuitEvent puts SDL_QUIT straight into SDL's queue; CloseButton goes round through the X server,
// so it also covers SDL's handling of the window protocol.
enum class CloseBy { QuitEvent, CloseButton };

// What the test app saw of its window while it was open.
struct Seen {
  int frames = 0;
  // Stays -1 until the launch callback builds an app. Each further attempt overwrites it, so after
  // a fallback it holds the last renderer an app was built for.
  int renderer = -1;
  std::string title;
  std::string wm_class;
  // Counts 32-bit items of the icon property, not bytes.
  long icon_cardinals = 0;
  int width = 0, height = 0, min_width = 0, min_height = 0;
  unsigned long centre_pixel = 0;
};

// The launch keeps its window to itself, so the tests find it by probing SDL's ids, which start at
// 1 because 0 means no window. The lowest live id wins; null means none below 256.
SDL_Window* the_window() {
  for (Uint32 id = 1; id < 256; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

// The ASSERT macros return from this function only. After a failure the remaining fields keep
// their defaults, and update_frame still goes on to close the window.
void look_at_window(Seen& seen) {
  SDL_Window* window = the_window();
  ASSERT_NE(window, nullptr);
  seen.title = SDL_GetWindowTitle(window);
  SDL_GetWindowSize(window, &seen.width, &seen.height);
  SDL_GetWindowMinimumSize(window, &seen.min_width, &seen.min_height);
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of the struct the caller was built with, so it
  // must be filled in before SDL_GetWindowWMInfo.
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
  // info.info is a union: its x11 member may be read only when the subsystem is X11.
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* display = info.info.x11.display;
  const Window x_window = info.info.x11.window;
  XClassHint hint{};
  if (XGetClassHint(display, x_window, &hint) != 0) {
    seen.wm_class = hint.res_class != nullptr ? hint.res_class : "";
    // XGetClassHint allocates both strings and leaves them to the caller, so res_name is freed too
    // although it is not used.
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  // The length is given in 32-bit units: 1 << 20 of them is far more than the 65,538 items
  // expected, so one call fetches the whole icon.
  if (XGetWindowProperty(display, x_window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success) {
    seen.icon_cardinals = static_cast<long>(count);
    if (data != nullptr) XFree(data);
  }
  XWindowAttributes attrs{};
  XGetWindowAttributes(display, x_window, &attrs);
  if (XImage* image = XGetImage(display, x_window, attrs.width / 2, attrs.height / 2, 1, 1, AllPlanes, ZPixmap)) {
    // Keeps the three colour bytes; a 32-bit visual may carry other bits above them.
    seen.centre_pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
  }
}

// Sends the client message a window manager sends when the user clicks the close button, so none
// has to be running. With no window it returns silently, and the time bound in update_frame ends
// the wait.
void press_close_button() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = the_window();
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return;
  Display* display = info.info.x11.display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = info.info.x11.window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 says that the payload is in data.l, the member filled below.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // which here is this same process.
  XSendEvent(display, info.info.x11.window, False, NoEventMask, &event);
  // XSendEvent only queues the request in Xlib's buffer; the flush sends it without waiting for a
  // later call to do so.
  XFlush(display);
}

class TestApp final : public ShellApp {
public:
  TestApp(Seen& seen, bool dark, CloseBy close_by) : seen_(seen), dark_(dark), close_by_(close_by) {}
  void update_frame() override {
    ++seen_.frames;
    // By the fourth frame at least two cleared frames have been presented.
    if (seen_.frames == 4) {
      // The window is examined before the close is requested, while it certainly still exists.
      look_at_window(seen_);
      if (close_by_ == CloseBy::CloseButton) {
        press_close_button();
      } else {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&quit);
      }
    }
    // The close never arrived: a bound on a hang, in time rather than in
    // frames, which a fast renderer can draw many of before a busy X
    // server delivers the close.
    if (seen_.frames == 4) asked_ = std::chrono::steady_clock::now();
    // The frame check must come first: before frame 4 asked_ is still the clock's epoch, and the
    // difference could already exceed 60 seconds. The abort ends the whole test binary, not just
    // this test.
    if (seen_.frames > 4 && std::chrono::steady_clock::now() - asked_ > std::chrono::seconds(60)) std::abort();
  }
  // The same colours appear as 0x0b0b10 and 0xf6f4ef in the pixel check of
  // EachRendererOpensAndClosesItsWindow; change them together.
  std::array<float, 4> background() const override {
    return dark_ ? std::array<float, 4>{0x0b / 255.0f, 0x0b / 255.0f, 0x10 / 255.0f, 1.0f}
                 : std::array<float, 4>{0xf6 / 255.0f, 0xf4 / 255.0f, 0xef / 255.0f, 1.0f};
  }
  bool wants_frames() const override { return true; }

private:
  // Refers to the test's own variable, which must outlive the app; the results are read after the
  // launch has returned.
  Seen& seen_;
  bool dark_;
  CloseBy close_by_;
  std::chrono::steady_clock::time_point asked_{};
};

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Removing a file that does not exist is no error, so this also works before the first launch.
    // A leftover log could satisfy a later search, and a leftover renderer memory could change the
    // order of the fallbacks.
    fs::remove(data_folder() / "zumira.log");
    fs::remove(renderer_memory_path());
    ::unsetenv("ZUMIRA_RENDERER");
  }
  std::string log() const { return read_text(data_folder() / "zumira.log"); }
};

// Compares channel by channel, allowing a difference of 1 for rounding from float to 8 bits.
// Against 0x0b0b10, 0x0b0c10 passes although the whole numbers differ by 256, while 0x0b0b12
// fails.
bool near(unsigned long pixel, unsigned long expected) {
  for (int shift : {0, 8, 16}) {
    const long a = static_cast<long>((pixel >> shift) & 0xFF), b = static_cast<long>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > 1) return false;
  }
  return true;
}

// Each renderer opens a titled, classed window with the icon, the asked size
// and the background, and closes normally.
TEST_F(WindowTest, EachRendererOpensAndClosesItsWindow) {
  struct Case {
    const char* word;
    int index;
    bool dark;
    CloseBy close_by;
    // Without a size the window is expected to open at 1320 by 860. The 100 by 100 row expects the
    // request to be raised to the 640 by 480 minimum.
    std::optional<std::pair<float, float>> size;
    int width, height;
  };
  const Case cases[] = {
      {"vulkan", kRendererVulkan, true, CloseBy::QuitEvent, std::nullopt, 1320, 860},
      {"gl", kRendererGl, false, CloseBy::CloseButton, std::pair{800.0f, 600.0f}, 800, 600},
      {"glcore", kRendererPainter, true, CloseBy::CloseButton, std::pair{100.0f, 100.0f}, 640, 480},
  };
  for (const auto& c : cases) {
    // GoogleTest calls SetUp once per test, not per row, so each row clears the log and the
    // renderer memory itself.
    SetUp();
    Seen seen;
    LaunchOptions options;
    options.renderer = c.word;
    options.size = c.size;
    const auto error = launch_with_renderer(
        options, [&](const StartOptions& start) {
          seen.renderer = start.renderer;
          return std::make_unique<TestApp>(seen, c.dark, c.close_by);
        });
    ASSERT_EQ(failure_of(error), "") << c.word;
    EXPECT_EQ(seen.renderer, c.index) << c.word;
    EXPECT_EQ(current_renderer(), c.index) << c.word;
    // More than four is normal: frames can still be drawn between the close request and its
    // arrival.
    EXPECT_GE(seen.frames, 4) << c.word;
    EXPECT_EQ(seen.title, "ZUMIRA Civil Engineering") << c.word;
    EXPECT_EQ(seen.wm_class, "zumira-civil-engineering") << c.word;
    // _NET_WM_ICON holds the width, the height and then one item per pixel: 2 + 65,536 = 65,538
    // for a single 256 by 256 image.
    EXPECT_EQ(seen.icon_cardinals, 2 + 256 * 256) << c.word;
    EXPECT_EQ(seen.width, c.width) << c.word;
    EXPECT_EQ(seen.height, c.height) << c.word;
    EXPECT_EQ(seen.min_width, 640) << c.word;
    EXPECT_EQ(seen.min_height, 480) << c.word;
    const unsigned long bg = c.dark ? 0x0b0b10 : 0xf6f4ef;
    EXPECT_TRUE(near(seen.centre_pixel, bg)) << c.word << std::hex << " pixel " << seen.centre_pixel;
    const std::string text = log();
    // The closing ", " requires the asked renderer to come first and at least one fallback to
    // follow it.
    EXPECT_NE(text.find(std::string(" UTC start ZUMIRA Civil Engineering 1.5.0; renderers to try: ") + c.word + ", "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string(" UTC closed normally (renderer ") + c.word + ")\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("did not start"), std::string::npos) << text;
  }
}

// A renderer that cannot start is logged and the next one opens the window.
TEST_F(WindowTest, FailedRenderersFallBack) {
  struct Case {
    const char* name;
    const char* word;
    const char* icd_files; // Vulkan drivers to offer, none: the system's
    // The Vulkan row gives only the start of the line, since the reason after it depends on the
    // system's loader.
    const char* failure;
    const char* opened;
  };
  const Case cases[] = {
      {"dx12", "dx12", nullptr, "renderer dx12 did not start: Direct3D 12 is not available on Linux\n", "vulkan"},
      {"no Vulkan driver", "vulkan", "/nonexistent", "renderer vulkan did not start: ", "gl"},
  };
  for (const auto& c : cases) {
    SetUp();
    // The Vulkan loader knows the driver list under both names, an older and a newer one. A path
    // that does not exist leaves it no driver to load.
    if (c.icd_files != nullptr) {
      ::setenv("VK_ICD_FILENAMES", c.icd_files, 1);
      ::setenv("VK_DRIVER_FILES", c.icd_files, 1);
    }
    Seen seen;
    LaunchOptions options;
    options.renderer = c.word;
    const auto error = launch_with_renderer(options, [&](const StartOptions& start) {
      seen.renderer = start.renderer;
      return std::make_unique<TestApp>(seen, true, CloseBy::QuitEvent);
    });
    ::unsetenv("VK_ICD_FILENAMES");
    ::unsetenv("VK_DRIVER_FILES");
    // The driver variables are cleared before this check, because a failed ASSERT leaves the test
    // at once and would pass them on to later tests.
    ASSERT_EQ(failure_of(error), "") << c.name;
    EXPECT_EQ(renderer_display_word(seen.renderer), std::string(c.opened)) << c.name;
    const std::string text = log();
    EXPECT_NE(text.find(std::string(" UTC ") + c.failure), std::string::npos) << c.name << ": " << text;
    EXPECT_NE(text.find(std::string(" UTC closed normally (renderer ") + c.opened + ")\n"), std::string::npos)
        << c.name << ": " << text;
  }
}

// The program's own window: ZUMIRA_CRASH_TEST=panic panics while the app is
// built; the report names the renderer and the process ends with 101.
TEST(ProgramWindow, CrashTestWritesReportAndEnds101) {
  // The program runs as a child process with a folder of its own, so the reports counted below can
  // only come from this run.
  const auto dir = testing::fresh_folder("zu-crash");
  const auto env = testing::environment_with({{"XDG_DATA_HOME", dir.string()},
                                              {"ZUMIRA_CRASH_TEST", "panic"},
                                              {"ZUMIRA_RENDERER", std::nullopt}});
  const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--renderer", "glcore"}, env);
  EXPECT_EQ(run.status, 101) << run.err;
  EXPECT_NE(run.err.find("crash test (ZUMIRA_CRASH_TEST=panic)"), std::string::npos) << run.err;
  std::vector<fs::path> reports;
  for (const auto& e : fs::directory_iterator(dir / "zumira")) {
    if (testing::matches_pattern(e.path().filename().string(), R"(crash-\d{14}\.log)")) reports.push_back(e.path());
  }
  // Must be an ASSERT: reports[0] is read next and would be out of range on an empty list.
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = read_text(reports[0]);
  // rfind with position 0 tries only the start of the text, so this checks that the report begins
  // with these lines.
  EXPECT_EQ(report.rfind("ZUMIRA Civil Engineering 1.5.0 (linux x86_64)\nrenderer: glcore\ntime: ", 0), 0u) << report;
  EXPECT_NE(report.find("\nthread: main\nmessage: crash test (ZUMIRA_CRASH_TEST=panic)\nat: "), std::string::npos)
      << report;
  const std::string log = read_text(dir / "zumira" / "zumira.log");
  EXPECT_NE(log.find(" UTC window open (renderer glcore)\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" UTC panic in thread main: crash test (ZUMIRA_CRASH_TEST=panic) ("), std::string::npos) << log;
  EXPECT_EQ(log.find("closed normally"), std::string::npos) << log;
  fs::remove_all(dir);
}

// A fatal signal ends the process without unwinding: the signal handler
// leaves the report and the log line, and the signal still ends the process.
TEST(ProgramWindow, FatalSignalWritesReportAndEndsBySignal) {
  struct Case {
    const char* test;
    int signal;
    const char* name;
  };
  for (const Case c : {Case{"abort", SIGABRT, "SIGABRT"}, Case{"segv", SIGSEGV, "SIGSEGV"}}) {
    const auto dir = testing::fresh_folder("zu-signal");
    const auto env = testing::environment_with({{"XDG_DATA_HOME", dir.string()},
                                                {"ZUMIRA_CRASH_TEST", c.test},
                                                {"ZUMIRA_RENDERER", std::nullopt}});
    const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--renderer", "glcore"}, env);
    // Checks the signal that ended the child rather than an exit status: a handler that reported
    // and then called exit would fail here.
    EXPECT_EQ(run.signal, c.signal) << c.test << ": " << run.err;
    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(dir / "zumira")) {
      if (testing::matches_pattern(e.path().filename().string(), R"(crash-\d{14}\.log)"))
        reports.push_back(e.path());
    }
    ASSERT_EQ(reports.size(), 1u) << c.test;
    const std::string report = read_text(reports[0]);
    // The time differs on each run, so the heading is matched as a pattern, with the dots and
    // brackets of the fixed text escaped.
    EXPECT_TRUE(testing::contains_pattern(report, "^ZUMIRA Civil Engineering 1\\.5\\.0 \\(linux x86_64\\)\n"
                                                  "renderer: glcore\ntime: \\d{4}-\\d\\d-\\d\\d "
                                                  "\\d\\d:\\d\\d:\\d\\d UTC\nkind: signal\n"
                                                  "thread: main\n"))
        << report;
    // The number comes from the platform's own macro; on Linux the abort row looks for "signal:
    // SIGABRT (6)".
    EXPECT_NE(report.find(std::string("\nsignal: ") + c.name + " (" + std::to_string(c.signal) +
                          ")\n\nbacktrace:\n"),
              std::string::npos)
        << report;
    // At least one frame below the heading.
    EXPECT_GT(report.size(), report.find("backtrace:\n") + 12) << report;
    const std::string log = read_text(dir / "zumira" / "zumira.log");
    // The log must spell the report's path exactly as the directory scan above does, so a relative
    // or shortened path would not match.
    EXPECT_NE(log.find(std::string(" UTC the program ended abnormally: ") + c.name + " in thread main; report " +
                       reports[0].string() + "\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("closed normally"), std::string::npos) << log;
    fs::remove_all(dir);
  }
}

} // namespace
} // namespace zu::desktop
