//===- figure_parts.h - Figures on screen: cards, rasters and textures -----===//
//
// A figure arrives as SVG; the window shows it as a texture rasterised on a
// worker thread at the pixel width it is shown at, in the current theme.
// The figures card lays the figures out as a grid (or as tabs when the
// cells would be too small), and the enlarged-figure window shows one of
// them as large as the screen allows. Both ask for rasters through the same
// starter, which keeps at most one raster in flight per slot and never asks
// twice for what a slot was last answered with.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "action/action.h"
#include "app/app_state.h"
#include "app/palette.h"

namespace zu::desktop {

// [SECTION] Layout arithmetic

// The pixel width of a raster for an image `points` wide: the larger of
// points x ppp and 64, taken up to a multiple of 48, at most 4096 (a width
// beyond the 32-bit range, or not a number, asks for 4096).
std::uint32_t figure_raster_width(float points, float pixels_per_point);

// The display's pixels per point, the zoom factor included: the
// frame's framebuffer scale, 1 when the platform gives none.
float pixels_per_point();

// How the figures card places n figures in a `width` x `height` area, the
// first figure's natural size giving the aspect of every cell.
struct FigureGrid {
  std::size_t columns = 1;
  float best = 0;  // the width each figure gets; 0 when none fits
  bool tabs = false;
};
FigureGrid choose_figure_grid(std::size_t count, float width, float height, std::pair<float, float> first_natural);

// A tab's label: the title, or its first 32 characters and "…" when it has
// more than 34.
std::string figure_tab_label(std::string_view title);

// The status line of a card without figures.
std::string_view figures_status_text(const CapabilityPage& page);

// The enlarged window keeps this far inside the main window, and its
// content this far inside its own frame.
inline constexpr float kEnlargedScreenMargin = 12.0f;
inline constexpr float kEnlargedWindowMargin = 20.0f;

// The width the enlarged window gives its content on a screen `screen_width`
// points wide: the screen less the window's margins to it (12 a side), its
// inner margins (20 a side) and a vertical scroll bar `scrollbar` wide.
float enlarged_content_room(float screen_width, float scrollbar);

// The enlarged window's scale for a figure fw x fh on a screen W x H, its
// content `content_room` wide: the width bound (0.86 W, never past the
// room) and the height bound ((0.8 H - 90) / fh), the smaller, at least 0.2.
// The height bound alone never shrinks a figure below its own size (the
// size whose texts match the window's): then the figure takes the width
// bound, or its own size when that is smaller, and the window scrolls, so
// that a figure grows with the zoom as the window's texts do.
float enlarged_display_scale(float fw, float fh, float screen_width, float screen_height, float content_room);

// Where the enlarged window's header puts its controls, given their widths
// in the order Close, Next, Previous, the count (Close alone with one
// figure), in rows `row_width` wide, `spacing` apart. All in one row at the
// right end when they fit; else Close alone on the first row and the pager
// on the rows below it, right-aligned, wrapping between its controls so
// that it still reads the count, Previous, Next. A control wider than a row
// stands alone at the row's left edge, so that it is never cut at the
// left; `width` is then wider than a row.
struct PagerPlace {
  float x = 0.0f;        // from the header's left edge
  std::size_t row = 0;   // from the top
};
struct PagerLayout {
  std::vector<PagerPlace> places;  // one per control, in the order given
  std::size_t rows = 1;
  float width = 0.0f;              // the widest row's extent, at least `row_width`
  float first_row_left = 0.0f;     // the left edge of the first row's controls
};
PagerLayout lay_out_pager(const std::vector<float>& widths, float row_width, float spacing);

// The width the controls take in one row, `spacing` apart.
float pager_one_row_width(const std::vector<float>& widths, float spacing);

// [SECTION] Rows of the figures card

// "Figures", the count and the enlarge hint, in one row.
void figures_header(Rgba text, Rgba text_faint, std::size_t count);
// A spinner while computing, then the text, wrapped.
void figures_status(bool computing, std::string_view text, Rgba text_faint);

// [SECTION] Rasters and textures

// Asks for a raster of `svg` at `width` pixels in the theme for `slot`,
// unless one is in flight for it or its last answer was for this width and
// theme (a failed raster is not asked for again at the same size). The job
// runs through `app.spawn`; when it cannot start, the slot stays waiting.
void start_figure_raster(DesktopApp& app, TextureSlot& slot, const std::string& svg, std::uint32_t width, bool dark,
                         std::uint64_t generation, float natural_width, std::uint64_t index, bool enlarged);

// Uploads a figure raster, in straight alpha as both back ends blend it,
// as the texture `name`: the one
// way figure pixels reach the GPU. Null when the buffer does not hold
// exactly width x height x 4 bytes or the host takes no textures.
TextureHandle upload_figure_texture(GuiHost& host, std::string_view name, const RasterImage& image);

// A raster answer of a worker, into the slot it was asked for: dropped
// when its generation is not the current compute's or its figure is gone;
// else the slot stops waiting, takes the new texture (when there are
// pixels) and remembers the width and theme, also of a failure.
void take_figure_raster(DesktopApp& app, const FigureRaster& m);

// [SECTION] The enlarged-figure window

// The window's content, inside the modal frame the frame update opens:
// header row with the title and the pager, the raster request at the
// enlarged width, the image (or "This figure could not be drawn.") and the
// caption. Button clicks set `window_action`; the regions go to
// `region_list`. `index` is below the number of the page's figures.
void enlarged_figure_window(DesktopApp& app, CapabilityPage& page, std::size_t index, const Palette& palette,
                            const Rect& screen_rect, std::vector<std::pair<std::string, Rect>>& region_list,
                            std::optional<action::Action>& window_action);

inline constexpr const char* kFigureNotDrawn = "This figure could not be drawn.";

} // namespace zu::desktop
