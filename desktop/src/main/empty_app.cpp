#include "main/empty_app.h"

#include <cstdlib>
#include <cstring>

#include <fmt/format.h>
#include <imgui.h>

#include "main/datafolder.h"
#include "main/renderer.h"
#include "zu/base/panic.h"

namespace zu::desktop {

namespace {

// The central panel's fill of each theme: #0b0b10 dark, #f6f4ef light.
constexpr std::array<float, 4> kDarkBackground{0x0b / 255.0f, 0x0b / 255.0f, 0x10 / 255.0f, 1.0f};
constexpr std::array<float, 4> kLightBackground{0xf6 / 255.0f, 0xf4 / 255.0f, 0xef / 255.0f, 1.0f};

class EmptyApp final : public ShellApp {
public:
  explicit EmptyApp(bool dark) : dark_(dark) {}
  void update_frame() override {}
  std::array<float, 4> background() const override { return dark_ ? kDarkBackground : kLightBackground; }

private:
  bool dark_;
};

} // namespace

std::unique_ptr<ShellApp> create_app(const StartOptions& start) {
  // ImGui's own style is its dark one, so only "light" changes the theme.
  const bool dark = !(start.theme && *start.theme == "light");
  if (dark) {
    ImGui::StyleColorsDark();
  } else {
    ImGui::StyleColorsLight();
  }
  log_line(fmt::format("window open (renderer {})", renderer_display_word(start.renderer)));
  if (const char* crash = std::getenv("ZUMIRA_CRASH_TEST"); crash != nullptr && std::strcmp(crash, "panic") == 0) {
    zu::panic("crash test (ZUMIRA_CRASH_TEST=panic)");
  }
  return std::make_unique<EmptyApp>(dark);
}

} // namespace zu::desktop
