//===- run_program.cpp - Starting outside programs, bounded in time and output --===//

#include "process/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "process/os_text.h"
#include "process/output_lines.h"
#include "process/program_end.h"
#include "zu/base/num.h"

extern char** environ;

namespace zu::desktop::process {

namespace {

// One read or write moves at most this much; a pipe holds 64 KiB on Linux.
constexpr std::size_t kChunk = std::size_t{64} << 10;
// After a kill the pipes are drained this long at most, so that the call
// returns once the killed processes have let go of them, but never waits on
// a process that left the group.
constexpr std::chrono::milliseconds kKillGrace{1000};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Milliseconds for poll(), rounded up so that a wait never ends early.
int poll_timeout(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, 1'000'000));
}

// write() with SIGPIPE held back for this thread: a child that has gone away
// gives EPIPE instead of a signal, also where the process has not chosen to
// ignore SIGPIPE (the tests). A SIGPIPE raised by this write is taken back.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  ::pthread_sigmask(SIG_BLOCK, &pipe_set, &old_mask);
  const ssize_t written = ::write(fd, data, size);
  const int error = errno;
  // A reader that goes away during a blocked write raises the signal even
  // when part of the data went through and the write returns a count: take
  // back whatever this write raised, whatever it returned.
  sigemptyset(&pending);
  ::sigpending(&pending);
  if (!was_pending && sigismember(&pending, SIGPIPE) == 1) {
    const timespec no_wait{0, 0};
    while (::sigtimedwait(&pipe_set, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = error;
  return written;
}

// The end of a captured stream, at most `bound` bytes of it.
struct Capture {
  std::string text;
  bool cut = false;
  std::size_t bound = kCaptureBytes;

  void add(const char* data, std::size_t size) {
    text.append(data, size);
    // Trimmed in large steps, so that a flood costs linear time.
    if (text.size() > 2 * bound + kChunk) trim();
  }
  void trim() {
    if (text.size() <= bound) return;
    text.erase(0, text.size() - bound);
    cut = true;
  }
};

// Reads what is there; false at the end of the stream or on an error.
bool drain_once(int fd, Capture* into) {
  char buffer[kChunk];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      if (into != nullptr) into->add(buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

// A pipe whose two ends do not pass to other programs started meanwhile.
bool make_pipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

struct PipePair {
  int fds[2] = {-1, -1};
  ~PipePair() {
    close_fd(fds[0]);
    close_fd(fds[1]);
  }
};

} // namespace

// [SECTION] Exit statuses

ExitStatus ExitStatus::from_wait_status(int status) {
  ExitStatus s;
  if (WIFSIGNALED(status)) {
    s.kind = Kind::Signaled;
    s.number = WTERMSIG(status);
    s.core_dumped = WCOREDUMP(status);
  } else {
    s.kind = Kind::Exited;
    s.number = WEXITSTATUS(status);
  }
  return s;
}

std::string describe(const ExitStatus& status) {
  if (status.kind == ExitStatus::Kind::Exited) return fmt::format("exit status: {}", status.number);
  std::string text = fmt::format("signal: {}", status.number);
  if (const char* name = ::sigabbrev_np(status.number)) text += fmt::format(" (SIG{})", name);
  if (status.core_dumped) text += " (core dumped)";
  return text;
}

std::string timeout_message(std::string_view program, std::chrono::milliseconds limit) {
  return fmt::format("{} did not finish within {} s", program, plain_decimal(static_cast<double>(limit.count()) / 1000.0));
}

std::string RunError::describe(std::string_view program) const {
  if (kind == Kind::TimedOut) return timeout_message(program, limit);
  return system_text;
}

// [SECTION] Starting a child

namespace {

Expected<Child, RunError> start_error(std::string text) { return RunError{RunError::Kind::Start, std::move(text), {}}; }

} // namespace

Child::Child(Child&& other) noexcept
    : pid_(other.pid_), own_group_(other.own_group_), reaped_(other.reaped_), in_(other.in_), out_(other.out_),
      err_(other.err_), echo_err_(other.echo_err_), err_start_(std::move(other.err_start_)),
      echo_line_(std::move(other.echo_line_)), echo_pending_(std::move(other.echo_pending_)), pidfd_(other.pidfd_) {
  other.pid_ = -1;
  other.in_ = other.out_ = other.err_ = other.pidfd_ = -1;
}

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = other.pid_;
    own_group_ = other.own_group_;
    reaped_ = other.reaped_;
    in_ = other.in_;
    out_ = other.out_;
    err_ = other.err_;
    echo_err_ = other.echo_err_;
    err_start_ = std::move(other.err_start_);
    echo_line_ = std::move(other.echo_line_);
    echo_pending_ = std::move(other.echo_pending_);
    pidfd_ = other.pidfd_;
    other.pid_ = -1;
    other.in_ = other.out_ = other.err_ = other.pidfd_ = -1;
  }
  return *this;
}

Child::~Child() { release(); }

void Child::release() {
  close_fd(in_);
  close_fd(out_);
  close_fd(err_);
  close_fd(pidfd_);
  if (pid_ > 0 && !reaped_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
  }
  // A child left to end on its own (an encoder that sees the end of its
  // input) still goes with the program.
  if (pid_ > 0 && reaped_ && own_group_) forget_group(pid_);
  pid_ = -1;
}

Expected<Child, RunError> Child::spawn(const SpawnOptions& options) {
  // Nobody would drain a piped standard error here: the child could stall.
  if (options.err != SpawnOptions::Output::Pipe) return start(options);
  SpawnOptions without = options;
  without.err = SpawnOptions::Output::Null;
  return start(without);
}

namespace {

// The signals this program ignores or handles, which the child starts with at
// their default action (an ignored SIGPIPE would otherwise pass to it and
// turn ffmpeg's "Broken pipe" into an endless retry).
constexpr int kDefaultSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGXFSZ, SIGUSR1, SIGUSR2};

// The file a program name stands for: a name with "/" as it is, any other
// looked up on PATH (the system's default list when PATH is unset) as the
// shell does. The error number when there is none.
Expected<std::string, int> find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string_view list = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  int error = ENOENT;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = std::min(list.find(':', at), list.size());
    std::string folder(list.substr(at, end - at));
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      error = EACCES;
    }
    if (end >= list.size()) break;
    at = end + 1;
  }
  return error;
}

