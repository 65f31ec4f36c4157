//===- datafolder_test.cpp - Tests of the data folder, the log and crash reports --===//

#include "window/datafolder.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "main/entry.h"
#include "window/fatal_signals.h"
#include "support/non_regular_files.h"
#include "support/process_util.h"
#include "support/small_disk.h"
#include "support/text_patterns.h"

namespace zu::desktop {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::read_text;

// The time text is a proleptic Gregorian UTC date, leap rules included.
TEST(FormatTime, CivilDatesAcrossLeapRules) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "1970-01-01 00:00:00 UTC"},
      {-86400, "1970-01-01 00:00:00 UTC"},        // before 1970 counts as the epoch
      {86399, "1970-01-01 23:59:59 UTC"},
      {951782400, "2000-02-29 00:00:00 UTC"},     // 2000 is a leap year (divisible by 400)
      {951868800, "2000-03-01 00:00:00 UTC"},
      {1709164800, "2024-02-29 00:00:00 UTC"},
      {1798761599, "2026-12-31 23:59:59 UTC"},
      {4107542400, "2100-03-01 00:00:00 UTC"},    // 2100 is not
      {4107456000, "2100-02-28 00:00:00 UTC"},
      {253402300799, "9999-12-31 23:59:59 UTC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_time_at(c.seconds), c.text) << c.seconds;
    // The signal handler's own formatting, which may not allocate, agrees.
    SignalText text;
    signal_time_text(text, c.seconds);
    EXPECT_EQ(text.view(), c.text) << c.seconds;
  }
  EXPECT_TRUE(testing::matches_pattern(format_time(), R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC)"));
}

// A report's head before a renderer was tried, and a buffer that drops what
// does not fit rather than run past its end.
TEST(FatalSignalText, HeadAndFullBuffer) {
  SignalText head;
  fatal_signal_report_head(head, "ZUMIRA Civil Engineering", -1, "2026-12-15 12:00:00 UTC", "main", 11);
  EXPECT_EQ(head.view(), "ZUMIRA Civil Engineering 1.5.0 (linux x86_64)\nrenderer: none yet\n"
                         "time: 2026-12-15 12:00:00 UTC\nkind: signal\nthread: main\nsignal: SIGSEGV (11)\n\n"
                         "backtrace:\n");
  SignalText full;
  for (int i = 0; i < 200; ++i) full.add("0123456789");
  EXPECT_EQ(full.view().size(), 1024u);
  full.add_number(18446744073709551615u);
  EXPECT_EQ(full.view().size(), 1024u);
  SignalText number;
  number.add_number(18446744073709551615u);
  number.add_number(7, 3);
  EXPECT_EQ(number.view(), "18446744073709551615007");
}

// XDG_DATA_HOME wins even when empty; HOME next; the temporary folder last.
TEST(DataFolder, ChoiceByEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* tmpdir;
    const char* path;
    bool shared_temp;
  };
  const Case cases[] = {
      {"/x/data", "/home/u", nullptr, "/x/data/zumira", false},
      {"", "/home/u", nullptr, "zumira", false},
      {nullptr, "/home/u", "/var/t", "/home/u/.local/share/zumira", false},
      {nullptr, nullptr, nullptr, "/tmp/zumira", true},
      {nullptr, nullptr, "/var/t", "/var/t/zumira", true},
  };
  for (const auto& c : cases) {
    const auto choice = choose_data_folder(c.xdg, c.home, c.tmpdir);
    EXPECT_EQ(choice.path, fs::path(c.path)) << c.path;
    EXPECT_EQ(choice.shared_temp, c.shared_temp) << c.path;
  }
}

