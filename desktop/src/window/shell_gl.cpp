//===- shell_gl.cpp - The OpenGL ES 3 and desktop OpenGL renderers --------===//
//
// The two OpenGL renderers: OpenGL ES 3 through SDL, and the plain desktop
// OpenGL 3.3 core painter.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "window/gles_backend.h"
#include "window/renderer.h"
#include "window/shell_internal.h"
#include "window/window_picture.h"

namespace zu::desktop::shell {

namespace {

// The few GL entry points the shell calls itself, taken from the context so
// they work for both the ES and the desktop flavour.
struct GlCalls {
  void (*viewport)(int, int, int, int) = nullptr;
  void (*clear_color)(float, float, float, float) = nullptr;
  void (*clear)(unsigned) = nullptr;
  // For pictures of the window only; without them no picture is given.
  void (*pixel_store)(unsigned, int) = nullptr;
  void (*read_pixels)(int, int, int, int, unsigned, unsigned, void*) = nullptr;
};
constexpr unsigned kColorBufferBit = 0x00004000; // GL_COLOR_BUFFER_BIT
constexpr unsigned kPackAlignment = 0x0D05, kRgba = 0x1908, kUnsignedByte = 0x1401;

// The back buffer as drawn, before it is presented. Both GL flavours read
// RGBA bytes from the default framebuffer; rows come bottom first.
std::optional<FramePicture> read_back_buffer(const GlCalls& gl, int width, int height) {
  if (gl.pixel_store == nullptr || gl.read_pixels == nullptr || width <= 0 || height <= 0) return std::nullopt;
  FramePicture picture;
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  picture.rgba.resize(std::size_t{picture.width} * picture.height * 4);
  gl.pixel_store(kPackAlignment, 1);
  gl.read_pixels(0, 0, width, height, kRgba, kUnsignedByte, picture.rgba.data());
  flip_rows(picture.rgba, picture.width, picture.height);
  return picture;
}

// The font atlas as a one-channel texture that reads back as white with the
// atlas's alpha (the swizzle), which is how the back end's RGBA atlas reads:
// a quarter of its memory, and no RGBA copy to make first. The back end
// makes its device objects with a one-texel stand-in, which stays unused.
class GlFontTexture {
 public:
  GlFontTexture() = default;
  ~GlFontTexture() {
    if (texture_ != 0 && delete_textures_ != nullptr) delete_textures_(1, &texture_);
  }
  GlFontTexture(const GlFontTexture&) = delete;
  GlFontTexture& operator=(const GlFontTexture&) = delete;

  // Runs the back end's first new frame (which makes its device objects)
  // and puts the atlas in; false when this GL lacks a call it needs, and
  // then the back end's own RGBA upload happens instead.
  bool first_new_frame(const std::function<void()>& new_frame) {
    auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    using GenDelete = void (*)(int, unsigned*);
    using Bind = void (*)(unsigned, unsigned);
    using Parameter = void (*)(unsigned, unsigned, int);
    using Image = void (*)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
    using Store = void (*)(unsigned, int);
    using GetInteger = void (*)(unsigned, int*);
    auto gen = reinterpret_cast<GenDelete>(get("glGenTextures"));
    delete_textures_ = reinterpret_cast<GenDelete>(get("glDeleteTextures"));
    auto bind = reinterpret_cast<Bind>(get("glBindTexture"));
    auto parameter = reinterpret_cast<Parameter>(get("glTexParameteri"));
    auto image = reinterpret_cast<Image>(get("glTexImage2D"));
    auto store = reinterpret_cast<Store>(get("glPixelStorei"));
    auto get_integer = reinterpret_cast<GetInteger>(get("glGetIntegerv"));
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&alpha, &width, &height);  // built again when an earlier window freed it
    if (!gen || !delete_textures_ || !bind || !parameter || !image || !store || !get_integer || !alpha) {
      keep_only_rgba_font_pixels();
      new_frame();
      return false;
    }
    // The stand-in: one white texel in place of the atlas while the back end
    // uploads "the atlas".
    static unsigned int white = 0xFFFFFFFFu;
    unsigned int* const rgba = atlas.TexPixelsRGBA32;
    atlas.TexPixelsRGBA32 = &white;
    atlas.TexWidth = atlas.TexHeight = 1;
    new_frame();
    atlas.TexPixelsRGBA32 = rgba;
    atlas.TexWidth = width;
    atlas.TexHeight = height;

    constexpr unsigned kTexture2d = 0x0DE1, kBinding2d = 0x8069, kMinFilter = 0x2801, kMagFilter = 0x2800,
                       kLinear = 0x2601, kR8 = 0x8229, kRed = 0x1903, kUnsignedByte = 0x1401, kSwizzleR = 0x8E42,
                       kSwizzleG = 0x8E43, kSwizzleB = 0x8E44, kSwizzleA = 0x8E45, kOne = 1,
                       kUnpackAlignment = 0x0CF5, kUnpackRowLength = 0x0CF2;
    int last_texture = 0, last_alignment = 4;
    get_integer(kBinding2d, &last_texture);
    get_integer(kUnpackAlignment, &last_alignment);
    gen(1, &texture_);
    bind(kTexture2d, texture_);
    parameter(kTexture2d, kMinFilter, kLinear);
    parameter(kTexture2d, kMagFilter, kLinear);
    parameter(kTexture2d, kSwizzleR, kOne);
    parameter(kTexture2d, kSwizzleG, kOne);
    parameter(kTexture2d, kSwizzleB, kOne);
    parameter(kTexture2d, kSwizzleA, kRed);
    store(kUnpackRowLength, 0);
    store(kUnpackAlignment, 1);
    image(kTexture2d, 0, static_cast<int>(kR8), width, height, 0, kRed, kUnsignedByte, alpha);
    store(kUnpackAlignment, last_alignment);
    bind(kTexture2d, static_cast<unsigned>(last_texture));
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture_)));
    return true;
  }

 private:
  unsigned texture_ = 0;
  void (*delete_textures_)(int, unsigned*) = nullptr;
};

