//===- run_holds_test.cpp - Every write yields to another run's hold -------===//
//
// Another process holds a lesson's folder and a summary: every kind of write
// aimed at them (a file, a folder, a set, an append, a hold, a file in a
// folder inside) is refused naming the target and the holder's process, a
// write begun before the hold is refused at its commit, and a hold is
// refused while another run writes inside the folder. The holder is named
// from its lock, whatever the hold's name says; holds handed down by the
// run that started this one are its own. A hold that cannot be made names
// its own file.
#include "process/run_holds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "process/replacement_set.h"
#include "process/temporaries.h"
#include "process/write_file.h"
#include "support/process_util.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;

// Another process that does `work` (taking holds, beginning a write) and
// keeps what it made until it is let go.
class OtherRun {
 public:
  explicit OtherRun(const std::function<bool()>& work) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      char byte = work() ? 'y' : 'n';
      (void)::write(ready_[1], &byte, 1);
      (void)::read(release_[0], &byte, 1);
      ::_exit(0);
    }
    char byte = 0;
    started_ = pid_ > 0 && ::read(ready_[0], &byte, 1) == 1 && byte == 'y';
  }
  ~OtherRun() {
    if (pid_ > 0) {
      (void)::write(release_[1], "x", 1);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    for (const int fd : {ready_[0], ready_[1], release_[0], release_[1]}) ::close(fd);
  }
  bool started() const { return started_; }
  pid_t pid() const { return pid_; }

 private:
  int ready_[2] = {-1, -1}, release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool started_ = false;
};

class RunHolds : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-run-holds"); }
  void TearDown() override { fs::remove_all(dir_); }

  // The files of the folder, hidden ones aside, with their bytes.
  std::map<std::string, std::string> visible(const fs::path& folder) const {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      const std::string name = fs::relative(entry.path(), folder).string();
      if (name.starts_with('.') || name.find("/.") != std::string::npos) continue;
      files[name] = entry.is_regular_file() ? testing::read_text(entry.path()) : "(folder)";
    }
    return files;
  }

  fs::path dir_;
};

std::string by(pid_t pid) { return "is being written by another run of the program (process " + std::to_string(pid) + ")"; }

Expected<Ok, WriteFailure> commit_set(const std::vector<fs::path>& names) {
  ReplacementSet set;
  for (const fs::path& name : names) {
    Expected<Replacement, WriteFailure> file = Replacement::begin(name);
    if (!file.ok()) return file.error();
    (void)file.value().write("a set's");
    set.members.push_back(std::move(file).value());
  }
  Expected<Ok, ReplacementSet::Failure> committed = set.commit();
  if (!committed.ok()) return committed.error().failure;
  return Ok{};
}