// In the child, between fork and exec: only calls that are safe there.
// `fd` becomes `target`, open across exec.
bool place_fd(int fd, int target) {
  if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
  return ::dup2(fd, target) == target;
}

bool place_null(int target, int flags) {
  const int fd = ::open("/dev/null", flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool placed = place_fd(fd, target);
  if (fd != target) ::close(fd);
  return placed;
}

// The descriptors of this process that a path among the texts reaches
// through "/proc/self/fd/{n}/": a folder held open and handed to the
// program by such a path (a lesson's folder, the folder ffmpeg writes a
// temporary into). The program has them at the same numbers, so the path
// names the same folder there, wherever it has been moved.
std::vector<int> handed_descriptors(const std::vector<std::string>& texts) {
  constexpr std::string_view kThrough = "/proc/self/fd/";
  std::vector<int> fds;
  for (const std::string& text : texts) {
    for (std::size_t at = text.find(kThrough); at != std::string::npos; at = text.find(kThrough, at + 1)) {
      std::size_t end = at + kThrough.size();
      int fd = 0;
      while (end < text.size() && end - at - kThrough.size() < 9 && text[end] >= '0' && text[end] <= '9')
        fd = fd * 10 + (text[end++] - '0');
      if (end == at + kThrough.size() || (end < text.size() && text[end] != '/')) continue;
      if (fd > 2 && ::fcntl(fd, F_GETFD) != -1 && std::find(fds.begin(), fds.end(), fd) == fds.end())
        fds.push_back(fd);
    }
  }
  return fds;
}

// The child's side: its group, the signal that ends it with this program,
// its signals and standard streams, the descriptors it is handed, then the
// program. Reports a failure's error number on `report` and exits.
[[noreturn]] void become_child(const SpawnOptions& options, pid_t parent, const char* program, char* const* argv,
                               char* const* envp, int in_fd, int out_fd, int err_fd, int report,
                               const std::vector<int>& handed) {
  int error = 0;
  if (options.group == SpawnOptions::Group::Own && ::setpgid(0, 0) != 0) error = errno;
  // Killed however this program ends, SIGKILL included: no encoder or voice
  // program is left running on its own. A parent already gone before the
  // signal was set is caught by asking for it again.
  if (error == 0 && ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) error = errno;
  if (error == 0 && ::getppid() != parent) ::_exit(127);
  if (error == 0) {
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    for (const int sig : kDefaultSignals) (void)::sigaction(sig, &deflt, nullptr);
    sigset_t none;
    sigemptyset(&none);
    (void)::sigprocmask(SIG_SETMASK, &none, nullptr);
    bool placed = true;
    switch (options.input) {
      case SpawnOptions::Input::Null: placed = place_null(0, O_RDONLY); break;
      case SpawnOptions::Input::Pipe: placed = place_fd(in_fd, 0); break;
      case SpawnOptions::Input::Inherit: break;
    }
    if (placed && out_fd >= 0) placed = place_fd(out_fd, 1);
    else if (placed && options.out == SpawnOptions::Output::Null) placed = place_null(1, O_WRONLY);
    if (placed && err_fd >= 0) placed = place_fd(err_fd, 2);
    else if (placed && options.err == SpawnOptions::Output::Null) placed = place_null(2, O_WRONLY);
    for (std::size_t i = 0; placed && i < handed.size(); ++i) placed = place_fd(handed[i], handed[i]);
    if (!placed) error = errno;
  }
  if (error == 0) {
    ::execve(program, argv, envp);
    error = errno;
  }
  while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

} // namespace

Expected<Child, RunError> Child::start(const SpawnOptions& options) {
  if (options.argv.empty() || options.argv.front().empty()) return start_error("no program was given");
  const Expected<std::string, int> program = find_program(options.argv.front());
  if (!program.ok()) return start_error(os_error_text(program.error()));

  PipePair in, out, err, report;
  const bool err_pipe = options.err == SpawnOptions::Output::Pipe || options.err == SpawnOptions::Output::Echo;
  if ((options.input == SpawnOptions::Input::Pipe && !make_pipe(in.fds)) ||
      (options.out == SpawnOptions::Output::Pipe && !make_pipe(out.fds)) || (err_pipe && !make_pipe(err.fds)) ||
      !make_pipe(report.fds))
    return start_error(os_error_text(errno));

  // Everything the child needs is made before the fork: after it, in a
  // program with threads, the child may only make system calls.
  std::vector<std::string> args = options.argv;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = options.environment.value_or(std::vector<std::string>{});
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();
  std::vector<std::string> named = options.argv;
  if (options.environment) named.insert(named.end(), env.begin(), env.end());
  else
    for (char** entry = environ; *entry != nullptr; ++entry) named.emplace_back(*entry);
  const std::vector<int> handed = handed_descriptors(named);

  // A child in a group of its own is remembered before a signal can end the
  // program: it would outlive it otherwise.
  std::optional<EndWaits> waits;
  if (options.group == SpawnOptions::Group::Own) waits.emplace();
  const pid_t pid = ::fork();
  if (pid < 0) return start_error(os_error_text(errno));
  if (pid == 0) {
    become_child(options, parent, program.value().c_str(), argv.data(),
                 options.environment ? envp.data() : environ, in.fds[0],
                 options.out == SpawnOptions::Output::Pipe ? out.fds[1] : -1, err_pipe ? err.fds[1] : -1,
                 report.fds[1], handed);
  }
  // The report's writing end closes at the child's exec: nothing to read
  // means the program runs.
  close_fd(report.fds[1]);
  int child_error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report.fds[0], &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof child_error)) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return start_error(os_error_text(child_error));
  }

  Child child;
  child.pid_ = pid;
  child.own_group_ = options.group == SpawnOptions::Group::Own;
  if (child.own_group_) remember_group(pid, options.grace);
  std::swap(child.in_, in.fds[1]);
  std::swap(child.out_, out.fds[0]);
  std::swap(child.err_, err.fds[0]);
  child.echo_err_ = options.err == SpawnOptions::Output::Echo;
  if (child.echo_err_) child.echo_line_ = options.echo_line;
  // A descriptor that becomes readable when the child ends, so waiting with a
  // limit needs no polling loop; older kernels go without.
  child.pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (child.pidfd_ < 0) child.pidfd_ = -1;
  return child;
}

