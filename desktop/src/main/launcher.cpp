//===- launcher.cpp - Opening the window with the first renderer that starts --===//

#include "main/launcher.h"

#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "window/datafolder.h"
#include "window/renderer.h"
#include "window/shell.h"
#include "zu/civil/model_info.h"

namespace zu::embedded {
std::string_view window_icon();
}

namespace zu::desktop {

TextResult<Ok> launch_with_renderer(const LaunchOptions& options, const CreateApp& create_app) {
  // The renderers to try: the preferred one, then the defaults, those that
  // failed in earlier runs last.
  const auto preferred = preferred_renderer(options.renderer, std::getenv("ZUMIRA_RENDERER"));
  // Test runs draw each frame as soon as the last is done: nobody watches,
  // and waiting for the display's refresh made most of a long run's time.
  const char* pacing = std::getenv("ZUMIRA_FRAME_PACING");
  const bool paced = pacing == nullptr || std::string_view(pacing) != "off";
  const std::vector<int> order = plan_renderer_order(preferred, renderer_memory_path());

  // The plan goes to the log before any try, so a hang still shows it.
  std::string words;
  for (int kind : order) {
    if (!words.empty()) words += ", ";
    words += renderer_display_word(kind);
  }
  log_line(fmt::format("start {} {}; renderers to try: {}", app_title(), civil::kModelVersion, words));

  // Each kind in turn, until one opens the window.
  TextResult<Ok> attempt = Ok{};
  for (int kind : order) {
    set_current_renderer(kind);
    ShellSettings settings{app_title(), app_id(), options.size, zu::embedded::window_icon(), kind, paced};
    StartOptions start{options.enlarge, options.open,  options.theme, options.ask,
                       options.scale,   options.size, kind,          options.automation};
    attempt = run_shell(settings, start, create_app);
    if (attempt.ok()) {
      log_line(fmt::format("closed normally (renderer {})", renderer_display_word(kind)));
      return Ok{};
    }
    log_line(fmt::format("renderer {} did not start: {}", renderer_display_word(kind), attempt.message()));
  }
  // None opened: the last kind's error stands for all.
  return attempt;
}

} // namespace zu::desktop
