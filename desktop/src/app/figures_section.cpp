//===- figures_section.cpp - The figures card: its layout, rasters and textures --===//

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "app/details_parts.h"
#include "app/figure_parts.h"
#include "app/frame.h"
#include "app/page_drawing.h"
#include "app/page_parts.h"
#include "app/panels.h"
#include "app/widgets.h"
#include "math/math_box.h"
#include "math/math_fonts.h"
#include "zu/base/utf8.h"
#include "zu/figures/text_metrics.h"

namespace zu::desktop {

// [SECTION] Layout arithmetic

std::uint32_t figure_raster_width(float points, float pixels_per_point) {
  // In double: a 32-bit float product may sit just above a multiple of 48.
  const double m = std::fmax(static_cast<double>(points) * pixels_per_point, 64.0);
  if (!(m <= 4096.0)) return 4096;  // NaN and everything too wide
  const double rounded = std::ceil(m / 48.0) * 48.0;
  return static_cast<std::uint32_t>(std::min(rounded, 4096.0));
}

float pixels_per_point() {
  const float s = ImGui::GetIO().DisplayFramebufferScale.x;
  return s > 0.0f && std::isfinite(s) ? s : 1.0f;
}

FigureGrid choose_figure_grid(std::size_t count, float width, float height, std::pair<float, float> first_natural) {
  FigureGrid grid;
  if (count == 0) return grid;
  const float a = first_natural.second / first_natural.first;
  std::optional<float> best;
  for (std::size_t c = 1; c <= count; ++c) {
    const float cf = static_cast<float>(c);
    const float r = static_cast<float>((count + c - 1) / c);
    const float w = (width - 12.0f * (cf - 1.0f)) / cf;
    const float h = ((height - 12.0f * (r - 1.0f)) / r - 24.0f) / a;
    const float s = std::isnan(h) ? w : std::min(w, h);
    if (!best || s > *best) {
      best = s;
      grid.columns = c;
    }
  }
  if (!best || !(*best > 0.0f)) {
    grid.columns = 1;
    grid.best = 0.0f;
  } else {
    grid.best = *best;
  }
  grid.tabs = count >= 2 && grid.best < 250.0f;
  return grid;
}

std::string figure_tab_label(std::string_view title) {
  if (zu::utf8_length(title) <= 34) return std::string(title);
  // The whole words of the first 32 characters, as the figures shorten
  // their texts; a single word can only be cut.
  std::size_t end = 0;
  for (int k = 0; k < 32 && end < title.size(); ++k) zu::utf8_next(title, end);
  const std::size_t whole = figures::whole_words_end(title, end);
  return std::string(title.substr(0, whole > 0 ? whole : end)) + "…";
}

std::string_view figures_status_text(const CapabilityPage& page) {
  if (page.computing) return "Drawing the figures";
  if (!page.result) return "The figures appear with the answer.";
  if (page.result->solved) return "No figure is drawn for these inputs.";
  return "No figure: these inputs were not computed.";
}

// [SECTION] Rows of the figures card

void figures_header(Rgba text, Rgba text_faint, std::size_t count) {
  const float row_top = ImGui::GetCursorScreenPos().y;
  const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  text_in(text, "bold", 15.0f, "Figures");
  if (count == 0) return;
  const float heading_bottom = ImGui::GetItemRectMax().y;
  ImGui::SameLine(0.0f, 8.0f);
  // The count and the hint sit on the heading's baseline region, centred on its row.
  const float count_y = row_top + std::max((heading_bottom - row_top - 12.5f) * 0.5f, 0.0f);
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, count_y));
  text_in(text_faint, "proportional", 12.5f, fmt::format("{}", count));
  // The hint at the row's right end; it stays out when the row has no room.
  constexpr std::string_view kHint = "click a figure to enlarge";
  const float hint_w = text_width(math::kProportionalFamily, 12.0f, kHint);
  const float after_count = ImGui::GetItemRectMax().x + 12.0f;
  if (right - hint_w >= after_count) {
    const float hint_y = row_top + std::max((heading_bottom - row_top - 12.0f) * 0.5f, 0.0f);
    paint_text_line(kHint, text_faint, false, right - hint_w, hint_y, 12.0f, hint_w + 1.0f);
  }
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorStartPos().x + ImGui::GetWindowPos().x, heading_bottom));
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

namespace {

// A ring with a gap that turns with the clock, `size` points square.
void paint_busy_ring(ImVec2 at, float size, Rgba color) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  dl->PathArcTo(centre, size * 0.5f - 1.5f, start, start + 1.5f * std::numbers::pi_v<float>, 20);
  dl->PathStroke(color.packed(), 0, 2.0f);
}

} // namespace

void figures_status(bool computing, std::string_view text, Rgba text_faint) {
  if (computing) {
    const float size = ImGui::GetTextLineHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    paint_busy_ring(at, size, text_faint);
    ImGui::SameLine(0.0f, 8.0f);
  }
  default_label(text_faint, text);
}

// [SECTION] Rasters and textures

