//===- run_records_test.cpp - A lesson run's record, read by its course ----===//
//
// A forked copy of the test plays a lesson's run: it takes the record its
// course (the test) hands it, makes a temporary of each kind (a file, a work
// folder with a file in it, a hold), starts a child in a group of its own
// whose grandchild has no tie to it, puts one temporary in its place, and
// is then killed by SIGKILL: its own clean-up never runs. The course ends
// what the record names as still there: every temporary goes, the placed
// file stays, the grandchild is ended with its group. Lines the program would never write (a name of
// another shape, a line the kill cut, a node or group that ended) remove and
// end nothing.
#include "process/run_records.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "process/run_holds.h"
#include "process/run_program.h"
#include "process/temporaries.h"
#include "process/write_file.h"
#include "support/process_util.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every name in the folder (not below it).
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The record's descriptor, opened again for the test's own lines.
int record_writer(const RunRecords& records) {
  const std::string entry = records.entry();
  return ::open(entry.substr(entry.find('=') + 1).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

TEST(RunRecords, WhatAKilledRunLeftGoesByItsRecord) {
  const fs::path dir = testing::fresh_folder("zu-run-records");
  Expected<RunRecords, int> made = RunRecords::make();
  ASSERT_TRUE(made.ok());
  const RunRecords& records = made.value();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t run = ::fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    ::close(ready[0]);
    const std::string entry = records.entry();
    ::setenv(kRunRecordsVariable, entry.substr(entry.find('=') + 1).c_str(), 1);
    take_run_records_from_parent();
    Expected<Replacement, WriteFailure> left = Replacement::begin(dir / "left.json");
    Expected<Replacement, WriteFailure> placed = Replacement::begin(dir / "placed.json");
    Expected<WorkFolder, int> work = WorkFolder::make(dir, "work");
    Expected<RunHold, std::string> hold = RunHold::take(dir / "held", RunHold::Share::Alone);
    if (!left.ok() || !placed.ok() || !work.ok() || !hold.ok()) ::_exit(3);
    if (!placed.value().write("placed").ok() || !placed.value().commit().ok()) ::_exit(4);
    put(work.value().path() / "frame.png", "frame");
    // The group's leader goes with this run (it is tied to it); its
    // grandchild is not.
    SpawnOptions group;
    group.argv = {"/bin/sh", "-c",
                  "sleep 600 > /dev/null & echo $! > '" + (dir / "straggler.pid").string() + "'; exec > /dev/null; wait"};
    group.out = SpawnOptions::Output::Pipe;
    Expected<Child, RunError> child = Child::spawn(group);
    if (!child.ok()) ::_exit(5);
    std::string out;
    while (child.value().read_output(out, Clock::now() + std::chrono::seconds(30)).kind == ReadOutcome::Kind::Data) {
    }
    (void)!::write(ready[1], "r", 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the stand-in run did not get ready";
  ::close(ready[0]);
  ASSERT_EQ(::kill(run, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  const pid_t straggler = static_cast<pid_t>(std::stol(testing::read_text(dir / "straggler.pid")));
  // What the kill left: the placed file, and beside it the program's names.
  std::size_t made_names = 0;
  for (const std::string& name : names_in(dir)) made_names += made_name(name) ? 1 : 0;
  EXPECT_EQ(made_names, 3u) << "the temporary, the work folder and the hold";
  EXPECT_FALSE(testing::process_ended(straggler));

  records.end_what_it_names();
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"placed.json", "straggler.pid"}));
  EXPECT_EQ(testing::read_text(dir / "placed.json"), "placed");
  EXPECT_TRUE(testing::process_ends(straggler)) << "the group's grandchild outlived the run";
  if (!testing::process_ended(straggler)) ::kill(straggler, SIGKILL);
  fs::remove_all(dir);
}

// Lines the program never writes, or whose node or group has ended, are
// left alone; a line of a temporary still there is the control that the
// record is read at all.
TEST(RunRecords, OnlyWhatTheRecordNamesAsThereAndMadeGoes) {
  const fs::path dir = testing::fresh_folder("zu-run-records-lines");
  Expected<RunRecords, int> made = RunRecords::make();
  ASSERT_TRUE(made.ok());
  const int fd = record_writer(made.value());
  ASSERT_GE(fd, 0);
  const auto made_file = [&](const std::string& name) {
    const fs::path path = dir / made_name_for(name, MadeKind::Temporary);
    put(path, name);
    return path.string();
  };
  const std::string removed = made_file("a.json"), ended_node = made_file("b.json"), cut = made_file("c.json");
  fs::create_directories(dir / "users-folder");
  put(dir / "users.json", "the user's");
  // A group of the test's own, which the record says has ended.
  SpawnOptions sleeper;
  sleeper.argv = {"/bin/sleep", "600"};
  Expected<Child, RunError> alive = Child::spawn(sleeper);
  ASSERT_TRUE(alive.ok());
  const std::string group = std::to_string(alive.value().pid());
  std::string lines;
  for (const std::string& line : std::vector<std::string>{"+t " + removed, "+t " + (dir / "users.json").string(), "+f " + (dir / "users-folder").string(),
        "+t " + ended_node, "+g " + group, "+g not-a-group", "+g 99999999999", "x", "+x " + removed,
        "-t " + ended_node, "-g " + group})
    lines += line + '\0';
  lines += "+t " + cut;  // cut by a kill: no end
  ASSERT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  ::close(fd);

  made.value().end_what_it_names();
  EXPECT_FALSE(fs::exists(removed));
  for (const std::string& stays : {ended_node, cut, (dir / "users.json").string(), (dir / "users-folder").string()})
    EXPECT_TRUE(fs::exists(stays)) << stays;
  EXPECT_FALSE(testing::process_ended(alive.value().pid())) << "a group the record says ended is left alone";
  ::kill(-alive.value().pid(), SIGKILL);
  (void)alive.value().wait(std::chrono::milliseconds{0});
  fs::remove_all(dir);
}

} // namespace
} // namespace zu::desktop::process
