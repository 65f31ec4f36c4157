//===- processes.cpp - This machine's processors and processes ------------===//

#include "process/processes.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "process/read_file.h"

namespace zu::desktop::process {

namespace {

// The threads of the processes whose real user is `user`, as /proc tells
// them now; a process that ends while it is read counts for nothing.
unsigned long threads_of_user(uid_t user) {
  unsigned long threads = 0;
  each_process([&](pid_t, const std::filesystem::path& folder) {
    // The status file is read whole or not at all as far as the count goes: a process that has
    // ended, or a text lacking either field, adds nothing.
    const Expected<std::string, int> status = read_file_prefix(folder / "status", 16384);
    if (!status.ok()) return;
    const std::string& text = status.value();
    // The leading newline ties the match to the start of a line, so the same word inside another
    // field's value is not taken for the field.
    const std::size_t uid_at = text.find("\nUid:");
    const std::size_t threads_at = text.find("\nThreads:");
    long real_user = -1;
    unsigned long count = 0;
    if (uid_at == std::string::npos || threads_at == std::string::npos ||
        std::sscanf(text.c_str() + uid_at, "\nUid: %ld", &real_user) != 1 ||
        std::sscanf(text.c_str() + threads_at, "\nThreads: %lu", &count) != 1) {
      return;
    }
    // The first number on the Uid line is the real user; the effective one follows it and is not
    // read.
    if (real_user == static_cast<long>(user)) threads += count;
  });
  return threads;
}

} // namespace

std::optional<unsigned> available_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask comes first, since a process pinned to 2 of 8 processors can use only 2. The
  // count of processors online is the fallback when the mask cannot be read, for instance because
  // the machine has more than cpu_set_t holds.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (n > 0) return static_cast<unsigned>(std::min<long>(n, 1 << 20));
  return std::nullopt;
}

void each_process(const std::function<void(pid_t, const std::filesystem::path&)>& visit) {
  std::error_code error;
  // With the error code given, a /proc that cannot be opened yields an empty range instead of an
  // exception, and `visit` is not called.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Process folders are the all-digit names. Nine digits at most keep the number within a 32-bit
    // pid_t, so neither stol nor the cast can overflow.
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) continue;
    visit(static_cast<pid_t>(std::stol(name)), entry.path());
  }
}

// Eight cores give 16 + 2 * 8 = 32.
unsigned window_threads(unsigned cores) { return 16 + 2 * cores; }

TextResult<Ok> thread_room(unsigned needed) {
  struct rlimit limit {};
  // A limit that cannot be read counts as room, and /proc is walked only when a limit applies.
  if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || ::getuid() == 0) return Ok{};
  const unsigned long running = threads_of_user(::getuid());
  // Reaching the limit exactly is still room: with a limit of 100 and 32 needed, 68 running passes
  // and 69 does not.
  if (running + needed <= limit.rlim_cur) return Ok{};
  return error_text(fmt::format("the process limit allows this user {} processes and threads, {} of them running, "
                                "and the window may start {} more",
                                static_cast<unsigned long long>(limit.rlim_cur), running, needed));
}

} // namespace zu::desktop::process
