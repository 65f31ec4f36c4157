//===- side_files.h - Subtitles, chapter list and narration script --------===//
//
// When a recording stops, the timed texts it collected become files beside
// the video, named from its stem: "{stem}.srt", "{stem}.vtt",
// "{stem}.chapters.txt" and "{stem}.narration.txt". Each is written whole
// (temporary name, then rename), so a reader never sees half a file.
//
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "record/recorder.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::record {

// The video's file name replaced by "{stem}.{ending}" ("video" when the path
// has no file name): "talks/lesson-1.mp4", "srt" -> "talks/lesson-1.srt".
std::filesystem::path sibling_path(const std::filesystem::path& video, std::string_view ending);

// "HH:MM:SS,mmm" ("." in place of "," for WebVTT); negative counts as 0.
std::string subtitle_time(double seconds, char separator);

// "M:SS" below an hour, "H:MM:SS" from an hour on; whole seconds, rounded down.
std::string clock_time(double seconds);

// Writes the subtitles, the chapter list and the narration script of the
// recording beside the video, each only when there is something to write,
// and sets the reply's "subtitles", "chapters" and "narration" keys for what
// was written. The first file that cannot be written ends it with
// "could not write {path}: {error}" (files already written stay).
TextResult<Ok> write_captions(const Recorder& recorder, const std::filesystem::path& video, JsonValue& reply);

} // namespace zu::desktop::record
