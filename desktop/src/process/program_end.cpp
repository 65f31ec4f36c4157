//===- program_end.cpp - What goes with the program when it ends ----------===//

#include "process/program_end.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "process/run_records.h"

namespace zu::desktop::process {

namespace {

// Entries come in blocks of this many; a block is added when every entry
// is taken, and none is ever freed, so a handler can walk them while a new
// one is being linked in.
constexpr int kBlockSlots = 64;
// The end's pauses, while groups end and makings finish.
constexpr long kPauseNanoseconds = 10'000'000;
// How long the end waits, at most, for what is under way: another thread's
// making (one system call and its record), a killed group's going. A bound
// for a hung file system, never a pace: each wait ends as soon as it can.
constexpr int kUnderWaySteps = 3000;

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

// A group's leader while it is remembered, and while it is being ended,
// with its grace in pauses.
struct GroupSlot {
  std::atomic<pid_t> leader{0};
  std::atomic<pid_t> ending{0};
  std::atomic<int> grace_steps{0};
};

struct GroupBlock {
  GroupSlot slots[kBlockSlots];
  std::atomic<GroupBlock*> next{nullptr};
};

// The first blocks need no allocation; the rest are linked in as needed.
constinit TemporaryBlock g_temporaries;
constinit GroupBlock g_groups;
// The records of the runs this one started: their descriptors.
constinit std::atomic<int> g_records[kBlockSlots] = {};
// The process that installed the handlers: a child between its fork and its
// exec has them too, and what they end is not its own.
constinit std::atomic<pid_t> g_owner{0};

// The end has begun; how many makings are under way, in all threads and in
// this one.
constinit std::atomic<bool> g_ending{false};
constinit std::atomic<int> g_making{0};
[[gnu::tls_model("initial-exec")]] constinit thread_local int t_making = 0;

// The signals whose default action ends the process without a core dump:
// each leaves what the program made half behind unless it is caught.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGINT,    SIGHUP,  SIGQUIT, SIGUSR1,
                                       SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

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

void pause_briefly() {
  struct timespec step {0, kPauseNanoseconds};
  (void)::nanosleep(&step, nullptr);
}

int remember_temporary(const std::string& text, bool folder) {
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

void on_terminating_signal(int signal) {
  const int saved = errno;
  end_what_this_process_started();
  errno = saved;
  raise_with_default_action(signal);
}

// The leader answers for its group's clean-up (a lesson's run for its
// display): once it has ended, what is left of the group is a straggler.
// Reaped here, so that a zombie is not taken for a live leader; the waiter
// elsewhere then finds it gone, which it takes as the end it waited for.
bool leader_has_ended(pid_t leader) {
  int status = 0;
  const pid_t reaped = ::waitpid(leader, &status, WNOHANG);
  return reaped == leader || (reaped < 0 && errno == ECHILD);
}

// A making under way in another thread is on the record once it is done;
// the end waits for it, within a bound.
void wait_for_makings() {
  const int own = t_making > 0 ? 1 : 0;
  for (int step = 0; step < kUnderWaySteps && g_making.load() - own > 0; ++step) pause_briefly();
}

// SIGTERM to every remembered group, so that a child's own clean-up runs (a
// lesson's display and its folders); each group that has not ended within
// its grace (its leader gone) is killed whole.
void end_groups() {
  bool any = false;
  for (GroupBlock* block = &g_groups; block != nullptr; block = block->next.load()) {
    for (GroupSlot& slot : block->slots) {
      const pid_t leader = slot.leader.load() > 0 ? slot.leader.exchange(0) : 0;
      if (leader > 0 && ::kill(-leader, SIGTERM) == 0) {
        slot.ending.store(leader);
        any = true;
      }
    }
  }
  for (int waited = 0; any; ++waited) {
    any = false;
    for (GroupBlock* block = &g_groups; block != nullptr; block = block->next.load()) {
      for (GroupSlot& slot : block->slots) {
        const pid_t leader = slot.ending.load();
        if (leader <= 0) continue;
        if (leader_has_ended(leader) || waited >= slot.grace_steps.load()) {
          // What is left of the group goes, and is gone before what it
          // made is removed; the group's end on the record.
          if (slot.ending.exchange(0) == leader) {
            (void)::kill(-leader, SIGKILL);
            wait_until_group_is_gone(leader);
            write_group_record('-', leader);
          }
          continue;
        }
        any = true;
      }
    }
    if (any) pause_briefly();
  }
}

} // namespace

EndWaits::EndWaits() {
  sigset_t ending;
  ::sigemptyset(&ending);
  for (const int signal : kTerminatingSignals) ::sigaddset(&ending, signal);
  (void)::pthread_sigmask(SIG_BLOCK, &ending, &saved_);
  // One within another (a set's switch makes no temporary, but a caller's
  // may) counts once: the thread finishes what it began.
  if (t_making++ > 0) return;
  g_making.fetch_add(1);
  if (g_ending.load()) {
    // The end is under way elsewhere: this thread makes nothing more, and
    // the end does not wait for it.
    g_making.fetch_sub(1);
    --t_making;
    for (;;) ::pause();
  }
}

EndWaits::~EndWaits() {
  if (--t_making == 0) g_making.fetch_sub(1);
  (void)::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

void raise_with_default_action(int signal) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigemptyset(&default_action.sa_mask);
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
}

MadeTemporary make_temporary(const std::filesystem::path& path, bool folder, const std::function<int()>& make) {
  std::error_code ec;
  // The course that reads a lesson run's record shares its working folder,
  // but a path that names it needs no working folder at all.
  const std::filesystem::path absolute = path.is_absolute() ? path : std::filesystem::absolute(path, ec);
  const std::string& text = (ec ? path : absolute).native();
  const EndWaits waits;
  write_run_record('+', folder ? 'f' : 't', text);
  const int ticket = remember_temporary(text, folder);
  const int made = make();
  if (made >= 0) return MadeTemporary{made, ticket};
  const int error_number = errno;
  forget_temporary(ticket);
  errno = error_number;
  return MadeTemporary{};
}

void forget_temporary(int ticket) {
  if (ticket < 0) return;
  TemporaryBlock* block = &g_temporaries;
  for (; ticket >= kBlockSlots && block != nullptr; ticket -= kBlockSlots) block = block->next.load();
  if (block == nullptr) return;
  TemporarySlot& slot = block->slots[ticket];
  // Held while its end is recorded, so that its path is not reused meanwhile.
  // A handler removing it now frees it itself.
  int expected = kHeld;
  if (!slot.state.compare_exchange_strong(expected, kFilling)) return;
  write_run_record('-', slot.folder ? 'f' : 't', slot.path);
  slot.state.store(kFree);
}

void remember_group(pid_t leader, std::chrono::milliseconds grace) {
  const auto steps = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
      0, std::chrono::duration_cast<std::chrono::nanoseconds>(grace).count() / kPauseNanoseconds));
  write_group_record('+', leader);
  for (GroupBlock* block = &g_groups;; block = next_block(block)) {
    for (GroupSlot& slot : block->slots) {
      // Taken (-1) before its grace is set; the end, which waits for the
      // thread that starts a child, never sees it so.
      pid_t expected = 0;
      if (slot.ending.load() != 0 || !slot.leader.compare_exchange_strong(expected, -1)) continue;
      slot.grace_steps.store(steps);
      slot.leader.store(leader);
      return;
    }
  }
}

