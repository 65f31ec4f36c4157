//===- run_records.cpp - What a lesson's run makes, on a record its course reads -===//

#include "process/run_records.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "process/program_end.h"
#include "process/temporaries.h"

namespace zu::desktop::process {

namespace {

constexpr std::string_view kThrough = "/proc/self/fd/";

// This process's record: the descriptor its starter handed it, or -1.
constinit std::atomic<int> g_record_out{-1};

// The descriptor "/proc/self/fd/{n}" names, or -1.
int descriptor_of(std::string_view text) {
  if (!text.starts_with(kThrough)) return -1;
  text.remove_prefix(kThrough.size());
  if (text.empty() || text.size() > 9) return -1;
  int fd = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd > 2 ? fd : -1;
}

// One line of a record: its sign, its kind and its text.
struct RecordLine {
  char sign = 0;
  char kind = 0;
  std::string_view text;
};

// The line at `at` in the record's bytes, and where the next begins; a line
// without its NUL (cut by a kill in its write) ends the record.
bool line_at(std::string_view bytes, std::size_t& at, RecordLine& line) {
  if (at >= bytes.size()) return false;
  const std::size_t end = bytes.find('\0', at);
  if (end == std::string_view::npos) return false;
  const std::string_view whole = bytes.substr(at, end - at);
  at = end + 1;
  line = RecordLine{};
  if (whole.size() >= 3 && whole[2] == ' ') line = RecordLine{whole[0], whole[1], whole.substr(3)};
  return true;
}

// Texts of a record end in the random part of a made name or a process id:
// compared from their ends, they differ at once.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = a.size(); i > 0; --i)
    if (a[i - 1] != b[i - 1]) return false;
  return true;
}

// Whether the record says, after `from`, that the node or group ended.
bool ended_after(std::string_view bytes, std::size_t from, char kind, std::string_view text) {
  RecordLine line;
  for (std::size_t at = from; line_at(bytes, at, line);)
    if (line.sign == '-' && line.kind == kind && same_text(line.text, text)) return true;
  return false;
}

// A group a record names: a whole number above 1 (kill(-1) would reach
// every process).
pid_t group_of(std::string_view text) {
  if (text.empty() || text.size() > 10) return 0;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value > 1 && value <= 0x7fffffff ? static_cast<pid_t>(value) : 0;
}

// A path the record may remove: its last part has the shape of a name the
// program makes.
bool made_by_the_program(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return path.find('\0') == std::string_view::npos && made_name(path.substr(slash + 1)).has_value();
}

} // namespace

void write_run_record(char sign, char kind, std::string_view text) {
  const int fd = g_record_out.load();
  if (fd < 0) return;
  char head[3] = {sign, kind, ' '};
  char end = '\0';
  iovec parts[3] = {{head, sizeof head}, {const_cast<char*>(text.data()), text.size()}, {&end, 1}};
  // One write: the record is appended to by every process of the run, and
  // a line goes in whole.
  while (::writev(fd, parts, 3) < 0 && errno == EINTR) {
  }
}

void write_group_record(char sign, pid_t group) {
  char digits[16];
  std::size_t n = sizeof digits;
  auto value = static_cast<unsigned long>(group);
  do {
    digits[--n] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n > 0);
  write_run_record(sign, 'g', std::string_view(digits + n, sizeof digits - n));
}

void end_what_a_record_names(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return;
  const auto size = static_cast<std::size_t>(info.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) return;
  const std::string_view bytes(static_cast<const char*>(mapped), size);
  // The groups first: a program still running (an encoder whose run was
  // killed) could write its temporary again.
  RecordLine line;
  for (std::size_t at = 0; line_at(bytes, at, line);) {
    if (line.sign != '+' || line.kind != 'g' || ended_after(bytes, at, 'g', line.text)) continue;
    if (const pid_t group = group_of(line.text); group > 0 && group != ::getpgrp()) (void)::kill(-group, SIGKILL);
  }
  for (std::size_t at = 0; line_at(bytes, at, line);) {
    if (line.sign != '+' || (line.kind != 't' && line.kind != 'f') || ended_after(bytes, at, line.kind, line.text))
      continue;
    if (!made_by_the_program(line.text) || line.text.size() >= 4096) continue;
    char path[4096];
    std::memcpy(path, line.text.data(), line.text.size());
    path[line.text.size()] = '\0';
    if (line.kind == 'f') remove_flat_folder(path);
    else (void)::unlink(path);
  }
  ::munmap(mapped, size);
  // Done with: read again (at the program's end), it names nothing, and no
  // group whose id has since gone to another process is ended.
  (void)::ftruncate(fd, 0);
}

// [SECTION] The course's side

Expected<RunRecords, int> RunRecords::make() {
  RunRecords made;
  made.fd_ = ::memfd_create("zumira-run-records", MFD_CLOEXEC);
  if (made.fd_ < 0) return errno;
  // Every process of the run writes through the one open file: each line
  // goes at the end, whoever wrote last.
  if (::fcntl(made.fd_, F_SETFL, ::fcntl(made.fd_, F_GETFL) | O_APPEND) != 0) return errno;
  made.ticket_ = remember_run_records(made.fd_);
  return made;
}

RunRecords::RunRecords(RunRecords&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), ticket_(std::exchange(other.ticket_, -1)) {}

RunRecords& RunRecords::operator=(RunRecords&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    ticket_ = std::exchange(other.ticket_, -1);
  }
  return *this;
}

RunRecords::~RunRecords() { release(); }

void RunRecords::release() {
  // Forgotten before it is closed: the end never reads a descriptor that
  // has come to name another file.
  forget_run_records(std::exchange(ticket_, -1));
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::string RunRecords::entry() const {
  if (fd_ < 0) return {};
  return std::string(kRunRecordsVariable) + "=" + std::string(kThrough) + std::to_string(fd_);
}

void RunRecords::end_what_it_names() const {
  if (fd_ >= 0) end_what_a_record_names(fd_);
}

// [SECTION] The run's side

void take_run_records_from_parent() {
  const char* value = std::getenv(kRunRecordsVariable);
  if (value == nullptr) return;
  const int fd = descriptor_of(value);
  ::unsetenv(kRunRecordsVariable);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || (flags & O_APPEND) == 0) return;
  // Not handed on to an encoder or a voice; the run under the display gets
  // it again (hand_run_records_to_children).
  (void)::fcntl(fd, F_SETFD, FD_CLOEXEC);
  g_record_out.store(fd);
}

void hand_run_records_to_children() {
  const int fd = g_record_out.load();
  if (fd < 0) return;
  (void)::fcntl(fd, F_SETFD, 0);
  ::setenv(kRunRecordsVariable, (std::string(kThrough) + std::to_string(fd)).c_str(), 1);
}

} // namespace zu::desktop::process
