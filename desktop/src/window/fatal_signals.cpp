//===- fatal_signals.cpp - Crash reports of a process that dies by a signal --===//

#include "window/fatal_signals.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "process/program_end.h"
#include "window/datafolder.h"
#include "window/renderer.h"
#include "zu/civil/model_info.h"

namespace zu::desktop {

void SignalText::add(std::string_view text) {
  const std::size_t room = sizeof buf_ - len_;
  const std::size_t n = text.size() < room ? text.size() : room;
  std::memcpy(buf_ + len_, text.data(), n);
  len_ += n;
}

void SignalText::add_number(std::uint64_t value, int width) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 20);
  while (n < width && n < 20) digits[n++] = '0';
  char ordered[24];
  for (int i = 0; i < n; ++i) ordered[i] = digits[n - 1 - i];
  add(std::string_view(ordered, static_cast<std::size_t>(n)));
}

namespace {

struct FatalSignal {
  int number;
  const char* name;
};

constexpr std::array<FatalSignal, 5> kFatalSignals{{
    {SIGABRT, "SIGABRT"},
    {SIGSEGV, "SIGSEGV"},
    {SIGBUS, "SIGBUS"},
    {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},
}};

// What the handler needs, made once at installation: nothing here is built
// or freed inside the handler.
struct Prepared {
  std::string folder; // the data folder with a trailing "/"
  std::string log;    // zumira.log in it
  std::string title;
  bool trusted = false;
};

Prepared* g_prepared = nullptr;
std::atomic<bool> g_reporting{false};

// Big enough for the backtrace and the formatting below, and a stack of its
// own, so an overflowed stack is reported as well.
alignas(16) char g_alternate_stack[128 * 1024];

// False when a byte could not be written (a full disk, a file-size limit).
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

} // namespace

void signal_thread_name(SignalText& out) {
  char name[17] = {};
  if (::prctl(PR_GET_NAME, name) != 0) name[0] = '\0';
  const bool inherited =
      name[0] == '\0' || std::strncmp(name, program_invocation_short_name, 15) == 0;
  if (!inherited) {
    out.add(name);
    return;
  }
  out.add(::gettid() == ::getpid() ? "main" : "unnamed");
}

