//===- rasterize.h - Answer figures turned into pixels --------------------------===//
//
// The SVG of an answer figure becomes straight-alpha RGBA pixels for a
// window texture. Before the SVG reader sees the text, coordinates are
// brought into a bounded range (polylines far outside the drawing are
// clipped, other numbers clamped), and for the dark theme three greys of the
// style sheet become lighter ones. Text is set in the program's own fonts.
//
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fonts.h"
#include "zu/base/text_result.h"

namespace zu::desktop {

struct RasterImage {
  std::vector<std::uint8_t> pixels;  // RGBA, straight alpha, rows top to bottom
  float svg_width = 0.0f;            // the document's own size in user units
  float svg_height = 0.0f;
  std::uint32_t width = 0;   // 1 to 4096
  std::uint32_t height = 0;  // 1 to 4096
};

// None for an empty text, or one that is not SVG the reader takes.
std::optional<RasterImage> rasterize_figure(std::string_view svg, bool dark, float scale);

// The two passes before the reader: coordinates bounded, then the dark
// theme's greys (when `dark`).
std::string rewrite_figure_text(std::string_view svg, bool dark);

// Every number of an attribute value within +-100000 (non-finite: 0).
std::string rewrite_coordinates(std::string_view value);
// A simple absolute M/L path clipped to the drawing's surroundings; any
// other path through rewrite_coordinates.
std::string rewrite_path(std::string_view d);
// Two decimals, trailing zeros and point removed: 12.5, 3, -0.
std::string format_coordinate(double x);

// The fonts that librsvg finds on the calling thread: the figure set or the
// card set (data/fonts.h), each built once for the process on first use.
// librsvg takes the thread's default Pango font map, so call this before
// each rendering or measuring when one thread renders both kinds.
enum class SvgFonts { Figure, Card };
void use_svg_fonts_on_this_thread(SvgFonts fonts);

// False when the set's files could be placed nowhere (logged once): its text
// would be drawn as empty boxes, so a figure is then not drawn at all.
bool svg_fonts_ready(SvgFonts fonts);

// The files of a font set as paths fontconfig opens: in `folder` (the set's
// folder of the data folder, none when there is no usable one) when every
// face can be read or written there, else in memory files of this process
// ("/proc/self/fd/{n}"), which nothing outlives. The error says why neither
// could be had.
TextResult<std::vector<std::string>> place_font_files(const FontSet& set,
                                                      const std::optional<std::filesystem::path>& folder);

// The figure fonts opened and their common glyphs rendered at `scale`, as
// the first figure drawn would otherwise do; a thread that ends hands its
// fonts on to the next one (use_svg_fonts_on_this_thread).
void warm_figure_fonts(float scale);

// The pixel size of one side: ceil(size x scale) in 32-bit floats, saturated
// to 0..4096, and 1 for 0.
std::uint32_t raster_side(float size, float scale);

} // namespace zu::desktop
