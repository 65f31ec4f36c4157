//===- entry.h - The program's main routine and its command line -----------===//
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zu::desktop {

// The six lines of --help, each ending in a newline.
std::string usage_text();

// Reads the arguments (after the program name), opens the window and returns
// the process's exit status.
int run_main(const std::vector<std::string>& args);

// Runs main_fn; a panic that unwinds out of it becomes status 101.
int run_main_guarded(const std::function<int()>& main_fn);

} // namespace zu::desktop
