//===- shell_hooks.cpp - What the window shell calls, and the state copies --===//

#include "app/shell_hooks.h"

#include <chrono>
#include <mutex>
#include <optional>

#include <SDL.h>

#include "app/frame.h"
#include "window/vulkan_textures.h"
#include "window/window_picture.h"

namespace zu::desktop {

void app_raw_input_hook(const DesktopApp& app, RawInput& input) {
  if (!app.automated) return;
  // Only the screenshot replies stay, in their order.
  std::vector<RawEvent> kept;
  for (RawEvent& e : input.events)
    if (auto* reply = std::get_if<ScreenshotReply>(&e)) kept.emplace_back(std::move(*reply));
  // The real pointer is gone.
  kept.emplace_back(PointerGone{});
  input.events = std::move(kept);
  // No key held and no file hovered or dropped.
  input.modifiers = Modifiers{};
  input.hovered_files.clear();
  input.dropped_files.clear();
}

bool keep_sdl_event_when_automated(const SDL_Event& event) {
  switch (event.type) {
  case SDL_MOUSEMOTION:
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
  case SDL_MOUSEWHEEL:
  case SDL_KEYDOWN:
  case SDL_KEYUP:
  case SDL_TEXTINPUT:
  case SDL_TEXTEDITING:
  case SDL_DROPFILE:
  case SDL_DROPTEXT:
  case SDL_DROPBEGIN:
  case SDL_DROPCOMPLETE:
  case SDL_FINGERDOWN:
  case SDL_FINGERUP:
  case SDL_FINGERMOTION:
    return false;
  default:
    return true;
  }
}

std::array<float, 4> shell_clear_color() {
  constexpr float a = 180.0f / 255.0f;
  constexpr float c = 12.0f / 255.0f * a;
  return {c, c, c, a};
}

void app_update(DesktopApp& app) {
  // The picture a back end read from an earlier frame is this frame's event.
  if (std::optional<shell::FramePicture> picture = shell::take_frame_picture()) {
    app.window_picture = WindowPicture{picture->width, picture->height, std::move(picture->rgba)};
  }
  update_frame(app);
}

namespace {

// The few GL calls a texture needs, from the context current on this thread.
struct GlTextureCalls {
  void (*gen)(int, unsigned*) = nullptr;
  void (*bind)(unsigned, unsigned) = nullptr;
  void (*parameter)(unsigned, unsigned, int) = nullptr;
  void (*pixel_store)(unsigned, int) = nullptr;
  void (*image)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
  void (*remove)(int, const unsigned*) = nullptr;
  bool ok() const { return gen && bind && parameter && pixel_store && image && remove; }
};

constexpr unsigned kTexture2D = 0x0DE1, kRgba = 0x1908, kUnsignedByte = 0x1401;
constexpr unsigned kMinFilter = 0x2801, kMagFilter = 0x2800, kLinear = 0x2601;
constexpr unsigned kWrapS = 0x2802, kWrapT = 0x2803, kClampToEdge = 0x812F, kUnpackAlignment = 0x0CF5;

class GlTexture final : public GuiTexture {
 public:
  GlTexture(GlTextureCalls gl, unsigned name) : gl_(gl), name_(name) {}
  ~GlTexture() override {
    // Released on the window thread, while the shell's context is still current.
    if (SDL_GL_GetCurrentContext() != nullptr) gl_.remove(1, &name_);
  }
  ImTextureID id() const override { return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(name_)); }

 private:
  GlTextureCalls gl_;
  unsigned name_;
};

// A texture of the Vulkan window: painted through its own descriptor set.
class VkTexture final : public GuiTexture {
 public:
  explicit VkTexture(std::unique_ptr<shell::VulkanTexture> texture) : texture_(std::move(texture)) {}
  ImTextureID id() const override { return texture_->id(); }
  void paint(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 tint, float rounding) const override {
    texture_->paint(dl, a, b, tint, rounding);
  }

