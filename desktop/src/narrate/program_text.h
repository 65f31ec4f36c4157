//===- program_text.h - What an outside program's failure is reported with ===//
#pragma once

#include <string>
#include <string_view>

namespace zu::desktop::narrate {

// The last line of a program's standard error: the text read as UTF-8 (ill-
// formed sequences replaced), trimmed of white space at both ends, then the
// part after its last "\n" (the whole text when it has none).
std::string last_error_line(std::string_view standard_error);

} // namespace zu::desktop::narrate
