//===- killed_at_every_step.h - Work killed at each write, sync and rename --===//
//
// A piece of work (a recording's last step, a lesson's outputs, a summary)
// runs in a child process whose file calls (process/file_calls.h) count
// every write, fsync and rename: at the one numbered `step` the child
// SIGKILLs itself, as a kill from outside would at that moment. Run for
// every step from the first until the work ends without reaching its step,
// with a look at what was left after each: every state a kill can leave is
// seen.
//
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "support/process_util.h"

#include "process/file_calls.h"

namespace zu::desktop::testing {

// How the child's file system answers an exchange of two names.
enum class Exchange : bool { Supported, Refused };

namespace killing {

// The child's own counters: each child has its copy.
inline int& calls_made() {
  static int made = 0;
  return made;
}
inline int& kill_at() {
  static int step = 0;
  return step;
}
inline Exchange& exchange() {
  static Exchange answer = Exchange::Supported;
  return answer;
}

inline void count_a_call() {
  if (++calls_made() == kill_at()) ::kill(::getpid(), SIGKILL);
}

inline ssize_t write(int fd, const void* bytes, std::size_t size) {
  count_a_call();
  return ::write(fd, bytes, size);
}
inline int fsync(int fd) {
  count_a_call();
  return ::fsync(fd);
}
inline int rename(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
  if (flags == RENAME_EXCHANGE && exchange() == Exchange::Refused) {
    errno = EINVAL;
    return -1;
  }
  count_a_call();
  return ::renameat2(from_folder, from, to_folder, to, flags);
}

inline constexpr process::FileCalls kCounting{write, fsync, rename};

} // namespace killing

// How the work's child ended: killed at its step, or whole with what `work`
// returned.
struct KilledRun {
  bool killed = false;
  bool succeeded = false;
};

inline KilledRun run_killed_at(int step, const std::function<bool()>& work, Exchange exchange = Exchange::Supported) {
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    killing::calls_made() = 0;
    killing::kill_at() = step;
    killing::exchange() = exchange;
    process::use_file_calls(&killing::kCounting);
    ::_exit(work() ? 0 : 3);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return {WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Under the sanitizers, which run the same code far slower, every third
// step is taken (the first among them), as a sample of the sweep.
#if defined(ZU_SANITIZED_BUILD)
inline constexpr int kStepStride = 3;
#else
inline constexpr int kStepStride = 1;
#endif

// The work killed at step 1, 2, ... until it finishes; `after` looks at what
// each run left (`killed` false for the last, whole run). The number of
// steps the work has, or -1 when it never finished within `most`.
inline int kill_at_every_step(const std::function<bool()>& work, const std::function<void(int step, bool killed)>& after,
                              Exchange exchange = Exchange::Supported, int most = 400) {
  for (int step = 1; step <= most; step += kStepStride) {
    const KilledRun run = run_killed_at(step, work, exchange);
    after(step, run.killed);
    if (!run.killed) {
      EXPECT_TRUE(run.succeeded) << "the work failed without a kill, at step " << step;
      return step - 1;
    }
  }
  return -1;
}

// Every name under a folder (hidden ones too, `skipped` aside) with what it
// holds: a file's bytes, "(folder)", "-> {target}" for a link.
using FileTree = std::map<std::string, std::string>;

inline FileTree file_tree(const std::filesystem::path& folder, std::string_view skipped = {}) {
  FileTree tree;
  for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Lexically: a link is shown at its own name, never at its target's.
    const std::string name = entry.path().lexically_relative(folder).string();
    if (name == skipped) continue;
    if (entry.is_symlink()) tree[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_directory()) tree[name] = "(folder)";
    else tree[name] = read_text(entry.path());
  }
  return tree;
}

// Which of the whole `sets` (by name) a kill left, noted in `seen`; any
// other state fails the test, showing what was left.
inline void note_whole_set(const FileTree& left, const std::map<std::string, FileTree>& sets, std::set<std::string>& seen) {
  for (const auto& [name, set] : sets) {
    if (left == set) {
      seen.insert(name);
      return;
    }
  }
  ADD_FAILURE() << "not one whole set: " << ::testing::PrintToString(left);
}

} // namespace zu::desktop::testing
