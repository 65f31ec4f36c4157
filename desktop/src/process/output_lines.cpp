//===- output_lines.cpp - Lines on standard output that must arrive -------===//

#include "process/output_lines.h"

#include <atomic>
#include <cerrno>
#include <string>

#include "process/os_text.h"

namespace zu::desktop::process {

// Writes text through stdio and counts it as delivered only once the flush has succeeded too. Each
// writer clears errno, writes, flushes and picks the error number before it releases the stream's
// lock. Text for standard error also passes a process-wide record: a closed flag that stops the
// write, and an atomic holding the first loss, which error_output_lost and its text read later.
// Losses on other streams are returned to the caller only.
std::optional<int> write_output(std::FILE* out, std::string_view text) {
  ::flockfile(out);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool flushed = std::fflush(out) == 0;
  const int error_number = errno != 0 ? errno : EIO;
  ::funlockfile(out);
  if (written && flushed) return std::nullopt;
  return error_number;
}

std::optional<int> stream_lost_output(std::FILE* stream) {
  errno = 0;
  const bool flushed = std::fflush(stream) == 0;
  const int error_number = errno != 0 ? errno : EIO;
  // The flush can succeed with an earlier write already lost; the stream's error flag still tells,
  // and with errno left at 0 the answer is EIO.
  if (flushed && std::ferror(stream) == 0) return std::nullopt;
  return error_number;
}

std::optional<int> write_output_line(std::FILE* out, std::string_view line) {
  ::flockfile(out);
  // Successful calls do not reset errno, so a stale value would pass for this line's error.
  errno = 0;
  bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  written = written && std::fputc('\n', out) != EOF;
  // A line that stays in the buffer has not arrived: the flush tells.
  written = std::fflush(out) == 0 && written;
  const int error_number = errno != 0 ? errno : EIO;
  ::funlockfile(out);
  if (written) return std::nullopt;
  return error_number;
}

void report_lost_output(std::string_view what, int error_number, std::FILE* err) {
  const std::string message =
      "could not write " + std::string(what) + " to standard output: " + os_error_text(error_number) + "\n";
  (void)write_error_output(err, message);
}

namespace {

// 0 while standard error takes every text; else the first loss's error.
std::atomic<int>& error_output_loss() {
  static std::atomic<int> loss{0};
  return loss;
}

std::atomic<bool>& error_output_closed() {
  static std::atomic<bool> closed{false};
  return closed;
}

// Only the exchange from 0 succeeds, so a later loss leaves the first one's number in place. 0
// itself means no loss and is stored as EIO.
void note_loss(int error_number) {
  int expected = 0;
  (void)error_output_loss().compare_exchange_strong(expected, error_number != 0 ? error_number : EIO);
}

} // namespace

bool write_error_output(std::string_view text) {
  // Decided before the stream is touched: something else may sit at the descriptor by now, so the
  // loss is noted as EBADF without trying.
  if (error_output_closed().load()) {
    note_loss(EBADF);
    return false;
  }
  if (const std::optional<int> lost = write_output(stderr, text)) {
    note_loss(*lost);
    return false;
  }
  return true;
}

bool write_error_output(std::FILE* err, std::string_view text) {
  // Compared by stream, so that a caller passing stderr explicitly still has its loss noted.
  if (err == stderr) return write_error_output(text);
  return !write_output(err, text).has_value();
}

std::optional<int> error_output_lost() {
  const int loss = error_output_loss().load();
  if (loss == 0) return std::nullopt;
  return loss;
}

std::optional<std::string> error_output_lost_text() {
  const std::optional<int> lost = error_output_lost();
  if (!lost) return std::nullopt;
  return "could not write to standard error: " + os_error_text(*lost);
}

void note_error_output_closed() { error_output_closed().store(true); }

} // namespace zu::desktop::process
