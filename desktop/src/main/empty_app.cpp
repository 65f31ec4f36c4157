#include "main/empty_app.h"

#include <SDL.h>

#include "app/app_state.h"
#include "app/shell_hooks.h"
#include "app/frame.h"

namespace zu::desktop {

namespace {

// SDL's event filter while automated: the user's input never reaches the
// toolkit. SDL calls it on the thread that queues the event.
int automation_filter(void*, SDL_Event* event) { return keep_sdl_event_when_automated(*event) ? 1 : 0; }

class WindowApp final : public ShellApp {
 public:
  explicit WindowApp(std::unique_ptr<DesktopApp> app) : app_(std::move(app)) {
    if (app_->automated) SDL_SetEventFilter(automation_filter, nullptr);
  }
  ~WindowApp() override {
    if (app_->automated) SDL_SetEventFilter(nullptr, nullptr);
  }
  void update_frame() override { app_update(*app_); }
  std::array<float, 4> background() const override { return shell_clear_color(); }
  // Frames follow one another only while the navigation panel slides.
  bool wants_frames() const override { return app_->nav_openness > 0.0f && app_->nav_openness < 1.0f; }

 private:
  std::unique_ptr<DesktopApp> app_;
};

} // namespace

std::unique_ptr<ShellApp> create_app(const StartOptions& start) {
  AppStart s;
  s.enlarge = start.enlarge;
  s.open = start.open;
  s.theme = start.theme;
  s.ask = start.ask;
  s.scale = start.scale;
  s.renderer = start.renderer;
  return std::make_unique<WindowApp>(create_app(s, make_sdl_host()));
}

} // namespace zu::desktop
