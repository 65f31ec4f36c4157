//===- output_lines.cpp - Lines on standard output that must arrive -------===//

#include "process/output_lines.h"

#include <cerrno>
#include <string>

#include "process/os_text.h"

namespace zu::desktop::process {

std::optional<int> write_output(std::FILE* out, std::string_view text) {
  ::flockfile(out);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool flushed = std::fflush(out) == 0;
  const int error_number = errno != 0 ? errno : EIO;
  ::funlockfile(out);
  if (written && flushed) return std::nullopt;
  return error_number;
}

std::optional<int> stream_lost_output(std::FILE* stream) {
  errno = 0;
  const bool flushed = std::fflush(stream) == 0;
  const int error_number = errno != 0 ? errno : EIO;
  if (flushed && std::ferror(stream) == 0) return std::nullopt;
  return error_number;
}

std::optional<int> write_output_line(std::FILE* out, std::string_view line) {
  ::flockfile(out);
  errno = 0;
  bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  written = written && std::fputc('\n', out) != EOF;
  // A line that stays in the buffer has not arrived: the flush tells.
  written = std::fflush(out) == 0 && written;
  const int error_number = errno != 0 ? errno : EIO;
  ::funlockfile(out);
  if (written) return std::nullopt;
  return error_number;
}

void report_lost_output(std::string_view what, int error_number, std::FILE* err) {
  const std::string message =
      "could not write " + std::string(what) + " to standard output: " + os_error_text(error_number) + "\n";
  (void)std::fputs(message.c_str(), err);
  (void)std::fflush(err);
}

} // namespace zu::desktop::process