void start_figure_raster(DesktopApp& app, TextureSlot& slot, const std::string& svg, std::uint32_t width, bool dark,
                         std::uint64_t generation, float natural_width, std::uint64_t index, bool enlarged) {
  // One raster in flight per slot. A slot last answered for this width and
  // theme is not asked again, even when that answer was a failure: a figure
  // that never renders would otherwise start a thread every frame.
  if (slot.waiting) return;
  if (slot.width == width && slot.dark == dark) return;
  slot.waiting = true;
  slot.requested_width = width;
  slot.requested_dark = dark;
  if (!app.spawn) return;
  const float scale = static_cast<float>(width) / std::max(natural_width, 1.0f);
  // A job that cannot start leaves the slot waiting for the rest of this compute.
  (void)app.spawn([tx = app.worker_tx, svg, repaint = app.repaint_request(), generation, index, width, scale, dark,
                   enlarged]() mutable {
    figure_raster_worker(std::move(tx), std::move(svg), std::move(repaint), generation, index, width, scale, dark,
                         enlarged);
  });
}

TextureHandle upload_figure_texture(GuiHost& host, std::string_view name, const RasterImage& image) {
  // The rasteriser never makes another length; a buffer that disagrees with
  // its size is not read past its end.
  const std::uint64_t expected = std::uint64_t{image.width} * image.height * 4;
  if (image.width == 0 || image.height == 0 || image.pixels.size() != expected) return nullptr;
  // Both ImGui back ends blend straight alpha (source colour times source
  // alpha); premultiplied pixels would be darkened a second time.
  return host.upload_texture(name, image);
}

void take_figure_raster(DesktopApp& app, const FigureRaster& m) {
  CapabilityPage* page = app.page();
  if (m.generation != app.compute_generation || page == nullptr || m.index >= page->figures.size()) return;
  PageFigure& figure = page->figures[m.index];
  TextureSlot& slot = m.enlarged ? figure.enlarged_slot : figure.card_slot;
  slot.waiting = false;
  if (m.image && app.host) {
    if (TextureHandle t = upload_figure_texture(*app.host, figure_texture_name(m.generation, m.index, m.enlarged), *m.image)) {
      slot.texture = std::move(t);
    }
  }
  // A failed raster still records what was tried, so it is not asked again.
  slot.width = m.width;
  slot.dark = m.dark;
}

// [SECTION] The figures card

namespace {

constexpr float kGap = 12.0f;

struct Cell {
  float x0, y0, x1, y1;
};

// One figure in its cell: title (grid only), panel, raster request,
// image or failure text, hover and click.
void figure_cell(DesktopApp& app, const Palette& p, const SectionCard& card, CapabilityPage& page, std::size_t i,
                 const Cell& cell, bool with_title, float ppp, PageOutput& out) {
  PageFigure& figure = page.figures[i];
  float t = cell.y0;
  if (with_title) {
    paint_text_line(figure.title, p.text_dim, true, cell.x0 + 2.0f, cell.y0 + 2.0f, 13.5f, cell.x1 - cell.x0 - 4.0f);
    t = cell.y0 + 24.0f;
  }
  const float h = std::max(cell.y1, t + 40.0f) - t;
  const float w = cell.x1 - cell.x0;
  const auto [nw, nh] = figure.natural_size;
  const float scale = std::max(math::min_num(w / nw, h / nh), 0.05f);
  const float iw = nw * scale;
  const float ih = nh * scale;
  const float left = (cell.x0 + cell.x1) * 0.5f - iw * 0.5f;
  const Rect image{left, t, left + iw, t + ih};

  // Ids change with every compute, so nothing of an old figure carries over.
  ImGui::SetCursorScreenPos(ImVec2(image.left, image.top));
  const std::string id = fmt::format("##figure_{}_{}", app.compute_generation, i);
  const bool clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(std::max(iw, 1.0f), std::max(ih, 1.0f)));
  const bool hovered = ImGui::IsItemHovered();
  record_region(app, fmt::format("figure:{}", i + 1), image, card.inner_clip);

  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 a(image.left, image.top), b(image.right, image.bottom);
  dl->AddRectFilled(a, b, p.raised.packed(), 10.0f);
  start_figure_raster(app, figure.card_slot, figure.svg, figure_raster_width(iw, ppp), app.dark, app.compute_generation,
                      nw, i, false);
  if (figure.card_slot.texture) {
    figure.card_slot.texture->paint(dl, a, b, IM_COL32_WHITE, 10.0f);
  } else {
    const float tw = text_width(math::kProportionalFamily, 13.0f, kFigureNotDrawn);
    const float x = (image.left + image.right) * 0.5f - tw * 0.5f;
    const float y = (image.top + image.bottom) * 0.5f - 13.0f * 0.5f;
    paint_text_line(kFigureNotDrawn, p.bad, false, std::max(x, image.left + 4.0f), y, 13.0f, iw - 8.0f);
  }
  // The outline last, over the image's edge.
  dl->AddRect(ImVec2(a.x + 0.5f, a.y + 0.5f), ImVec2(b.x - 0.5f, b.y - 0.5f),
              (hovered ? color_at(p.accent, 60.0f) : p.border).packed(), 10.0f, 0, 1.0f);
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (!figure.caption.empty()) hover_text(figure.caption);
  }
  if (clicked) out.actions.push_back(action::Enlarge{std::uint64_t{i + 1}});
}

