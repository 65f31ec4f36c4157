//===- panels.h - The panels the frame lays out, each in its own file ------===//
//
// The frame update owns the panel windows (their places, fills and strokes);
// these functions fill them. Each queues what a click asks for as an action
// on `pending` and records its controls' screen regions, so scripts reach
// the same controls that people click.
//
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/palette.h"

namespace zu::desktop {

// [SECTION] Shared by the panels

// Stores `r` clipped to `clip` under `name`, only when something is left.
void record_region(DesktopApp& app, const std::string& name, const Rect& r, const Rect& clip);

// A label in a family and size of its own; wrapped at the window's edge when asked.
void text_in(Rgba color, const char* family, float size, std::string_view text, bool wrapped = false);

// [SECTION] Top bar

// The hover text of the navigation toggle and the theme switch's label.
std::string_view nav_toggle_hover(bool nav_shown);
std::string_view theme_switch_label(bool dark);

// Inside the top bar's panel window: toggle, brand, model name, breadcrumb,
// theme switch and About.
void top_bar_content(DesktopApp& app, const Palette& palette, bool nav_shown, const Rect& screen_rect);

// [SECTION] Navigation and search

inline constexpr std::size_t kSearchRowLimit = 60;
inline constexpr const char* kNothingMatches = "Nothing matches. Try fewer or shorter words.";
inline constexpr const char* kSearchFieldId = "##search_field";

// Inside the navigation panel's window: the search box and the list below it.
void navigation_content(DesktopApp& app, const Palette& palette, const Rect& screen_rect);

// [SECTION] Model overview

// The number of topic columns for a content width: one per 340 points, 1 to 3.
int overview_columns(float width);

// The model's header card and its topic cards inside `page`; nothing for a
// model the index does not hold.
void model_overview_page(DesktopApp& app, const Palette& palette, std::string_view model, const Rect& page, const Rect& clip);

// [SECTION] About

// 12345678 → "12,345,678".
std::string group_digits(std::uint64_t count);

// The renderer in use by its display name: "none" before any started.
std::string_view renderer_display_name(std::optional<int> index);

// The count line over the model index.
std::string about_count_line(const ModelIndex& index);

// The About window's content; true when "Close" was clicked this frame.
bool about_contents(const Palette& palette, int renderer);

} // namespace zu::desktop
