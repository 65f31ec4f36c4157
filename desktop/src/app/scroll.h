//===- scroll.h - Named scroll areas and the items lists draw --------------===//
//
// Scripts move a scroll area by its name and pick what is on screen by
// number or title. Each named area turns a pending scroll request into its
// offset before it is laid out and remembers its offset afterwards, so a
// relative scroll starts from where the area stood in the last frame; lists
// record each item they draw.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"

namespace zu::desktop {

// Scrolling to the bottom asks for more than any content; the area stops at its end.
inline constexpr float kScrollBottom = 10000000.0f;

// The vertical offset the area `name` is to take this frame, taking the
// pending request for exactly this name; none leaves the area where it is.
std::optional<float> apply_scroll_request(DesktopApp& app, std::string_view name);

// The area's offset after this frame's layout.
void remember_scroll_offset(DesktopApp& app, std::string_view name, float offset);

// Appends an item drawn in an area clipped to `clip`; it is visible when the
// two rectangles overlap or touch.
void record_screen_item(DesktopApp& app, const Rect& clip, const char* kind, std::string title,
                        std::optional<std::string> target, std::uint8_t section_state, bool current, const Rect& rect);

// A scroll child window under `name`: the request applied before, the offset
// remembered after. Call end_named_scroll_area after its content.
bool begin_named_scroll_area(DesktopApp& app, const char* name, ImVec2 size);
void end_named_scroll_area(DesktopApp& app, const char* name);

} // namespace zu::desktop
