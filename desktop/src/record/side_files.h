//===- side_files.h - Subtitles, chapter list and narration script --------===//
//
// When a recording stops, the timed texts it collected become files beside
// the video, named from its stem: "{stem}.srt", "{stem}.vtt",
// "{stem}.chapters.txt" and "{stem}.narration.txt". They are replaced
// together with the video, so no side file of an earlier recording stays
// beside a new one.
//
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "process/replacement_set.h"
#include "process/write_file.h"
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

// The side files a recording may have, by the ending after the stem.
inline constexpr std::string_view kSideFileEndings[] = {"srt", "vtt", "chapters.txt", "narration.txt"};

// Writes the subtitles, the chapter list and the narration script of the
// recording under temporary names into the set, each only when there is
// something to write, and puts the side names it leaves empty among the
// set's removed names; sets the reply's "subtitles", "chapters" and
// "narration" keys for what was written. The first file that cannot be
// written ends it with "could not write {path}: {error}" or "{path} is not a
// regular file"; nothing is renamed until the set is committed.
TextResult<Ok> write_captions(const Recorder& recorder, const std::filesystem::path& video, JsonValue& reply,
                              process::ReplacementSet& set);
// The same, the set committed at once: the earlier side files are replaced
// or removed together, or all left as they were.
TextResult<Ok> write_captions(const Recorder& recorder, const std::filesystem::path& video, JsonValue& reply);

} // namespace zu::desktop::record