void forget_group(pid_t leader) {
  for (GroupBlock* block = &g_groups; block != nullptr; block = block->next.load()) {
    for (GroupSlot& slot : block->slots) {
      pid_t expected = leader;
      if (slot.leader.compare_exchange_strong(expected, 0)) {
        write_group_record('-', leader);
        return;
      }
    }
  }
}

void wait_until_group_is_gone(pid_t group) {
  if (group <= 1) return;
  for (int step = 0; step < kUnderWaySteps; ++step) {
    int status = 0;
    (void)::waitpid(group, &status, WNOHANG);
    if (::kill(-group, 0) != 0 && errno == ESRCH) return;
    pause_briefly();
  }
}

int remember_run_records(int fd) {
  for (int ticket = 0; ticket < kBlockSlots; ++ticket) {
    int expected = 0;
    // Stored one above the descriptor: 0 is a free slot.
    if (g_records[ticket].compare_exchange_strong(expected, fd + 1)) return ticket;
  }
  return -1;
}

void forget_run_records(int ticket) {
  if (ticket >= 0 && ticket < kBlockSlots) g_records[ticket].store(0);
}

void remove_flat_folder(const char* path) {
  // getdents64 and unlinkat are safe in a signal handler, unlike opendir. A
  // frames folder holds only its PNG files and list, a display's its
  // authority file.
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

void end_what_the_program_started() {
  // Nothing new is made from here on; what another thread is making now is
  // on the record once it is made.
  g_ending.store(true);
  wait_for_makings();
  end_groups();
  // The runs this one started are over: what their records name as still
  // there (a run killed after its grace) goes.
  for (std::atomic<int>& records : g_records) {
    if (const int fd = records.exchange(0) - 1; fd >= 0) end_what_a_record_names(fd);
  }
  for (TemporaryBlock* block = &g_temporaries; block != nullptr; block = block->next.load()) {
    for (TemporarySlot& slot : block->slots) {
      int expected = kHeld;
      if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
      if (slot.folder) remove_flat_folder(slot.path);
      else (void)::unlink(slot.path);
      write_run_record('-', slot.folder ? 'f' : 't', slot.path);
      slot.state.store(kFree);
    }
  }
}

void end_what_this_process_started() {
  if (::getpid() == g_owner.load()) end_what_the_program_started();
}

bool program_is_ending() { return g_ending.load(); }

void end_it_all_with_the_program() {
  // A forked copy that asks is the owner of what it makes from now on (the
  // handlers it has already).
  g_owner.store(::getpid());
  static std::once_flag installed;
  std::call_once(installed, [] {
    // A write past the file-size limit fails with EFBIG, reported as any
    // failed write and its temporary removed, instead of ending the program
    // without a word.
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = on_terminating_signal;
    ::sigemptyset(&action.sa_mask);
    // A second signal while the first's handler ends things waits: the
    // first one's end is the program's.
    for (const int signal : kTerminatingSignals) ::sigaddset(&action.sa_mask, signal);
    for (const int signal : kTerminatingSignals) {
      struct sigaction old {};
      // A signal the starter had ignored stays ignored.
      if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

} // namespace zu::desktop::process
