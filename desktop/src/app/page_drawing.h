//===- page_drawing.h - Drawing helpers of the capability page's cards ------===//
//
// What the page and its cards share beyond the panels' widgets: a frame
// drawn behind contents whose height is known only once they are laid out,
// the clip of the current window, vertical space, one cut line of text with
// its layout place, and hover texts.
//
#pragma once

#include <string_view>

#include <imgui.h>

#include "app/app_state.h"
#include "app/palette.h"

namespace zu::desktop {

// A rounded frame around a group of widgets between `left` and `right`:
// the contents go on a channel above the fill, which is painted once their
// height is known. The contents see the frame's inner width as their room.
struct FramedGroup {
  float left = 0, right = 0, top = 0, margin_y = 0;
  float saved_content_max = 0, saved_work_max = 0;
  ImDrawList* draw_list = nullptr;
  ImDrawListSplitter splitter;
};
FramedGroup begin_framed_group(float left, float right, float margin_x, float margin_y);
// Paints the frame (no stroke when `stroke` is fully transparent), at least
// `least_height` high, and returns its rectangle; the frame then stands in
// the layout as one item.
Rect end_framed_group(FramedGroup& g, Rgba fill, Rgba stroke, float radius, float least_height = 0.0f);

// The clip rectangle of the window being laid out.
Rect current_clip();

// Moves the layout position down without an item (no item spacing added).
void vertical_space(float points);

// The width of a text in a family at a size, in points.
float text_width(std::string_view family, float size, std::string_view text);

// A tooltip with the text, wrapped.
void hover_text(std::string_view text);

// One line of text at the layout position, cut with "…" at `max_width`; it
// takes its place as one item and returns that item's rectangle.
Rect cut_line(std::string_view text, Rgba color, bool bold, float size, float max_width);

} // namespace zu::desktop
