//===- command_line.h - Reading the program's arguments -------------------===//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zu::desktop::process {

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
