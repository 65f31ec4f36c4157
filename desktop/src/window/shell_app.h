//===- shell_app.h - What the shell asks of the application it runs -------===//
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zu::desktop {

// The automation of a run, carried through to the application; the shell
// never looks inside.
namespace automation {
struct AutomationSetup;
}

// What one renderer attempt hands the application.
struct StartOptions {
  std::optional<std::uint64_t> enlarge;
  std::optional<std::string> open;
  std::optional<std::string> theme;
  std::optional<std::string> ask;
  std::optional<float> scale;
  std::optional<std::pair<float, float>> size;
  int renderer = 0;
  std::shared_ptr<const automation::AutomationSetup> automation;
};

// The application object the shell drives: built once the window and its GUI
// context exist, then called once per frame inside the GUI frame.
class ShellApp {
public:
  virtual ~ShellApp() = default;
  virtual void update_frame() = 0;
  // The colour the frame is cleared to (RGBA, 0 to 1).
  virtual std::array<float, 4> background() const = 0;
  // True while the app wants frames without waiting for input.
  virtual bool wants_frames() const { return false; }
};

using CreateApp = std::function<std::unique_ptr<ShellApp>(const StartOptions&)>;

} // namespace zu::desktop
