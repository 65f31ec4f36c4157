//===- program_run.cpp - An outside program run to its end, and its report --===//

#include "process/program_run.h"

#include <cerrno>
#include <utility>

#include "process/os_text.h"
#include "process/write_file.h"
#include "zu/base/text.h"

namespace zu::desktop::process {

std::string last_error_line(std::string_view standard_error) {
  // Both views below point into this string, so it has to outlive them; the result is copied out
  // at the end.
  const std::string text = lossy_utf8(standard_error);
  // Trimming before the search drops a closing line end: "frame=1\rfailed\n" becomes
  // "frame=1\rfailed" and gives "failed", where the untrimmed text would give an empty line.
  const std::string_view trimmed = trim_white_space(text);
  const std::size_t end = trimmed.find_last_of("\r\n");
  const std::string_view line = end == std::string_view::npos ? trimmed : trimmed.substr(end + 1);
  return std::string(trim_white_space(line));
}

// An unsuccessful exit still comes back as a value, since the error side is only for runs that
// gave no status; callers have to check status themselves, as run_ffmpeg does.
Expected<ProgramEnd, RunError> run_to_end(std::vector<std::string> argv, std::chrono::milliseconds limit,
                                          Output output) {
  RunOptions options;
  options.argv = std::move(argv);
  options.out = output == Output::Keep ? Sink::Capture : Sink::Null;
  options.err = Sink::Capture;
  options.limit = limit;
  RunResult run = run_program(options);
  if (!run.ok()) return std::move(run).error();
  ProgramEnd end;
  end.status = run.value().status;
  end.error_text = lossy_utf8(run.value().err);
  end.last_line = last_error_line(end.error_text);
  end.output = std::move(run.value().out);
  return end;
}

std::string run_error_text(std::string_view name, const RunError& error) {
  switch (error.kind) {
    case RunError::Kind::Start: return "could not start " + std::string(name) + ": " + error.system_text;
    case RunError::Kind::TimedOut: return error.describe(name);
    // Shares the return below the switch, which also covers a value outside the enumerators.
    case RunError::Kind::Wait: break;
  }
  return std::string(name) + ": " + error.system_text;
}

// With nothing on standard error the text ends right after the colon and space.
std::string failed_text(std::string_view name, const ProgramEnd& end) {
  return std::string(name) + " failed (" + describe(end.status) + "): " + end.last_line;
}

TextResult<std::string> run_ffmpeg(const std::string& program, const std::vector<std::string>& args,
                                   std::chrono::milliseconds limit) {
  std::vector<std::string> argv;
  argv.reserve(args.size() + 1);
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  Expected<ProgramEnd, RunError> run = run_to_end(std::move(argv), limit);
  if (!run.ok()) return error_text(run_error_text("ffmpeg", run.error()));
  ProgramEnd& end = run.value();
  if (!end.status.success()) return error_text(failed_text("ffmpeg", end));
  // end refers into run, so the text is moved out instead of copied.
  return std::move(end.error_text);
}

std::string ffprobe_for(const std::string& ffmpeg) {
  const std::size_t slash = ffmpeg.rfind('/');
  if (slash == std::string::npos) return "ffprobe";
  // The slash is kept: "/opt/bin/ffmpeg" has its last one at 8, so the first 9 characters lead
  // "/opt/bin/ffprobe".
  return ffmpeg.substr(0, slash + 1) + "ffprobe";
}

std::string with_user_name(std::string text, std::string_view temporary, std::string_view target) {
  // An empty search text matches at every position, so the loop below would never end.
  if (temporary.empty()) return text;
  // The search resumes past the inserted name, so a target that contains the temporary is not
  // replaced again: "b.mp4" turned into "ab.mp4" at 0 continues from 6.
  for (std::size_t at = text.find(temporary); at != std::string::npos; at = text.find(temporary, at + target.size()))
    text.replace(at, temporary.size(), target);
  return text;
}

std::string program_write_failure(std::string message, const std::filesystem::path& temporary,
                                  const std::filesystem::path& target) {
  // Fullness is asked of the file system at this call, not read from the message, which is dropped
  // when it is full.
  if (file_system_full(temporary)) return write_error_text(target, ENOSPC);
  return with_user_name(std::move(message), path_text(temporary), path_text(target));
}

} // namespace zu::desktop::process