// [SECTION] Talking to a child

TextResult<Ok> Child::write_input(std::string_view bytes, std::chrono::milliseconds limit) {
  if (in_ < 0) return error_text(os_error_text(EBADF));
  const Clock::time_point deadline = Clock::now() + limit;
  // A blocking write to a full pipe could outlast the limit.
  const int flags = ::fcntl(in_, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) (void)::fcntl(in_, F_SETFL, flags | O_NONBLOCK);
  while (!bytes.empty()) {
    const ssize_t n = write_without_sigpipe(in_, bytes.data(), std::min(bytes.size(), kChunk * 16));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        if (Clock::now() >= deadline) {
          kill_all();
          close_input();
          return error_text(fmt::format("it did not take its input within {} s",
                                        plain_decimal(static_cast<double>(limit.count()) / 1000.0)));
        }
        pollfd p{in_, POLLOUT, 0};
        (void)::poll(&p, 1, poll_timeout(deadline));
        continue;
      }
      return error_text(os_error_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Ok{};
}

void Child::close_input() { close_fd(in_); }

void Child::close_output() {
  close_fd(out_);
  if (echo_err_) {
    close_fd(err_);
    flush_echo();
  }
}

ReadOutcome Child::read_output(std::string& into, Clock::time_point deadline) {
  if (out_ < 0) return {ReadOutcome::Kind::End, {}};
  for (;;) {
    // An echoed standard error is drained too: a child that fills it would
    // otherwise stall before it writes its next line.
    pollfd p[2] = {{out_, POLLIN, 0}, {echo_err_ ? err_ : -1, POLLIN, 0}};
    const int ready = ::poll(p, 2, poll_timeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return {ReadOutcome::Kind::Error, os_error_text(errno)};
    }
    if (ready == 0) return {ReadOutcome::Kind::TimedOut, {}};
    if (p[1].revents != 0) (void)echo_error_once();
    if (p[0].revents == 0) continue;
    char buffer[kChunk];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      return {ReadOutcome::Kind::Data, {}};
    }
    if (n == 0) {
      close_fd(out_);
      // The child's last words (why it ends) often come after its last
      // line of output.
      echo_error_to_end(deadline);
      return {ReadOutcome::Kind::End, {}};
    }
    if (errno == EINTR || errno == EAGAIN) continue;
    return {ReadOutcome::Kind::Error, os_error_text(errno)};
  }
}

