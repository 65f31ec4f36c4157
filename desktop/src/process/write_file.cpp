#include "process/write_file.h"

#include "process/os_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace zu::desktop::process {

namespace {

// lstat, not stat: a link is the user's name for another file, and renaming
// over it replaces the link alone.
bool names_a_non_regular_file(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  return !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode);
}

} // namespace

Expected<Ok, WriteFailure> write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
  if (names_a_non_regular_file(path)) return WriteFailure{0, true};
  const std::string temp = path.string() + ".part-" + std::to_string(::getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return WriteFailure{errno, false};
  int error_number = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) error_number = errno != 0 ? errno : EIO;
  if (std::fclose(f) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error_number = errno;
  if (error_number == 0) return Ok{};
  (void)std::remove(temp.c_str());
  return WriteFailure{error_number, false};
}

std::optional<std::string> not_a_regular_file(const std::filesystem::path& path) {
  if (!names_a_non_regular_file(path)) return std::nullopt;
  return path_text(path) + " is not a regular file";
}

std::string write_error_text(const std::filesystem::path& path, std::string_view error) {
  return "could not write " + path_text(path) + ": " + std::string(error);
}

std::string write_error_text(const std::filesystem::path& path, int error_number) {
  return write_error_text(path, os_error_text(error_number));
}

std::string write_error_text(const std::filesystem::path& path, const WriteFailure& failure) {
  if (failure.not_regular) return path_text(path) + " is not a regular file";
  return write_error_text(path, failure.error_number);
}

std::string write_failure_reason(const WriteFailure& failure) {
  return failure.not_regular ? "not a regular file" : os_error_text(failure.error_number);
}

} // namespace zu::desktop::process
