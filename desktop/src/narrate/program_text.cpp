/*
 * Turns the raw standard error bytes into one line for a message; trimming before the newline
 * search keeps a trailing line break from giving an empty line.
 */
#include "narrate/program_text.h"

#include "process/os_text.h"
#include "zu/base/text.h"

namespace zu::desktop::narrate {

std::string last_error_line(std::string_view standard_error) {
  const std::string text = process::lossy_utf8(standard_error);
  const std::string_view trimmed = trim_white_space(text);
  const std::size_t newline = trimmed.rfind('\n');
  return std::string(newline == std::string_view::npos ? trimmed : trimmed.substr(newline + 1));
}

} // namespace zu::desktop::narrate
