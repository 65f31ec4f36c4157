//===- write_file.h - Files written whole or not at all ---------------------===//
//
// Everything the program writes for the user (screenshots, state reports,
// frame lists) goes beside its name first and is renamed over it: a failure
// leaves neither a partial file nor a damaged old one. A name taken by a
// FIFO, a device, a socket or a folder is never renamed over: the user named
// that node, and turning it into a regular file would break whatever uses it.
//
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zu/base/result.h"

namespace zu::desktop::process {

// Why a whole-file write failed: the system's error, or a name that is
// taken by something other than a regular file.
struct WriteFailure {
  int error_number = 0;
  bool not_regular = false;
};

// Nothing on success. A name that exists and is neither a regular file nor
// a symbolic link is refused before anything is written (a link is replaced
// by the file, as any rename does).
Expected<Ok, WriteFailure> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// "{path} is not a regular file" when the name exists as a FIFO, a device, a
// socket or a folder; nothing for a regular file, a symbolic link or a free
// name. For the steps whose file another program writes (the video) and
// those that refuse before their work (a screenshot).
std::optional<std::string> not_a_regular_file(const std::filesystem::path& path);

// "could not write {path}: {error}", the words of every failed write.
std::string write_error_text(const std::filesystem::path& path, std::string_view error);
std::string write_error_text(const std::filesystem::path& path, int error_number);
// The same for a failed whole-file write; a refused name gives
// "{path} is not a regular file".
std::string write_error_text(const std::filesystem::path& path, const WriteFailure& failure);
// The failure's reason alone: "not a regular file" or the system's error.
std::string write_failure_reason(const WriteFailure& failure);

} // namespace zu::desktop::process
