//===- write_file.h - Files written whole or not at all ---------------------===//
//
// Everything the program writes for the user (screenshots, state reports,
// frame lists) goes beside its name first and is renamed over it: a failure
// leaves neither a partial file nor a damaged old one.
//
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zu::desktop::process {

// The error number on failure.
std::optional<int> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

} // namespace zu::desktop::process
