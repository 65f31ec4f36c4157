//===- read_file.h - Files read with a bound ---------------------------------===//
//
// Files the user names (scripts, pronunciation lists, voice clips, pictures)
// are read with a bound, so /dev/zero or a huge file cannot exhaust memory,
// and without blocking on open, so a named pipe without a writer reads as
// empty instead of freezing the window. A file named inside another (a
// lesson's script in a course, a pronunciation list in a script) must be a
// regular file: a pipe with a writer (/dev/stdin, /proc/self/fd/0), a
// device or a folder there would hold the run, or read as something else.
//
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "zu/base/result.h"

namespace zu::desktop::process {

// The file's bytes up to `limit` (a caller that must refuse a larger file
// asks for one byte more and checks the size); the error number when it
// cannot be opened or read.
Expected<std::string, int> read_file_prefix(const std::filesystem::path& path, std::size_t limit);

// Why a regular file could not be read: the system's error, or that the
// name (its links followed) is no regular file.
struct ReadFailure {
  int error_number = 0;
  bool not_regular = false;
};
// "it is not a regular file", or the system's error text.
std::string read_failure_reason(const ReadFailure& failure);

// The same as read_file_prefix for a regular file only; anything else is
// refused before a byte is read, without waiting on it.
Expected<std::string, ReadFailure> read_regular_file(const std::filesystem::path& path, std::size_t limit);

} // namespace zu::desktop::process
