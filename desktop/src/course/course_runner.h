//===- course_runner.h - A course file turned into a folder of lessons -----===//
//
// `--course course.json --out folder [--headless] [--only id ...]`: every
// selected lesson is built in turn by the lesson runner, reported as one
// JSON line as it ends (flushed at once, so a reader can act on each lesson),
// and summed up in "course.json" and a closing line. A failing lesson never
// stops the next one.
//
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "course/lesson_runner.h"

namespace zu::desktop::course {

struct CourseStreams {
  std::FILE* out = stdout;  // the lesson lines and the closing line
  std::FILE* err = stderr;  // why a course could not start
};

// What "course.json" is among the run's outputs (run_outputs.h).
inline constexpr std::string_view kCourseSummaryOutput = "the course summary";

// The sum of the summaries' "seconds" (those that read as finite numbers)
// to whole milliseconds, halves away from zero; null should the sum overflow.
JsonValue course_total_seconds(const std::vector<JsonValue>& summaries);

// Status 0 when every selected lesson succeeded (none selected included),
// 1 when one failed or "course.json" could not be written (said on the error
// stream and as the closing line's "error", its "ok" false), a lesson's
// folder (any lesson's: the course settles the journals killed runs left in
// all of them first) holds a set that cannot be made whole, or a notice did
// not reach standard error (both said as the closing line's "error", and
// "course.json" says "ok": false), or a line could not be written to the
// output stream (said on the error stream; no lesson runs after it, and
// "course.json" says "ok": false), 2 when the course file
// cannot be read or has no "lessons" list, an output of the course would
// replace a file the course reads (the course file, a lesson's script, a
// pronunciation list or voice: "could not write {output}: it is {input},
// which this run reads"), two of its outputs are one ("could not write
// {lesson folder}: it is the clip cache of this run"), the output folder
// cannot be made or is not fit (a symbolic link, another user's, open to
// others), or another run holds a lesson's folder, course.json or a clip
// cache ("{name} is being written by another run of the program (process
// {pid})"): nothing is written then. While it runs the course holds its
// lessons' folders and course.json alone and its clip caches with the runs
// that share them; each lesson's run is handed the course's outputs, and
// writes over none of them, and the hold of its own folder. The output
// folder is held open once checked and written through its handle: moved
// away, with a link put at its name, it still takes every lesson and
// course.json; removed, it fails every lesson after with "could not make
// {out}/{name}: {out} is gone: it was removed while this run wrote into it".
int run_course(const std::string& course_path, const std::string& output_folder, bool headless,
               const std::vector<std::string>& only, const LessonTools& tools = {},
               const CourseStreams& streams = {});

} // namespace zu::desktop::course
