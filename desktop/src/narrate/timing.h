//===- timing.h - Seconds as video frames, and how long a text takes to read ===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zu::desktop::narrate {

// The runs of characters that are not Unicode white space.
std::size_t word_count(std::string_view text);

// Seconds a caption stays up when its step names none: words / 2.6 + 1, at
// least 2.5.
float estimate_speech_seconds(std::string_view text);

// The frames that `seconds` of video take: seconds times fps in single
// precision, halves rounded away from zero; negative or NaN gives 0, a count
// beyond the 64-bit range the largest count.
std::uint64_t frames_for_seconds(float seconds, std::uint32_t fps);

} // namespace zu::desktop::narrate
