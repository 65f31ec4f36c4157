//===- os_text.h - System error texts and paths as readable text ----------===//
//
// Messages about outside programs and files name the system's error and the
// paths involved. Both are worded once here so every caller agrees.
//
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zu::desktop::process {

// The system's description of an error number with the number itself:
// "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD (one per
// maximal subpart, as Python's decode("utf-8", "replace")); well-formed text
// comes back unchanged.
std::string lossy_utf8(std::string_view bytes);

// A path as it is written into a command line or a message.
inline std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

} // namespace zu::desktop::process
