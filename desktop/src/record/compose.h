//===- compose.h - Composing a recording's frames --------------------------===//
//
// A frame is the window's part in view, resampled to the frame size, with the
// effects of the moment drawn over it: the ring around what is about to be
// clicked, the click mark, the pointer, the last title card fading out and
// the caption card. Every size is given for a 1080-pixel-high frame and
// scaled with the frame; every effect is timed in frames.
//
// Before composing, a frame is named by a key built from everything drawn on
// it; a key equal to the last frame's means the same pixels, so a still scene
// is neither composed nor hashed again.
//
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "record/recorder.h"

namespace zu::desktop::record {

// Frame pixel point (x, y).
using FramePoint = std::array<float, 2>;

// Frame counts derived from the frame rate (each at least 1).
struct EffectLengths {
  std::uint64_t ramp = 1;         // the ring's and the caption's fade in and out
  std::uint64_t click = 1;        // the click mark's life
  std::uint64_t raise_steps = 1;  // the caption's move out of the pointer's way
  std::uint64_t title_fade = 1;   // the last title card fading to the window
};
EffectLengths effect_lengths(std::uint32_t fps);

// frame_height / 1080.
float frame_scale(const Recorder& recorder);

// The accent of rings and click marks as R, G, B.
std::array<std::uint8_t, 3> accent_colour(bool dark_cards);

// A window point (fractions of the window) in frame pixels, through the view.
FramePoint window_to_frame(const Recorder& recorder, std::array<float, 2> point);

// The closed pointer arrow: point k is tip + offset + (arrow point k) * 1.25 * scale.
std::vector<FramePoint> pointer_path(float scale, FramePoint tip, FramePoint offset);

// Whether the pointer's target, mapped to frame pixels, comes within 12 s of
// a card of the given size whose top-left corner is at (x, y_low): the
// caption then moves to its high position. False without a target.
bool target_near_caption(const Recorder& recorder, std::uint32_t card_width, std::uint32_t card_height, std::int32_t x,
                         float y_low);

// Draws a premultiplied RGBA picture unscaled with its top-left corner at
// (x, y) over an opaque RGBA frame of width x height, source-over, with the
// opacity (clamped to [0, 1]). Parts outside the frame are cut off; a picture
// whose bytes do not cover its size is not drawn.
void draw_picture(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, const RgbaImage& picture,
                  std::int32_t x, std::int32_t y, float opacity);

// Makes the next frame and writes it; it also moves the caption's raise a
// step and ends a title fade that is over. A frame whose key equals the last
// one is the last frame again (write_last_frame_again). Result: nothing, or
// the error of writing the frame, unchanged.
TextResult<Ok> record_frame(Recorder& recorder);

// The view rectangle's part of the window picture as W x H RGBA (bilinear).
std::vector<std::uint8_t> fit_frame(const Recorder& recorder);

} // namespace zu::desktop::record
