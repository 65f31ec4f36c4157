//===- os_text.cpp - System error texts and paths as readable text --------===//

#include "process/os_text.h"

#include <cstring>

#include <fmt/format.h>

#include "zu/base/utf8.h"

namespace zu::desktop::process {

std::string os_error_text(int error_number) {
  // strerror_r in its GNU form may return a static text instead of filling
  // the buffer; either way the result is what to show.
  char buffer[256];
  const char* text = ::strerror_r(error_number, buffer, sizeof buffer);
  return fmt::format("{} (os error {})", text, error_number);
}

std::string lossy_utf8(std::string_view bytes) {
  // Fast path: nearly every path and message is well-formed already.
  if (is_well_formed_utf8(bytes)) return std::string(bytes);
  return encode_utf8(decode_utf8(bytes));
}

} // namespace zu::desktop::process
