//===- lesson_runner.h - One lesson of a course, recorded by a child run ----===//
//
// A lesson is recorded by this same program, started once per lesson on a
// script that the runner writes into the lesson's own folder: the course's
// shared defaults with the lesson's own settings laid over them, every file
// path inside made absolute (the child would otherwise resolve a relative
// path a second time, against the lesson folder). The child's reply lines
// are the only channel back: each is copied into the lesson's log while the
// runner watches for the first failed step and for the recording's result.
//
// The child runs under the lesson limit of the time-limit table; past it
// its process group is asked to end, then killed, so a hung lesson fails
// instead of holding up the course for ever. Everything the run makes is on
// a record of the course's too (run_records.h): once the run has ended,
// however it ended, nothing it made is left.
//
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/folder_handle.h"
#include "process/time_limits.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::course {

// What a lesson run starts. The defaults are the real ones; tests name small
// stand-in programs.
struct LessonTools {
  // The program run as the lesson's child; empty: this program itself.
  std::filesystem::path program;
  std::chrono::milliseconds limit = process::kLessonRunLimit;
  // How long the run has to end on its own once asked to (process::kLessonEndGrace).
  std::chrono::milliseconds grace = process::kLessonEndGrace;
  // Finds ffmpeg for the thumbnail and the contact sheet; empty:
  // record::ffmpeg_available.
  std::function<std::optional<std::string>()> find_ffmpeg;
};

// The lesson's name and the script its child run is given.
struct PreparedLesson {
  std::string slug;
  JsonValue script;
  // The files of the user's that the lesson reads: its script file, the
  // narration's pronunciation list and voice.
  std::vector<std::filesystem::path> inputs;
};

// Every file a lesson named `slug` writes into its folder, by the ending
// after the slug: its script and log, the recording and its side files, the
// narration track, the pictures and the metadata; with what each is among
// the run's outputs ("the {what} of lesson {slug}"). The course writes
// some itself; the others its lesson's run records.
struct LessonFile {
  std::string_view ending;
  std::string_view what;
  bool by_the_course = false;
};
inline constexpr LessonFile kLessonFiles[] = {
    {".script.json", "script", true},       {".log.jsonl", "log", true},
    {".mp4", "video"},                      {".srt", "subtitles"},
    {".vtt", "subtitles"},                  {".chapters.txt", "chapter list"},
    {".narration.txt", "narration script"}, {".narration.wav", "narration track"},
    {".thumbnail.png", "thumbnail", true},  {".contact.png", "contact sheet", true},
    {".metadata.json", "metadata", true}};

// "the folder of lesson {slug}", "the {what} of lesson {slug}": a lesson's
// outputs, as the run names them.
std::string lesson_folder_output(std::string_view slug);

// Why a prepared lesson is refused before anything of it is made, in the
// words of its failure: its recording asks for frames (a course makes a
// video of each lesson, and takes its pictures from it), its clip cache
// lies outside the output folder, or a step names a file outside the
// lesson's folder, by an absolute name elsewhere or by climbing out with ".."
// ("lesson {slug}: step {n}: {step} (could not write {file}: it is outside
// {folder}, ...)", the steps counted from 1 as the lesson lists them).
// Everything of a lesson lies in its folder; nothing when it may run.
std::optional<std::string> lesson_refusal(const PreparedLesson& prepared, const std::filesystem::path& output_folder);
std::string lesson_file_output(const LessonFile& file, std::string_view slug);

// Works out the lesson script from the lesson entry, its script file (read
// here, and noted as an input of the run) or inline "steps", and the
// course's "defaults". `course_folder` and `output_folder` are taken as
// absolute (the caller makes them so), so every path the script holds is
// absolute. Writes nothing.
TextResult<PreparedLesson> prepare_lesson(const JsonValue& course, const JsonValue& lesson,
                                          const std::filesystem::path& course_folder,
                                          const std::filesystem::path& output_folder);

// Builds one lesson into output_folder/{slug}: the script, the child run and
// its log, then the pictures, the metadata and the summary (lesson_outputs.h).
// `position` counts from 1 over every entry of the course's "lessons";
// `total` is their number. Relative folders are made absolute first. The
// summary, or the message the course runner prints for the lesson.
TextResult<JsonValue> run_lesson(const JsonValue& course, const JsonValue& lesson, std::uint64_t position,
                                 std::uint64_t total, const std::filesystem::path& course_folder,
                                 const std::filesystem::path& output_folder, bool headless,
                                 const LessonTools& tools = {});

// Where a course's lesson is written: the output folder the course checked,
// held open (everything of the lesson is written through it, so a folder
// moved away since and a link in its place change nothing), and the hold of
// the lesson's folder that its run is handed ("{device}:{inode}", empty:
// none).
struct LessonPlace {
  const process::FolderHandle& out;
  std::string handed_holds;
};
// The same, in the folder held open. A folder removed while the lesson ran
// fails it with "lesson {slug}: {folder} is gone: it was removed while this
// run wrote into it".
TextResult<JsonValue> run_lesson(const JsonValue& course, const JsonValue& lesson, std::uint64_t position,
                                 std::uint64_t total, const std::filesystem::path& course_folder,
                                 const LessonPlace& place, bool headless, const LessonTools& tools);

} // namespace zu::desktop::course
