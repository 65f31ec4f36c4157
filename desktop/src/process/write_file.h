//===- write_file.h - Files written whole or not at all ---------------------===//
//
// Everything the program writes for the user (screenshots, state reports,
// frame lists) goes beside its name first and is renamed over it: a failure
// leaves neither a partial file nor a damaged old one.
//
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "zu/base/result.h"

namespace zu::desktop::process {

// Nothing on success; the error number on failure.
Expected<Ok, int> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// "could not write {path}: {error}", the words of every failed write.
std::string write_error_text(const std::filesystem::path& path, std::string_view error);
std::string write_error_text(const std::filesystem::path& path, int error_number);

} // namespace zu::desktop::process
