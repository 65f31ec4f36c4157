//===- window_app.h - The window's application, built for the shell -------===//
#pragma once

#include <memory>

#include "window/shell_app.h"

namespace zu::desktop {

// Builds the window's state (app/app_state.h) for one renderer attempt and
// wraps it as the shell's application: the per-frame update, the clear
// colour, and the raw-input filter while a script drives the window.
std::unique_ptr<ShellApp> create_window_app(const StartOptions& start);

} // namespace zu::desktop
