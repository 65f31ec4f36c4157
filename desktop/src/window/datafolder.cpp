//===- datafolder.cpp - The data folder, the log and crash reports --------===//

#include "window/datafolder.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <fmt/format.h>

#include "process/write_file.h"
#include "window/fatal_signals.h"
#include "window/renderer.h"

namespace zu::desktop {

namespace fs = std::filesystem;
using process::FinalLink;

// [SECTION] Data folder

DataFolderChoice choose_data_folder(const char* xdg_data_home, const char* home, const char* tmpdir) {
  if (xdg_data_home != nullptr) return {fs::path(xdg_data_home) / "zumira", false};
  if (home != nullptr) return {fs::path(home) / ".local" / "share" / "zumira", false};
  const fs::path temp = tmpdir != nullptr ? fs::path(tmpdir) : fs::path("/tmp");
  return {temp / "zumira", true};
}

namespace {

// A folder is ours to use when it is a folder (a link at its last step is
// followed only where `link` says so) owned by this user; in a place others
// can write to it must also be closed to them. Checked on the open folder,
// so what is checked is what was found.
bool own_folder(const fs::path& path, FinalLink link, bool private_only) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link == FinalLink::Refuse ? O_NOFOLLOW : 0));
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                  (!private_only || (st.st_mode & 077) == 0);
  ::close(fd);
  return ok;
}

} // namespace

bool prepare_data_folder(const DataFolderChoice& choice) {
  std::error_code ec;
  if (!choice.shared_temp) {
    // A failure to make it is found below; the user's own link to a folder
    // of theirs is followed, a folder of another user is not used.
    fs::create_directories(choice.path, ec);
    return own_folder(choice.path, FinalLink::Follow, false);
  }
  // In a folder every user can write to, another user may have created our
  // name first (or planted a link there): only a private directory of ours is
  // used. One made here is private from the start; one found is never
  // chmod-ed, since it may not be the program's.
  if (choice.path.has_parent_path()) fs::create_directories(choice.path.parent_path(), ec);
  if (::mkdir(choice.path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return own_folder(choice.path, FinalLink::Refuse, true);
}

namespace {

struct DataFolderState {
  fs::path path;
  bool trusted = false;
};

const DataFolderState& data_folder_state() {
  // A function-local static: the first caller chooses, concurrent callers wait.
  static const DataFolderState state = [] {
    const DataFolderChoice choice =
        choose_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("TMPDIR"));
    return DataFolderState{choice.path, prepare_data_folder(choice)};
  }();
  return state;
}

// Whether `path` lies at or below `folder`, by their names.
bool within(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty() && std::next(f) == folder.end()) break;  // a trailing "/"
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

// Files of the data folder, and of every folder in it, are read and written
// only when we trust it.
bool trusted_place(const fs::path& file) {
  const DataFolderState& state = data_folder_state();
  return state.trusted || !within(file, state.path);
}

} // namespace

fs::path data_folder() { return data_folder_state().path; }

std::optional<fs::path> data_subfolder(std::string_view name) {
  const DataFolderState& state = data_folder_state();
  if (!state.trusted) return std::nullopt;
  return own_subfolder(state.path, name);
}

std::optional<fs::path> own_subfolder(const fs::path& folder, std::string_view name) {
  const fs::path path = folder / name;
  // Made here: private from the start. Found: used as it is, never chmod-ed,
  // never through a link, and only when it is this user's.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!own_folder(path, FinalLink::Refuse, false)) return std::nullopt;
  return path;
}

bool data_folder_trusted() { return data_folder_state().trusted; }

// [SECTION] Time text

CivilTime civil_time_at(std::int64_t unix_seconds) {
  if (unix_seconds < 0) unix_seconds = 0;
  const std::int64_t days = unix_seconds / 86400;
  const std::int64_t second_of_day = unix_seconds % 86400;
  // Days to civil date over 400-year eras of 146,097 days; shifting by 719,468
  // days makes eras start on 0000-03-01, so the leap day ends each year.
  const std::int64_t z = days + 719468;
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;                              // [0, 146096]
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);      // [0, 365], from March 1
  const std::int64_t mp = (5 * doy + 2) / 153;                           // March = 0
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day, second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60};
}

