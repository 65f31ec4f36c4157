//===- palette.h - The two themes: page colours, toolkit styles, text sizes -===//
//
// The window paints with two fixed colour sets, one per theme. Every frame
// builds the Palette of the current theme and hands it to the panels, which
// take all their colours from it, so a theme switch shows in full on the
// next frame. The toolkit's own style (widget fills, strokes, rounding) and
// the program's text sizes and spacing are kept in a pair of styles, one per
// theme, which always carry the same sizes.
//
#pragma once

#include <cstdint>

#include <imgui.h>

namespace zu::desktop {

// An 8-bit colour; opaque unless a translucency is asked for.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
  ImU32 packed() const { return IM_COL32(r, g, b, a); }
  ImVec4 normalised() const { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
};

// The colour with every channel, alpha included, at `percent` (rounded,
// clamped): the toolkit's premultiplied form of a translucent colour.
Rgba color_at(Rgba c, float percent);

// #rrggbb as an opaque colour.
constexpr Rgba hex(std::uint32_t rgb) {
  return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 255};
}

// The colour set of one theme, in this order.
struct Palette {
  bool dark = true;
  Rgba bg;          // the central and ask panels
  Rgba panel;       // the top bar and the navigation panel
  Rgba card;        // modal windows, the ask box, cards
  Rgba raised;      // chips, figure panels, fields
  Rgba hover;       // hovered list rows
  Rgba border;      // 1-point strokes
  Rgba text;        // main text
  Rgba text_dim;    // secondary text
  Rgba text_faint;  // hints
  Rgba accent;      // accent marks, selection
  Rgba accent_bg;   // selected chip and row fill
  Rgba good;        // success
  Rgba bad;         // failure texts
  Rgba bad_bg;      // soft red background
  bool operator==(const Palette&) const = default;
};

Palette make_palette(bool dark);

// The filled primary button's colour, the same in both themes.
inline constexpr Rgba kPrimaryFill = hex(0xe02a6f);

// The program's text sizes in points.
struct TextStyles {
  float small = 0;
  float body = 0;
  float button = 0;
  float monospace = 0;
  float heading = 0;  // in the "bold" family
  bool operator==(const TextStyles&) const = default;
};

// One theme's style: the toolkit's visuals plus what the toolkit has no
// field for.
struct WindowStyle {
  ImGuiStyle gui;
  TextStyles text;
  float interact_height = 0;  // buttons, fields and chips
  float combo_list_height = 0;
  bool selectable_labels = true;
  float animation_time = 0.1f;  // seconds of the navigation panel's slide
  bool scroll_animation = true;
  bool cursor_blinks = true;
};

// The dark and the light style; the window holds one pair.
struct ThemeStyles {
  WindowStyle dark_style;
  WindowStyle light_style;
  bool dark = true;  // the theme in force
  float zoom = 1.0f;  // the --scale factor: platform pixels per point of the layout
  WindowStyle& of(bool d) { return d ? dark_style : light_style; }
  const WindowStyle& current() const { return dark ? dark_style : light_style; }
};

// The toolkit visuals of a theme (widget states, window strokes, rounding,
// selection), over the toolkit's defaults.
ImGuiStyle visual_style(bool dark);

// Text sizes and spacing, the same in both themes.
void apply_text_styles(WindowStyle& style);

// Makes `dark` the theme in force: its visuals replaced, the text styles
// given to both styles, and the toolkit's style and text scale set from it.
// Needs a current GUI context.
void apply_theme(ThemeStyles& styles, bool dark);

// Still mode for automated runs, in both styles: no animation, no animated
// scrolling, no blinking text cursor.
void reset_view_state(ThemeStyles& styles);

// Sets the toolkit's current style from the theme in force (also after a
// change of the still mode).
void activate_style(const ThemeStyles& styles);

} // namespace zu::desktop
