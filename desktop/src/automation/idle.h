//===- idle.h - Whether the window has finished reacting -------------------===//
//
// A script step may wait for the window to settle, and the state report
// tells a controlling program whether it has: both ask this one question.
//
#pragma once

#include "app/app_state.h"

namespace zu::desktop {

// True when nothing is left to happen without new input: no question is
// being read, no computation waits for the inputs to stand still, the frame
// queued no action, no scroll request is pending, and, with a capability
// page open, no computation runs for it and no picture of any of its
// figures (the card's or the enlarged one's) waits for its raster. Read on
// the window thread.
bool window_is_idle(const DesktopApp& app);

// True when the window is not idle only because a worker is still busy for
// it (a question being read, the page's computation, a figure's raster):
// nothing the frames do moves it on, and the worker wakes the window when
// its result comes.
bool window_waits_only_for_workers(const DesktopApp& app);

} // namespace zu::desktop
