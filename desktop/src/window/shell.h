//===- shell.h - The native window shell: SDL window, GPU back end, ImGui ---===//
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window/shell_app.h"
#include "zu/base/text_result.h"

namespace zu::desktop {

inline constexpr float kDefaultWidth = 1320.0f;
inline constexpr float kDefaultHeight = 860.0f;
inline constexpr int kMinWidth = 640;
inline constexpr int kMinHeight = 480;

struct ShellSettings {
  std::string title; // also the application's name
  std::string app_id; // window class on X11, app id on Wayland
  std::optional<std::pair<float, float>> size;
  std::string_view icon_png; // empty or undecodable: no icon
  int renderer = 0;
  // Each frame waits for the display's refresh; off, the next frame is drawn
  // as soon as the last is presented (test runs, where nobody watches).
  bool paced = true;
};

// Opens the window with the one renderer of the settings and runs it until it
// is closed; the error text when it could not start or stopped drawing.
TextResult<Ok> run_shell(const ShellSettings& settings, const StartOptions& start,
                                     const CreateApp& create_app);

// The window's inner size in points: the given one when positive and finite
// (raised to the minimum), else the default.
std::pair<int, int> initial_window_size(const std::optional<std::pair<float, float>>& size);

} // namespace zu::desktop