namespace {

// A FIFO or a device planted at the name must not hold a dying process:
// opened without blocking, and only a regular file is written.
int open_regular(const char* path, int flags, mode_t mode = 0666) {
  const int fd = ::open(path, flags | O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void report(int signal) {
  const Prepared& p = *g_prepared;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  SignalText time;
  signal_time_text(time, now.tv_sec);
  SignalText path;
  path.add(p.folder);
  path.add("crash-");
  for (char c : time.view())
    if (c >= '0' && c <= '9') path.add(std::string_view(&c, 1));
  path.add(".log");
  path.add(std::string_view("\0", 1));
  if (path.view().back() != '\0') return; // a path too long for the buffer
  const char* report_path = path.view().data();

  // The report is written under a temporary name and takes its own only
  // when every byte went in: a report cut short by a full disk is removed,
  // never named.
  SignalText temporary;
  temporary.add(p.folder);
  temporary.add(".");
  temporary.add(path.view().substr(p.folder.size(), path.view().size() - p.folder.size() - 1));
  temporary.add(".zutmp-");
  temporary.add_number(static_cast<std::uint64_t>(::getpid()));
  temporary.add("-crash.log");
  temporary.add(std::string_view("\0", 1));
  if (temporary.view().back() != '\0') return;
  const char* temporary_path = temporary.view().data();
  SignalText thread;
  signal_thread_name(thread);
  bool written = false;
  if (const int fd = open_regular(temporary_path, O_EXCL, 0600); fd >= 0) {
    SignalText head;
    fatal_signal_report_head(head, p.title, current_renderer_without_lock(), time.view(), thread.view(), signal);
    written = write_all(fd, head.view());
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    // backtrace_symbols_fd says nothing of a failed write; the disk that
    // refused its lines refuses this one too.
    written = write_all(fd, "\n") && written;
    written = ::close(fd) == 0 && written;
    written = written && ::rename(temporary_path, report_path) == 0;
    if (!written) (void)::unlink(temporary_path);
  }

  SignalText line;
  line.add(time.view());
  line.add(" the program ended abnormally: ");
  line.add(fatal_signal_name(signal));
  line.add(" in thread ");
  line.add(thread.view());
  if (written) {
    line.add("; report ");
    line.add(report_path);
  }
  line.add("\n");
  struct stat st {};
  if (::stat(p.log.c_str(), &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > kLogLimit) {
    (void)::unlink(p.log.c_str());
  }
  const int log = open_regular(p.log.c_str(), O_APPEND);
  if (log >= 0) {
    append_whole_line(log, line.view());
    ::close(log);
  }
  write_all(2, line.view().substr(time.view().size() + 1));
}

void on_fatal_signal(int signal) {
  // A second thread that fails while the first reports waits for the end the
  // first one brings.
  if (g_reporting.exchange(true)) {
    for (;;) ::pause();
  }
  const int saved = errno;
  if (g_prepared != nullptr && g_prepared->trusted) {
    // The report's temporary is renamed or removed before a signal that
    // ends the program is taken here, and an end begun in another thread
    // waits for it.
    const process::EndWaits waits;
    report(signal);
  }
  // A half-written video, frames folder or side file goes with the
  // process, and so do the programs it started.
  process::end_what_this_process_started();
  errno = saved;
  process::raise_with_default_action(signal);
}

} // namespace

const char* fatal_signal_name(int signal) {
  for (const FatalSignal& s : kFatalSignals) {
    if (s.number == signal) return s.name;
  }
  return "signal";
}

void signal_time_text(SignalText& out, std::int64_t unix_seconds) {
  const CivilTime t = civil_time_at(unix_seconds);
  // "YYYY-MM-DD hh:mm:ss UTC": each field with the mark before it.
  const struct {
    std::int64_t value;
    int width;
    const char* before;
  } fields[] = {{t.year, 4, ""},  {t.month, 2, "-"},  {t.day, 2, "-"},
                {t.hour, 2, " "}, {t.minute, 2, ":"}, {t.second, 2, ":"}};
  for (const auto& f : fields) {
    out.add(f.before);
    out.add_number(static_cast<std::uint64_t>(f.value), f.width);
  }
  out.add(" UTC");
}

void crash_report_header(SignalText& out, std::string_view title, int renderer, std::string_view time) {
  out.add(title);
  out.add(" ");
  out.add(civil::kModelVersion);
  out.add(" (linux x86_64)\nrenderer: ");
  out.add(renderer >= 0 ? renderer_display_word(renderer) : "none yet");
  out.add("\ntime: ");
  out.add(time);
  out.add("\n");
}

void fatal_signal_report_head(SignalText& out, std::string_view title, int renderer, std::string_view time,
                              std::string_view thread, int signal) {
  crash_report_header(out, title, renderer, time);
  out.add("kind: signal\nthread: ");
  out.add(thread);
  out.add("\nsignal: ");
  out.add(fatal_signal_name(signal));
  out.add(" (");
  out.add_number(static_cast<std::uint64_t>(signal));
  out.add(")\n\nbacktrace:\n");
}

void install_fatal_signal_reports() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto* prepared = new Prepared;
  prepared->folder = data_folder().string() + "/";
  prepared->log = (data_folder() / "zumira.log").string();
  prepared->title = app_title();
  prepared->trusted = data_folder_trusted();
  g_prepared = prepared;
  // The first backtrace loads the unwinder, which allocates: done here, not
  // in the handler.
  void* warm[4];
  (void)::backtrace(warm, 4);

  stack_t alternate{};
  alternate.ss_sp = g_alternate_stack;
  alternate.ss_size = sizeof g_alternate_stack;
  (void)::sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_ONSTACK;
  ::sigemptyset(&action.sa_mask);
  for (const FatalSignal& s : kFatalSignals) ::sigaction(s.number, &action, nullptr);
}

} // namespace zu::desktop
