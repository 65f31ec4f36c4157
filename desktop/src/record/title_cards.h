//===- title_cards.h - Title and caption cards of a recording -------------===//
//
// A title card fills the frame, fades in and later fades back into the
// window; a caption is a small rounded box near the bottom that steps out of
// the pointer's way and is also a subtitle cue.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/recorder.h"

namespace zu::desktop::record {

// The caption box for a trimmed, non-blank text on a frame of that size: its
// width and height in pixels and its SVG document; an empty document when
// the text fits into no line.
struct CaptionLayout {
  float width = 0.0f, height = 0.0f;
  std::string svg;
};
CaptionLayout caption_layout(std::string_view text, std::uint32_t frame_width, std::uint32_t frame_height);

// The title card's SVG document for a frame of that size, in the colours of
// the dark or the light theme.
std::string title_card_document(std::string_view title, std::string_view subtitle, std::uint32_t frame_width,
                                std::uint32_t frame_height, bool dark);

// The opacity of frame `frame` (from 1) of a title card that fades in over
// `fade_frames` frames, in thousandths with the fraction dropped, as its
// frame key names it.
std::uint32_t title_opacity_key(std::uint64_t frame, std::uint64_t fade_frames);

// Shows `text` as the caption for `seconds` (at least one frame); a blank
// text only removes the caption on screen once its time has run.
// Errors: "the caption could not be drawn", or a frame's own error.
TextResult<Ok> draw_caption_card(Recorder& recorder, std::string_view text,
                                 float seconds);

// Records a title card for `seconds` (at least one frame), marking a chapter
// when `chapter` is given.
// Errors: "the title card could not be drawn", or a frame's own error.
TextResult<Ok> draw_title_card(Recorder& recorder, std::string_view title,
                               std::string_view subtitle, float seconds,
                               std::optional<std::string_view> chapter);

} // namespace zu::desktop::record
