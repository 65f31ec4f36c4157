//===- run_inputs_test.cpp - The files a run reads are never what it writes -===//
#include "process/run_inputs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "process/os_text.h"
#include "process/replacement_set.h"
#include "process/run_holds.h"
#include "process/write_file.h"
#include "support/process_util.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;

class RunInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_input_files();
    dir_ = fs::canonical(testing::fresh_folder("zu-run-inputs"));
    was_in_ = fs::current_path();
  }
  void TearDown() override {
    forget_input_files();
    ::unsetenv(kRunInputsVariable);
    fs::current_path(was_in_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  fs::path was_in_;
};

// Every way of naming an input for writing is refused with both names,
// and the input keeps its bytes: the same spelling, another spelling of
// the same place, a link to it, a hard link, a folder reached through a
// link. Files beside it are written.
TEST_F(RunInputs, EverySpellingOfAnInputIsRefused) {
  fs::create_directories(dir_ / "course");
  const fs::path course = dir_ / "course" / "course.json";
  std::ofstream(course) << "{\"lessons\": []}";
  fs::create_symlink(course, dir_ / "linked.json");
  fs::create_hard_link(course, dir_ / "hard.json");
  fs::create_directory_symlink(dir_ / "course", dir_ / "through");
  ASSERT_TRUE(read_input_file(course, 1000).ok());
  fs::current_path(dir_);
  const fs::path spellings[] = {course,
                                "course/course.json",
                                "course/../course/./course.json",
                                dir_ / "linked.json",
                                dir_ / "hard.json",
                                dir_ / "through" / "course.json"};
  for (const fs::path& spelling : spellings) {
    SCOPED_TRACE(spelling.string());
    const std::optional<InputFile> input = input_at(spelling);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->name, course);
    const Expected<Ok, WriteFailure> written = write_whole_file(spelling, "summary");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(write_error_text(spelling, written.error()),
              "could not write " + spelling.string() + ": it is " + course.string() + ", which this run reads");
    EXPECT_EQ(name_not_writable(spelling), write_error_text(spelling, written.error()));
    EXPECT_FALSE(open_regular_for_append(spelling).ok());
  }
  EXPECT_EQ(testing::read_text(course), "{\"lessons\": []}");
  for (const char* beside : {"course/summary.json", "other.json"}) {
    EXPECT_FALSE(input_at(dir_ / beside).has_value()) << beside;
    EXPECT_TRUE(write_whole_file(dir_ / beside, "x").ok()) << beside;
  }
}

// A set replaced together refuses an input among its names before it
// renames anything.
TEST_F(RunInputs, ASetWithAnInputChangesNothing) {
  std::ofstream(dir_ / "v.mp4") << "earlier";
  std::ofstream(dir_ / "v.srt") << "the user's notes, read by the run";
  note_input_file(dir_ / "v.srt");
  ReplacementSet set;
  Expected<Replacement, WriteFailure> video = Replacement::begin(dir_ / "v.mp4");
  ASSERT_TRUE(video.ok());
  set.members.push_back(std::move(video).value());
  ASSERT_FALSE(Replacement::begin(dir_ / "v.srt").ok());
  set.removed.push_back(dir_ / "v.srt");
  // The input became one after the set was begun.
  note_input_file(dir_ / "v.mp4");
  const Expected<Ok, ReplacementSet::Failure> committed = set.commit();
  ASSERT_FALSE(committed.ok());
  EXPECT_EQ(committed.error().failure.input, dir_ / "v.mp4");
  EXPECT_EQ(testing::read_text(dir_ / "v.mp4"), "earlier");
  EXPECT_EQ(testing::read_text(dir_ / "v.srt"), "the user's notes, read by the run");
}

// An input the user deletes after the run read it is no reason to refuse
// the files made after it: none of them is the input, whatever number the
// file system hands them.
TEST_F(RunInputs, ADeletedInputRefusesNoLaterFile) {
  for (int round = 0; round < 20; ++round) {
    const fs::path voice = dir_ / ("voice-" + std::to_string(round) + ".onnx");
    std::ofstream(voice) << "weights";
    note_input_file(voice);
    fs::remove(voice);
    for (int made = 0; made < 10; ++made) {
      const fs::path output = dir_ / ("lesson-" + std::to_string(round) + "-" + std::to_string(made) + ".mp4");
      EXPECT_FALSE(input_at(output).has_value()) << output;
      const Expected<Ok, WriteFailure> written = write_whole_file(output, "video");
      EXPECT_TRUE(written.ok()) << output;
      // the written file is no input either
      EXPECT_FALSE(input_at(output).has_value()) << output;
    }
  }
}

// A course hands its inputs to the runs of its lessons through the
// environment: names of any bytes (not UTF-8, with the separators, a new
// line) come back exactly, the variable goes, and a handed name that does
// not read is skipped without harm.
TEST_F(RunInputs, InputsReachTheRunsOfALesson) {
  const std::string names[] = {"plain.json", std::string("\xfe\xff.json"), "a:b,c.json", "line\nbreak.json"};
  for (const std::string& name : names) {
    std::ofstream(dir_ / name) << "x";
    note_input_file(dir_ / name);
  }
  note_input_file(dir_ / "missing.json");
  const std::vector<InputFile> noted = input_files();
  hand_inputs_to_children();
  forget_input_files();
  take_inputs_from_parent();
  EXPECT_EQ(::getenv(kRunInputsVariable), nullptr);
  const std::vector<InputFile> taken = input_files();
  ASSERT_EQ(taken.size(), noted.size());
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].name, noted[i].name);
    EXPECT_EQ(taken[i].resolved, noted[i].resolved);
    EXPECT_EQ(taken[i].looked_at, noted[i].looked_at);
    EXPECT_EQ(taken[i].device, noted[i].device);
    EXPECT_EQ(taken[i].inode, noted[i].inode);
  }
  for (const std::string& name : names) EXPECT_FALSE(write_whole_file(dir_ / name, "y").ok()) << name;

  forget_input_files();
  for (const char* spoiled : {"zz:00:1:2:1", "00:00:x:2:1", "00:00:1:2", "", ",,"}) {
    ::setenv(kRunInputsVariable, spoiled, 1);
    take_inputs_from_parent();
    EXPECT_TRUE(input_files().empty()) << spoiled;
  }
}

} // namespace
} // namespace zu::desktop::process
