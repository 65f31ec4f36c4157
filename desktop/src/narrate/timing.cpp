//===- timing.cpp - Seconds as video frames, and how long a text takes to read --===//

#include "narrate/timing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::narrate {

std::size_t word_count(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size();) {
    const bool space = is_white_space(utf8_next(text, i));
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

float estimate_speech_seconds(std::string_view text) {
  return std::max(static_cast<float>(word_count(text)) / 2.6f + 1.0f, 2.5f);
}

std::uint64_t frames_for_seconds(float seconds, std::uint32_t fps) {
  const float n = std::round(seconds * static_cast<float>(fps));
  if (!(n > 0.0f)) return 0;
  // 2^64 is the first float past the range.
  if (n >= 18446744073709551616.0f) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(n);
}

} // namespace zu::desktop::narrate
