//===- timed_ops.cpp - Recording operations that take video time ----------===//

#include "record/timed_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "record/compose.h"
#include "narrate/timing.h"
#include "zu/base/text.h"

namespace zu::desktop::record {

namespace {

TextResult<Ok> record_frames(Recorder& recorder, std::uint64_t n) {
  for (std::uint64_t i = 0; i < n; ++i) {
    TRY(record_frame(recorder));
  }
  return Ok{};
}

// The view a zoom ends on.
WindowRect zoom_target(const std::optional<WindowRect>& region) {
  if (!region) return {0.0f, 0.0f, 1.0f, 1.0f};
  const auto [x, y, w, h] = *region;
  const float b = std::min(std::max({w * 1.16f, 0.32f, h * 1.16f}), 1.0f);
  // Raised to 0 first, then lowered to 1 - b: a region past the right or
  // bottom edge still ends inside the window.
  const auto place = [b](float origin) {
    float o = origin;
    if (o < 0.0f) o = 0.0f;
    if (o > 1.0f - b) o = 1.0f - b;
    return o;
  };
  return {place(x + w / 2.0f - b / 2.0f), place(y + h / 2.0f - b / 2.0f), b, b};
}

} // namespace

TextResult<Ok> record_for_ms(Recorder& recorder, std::uint64_t ms) {
  return record_frames(recorder, narrate::frames_for_seconds(static_cast<float>(ms) / 1000.0f, recorder.fps));
}

TextResult<Ok> record_for_seconds(Recorder& recorder, float seconds) {
  return record_frames(recorder, narrate::frames_for_seconds(std::max(seconds, 0.0f), recorder.fps));
}

TextResult<Ok> start_chapter(Recorder& recorder, std::string_view title) {
  // The narration still speaking finishes before the chapter begins.
  while (recorder.frame_count < recorder.narration_until) {
    TRY(record_frame(recorder));
  }
  add_chapter_mark(recorder, title);
  return Ok{};
}

void add_chapter_mark(Recorder& recorder, std::string_view title) {
  const std::string_view trimmed = trim_white_space(title);
  if (trimmed.empty()) return;
  recorder.chapters.push_back(ChapterMark{recorder.frame_count, std::string(trimmed)});
}

TextResult<Ok> zoom_to_region(Recorder& recorder, std::optional<WindowRect> region, float seconds) {
  const WindowRect target = zoom_target(region);
  const std::uint64_t n = std::max<std::uint64_t>(narrate::frames_for_seconds(std::max(seconds, 0.0f), recorder.fps), 1);
  const WindowRect from = recorder.view_rect;
  // Eased from the view on screen to the target, smoothstep in time.
  for (std::uint64_t k = 1; k <= n; ++k) {
    const float g = std::min(static_cast<float>(k) / static_cast<float>(n), 1.0f);
    const float e = (3.0f - 2.0f * g) * g * g;
    for (std::size_t i = 0; i < 4; ++i) recorder.view_rect[i] = from[i] + e * (target[i] - from[i]);
    TRY(record_frame(recorder));
  }
  recorder.view_rect = target;
  return Ok{};
}

TextResult<Ok> record_highlight(Recorder& recorder, WindowRect rect, float seconds) {
  const std::uint64_t n = narrate::frames_for_seconds(std::max(seconds, 0.0f), recorder.fps);
  // The end saturates: a ring of the largest count lasts the recording.
  constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t end = n > kLast - recorder.frame_count ? kLast : recorder.frame_count + n;
  recorder.highlight = HighlightRing{rect, recorder.frame_count, end};
  return record_frames(recorder, n);
}

} // namespace zu::desktop::record
