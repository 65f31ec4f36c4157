//===- enlarged_figure.cpp - The enlarged-figure window -------------------===//

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "app/details_parts.h"
#include "app/figure_parts.h"
#include "app/page_drawing.h"
#include "app/panels.h"
#include "app/widgets.h"
#include "math/math_fonts.h"

namespace zu::desktop {

float enlarged_display_scale(float fw, float fh, float screen_width, float screen_height) {
  const float by_width = 0.86f * screen_width / fw;
  const float by_height = (0.8f * screen_height - 90.0f) / fh;
  return std::max(0.2f, std::min(by_width, by_height));
}

namespace {

// The height of a text in a family and size, wrapped at `wrap` points.
float wrapped_height(const SizedFont& f, std::string_view text, float wrap) {
  if (f.font == nullptr || text.empty()) return 0.0f;
  return f.font->CalcTextSizeA(f.size, FLT_MAX, std::max(wrap, 1.0f), text.data(), text.data() + text.size()).y;
}

// Paints a wrapped text with its top-left corner at `at`; returns its height.
float paint_wrapped(const SizedFont& f, std::string_view text, Rgba color, ImVec2 at, float wrap) {
  if (f.font == nullptr || text.empty()) return 0.0f;
  ImGui::GetWindowDrawList()->AddText(f.font, f.size, at, color.packed(), text.data(), text.data() + text.size(),
                                      std::max(wrap, 1.0f));
  return wrapped_height(f, text, wrap);
}

// The height of a text whose lines are already broken, drawn unwrapped.
float unwrapped_height(const SizedFont& f, std::string_view text) {
  if (f.font == nullptr || text.empty()) return 0.0f;
  return f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).y;
}

// Paints a text broken into lines at its own line breaks only.
void paint_lines(const SizedFont& f, std::string_view text, Rgba color, ImVec2 at) {
  if (f.font == nullptr || text.empty()) return;
  ImGui::GetWindowDrawList()->AddText(f.font, f.size, at, color.packed(), text.data(), text.data() + text.size(), 0.0f);
}

// An outline button placed with its right edge at `right`, centred on the
// row; returns its response and moves `right` past its left edge.
Response pager_button(const Palette& p, std::string_view text, float& right, float row_top, float row_height) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const SizedFont f = family_font(math::kProportionalFamily, 13.0f);
  const float w = text_width(math::kProportionalFamily, 13.0f, text) + style.FramePadding.x * 2.0f;
  const float h = std::max(28.0f, f.size + style.FramePadding.y * 2.0f);
  ImGui::SetCursorScreenPos(ImVec2(right - w, row_top + (row_height - h) * 0.5f));
  const Response r = outline_button(p.border, p.text_dim, text);
  right -= w + style.ItemSpacing.x;
  return r;
}

Rect rect_of(const Response& r) { return Rect{r.min.x, r.min.y, r.max.x, r.max.y}; }

// The width the header's buttons and the count take.
float header_buttons_width(std::size_t count, const std::string& position) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float buttons_w = text_width(math::kProportionalFamily, 13.0f, "Close") + style.FramePadding.x * 2.0f;
  if (count > 1) {
    for (const char* t : {"Next ›", "‹ Previous"})
      buttons_w += style.ItemSpacing.x + text_width(math::kProportionalFamily, 13.0f, t) + style.FramePadding.x * 2.0f;
    buttons_w += style.ItemSpacing.x + text_width(math::kProportionalFamily, 12.5f, position);
  }
  return buttons_w;
}

float widest_title_word(const std::string& title) {
  float widest_word = 0.0f;
  for (std::size_t from = 0; from <= title.size();) {
    std::size_t blank = title.find(' ', from);
    if (blank == std::string::npos) blank = title.size();
    widest_word =
        std::max(widest_word, text_width(math::kBoldFamily, 17.0f, std::string_view(title).substr(from, blank - from)));
    from = blank + 1;
  }
  return widest_word;
}

// The title as drawn: its lines, the width they wrap at, its height, and
// whether it takes a row of its own.
struct TitleLayout {
  std::string text;
  float wrap = 0.0f;
  float height = 0.0f;
  bool own_row = false;
};

// The title wraps only between words: beside the buttons while its widest
// word fits there, else on a row of its own above them at the figure's
// width. Its lines are drawn as broken here, never broken again.
TitleLayout title_layout(const std::string& title, const SizedFont& title_font, float dw, float buttons_w) {
  const float widest_word = widest_title_word(title);
  const float beside = dw - buttons_w - 12.0f;
  TitleLayout t;
  t.own_row = widest_word + 1.0f > beside;
  t.wrap = std::max(t.own_row ? dw : beside, widest_word + 1.0f);
  t.text = wrap_question(title, title_font, std::max(t.wrap - 1.0f, 1.0f)).shown;
  t.height = unwrapped_height(title_font, t.text);
  return t;
}

void store_title_lines(std::vector<std::string>& lines, const std::string& title) {
  lines.clear();
  for (std::size_t from = 0; from <= title.size();) {
    std::size_t nl = title.find('\n', from);
    if (nl == std::string::npos) nl = title.size();
    lines.push_back(title.substr(from, nl - from));
    from = nl + 1;
  }
}

void paint_title(const SizedFont& title_font, const TitleLayout& title, const Palette& p, ImVec2 t,
                 std::vector<std::pair<std::string, Rect>>& region_list) {
  paint_lines(title_font, title.text, p.text, t);
  region_list.emplace_back("enlarged_title", Rect{t.x, t.y, t.x + title.wrap, t.y + title.height});
}

