//===- app_state.cpp - Everything behind the window, owned by its thread --===//

#include "app/app_state.h"

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <cstring>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "app/start_work.h"
#include "window/datafolder.h"
#include "window/renderer.h"
#include "math/math_fonts.h"
#include "zu/base/panic.h"

namespace zu::desktop {

Rect intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

DesktopApp::DesktopApp() = default;

DesktopApp::~DesktopApp() {
  // Workers still running fail to send and end.
  if (worker_rx) worker_rx->close();
  // The hook reads the zoom factor from this state.
  if (zoom_hook != 0 && ImGui::GetCurrentContext() != nullptr) ImGui::RemoveContextHook(ImGui::GetCurrentContext(), zoom_hook);
}

namespace {

// Runs first in every new frame, after the platform has written the window
// size, the framebuffer scale and the pointer in pixels: from there on the
// toolkit counts in points of the zoom factor, so every size the panels lay
// out (fields, cards, margins, text) grows with it, and the renderer maps
// points back to pixels through the framebuffer scale.
void zoom_frame(ImGuiContext* ctx, ImGuiContextHook* hook) {
  const float zoom = *static_cast<const float*>(hook->UserData);
  ImGuiIO& io = ctx->IO;
  // A window without size keeps the last frame's scale: scaling it again
  // would compound.
  if (!(zoom > 0.0f) || zoom == 1.0f || io.DisplaySize.x <= 0.0f || io.DisplaySize.y <= 0.0f) return;
  io.DisplaySize = ImVec2(io.DisplaySize.x / zoom, io.DisplaySize.y / zoom);
  io.DisplayFramebufferScale = ImVec2(io.DisplayFramebufferScale.x * zoom, io.DisplayFramebufferScale.y * zoom);
  if (ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = ImVec2(io.MousePos.x / zoom, io.MousePos.y / zoom);
}

} // namespace

void install_zoom(DesktopApp& app) {
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  if (ctx == nullptr || app.zoom_hook != 0 || app.styles.zoom == 1.0f) return;
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_NewFramePre;
  hook.Callback = zoom_frame;
  hook.UserData = &app.styles.zoom;
  app.zoom_hook = ImGui::AddContextHook(ctx, &hook);
}

RepaintRequest DesktopApp::repaint_request() const {
  return [h = host] {
    if (h) h->request_repaint();
  };
}

bool start_theme_is_dark(const std::optional<std::string>& theme) {
  if (theme && *theme == "dark") return true;
  if (theme && *theme == "light") return false;
  // The toolkit's own preference: its default style is the dark one.
  return true;
}

// --open MODEL or MODEL/CAPABILITY: only the built-in model; the model alone
// opens its overview.
void open_at_start(DesktopApp& app, std::string_view open) {
  const std::size_t slash = open.find('/');
  const std::string_view model = open.substr(0, slash);
  const std::string_view cap = slash == std::string_view::npos ? std::string_view() : open.substr(slash + 1);
  if (model != kCivilModelId) return;
  if (!cap.empty()) {
    open_capability(app, model, cap, true);
  } else {
    app.view = OverviewView{kCivilModelId};
    app.selection = ModelTarget{std::string(kCivilModelId), ""};
  }
}

std::unique_ptr<DesktopApp> create_app(const AppStart& start, std::shared_ptr<GuiHost> host, WorkerSpawner spawn) {
  auto app = std::make_unique<DesktopApp>();
  app->host = std::move(host);
  app->spawn = std::move(spawn);
  // The window's font families, before the renderer's font texture is made.
  math::install_math_fonts(*ImGui::GetIO().Fonts);
  // The zoom factor.
  if (start.scale && *start.scale > 0.0f && *start.scale != app->styles.zoom) {
    app->styles.zoom = *start.scale;
    install_zoom(*app);
    if (app->host) app->host->request_repaint();
  }
  // The start theme; still mode when automated.
  app->dark = start_theme_is_dark(start.theme);
  apply_theme(app->styles, app->dark);
  app->automated = start.automated;
  if (app->automated) reset_view_state(app->styles);
  log_line(fmt::format("window open (renderer {})", renderer_display_word(start.renderer)));
  // The crash tests fail on the window thread as a fault would: a panic, a
  // failed assertion's abort, or a bad memory access.
  if (const char* crash = std::getenv("ZUMIRA_CRASH_TEST"); crash != nullptr) {
    if (std::strcmp(crash, "panic") == 0) zu::panic("crash test (ZUMIRA_CRASH_TEST=panic)");
    if (std::strcmp(crash, "abort") == 0) std::abort();
    if (std::strcmp(crash, "segv") == 0) std::raise(SIGSEGV);
  }
  // The worker channel is made with the state.
  // The automation runner is attached by the caller, which knows the plan.
  // The start values.
  app->renderer = start.renderer;
  app->focus_ask = !app->automated;
  app->enlarge_request = start.enlarge;
  // The warm-up builds the model and question index off the window
  // thread. A window lets its first frame go first: the warm-up would take
  // processor time and memory bandwidth that frame is waiting for, and the
  // frame needs nothing the warm-up builds.
  if (start.warm_up_after_first_frame)
    app->warm_up_due = true;
  else
    (void)app->spawn([] { warm_up_worker(); });
  if (start.open) open_at_start(*app, *start.open);
  if (start.ask) {
    app->ask_text = *start.ask;
    start_ask_worker(*app);
  }
  return app;
}

void start_due_warm_up(DesktopApp& app) {
  if (!app.warm_up_due) return;
  app.warm_up_due = false;
  (void)app.spawn([] { warm_up_worker(); });
}

} // namespace zu::desktop