namespace {

// What the child says is said by this run: a standard error that does not
// take it (closed, a full disk) is a failure of this run, as its own
// notices are (output_lines.h).
void write_to_standard_error(std::string_view text) { (void)write_error_output(text); }

} // namespace

bool Child::echo_error_once() {
  if (!echo_err_ || err_ < 0) return false;
  char buffer[kChunk];
  for (;;) {
    const ssize_t n = ::read(err_, buffer, sizeof buffer);
    if (n > 0) {
      const std::string_view got(buffer, static_cast<std::size_t>(n));
      if (err_start_.size() < kErrorStartBytes)
        err_start_.append(got.substr(0, kErrorStartBytes - err_start_.size()));
      if (!echo_line_) {
        write_to_standard_error(got);
        return true;
      }
      echo_pending_.append(got);
      std::size_t start = 0;
      for (std::size_t end; (end = echo_pending_.find('\n', start)) != std::string::npos; start = end + 1)
        write_to_standard_error(echo_line_(std::string_view(echo_pending_).substr(start, end - start)) + "\n");
      echo_pending_.erase(0, start);
      // A line without end is passed on as it is, rather than held without
      // bound.
      if (echo_pending_.size() > kChunk) {
        write_to_standard_error(echo_pending_);
        echo_pending_.clear();
      }
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    close_fd(err_);
    flush_echo();
    return false;
  }
}

void Child::flush_echo() {
  if (echo_pending_.empty()) return;
  write_to_standard_error(echo_line_ ? echo_line_(echo_pending_) : echo_pending_);
  echo_pending_.clear();
}

void Child::echo_error_to_end(Clock::time_point deadline) {
  while (echo_err_ && err_ >= 0) {
    // The child's end is no end of its standard error where something it
    // started still holds it: once the child has ended, only what is there
    // is taken. Without a process descriptor, only what is there now.
    pollfd p[2] = {{err_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    const bool ending_known = pidfd_ >= 0;
    const int ready = ::poll(p, ending_known ? 2 : 1, ending_known ? poll_timeout(deadline) : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if (p[0].revents != 0) {
      if (!echo_error_once()) return;
      continue;
    }
    for (;;) {
      pollfd left{err_, POLLIN, 0};
      if (::poll(&left, 1, 0) <= 0 || !echo_error_once()) return;
    }
  }
}

void Child::kill_all() {
  if (pid_ <= 0 || reaped_) return;
  // The child is not reaped yet, so neither its id nor its group's can have
  // passed to another process.
  ::kill(own_group_ ? -pid_ : pid_, SIGKILL);
}

void Child::end_group_gracefully(std::chrono::milliseconds grace) {
  // The leader is not reaped until the end, so its group's id stays its
  // own: the stragglers of a leader that ended are still found by it.
  if (grace.count() > 0 && own_group_ && ::kill(-pid_, SIGTERM) == 0) {
    const Clock::time_point deadline = Clock::now() + grace;
    for (;;) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
        break;
      if (Clock::now() >= deadline) break;
      if (pidfd_ >= 0) {
        pollfd p{pidfd_, POLLIN, 0};
        (void)::poll(&p, 1, poll_timeout(deadline));
      } else {
        (void)::poll(nullptr, 0, std::min(poll_timeout(deadline), 10));
      }
    }
  }
  kill_all();
  (void)wait();
  // What the group made is its runner's to clean up next (a lesson's
  // record): nothing of it may still be making a file then.
  if (own_group_) wait_until_group_is_gone(pid_);
}

Expected<ExitStatus, RunError> Child::wait(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      if (own_group_) forget_group(pid_);
      return ExitStatus::from_wait_status(status);
    }
    if (r < 0) {
      if (errno == EINTR) continue;
      return RunError{RunError::Kind::Wait, os_error_text(errno), {}};
    }
    if (Clock::now() >= deadline) {
      end_group_gracefully(grace);
      return RunError{RunError::Kind::TimedOut, {}, limit};
    }
    if (pidfd_ >= 0) {
      pollfd p{pidfd_, POLLIN, 0};
      (void)::poll(&p, 1, poll_timeout(deadline));
    } else {
      // Without a process descriptor, look again every 10 ms.
      (void)::poll(nullptr, 0, std::min(poll_timeout(deadline), 10));
    }
  }
}

Expected<ExitStatus, RunError> Child::wait() {
  if (pid_ <= 0 || reaped_) return RunError{RunError::Kind::Wait, os_error_text(ECHILD), {}};
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, 0);
    if (r == pid_) {
      reaped_ = true;
      if (own_group_) forget_group(pid_);
      return ExitStatus::from_wait_status(status);
    }
    if (r < 0 && errno != EINTR) return RunError{RunError::Kind::Wait, os_error_text(errno), {}};
  }
}

