//===- window_picture.h - Pictures of drawn frames, from the back ends on -===//
//
// A picture is asked for on the window thread and taken by whichever back end
// draws the next frame; it reads that frame back before presenting it and
// leaves the picture here for the application's next frame. One window is
// open at a time, so one slot serves the process.
//
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zu::desktop::shell {

// RGBA bytes as drawn (alpha included), rows from the top, physical pixels.
struct FramePicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// Asks for a picture of the next frame drawn.
void request_frame_picture();
// For a back end that has drawn a frame and not yet presented it: true once
// for each request, so one request gives one picture.
bool take_frame_picture_request();
// Leaves the picture for the next frame (replacing one nobody took) and
// wakes the window loop, which may be waiting for input.
void deliver_frame_picture(FramePicture picture);
// The picture left since the last call, if any.
std::optional<FramePicture> take_frame_picture();
// Drops requests and pictures: they belong to a window that is gone.
void forget_frame_pictures();

// Reverses the order of the rows in place (OpenGL reads them bottom first).
// Does nothing when the buffer is shorter than width × height × 4.
void flip_rows(std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height);
// BGRA to RGBA in place, four bytes at a time.
void swap_red_blue(std::vector<std::uint8_t>& pixels);

} // namespace zu::desktop::shell
