//===- thread_room.cpp - Room for threads under the process limit -------===//

#include "process/thread_room.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fmt/format.h>

namespace zu::desktop::process {

namespace {

// The threads of the processes whose real user is `user`, as /proc tells
// them now; a process that ends while it is read counts for nothing.
unsigned long threads_of_user(uid_t user) {
  unsigned long threads = 0;
  std::error_code error;
  // If /proc cannot be opened, the loop does not run and the count stays 0, so only `needed` is
  // weighed against the limit.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Process folders are named by their number; taking /proc/self as well would count this
    // process twice.
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::FILE* status = std::fopen((entry.path() / "status").c_str(), "re");
    if (status == nullptr) continue;
    char line[256];
    long real_user = -1;
    unsigned long count = 0;
    // The Uid line lists the real user first, so one number is enough.
    while (std::fgets(line, sizeof line, status) != nullptr) {
      (void)(std::sscanf(line, "Uid: %ld", &real_user) == 1 || std::sscanf(line, "Threads: %lu", &count) == 1);
    }
    std::fclose(status);
    if (real_user == static_cast<long>(user)) threads += count;
  }
  return threads;
}

} // namespace

// With 8 cores this is 16 + 16 = 32.
unsigned window_threads(unsigned cores) { return 16 + 2 * cores; }

unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask can be smaller than the machine; the call fails where the kernel's mask
  // outgrows cpu_set_t, and the online count serves instead.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

TextResult<Ok> thread_room(unsigned needed) {
  struct rlimit limit {};
  // Linux does not hold root to this limit, and a limit that cannot be read blocks nothing.
  if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || ::getuid() == 0) return Ok{};
  const unsigned long running = threads_of_user(::getuid());
  // Reaching the limit exactly still fits: with a limit of 100 and 70 running, 30 more pass and 32
  // are refused.
  if (running + needed <= limit.rlim_cur) return Ok{};
  return error_text(fmt::format("the process limit allows this user {} processes and threads, {} of them running, "
                                "and the window may start {} more",
                                static_cast<unsigned long long>(limit.rlim_cur), running, needed));
}

} // namespace zu::desktop::process
