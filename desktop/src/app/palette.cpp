//===- palette.cpp - The two themes: page colours, toolkit styles, text sizes --===//

#include "app/palette.h"

#include <algorithm>
#include <cmath>

#include "math/math_fonts.h"

namespace zu::desktop {

Rgba color_at(Rgba c, float percent) {
  const auto scale = [&](std::uint8_t v) {
    const float x = std::floor(static_cast<float>(v) * percent / 100.0f + 0.5f);
    return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 255.0f));
  };
  return Rgba{scale(c.r), scale(c.g), scale(c.b), scale(c.a)};
}

Palette make_palette(bool dark) {
  if (dark) {
    return Palette{true,          hex(0x0b0b10), hex(0x101017), hex(0x15151d), hex(0x1c1c26),
                   hex(0x22222e), hex(0x262631), hex(0xeeedf3), hex(0xa4a1ad), hex(0x6f6c7a),
                   hex(0xf0347a), hex(0x3a1628), hex(0x3ddc97), hex(0xff867a), hex(0x34181a)};
  }
  return Palette{false,         hex(0xf6f4ef), hex(0xefece5), hex(0xffffff), hex(0xf7f5f1),
                 hex(0xece8e0), hex(0xe2ded5), hex(0x19171f), hex(0x57545f), hex(0x8e8a95),
                 hex(0xc8155a), hex(0xfbe4ed), hex(0x0f8055), hex(0xb03528), hex(0xfcece9)};
}

ImGuiStyle visual_style(bool dark) {
  const Palette p = make_palette(dark);
  ImGuiStyle s;
  if (dark) {
    ImGui::StyleColorsDark(&s);
  } else {
    ImGui::StyleColorsLight(&s);
  }
  ImVec4* c = s.Colors;
  // Panels, windows and the text fields' extreme background.
  c[ImGuiCol_WindowBg] = p.bg.normalised();
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = p.card.normalised();
  c[ImGuiCol_MenuBarBg] = p.panel.normalised();
  c[ImGuiCol_Border] = p.border.normalised();
  c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, dark ? 190 / 255.0f : 120 / 255.0f);
  // Widget states: inactive, hovered, active (the toolkit has one border
  // colour, so the accent strokes of hovered and active widgets are left out).
  c[ImGuiCol_FrameBg] = p.raised.normalised();
  c[ImGuiCol_FrameBgHovered] = p.hover.normalised();
  c[ImGuiCol_FrameBgActive] = p.hover.normalised();
  c[ImGuiCol_Button] = p.raised.normalised();
  c[ImGuiCol_ButtonHovered] = p.hover.normalised();
  c[ImGuiCol_ButtonActive] = p.hover.normalised();
  c[ImGuiCol_Header] = p.accent_bg.normalised();
  c[ImGuiCol_HeaderHovered] = p.hover.normalised();
  c[ImGuiCol_HeaderActive] = p.hover.normalised();
  c[ImGuiCol_Text] = p.text.normalised();
  c[ImGuiCol_TextDisabled] = p.text_faint.normalised();
  // Selection: the accent at 40 % (dark) or 22 % (light), premultiplied.
  c[ImGuiCol_TextSelectedBg] = color_at(p.accent, dark ? 40.0f : 22.0f).normalised();
  c[ImGuiCol_CheckMark] = p.accent.normalised();
  c[ImGuiCol_SliderGrab] = p.accent.normalised();
  c[ImGuiCol_SliderGrabActive] = p.accent.normalised();
  c[ImGuiCol_NavHighlight] = p.accent.normalised();
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarGrab] = p.hover.normalised();
  c[ImGuiCol_ScrollbarGrabHovered] = p.border.normalised();
  c[ImGuiCol_ScrollbarGrabActive] = p.border.normalised();
  c[ImGuiCol_Separator] = p.border.normalised();
  c[ImGuiCol_TitleBg] = p.panel.normalised();
  c[ImGuiCol_TitleBgActive] = p.panel.normalised();
  // Strokes and corners.
  s.WindowBorderSize = 1.0f;
  s.WindowRounding = 14.0f;
  s.PopupRounding = 10.0f;
  s.PopupBorderSize = 1.0f;
  s.FrameRounding = 8.0f;
  s.FrameBorderSize = 1.0f;
  s.GrabRounding = 8.0f;
  s.ChildRounding = 8.0f;
  return s;
}

void apply_text_styles(WindowStyle& style) {
  style.text = TextStyles{12.5f, 14.5f, 14.0f, 14.0f, 22.0f};
  ImGuiStyle& s = style.gui;
  s.ItemSpacing = ImVec2(8.0f, 8.0f);
  s.FramePadding = ImVec2(12.0f, 6.0f);
  style.interact_height = 30.0f;
  style.combo_list_height = 320.0f;
  // Thin scroll bars: 10 points wide with a 12-point smallest handle.
  s.ScrollbarSize = 10.0f;
  s.GrabMinSize = 12.0f;
  s.ScrollbarRounding = 8.0f;
  style.selectable_labels = false;
}

void apply_theme(ThemeStyles& styles, bool dark) {
  // The theme is chosen, never left to follow the system.
  styles.dark = dark;
  // The chosen style's visuals are replaced; the still-mode settings of
  // the cursor go with them, as the visuals carry the blink setting.
  WindowStyle& chosen = styles.of(dark);
  chosen.gui = visual_style(dark);
  chosen.cursor_blinks = true;
  // Both styles carry the same text sizes and spacing.
  apply_text_styles(styles.dark_style);
  apply_text_styles(styles.light_style);
  activate_style(styles);
}

void reset_view_state(ThemeStyles& styles) {
  for (WindowStyle* s : {&styles.dark_style, &styles.light_style}) {
    s->animation_time = 0.0f;
    s->scroll_animation = false;
    s->cursor_blinks = false;
  }
  activate_style(styles);
}

void activate_style(const ThemeStyles& styles) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  const WindowStyle& s = styles.current();
  // The zoom factor needs no scaling here: the frame counts in its points.
  ImGui::GetStyle() = s.gui;
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigInputTextCursorBlink = s.cursor_blinks;
  // The toolkit's widgets draw their text at the body size.
  const ImFont* font = io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
  if (font != nullptr && font->FontSize > 0.0f) {
    io.FontGlobalScale = math::toolkit_text_size(font, s.text.body) / font->FontSize;
  }
}

} // namespace zu::desktop