// While another run holds l/ and course.json, every write into l/ (at any
// depth) or onto course.json is refused, naming the target and the
// holder; a write beside them is not. Nothing lands in l/.
TEST_F(RunHolds, EveryWriteYieldsToAHold) {
  const fs::path lesson = dir_ / "l", summary = dir_ / "course.json";
  fs::create_directories(lesson / "sub");
  std::ofstream(lesson / "l.mp4") << "lesson one's video";
  std::ofstream(summary) << "the course's";
  std::vector<RunHold> holds;
  OtherRun course([&] {
    for (const fs::path& name : {lesson, summary}) {
      Expected<RunHold, std::string> held = RunHold::take(name, RunHold::Share::Alone);
      if (!held.ok()) return false;
      holds.push_back(std::move(held).value());
    }
    return true;
  });
  ASSERT_TRUE(course.started());
  const std::string in_lesson = "is in " + lesson.string() + ", which " + by(course.pid());
  const auto refused_as = [](const Expected<Ok, WriteFailure>& written) {
    return written.ok() ? std::string("written") : written.error().held;
  };
  const struct {
    std::string name;
    std::function<std::string()> write;
    std::string words;
  } rows[] = {
      {"a screenshot into the folder", [&] { return refused_as(write_whole_file(lesson / "l.thumbnail.png", "x")); }, in_lesson},
      {"over its video", [&] { return refused_as(write_whole_file(lesson / "l.mp4", "x")); }, in_lesson},
      {"a folder inside it", [&] { return refused_as(write_whole_file(lesson / "sub" / "s.json", "x")); },
       "is in " + lesson.string() + ", which " + by(course.pid())},
      {"the summary", [&] { return refused_as(write_whole_file(summary, "x")); }, by(course.pid())},
      {"a set of a recording", [&] { return refused_as(commit_set({lesson / "l.mp4", lesson / "l.srt"})); }, in_lesson},
      {"a frames folder",
       [&] {
         const Expected<Replacement, WriteFailure> begun = Replacement::begin(lesson / "l_frames", Replacement::Kind::Folder);
         return begun.ok() ? std::string("begun") : begun.error().held;
       },
       in_lesson},
      {"a log line", [&] {
         const Expected<int, WriteFailure> opened = open_regular_for_append(lesson / "log.txt");
         if (opened.ok()) ::close(opened.value());
         return opened.ok() ? std::string("opened") : opened.error().held;
       },
       in_lesson},
      {"a hold of a name inside",
       [&] {
         const Expected<RunHold, std::string> held = RunHold::take(lesson / "l.mp4", RunHold::Share::Alone);
         return held.ok() ? std::string("held") : held.error();
       },
       (lesson / "l.mp4").string() + " " + in_lesson},
      {"beside them", [&] { return refused_as(write_whole_file(dir_ / "other.json", "x")); }, "written"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.write(), row.words) << row.name;
  EXPECT_EQ(being_written_elsewhere(lesson / "l.srt"), (lesson / "l.srt").string() + " " + in_lesson);
  // In folders still to be made there: nothing may make them.
  const fs::path deeper = lesson / "new" / "deeper" / "x.png";
  EXPECT_EQ(being_written_elsewhere(deeper), deeper.string() + " " + in_lesson);
  EXPECT_EQ(visible(lesson), (std::map<std::string, std::string>{{"l.mp4", "lesson one's video"}, {"sub", "(folder)"}}));
  EXPECT_EQ(testing::read_text(summary), "the course's");
}

// A write begun before another run took its hold is refused at its commit,
// a single file and a set alike; the earlier files stay.
TEST_F(RunHolds, AWriteBegunBeforeTheHoldIsRefusedAtItsCommit) {
  const fs::path lesson = dir_ / "l";
  fs::create_directories(lesson);
  std::ofstream(lesson / "l.srt") << "earlier";
  Expected<Replacement, WriteFailure> file = Replacement::begin(lesson / "state.json");
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(file.value().write("late").ok());
  ReplacementSet set;
  Expected<Replacement, WriteFailure> member = Replacement::begin(lesson / "l.srt");
  ASSERT_TRUE(member.ok());
  set.members.push_back(std::move(member).value());
  std::optional<RunHold> hold;
  OtherRun course([&] {
    Expected<RunHold, std::string> held = RunHold::take(lesson, RunHold::Share::Alone);
    if (held.ok()) hold.emplace(std::move(held).value());
    return held.ok();
  });
  ASSERT_TRUE(course.started());
  const std::string words = "is in " + lesson.string() + ", which " + by(course.pid());
  const Expected<Ok, WriteFailure> committed = file.value().commit();
  ASSERT_FALSE(committed.ok());
  EXPECT_EQ(committed.error().held, words);
  const Expected<Ok, ReplacementSet::Failure> set_committed = set.commit();
  ASSERT_FALSE(set_committed.ok());
  EXPECT_EQ(write_error_text(set_committed.error().path, set_committed.error().failure),
            (lesson / "l.srt").string() + " " + words);
  EXPECT_EQ(visible(lesson), (std::map<std::string, std::string>{{"l.srt", "earlier"}}));
}

// A folder another run writes inside (its temporary live there) cannot be
// held alone: the refusal names what it writes and the writer. Held with
// others, as a clip cache is, it can.
TEST_F(RunHolds, AHoldYieldsToAWriteInside) {
  const fs::path cache = dir_ / "tts-cache";
  fs::create_directories(cache);
  std::optional<Replacement> clip;
  OtherRun speaker([&] {
    Expected<Replacement, WriteFailure> begun = Replacement::begin(cache / "0123.wav");
    if (begun.ok()) clip.emplace(std::move(begun).value());
    return begun.ok();
  });
  ASSERT_TRUE(speaker.started());
  const Expected<RunHold, std::string> alone = RunHold::take(cache, RunHold::Share::Alone);
  ASSERT_FALSE(alone.ok());
  EXPECT_EQ(alone.error(), (cache / "0123.wav").string() + " " + by(speaker.pid()));
  EXPECT_TRUE(RunHold::take(cache, RunHold::Share::WithOthers).ok());
}

// The holder is named from its lock: a hold whose name says process 42,
// locked by another process, names that process; the table of locks is
// read as the system writes it, and a holder it does not show is unknown.
TEST_F(RunHolds, TheHolderIsNamedFromTheLock) {
  const fs::path lesson = dir_ / "l";
  const fs::path planted = dir_ / made_name_for("l", MadeKind::Hold, 42);
  std::ofstream{planted};
  OtherRun holder([&] {
    const int fd = ::open(planted.c_str(), O_RDONLY | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
  });
  ASSERT_TRUE(holder.started());
  EXPECT_EQ(being_written_elsewhere(lesson), lesson.string() + " " + by(holder.pid()));

  const NodeIdentity node{::makedev(0xfe, 0x01), 1315};
  const struct {
    const char* locks;
    std::optional<pid_t> holder;
  } rows[] = {
      {"1: FLOCK  ADVISORY  WRITE 4321 fe:01:1315 0 EOF\n", 4321},
      {"1: POSIX  ADVISORY  WRITE 99 fe:01:1315 0 EOF\n2: FLOCK  ADVISORY  WRITE 77 fe:01:1315 0 EOF\n", 77},
      {"1: FLOCK  ADVISORY  WRITE 4321 fe:01:1315 0 EOF\n1: -> FLOCK  ADVISORY  WRITE 555 fe:01:1315 0 EOF\n", 4321},
      {"1: FLOCK  ADVISORY  WRITE 4321 fe:01:13150 0 EOF\n", std::nullopt},
      {"1: FLOCK  ADVISORY  WRITE 4321 fe:02:1315 0 EOF\n", std::nullopt},
      {"1: FLOCK  ADVISORY  WRITE 0 fe:01:1315 0 EOF\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(lock_holder_in(row.locks, node), row.holder) << row.locks;
}

// A run handed the hold of a folder by the run that started it (a lesson's
// run, its folder) writes there as its own; a hold it was not handed still
// refuses it. Checked in a process of its own, which the handed hold
// leaves with.
TEST_F(RunHolds, HandedHoldsAreTheRunsOwn) {
  const fs::path lesson = dir_ / "l", other = dir_ / "m";
  fs::create_directories(lesson);
  fs::create_directories(other);
  std::vector<RunHold> holds;
  int handed[2];
  ASSERT_EQ(::pipe(handed), 0);
  OtherRun course([&] {
    for (const fs::path& name : {lesson, other}) {
      Expected<RunHold, std::string> held = RunHold::take(name, RunHold::Share::Alone);
      if (!held.ok()) return false;
      holds.push_back(std::move(held).value());
    }
    const std::string entry = holds.front().handed() + "\n";
    return ::write(handed[1], entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
  });
  ASSERT_TRUE(course.started());
  std::string entry;
  for (char c = 0; ::read(handed[0], &c, 1) == 1 && c != '\n';) entry += c;
  ::close(handed[0]);
  ::close(handed[1]);
  const pid_t lesson_run = ::fork();
  if (lesson_run == 0) {
    ::setenv(kRunHoldsVariable, entry.c_str(), 1);
    take_holds_from_parent();
    const bool own = write_whole_file(lesson / "l.png", "the lesson's").ok();
    const Expected<Ok, WriteFailure> refused = write_whole_file(other / "m.png", "not the lesson's");
    const bool gone = std::getenv(kRunHoldsVariable) == nullptr;
    ::_exit(own && !refused.ok() && !refused.error().held.empty() && gone ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(lesson_run, &status, 0), lesson_run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(testing::read_text(lesson / "l.png"), "the lesson's");
  EXPECT_FALSE(fs::exists(other / "m.png"));
}

// A hold that cannot be made (no inode left) names the user's name it would
// hold, not its own hidden file. Only root mounts the small file system.
TEST_F(RunHolds, AHoldThatCannotBeMadeNamesTheUsersName) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const fs::path disk = dir_ / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,nr_inodes=8,mode=0755") != 0)
    GTEST_SKIP() << "tmpfs could not be mounted";
  // Every inode taken.
  for (int i = 0; i < 64; ++i) {
    const int fd = ::open((disk / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) break;
    ::close(fd);
  }
  const Expected<RunHold, std::string> held = RunHold::take(disk / "l", RunHold::Share::Alone);
  ::umount2(disk.c_str(), MNT_DETACH);
  ASSERT_FALSE(held.ok());
  EXPECT_EQ(held.error(), "could not write " + (disk / "l").string() + ": No space left on device (os error 28)");
}

// A run whose folder its owner closed to themselves (chmod 0) while the run
// held names in it removes its holds when it ends, and leaves the folder's
// mode as it found it. Run as a user whom the folder's mode binds: as root
// (which no mode binds) in a process that becomes another user.
TEST_F(RunHolds, HoldsGoFromAFolderClosedToItsOwner) {
  const fs::path folder = dir_ / "closed";
  fs::create_directories(folder);
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  }
  const auto holds_and_closes = [&] {
    if (as_root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
    {
      Expected<RunHold, std::string> lesson = RunHold::take(folder / "l", RunHold::Share::Alone);
      Expected<RunHold, std::string> cache = RunHold::take(folder / "tts-cache", RunHold::Share::WithOthers);
      if (!lesson.ok() || !cache.ok()) return false;
      if (::chmod(folder.c_str(), 0) != 0) return false;
      // The run ends: its holds go.
    }
    struct stat info {};
    const bool closed = ::stat(folder.c_str(), &info) == 0 && (info.st_mode & 07777) == 0;
    return closed && ::chmod(folder.c_str(), 0755) == 0;
  };
  const pid_t run = ::fork();
  if (run == 0) ::_exit(holds_and_closes() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::is_empty(folder)) << "no hold of the ended run stays";
}

} // namespace
} // namespace zu::desktop::process
