//===- entry.h - The program's main routine and its command line -----------===//
#pragma once

#include <atomic>
#include <cstdint>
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

// The six lines of --help, each ending in a newline.
std::string usage_text();

// --fps: an optional "+" then decimal digits, from 1 to 120; otherwise 30.
std::uint32_t parse_fps(const std::optional<std::string>& text);
// --scale: a 32-bit float from 0.5 to 4.0 inclusive, read without trimming.
std::optional<float> parse_scale(std::string_view text);
// --enlarge: an optional "+" then decimal digits, as an unsigned 64-bit integer.
std::optional<std::uint64_t> parse_enlarge(std::string_view text);

// The settings of a run with --record.
struct RecordSettings {
  std::string file;
  std::uint32_t fps = 30;
  double hold = 1.2;  // seconds
  bool pointer = true;
  bool frames = false;
};
RecordSettings record_options(const std::vector<std::string>& args);

// Reads the arguments (after the program name), opens the window and returns
// the process's exit status.
int run_main(const std::vector<std::string>& args);

// Runs main_fn; a panic that unwinds out of it becomes status 101.
int run_main_guarded(const std::function<int()>& main_fn);

} // namespace zu::desktop
