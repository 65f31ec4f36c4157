//===- output_lines.h - Lines on standard output that must arrive ---------===//
//
// Reply lines, a course's lesson lines and closing lines are what a reader
// of standard output acts on: one that cannot be written (a full disk, a
// closed pipe; the broken-pipe signal is ignored) is a failure of the run,
// said on standard error, never a silent success.
//
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

namespace zu::desktop::process {

// Writes `line` and "\n" to `out` under the stream's lock and flushes it;
// the system's error number when any of it did not reach the stream's file
// (EIO when the stream gives none).
std::optional<int> write_output_line(std::FILE* out, std::string_view line);

// Writes the whole text to `out` and flushes it: the system's error number
// when any of it did not reach the stream's file (EIO when none is given).
std::optional<int> write_output(std::FILE* out, std::string_view text);

// Whatever a stream was given that never reached its file: a write or the
// final flush failed (its error number, EIO when none is known).
std::optional<int> stream_lost_output(std::FILE* stream);

// "could not write {what} to standard output: {error}" and a newline on
// `err`, flushed. A writer that lost a line writes no more lines, so this
// is said once.
void report_lost_output(std::string_view what, int error_number, std::FILE* err = stderr);

} // namespace zu::desktop::process
