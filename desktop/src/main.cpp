//===- main.cpp - Program entry ---------------------------------------------===//
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "main/entry.h"
#include "process/output_lines.h"
#include "process/program_end.h"
#include "zu/base/heap.h"
#include "zu/symbolic/gmp_blocks.h"

namespace {

// A closed standard descriptor would be reused by the next file opened, and
// our prints would land in it. A closed standard error takes nothing the
// run says there: it is noted as such (every text for it is then lost, and
// the run fails), and it is /dev/full, where the programs the run starts
// (a lesson's run among them) fail their writes as well.
void make_standard_descriptors_valid() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    if (fd == 2) zu::desktop::process::note_error_output_closed();
    int opened = fd == 2 ? ::open("/dev/full", O_WRONLY) : -1;
    if (opened < 0) opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// Why standard output cannot take what the run writes there (its replies,
// its lines, its version): closed at the start, open only for reading, or
// a pipe nobody reads. Nothing when it can.
const char* standard_output_lost() {
  const int flags = ::fcntl(1, F_GETFL);
  if (flags == -1) return "closed";
  if ((flags & O_ACCMODE) == O_RDONLY) return "open only for reading";
  struct pollfd out {1, POLLOUT, 0};
  if (::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0) return "a pipe nobody reads";
  return nullptr;
}

} // namespace

int main(int argc, char** argv) {
  zu::keep_heap_blocks();
  zu::reuse_small_gmp_blocks();
  // A run whose output is lost would end with status 0 having said nothing
  // to whoever waits for it.
  const char* lost = standard_output_lost();
  make_standard_descriptors_valid();
  if (lost != nullptr) {
    (void)zu::desktop::process::write_error_output(std::string("standard output is ") + lost +
                                                   ": what this run writes there would be lost\n");
    std::_Exit(1);
  }
  // A write to a closed pipe should fail with EPIPE, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = zu::desktop::run_main_guarded([&] { return zu::desktop::run_main(args); });
  // A run that succeeded with some of its output lost did not succeed: said
  // on standard error while it can take it, else by the status alone.
  if (const std::optional<int> lost = zu::desktop::process::stream_lost_output(stdout); lost && status == 0) {
    zu::desktop::process::report_lost_output("what this run wrote", *lost);
    status = 1;
  }
  if ((zu::desktop::process::stream_lost_output(stderr) || zu::desktop::process::error_output_lost()) && status == 0)
    status = 1;
  // Worker threads are detached and may still be computing or drawing a
  // figure when the window closes; running the static destructors now would
  // free the shared data (fonts, models) under them. The process ends here,
  // with nothing of ours left unwritten; what a step left half made goes.
  zu::desktop::process::end_what_the_program_started();
  std::_Exit(status);
}
