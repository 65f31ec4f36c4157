//===- entry_test.cpp - Tests of the command line and the headless rerun --===//

#include "main/entry.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <limits>

#include "automation/plan.h"
#include "main/headless.h"
#include "window/shell.h"
#include "process/command_line.h"
#include "support/process_util.h"
#include "support/text_patterns.h"

namespace zu::desktop {
namespace {

namespace fs = std::filesystem;
using testing::environment_with;
using testing::fresh_folder;
using testing::read_text;
using testing::run_program;
using automation::RecordSettings;
using automation::record_options;
using process::has_flag;
using process::option_value;
using process::parse_enlarge;
using process::parse_fps;
using process::parse_scale;
using process::parse_size;

TEST(CommandLine, OptionValueAndFlag) {
  const std::vector<std::string> args{"--out", "--headless", "--size", "800x600", "--size", "1x1", "--theme"};
  EXPECT_EQ(option_value(args, "--out"), "--headless"); // the value is taken as it stands
  EXPECT_TRUE(has_flag(args, "--headless"));           // and still counts as a flag
  EXPECT_EQ(option_value(args, "--size"), "800x600");  // the first one wins
  EXPECT_EQ(option_value(args, "--theme"), std::nullopt); // last argument: no value
  EXPECT_EQ(option_value(args, "--renderer"), std::nullopt);
  EXPECT_FALSE(has_flag(args, "--out=x"));
}

TEST(CommandLine, SizeValues) {
  using Size = std::optional<std::pair<float, float>>;
  struct Case {
    const char* text;
    Size size;
  };
  const Case cases[] = {
      {"800x600", std::pair{800.0f, 600.0f}},  {"800X600", std::pair{800.0f, 600.0f}},
      {" 800 x 600 ", std::pair{800.0f, 600.0f}}, {"1.5e3x7.25e2", std::pair{1500.0f, 725.0f}},
      {"+900x+700", std::pair{900.0f, 700.0f}}, {"800", std::nullopt},
      {"x600", std::nullopt},                   {"800x", std::nullopt},
      {"800x600x2", std::nullopt},              {"a x b", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_size(c.text), c.size) << '"' << c.text << '"';
}

// The window opens at the asked size when it is a real one, never below the
// minimum; anything not positive and finite gives the default.
TEST(CommandLine, InitialWindowSize) {
  using Size = std::optional<std::pair<float, float>>;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Size size;
    std::pair<int, int> window;
  };
  const Case cases[] = {
      {std::nullopt, {1320, 860}},           {std::pair{800.0f, 600.0f}, {800, 600}},
      {std::pair{1000.4f, 700.6f}, {1000, 701}}, {std::pair{100.0f, 100.0f}, {640, 480}},
      {std::pair{0.0f, 600.0f}, {1320, 860}}, {std::pair{800.0f, -1.0f}, {1320, 860}},
      {std::pair{nan, 600.0f}, {1320, 860}},  {std::pair{800.0f, inf}, {1320, 860}},
      {std::pair{1e9f, 1e9f}, {16384, 16384}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(initial_window_size(c.size), c.window) << (c.size ? c.size->first : -1) << "x"
                                                     << (c.size ? c.size->second : -1);
  }
}

TEST(CommandLine, VersionAndUsage) {
  const std::string usage =
      "usage: zumira-civil-engineering [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] "
      "[--size WxH] [--renderer dx12|vulkan|gl|glcore] [--screenshot file.png [--enlarge N]]\n"
      "       zumira-civil-engineering --script tour.json [--out <folder>] [--headless] [--record video.mp4 [--fps N] "
      "[--frames]]\n"
      "       zumira-civil-engineering --do \"open the BJT and set R1 to 120 ohm\" [--plan] [--open "
      "<model>/<capability>] [--headless]\n"
      "       zumira-civil-engineering --control [--out <folder>] [--headless]\n"
      "       zumira-civil-engineering --course course.json --out <folder> [--headless] [--only <lesson id>]\n"
      "       zumira-civil-engineering --selftest | --version\n";
  const std::string version = "ZUMIRA Civil Engineering 1.5.0 (model civil_engineering)\n";
  EXPECT_EQ(usage_text(), usage);
  const struct {
    std::vector<std::string> args;
    const std::string& out;
  } cases[] = {
      {{"--help"}, usage},
      {{"-h"}, usage},
      {{"--help", "--version"}, version},  // the version wins wherever it stands
      {{"-h", "-V"}, version},
      {{"--selftest", "--help"}, usage},
  };
  for (const auto& c : cases) {
    const auto run = run_program(ZU_PROGRAM_PATH, c.args, environment_with({}));
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_EQ(run.out, c.out) << c.args[0];
    EXPECT_EQ(run.err, "") << c.args[0];
  }
}

TEST(CommandLine, NumberValues) {
  const struct {
    std::optional<std::string> text;
    std::uint32_t fps;
  } fps[] = {{std::nullopt, 30}, {"0", 30},  {"121", 30}, {"-5", 30},          {"+", 30},  {"", 30},
             {"+60", 60},        {"120", 120}, {"1", 1},   {"4294967356", 30}, {" 5", 30}, {"5.0", 30}};
  for (const auto& c : fps) EXPECT_EQ(parse_fps(c.text), c.fps) << c.text.value_or("(absent)");
  // --fps as the last argument has no value.
  EXPECT_EQ(record_options({"--record", "v.mp4", "--fps"}).fps, 30u);
  const RecordSettings r = record_options({"--frames", "--fps", "+60", "--record", "v.mp4"});
  EXPECT_EQ(r.file, "v.mp4");
  EXPECT_EQ(r.fps, 60u);
  EXPECT_TRUE(r.frames && r.pointer);
  EXPECT_EQ(r.hold, 1.2);

  const struct {
    const char* text;
    std::optional<float> scale;
  } scales[] = {{"0.5", 0.5f}, {"4", 4.0f},           {"2.25", 2.25f},      {"4.01", std::nullopt},
                {"0.49", std::nullopt}, {"abc", std::nullopt}, {" 1", std::nullopt}, {"nan", std::nullopt},
                {"+1.5", 1.5f}, {"", std::nullopt}};
  for (const auto& c : scales) EXPECT_EQ(parse_scale(c.text), c.scale) << '"' << c.text << '"';

  const struct {
    const char* text;
    std::optional<std::uint64_t> index;
  } enlarge[] = {{"3", 3},  {"+3", 3},           {"", std::nullopt},  {"+", std::nullopt},
                 {"-1", std::nullopt}, {"18446744073709551615", UINT64_MAX}, {"18446744073709551616", std::nullopt},
                 {"1e3", std::nullopt}};
  for (const auto& c : enlarge) EXPECT_EQ(parse_enlarge(c.text), c.index) << '"' << c.text << '"';
}

// Scripts and course files must be readable: a missing one ends the run
// with status 2 and says why.
TEST(CommandLine, ScriptsAndLaterSubsystems) {
  const auto dir = fresh_folder("zu-script");
  std::ofstream(dir / "tour.json") << "[]";
  const auto env = environment_with({{"XDG_DATA_HOME", dir.string()}});
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--script", (dir / "none.json").string()},
       "could not read the script " + (dir / "none.json").string() + ": No such file or directory\n"},
      {{"--script", dir.string()}, "could not read the script " + dir.string() + ": Is a directory\n"},
      {{"--course", "c.json", "--only", "one"}, "could not read the course c.json: No such file or directory (os error 2)\n"},
  };
  for (const auto& c : cases) {
    const auto run = run_program(ZU_PROGRAM_PATH, c.args, env);
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
  }
  fs::remove_all(dir);
}

TEST(Headless, ArgumentsWithoutHeadless) {
  EXPECT_EQ(args_without_headless({"--headless", "--script", "a.json", "--out", "--headless", "--headless", "x"}),
            (std::vector<std::string>{"--script", "a.json", "--out", "x"}));
  EXPECT_EQ(args_without_headless({"--Headless", "-headless"}), (std::vector<std::string>{"--Headless", "-headless"}));
}

// A fake xvfb-run on PATH that records its arguments, then runs its body.
fs::path fake_xvfb_run(const fs::path& dir, const std::string& body) {
  const auto script = dir / "xvfb-run";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (dir / "args").string()
                        << "\"\n" << body << "\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// Without a display the program runs itself again under xvfb-run, without any
// --headless, and ends with the child's status.
TEST(Headless, RerunsUnderXvfbRun) {
  const auto dir = fresh_folder("zu-headless");
  const std::vector<std::string> args{"--headless", "--script", "tour.json", "--out", "--headless", "--size",
                                      "800 x 600"};
  struct Case {
    const char* name;
    const char* body;
    int status;
  };
  const Case cases[] = {{"exit 3", "exit 3", 3}, {"exit 0", "exit 0", 0}, {"killed", "kill -9 $$", 1}};
  for (const auto& c : cases) {
    fs::remove(dir / "args");
    fake_xvfb_run(dir, c.body);
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    const auto env = environment_with({{"DISPLAY", std::nullopt},
                                       {"WAYLAND_DISPLAY", std::nullopt},
                                       {"PATH", dir.string() + ":/usr/bin:/bin"},
                                       {"TMPDIR", tmp.string()},
                                       {"XDG_DATA_HOME", dir.string()}});
    const auto run = run_program(ZU_PROGRAM_PATH, args, env);
    EXPECT_EQ(run.status, c.status) << c.name;
    // The display's authority file is in a private folder of the run, in
    // TMPDIR, gone once the run has ended.
    EXPECT_TRUE(testing::matches_pattern(
        read_text(dir / "args"),
        "-a\n-f\n" + tmp.string() + R"(/\.zumira-display\.zutmp-\d+-[0-9a-f]{16}\.work/Xauthority\n)" +
            "-s\n-screen 0 3840x2160x24 -nolisten tcp\n" + fs::canonical(ZU_PROGRAM_PATH).string() +
            "\n--script\ntour.json\n--out\n--size\n800 x 600\n"))
        << c.name << ": " << read_text(dir / "args");
    EXPECT_TRUE(fs::is_empty(tmp)) << c.name;
    fs::remove_all(tmp);
  }
  EXPECT_FALSE(fs::exists(dir / "zumira" / "zumira.log")); // nothing is logged before the re-run
  fs::remove_all(dir);
}

// The re-run ends as by SIGTERM once the program that started it has gone:
// the pipe's write end closes. It takes the pipe's number out of its
// environment and keeps the pipe from its own children.
TEST(Headless, RerunEndsWithItsStarter) {
  int life[2], report[2];
  ASSERT_EQ(::pipe(life), 0);
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);  // a hang guard: a run that never ends dies of SIGALRM instead
    ::close(life[1]);
    ::close(report[0]);
    ::setenv("ZUMIRA_LAUNCHER_FD", std::to_string(life[0]).c_str(), 1);
    const bool tied = end_with_launcher().ok();
    const char taken =
        tied && std::getenv("ZUMIRA_LAUNCHER_FD") == nullptr && (::fcntl(life[0], F_GETFD) & FD_CLOEXEC) != 0 ? 'y' : 'n';
    (void)!::write(report[1], &taken, 1);
    for (;;) ::pause();
  }
  ::close(life[0]);
  ::close(report[1]);
  char taken = 0;
  EXPECT_EQ(::read(report[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  ::close(report[0]);
  ::close(life[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// The display's private folder goes into TMPDIR only when its name passes
// through xvfb-run's unquoted use whole: the shell, asked with every byte
// in a name (and a folder beside it that a pattern would match), must read
// each kept name back as one word, unchanged. Unset, empty and the rest
// give /tmp.
TEST(Headless, TheDisplaysFolderHasAPlainName) {
  EXPECT_EQ(display_folder_parent(nullptr), "/tmp");
  EXPECT_EQ(display_folder_parent(""), "/tmp");
  EXPECT_EQ(display_folder_parent("/var/tmp/a b"), "/tmp");
  EXPECT_EQ(display_folder_parent("/var/tmp/a%d"), "/var/tmp/a%d");
  EXPECT_EQ(display_folder_parent("relative/tmp-1.2_x"), "relative/tmp-1.2_x");
  const auto dir = fresh_folder("zu-display-folder");
  fs::create_directories(dir / "zuQx");
  std::size_t kept = 0;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string name = (dir / ("zu" + std::string(1, static_cast<char>(byte)) + "x")).string();
    if (display_folder_parent(name.c_str()) == "/tmp") continue;
    ++kept;
    std::error_code ignored;
    fs::create_directories(name, ignored);
    const testing::RunResult read = run_program("/bin/sh", {"-c", "set -- $0; [ $# = 1 ] && printf %s \"$1\"", name},
                                       environment_with({{"IFS", std::nullopt}}));
    EXPECT_EQ(read.out, name) << "byte " << byte;
  }
  EXPECT_GE(kept, 62u) << "letters and digits at least";
  fs::remove_all(dir);
}

TEST(Headless, NoXvfbRunEndsWithStatus2) {
  const auto dir = fresh_folder("zu-noxvfb");
  const auto env = environment_with(
      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"PATH", dir.string()}});
  const auto run = run_program(ZU_PROGRAM_PATH, {"--control", "--headless"}, env);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "--headless needs xvfb-run (package xvfb) when there is no display: No such file or directory\n");
  fs::remove_all(dir);
}

// Where no display is named at all, a run that needs the window says so in
// one line of its own and nothing else (no display library's complaints,
// though the Wayland client's would come with XDG_RUNTIME_DIR unset), with
// status 1; an automated run, which --headless would run under a virtual
// display, also says that. A script's faults still come first (status 2).
TEST(Headless, NoDisplayIsOneLine) {
  const auto dir = fresh_folder("zu-no-display");
  std::ofstream(dir / "tour.json") << R"({"steps": ["home"]})";
  const std::string none = "ZUMIRA could not open its window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  const std::string automated = none + "; --headless runs it under a virtual display\n";
  const std::string tour = (dir / "tour.json").string(), missing = (dir / "missing.json").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } rows[] = {
      {{"--plan", "--do", "open the sharp crested weir"}, 1, automated},
      {{"--do", "open the sharp crested weir, set H to 0.3 m and compute"}, 1, automated},
      {{"--script", tour}, 1, automated},
      {{"--control"}, 1, automated},
      {{"--screenshot", (dir / "a.png").string()}, 1, automated},
      {{}, 1, none + "\n"},
      {{"--ask", "q", "--headless"}, 1, none + "\n"},
      {{"--script", missing}, 2, "could not read the script " + missing + ": No such file or directory\n"},
  };
  const auto env = environment_with({{"DISPLAY", std::nullopt},
                                     {"WAYLAND_DISPLAY", std::nullopt},
                                     {"SDL_VIDEODRIVER", std::nullopt},
                                     {"XDG_RUNTIME_DIR", std::nullopt},
                                     {"XDG_DATA_HOME", dir.string()}});
  for (const auto& row : rows) {
    std::string shown;
    for (const std::string& arg : row.args) shown += arg + " ";
    const auto run = run_program(ZU_PROGRAM_PATH, row.args, env);
    EXPECT_EQ(run.status, row.status) << shown;
    EXPECT_EQ(run.err, row.err) << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
  EXPECT_FALSE(fs::exists(dir / "a.png"));
  fs::remove_all(dir);
}

// With a display variable set (even empty) there is no re-run: the window is
// opened here, and with an unusable display no renderer starts (status 1),
// which the program says in one line of its own: the Wayland client library,
// which cannot connect with XDG_RUNTIME_DIR unset and no absolute socket
// named, is not tried, so it prints nothing first.
TEST(Headless, DisplaySetMeansNoRerunAndNoWindowIsStatus1) {
  const auto dir = fresh_folder("zu-display");
  fake_xvfb_run(dir, "exit 3");
  struct Case {
    const char* name;
    const char* display;
    const char* wayland;
  };
  const Case cases[] = {{"empty DISPLAY", "", nullptr}, {"only WAYLAND_DISPLAY", nullptr, "zu-no-such-socket"}};
  for (const auto& c : cases) {
    const auto env = environment_with({{"DISPLAY", c.display ? std::optional<std::string>(c.display) : std::nullopt},
                                       {"WAYLAND_DISPLAY", c.wayland ? std::optional<std::string>(c.wayland) : std::nullopt},
                                       {"PATH", dir.string() + ":/usr/bin:/bin"},
                                       {"XDG_DATA_HOME", dir.string()},
                                       {"ZUMIRA_RENDERER", std::nullopt},
                                       {"SDL_VIDEODRIVER", std::nullopt},
                                       {"XDG_RUNTIME_DIR", std::nullopt}});
    // An automated run stays here, and finds no window to drive ...
    const auto automated = run_program(ZU_PROGRAM_PATH, {"--screenshot", "a.png", "--headless"}, env);
    EXPECT_EQ(automated.status, 1) << c.name;
    EXPECT_TRUE(testing::matches_pattern(automated.err, "ZUMIRA could not open its window: [^\n]+\n"))
        << c.name << ": " << automated.err;
    EXPECT_FALSE(fs::exists(dir / "args")) << c.name;
    // ... and so does a window run, which --headless alone never re-runs.
    const auto run = run_program(ZU_PROGRAM_PATH, {"--ask", "q", "--headless"}, env);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_FALSE(fs::exists(dir / "args")) << c.name;
    EXPECT_TRUE(testing::matches_pattern(run.err, "ZUMIRA could not open its window: [^\n]+\n"))
        << c.name << ": " << run.err;
    const std::string log = read_text(dir / "zumira" / "zumira.log");
    EXPECT_NE(log.find(" UTC start ZUMIRA Civil Engineering 1.5.0; renderers to try: vulkan, gl, glcore\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" UTC renderer glcore did not start: "), std::string::npos) << log;
    EXPECT_NE(log.find(" UTC the window could not open: "), std::string::npos) << log;
    fs::remove(dir / "zumira" / "zumira.log");
  }
  fs::remove_all(dir);
}

} // namespace
} // namespace zu::desktop

namespace zu::desktop {
namespace {

// With only the temporary folder to use, the program keeps its data in a
// private folder there, and writes nothing through a folder planted under
// its name.
TEST(DataFolderInTemp, PrivateFolderOrNothing) {
  const auto tmp = testing::fresh_folder("zu-tmpdir");
  const auto env = testing::environment_with({{"XDG_DATA_HOME", std::nullopt},
                                              {"HOME", std::nullopt},
                                              {"TMPDIR", tmp.string()},
                                              {"DISPLAY", ""},
                                              {"SDL_VIDEODRIVER", "x11"}});
  auto run = testing::run_program(ZU_PROGRAM_PATH, {}, env);
  EXPECT_EQ(run.status, 1);
  struct stat st {};
  ASSERT_EQ(::lstat((tmp / "zumira").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(testing::read_text(tmp / "zumira" / "zumira.log").find("the window could not open: "), std::string::npos);

  fs::remove_all(tmp / "zumira");
  fs::create_directory(tmp / "planted");
  fs::create_directory_symlink(tmp / "planted", tmp / "zumira");
  run = testing::run_program(ZU_PROGRAM_PATH, {}, env);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(fs::is_empty(tmp / "planted"));
  fs::remove_all(tmp);
}

} // namespace
} // namespace zu::desktop
