//===- title_cards.cpp - Title and caption cards of a recording -----------===//

#include "record/title_cards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "record/cards.h"
#include "record/compose.h"
#include "record/frames.h"
#include "record/timed_ops.h"
#include "narrate/timing.h"
#include "zu/base/text.h"

namespace zu::desktop::record {

namespace {

// Half away from zero, as every size of the cards is rounded.
float round_half_away(float x) { return std::round(x); }

// A size in whole pixels with the fraction dropped; NaN and negative give 0.
std::uint32_t whole_pixels(float x) {
  if (!(x > 0.0f)) return 0;
  if (x >= 4294967295.0f) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(x);
}

std::int32_t rounded_i32(float x) {
  const float r = std::round(x);
  if (!(r > -2147483648.0f)) return r != r ? 0 : INT32_MIN;
  if (r >= 2147483647.0f) return INT32_MAX;
  return static_cast<std::int32_t>(r);
}

// One digit after the point, from the float's exact value with ties to
// even, as printf rounds.
std::string one_decimal(float x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(x));
  return buffer;
}

struct TitleColours {
  const char* background;
  const char* title;
  const char* subtitle;
  const char* accent;
};

TitleColours title_colours(bool dark) {
  if (dark) return {"#0b0b10", "#eeedf3", "#a4a1ad", "#f0347a"};
  return {"#f6f4ef", "#19171f", "#57545f", "#c8155a"};
}

void append_text(std::string& svg, float x, float y, float size, bool bold, const char* fill, std::string_view line) {
  svg += "<text x=\"" + one_decimal(x) + "\" y=\"" + one_decimal(y) + "\" font-family=\"";
  svg += kCardFamilies;
  svg += "\" font-size=\"" + card_float_text(size) + "\"";
  if (bold) svg += " font-weight=\"700\"";
  svg += " fill=\"";
  svg += fill;
  svg += "\">";
  svg += xml_escape(line);
  svg += "</text>";
}

} // namespace

CaptionLayout caption_layout(std::string_view text, std::uint32_t frame_width, std::uint32_t frame_height) {
  const float s = static_cast<float>(frame_height) / 1080.0f;
  const float width = static_cast<float>(frame_width);
  CaptionLayout layout;
  const float fs = std::max(round_half_away(34.0f * s), 12.0f);
  const float p = round_half_away(30.0f * s);
  const float v = round_half_away(18.0f * s);
  const float lh = round_half_away(1.3f * fs);
  const std::vector<std::string> lines = fit_text_lines(text, false, fs, 0.78f * width - 2.0f * p);
  if (lines.empty()) return layout;
  std::vector<float> widths;
  float widest = 0.0f;
  for (const std::string& line : lines) {
    widths.push_back(measure_text_width(line, false, fs));
    widest = std::max(widest, widths.back());
  }
  layout.width = std::min(std::ceil(2.0f * p + widest), width - 8.0f);
  layout.height = std::ceil(2.0f * v + static_cast<float>(lines.size()) * lh);
  std::string& svg = layout.svg;
  svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + card_float_text(layout.width) + "\" height=\"" +
        card_float_text(layout.height) + "\"><rect x=\"0\" y=\"0\" width=\"" + card_float_text(layout.width) +
        "\" height=\"" + card_float_text(layout.height) + "\" rx=\"" + card_float_text(round_half_away(14.0f * s)) +
        "\" fill=\"#0b0b10\" fill-opacity=\"0.86\" stroke=\"#f0347a\" stroke-opacity=\"0.55\" stroke-width=\"" +
        card_float_text(std::max(2.0f * s, 1.0f)) + "\"/>";
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const float x = std::max((layout.width - widths[j]) * 0.5f, p * 0.5f);
    const float y = v + static_cast<float>(j) * lh + 0.98f * fs;
    append_text(svg, x, y, fs, false, "#ffffff", lines[j]);
  }
  svg += "</svg>";
  return layout;
}

