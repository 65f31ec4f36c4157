//===- main.cpp - Program entry ---------------------------------------------===//
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/entry.h"
#include "process/program_end.h"
#include "zu/base/heap.h"
#include "zu/symbolic/gmp_blocks.h"

namespace {

// A closed standard descriptor would be reused by the next file opened, and
// our prints would land in it.
void make_standard_descriptors_valid() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

} // namespace

int main(int argc, char** argv) {
  zu::keep_heap_blocks();
  zu::reuse_small_gmp_blocks();
  make_standard_descriptors_valid();
  // A write to a closed pipe should fail with EPIPE, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = zu::desktop::run_main_guarded([&] { return zu::desktop::run_main(args); });
  std::fflush(stdout);
  std::fflush(stderr);
  // Worker threads are detached and may still be computing or drawing a
  // figure when the window closes; running the static destructors now would
  // free the shared data (fonts, models) under them. The process ends here,
  // with nothing of ours left unwritten; what a step left half made goes.
  zu::desktop::process::end_what_the_program_started();
  std::_Exit(status);
}
