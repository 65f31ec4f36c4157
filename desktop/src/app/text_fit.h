//===- text_fit.h - Texts fitted to their room: shortened at a word, boxed ---===//
//
// A text the window cannot show whole is shortened where a reader expects
// it: after a whole word, with "…" after it, never inside a word while a
// whole word fits. A tooltip is a text fitted to a box, the main window
// less its margins: wrapped between words, and shortened on its last line
// when the box holds fewer lines than the text needs. The widths come from
// the caller, so that the rules can be checked without fonts.
//
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zu::desktop {

using TextWidth = std::function<float(std::string_view)>;

inline constexpr std::string_view kEllipsisMark = "\u2026";

// The longest start of `text` that ends after a whole word and fits `room`
// with "…" after it, the mark included; empty when not even the first
// word does. The whole text with the mark is a candidate too.
std::string cut_at_word(std::string_view text, const TextWidth& width_of, float room);

// The text whole when it fits `room`; else cut_at_word.
std::string shorten_at_word(std::string_view text, const TextWidth& width_of, float room);

// The lines of `text` in a box `width` wide that holds `max_lines` lines
// (at least one): wrapped between words, a word wider than the box broken
// between characters; when the text needs more lines, the last line the
// box holds ends in "…", shortened at a word (between characters only when
// it is one word). Every line fits `width` (unless one character alone is
// wider).
std::vector<std::string> fit_text_box(std::string_view text, const TextWidth& width_of, float width,
                                      std::size_t max_lines);

// What a tooltip holds in a main window `screen_width` x `screen_height`
// points: lines at most 30 font sizes wide and never wider than the window
// less its margins and the tooltip's padding; as many lines as its height
// holds, at least one.
struct TooltipRoom {
  float width = 0.0f;
  std::size_t lines = 1;
};
TooltipRoom tooltip_room(float screen_width, float screen_height, float font_size, float padding_x, float padding_y);

} // namespace zu::desktop