std::string title_card_document(std::string_view title, std::string_view subtitle, std::uint32_t frame_width,
                                std::uint32_t frame_height, bool dark) {
  const float s = static_cast<float>(frame_height) / 1080.0f;
  const float width = static_cast<float>(frame_width), height = static_cast<float>(frame_height);
  const TitleColours colours = title_colours(dark);
  const float t = round_half_away(70.0f * s);
  const float s2 = round_half_away(36.0f * s);
  const float title_lh = 1.18f * t;
  const float sub_lh = 1.35f * s2;
  const float gap = 40.0f * s;
  const float limit = 0.8f * width;
  const std::vector<std::string> title_lines = fit_text_lines(title, true, t, limit);
  const std::vector<std::string> sub_lines = fit_text_lines(subtitle, false, s2, limit);

  float total = static_cast<float>(title_lines.size()) * title_lh;
  if (!sub_lines.empty()) total += static_cast<float>(sub_lines.size()) * sub_lh + gap;
  float top = (height - total) * 0.5f;

  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\"><rect width=\"{0}\" height=\"{1}\" "
      "fill=\"{2}\"/>",
      frame_width, frame_height, colours.background);
  for (const std::string& line : title_lines) {
    const float w = measure_text_width(line, true, t);
    append_text(svg, (width - w) * 0.5f, top + 0.95f * t, t, true, colours.title, line);
    top += title_lh;
  }
  if (!sub_lines.empty()) {
    const float bar = 120.0f * s;
    svg += "<rect x=\"" + one_decimal((width - bar) * 0.5f) + "\" y=\"" + one_decimal(top + 0.35f * gap) +
           "\" width=\"" + one_decimal(bar) + "\" height=\"" + one_decimal(6.0f * s) + "\" rx=\"" +
           one_decimal(3.0f * s) + "\" fill=\"" + colours.accent + "\"/>";
    top += gap;
    for (const std::string& line : sub_lines) {
      const float w = measure_text_width(line, false, s2);
      append_text(svg, (width - w) * 0.5f, top + 0.95f * s2, s2, false, colours.subtitle, line);
      top += sub_lh;
    }
  }
  svg += "</svg>";
  return svg;
}

std::uint32_t title_opacity_key(std::uint64_t frame, std::uint64_t fade_frames) {
  const float opacity =
      frame <= fade_frames ? static_cast<float>(frame) / static_cast<float>(fade_frames) : 1.0f;
  return static_cast<std::uint32_t>(opacity * 1000.0f);
}

TextResult<Ok> draw_caption_card(Recorder& recorder, std::string_view text, float seconds) {
  // The caption on screen shows for its whole time first.
  if (recorder.caption_overlay) {
    while (recorder.frame_count < recorder.caption_overlay->end_frame) {
      TRY(record_frame(recorder));
    }
    recorder.caption_overlay.reset();
  }
  // An empty caption only ends the one on screen.
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return Ok{};
  const CaptionLayout layout = caption_layout(trimmed, recorder.frame_width, recorder.frame_height);
  if (layout.svg.empty()) return error_text("the caption could not be drawn");
  // A box taller than the frame is drawn only as far as the frame shows
  // it: its top never sits above the frame's top, so the rest is never seen.
  const std::uint32_t drawn_height =
      std::min(whole_pixels(layout.height), std::max<std::uint32_t>(recorder.frame_height, 1));
  std::optional<RgbaImage> card = render_svg_card(layout.svg, whole_pixels(layout.width), drawn_height);
  if (!card) return error_text("the caption could not be drawn");
  // Centred across; low above the bottom edge, or raised near the top.
  const float width = static_cast<float>(recorder.frame_width), height = static_cast<float>(recorder.frame_height);
  const std::int32_t x = rounded_i32((width - layout.width) * 0.5f);
  const float y_low = std::max(round_half_away(height - layout.height - 0.05f * height), 0.0f);
  const float y_high = round_half_away(0.06f * height);
  const std::uint64_t start = recorder.frame_count;
  const std::uint64_t length = std::max<std::uint64_t>(narrate::frames_for_seconds(seconds, recorder.fps), 1);
  const std::uint64_t end = length > UINT64_MAX - start ? UINT64_MAX : start + length;
  // Raised when the pointer's target would be under the card.
  const float raise = target_near_caption(recorder, card->width, card->height, x, y_low) ? 1.0f : 0.0f;
  // A subtitle cue for the caption, and the card over the frames to come.
  recorder.caption_cues.push_back(Cue{start, end, std::string(trimmed)});
  recorder.caption_overlay = CaptionOverlay{std::move(*card), start, end, x, y_low, y_high, raise};
  return Ok{};
}

