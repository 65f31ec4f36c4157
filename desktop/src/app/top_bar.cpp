//===- top_bar.cpp - The top bar: brand, breadcrumb and theme switch ------===//

#include <algorithm>

#include <imgui_internal.h>

#include "action/action.h"
#include "app/page_drawing.h"
#include "app/panels.h"
#include "app/text_fit.h"
#include "app/widgets.h"
#include "data/model_card.h"
#include "math/math_fonts.h"

namespace zu::desktop {

namespace {

constexpr float kBarHeight = 52.0f;
constexpr float kMargin = 14.0f;
constexpr float kLeastCrumb = 60.0f;
constexpr float kShortBar = 350.0f, kShortMargin = 6.0f;

Rect rect_of(const Response& r) { return Rect{r.min.x, r.min.y, r.max.x, r.max.y}; }

ImVec2 measure(const SizedFont& f, std::string_view text) {
  if (f.font == nullptr) return ImVec2(0, 0);
  return f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

// A button that is only its text, centred on the bar's middle line.
Response frameless_button(const char* id, const SizedFont& f, std::string_view text, float x) {
  const ImVec2 ts = measure(f, text);
  const ImVec2 size(std::max(ts.x, 1.0f), std::max(ts.y, 1.0f));
  ImGui::SetCursorScreenPos(ImVec2(x, (kBarHeight - size.y) * 0.5f));
  const bool clicked = ImGui::InvisibleButton(id, size);
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  return Response{a, b, ImGui::IsItemHovered(), clicked};
}

void hover_text(const Response& r, std::string_view text) {
  if (r.hovered) zu::desktop::hover_text(text);
}

// The toggle's glyph when the fonts carry it, else three bars in its place.
void paint_menu_glyph(const SizedFont& f, const Response& r, Rgba color) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (f.font != nullptr && f.font->FindGlyphNoFallback(0x2630) != nullptr) {
    dl->AddText(f.font, f.size, r.min, color.packed(), "☰");
    return;
  }
  const float w = r.max.x - r.min.x;
  const float mid = (r.min.y + r.max.y) * 0.5f;
  for (float dy : {-4.5f, 0.0f, 4.5f}) {
    dl->AddLine(ImVec2(r.min.x + 1.0f, mid + dy), ImVec2(r.min.x + w - 1.0f, mid + dy), color.packed(), 1.6f);
  }
}

float outline_width(std::string_view text) {
  const SizedFont f = family_font(math::kProportionalFamily, 13.0f);
  return measure(f, text).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

float outline_height(std::string_view text) {
  const SizedFont f = family_font(math::kProportionalFamily, 13.0f);
  return std::max(28.0f, measure(f, text).y + ImGui::GetStyle().FramePadding.y * 2.0f);
}

// The width "/" and the gap after it take before the title.
float crumb_slash_width() {
  return measure(family_font(math::kProportionalFamily, 14.5f), "/").x + ImGui::GetStyle().ItemSpacing.x;
}

float crumb_title_width(std::string_view title) { return measure(family_font(math::kProportionalFamily, 14.0f), title).x; }

// "/" and the open page's title, shortened at a word to the crumb's room;
// nothing at all when not even its first word fits.
void paint_breadcrumb(const std::string& title, const Palette& p, const Rect& crumb) {
  const SizedFont slash = family_font(math::kProportionalFamily, 14.5f);
  const ImVec2 ss = measure(slash, "/");
  const float at = crumb.left + crumb_slash_width();
  const SizedFont f = family_font(math::kProportionalFamily, 14.0f);
  const std::string shown = shorten_at_word(title, crumb_title_width, crumb.right - at);
  if (shown.empty()) return;
  paint_text_line("/", p.text_faint, false, crumb.left, (kBarHeight - ss.y) * 0.5f, 14.5f, ss.x + 1.0f);
  const ImVec2 ts = measure(f, shown);
  paint_text_line(shown, p.text, false, at, (kBarHeight - ts.y) * 0.5f, 14.0f, ts.x + 1.0f);
}

const IndexModel* civil_record() {
  for (const IndexModel& m : load_model_index()) {
    if (m.id == kCivilModelId) return &m;
  }
  return nullptr;
}

} // namespace

std::string_view nav_toggle_hover(bool nav_shown) { return nav_shown ? "Hide the navigation" : "Show the navigation"; }

std::string_view theme_switch_label(bool dark) { return dark ? "☀  Light" : "☾  Dark"; }

std::string_view theme_switch_sign(bool dark) { return dark ? "☀" : "☾"; }

void top_bar_content(DesktopApp& app, const Palette& p, bool nav_shown, const Rect& screen_rect) {
  // A bar under 350 points (a large zoom) keeps narrower margins and gaps,
  // so that the brand's letter still finds room.
  const bool short_bar = screen_rect.width() < kShortBar;
  const float edge = short_bar ? kShortMargin : kMargin;
  const float right = screen_rect.right - edge;
  const float spacing = short_bar ? kShortMargin : ImGui::GetStyle().ItemSpacing.x;
  float x = edge;
  // The navigation toggle.
  const SizedFont menu_font = family_font(math::kProportionalFamily, 16.0f);
  const std::string_view menu = "☰";
  Response toggle;
  {
    const ImVec2 ts = measure(menu_font, menu);
    const ImVec2 size(std::max(ts.x, 16.0f), std::max(ts.y, 16.0f));
    ImGui::SetCursorScreenPos(ImVec2(x, (kBarHeight - size.y) * 0.5f));
    toggle.clicked = ImGui::InvisibleButton("##nav_toggle", size);
    toggle.hovered = ImGui::IsItemHovered();
    toggle.min = ImGui::GetItemRectMin();
    toggle.max = ImGui::GetItemRectMax();
  }
  paint_menu_glyph(menu_font, toggle, p.text_dim);
  hover_text(toggle, nav_toggle_hover(nav_shown));
  record_region(app, "nav_button", rect_of(toggle), screen_rect);
  if (toggle.clicked) app.pending.push_back(action::Nav{nav_shown ? action::NavChoice::Hide : action::NavChoice::Show});
  x = toggle.max.x + spacing + (short_bar ? 0.0f : 4.0f);
  // The right end is laid out first, then the brand, the model's name and
  // the breadcrumb in what it leaves, each only when it fits, so that no
  // control stands on another at any zoom: in a bar too short for them all
  // the theme switch shows its sign alone and the brand its first letter
  // (their hover texts say what they do), and the name and the breadcrumb
  // go.
  const SizedFont brand_font = family_font(math::kBoldFamily, 18.0f);
  const std::string_view brand_word = "ZUMIRA", brand_letter = "Z";
  const float about_w = outline_width("About");
  const std::string_view theme_full = theme_switch_label(app.dark);
  const std::string_view theme_sign = theme_switch_sign(app.dark);
  const float about_left = right - about_w;
  const bool full_theme =
      x + measure(brand_font, brand_letter).x + spacing + outline_width(theme_full) + spacing <= about_left;
  const std::string_view theme_text = full_theme ? theme_full : theme_sign;
  const float theme_left = about_left - spacing - outline_width(theme_text);
  const bool theme_fits = theme_left >= x;
  const float room_end = theme_fits ? theme_left : about_left;
  // The brand word leads home.
  std::string_view brand_text = brand_word;
  if (x + measure(brand_font, brand_word).x + spacing > room_end) brand_text = brand_letter;
  if (x + measure(brand_font, brand_text).x + spacing <= room_end) {
    const Response brand = frameless_button("##home", brand_font, brand_text, x);
    ImGui::GetWindowDrawList()->AddText(brand_font.font, brand_font.size, brand.min, p.accent.packed(), brand_text.data(),
                                        brand_text.data() + brand_text.size());
    hover_text(brand, "Home");
    if (brand.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    record_region(app, "home_button", rect_of(brand), screen_rect);
    if (brand.clicked) app.pending.push_back(action::Home{});
    x = brand.max.x + spacing;
  }
  // The model's name, when it leaves the breadcrumb its 60 points.
  if (const IndexModel* record = civil_record()) {
    const SizedFont f = family_font(math::kProportionalFamily, 15.0f);
    const ImVec2 ts = measure(f, record->display);
    if (x + ts.x + kMargin + kLeastCrumb + kMargin <= room_end) {
      paint_text_line(record->display, p.text, false, x, (kBarHeight - ts.y) * 0.5f, 15.0f, ts.x + 1.0f);
      x += ts.x;
    }
  }
  // The gap, then the breadcrumb: whatever the right end leaves, never
  // under 60 unless even that would reach the theme switch.
  x += kMargin;
  const float room = room_end - kMargin - x;
  float crumb_width = std::min(std::max(right - x - 210.0f, kLeastCrumb), room);
  // A title that would be shortened there takes the room up to the theme
  // switch, so that as many of its words show as the bar holds.
  if (const CapabilityPage* page = app.page(); page != nullptr && crumb_slash_width() + crumb_title_width(page->title) > crumb_width)
    crumb_width = std::max(crumb_width, room);
  if (crumb_width >= 10.0f) {
    const Rect crumb{x, (kBarHeight - 40.0f) * 0.5f, x + crumb_width, (kBarHeight + 40.0f) * 0.5f};
    ImGui::SetCursorScreenPos(ImVec2(crumb.left, crumb.top));
    if (ImGui::BeginChild("##breadcrumb", ImVec2(crumb_width, 40.0f), false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground)) {
      if (const CapabilityPage* page = app.page()) paint_breadcrumb(page->title, p, crumb);
    }
    ImGui::EndChild();
    record_region(app, "breadcrumb", crumb, screen_rect);
  }
  // The right end, from the edge inwards: About, then the theme switch.
  ImGui::SetCursorScreenPos(ImVec2(about_left, (kBarHeight - outline_height("About")) * 0.5f));
  const Response about = outline_button(p.border, p.text_dim, "About");
  record_region(app, "about_button", rect_of(about), screen_rect);
  if (about.clicked) app.pending.push_back(action::About{});
  if (!theme_fits) return;
  ImGui::SetCursorScreenPos(ImVec2(theme_left, (kBarHeight - outline_height(theme_text)) * 0.5f));
  const Response theme = outline_button(p.border, p.text_dim, theme_text);
  hover_text(theme, "Switch the theme");
  record_region(app, "theme_button", rect_of(theme), screen_rect);
  if (theme.clicked) app.pending.push_back(action::Theme{app.dark ? action::ThemeChoice::Light : action::ThemeChoice::Dark});
}

} // namespace zu::desktop