// [SECTION] The whole run

namespace {

// A run's child leads a group of its own, so that a time limit ends
// everything it started.
SpawnOptions spawn_options_for(const RunOptions& options) {
  SpawnOptions spawn;
  spawn.argv = options.argv;
  spawn.input = options.input ? SpawnOptions::Input::Pipe : SpawnOptions::Input::Null;
  const auto output = [](Sink s) {
    switch (s) {
      case Sink::Null: return SpawnOptions::Output::Null;
      case Sink::Capture: return SpawnOptions::Output::Pipe;
      case Sink::Inherit: return SpawnOptions::Output::Inherit;
    }
    return SpawnOptions::Output::Null;
  };
  spawn.out = output(options.out);
  spawn.err = output(options.err);
  spawn.group = SpawnOptions::Group::Own;
  return spawn;
}

} // namespace

// The steps of run_program that reach into the child's pipes.
struct RunPipes {
  // Non-blocking, so that a child busy writing never holds up the draining;
  // closed at once when there is nothing to write.
  static void prepare_input(Child& child, std::string_view input) {
    if (child.in_ < 0) return;
    ::fcntl(child.in_, F_SETFL, ::fcntl(child.in_, F_GETFL) | O_NONBLOCK);
    if (input.empty()) child.close_input();
  }

