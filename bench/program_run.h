//===- program_run.h - The program run as a child, for its time and memory --===//
//
// The program itself as a child process, for the figures a user waits for
// that only a whole run shows: its wall time and its resident high-water
// mark (the child's maximum resident set, which is its VmHWM).
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zu::bench {

// ZU_BENCH_PROGRAM, or the program of the build folder this benchmark was
// built in; so one benchmark binary can measure two builds of the program.
inline std::string program_path() {
  if (const char* p = std::getenv("ZU_BENCH_PROGRAM"); p != nullptr && *p != '\0') return p;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "desktop/zumira-civil-engineering";
  std::string dir(self, static_cast<std::size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));             // build/bench
  dir = dir.substr(0, dir.rfind('/'));             // build
  return dir + "/desktop/zumira-civil-engineering";
}

struct ProgramRun {
  int status = -1;            // exit status; -1 when it did not end normally
  double seconds = 0.0;       // wall time from the start to the end
  double peak_resident_mb = 0.0;
};

struct ProgramOptions {
  std::vector<std::string> args;
  std::optional<int> cpus;                   // pinned to this many of the allowed processors
  std::vector<std::string> environment;      // NAME=value, added to the inherited ones
};

inline std::optional<ProgramRun> run_program(const ProgramOptions& options) {
  std::vector<int> chosen;
  if (options.cpus) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
    for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(chosen.size()) < *options.cpus; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) chosen.push_back(cpu);
  }
  const std::string program = program_path();
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = options.environment;

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    if (!chosen.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int cpu : chosen) CPU_SET(cpu, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    for (std::string& e : env_text) ::putenv(e.data());
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  ProgramRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_resident_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
  return run;
}

} // namespace zu::bench
