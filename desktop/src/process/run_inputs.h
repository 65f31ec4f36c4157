//===- run_inputs.h - The files a run reads, never among what it writes ---===//
//
// A file the user gave a run (a course file, the scripts it names, a
// pronunciation list, a voice) is an input of that run and never one of its
// outputs: every file the program writes is looked up here first, by device
// and inode (links followed, hard links included) and by its resolved name,
// and a write that would replace an input is refused, naming both.
//
// A course hands its inputs to the runs of its lessons through the
// environment, so a lesson's screenshot cannot replace the course file
// either.
//
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zu/base/result.h"

namespace zu::desktop::process {

struct InputFile {
  std::filesystem::path name;      // as the user gave it, for messages
  std::filesystem::path resolved;  // absolute, links resolved as far as they exist
  dev_t device = 0;
  ino_t inode = 0;
  bool looked_at = false;  // device and inode are known
};

// Absolute, with every link that exists resolved: two spellings of one
// place give one name.
std::filesystem::path resolved_path(const std::filesystem::path& path);

// Notes a file the run reads. One that cannot be looked at is still noted by
// its resolved name.
void note_input_file(const std::filesystem::path& path);

// Reads a file the user gave the run (as read_file_prefix) and notes it as
// an input.
Expected<std::string, int> read_input_file(const std::filesystem::path& path, std::size_t limit);

// The input that writing `target` would replace: the same file, or the same
// resolved name; nothing when it is no input.
std::optional<InputFile> input_at(const std::filesystem::path& target);

// Every input noted so far, in the order noted.
std::vector<InputFile> input_files();

// "could not write {target}: it is {input}, which this run reads".
std::string input_clash_text(const std::filesystem::path& target, const std::filesystem::path& input);

// The variable that hands a course's inputs to its lessons' runs.
inline constexpr const char* kRunInputsVariable = "ZUMIRA_RUN_INPUTS";

// Puts the inputs noted so far into this process's environment, for the
// runs it starts.
void hand_inputs_to_children();

// Notes the inputs a starting run was handed and removes the variable, so
// that the programs this run starts do not see it.
void take_inputs_from_parent();

// For tests: forgets every input.
void forget_input_files();

} // namespace zu::desktop::process
