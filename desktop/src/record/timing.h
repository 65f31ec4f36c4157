//===- timing.h - How long a text takes to read ----------------------------===//
#pragma once

#include <string_view>

namespace zu::desktop::record {

// Seconds a caption stays up when its step names none: words / 2.6 + 1, at
// least 2.5 (words: runs of characters that are not white space).
float estimate_speech_seconds(std::string_view text);

} // namespace zu::desktop::record
