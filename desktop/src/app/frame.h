//===- frame.h - The window's heartbeat: one call per frame ----------------===//
//
// update_frame takes in what the workers finished, turns the window's keys
// into state changes and actions, starts a computation once the inputs have
// been still for 350 ms, lays out every panel and window while recording
// their screen regions, and at its end applies the actions the frame queued.
//
#pragma once

#include <string_view>

#include "app/app_state.h"

namespace zu::desktop {

// Inputs still this long start a computation.
inline constexpr std::chrono::milliseconds kComputeDelay{350};
// From this width on the navigation panel shows unless told otherwise.
inline constexpr float kNavigationMinWindowWidth = 900.0f;
// Below this width the ask panel lays out narrow.
inline constexpr float kNarrowWidth = 800.0f;

// Runs inside the GUI frame (between the toolkit's new frame and its render).
void update_frame(DesktopApp& app, Clock::time_point now);
inline void update_frame(DesktopApp& app) { update_frame(app, Clock::now()); }

// The texture name of a figure raster: "fig-{generation}-{index}-{true|false}".
std::string figure_texture_name(std::uint64_t generation, std::uint64_t index, bool enlarged);

// The ask box's field id, also the ask panel's.
inline constexpr const char* kAskFieldId = "##ask_box";

} // namespace zu::desktop
