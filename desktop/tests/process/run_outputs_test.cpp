//===- run_outputs_test.cpp - What a run writes, its links to streams and its holds ---===//
#include "process/run_outputs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "process/command_line.h"
#include "process/replacement_set.h"
#include "process/run_holds.h"
#include "process/write_file.h"
#include "support/non_regular_files.h"
#include "support/process_util.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;

class RunOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_output_claims();
    dir_ = fs::canonical(testing::fresh_folder("zu-run-outputs"));
    was_in_ = fs::current_path();
  }
  void TearDown() override {
    forget_output_claims();
    ::unsetenv(kRunOutputsVariable);
    fs::current_path(was_in_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  fs::path was_in_;
};

// Every spelling of one output is that output: the same name, a relative
// one, one with "." and "..", through a folder reached by a link, a link to
// it. Written again for the same thing it is no clash; for
// anything else it is refused naming both, and nothing is noted.
TEST_F(RunOutputs, EverySpellingOfAnOutputIsOneOutput) {
  fs::create_directories(dir_ / "talks");
  fs::create_directory_symlink(dir_ / "talks", dir_ / "through");
  const fs::path srt = dir_ / "talks" / "x.srt";
  std::ofstream(srt) << "written";
  fs::create_symlink(srt, dir_ / "linked.srt");
  const std::string what = "the subtitles of " + (dir_ / "talks" / "x.mp4").string();
  ASSERT_EQ(claim_output(srt, what), std::nullopt);
  fs::current_path(dir_);
  const fs::path spellings[] = {srt, "talks/x.srt", "talks/./../talks/x.srt", dir_ / "through" / "x.srt",
                                dir_ / "linked.srt"};
  for (const fs::path& spelling : spellings) {
    SCOPED_TRACE(spelling.string());
    EXPECT_EQ(output_clash(spelling, what), std::nullopt) << "the same output again";
    EXPECT_EQ(claim_output(spelling, "a state report"),
              "could not write " + spelling.string() + ": it is " + what + " of this run");
  }
  EXPECT_EQ(output_claims().size(), 1u);
  for (const char* beside : {"talks/x.vtt", "x.srt", "talks/x.srt.json"})
    EXPECT_EQ(claim_output(beside, "a state report"), std::nullopt) << beside;
}

// A folder output holds every name in it, at any depth and by any spelling;
// a folder claimed over earlier outputs of other kinds is refused naming
// one of them; the folder's own kind may write in it.
TEST_F(RunOutputs, AFolderOutputHoldsWhatIsInIt) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out / "b" / "deep");
  fs::create_directory_symlink(out / "b", dir_ / "to-b");
  ASSERT_EQ(claim_output(out / "b", "the folder of lesson b", true), std::nullopt);
  const fs::path inside[] = {out / "b" / "b.mp4", out / "b" / "deep" / "x.json", dir_ / "to-b" / "b.srt",
                             out / "a" / ".." / "b" / "b.vtt"};
  for (const fs::path& name : inside) {
    SCOPED_TRACE(name.string());
    EXPECT_EQ(claim_output(name, "a state report"), "could not write " + name.string() + ": it is in " +
                                                        (out / "b").string() + ", the folder of lesson b of this run");
  }
  EXPECT_EQ(claim_output(out / "b", "the clip cache", true),
            "could not write " + (out / "b").string() + ": it is the folder of lesson b of this run");
  EXPECT_EQ(claim_output(out / "b" / "clips", "the folder of lesson b", true), std::nullopt);
  EXPECT_EQ(claim_output(out / "bb" / "b.mp4", "a state report"), std::nullopt);
  EXPECT_EQ(claim_output(out, "the clip cache", true),
            "could not write " + out.string() + ": it holds " + (out / "b").string() +
                ", the folder of lesson b of this run");
}

// A course hands its outputs to its lessons' runs: names of any bytes come
// back exactly, made absolute, the variable goes, and an entry that does
// not read is skipped.
TEST_F(RunOutputs, OutputsReachTheRunsOfALesson) {
  const std::string names[] = {"plain", std::string("\xfe\xff"), "a:b,c", "line\nbreak"};
  std::vector<OutputClaim> claims;
  for (const std::string& name : names) claims.push_back({dir_ / name, "the folder of lesson " + name, true});
  claims.push_back({dir_ / "course.json", "the course summary", false});
  const std::string entry = handed_outputs_entry(claims);
  ASSERT_TRUE(entry.starts_with(std::string(kRunOutputsVariable) + "="));
  ::setenv(kRunOutputsVariable, (entry.substr(entry.find('=') + 1) + ",zz:00:1,:,6162:6364:2").c_str(), 1);
  take_outputs_from_parent();
  EXPECT_EQ(::getenv(kRunOutputsVariable), nullptr);
  const std::vector<OutputClaim> taken = output_claims();
  ASSERT_EQ(taken.size(), claims.size());
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].name, claims[i].name);
    EXPECT_EQ(taken[i].what, claims[i].what);
    EXPECT_EQ(taken[i].folder, claims[i].folder);
  }
  EXPECT_NE(claim_output(dir_ / "a:b,c" / "x.json", "a state report"), std::nullopt);
  // Handed on again (a run started again under a display), they stay.
  hand_outputs_to_children();
  forget_output_claims();
  take_outputs_from_parent();
  EXPECT_EQ(output_claims().size(), claims.size());
}