std::string format_time_at(std::int64_t unix_seconds) {
  const CivilTime t = civil_time_at(unix_seconds);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string format_time() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return format_time_at(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// [SECTION] Files and the log

std::optional<std::string> read_private_file(const fs::path& file) {
  if (!trusted_place(file)) return std::nullopt;
  // A FIFO planted in the data folder must not hold the start of the program.
  const Expected<int, process::WriteFailure> opened = process::open_regular_for_reading(file, process::FinalLink::Refuse);
  if (!opened.ok()) return std::nullopt;
  const int fd = opened.value();
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

bool write_private_file(const fs::path& file, std::string_view text) {
  if (!trusted_place(file)) return false;
  return process::write_whole_file(file, text).ok();
}

// One write, so lines of several threads never interleave. Only our own
// bytes are taken back: when another line has come after them, they stay.
void append_whole_line(int fd, std::string_view line) {
  ssize_t n = -1;
  do n = ::write(fd, line.data(), line.size());
  while (n < 0 && errno == EINTR);
  if (n <= 0 || static_cast<std::size_t>(n) == line.size()) return;
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  struct stat st {};
  if (end >= n && ::fstat(fd, &st) == 0 && st.st_size == end) (void)::ftruncate(fd, end - n);
}

void append_log_line(const fs::path& file, std::string_view time, std::string_view text) {
  if (!trusted_place(file)) return;
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kLogLimit) {
    (void)::unlink(file.c_str());
  }
  const Expected<int, process::WriteFailure> opened = process::open_regular_for_append(file);
  if (!opened.ok()) return;
  const int fd = opened.value();
  std::string line;
  line.reserve(time.size() + text.size() + 2);
  line.append(time).append(" ").append(text).append("\n");
  append_whole_line(fd, line);
  (void)::close(fd);
}

void log_line(std::string_view text) { append_log_line(data_folder() / "zumira.log", format_time(), text); }

// [SECTION] Crash reports

std::string current_thread_name() {
  SignalText name;
  signal_thread_name(name);
  return std::string(name.view());
}

std::string crash_report_text(const CrashFacts& facts, std::optional<int> renderer, std::string_view time) {
  SignalText header;
  crash_report_header(header, app_title(), renderer.value_or(-1), time);
  return fmt::format("{}kind: panic\nthread: {}\nmessage: {}\nat: {}\n\nbacktrace:\n{}\n", header.view(), facts.thread,
                     facts.message, facts.place, facts.backtrace);
}

namespace {

std::string capture_backtrace() {
  void* frames[128];
  const int n = ::backtrace(frames, 128);
  char** symbols = ::backtrace_symbols(frames, n);
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += '\n';
    text += fmt::format("{:4}: {}", i, symbols != nullptr ? symbols[i] : fmt::format("{}", frames[i]));
  }
  std::free(symbols);
  return text;
}

std::string digits_of(std::string_view time) {
  std::string digits;
  for (char c : time) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

} // namespace

void write_crash_report(const zu::PanicInfo& info) {
  // Message, place, thread and backtrace.
  CrashFacts facts;
  facts.message = info.message.empty() ? std::string("(no message)") : std::string(info.message);
  facts.place = fmt::format("{}:{}:{}", info.where.file_name(), info.where.line(), info.where.column());
  facts.thread = current_thread_name();
  facts.backtrace = capture_backtrace();
  // The file is named after the time, to the second.
  const fs::path file = data_folder() / ("crash-" + digits_of(format_time()) + ".log");
  // The header takes the time anew.
  if (!write_private_file(file, crash_report_text(facts, current_renderer(), format_time()))) return;
  // Only a written report is logged.
  log_line(fmt::format("panic in thread {}: {} ({}); report {}", facts.thread, facts.message, facts.place,
                       file.string()));
}

void install_panic_hook() {
  // The standard-error report stands behind the crash report, so a panic
  // reaches the terminal even when no report could be written.
  zu::install_panic_info_hook([](const zu::PanicInfo& info) {
    std::fprintf(stderr, "thread '%s' panicked at %s:%u:%u:\n%.*s\n", current_thread_name().c_str(),
                 info.where.file_name(), static_cast<unsigned>(info.where.line()),
                 static_cast<unsigned>(info.where.column()), static_cast<int>(info.message.size()),
                 info.message.data());
  });
  zu::install_panic_info_hook([](const zu::PanicInfo& info) { write_crash_report(info); });
}

} // namespace zu::desktop
