//===- process_util.h - Running the program from tests ----------------------===//
//
// Defined in process_util.cpp, compiled once for each test program rather
// than in each of the many files that run the program.
//
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace zu::desktop::testing {

struct RunResult {
  int status = -1;          // exit status; -1 when a signal ended it
  int signal = 0;           // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

// The whole file as bytes; empty when it cannot be read.
std::string read_text(const std::filesystem::path& p);

// A fresh empty folder under the system's temporary folder.
std::filesystem::path fresh_folder(const std::string& stem);

// Whether the process runs no more: gone, or a zombie nobody has reaped yet.
bool process_ended(pid_t pid);
// Waits until it has ended: a state, not a time (the bound of a minute only
// keeps a fault from hanging the test). Whether it ended.
bool process_ends(pid_t pid);

// The current environment with changes: a value sets, none removes.
std::vector<std::string> environment_with(const std::map<std::string, std::optional<std::string>>& changes);

// Runs program with args and env, standard output and error captured; its
// standard input holds `input` (empty without one).
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, const std::optional<std::string>& input = {});

} // namespace zu::desktop::testing