// [SECTION] Links to streams

// A link whose end is no file is a stream link wherever its chain goes
// through: straight to a FIFO, a socket or a device, through another link,
// to a descriptor under /proc or /dev/fd. A link to a file, a folder or
// nothing is none. Writing one that is not this run's own output is
// refused naming where it points, and the link and its end stay.
TEST_F(RunOutputs, LinksToStreamsAreNeverReplaced) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
  std::ofstream(dir_ / "file.txt") << "a file";
  fs::create_directories(dir_ / "folder");
  std::vector<std::pair<std::string, fs::path>> streams;
  for (const testing::NonRegularFile& node : testing::make_non_regular_files(dir_, "node", "")) {
    if (node.kind != "folder") streams.emplace_back(node.kind, node.path);
  }
  streams.emplace_back("a pipe under /proc", "/proc/self/fd/" + std::to_string(pipe_ends[0]));
  streams.emplace_back("a pipe under /dev/fd", "/dev/fd/" + std::to_string(pipe_ends[1]));
  fs::create_symlink(dir_ / "node-fifo", dir_ / "hop");
  streams.emplace_back("a link to a link to a FIFO", dir_ / "hop");
  for (const auto& [kind, target] : streams) {
    SCOPED_TRACE(kind);
    const fs::path link = dir_ / "out.json";
    fs::remove(link);
    fs::create_symlink(target, link);
    const std::optional<StreamLink> stream = stream_link(link);
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(stream->target, target);
    EXPECT_EQ(stream->fd, -1);
    const std::string refused = link.string() + " is a link to " + target.string() + ", which is not a regular file";
    const Expected<Ok, WriteFailure> written = write_whole_file(link, "report");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(write_error_text(link, written.error()), refused);
    EXPECT_FALSE(Replacement::begin(link).ok());
    EXPECT_FALSE(Replacement::begin(link, Replacement::Kind::Folder).ok());
    EXPECT_FALSE(open_regular_for_append(link).ok());
    EXPECT_EQ(not_a_regular_file(link), refused);
    EXPECT_EQ(not_a_regular_file(link, OwnStreams::WrittenThrough), refused);
    EXPECT_EQ(fs::read_symlink(link), target);
  }
  for (const fs::path& target : {dir_ / "file.txt", dir_ / "folder", dir_ / "nothing"}) {
    SCOPED_TRACE(target.string());
    const fs::path link = dir_ / ("to-" + target.filename().string());
    fs::create_symlink(target, link);
    EXPECT_EQ(stream_link(link), std::nullopt);
    EXPECT_EQ(not_a_regular_file(link), std::nullopt);
  }
  EXPECT_TRUE(write_whole_file(dir_ / "to-file.txt", "replaced").ok());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "to-file.txt")));
  EXPECT_EQ(testing::read_text(dir_ / "file.txt"), "a file");
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// A link to the run's own standard output or error takes a whole file as
// it is (a state report to /dev/stdout), and a log line appended; the link
// stays a link. Shown in a child whose standard output and error are pipes.
TEST_F(RunOutputs, ALinkToTheRunsOwnStreamIsWrittenThrough) {
  fs::create_symlink("/proc/self/fd/1", dir_ / "stdout.json");
  fs::create_symlink("/dev/fd/2", dir_ / "stderr.log");
  int out[2], err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    const std::optional<StreamLink> stream = stream_link(dir_ / "stdout.json");
    bool ok = stream && stream->fd == 1 && !not_a_regular_file(dir_ / "stdout.json", OwnStreams::WrittenThrough) &&
              not_a_regular_file(dir_ / "stdout.json").has_value();
    ok = ok && write_whole_file(dir_ / "stdout.json", "{\"report\": 1}\n").ok();
    const Expected<int, WriteFailure> log = open_regular_for_append(dir_ / "stderr.log");
    ok = ok && log.ok() && ::write(log.value(), "a line\n", 7) == 7;
    ::_exit(ok ? 0 : 1);
  }
  ::close(out[1]);
  ::close(err[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const auto drain = [](int fd) {
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
  };
  EXPECT_EQ(drain(out[0]), "{\"report\": 1}\n");
  EXPECT_EQ(drain(err[0]), "a line\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(fs::read_symlink(dir_ / "stdout.json"), "/proc/self/fd/1");
  EXPECT_EQ(fs::read_symlink(dir_ / "stderr.log"), "/dev/fd/2");
}

// [SECTION] Holds

// A name held alone refuses every other hold of it, naming the holder (this
// run's own writes to it are its own); one held with others refuses only a
// hold alone. A hold that goes frees the name and leaves nothing beside it.
TEST_F(RunOutputs, AHoldRefusesOthersNamingTheHolder) {
  const fs::path lesson = dir_ / "l", cache = dir_ / "tts-cache";
  const std::string by_this = " is being written by another run of the program (process " + std::to_string(::getpid()) + ")";
  {
    Expected<RunHold, std::string> alone = RunHold::take(lesson, RunHold::Share::Alone);
    ASSERT_TRUE(alone.ok()) << alone.error();
    for (const RunHold::Share share : {RunHold::Share::Alone, RunHold::Share::WithOthers}) {
      const Expected<RunHold, std::string> again = RunHold::take(lesson, share);
      ASSERT_FALSE(again.ok());
      EXPECT_EQ(again.error(), lesson.string() + by_this);
    }
    EXPECT_EQ(being_written_elsewhere(lesson), std::nullopt);
    Expected<RunHold, std::string> shared = RunHold::take(cache, RunHold::Share::WithOthers);
    ASSERT_TRUE(shared.ok());
    Expected<RunHold, std::string> shared_too = RunHold::take(cache, RunHold::Share::WithOthers);
    EXPECT_TRUE(shared_too.ok());
    const Expected<RunHold, std::string> alone_over_shared = RunHold::take(cache, RunHold::Share::Alone);
    ASSERT_FALSE(alone_over_shared.ok());
    EXPECT_EQ(alone_over_shared.error(), cache.string() + by_this);
  }
  EXPECT_EQ(being_written_elsewhere(lesson), std::nullopt);
  EXPECT_TRUE(RunHold::take(lesson, RunHold::Share::Alone).ok());
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A hold another process took is seen while that process holds it, with
// its process id; once it has ended, its file is removed by the next hold.
TEST_F(RunOutputs, AnotherProcesssHoldIsSeenUntilItEnds) {
  const fs::path lesson = dir_ / "l";
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Expected<RunHold, std::string> held = RunHold::take(lesson, RunHold::Share::Alone);
    char byte = held.ok() ? 'y' : 'n';
    (void)::write(ready[1], &byte, 1);
    (void)::read(release[0], &byte, 1);
    // Ended without its clean-up, as SIGKILL would.
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  const Expected<RunHold, std::string> refused = RunHold::take(lesson, RunHold::Share::Alone);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            lesson.string() + " is being written by another run of the program (process " + std::to_string(child) + ")");
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(fs::is_empty(dir_)) << "the ended holder's file is left";
  {
    const Expected<RunHold, std::string> taken = RunHold::take(lesson, RunHold::Share::Alone);
    EXPECT_TRUE(taken.ok());
  }
  EXPECT_TRUE(fs::is_empty(dir_));
  for (const int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

// [SECTION] The command line

// An option that takes one value, given twice or without its value, is
// refused naming it; "--only" may come many times; a value is never read
// as an option.
TEST(CommandLine, SingleValueOptionsAreGivenOnce) {
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> fault;
  } rows[] = {
      {{"--course", "a.json", "--course", "b.json"}, "--course is given twice (a.json and b.json); a run takes one"},
      {{"--script", "s.json", "--out", "o", "--headless", "--out", "p"}, "--out is given twice (o and p); a run takes one"},
      {{"--do", "open it", "--size", "800x600", "--size", "800x600"},
       "--size is given twice (800x600 and 800x600); a run takes one"},
      {{"--script", "s.json", "--out"}, "--out needs a value"},
      {{"--course"}, "--course needs a value"},
      {{"--course", "c.json", "--only", "a", "--only", "b", "--out", "o", "--headless"}, std::nullopt},
      {{"--do", "--course", "--course", "c.json"}, std::nullopt},
      {{"--only", "--out", "--out", "o"}, std::nullopt},
      {{"--control", "--headless", "--headless", "--plan"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& row : rows) {
    std::string shown;
    for (const std::string& a : row.args) shown += a + " ";
    EXPECT_EQ(command_line_fault(row.args), row.fault) << shown;
  }
}

} // namespace
} // namespace zu::desktop::process
