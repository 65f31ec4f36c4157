//===- entry.h - The program's main routine and its command line -----------===//
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zu::desktop {

// The process's exit status once the window has closed; the window side and
// the automation write it.
extern std::atomic<int> exit_status;

// The argument right after the first one equal to name; none when absent or last.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view name);
// True when any argument equals name, wherever it stands.
bool has_flag(const std::vector<std::string>& args, std::string_view name);

// "WxH" split at the first x or X, both sides trimmed and read as floats.
std::optional<std::pair<float, float>> parse_size(std::string_view text);

// Reads the arguments (after the program name), opens the window and returns
// the process's exit status.
int run_main(const std::vector<std::string>& args);

// Runs main_fn; a panic that unwinds out of it becomes status 101.
int run_main_guarded(const std::function<int()>& main_fn);

} // namespace zu::desktop
