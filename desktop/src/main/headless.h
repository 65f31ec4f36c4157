//===- headless.h - Running again under a virtual display -------------------===//
#pragma once

#include <string>
#include <vector>

namespace zu::desktop {

// The arguments in order without any "--headless" (also one that stood as
// another option's value).
std::vector<std::string> args_without_headless(const std::vector<std::string>& args);

// Returns when DISPLAY or WAYLAND_DISPLAY is set (even empty). Otherwise runs
// the program again under xvfb-run without "--headless" and ends the process
// with the child's status: 1 when a signal ended it, 2 when xvfb-run cannot
// be started.
void reexec_under_xvfb(const std::vector<std::string>& args);

} // namespace zu::desktop
