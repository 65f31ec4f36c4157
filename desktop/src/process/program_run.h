//===- program_run.h - An outside program run to its end, and its report --===//
//
// ffmpeg (encoding, measuring, mixing, frame grabs) and the probes that read
// its files back are run here, so one failure reads the same wherever it
// happens: the program's exit status and the last line of its standard
// error.
//
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "process/run_program.h"
#include "zu/base/text_result.h"

namespace zu::desktop::process {

// The last line of a program's standard error: the text read as UTF-8 (ill-
// formed sequences replaced), trimmed of white space at both ends, then the
// part after its last line end ("\n" or "\r": ffmpeg ends its progress lines
// with "\r"); the whole text when it has none.
std::string last_error_line(std::string_view standard_error);

// How a program that ran to its end ended.
struct ProgramEnd {
  ExitStatus status;
  std::string error_text;  // its standard error, read as UTF-8
  std::string last_line;   // last_error_line of it
  std::string output;      // its standard output, when it was kept
};

// Runs the argument vector (standard input on the null device, standard
// error captured, standard output kept or dropped) under the time limit.
enum class Output : bool { Drop, Keep };
Expected<ProgramEnd, RunError> run_to_end(std::vector<std::string> argv, std::chrono::milliseconds limit,
                                          Output output = Output::Drop);

// Why a run gave no status, `name` standing for the program as messages
// call it ("ffmpeg"): "could not start {name}: {system}", "{name} did not
// finish within {} s", "{name}: {system}".
std::string run_error_text(std::string_view name, const RunError& error);

// "{name} failed ({status}): {last line}", the words of a program that ended
// unsuccessfully.
std::string failed_text(std::string_view name, const ProgramEnd& end);

// ffmpeg run with the arguments after the program: its standard error when
// it succeeded, else failed_text.
TextResult<std::string> run_ffmpeg(const std::string& program, const std::vector<std::string>& args,
                                   std::chrono::milliseconds limit);

// ffprobe for a given ffmpeg: "ffprobe" beside a program named by its path,
// else the one on the PATH.
std::string ffprobe_for(const std::string& ffmpeg);

// The text with every occurrence of the temporary's path replaced by the
// user's name for it: an outside program names the file it was given, and
// the user knows only the name the file will have.
std::string with_user_name(std::string text, std::string_view temporary, std::string_view target);

// Why an outside program did not make a whole `temporary` for `target`,
// naming the target: "could not write {target}: No space left on device"
// when the file system is full (the program's own words are then about a
// consequence, such as a cut file it cannot read back), else the message
// with the temporary's name put right.
std::string program_write_failure(std::string message, const std::filesystem::path& temporary,
                                  const std::filesystem::path& target);

} // namespace zu::desktop::process
