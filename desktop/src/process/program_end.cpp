//===- program_end.cpp - What goes with the program when it ends ----------===//

#include "process/program_end.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace zu::desktop::process {

namespace {

// A recording holds a video or a folder, its side files, a track and a mix
// at once; a lesson holds a few more. Far more than any run uses at a time.
constexpr int kTemporarySlots = 64;
constexpr int kGroupSlots = 32;
constexpr std::size_t kPathBytes = 4096;
// How long a child's group has to end after SIGTERM before SIGKILL: 10 ms
// steps, 5 s in all, room for a lesson's run to close its display.
constexpr int kGroupGraceSteps = 500;

enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };

struct TemporarySlot {
  std::atomic<int> state{kFree};
  bool folder = false;
  char path[kPathBytes] = {};
};

TemporarySlot g_temporaries[kTemporarySlots];
std::atomic<pid_t> g_groups[kGroupSlots];
// The process that installed the handlers: a child between its fork and its
// exec has them too, and what they end is not its own.
std::atomic<pid_t> g_owner{0};

// Removes the entries directly in a folder, then the folder: a frames
// folder holds only its PNG files and list. getdents64 and unlinkat are
// safe in a signal handler, unlike opendir.
void remove_flat_folder(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buffer[4096];
    for (;;) {
      const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        struct Entry {
          ino64_t inode;
          off64_t offset;
          unsigned short length;
          unsigned char type;
          char name[1];
        };
        const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
        const char* name = entry->name;
        if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
          (void)::unlinkat(fd, name, 0);
        at += entry->length;
      }
    }
    ::close(fd);
  }
  (void)::rmdir(path);
}

void on_terminating_signal(int signal) {
  const int saved = errno;
  end_what_this_process_started();
  errno = saved;
  raise_with_default_action(signal);
}

// The signals whose default action ends the process without a core dump:
// each leaves what the program made half behind unless it is caught.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGINT,    SIGHUP,  SIGQUIT, SIGUSR1,
                                       SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

// The leader answers for its group's clean-up (a lesson's run for its
// display): once it has ended, what is left of the group is a straggler.
// Reaped here, so that a zombie is not taken for a live leader; the waiter
// elsewhere then finds it gone, which it takes as the end it waited for.
bool leader_has_ended(pid_t leader) {
  int status = 0;
  const pid_t reaped = ::waitpid(leader, &status, WNOHANG);
  return reaped == leader || (reaped < 0 && errno == ECHILD);
}

void pause_briefly() {
  struct timespec step {0, 10'000'000};
  (void)::nanosleep(&step, nullptr);
}

} // namespace

void raise_with_default_action(int signal) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigemptyset(&default_action.sa_mask);
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
}

int remember_temporary(const std::filesystem::path& path, bool folder) {
  const std::string& text = path.native();
  if (text.size() >= kPathBytes) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    int expected = kFree;
    if (!g_temporaries[i].state.compare_exchange_strong(expected, kFilling)) continue;
    g_temporaries[i].folder = folder;
    std::memcpy(g_temporaries[i].path, text.c_str(), text.size() + 1);
    g_temporaries[i].state.store(kHeld);
    return i;
  }
  return -1;
}

void forget_temporary(int ticket) {
  if (ticket >= 0 && ticket < kTemporarySlots) g_temporaries[ticket].state.store(kFree);
}

void remember_group(pid_t leader) {
  for (std::atomic<pid_t>& slot : g_groups) {
    pid_t expected = 0;
    if (slot.compare_exchange_strong(expected, leader)) return;
  }
}

void forget_group(pid_t leader) {
  for (std::atomic<pid_t>& slot : g_groups) {
    pid_t expected = leader;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

void end_what_the_program_started() {
  // SIGTERM first, so that a child's own clean-up runs (a lesson's display
  // and its folders); once its leader has ended, or the grace is over, what
  // is left of the group is killed.
  pid_t leaders[kGroupSlots] = {};
  int count = 0;
  for (std::atomic<pid_t>& slot : g_groups) {
    const pid_t leader = slot.exchange(0);
    if (leader > 0 && ::kill(-leader, SIGTERM) == 0) leaders[count++] = leader;
  }
  for (int waited = 0; count > 0 && waited < kGroupGraceSteps; ++waited) {
    bool all_gone = true;
    for (int i = 0; i < count; ++i) all_gone = all_gone && leader_has_ended(leaders[i]);
    if (all_gone) break;
    pause_briefly();
  }
  for (int i = 0; i < count; ++i) (void)::kill(-leaders[i], SIGKILL);
  for (TemporarySlot& slot : g_temporaries) {
    int expected = kHeld;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    if (slot.folder) remove_flat_folder(slot.path);
    else (void)::unlink(slot.path);
    slot.state.store(kFree);
  }
}

void end_what_this_process_started() {
  if (::getpid() == g_owner.load()) end_what_the_program_started();
}

void end_it_all_with_the_program() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    g_owner.store(::getpid());
    // A write past the file-size limit fails with EFBIG, reported as any
    // failed write and its temporary removed, instead of ending the program
    // without a word.
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = on_terminating_signal;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : kTerminatingSignals) {
      struct sigaction old {};
      // A signal the starter had ignored stays ignored.
      if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

} // namespace zu::desktop::process
