//===- fatal_signals.h - Crash reports of a process that dies by a signal ---===//
//
// A failed assertion aborts and a bad memory access faults without unwinding,
// so the panic hook never sees them. A handler of the fatal signals leaves the
// same kind of report in the data folder and a line in the log, then lets the
// signal end the process as it would have (the status stays 128 + signal).
// Everything the handler does is async-signal-safe: the paths and texts are
// made when the handler is installed, the rest is formatted into fixed
// buffers and written with plain system calls.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zu::desktop {

// Installs the handler for SIGABRT, SIGSEGV, SIGBUS, SIGFPE and SIGILL, on an
// alternate stack so that a stack overflow is reported too. Once per process.
void install_fatal_signal_reports();

// A fixed buffer that never allocates, for text made inside a handler; what
// does not fit is dropped.
class SignalText {
public:
  void add(std::string_view text);
  void add_number(std::uint64_t value, int width = 0); // zero-padded to width
  std::string_view view() const { return {buf_, len_}; }

private:
  char buf_[1024];
  std::size_t len_ = 0;
};

// The name crash reports give the calling thread: its own name, else "main"
// on the main thread and "unnamed" on another (a thread that kept the name
// it inherited from the process has none of its own).
void signal_thread_name(SignalText& out);

// The header of every crash report: the title, the version, the system,
// the renderer's display word (`renderer` -1: "none yet") and the time text,
// each line ending in "\n".
void crash_report_header(SignalText& out, std::string_view title, int renderer, std::string_view time);

// "SIGABRT", "SIGSEGV", … for the signals the handler takes; "signal" else.
const char* fatal_signal_name(int signal);

// The report's text before its backtrace: crash_report_header, then
// "kind: signal", the thread, the signal, and "backtrace:".
// `renderer` is the index (-1 when none was tried yet), `time` the time text.
void fatal_signal_report_head(SignalText& out, std::string_view title, int renderer, std::string_view time,
                              std::string_view thread, int signal);

// The time text of a Unix time, as the log writes it.
void signal_time_text(SignalText& out, std::int64_t unix_seconds);

} // namespace zu::desktop
