//===- datafolder.h - The data folder, the log and crash reports -------------===//
//
// Nothing here reports a failure to its caller: logging and crash reporting
// must never disturb the program.
//
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zu/base/panic.h"

namespace zu::desktop {

struct DataFolderChoice {
  std::filesystem::path path;
  // The folder lies in the shared temporary folder, where another user could
  // have made it first: it must be private and ours.
  bool shared_temp = false;
};

// "zumira" in XDG_DATA_HOME when set (even empty), else ".local/share/zumira"
// in HOME, else "zumira" in TMPDIR or /tmp. Null means unset.
DataFolderChoice choose_data_folder(const char* xdg_data_home, const char* home, const char* tmpdir);

// Creates the chosen folder; false when it cannot be trusted: it is not a
// folder of this user (a link to one is followed, except in the shared
// temporary folder, where it must also be private; a folder found there
// open to others is refused, never chmod-ed).
bool prepare_data_folder(const DataFolderChoice& choice);

// The folder chosen and created on the first call from any thread.
std::filesystem::path data_folder();
// False when prepare_data_folder refused the folder: nothing is then read
// from or written into it or any folder in it.
bool data_folder_trusted();

// The folder `name` in the data folder for the program's own files, made
// (private) when missing; none when the data folder is not trusted, or the
// name is taken by anything but a folder of this user (a link is not
// followed). A folder found is used as it is, never chmod-ed.
std::optional<std::filesystem::path> data_subfolder(std::string_view name);
// The same rule for a folder in any folder.
std::optional<std::filesystem::path> own_subfolder(const std::filesystem::path& folder, std::string_view name);

// The UTC calendar fields of a Unix time (before 1970: the epoch). Plain
// arithmetic, so a signal handler may call it.
struct CivilTime {
  std::int64_t year, month, day, hour, minute, second;
};
CivilTime civil_time_at(std::int64_t unix_seconds);

// "YYYY-MM-DD hh:mm:ss UTC" of the given Unix time (before 1970: the epoch).
std::string format_time_at(std::int64_t unix_seconds);
// The same for the current moment.
std::string format_time();

// Logs over this size are deleted before the next line.
inline constexpr std::uintmax_t kLogLimit = 262144;

// Appends "{time} {text}\n" to zumira.log in the data folder, whole or not
// at all: a line the disk has no room for leaves no part of it behind.
void log_line(std::string_view text);
// The same for a given log file (what log_line does once it has the path).
void append_log_line(const std::filesystem::path& file, std::string_view time, std::string_view text);
// Appends one line to a log opened for appending, whole or not at all: a
// write cut short (a full disk) is taken back, so the next line is not
// glued onto half of it. Only system calls a signal handler may make.
void append_whole_line(int fd, std::string_view line);

// Whole-file read and replace that never follow a symbolic link at the last
// step, nor write into an untrusted data folder.
std::optional<std::string> read_private_file(const std::filesystem::path& file);
bool write_private_file(const std::filesystem::path& file, std::string_view text);

// What a crash report says of one panic.
struct CrashFacts {
  std::string thread;    // "main", "unnamed" or the thread's name
  std::string message;   // "(no message)" when the panic carried none
  std::string place;     // "file:line:column"
  std::string backtrace;
};

// The name the report gives the calling thread.
std::string current_thread_name();

// The report's text from its facts, the renderer's display word (none: "none
// yet") and the time text.
std::string crash_report_text(const CrashFacts& facts, std::optional<int> renderer, std::string_view time);

// Writes crash-<14 digits>.log into the data folder and logs it.
void write_crash_report(const zu::PanicInfo& info);

// Puts the crash-report hook in front of the standard-error report.
void install_panic_hook();

} // namespace zu::desktop
