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

// Entries come in blocks of this many; a block is added when every entry
// is taken, and none is ever freed, so a handler can walk them while a new
// one is being linked in.
constexpr int kBlockSlots = 64;
// How long a child's group has to end after SIGTERM before SIGKILL: 10 ms
// steps, 5 s in all, room for a lesson's run to close its display.
constexpr int kGroupGraceSteps = 500;

enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };

// One temporary. Its path is written only by whoever moved the state from
// free (or held) to filling, so a handler never reads a path being written.
struct TemporarySlot {
  std::atomic<int> state{kFree};
  bool folder = false;
  char* path = nullptr;  // kept for the next entry that fits in it
  std::size_t room = 0;
};

struct TemporaryBlock {
  TemporarySlot slots[kBlockSlots];
  std::atomic<TemporaryBlock*> next{nullptr};
};

// A group's leader while it is remembered, and while it is being ended.
struct GroupSlot {
  std::atomic<pid_t> leader{0};
  std::atomic<pid_t> ending{0};
};

struct GroupBlock {
  GroupSlot slots[kBlockSlots];
  std::atomic<GroupBlock*> next{nullptr};
};

// The first blocks need no allocation; the rest are linked in as needed.
constinit TemporaryBlock g_temporaries;
constinit GroupBlock g_groups;
// The process that installed the handlers: a child between its fork and its
// exec has them too, and what they end is not its own.
constinit std::atomic<pid_t> g_owner{0};

// The block after `block`, made and linked in when there is none: two
// threads that add one at once keep the first linked.
template <typename Block>
Block* next_block(Block* block) {
  Block* next = block->next.load();
  if (next != nullptr) return next;
  Block* made = new Block;
  if (block->next.compare_exchange_strong(next, made)) return made;
  delete made;
  return next;
}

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
  int ticket = 0;
  for (TemporaryBlock* block = &g_temporaries;; block = next_block(block)) {
    for (TemporarySlot& slot : block->slots) {
      int expected = kFree;
      if (!slot.state.compare_exchange_strong(expected, kFilling)) {
        ++ticket;
        continue;
      }
      if (slot.room < text.size() + 1) {
        delete[] slot.path;
        slot.path = new char[text.size() + 1];
        slot.room = text.size() + 1;
      }
      std::memcpy(slot.path, text.c_str(), text.size() + 1);
      slot.folder = folder;
      slot.state.store(kHeld);
      return ticket;
    }
  }
}

void forget_temporary(int ticket) {
  if (ticket < 0) return;
  TemporaryBlock* block = &g_temporaries;
  for (; ticket >= kBlockSlots && block != nullptr; ticket -= kBlockSlots) block = block->next.load();
  if (block == nullptr) return;
  // A handler removing it now frees it itself.
  int expected = kHeld;
  (void)block->slots[ticket].state.compare_exchange_strong(expected, kFree);
}

void remember_group(pid_t leader) {
  for (GroupBlock* block = &g_groups;; block = next_block(block)) {
    for (GroupSlot& slot : block->slots) {
      pid_t expected = 0;
      if (slot.leader.compare_exchange_strong(expected, leader)) return;
    }
  }
}

void forget_group(pid_t leader) {
  for (GroupBlock* block = &g_groups; block != nullptr; block = block->next.load()) {
    for (GroupSlot& slot : block->slots) {
      pid_t expected = leader;
      if (slot.leader.compare_exchange_strong(expected, 0)) return;
    }
  }
}

void end_what_the_program_started() {
  // SIGTERM first, so that a child's own clean-up runs (a lesson's display
  // and its folders); once its leader has ended, or the grace is over, what
  // is left of the group is killed.
  bool any = false;
  for (GroupBlock* block = &g_groups; block != nullptr; block = block->next.load()) {
    for (GroupSlot& slot : block->slots) {
      const pid_t leader = slot.leader.exchange(0);
      if (leader > 0 && ::kill(-leader, SIGTERM) == 0) {
        slot.ending.store(leader);
        any = true;
      }
    }
  }
  for (int waited = 0; any && waited < kGroupGraceSteps; ++waited) {
    bool all_gone = true;
    for (GroupBlock* block = &g_groups; block != nullptr; block = block->next.load()) {
      for (GroupSlot& slot : block->slots) {
        const pid_t leader = slot.ending.load();
        all_gone = all_gone && (leader <= 0 || leader_has_ended(leader));
      }
    }
    if (all_gone) break;
    pause_briefly();
  }
  for (GroupBlock* block = &g_groups; block != nullptr; block = block->next.load()) {
    for (GroupSlot& slot : block->slots) {
      if (const pid_t leader = slot.ending.exchange(0); leader > 0) (void)::kill(-leader, SIGKILL);
    }
  }
  for (TemporaryBlock* block = &g_temporaries; block != nullptr; block = block->next.load()) {
    for (TemporarySlot& slot : block->slots) {
      int expected = kHeld;
      if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
      if (slot.folder) remove_flat_folder(slot.path);
      else (void)::unlink(slot.path);
      slot.state.store(kFree);
    }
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
