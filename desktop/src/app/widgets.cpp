//===- widgets.cpp - The small widgets and painters the panels share ------===//

#include "app/widgets.h"

#include <algorithm>
#include <cctype>

#include <imgui_internal.h>

#include "math/math_fonts.h"
#include "zu/base/utf8.h"
#include "zu/figures/text_metrics.h"

namespace zu::desktop {

namespace {

constexpr std::string_view kEllipsis = "…";

// With no width limit and a wrap width of 0 the text is never wrapped, so the result is its
// natural size. Without a font the size is zero, which lets callers go on with their layout
// arithmetic.
ImVec2 text_size(const SizedFont& f, std::string_view text) {
  if (f.font == nullptr) return ImVec2(0, 0);
  return f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

// The widget frame shared by the buttons: id, layout, clip check, behaviour.
struct Placed {
  ImRect rect;
  ImGuiID id = 0;
  // False both when the window skips its items and when the button is clipped; the buttons return
  // before painting in either case.
  bool visible = false;
  bool hovered = false;
  bool held = false;
  bool pressed = false;
};

// The id comes from the label, so two buttons with the same text in one ID scope would collide.
// The steps keep the toolkit's order: the id and rectangle first, then the space in the layout,
// then registration, then the mouse.
Placed place_button(std::string_view text, ImVec2 size, bool enabled) {
  Placed p;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return p;
  p.id = window->GetID(text.data(), text.data() + text.size());
  const ImVec2 pos = window->DC.CursorPos;
  p.rect = ImRect(pos, ImVec2(pos.x + size.x, pos.y + size.y));
  // Space is taken before the clip check, so a button scrolled out of view still holds its place
  // and the content keeps its height.
  ImGui::ItemSize(size);
  // A clipped button keeps its rectangle, so the caller still learns where it lies, with no hover
  // and no press.
  if (!ImGui::ItemAdd(p.rect, p.id)) return p;
  p.visible = true;
  // A disabled button takes no clicks and shows no hover.
  if (!enabled) return p;
  p.pressed = ImGui::ButtonBehavior(p.rect, p.id, &p.hovered, &p.held);
  if (p.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return p;
}

Response response_of(const Placed& p) { return Response{p.rect.Min, p.rect.Max, p.hovered, p.pressed}; }

// Half the spare room goes on each side: a text 60 wide in a rectangle 100 wide starts 20 in. A
// text larger than the rectangle sticks out equally on both sides, since nothing is cut here.
void draw_centred(const SizedFont& f, const ImRect& r, Rgba color, std::string_view text) {
  const ImVec2 ts = text_size(f, text);
  const ImVec2 at(r.Min.x + (r.GetWidth() - ts.x) * 0.5f, r.Min.y + (r.GetHeight() - ts.y) * 0.5f);
  ImGui::GetWindowDrawList()->AddText(f.font, f.size, at, color.packed(), text.data(), text.data() + text.size());
}

} // namespace

SizedFont family_font(std::string_view family, float size) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  ImFont* font = const_cast<ImFont*>(math::find_font_family(*atlas, family));
  // The fallback comes before the size is worked out, because the toolkit size is computed for the
  // font that will really draw.
  if (font == nullptr) font = ImGui::GetFont();
  return SizedFont{font, math::toolkit_text_size(font, size)};
}

Response tab_chip(const Palette& palette, std::string_view text, bool selected) {
  const SizedFont f = family_font(math::kProportionalFamily, 13.0f);
  const ImVec2 ts = text_size(f, text);
  const ImGuiStyle& style = ImGui::GetStyle();
  // Padding sets the height only above 28 points: a text 15 high with padding 4 needs 23 and gets
  // 28.
  const ImVec2 size(ts.x + style.FramePadding.x * 2.0f, std::max(28.0f, ts.y + style.FramePadding.y * 2.0f));
  const Placed p = place_button(text, size, true);
  if (!p.visible) return response_of(p);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Fully rounded ends.
  constexpr float kPill = 255.0f;
  // The toolkit limits a corner radius to what the rectangle can hold, so this oversized one gives
  // half circles at whatever height the chip has.
  dl->AddRectFilled(p.rect.Min, p.rect.Max, (selected ? palette.accent_bg : palette.raised).packed(), kPill);
  dl->AddRect(p.rect.Min, p.rect.Max, (selected ? color_at(palette.accent, 50.0f) : palette.border).packed(), kPill, 0, 1.0f);
  draw_centred(f, p.rect, selected ? palette.accent : palette.text, text);
  return response_of(p);
}

Response list_row(const Palette& palette, std::string_view text, bool selected, bool accent_text) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return {};
  // The whole available width by 27 points.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  // The marker bar depends on this height: it runs from 6 to 21, which leaves 6 points above and
  // below it.
  const ImVec2 size(width, 27.0f);
  // The id is taken from the full text, so rows that look alike once shortened still answer
  // separately.
  const ImGuiID id = window->GetID(text.data(), text.data() + text.size());
  const ImVec2 pos = window->DC.CursorPos;
  const ImRect r(pos, ImVec2(pos.x + size.x, pos.y + size.y));
  ImGui::ItemSize(size);
  if (!ImGui::ItemAdd(r, id)) return Response{r.Min, r.Max, false, false};
  bool hovered = false, held = false;
  const bool pressed = ImGui::ButtonBehavior(r, id, &hovered, &held);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The background.
  if (selected) {
    dl->AddRectFilled(r.Min, r.Max, palette.accent_bg.packed(), 7.0f);
  } else if (hovered) {
    dl->AddRectFilled(r.Min, r.Max, palette.hover.packed(), 7.0f);
  }
  // The marker bar.
  if (selected) dl->AddRectFilled(ImVec2(r.Min.x, r.Min.y + 6.0f), ImVec2(r.Min.x + 3.0f, r.Min.y + 21.0f), palette.accent.packed(), 2.0f);
  // The text, cut to the row.
  paint_text_line(text, (selected || accent_text) ? palette.accent : palette.text, false, r.Min.x + 10.0f,
                  (r.Min.y + r.Max.y) * 0.5f - 9.0f, 13.5f, width - 18.0f);
  // The pointer.
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return Response{r.Min, r.Max, hovered, pressed};
}

// The top bar computes this button's width and height in advance, in outline_width and
// outline_height, to lay out its right end. The font size, padding and least height must stay
// equal in both places, or its buttons shift.
Response outline_button(Rgba outline, Rgba text_color, std::string_view text) {
  const SizedFont f = family_font(math::kProportionalFamily, 13.0f);
  const ImVec2 ts = text_size(f, text);
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 size(ts.x + style.FramePadding.x * 2.0f, std::max(28.0f, ts.y + style.FramePadding.y * 2.0f));
  const Placed p = place_button(text, size, true);
  if (!p.visible) return response_of(p);
  ImGui::GetWindowDrawList()->AddRect(p.rect.Min, p.rect.Max, outline.packed(), 8.0f, 0, 1.0f);
  draw_centred(f, p.rect, text_color, text);
  return response_of(p);
}

// The least sizes are floors, so a long label widens the button. When disabled it takes the same
// space but is never reported as hovered or pressed.
Response primary_button(const Palette& palette, std::string_view text, bool enabled, float min_width, float min_height) {
  const SizedFont f = family_font(math::kBoldFamily, 14.5f);
  const ImVec2 ts = text_size(f, text);
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 size(std::max(min_width, ts.x + style.FramePadding.x * 2.0f), std::max(min_height, ts.y + style.FramePadding.y * 2.0f));
  const Placed p = place_button(text, size, enabled);
  if (!p.visible) return response_of(p);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (enabled) {
    dl->AddRectFilled(p.rect.Min, p.rect.Max, kPrimaryFill.packed(), 10.0f);
    draw_centred(f, p.rect, Rgba{255, 255, 255, 255}, text);
  } else {
    // The toolkit's faded look of a disabled widget.
    const auto faded = [](Rgba c) {
      // Only the alpha shrinks, and on a copy, so the palette keeps its colour: alpha 200 at a
      // DisabledAlpha of 0.6 becomes 120.
      c.a = static_cast<std::uint8_t>(c.a * ImGui::GetStyle().DisabledAlpha);
      return c;
    };
    dl->AddRectFilled(p.rect.Min, p.rect.Max, faded(palette.accent_bg).packed(), 10.0f);
    draw_centred(f, p.rect, faded(color_at(palette.accent, 75.0f)), text);
  }
  return response_of(p);
}

void section_label(Rgba color, std::string_view text) {
  std::string upper(text);
  // Only ASCII letters are raised. The bytes of a multi-byte UTF-8 character fall outside a to z,
  // so they pass through intact.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const SizedFont f = family_font(math::kBoldFamily, 11.5f);
  ImGui::PushFont(f.font);
  // The toolkit multiplies the font's own size by the global and window scales, so dividing by the
  // first two leaves the wanted size. A size of 11.5 from a font of 23 at global scale 1 gives
  // 0.5.
  ImGui::SetWindowFontScale(f.font->FontSize > 0 ? f.size / (f.font->FontSize * ImGui::GetIO().FontGlobalScale) : 1.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, color.normalised());
  // The label goes in as an argument, so a percent sign in it is not read as a format.
  ImGui::TextWrapped("%s", upper.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

// Draws at absolute screen coordinates and takes no space in the layout; the caller reserves the
// room. A width limit under 10 counts as 10.
void paint_text_line(std::string_view text, Rgba color, bool bold, float x, float y, float size, float max_width) {
  if (text.empty()) return;
  const SizedFont f = family_font(bold ? math::kBoldFamily : math::kProportionalFamily, size);
  if (f.font == nullptr) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float limit = std::max(max_width, 10.0f);
  if (text_size(f, text).x <= limit) {
    dl->AddText(f.font, f.size, ImVec2(x, y), color.packed(), text.data(), text.data() + text.size());
    return;
  }
  // The longest start of the text that fits with the ellipsis after it; the
  // toolkit lays a line out as the sum of its characters' advances.
  const float room = limit - text_size(f, kEllipsis).x;
  // Advances are stored for the font's own size: at size 14 from a font of 28, an advance of 12
  // counts as 6.
  const float scale = f.font->FontSize > 0.0f ? f.size / f.font->FontSize : 1.0f;
  // A byte offset that moves by whole characters, so the cut never splits a UTF-8 sequence. It
  // stays 0 when not even one character fits, and then the ellipsis stands alone.
  std::size_t fits = 0;
  float width = 0.0f;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t next = i;
    const char32_t c = zu::utf8_next(text, next);
    const float advance = f.font->GetCharAdvance(c <= 0xFFFF ? static_cast<ImWchar>(c) : static_cast<ImWchar>(0xFFFD)) * scale;
    if (width + advance > room) break;
    width += advance;
    fits = next;
    i = next;
  }
  // Back to the last whole word, as the figures shorten their texts: a label
  // is never cut inside a word, a number or a unit; a single word can only be.
  if (const std::size_t whole = figures::whole_words_end(text, fits); whole > 0 && whole < fits) {
    // The width is summed again because the ellipsis is placed by it. With advances of 7, going
    // back from 10 characters to 7 moves the mark from x + 70 to x + 49; the old sum would leave a
    // gap.
    width = 0.0f;
    for (std::size_t i = 0; i < whole;) {
      const char32_t c = zu::utf8_next(text, i);
      width += f.font->GetCharAdvance(c <= 0xFFFF ? static_cast<ImWchar>(c) : static_cast<ImWchar>(0xFFFD)) * scale;
    }
    fits = whole;
  }
  dl->AddText(f.font, f.size, ImVec2(x, y), color.packed(), text.data(), text.data() + fits);
  const float after = x + width;
  dl->AddText(f.font, f.size, ImVec2(after, y), color.packed(), kEllipsis.data(), kEllipsis.data() + kEllipsis.size());
}

// Drops a final ".0" from a plain whole number: "12.0" becomes "12" and "-3.0" becomes "-3". Texts
// such as "2.50", "1e5.0", ".0" and "-.0" come back unchanged, since what precedes the ending must
// be one or more digits after an optional minus.
std::string trim_point_zero(std::string_view text) {
  if (text.size() <= 2 || !text.ends_with(".0")) return std::string(text);
  std::string_view head = text.substr(0, text.size() - 2);
  if (head.starts_with('-')) head.remove_prefix(1);
  if (head.empty() || head.find_first_not_of("0123456789") != std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, text.size() - 2));
}

} // namespace zu::desktop
