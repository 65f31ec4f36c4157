//===- output_lines.h - Lines on standard output that must arrive ---------===//
//
// Reply lines, a course's lesson lines and closing lines are what a reader
// of standard output acts on: one that cannot be written (a full disk, a
// closed pipe; the broken-pipe signal is ignored) is a failure of the run,
// said on standard error, never a silent success. So is a text standard
// error does not take: the closing line that follows says "ok": false.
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

// Standard error carries what the user must read (a refusal, a silent
// narration, a file lost to a killed run): a text that does not reach it is
// a failure of the run, as a lost reply is. Every write to it goes through
// here: the whole text and a flush, false when any of it was lost. A
// standard error closed when the program started takes nothing (the
// program puts /dev/full at its descriptor, so that no file opened later
// takes it and the programs it starts fail their writes too).
bool write_error_output(std::string_view text);
// The same to `err`: through the checked writer when it is stderr.
bool write_error_output(std::FILE* err, std::string_view text);
// The error number of the first text standard error did not take.
std::optional<int> error_output_lost();
// "could not write to standard error: {error}", once a text was lost.
std::optional<std::string> error_output_lost_text();
// Standard error was closed when the program started.
void note_error_output_closed();

} // namespace zu::desktop::process
