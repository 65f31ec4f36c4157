//===- read_file.cpp - Files read with a bound ----------------------------===//

#include "process/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "process/os_text.h"

namespace zu::desktop::process {

namespace {

// Reads the open file up to `limit`, then closes it.
Expected<std::string, int> read_and_close(int fd, std::size_t limit) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

} // namespace

Expected<std::string, int> read_file_prefix(const std::filesystem::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  return read_and_close(fd, limit);
}

std::string read_failure_reason(const ReadFailure& failure) {
  return failure.not_regular ? "it is not a regular file" : os_error_text(failure.error_number);
}

Expected<std::string, ReadFailure> read_regular_file(const std::filesystem::path& path, std::size_t limit) {
  // A socket cannot be opened at all: it is told for what it is first.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return ReadFailure{errno, false};
  if (!S_ISREG(info.st_mode)) return ReadFailure{0, true};
  // Opened without waiting, and looked at again: a FIFO put at the name
  // since must not hold the run.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ReadFailure{errno, false};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadFailure{0, true};
  }
  Expected<std::string, int> bytes = read_and_close(fd, limit);
  if (!bytes.ok()) return ReadFailure{bytes.error(), false};
  return std::move(bytes).value();
}

} // namespace zu::desktop::process
