//===- shell.cpp - The native window shell: SDL window, GPU back end, ImGui --===//

#include "window/shell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <stb/stb_image.h>

#include "window/frame_watch.h"
#include "window/renderer.h"
#include "math/math_fonts.h"
#include "window/shell_internal.h"
#include "window/window_picture.h"

namespace zu::desktop {

namespace shell {
TextResult<Ok> run_vulkan(const ShellSettings& settings, const StartOptions& start,
                                      const CreateApp& create_app);
TextResult<Ok> run_gl(const ShellSettings& settings, const StartOptions& start,
                                  const CreateApp& create_app);
} // namespace shell

std::pair<int, int> initial_window_size(const std::optional<std::pair<float, float>>& size) {
  // A window wider than this is no window anyone asked for; it also keeps the
  // conversion to int defined.
  constexpr float kLargest = 16384.0f;
  if (!size || !std::isfinite(size->first) || !std::isfinite(size->second) || size->first <= 0.0f ||
      size->second <= 0.0f) {
    return {static_cast<int>(kDefaultWidth), static_cast<int>(kDefaultHeight)};
  }
  auto fit = [&](float v, int least) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(v, static_cast<float>(least)), kLargest)));
  };
  return {fit(size->first, kMinWidth), fit(size->second, kMinHeight)};
}

namespace {

// The window's font atlas, built on a thread of its own while SDL and the
// GPU start (the two take about as long), and shared by every window of the
// process, so a second renderer's attempt finds it built. Never destroyed:
// the process ends without static destructors.
struct EarlyFontAtlas {
  ImFontAtlas atlas;
  std::thread builder;
  std::once_flag joined;
};

EarlyFontAtlas& early_font_atlas() {
  static EarlyFontAtlas* const early = [] {
    auto* e = new EarlyFontAtlas;
    // Nothing else touches the atlas until it is joined; no GUI context
    // exists yet, so the toolkit's allocations count against none.
    try {
      e->builder = std::thread([e] { math::install_math_fonts(e->atlas); });
    } catch (const std::system_error&) {
      // No thread to spare (a process limit): built here, only later.
      math::install_math_fonts(e->atlas);
    }
    return e;
  }();
  return *early;
}

} // namespace

TextResult<Ok> run_shell(const ShellSettings& settings, const StartOptions& start,
                                     const CreateApp& create_app) {
  (void)early_font_atlas();
  switch (settings.renderer) {
  case kRendererDx12: return error_text(std::string("Direct3D 12 is not available on Linux"));
  case kRendererVulkan: return shell::run_vulkan(settings, start, create_app);
  case kRendererGl:
  case kRendererPainter: return shell::run_gl(settings, start, create_app);
  default: return error_text(std::string("unknown renderer"));
  }
}

namespace shell {

SdlSession::SdlSession(const ShellSettings& settings) {
  // Hints are read when the video driver starts and when windows are made.
  SDL_SetHint(SDL_HINT_APP_NAME, settings.title.c_str());
  // SDL 2.26 reads the window class and the Wayland app id from the
  // environment only, not from its hints. Set once, before any other thread
  // of ours could be reading the environment.
  static std::once_flag class_set;
  std::call_once(class_set, [&] {
    ::setenv("SDL_VIDEO_X11_WMCLASS", settings.app_id.c_str(), 1);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.app_id.c_str(), 1);
  });
  // The compositor may keep running while our window is open.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL would turn SIGTERM and SIGINT into a quit event that only a frame
  // reads, so a program held in a write or a wait would outlive them. Left
  // to their default, they end it at once: every file is written under a
  // temporary name, so nothing of the user's is lost, and the children die
  // with it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The Wayland client library cannot connect without a socket it can
  // name, and says so on standard error as SDL tries it, once for every
  // renderer, before the program can say there is no display: where it
  // cannot, SDL is asked for its other drivers only, in its own order. A
  // driver the user names is tried as named.
  const auto absolute = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/';
  };
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr && std::getenv("WAYLAND_SOCKET") == nullptr &&
      !absolute("WAYLAND_DISPLAY") && !absolute("XDG_RUNTIME_DIR")) {
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const std::string_view driver = SDL_GetVideoDriver(i);
      if (driver == "wayland") continue;
      others += std::string(others.empty() ? "" : ",") + std::string(driver);
    }
    if (!others.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
  }
  // A busy display server can refuse a connection for a moment (seen under
  // Xvfb on a loaded machine: "x11 not available"); a second try a little
  // later is cheaper for the user than falling back to another renderer.
  int status = SDL_Init(SDL_INIT_VIDEO);
  for (int attempt = 1; status != 0 && attempt < 3; ++attempt) {
    SDL_Delay(static_cast<Uint32>(50 * attempt));
    status = SDL_Init(SDL_INIT_VIDEO);
  }
  if (status != 0) {
    error_ = std::string("SDL could not start its video: ") + SDL_GetError();
    return;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a window
  // nobody can see or close is no window, unless SDL_VIDEODRIVER asks for one.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      (asked == nullptr || std::strcmp(asked, driver) != 0)) {
    error_ = std::string("no display to open the window on (SDL found only its ") + driver + " driver)";
  }
}

