//===- lesson_outputs.h - What a recorded lesson is packaged into -----------===//
//
// After a lesson's child run has recorded it, the lesson gets what a video
// site asks for at upload: a thumbnail, a contact sheet, the description
// with its chapter list, and the metadata file; the course runner gets the
// lesson summary.
//
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zu/base/json.h"
#include "process/replacement_set.h"
#include "process/write_file.h"
#include "zu/base/text_result.h"

namespace zu::desktop::course {

// A lesson whose child run succeeded, as the output stage sees it.
struct RecordedLesson {
  const JsonValue* course = nullptr;  // the whole course file
  const JsonValue* lesson = nullptr;  // its entry in "lessons"
  std::uint64_t position = 0, total = 0;
  std::string slug;
  std::filesystem::path folder;  // the lesson folder
  // Where the child run recorded the video and its side files; empty: the
  // lesson folder itself.
  std::filesystem::path recorded;
  // The two folders held open, when the course holds them: everything is
  // written through them (null: opened by their names).
  const process::FolderHandle* folder_handle = nullptr;
  const process::FolderHandle* recorded_handle = nullptr;
  JsonValue reply;  // the last "recording" object of the run
  double run_seconds = 0.0;
};

// The names a recording gives the video and its side files, "{slug}" and
// these suffixes: they describe one recording and are replaced together.
inline constexpr std::string_view kRecordingSuffixes[] = {".mp4", ".srt", ".vtt", ".chapters.txt", ".narration.txt"};

// Adds to `set` every file the child run left in `recorded` (its own
// temporaries aside) under its name in `folder`, and removes the names of
// kRecordingSuffixes the recording did not fill, so that no side file of an
// earlier recording stays beside the new video. With `Take::OthersOnly` the
// video and its side files are left out (and nothing is removed): the files
// a failed run wrote besides its recording (screenshots, state reports).
// Error: "could not write {file}: {reason}" for a name that cannot take its
// file.
enum class Take : bool { All, OthersOnly };
TextResult<Ok> add_recording(const process::FolderHandle& recorded, const process::FolderHandle& folder,
                             std::string_view slug, process::ReplacementSet& set, Take take = Take::All);

// The upload description: the lesson's description trimmed, then (when the
// chapters may be listed and the list is not blank) a blank line, "Chapters"
// and the list, then (when the footer is not blank) a blank line and the
// footer.
std::string lesson_description(std::string_view description, std::string_view chapters, bool chapters_allowed,
                               std::string_view footer);

// Seconds to tenths, halves away from zero: 12.35 -> 12.4.
double round_to_tenths(double seconds);

// The video's length: the reply's "seconds" when it reads as a finite
// number, else 0.
double recorded_seconds(const JsonValue& reply);

// The time of the thumbnail's frame: "/thumbnail/at" of the lesson entry
// when it is a number, else 40 % of the length, held between 0 and 0.1 s
// before the end.
double thumbnail_time(const JsonValue& lesson, double length);

// The texts of the thumbnail: "/thumbnail/title" of the lesson entry, else
// its "title", else the slug; "/thumbnail/kicker", else "Lesson {position}
// of {total}".
std::string thumbnail_title(const JsonValue& lesson, std::string_view slug);
std::string thumbnail_kicker(const JsonValue& lesson, std::uint64_t position, std::uint64_t total);

// The metadata object, member by member; the files of the lesson folder are
// looked at for "files", "thumbnail_bytes" and the chapter list. With
// `new_thumbnail_bytes` the thumbnail and the contact sheet are those being
// written with the metadata, the thumbnail of that many bytes.
JsonValue lesson_metadata(const RecordedLesson& recorded,
                          std::optional<std::uint64_t> new_thumbnail_bytes = std::nullopt);

// The summary the course runner reports and sums up.
JsonValue lesson_summary(const RecordedLesson& recorded, const JsonValue& metadata);

// What the output stage made for a lesson, written with its recording.
struct LessonFiles {
  std::string thumbnail_png, sheet_png, metadata_json;
};

// The thumbnail, the contact sheet and the metadata with `made`'s bytes and
// the recording (add_recording, when it was made elsewhere), put in the
// lesson folder as one set: a failure leaves the earlier files as they
// were, and a kill at any point one whole set, the earlier or the new.
TextResult<Ok> place_lesson_files(const RecordedLesson& recorded, const LessonFiles& made);

// Why a lesson cannot be finished without ffmpeg.
inline constexpr std::string_view kNoFfmpeg = "ffmpeg is needed for a course (thumbnails, contact sheets)";

// The output stage: the thumbnail and the contact sheet drawn with `ffmpeg`
// (none: "ffmpeg is needed for a course (thumbnails, contact sheets)") and
// the metadata, written to "{slug}.thumbnail.png", "{slug}.contact.png" and
// "{slug}.metadata.json" together with the recording (add_recording, when it
// was made elsewhere): a failure anywhere leaves the earlier files as they
// were. The summary.
TextResult<JsonValue> finish_lesson(const RecordedLesson& recorded, const std::optional<std::string>& ffmpeg);

} // namespace zu::desktop::course