// Close, Next, Previous and the count, right to left along the row.
void pager_row(const Palette& p, std::size_t count, const std::string& position, ImVec2 at, float dw, float row_h,
               std::vector<std::pair<std::string, Rect>>& region_list,
               std::optional<action::Action>& window_action) {
  float right = at.x + dw;
  const Response close = pager_button(p, "Close", right, at.y, row_h);
  region_list.emplace_back("close_button", rect_of(close));
  bool close_clicked = close.clicked;
  bool next_clicked = false;
  bool previous_clicked = false;
  if (count > 1) {
    const Response next = pager_button(p, "Next ›", right, at.y, row_h);
    region_list.emplace_back("next_button", rect_of(next));
    next_clicked = next.clicked;
    const Response previous = pager_button(p, "‹ Previous", right, at.y, row_h);
    region_list.emplace_back("previous_button", rect_of(previous));
    previous_clicked = previous.clicked;
    const float pw = text_width(math::kProportionalFamily, 12.5f, position);
    paint_text_line(position, p.text_faint, false, right - pw, at.y + (row_h - 12.5f) * 0.5f, 12.5f, pw + 1.0f);
  }
  // The last of the buttons in the order above wins.
  if (close_clicked) window_action = action::Close{};
  if (next_clicked) window_action = action::NextFigure{};
  if (previous_clicked) window_action = action::PreviousFigure{};
}

// The figure, or a note that it could not be drawn.
void paint_enlarged_figure(DesktopApp& app, PageFigure& figure, std::size_t index, float fw, float dw, float dh,
                           const Palette& p, std::vector<std::pair<std::string, Rect>>& region_list) {
  // The raster at the enlarged width; until it comes, the card's.
  start_figure_raster(app, figure.enlarged_slot, figure.svg, figure_raster_width(dw, pixels_per_point()), app.dark,
                      app.compute_generation, fw, index, true);
  const TextureHandle& texture = figure.enlarged_slot.texture ? figure.enlarged_slot.texture : figure.card_slot.texture;
  if (texture) {
    ImGui::Dummy(ImVec2(dw, dh));
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    if (ImGui::IsItemVisible()) texture->paint(ImGui::GetWindowDrawList(), a, b, IM_COL32_WHITE, 0.0f);
    region_list.emplace_back("enlarged_figure", Rect{a.x, a.y, b.x, b.y});
  } else {
    default_label(p.bad, kFigureNotDrawn);
  }
}

// The caption under it, wrapped to its width.
void paint_caption(const std::string& text, float dw, const Palette& p,
                   std::vector<std::pair<std::string, Rect>>& region_list) {
  vertical_space(4.0f);
  const SizedFont caption_font = family_font(math::kProportionalFamily, 13.0f);
  const ImVec2 c = ImGui::GetCursorScreenPos();
  const std::string caption = wrap_question(text, caption_font, std::max(dw - 1.0f, 1.0f)).shown;
  const float h = paint_wrapped(caption_font, caption, p.text_dim, c, dw);
  ImGui::Dummy(ImVec2(dw, h));
  // Its last line as far as the window shows it: whole once scrolled to.
  const std::size_t last_break = caption.rfind('\n');
  const float last_h =
      unwrapped_height(caption_font, last_break == std::string::npos ? caption : caption.substr(last_break + 1));
  const ImRect shown = ImGui::GetCurrentWindow()->InnerClipRect;
  const Rect last_line{c.x, std::max(c.y + h - last_h, shown.Min.y), c.x + dw, std::min(c.y + h, shown.Max.y)};
  if (last_line.bottom > last_line.top) region_list.emplace_back("enlarged_caption_end", last_line);
}

} // namespace

void enlarged_figure_window(DesktopApp& app, CapabilityPage& page, std::size_t index, const Palette& p,
                            const Rect& screen_rect, std::vector<std::pair<std::string, Rect>>& region_list,
                            std::optional<action::Action>& window_action) {
  PageFigure& figure = page.figures[index];
  const auto [fw, fh] = figure.natural_size;
  const float scale = enlarged_display_scale(fw, fh, screen_rect.width(), screen_rect.height());
  const float dw = scale * fw;
  const float dh = scale * fh;
  const std::size_t count = page.figures.size();

  // The header row, right to left: Close, Next, Previous, the count; the
  // title takes what is left, wrapping.
  const SizedFont title_font = family_font(math::kBoldFamily, 17.0f);
  const std::string position = fmt::format("{} of {}", index + 1, count);
  const ImGuiStyle& style = ImGui::GetStyle();
  const SizedFont button_font = family_font(math::kProportionalFamily, 13.0f);
  const float buttons_w = header_buttons_width(count, position);
  const float control_h = std::max({app.styles.current().interact_height, ImGui::GetFrameHeight(),
                                    std::max(28.0f, button_font.size + style.FramePadding.y * 2.0f)});
  const TitleLayout title = title_layout(figure.title, title_font, dw, buttons_w);
  store_title_lines(app.screen.enlarged_title_lines, title.text);
  if (title.own_row) {
    paint_title(title_font, title, p, ImGui::GetCursorScreenPos(), region_list);
    ImGui::Dummy(ImVec2(dw, title.height));
    vertical_space(6.0f);
  }
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float row_h = title.own_row ? control_h : std::max(control_h, title.height);
  pager_row(p, count, position, at, dw, row_h, region_list, window_action);
  if (!title.own_row)
    paint_title(title_font, title, p, ImVec2(at.x, at.y + (row_h - title.height) * 0.5f), region_list);
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(dw, row_h));

  vertical_space(6.0f);

  paint_enlarged_figure(app, figure, index, fw, dw, dh, p, region_list);
  if (!figure.caption.empty()) paint_caption(figure.caption, dw, p, region_list);
}

} // namespace zu::desktop