  // Writes the input and drains both outputs at once until every pipe has
  // closed; false when the deadline came first.
  static bool exchange(Child& child, std::string_view input, Capture& out, Capture& err, Clock::time_point deadline,
                       std::optional<std::string>& input_error) {
    while (child.in_ >= 0 || child.out_ >= 0 || child.err_ >= 0) {
      if (Clock::now() >= deadline) return false;
      pollfd fds[3];
      nfds_t count = 0;
      int* owners[3];
      const auto watch = [&](int& fd, short events) {
        if (fd < 0) return;
        fds[count] = pollfd{fd, events, 0};
        owners[count++] = &fd;
      };
      watch(child.in_, POLLOUT);
      watch(child.out_, POLLIN);
      watch(child.err_, POLLIN);
      const int ready = ::poll(fds, count, poll_timeout(deadline));
      // Cannot happen with valid descriptors; stop rather than spin.
      if (ready < 0 && errno != EINTR) return false;
      for (nfds_t i = 0; ready > 0 && i < count; ++i) {
        if (fds[i].revents == 0) continue;
        int& fd = *owners[i];
        if (&fd == &child.in_) {
          const ssize_t n = write_without_sigpipe(fd, input.data(), std::min(input.size(), kChunk));
          if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
          if (n < 0 && errno != EAGAIN && errno != EINTR) {
            input_error = os_error_text(errno);
            close_fd(fd);
          } else if (input.empty()) {
            close_fd(fd);
          }
        } else if (!drain_once(fd, &fd == &child.out_ ? &out : &err)) {
          close_fd(fd);
        }
      }
    }
    return true;
  }

  // Kills the group at its limit. Whatever else of the group still holds a
  // pipe is dying now; its end shows as the end of the stream.
  static void end_at_limit(Child& child) {
    child.kill_all();
    (void)child.wait();
    const Clock::time_point grace = Clock::now() + kKillGrace;
    child.close_input();
    while ((child.out_ >= 0 || child.err_ >= 0) && Clock::now() < grace) {
      pollfd fds[2];
      nfds_t count = 0;
      for (const int fd : {child.out_, child.err_})
        if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
      if (::poll(fds, count, poll_timeout(grace)) <= 0) continue;
      for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        int& fd = fds[i].fd == child.out_ ? child.out_ : child.err_;
        if (!drain_once(fd, nullptr)) close_fd(fd);
      }
    }
  }
};

RunResult run_program(const RunOptions& options) {
  const Clock::time_point deadline = Clock::now() + options.limit;
  Expected<Child, RunError> started = Child::start(spawn_options_for(options));
  if (!started.ok()) return std::move(started).error();
  Child& child = started.value();

  RunOutput result;
  Capture out{{}, false, options.capture_bytes};
  Capture err{{}, false, options.capture_bytes};
  const std::string_view input = options.input ? std::string_view(*options.input) : std::string_view();
  RunPipes::prepare_input(child, input);
  if (!RunPipes::exchange(child, input, out, err, deadline, result.input_error)) {
    RunPipes::end_at_limit(child);
    return RunError{RunError::Kind::TimedOut, {}, options.limit};
  }

  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  Expected<ExitStatus, RunError> status = child.wait(std::max(left, std::chrono::milliseconds{0}));
  if (!status.ok()) {
    RunError error = std::move(status).error();
    if (error.kind == RunError::Kind::TimedOut) error.limit = options.limit;
    return error;
  }
  out.trim();
  err.trim();
  result.status = status.value();
  result.out = std::move(out.text);
  result.err = std::move(err.text);
  result.out_cut = out.cut;
  result.err_cut = err.cut;
  return result;
}

} // namespace zu::desktop::process