// The tab chips, wrapping; returns the bottom of the last row.
float figure_tabs(DesktopApp& app, const Palette& p, const CapabilityPage& page, const Rect& area, PageOutput& out) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const Rect clip = current_clip();
  ImGui::SetCursorScreenPos(ImVec2(area.left, area.top));
  float bottom = area.top;
  for (std::size_t i = 0; i < page.figures.size(); ++i) {
    const std::string label = figure_tab_label(page.figures[i].title);
    if (i > 0) {
      const float chip_w = text_width(math::kProportionalFamily, 13.0f, label) + style.FramePadding.x * 2.0f;
      const float next_x = ImGui::GetItemRectMax().x + style.ItemSpacing.x;
      if (next_x + chip_w <= area.right) {
        ImGui::SameLine(0.0f, style.ItemSpacing.x);
      } else {
        ImGui::SetCursorScreenPos(ImVec2(area.left, ImGui::GetItemRectMax().y + style.ItemSpacing.y));
      }
    }
    ImGui::PushID(static_cast<int>(i));
    const Response r = tab_chip(p, label, i == page.selected_figure);
    ImGui::PopID();
    record_region(app, fmt::format("figure_tab:{}", i + 1), Rect{r.min.x, r.min.y, r.max.x, r.max.y}, clip);
    if (r.clicked) out.actions.push_back(action::Figure{std::uint64_t{i + 1}});
    bottom = std::max(bottom, r.max.y);
  }
  return bottom;
}

} // namespace

float stacked_figure_width(float card_width, float visible, float aspect, float least) {
  const float full = std::max(card_width - 36.0f, 1.0f);
  const float fit = (visible - kFiguresCardFrame - 24.0f) / aspect;
  if (!(fit >= least)) return full;
  return std::min(full, fit);
}

float stacked_figures_height(std::size_t n, float width, float aspect) {
  if (n == 0) return 0.0f;
  const float count = static_cast<float>(n);
  return kFiguresCardFrame + count * (width * aspect + 24.0f) + (count - 1.0f) * kGap;
}

void figures_section(DesktopApp& app, const Palette& palette, const Rect& rect, CapabilityPage& page, PageOutput& out,
                     std::optional<float> stack_width) {
  const bool full_width = stack_width.has_value();
  const SectionCard card = begin_section_card(app, palette, rect, "figures", "##figures_card");
  figures_header(palette.text, palette.text_faint, page.figures.size());
  vertical_space(4.0f);
  if (page.figures.empty()) {
    figures_status(page.computing, figures_status_text(page), palette.text_faint);
    end_section_card(card);
    return;
  }
  const float top = ImGui::GetCursorScreenPos().y;
  Rect area{rect.left + 18.0f, top, rect.right - 18.0f, std::max(rect.bottom - 14.0f, top)};
  const std::size_t n = page.figures.size();
  if (full_width) {
    // One column, centred, each cell as tall as its figure needs at the
    // width asked for; the page gave the card the height of them all.
    const float w = std::clamp(*stack_width, 1.0f, std::max(area.width(), 1.0f));
    const float mid = (area.left + area.right) * 0.5f;
    area.left = mid - w * 0.5f;
    area.right = mid + w * 0.5f;
  }
  const float W = area.width();
  const float H = area.height();
  FigureGrid grid = choose_figure_grid(n, W, H, page.figures.front().natural_size);
  if (full_width) grid = FigureGrid{1, W, false};
  app.screen.figures_as_tabs = grid.tabs;
  const float ppp = pixels_per_point();
  if (grid.tabs) {
    const float tabs_bottom = figure_tabs(app, palette, page, area, out);
    const std::size_t i = std::min(page.selected_figure, n - 1);
    figure_cell(app, palette, card, page, i, Cell{area.left, tabs_bottom + 10.0f, area.right, area.bottom}, false, ppp,
                out);
  } else {
    const std::size_t c = grid.columns;
    const std::size_t r = (n + c - 1) / c;
    const float cw = (W - kGap * static_cast<float>(c - 1)) / static_cast<float>(c);
    const float ch = (H - kGap * static_cast<float>(r - 1)) / static_cast<float>(r);
    for (std::size_t i = 0; i < n; ++i) {
      const float x0 = area.left + static_cast<float>(i % c) * (cw + kGap);
      const float y0 = area.top + static_cast<float>(i / c) * (ch + kGap);
      figure_cell(app, palette, card, page, i, Cell{x0, y0, x0 + cw, y0 + ch}, true, ppp, out);
    }
  }
  // The whole area belongs to the figures, whatever the cells used.
  ImGui::SetCursorScreenPos(ImVec2(area.left, area.top));
  ImGui::Dummy(ImVec2(std::max(W, 0.0f), std::max(H, 0.0f)));
  end_section_card(card);
}

} // namespace zu::desktop
