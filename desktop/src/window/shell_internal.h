//===- shell_internal.h - What the shell's back ends share ------------------===//
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "window/shell.h"

namespace zu::desktop::shell {

// SDL for the length of one attempt: initialised with the window class, app
// id and name hints set first, shut down on every way out.
class SdlSession {
public:
  explicit SdlSession(const ShellSettings& settings);
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  // The reason SDL could not start; none when it did.
  const std::optional<std::string>& error() const { return error_; }

private:
  std::optional<std::string> error_;
};

// The window with its size, minimum size and icon; null with error set.
SDL_Window* create_window(const ShellSettings& settings, Uint32 flags, std::string& error);

class WindowOwner {
public:
  explicit WindowOwner(SDL_Window* w) : window_(w) {}
  ~WindowOwner() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }
  WindowOwner(const WindowOwner&) = delete;
  WindowOwner& operator=(const WindowOwner&) = delete;

private:
  SDL_Window* window_;
};

// The GUI context of one window; nothing is saved to or read from files.
class GuiContext {
public:
  GuiContext();
  ~GuiContext();
  GuiContext(const GuiContext&) = delete;
  GuiContext& operator=(const GuiContext&) = delete;
};

struct FrameHooks {
  int renderer = -1;  // named when a renderer call runs past its limit (frame_watch.h)
  std::function<void()> new_frame;  // the renderer back end's part of a new frame
  // Draws the finished GUI frame over the background and presents it; when a
  // picture was asked for (window_picture.h), reads the frame back first.
  std::function<TextResult<Ok>(const std::array<float, 4>& background)> render;
};

// The font atlas as the back ends upload it (RGBA), the alpha copy it was
// made from freed first: together they would be the largest block of the
// start.
void keep_only_rgba_font_pixels();
// After the upload: the device keeps its own copy of the atlas.
void release_font_pixels();

// Runs frames until the window is closed; an error when rendering fails.
TextResult<Ok> run_frames(SDL_Window* window, ShellApp& app, const FrameHooks& hooks);

} // namespace zu::desktop::shell