 private:
  std::unique_ptr<shell::VulkanTexture> texture_;
};

Uint32 push_repaint(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  (void)SDL_PushEvent(&e);
  return 0;
}

// The one delayed repaint pending, process-wide (a timer may outlive the
// host that set it). Every frame of a waiting step asks for a repaint a
// little later: each such request starting a timer of its own, the wakes
// they pushed each owed the loop a few frames, which asked for more, and an
// idle window in control mode drew frames as fast as it could.
std::mutex delayed_repaint_mutex;
std::optional<std::chrono::steady_clock::time_point> delayed_repaint_due;

Uint32 push_delayed_repaint(Uint32 interval, void* param) {
  {
    const std::lock_guard<std::mutex> lock(delayed_repaint_mutex);
    delayed_repaint_due.reset();
  }
  return push_repaint(interval, param);
}

SDL_Window* the_window() {
  if (SDL_Window* w = SDL_GL_GetCurrentWindow()) return w;
  // Window ids count from 1; the program opens one window.
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

class SdlHost final : public GuiHost {
 public:
  void request_repaint() override { (void)push_repaint(0, nullptr); }
  void request_repaint_after(std::chrono::milliseconds delay) override {
    const auto ms = static_cast<Uint32>(std::max<std::int64_t>(delay.count(), 1));
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    {
      // A repaint already due no later serves this request too.
      const std::lock_guard<std::mutex> lock(delayed_repaint_mutex);
      if (delayed_repaint_due && *delayed_repaint_due <= due) return;
      delayed_repaint_due = due;
    }
    if (SDL_AddTimer(ms, push_delayed_repaint, nullptr) == 0) {
      {
        const std::lock_guard<std::mutex> lock(delayed_repaint_mutex);
        delayed_repaint_due.reset();
      }
      request_repaint();
    }
  }
  TextureHandle upload_texture(std::string_view, const RasterImage& image) override {
    if (image.width == 0 || image.height == 0 || image.pixels.size() < std::size_t{image.width} * image.height * 4) {
      return nullptr;
    }
    if (SDL_GL_GetCurrentContext() == nullptr) {
      shell::VulkanTextures* vulkan = shell::VulkanTextures::current();
      if (vulkan == nullptr) return nullptr;
      std::unique_ptr<shell::VulkanTexture> texture = vulkan->upload(image.pixels, image.width, image.height);
      if (!texture) return nullptr;
      return std::make_shared<VkTexture>(std::move(texture));
    }
    GlTextureCalls gl;
    gl.gen = reinterpret_cast<decltype(gl.gen)>(SDL_GL_GetProcAddress("glGenTextures"));
    gl.bind = reinterpret_cast<decltype(gl.bind)>(SDL_GL_GetProcAddress("glBindTexture"));
    gl.parameter = reinterpret_cast<decltype(gl.parameter)>(SDL_GL_GetProcAddress("glTexParameteri"));
    gl.pixel_store = reinterpret_cast<decltype(gl.pixel_store)>(SDL_GL_GetProcAddress("glPixelStorei"));
    gl.image = reinterpret_cast<decltype(gl.image)>(SDL_GL_GetProcAddress("glTexImage2D"));
    gl.remove = reinterpret_cast<decltype(gl.remove)>(SDL_GL_GetProcAddress("glDeleteTextures"));
    if (!gl.ok()) return nullptr;
    unsigned name = 0;
    gl.gen(1, &name);
    gl.bind(kTexture2D, name);
    gl.parameter(kTexture2D, kMinFilter, kLinear);
    gl.parameter(kTexture2D, kMagFilter, kLinear);
    gl.parameter(kTexture2D, kWrapS, kClampToEdge);
    gl.parameter(kTexture2D, kWrapT, kClampToEdge);
    gl.pixel_store(kUnpackAlignment, 1);
    gl.image(kTexture2D, 0, static_cast<int>(kRgba), static_cast<int>(image.width), static_cast<int>(image.height), 0, kRgba,
             kUnsignedByte, image.pixels.data());
    return std::make_shared<GlTexture>(gl, name);
  }
  void copy_to_clipboard(std::string_view text) override { (void)SDL_SetClipboardText(std::string(text).c_str()); }
  void set_window_size(float width, float height) override {
    if (SDL_Window* w = the_window()) SDL_SetWindowSize(w, static_cast<int>(width), static_cast<int>(height));
  }
  // The back end drawing the next frame reads it back; the loop is woken
  // in case this comes from outside a frame.
  void request_window_picture() override {
    shell::request_frame_picture();
    request_repaint();
  }
  void close_window() override {
    SDL_Event e{};
    e.type = SDL_QUIT;
    (void)SDL_PushEvent(&e);
  }
};

} // namespace

std::shared_ptr<GuiHost> make_sdl_host() { return std::make_shared<SdlHost>(); }

} // namespace zu::desktop
