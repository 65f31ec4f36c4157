/*
 * Counts a text's words in one pass and turns the count into seconds.
 */
#include "record/timing.h"

#include <algorithm>

#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::record {

float estimate_speech_seconds(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size();) {
    // utf8_next moves i on; the loop header does not.
    const bool space = is_white_space(utf8_next(text, i));
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  // Three words give about 2.15, raised to 2.5; four give about 2.54.
  return std::max(static_cast<float>(words) / 2.6f + 1.0f, 2.5f);
}

} // namespace zu::desktop::record
