//===- window_picture.cpp - Pictures of drawn frames, from the back ends on --===//

#include "window/window_picture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace zu::desktop::shell {

namespace {

std::atomic<bool> g_requested{false};
std::mutex g_mutex;

// The last frame's picture, guarded by g_mutex; made at its first use:
// nothing of this file runs before main.
std::optional<FramePicture>& last_picture() {
  static std::optional<FramePicture> picture;
  return picture;
}

} // namespace

void request_frame_picture() { g_requested.store(true); }

bool take_frame_picture_request() { return g_requested.exchange(false); }

void deliver_frame_picture(FramePicture picture) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    last_picture() = std::move(picture);
  }
  // The loop sleeps in SDL_WaitEventTimeout when nothing moves; without an
  // event the picture would wait for the next input or the idle tick.
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  (void)SDL_PushEvent(&e);
}

std::optional<FramePicture> take_frame_picture() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::exchange(last_picture(), std::nullopt);
}

void forget_frame_pictures() {
  g_requested.store(false);
  std::lock_guard<std::mutex> lock(g_mutex);
  last_picture().reset();
}

void flip_rows(std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height) {
  const std::size_t row = std::size_t{width} * 4;
  if (height < 2 || rgba.size() < row * height) return;
  for (std::size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(top * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>(bottom * row));
  }
}

void swap_red_blue(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

} // namespace zu::desktop::shell
