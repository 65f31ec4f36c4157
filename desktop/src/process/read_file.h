//===- read_file.h - Files read with a bound ---------------------------------===//
//
// Files the user names (scripts, pronunciation lists, voice clips, pictures)
// are read with a bound, so /dev/zero or a huge file cannot exhaust memory,
// and without blocking on open, so a named pipe without a writer reads as
// empty instead of freezing the window.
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

} // namespace zu::desktop::process