class GlContextOwner {
public:
  explicit GlContextOwner(SDL_GLContext c) : context_(c) {}
  ~GlContextOwner() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  }
  GlContextOwner(const GlContextOwner&) = delete;
  GlContextOwner& operator=(const GlContextOwner&) = delete;

private:
  SDL_GLContext context_;
};

// ImGui's SDL and renderer back ends, shut down in reverse order.
class GlBackends {
public:
  GlBackends(bool es) : es_(es) {}
  ~GlBackends() {
    if (renderer_) es_ ? ZuGles3_Shutdown() : ImGui_ImplOpenGL3_Shutdown();
    if (platform_) ImGui_ImplSDL2_Shutdown();
  }
  GlBackends(const GlBackends&) = delete;
  GlBackends& operator=(const GlBackends&) = delete;
  bool platform_ = false;
  bool renderer_ = false;

private:
  bool es_;
};

} // namespace

TextResult<Ok> run_gl(const ShellSettings& settings, const StartOptions& start,
                                  const CreateApp& create_app) {
  const bool es = settings.renderer == kRendererGl;
  if (es && !ZuGles3_Available()) return error_text(std::string("this build has no OpenGL ES renderer"));
  SdlSession sdl(settings);
  if (sdl.error()) return error_text(*sdl.error());

  if (es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  std::string error;
  SDL_Window* window = create_window(settings, SDL_WINDOW_OPENGL, error);
  if (window == nullptr) return error_text(error);
  WindowOwner window_owner(window);

  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    return error_text(std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError());
  }
  GlContextOwner context_owner(context);
  if (SDL_GL_MakeCurrent(window, context) != 0) return error_text(std::string("the GL context cannot be made current: ") + SDL_GetError());
  (void)SDL_GL_SetSwapInterval(settings.paced ? 1 : 0); // no vsync is fine too

  GlCalls gl;
  gl.viewport = reinterpret_cast<decltype(gl.viewport)>(SDL_GL_GetProcAddress("glViewport"));
  gl.clear_color = reinterpret_cast<decltype(gl.clear_color)>(SDL_GL_GetProcAddress("glClearColor"));
  gl.clear = reinterpret_cast<decltype(gl.clear)>(SDL_GL_GetProcAddress("glClear"));
  if (gl.viewport == nullptr || gl.clear_color == nullptr || gl.clear == nullptr) {
    return error_text(std::string("the GL library lacks glViewport, glClearColor or glClear"));
  }
  gl.pixel_store = reinterpret_cast<decltype(gl.pixel_store)>(SDL_GL_GetProcAddress("glPixelStorei"));
  gl.read_pixels = reinterpret_cast<decltype(gl.read_pixels)>(SDL_GL_GetProcAddress("glReadPixels"));

  GuiContext gui;
  GlBackends backends(es);
  backends.platform_ = ImGui_ImplSDL2_InitForOpenGL(window, context);
  if (!backends.platform_) return error_text(std::string("the GUI could not attach to the window"));
  backends.renderer_ = es ? ZuGles3_Init("#version 300 es") : ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!backends.renderer_) return error_text(std::string("the GUI renderer could not start on this GL context"));

  std::unique_ptr<ShellApp> app = create_app(start);
  // Deleted in the context, before the back ends shut down.
  GlFontTexture font_texture;
  FrameHooks hooks;
  hooks.renderer = settings.renderer;
  // The back end uploads the font atlas in its first new frame.
  bool fonts_uploaded = false;
  hooks.new_frame = [es, &fonts_uploaded, &font_texture] {
    const auto new_frame = [es] { es ? ZuGles3_NewFrame() : ImGui_ImplOpenGL3_NewFrame(); };
    if (fonts_uploaded) {
      new_frame();
      return;
    }
    (void)font_texture.first_new_frame(new_frame);
    release_font_pixels();
    fonts_uploaded = true;
  };
  hooks.render = [&](const std::array<float, 4>& bg) -> TextResult<Ok> {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    gl.viewport(0, 0, w, h);
    gl.clear_color(bg[0], bg[1], bg[2], bg[3]);
    gl.clear(kColorBufferBit);
    if (es) {
      ZuGles3_RenderDrawData(ImGui::GetDrawData());
    } else {
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    if (take_frame_picture_request()) {
      if (std::optional<FramePicture> picture = read_back_buffer(gl, w, h)) deliver_frame_picture(std::move(*picture));
    }
    SDL_GL_SwapWindow(window);
    return Ok{};
  };
  return run_frames(window, *app, hooks);
}

} // namespace zu::desktop::shell
