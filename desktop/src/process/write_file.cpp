#include "process/write_file.h"

#include "process/os_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace zu::desktop::process {

Expected<Ok, int> write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
  const std::string temp = path.string() + ".part-" + std::to_string(::getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return errno;
  int error_number = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) error_number = errno != 0 ? errno : EIO;
  if (std::fclose(f) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error_number = errno;
  if (error_number == 0) return Ok{};
  (void)std::remove(temp.c_str());
  return error_number;
}

std::string write_error_text(const std::filesystem::path& path, std::string_view error) {
  return "could not write " + path_text(path) + ": " + std::string(error);
}

std::string write_error_text(const std::filesystem::path& path, int error_number) {
  return write_error_text(path, os_error_text(error_number));
}

} // namespace zu::desktop::process
