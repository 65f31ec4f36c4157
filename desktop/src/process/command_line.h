//===- command_line.h - Reading the program's arguments -------------------===//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zu::desktop::process {

// The options that take one value: each is given at most once, and never
// without its value ("--only", which may name several lessons, is not
// among them).
inline constexpr std::string_view kSingleValueOptions[] = {
    "--open", "--theme", "--ask",    "--size", "--renderer", "--screenshot", "--enlarge",
    "--script", "--out", "--record", "--fps",  "--do",       "--course",     "--scale"};

// Why the command line cannot be read as the user meant it: "{option} is
// given twice ({first} and {second}); a run takes one" or "{option} needs a
// value". Nothing when every single-value option is given once with its
// value. The value after an option is never read as an option itself.
std::optional<std::string> command_line_fault(const std::vector<std::string>& args);

// The argument right after the first one equal to name; none when absent or last.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view name);
// True when any argument equals name, wherever it stands.
bool has_flag(const std::vector<std::string>& args, std::string_view name);

// "WxH" split at the first x or X, both sides trimmed and read as floats.
std::optional<std::pair<float, float>> parse_size(std::string_view text);

// --fps: an optional "+" then decimal digits, from 1 to 120; otherwise 30.
std::uint32_t parse_fps(const std::optional<std::string>& text);
// --scale: a 32-bit float from 0.5 to 4.0 inclusive, read without trimming.
std::optional<float> parse_scale(std::string_view text);
// --enlarge: an optional "+" then decimal digits, as an unsigned 64-bit integer.
std::optional<std::uint64_t> parse_enlarge(std::string_view text);

} // namespace zu::desktop::process