SdlSession::~SdlSession() { SDL_Quit(); }

namespace {

void set_icon(SDL_Window* window, std::string_view png) {
  if (png.empty()) return;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()),
                                          &w, &h, &channels, 4);
  if (pixels == nullptr) return; // no icon rather than no window
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
  stbi_image_free(pixels);
}

} // namespace

SDL_Window* create_window(const ShellSettings& settings, Uint32 flags, std::string& error) {
  const auto [w, h] = initial_window_size(settings.size);
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        flags | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    error = std::string("the window could not be created: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kMinWidth, kMinHeight);
  set_icon(window, settings.icon_png);
  return window;
}

GuiContext::GuiContext() {
  EarlyFontAtlas& early = early_font_atlas();
  std::call_once(early.joined, [&] {
    if (early.builder.joinable()) early.builder.join();
  });
  ImGui::CreateContext(&early.atlas);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr; // nothing is saved at exit
  io.LogFilename = nullptr;
}

GuiContext::~GuiContext() { ImGui::DestroyContext(); }

namespace {

// A request or picture left by an earlier window (another renderer's
// attempt, or one closed before its picture came) is not this window's.
class FramePicturesOfThisWindow {
public:
  FramePicturesOfThisWindow() { forget_frame_pictures(); }
  ~FramePicturesOfThisWindow() { forget_frame_pictures(); }
  FramePicturesOfThisWindow(const FramePicturesOfThisWindow&) = delete;
  FramePicturesOfThisWindow& operator=(const FramePicturesOfThisWindow&) = delete;
};

} // namespace

void keep_only_rgba_font_pixels() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  if (pixels != nullptr && atlas.TexPixelsAlpha8 != nullptr) {
    IM_FREE(atlas.TexPixelsAlpha8);
    atlas.TexPixelsAlpha8 = nullptr;
  }
}

void release_font_pixels() { ImGui::GetIO().Fonts->ClearTexData(); }

TextResult<Ok> run_frames(SDL_Window* window, ShellApp& app, const FrameHooks& hooks) {
  FramePicturesOfThisWindow pictures;
  const Uint32 window_id = SDL_GetWindowID(window);
  // ImGui settles hover and layout over a couple of frames after each input.
  constexpr int kFramesAfterInput = 3;
  int frames_owed = kFramesAfterInput;
  // A key released in the same batch as its press would be down for no
  // frame at all, and a quick tap of Enter or Backspace would be lost: its
  // release waits for the next frame, with everything after it.
  std::optional<SDL_Event> carried;
  std::vector<SDL_Scancode> pressed;
  for (;;) {
    SDL_Event event;
    bool have_event = false;
    if (carried) {
      event = *std::exchange(carried, std::nullopt);
      have_event = true;
    } else if (frames_owed > 0 || app.wants_frames()) {
      have_event = SDL_PollEvent(&event) != 0;
    } else {
      // Idle: sleep until input arrives, waking now and then for the clock.
      have_event = SDL_WaitEventTimeout(&event, 500) != 0;
      frames_owed = 1;
    }
    pressed.clear();
    while (have_event) {
      if (event.type == SDL_KEYUP &&
          std::find(pressed.begin(), pressed.end(), event.key.keysym.scancode) != pressed.end()) {
        carried = event;
        frames_owed = kFramesAfterInput;
        break;
      }
      if (event.type == SDL_KEYDOWN) pressed.push_back(event.key.keysym.scancode);
      ImGui_ImplSDL2_ProcessEvent(&event);
      if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        // The back end reads the modifiers as they are now, after every
        // event queued so far; a Shift released just after Enter must
        // still count for that Enter.
        ImGuiIO& io = ImGui::GetIO();
        const Uint16 mod = event.key.keysym.mod;
        io.KeyShift = (mod & KMOD_SHIFT) != 0;
        io.KeyCtrl = (mod & KMOD_CTRL) != 0;
        io.KeyAlt = (mod & KMOD_ALT) != 0;
        io.KeySuper = (mod & KMOD_GUI) != 0;
      }
      if (event.type == SDL_QUIT) return Ok{};
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
          event.window.windowID == window_id) {
        return Ok{};
      }
      frames_owed = kFramesAfterInput;
      have_event = SDL_PollEvent(&event) != 0;
    }
    if (frames_owed > 0) --frames_owed;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) {
      SDL_Delay(10);
      continue;
    }
    {
      const WatchedRendererCall watched(hooks.renderer);
      hooks.new_frame();
    }
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    app.update_frame();
    ImGui::Render();
    const WatchedRendererCall watched(hooks.renderer);
    TRY(hooks.render(app.background()));
  }
}

} // namespace shell
} // namespace zu::desktop