namespace {

// Narration started for this card plays over it; an earlier one is let
// finish first.
TextResult<Ok> finish_earlier_narration(Recorder& recorder) {
  const bool own_narration =
      !recorder.narration_cues.empty() && recorder.narration_cues.back().start_frame == recorder.frame_count;
  if (own_narration) return Ok{};
  while (recorder.frame_count < recorder.narration_until) {
    TRY(record_frame(recorder));
  }
  return Ok{};
}

// What the card fades in over: black at the recording's start, else the
// window's picture as the frame shows it now.
std::vector<std::uint8_t> title_background(const Recorder& recorder, bool from_black, std::size_t frame_bytes) {
  std::vector<std::uint8_t> base;
  if (from_black) {
    base.assign(frame_bytes, 0);
    for (std::size_t i = 3; i < frame_bytes; i += 4) base[i] = 255;
  } else {
    base = fit_frame(recorder);
  }
  if (base.size() < frame_bytes) base.resize(frame_bytes, 0);
  return base;
}

// `n` frames of the card, fading in over the first `fade`. The held frames
// are one picture: composed once, then the last frame written again.
TextResult<Ok> hold_title_card(Recorder& recorder, const RgbaImage& card, const std::vector<std::uint8_t>& base,
                               std::uint64_t n, std::uint64_t fade, bool from_black) {
  const std::uint64_t card_hash = frame_hash(card.rgba);
  for (std::uint64_t i = 1; i <= n; ++i) {
    std::string key = fmt::format("title:{}:{}:{}", card_hash, title_opacity_key(i, fade), from_black);
    if (recorder.last_frame && key == recorder.last_key) {
      TRY(write_last_frame_again(recorder));
      continue;
    }
    std::vector<std::uint8_t> pixels = base;
    const float opacity = i <= fade ? static_cast<float>(i) / static_cast<float>(fade) : 1.0f;
    draw_picture(pixels, recorder.frame_width, recorder.frame_height, card, 0, 0, opacity);
    TRY(write_frame(recorder, std::move(pixels), std::move(key)));
  }
  return Ok{};
}

} // namespace

TextResult<Ok> draw_title_card(Recorder& recorder, std::string_view title, std::string_view subtitle,
                               float seconds, std::optional<std::string_view> chapter) {
  // The caption on screen plays out first.
  TRY(draw_caption_card(recorder, "", 0.0f));
  TRY(finish_earlier_narration(recorder));
  if (chapter) add_chapter_mark(recorder, *chapter);
  // A card that opens the recording fades in from black, which needs a
  // frame of a size that can be held.
  recorder.title_fade.reset();
  const bool from_black = recorder.frame_count == 0;
  const std::size_t frame_bytes = std::size_t{recorder.frame_width} * recorder.frame_height * 4;
  if (from_black && (recorder.frame_width == 0 || recorder.frame_height == 0 ||
                     recorder.frame_width > 536'870'911u || frame_bytes / 4 / recorder.frame_width != recorder.frame_height)) {
    return error_text("frame size");
  }
  const std::string svg =
      title_card_document(title, subtitle, recorder.frame_width, recorder.frame_height, recorder.dark_cards);
  std::optional<RgbaImage> card = render_svg_card(svg, recorder.frame_width, recorder.frame_height);
  if (!card) return error_text("the title card could not be drawn");
  // The fade takes a third of the card's time, at most half a second; the
  // card hides the ring and the click mark.
  const std::uint64_t n = std::max<std::uint64_t>(narrate::frames_for_seconds(seconds, recorder.fps), 1);
  const std::uint64_t fade =
      std::max<std::uint64_t>(std::min<std::uint64_t>(n / 3, narrate::frames_for_seconds(0.5f, recorder.fps)), 1);
  recorder.highlight.reset();
  recorder.click_mark.reset();
  const std::vector<std::uint8_t> base = title_background(recorder, from_black, frame_bytes);
  TRY(hold_title_card(recorder, *card, base, n, fade, from_black));
  // The card fades out over the frames after it.
  recorder.title_fade = TitleFade{std::move(*card), recorder.frame_count};
  return Ok{};
}

} // namespace zu::desktop::record
