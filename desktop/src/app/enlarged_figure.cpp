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

float enlarged_content_room(float screen_width, float scrollbar) {
  return std::max(screen_width - 2.0f * (kEnlargedScreenMargin + kEnlargedWindowMargin) - scrollbar, 1.0f);
}

float enlarged_display_scale(float fw, float fh, float screen_width, float screen_height, float content_room) {
  const float by_width = std::min(0.86f * screen_width, content_room) / fw;
  const float by_height = (0.8f * screen_height - 90.0f) / fh;
  const float own_size = std::min(by_width, 1.0f);
  return std::max(0.2f, std::min(by_width, std::max(by_height, own_size)));
}

float pager_one_row_width(const std::vector<float>& widths, float spacing) {
  float total = 0.0f;
  for (std::size_t i = 0; i < widths.size(); ++i) total += widths[i] + (i > 0 ? spacing : 0.0f);
  return total;
}

PagerLayout lay_out_pager(const std::vector<float>& widths, float row_width, float spacing) {
  PagerLayout out;
  const std::size_t n = widths.size();
  out.places.resize(n);
  out.width = row_width;
  out.first_row_left = row_width;
  // All in one row when they fit; else Close alone on the first row, and
  // the pager below it.
  const bool one_row = pager_one_row_width(widths, spacing) <= row_width;
  const std::size_t first = one_row ? 0 : 1;
  if (!one_row && n > 0) out.places[0] = PagerPlace{std::max(row_width - widths[0], 0.0f), 0};
  // Right to left along a row; a control that does not fit starts the row
  // above, so that the pager still reads in its order (the count,
  // Previous, Next) and Next stays beside Previous while a row holds both.
  std::vector<std::size_t> from_bottom(n, 0);
  std::size_t level = 0;
  float right = row_width;  // where the next control's right edge goes
  bool row_empty = true;
  for (std::size_t i = first; i < n; ++i) {
    if (!row_empty && right - widths[i] < 0.0f) {
      ++level;
      right = row_width;
    }
    out.places[i].x = std::max(right - widths[i], 0.0f);
    from_bottom[i] = level;
    right = out.places[i].x - spacing;
    row_empty = false;
  }
  for (std::size_t i = first; i < n; ++i) out.places[i].row = first + (level - from_bottom[i]);
  for (std::size_t i = 0; i < n; ++i) {
    out.width = std::max(out.width, out.places[i].x + widths[i]);
    if (out.places[i].row == 0) out.first_row_left = std::min(out.first_row_left, out.places[i].x);
    out.rows = std::max(out.rows, out.places[i].row + 1);
  }
  return out;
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

Rect rect_of(const Response& r) { return Rect{r.min.x, r.min.y, r.max.x, r.max.y}; }

constexpr const char* kPagerTexts[] = {"Close", "Next ›", "‹ Previous"};
constexpr const char* kPagerRegions[] = {"close_button", "next_button", "previous_button"};
constexpr float kCountSize = 12.5f;

float outline_button_width(std::string_view text) {
  return text_width(math::kProportionalFamily, 13.0f, text) + ImGui::GetStyle().FramePadding.x * 2.0f;
}

float outline_button_height() {
  return std::max(28.0f, family_font(math::kProportionalFamily, 13.0f).size + ImGui::GetStyle().FramePadding.y * 2.0f);
}

// The widths of the header's controls: Close, and with more than one
// figure Next, Previous and the count.
std::vector<float> pager_widths(std::size_t count, const std::string& position) {
  std::vector<float> widths{outline_button_width(kPagerTexts[0])};
  if (count > 1) {
    widths.push_back(outline_button_width(kPagerTexts[1]));
    widths.push_back(outline_button_width(kPagerTexts[2]));
    widths.push_back(text_width(math::kProportionalFamily, kCountSize, position));
  }
  return widths;
}

float widest_title_word(const std::string& title, float size) {
  float widest_word = 0.0f;
  for (std::size_t from = 0; from <= title.size();) {
    std::size_t blank = title.find(' ', from);
    if (blank == std::string::npos) blank = title.size();
    widest_word =
        std::max(widest_word, text_width(math::kBoldFamily, size, std::string_view(title).substr(from, blank - from)));
    from = blank + 1;
  }
  return widest_word;
}

// The title's size: 17 points, or less (down to 10) when its widest word
// would be wider than the window's room, which would cut it at the edge.
float title_size(const std::string& title, float room) {
  constexpr float kSize = 17.0f, kLeast = 10.0f;
  const float widest = widest_title_word(title, kSize);
  if (widest + 1.0f <= room || widest <= 0.0f) return kSize;
  return std::clamp(std::floor(kSize * (room - 1.0f) / widest * 4.0f) / 4.0f, kLeast, kSize);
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
// word fits there, else on a row of its own under them at the figure's
// width. Its lines are drawn as broken here, never broken again.
TitleLayout title_layout(const std::string& title, const SizedFont& title_font, float dw, float buttons_w) {
  const float widest_word = widest_title_word(title, title_font.size);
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

// The header's rows: the first `first_row_h` high (it may hold the title),
// the others as high as a control, the item spacing apart.
struct HeaderRows {
  float top = 0.0f;
  float first_row_h = 0.0f;
  float control_h = 0.0f;
  float top_of(std::size_t row) const {
    const float gap = ImGui::GetStyle().ItemSpacing.y;
    return row == 0 ? top : top + first_row_h + gap + static_cast<float>(row - 1) * (control_h + gap);
  }
  float height_of(std::size_t row) const { return row == 0 ? first_row_h : control_h; }
  float bottom(std::size_t rows) const { return top_of(rows - 1) + height_of(rows - 1); }
};

// Close, Next, Previous and the count where the pager layout puts them,
// each centred on its row.
void pager_controls(const Palette& p, const std::string& position, const PagerLayout& layout, float left,
                    const HeaderRows& rows, std::vector<std::pair<std::string, Rect>>& region_list,
                    std::optional<action::Action>& window_action) {
  bool clicked[3] = {false, false, false};
  const std::size_t buttons = std::min<std::size_t>(layout.places.size(), 3);
  for (std::size_t i = 0; i < buttons; ++i) {
    const PagerPlace& at = layout.places[i];
    const float h = outline_button_height();
    ImGui::SetCursorScreenPos(ImVec2(left + at.x, rows.top_of(at.row) + (rows.height_of(at.row) - h) * 0.5f));
    const Response r = outline_button(p.border, p.text_dim, kPagerTexts[i]);
    region_list.emplace_back(kPagerRegions[i], rect_of(r));
    clicked[i] = r.clicked;
  }
  if (layout.places.size() > 3) {
    const PagerPlace& at = layout.places[3];
    const float pw = text_width(math::kProportionalFamily, kCountSize, position);
    const float ph = family_font(math::kProportionalFamily, kCountSize).size;
    const Rect r{left + at.x, rows.top_of(at.row) + (rows.height_of(at.row) - ph) * 0.5f, left + at.x + pw, 0.0f};
    paint_text_line(position, p.text_faint, false, r.left, r.top, kCountSize, pw + 1.0f);
    region_list.emplace_back("enlarged_count", Rect{r.left, r.top, r.right, r.top + ph});
  }
  // The last of the buttons in the order above wins.
  if (clicked[0]) window_action = action::Close{};
  if (clicked[1]) window_action = action::NextFigure{};
  if (clicked[2]) window_action = action::PreviousFigure{};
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
  const ImGuiStyle& style = ImGui::GetStyle();
  const float room = enlarged_content_room(screen_rect.width(), style.ScrollbarSize);
  const float scale = enlarged_display_scale(fw, fh, screen_rect.width(), screen_rect.height(), room);
  const float dw = scale * fw;
  const float dh = scale * fh;
  const std::size_t count = page.figures.size();

  // The header: Close, Next, Previous and the count at the right end, on
  // as many rows as the window's width asks; the title beside the first
  // row when its words fit there, else on a row of its own under them.
  const std::string position = fmt::format("{} of {}", index + 1, count);
  const std::vector<float> widths = pager_widths(count, position);
  // The header and the caption keep to the window's room, even where the
  // figure, at its least scale, is wider and scrolls.
  const float row_width = std::min(std::max(dw, std::min(room, pager_one_row_width(widths, style.ItemSpacing.x))), room);
  const PagerLayout pager = lay_out_pager(widths, row_width, style.ItemSpacing.x);
  const SizedFont title_font = family_font(math::kBoldFamily, title_size(figure.title, row_width));
  const TitleLayout title = title_layout(figure.title, title_font, row_width, row_width - pager.first_row_left);
  store_title_lines(app.screen.enlarged_title_lines, title.text);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  HeaderRows rows;
  rows.top = at.y;
  rows.control_h = std::max({app.styles.current().interact_height, ImGui::GetFrameHeight(), outline_button_height()});
  rows.first_row_h = title.own_row ? rows.control_h : std::max(rows.control_h, title.height);
  pager_controls(p, position, pager, at.x, rows, region_list, window_action);
  if (!title.own_row)
    paint_title(title_font, title, p, ImVec2(at.x, at.y + (rows.first_row_h - title.height) * 0.5f), region_list);
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(pager.width, rows.bottom(pager.rows) - at.y));
  // A title too wide to stand beside the controls goes under them, so that
  // in a small window (a large zoom) the controls are the first thing seen,
  // whole, however many lines the title takes.
  if (title.own_row) {
    vertical_space(6.0f);
    paint_title(title_font, title, p, ImGui::GetCursorScreenPos(), region_list);
    ImGui::Dummy(ImVec2(row_width, title.height));
  }

  vertical_space(6.0f);

  paint_enlarged_figure(app, figure, index, fw, dw, dh, p, region_list);
  if (!figure.caption.empty()) paint_caption(figure.caption, std::min(std::max(dw, row_width), room), p, region_list);
}

} // namespace zu::desktop
