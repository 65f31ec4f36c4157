//===- launcher.h - Opening the window with the first renderer that starts -===//
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "window/shell_app.h"
#include "zu/base/text_result.h"

namespace zu::desktop {

// What the entry hands the window launcher.
struct LaunchOptions {
  std::optional<std::uint64_t> enlarge;
  std::optional<std::string> open;
  std::optional<std::string> theme;
  std::optional<std::string> ask;
  std::optional<std::string> renderer;
  std::optional<float> scale;
  std::optional<std::pair<float, float>> size; // width, height in points
  // A plan or control mode drives the window; none for a window of the user's.
  std::shared_ptr<const automation::AutomationSetup> automation;
};

// Tries the renderers in order until one opens a window that later closes.
// Fails with the error text of the last attempt when none started.
TextResult<Ok> launch_with_renderer(const LaunchOptions& options, const CreateApp& create_app);

} // namespace zu::desktop
