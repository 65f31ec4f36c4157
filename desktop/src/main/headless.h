//===- headless.h - Running again under a virtual display -------------------===//
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "zu/base/text_result.h"

namespace zu::desktop {

// The arguments in order without any "--headless" (also one that stood as
// another option's value).
std::vector<std::string> args_without_headless(const std::vector<std::string>& args);

// Returns when DISPLAY or WAYLAND_DISPLAY is set (even empty). Otherwise runs
// the program again under xvfb-run without "--headless" and ends the process
// with the child's status: 1 when a signal ended it, 2 when xvfb-run cannot
// be started. Nothing it starts outlives it: the display's authority file
// is in a private folder of its own in TMPDIR, removed at the end; SIGHUP,
// SIGINT, SIGTERM and SIGQUIT (to it or to its whole group) end the re-run,
// and the display server is ended and waited for before this process ends,
// with that signal.
void reexec_under_xvfb(const std::vector<std::string>& args);

// Where the display's private folder is made: TMPDIR (`tmpdir`, null when
// unset) when it is set, not empty, and a word no shell splits or expands,
// else /tmp. xvfb-run hands the authority file's name to the display server
// unquoted: a blank in it would split it ("no display"), a "*" or "?" make
// it a pattern.
std::filesystem::path display_folder_parent(const char* tmpdir);

// In the run started by reexec_under_xvfb: ends this process as SIGTERM
// would once the program that started it has ended, however it ended.
// xvfb-run takes no signal on to the program it runs, so a SIGTERM for the
// program the user started would otherwise leave this run and its display
// behind. The starter holds the only write end of a pipe whose read end
// (numbered in ZUMIRA_LAUNCHER_FD) a thread here waits on. Elsewhere it
// does nothing. Called before any other thread starts. A process that
// cannot start that thread (a process limit) gets "could not start the
// thread that ends this run with its starter: {error}".
TextResult<Ok> end_with_launcher();

} // namespace zu::desktop
