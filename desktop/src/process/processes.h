//===- processes.h - This machine's processors and processes --------------===//
//
// The processors this process may run on, the processes running now, and
// room for threads under the process limit. A process limit (RLIMIT_NPROC)
// counts every process and thread of the user. The program's own threads
// refuse politely when the system refuses them, but the libraries under the
// window do not: GLib ends the process when pango cannot start one of its
// font threads, which pango starts whenever it meets a new font request.
// So the window opens only with room for the threads it may start.
//
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "zu/base/text_result.h"

namespace zu::desktop::process {

// The processors the system makes available to this process; none when
// unreadable.
std::optional<unsigned> available_processors();

// Calls `visit` with the id and /proc folder of each process running now.
void each_process(const std::function<void(pid_t, const std::filesystem::path&)>& visit);

// The threads the window may start at most on `cores` cores: the software
// renderer starts about two a core (21 threads were seen on eight cores, 10
// on two), and pango and the workers a few more at a time.
unsigned window_threads(unsigned cores);

// Ok when the process limit leaves room for `needed` more processes and
// threads of this user beside those running now; the error says the limit
// and the count. No limit, or a user the limit does not bind (root), is
// always room.
TextResult<Ok> thread_room(unsigned needed);

} // namespace zu::desktop::process
