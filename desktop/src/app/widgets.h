//===- widgets.h - The small widgets and painters the panels share ---------===//
//
// Each widget follows the toolkit's own anatomy: early exit when the window
// is hidden, an id, the layout size, the clip check, the interaction, the
// drawing; it returns whether it was clicked. None fails.
//
#pragma once

#include <string>
#include <string_view>

#include <imgui.h>

#include "app/palette.h"

namespace zu::desktop {

// What a widget reports back: its rectangle, and whether it is hovered or
// was clicked this frame.
struct Response {
  ImVec2 min{0, 0};
  ImVec2 max{0, 0};
  bool hovered = false;
  bool clicked = false;
};

// A pill-shaped chip (the page's tabs, closest capabilities, readings).
Response tab_chip(const Palette& palette, std::string_view text, bool selected);

// A row of the full available width, 27 points high (navigation, results).
Response list_row(const Palette& palette, std::string_view text, bool selected, bool accent_text);

// A secondary button: transparent with an outline.
Response outline_button(Rgba outline, Rgba text_color, std::string_view text);

// "Ask" and "Compute": filled, bold text; faded and not clickable when disabled.
Response primary_button(const Palette& palette, std::string_view text, bool enabled, float min_width, float min_height);

// A small capitalised label in the bold family.
void section_label(Rgba color, std::string_view text);

// One line of text painted at (x, y) without taking layout space, cut with
// "…" when wider than max(max_width, 10) points.
void paint_text_line(std::string_view text, Rgba color, bool bold, float x, float y, float size, float max_width);

// The number text without a ".0" after plain digits: "-12.0" → "-12";
// "1.50", ".0" and "1e5.0" stay.
std::string trim_point_zero(std::string_view text);

// The font of a family with the toolkit's size for an em of `size` points.
struct SizedFont {
  ImFont* font = nullptr;
  float size = 0;
};
SizedFont family_font(std::string_view family, float size);

} // namespace zu::desktop
