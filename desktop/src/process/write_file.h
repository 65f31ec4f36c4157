//===- write_file.h - Files written whole or not at all ---------------------===//
//
// Everything the program writes for the user (screenshots, state reports,
// frame lists) goes beside its name first and is renamed over it: a failure
// leaves neither a partial file nor a damaged old one.
//
#pragma once

#include <filesystem>
#include <string_view>

#include "zu/base/result.h"

namespace zu::desktop::process {

// Nothing on success; the error number on failure.
Expected<Ok, int> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

} // namespace zu::desktop::process
