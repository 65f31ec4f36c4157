//===- timed_ops.h - Recording operations that take video time -------------===//
//
// The step scheduler lets time pass in the video through these: holds, timed
// waits, chapters that wait for the narration, zooms and highlight rings.
// Each records its frames through record_frame, so everything drawn on the
// way advances with them, and stops at the first frame that fails, returning
// that frame's error unchanged (frames already written stay counted).
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/recorder.h"

namespace zu::desktop::record {

// round(fps * ms / 1000) frames.
TextResult<Ok> record_for_ms(Recorder& recorder, std::uint64_t ms);

// round(max(seconds, 0) * fps) frames.
TextResult<Ok> record_for_seconds(Recorder& recorder, float seconds);

// Lets the narration still speaking finish, then marks a chapter at the
// current frame. On a frame error no chapter is added.
TextResult<Ok> start_chapter(Recorder& recorder, std::string_view title);

// Appends {frame_count, title trimmed} to the chapters unless the trimmed
// title is empty.
void add_chapter_mark(Recorder& recorder, std::string_view title);

// Eases the view onto the region (fractions of the window), enlarged by 16%,
// at least 0.32 and at most the whole window, kept inside it; without a
// region back to the whole window. Takes max(round(fps * seconds), 1)
// frames; on an error the view stays where it got to.
TextResult<Ok> zoom_to_region(Recorder& recorder, std::optional<WindowRect> region, float seconds);

// Rings the rectangle for round(max(seconds, 0) * fps) frames, replacing any
// ring in progress.
TextResult<Ok> record_highlight(Recorder& recorder, WindowRect rect, float seconds);

} // namespace zu::desktop::record