// In the shared temporary folder only a private directory of ours is used.
TEST(DataFolder, SharedTempFolderMustBePrivateAndOurs) {
  const auto tmp = fresh_folder("zu-tmp");
  const DataFolderChoice fresh{tmp / "zumira", true};
  ASSERT_TRUE(prepare_data_folder(fresh));
  struct stat st {};
  ASSERT_EQ(::lstat(fresh.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // An existing one of ours that others could write to was not made
  // private by the program: it is refused, and its mode left alone.
  ::chmod(fresh.path.c_str(), 0777);
  EXPECT_FALSE(prepare_data_folder(fresh));
  ASSERT_EQ(::lstat(fresh.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);
  ::chmod(fresh.path.c_str(), 0700);
  EXPECT_TRUE(prepare_data_folder(fresh));

  // A link planted under our name is refused, and so is a plain file.
  fs::create_directories(tmp / "elsewhere");
  fs::create_directory_symlink(tmp / "elsewhere", tmp / "linked");
  EXPECT_FALSE(prepare_data_folder({tmp / "linked", true}));
  std::ofstream(tmp / "file") << "x";
  EXPECT_FALSE(prepare_data_folder({tmp / "file", true}));

  // Someone else's folder is refused (only root can make one to test with).
  if (::geteuid() == 0) {
    fs::create_directory(tmp / "theirs");
    ASSERT_EQ(::chown((tmp / "theirs").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(prepare_data_folder({tmp / "theirs", true}));
  }
  fs::remove_all(tmp);
}

// A data folder of the user's own choosing (XDG_DATA_HOME, HOME) may be
// reached through the user's link, but one owned by another user is not
// used (only root can make one to test with).
TEST(DataFolder, AnotherUsersFolderIsNotUsed) {
  const auto dir = fresh_folder("zu-data-owner");
  fs::create_directories(dir / "mine");
  fs::create_directory_symlink(dir / "mine", dir / "linked");
  EXPECT_TRUE(prepare_data_folder({dir / "mine", false}));
  EXPECT_TRUE(prepare_data_folder({dir / "linked", false}));
  EXPECT_TRUE(prepare_data_folder({dir / "made" / "zumira", false}));
  EXPECT_TRUE(fs::is_directory(dir / "made" / "zumira"));
  if (::geteuid() == 0) {
    for (const char* name : {"theirs", "theirs-shared"}) {
      fs::create_directory(dir / name);
      ASSERT_EQ(::chmod((dir / name).c_str(), 0700), 0);
      ASSERT_EQ(::chown((dir / name).c_str(), 65534, 65534), 0);
    }
    EXPECT_FALSE(prepare_data_folder({dir / "theirs", false}));
    EXPECT_FALSE(prepare_data_folder({dir / "theirs-shared", true}));
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "theirs").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
  } else {
    std::cout << "[  NOTE    ] another user's folder is tested only as root\n";
  }
  fs::remove_all(dir);
}

// A folder the program keeps in the data folder (the fonts' folders) is
// made private when missing; one found is used only when it is a folder of
// this user, as it is: a link is never followed, a FIFO never waited on,
// and nothing found is chmod-ed.
TEST(DataFolder, OwnSubfolders) {
  const auto dir = fresh_folder("zu-subfolder");
  const auto mode_of = [](const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(own_subfolder(dir, "made"), dir / "made");
  EXPECT_EQ(mode_of(dir / "made"), 0700u);
  fs::create_directory(dir / "open");
  ASSERT_EQ(::chmod((dir / "open").c_str(), 0755), 0);
  EXPECT_EQ(own_subfolder(dir, "open"), dir / "open");
  EXPECT_EQ(mode_of(dir / "open"), 0755u);

  fs::create_directory(dir / "elsewhere");
  ASSERT_EQ(::chmod((dir / "elsewhere").c_str(), 0755), 0);
  fs::create_directory_symlink(dir / "elsewhere", dir / "linked");
  EXPECT_EQ(own_subfolder(dir, "linked"), std::nullopt);
  EXPECT_EQ(mode_of(dir / "elsewhere"), 0755u);
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  for (const testing::NonRegularFile& node : testing::make_non_regular_files(dir, "node", "")) {
    if (node.kind == "folder") continue;
    SCOPED_TRACE(node.kind);
    const testing::NodeIdentity identity = testing::node_identity(node.path);
    EXPECT_EQ(own_subfolder(dir, node.path.filename().string()), std::nullopt);
    EXPECT_EQ(testing::node_identity(node.path), identity);
  }
  if (::geteuid() == 0) {
    fs::create_directory(dir / "theirs");
    ASSERT_EQ(::chmod((dir / "theirs").c_str(), 0777), 0);
    ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
    EXPECT_EQ(own_subfolder(dir, "theirs"), std::nullopt);
    EXPECT_EQ(mode_of(dir / "theirs"), 0777u);
  }
  fs::remove_all(dir);
}

// A log line the disk has no room for leaves nothing behind: the log ends
// with the last whole line, and the next line starts a line of its own.
TEST(Log, LinesWholeOnAFullDisk) {
  const auto dir = fresh_folder("zu-log-full");
  {
    testing::SmallDisk disk(dir / "disk", 64 * 1024);
    if (!disk.mounted()) {
      fs::remove_all(dir);
      GTEST_SKIP() << disk.why_not();
    }
    const fs::path log = dir / "disk" / "zumira.log";
    // Six bytes left in the log's page when the disk is full.
    const std::string earlier = std::string(4089, 'a') + "\n";
    std::ofstream(log, std::ios::binary) << earlier;
    disk.fill_leaving(0);
    append_log_line(log, "2026-12-12 08:45:07 UTC", "a line longer than the room left");
    EXPECT_EQ(read_text(log), earlier);
    disk.fill_leaving(1);
    append_log_line(log, "t", "next");
    EXPECT_EQ(read_text(log), earlier + "t next\n");
  }
  fs::remove_all(dir);
}

// A log over 262,144 bytes is deleted before the next line; up to it, kept.
TEST(Log, SizeLimitAndLineForm) {
  const auto dir = fresh_folder("zu-log");
  const auto log = dir / "zumira.log";
  const std::string line = "2026-12-12 08:45:07 UTC hello\n";
  struct Case {
    std::uintmax_t size;
    std::uintmax_t after;
  };
  const Case cases[] = {
      {0, line.size()},
      {kLogLimit, kLogLimit + line.size()},
      {kLogLimit + 1, line.size()},
      {kLogLimit * 3, line.size()},
  };
  for (const auto& c : cases) {
    fs::remove(log);
    if (c.size > 0) std::ofstream(log, std::ios::binary) << std::string(c.size, 'a');
    append_log_line(log, "2026-12-12 08:45:07 UTC", "hello");
    EXPECT_EQ(fs::file_size(log), c.after) << c.size;
    const std::string text = read_text(log);
    EXPECT_EQ(text.substr(text.size() - line.size()), line);
  }
  // A missing folder is no error the caller sees.
  append_log_line(dir / "missing" / "zumira.log", "t", "x");
  EXPECT_FALSE(fs::exists(dir / "missing"));
  fs::remove_all(dir);
}

// The log, reports and renderer.txt never write through a symbolic link:
// the link is replaced by the new file. Nothing is read through one.
TEST(Log, SymbolicLinksAreNotFollowed) {
  const auto dir = fresh_folder("zu-link");
  std::ofstream(dir / "target") << "keep";
  fs::create_symlink(dir / "target", dir / "fonts.ttf");
  EXPECT_FALSE(read_private_file(dir / "fonts.ttf").has_value());
  fs::create_symlink(dir / "target", dir / "zumira.log");
  append_log_line(dir / "zumira.log", "t", "line");
  EXPECT_EQ(read_text(dir / "zumira.log"), "t line\n");
  fs::create_symlink(dir / "target", dir / "renderer.txt");
  EXPECT_TRUE(write_private_file(dir / "renderer.txt", "avoid=\n"));
  EXPECT_EQ(read_private_file(dir / "renderer.txt"), "avoid=\n");
  for (const char* name : {"zumira.log", "renderer.txt"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
  EXPECT_EQ(read_text(dir / "target"), "keep");
  EXPECT_TRUE(write_private_file(dir / "plain.txt", "text"));
  EXPECT_EQ(read_private_file(dir / "plain.txt"), "text");
  fs::remove_all(dir);
}

// A FIFO, a socket, a folder or a device at a data-folder name (the log,
// renderer.txt, a font) is passed over: nothing reads it, writes it or waits
// on it (a hang would show as a timed-out test), and it stays the node it
// was.
TEST(Log, NonRegularFilesArePassedOver) {
  const auto dir = fresh_folder("zu-fifo");
  for (const testing::NonRegularFile& node : testing::make_non_regular_files(dir, "data", ".txt")) {
    SCOPED_TRACE(node.kind);
    const testing::NodeIdentity identity = testing::node_identity(node.path);
    EXPECT_FALSE(read_private_file(node.path).has_value());
    EXPECT_FALSE(write_private_file(node.path, "avoid=\n"));
    append_log_line(node.path, "t", "line");
    EXPECT_EQ(testing::node_identity(node.path), identity);
  }
  // A link to a FIFO is read as nothing, and never replaced: the line and
  // the file are passed over, and the link stays.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink(dir / "pipe", dir / "zumira.log");
  fs::create_symlink(dir / "pipe", dir / "fonts.ttf");
  EXPECT_FALSE(read_private_file(dir / "fonts.ttf").has_value());
  EXPECT_FALSE(write_private_file(dir / "fonts.ttf", "font"));
  append_log_line(dir / "zumira.log", "t", "line");
  for (const char* name : {"zumira.log", "fonts.ttf"}) EXPECT_EQ(fs::read_symlink(dir / name), dir / "pipe") << name;
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "pipe")));
  fs::remove_all(dir);
}

// The main thread is "main", a new thread "unnamed", a named one its name.
TEST(CrashReport, ThreadNames) {
  EXPECT_EQ(current_thread_name(), "main");
  std::string unnamed, named;
  std::thread([&] { unnamed = current_thread_name(); }).join();
  std::thread([&] {
    pthread_setname_np(pthread_self(), "control-input");
    named = current_thread_name();
  }).join();
  EXPECT_EQ(unnamed, "unnamed");
  EXPECT_EQ(named, "control-input");
}

TEST(CrashReport, TextFollowsTheTemplates) {
  const CrashFacts facts{"main", "boom", "a.cpp:3:7", "   0: frame"};
  EXPECT_EQ(crash_report_text(facts, std::nullopt, "2026-12-12 08:45:07 UTC"),
            "ZUMIRA Civil Engineering 1.5.0 (linux x86_64)\n"
            "renderer: none yet\n"
            "time: 2026-12-12 08:45:07 UTC\n"
            "kind: panic\n"
            "thread: main\n"
            "message: boom\n"
            "at: a.cpp:3:7\n"
            "\n"
            "backtrace:\n"
            "   0: frame\n");
  EXPECT_NE(crash_report_text(facts, 3, "t").find("\nrenderer: glcore\n"), std::string::npos);
}

std::set<fs::path> crash_reports() {
  std::set<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data_folder(), ec)) {
    if (testing::matches_pattern(e.path().filename().string(), R"(crash-\d{14}\.log)")) found.insert(e.path());
  }
  return found;
}

// A panic on the main thread writes a report and a log line, reaches standard
// error, and ends the process with status 101.
TEST(CrashReportDeathTest, MainThreadPanicWritesReportAndEnds101) {
  struct Case {
    const char* message;
    const char* reported;
  };
  const Case cases[] = {{"invariant broken: 42", "invariant broken: 42"}, {"", "(no message)"}};
  for (const auto& c : cases) {
    for (const auto& old : crash_reports()) fs::remove(old);
    fs::remove(data_folder() / "zumira.log");
    const std::string message = c.message;
    EXPECT_EXIT(
        {
          install_panic_hook();
          std::exit(run_main_guarded([&]() -> int { zu::panic(message); }));
        },
        ::testing::ExitedWithCode(101), "panicked at .*datafolder_test\\.cpp");
    const auto reports = crash_reports();
    ASSERT_EQ(reports.size(), 1u) << c.reported;
    const std::string text = read_text(*reports.begin());
    EXPECT_NE(text.find("\nrenderer: none yet\n"), std::string::npos);
    EXPECT_NE(text.find("\nthread: main\n"), std::string::npos);
    EXPECT_NE(text.find(std::string("\nmessage: ") + c.reported + "\n"), std::string::npos);
    EXPECT_TRUE(testing::contains_pattern(text, R"(\nat: .*datafolder_test\.cpp:\d+:\d+\n\nbacktrace:\n)"));
    const std::string log = read_text(data_folder() / "zumira.log");
    EXPECT_NE(log.find(std::string(" UTC panic in thread main: ") + c.reported + " ("), std::string::npos);
    EXPECT_NE(log.find("; report " + reports.begin()->string() + "\n"), std::string::npos);
  }
}

} // namespace
} // namespace zu::desktop
