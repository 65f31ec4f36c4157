//===- window_app.h - The window's application, built for the shell -------===//
#pragma once

#include <memory>

#include "window/shell_app.h"
#include "zu/base/text_result.h"

namespace zu::desktop {

// Builds the window's state (app/app_state.h) for one renderer attempt and
// wraps it as the shell's application: the per-frame update, the clear
// colour, and the raw-input filter while a script drives the window.
std::unique_ptr<ShellApp> create_window_app(const StartOptions& start);

// Starts the thread that reads control lines from standard input, once per
// process, before the window opens; a process that cannot start one more
// thread gets "could not start the thread that reads the control lines:
// {error}".
TextResult<Ok> start_control_input();

} // namespace zu::desktop
