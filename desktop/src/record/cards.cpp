//===- cards.cpp - SVG cards drawn over the recorded window ---------------===//

#include "record/cards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "compute/rasterize.h"
#include "math/formula_check.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::record {

namespace {

// A row of width x 4 bytes must fit a signed 32-bit count.
constexpr std::uint32_t kMaxCardWidth = 536'870'911;
// Cairo refuses image surfaces wider or taller than 32767 pixels; larger
// pictures are drawn in tiles.
constexpr std::uint32_t kTile = 4096;

struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// The document parsed with the card fonts on this thread; null when it is
// not SVG that librsvg takes, or when the card fonts could be put nowhere:
// a card drawn without them would show boxes for its words, and the step
// would still say it succeeded.
Handle load_card_document(std::string_view svg) {
  use_svg_fonts_on_this_thread(SvgFonts::Card);
  if (svg.empty() || !svg_fonts_ready(SvgFonts::Card)) return nullptr;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (error) g_error_free(error);
  return Handle(handle);
}

// The document's own size in pixels: its width and height, else its
// viewBox, else librsvg's 100 x 100 fallback. Drawing into exactly this
// viewport keeps one document unit one pixel.
RsvgRectangle own_viewport(RsvgHandle* handle) {
  gdouble w = 0, h = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) return {0.0, 0.0, w, h};
  gboolean has_viewbox = FALSE;
  RsvgRectangle viewbox{};
  rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_viewbox, &viewbox);
  if (has_viewbox) return {0.0, 0.0, viewbox.width, viewbox.height};
  return {0.0, 0.0, 100.0, 100.0};
}

// Draws one tile of the picture; false when librsvg or cairo fails.
bool draw_tile(RsvgHandle* handle, const RsvgRectangle& viewport, RgbaImage& image, std::uint32_t x0,
               std::uint32_t y0, std::uint32_t tw, std::uint32_t th) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(tw), static_cast<int>(th));
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, -static_cast<double>(x0), -static_cast<double>(y0));
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const bool ok = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // Cairo's ARGB32 is premultiplied already, one native-endian word a pixel.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::uint32_t y = 0; y < th; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      std::uint8_t* out = &image.rgba[((std::size_t{y0} + y) * image.width + x0) * 4];
      for (std::uint32_t x = 0; x < tw; ++x, out += 4) {
        const std::uint32_t p = row[x];
        out[0] = static_cast<std::uint8_t>(p >> 16);
        out[1] = static_cast<std::uint8_t>(p >> 8);
        out[2] = static_cast<std::uint8_t>(p);
        out[3] = static_cast<std::uint8_t>(p >> 24);
      }
    }
  }
  cairo_surface_destroy(surface);
  return ok;
}

void append_text_element_number(std::string& out, std::string_view name, float value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += math::float32_plain_text(value);
  out += '"';
}

} // namespace

std::string card_float_text(float x) { return math::float32_plain_text(x); }

std::optional<RgbaImage> render_svg_card(std::string_view svg, std::uint32_t width, std::uint32_t height) {
  const Handle handle = load_card_document(svg);
  if (!handle) return std::nullopt;
  width = std::max<std::uint32_t>(width, 1);
  height = std::max<std::uint32_t>(height, 1);
  if (width > kMaxCardWidth) return std::nullopt;
  const RsvgRectangle viewport = own_viewport(handle.get());

  // Ink that falls outside the picture is cut; tiles the ink cannot reach
  // stay transparent without being drawn, which keeps a wide, mostly empty
  // picture cheap.
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(std::size_t{width} * height * 4, 0);
  // A document of no size draws nothing.
  if (!(viewport.width > 0.0 && viewport.height > 0.0)) return image;
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  double left = 0.0, top = 0.0, right = static_cast<double>(width), bottom = static_cast<double>(height);
  if (rsvg_handle_get_geometry_for_layer(handle.get(), nullptr, &viewport, &ink, &logical, &error)) {
    if (!(ink.width > 0.0 && ink.height > 0.0)) return image;
    // Two pixels of margin for anti-aliasing around the ink.
    left = ink.x - 2.0;
    top = ink.y - 2.0;
    right = ink.x + ink.width + 2.0;
    bottom = ink.y + ink.height + 2.0;
  } else if (error) {
    // Without the extent every tile is drawn; drawing reports its own failure.
    g_error_free(error);
  }
  for (std::uint32_t y0 = 0; y0 < height; y0 += std::min(kTile, height - y0)) {
    const std::uint32_t th = std::min(kTile, height - y0);
    if (static_cast<double>(y0) >= bottom || static_cast<double>(y0 + th) <= top) continue;
    for (std::uint32_t x0 = 0; x0 < width; x0 += std::min(kTile, width - x0)) {
      const std::uint32_t tw = std::min(kTile, width - x0);
      if (static_cast<double>(x0) >= right || static_cast<double>(x0 + tw) <= left) continue;
      if (!draw_tile(handle.get(), viewport, image, x0, y0, tw, th)) return std::nullopt;
    }
  }
  return image;
}

std::string measure_probe_document(std::string_view line, bool bold, float font_size) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\"";
  append_text_element_number(svg, "height", 3.0f * font_size);
  svg += "><text x=\"0\"";
  append_text_element_number(svg, "y", 2.0f * font_size);
  svg += " font-family=\"";
  svg += kCardFamilies;
  svg += '"';
  append_text_element_number(svg, "font-size", font_size);
  svg += bold ? " font-weight=\"700\">" : " font-weight=\"400\">";
  svg += xml_escape(line);
  svg += "</text></svg>";
  return svg;
}

float measure_text_width(std::string_view line, bool bold, float font_size) {
  if (trim_white_space(line).empty()) return 0.0f;
  // Text of no size, or of a size that is no number, draws nothing (and
  // Pango refuses a negative size outright).
  if (!(font_size > 0.0f) || !std::isfinite(font_size)) return 0.0f;
  float width = 0.0f;
  const Handle handle = load_card_document(measure_probe_document(line, bold, font_size));
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  // The geometry of the whole tree where the document puts it: drawn at its
  // own size the transform is the identity, so its right edge is in
  // document units.
  if (handle && [&] {
        const RsvgRectangle viewport = own_viewport(handle.get());
        return rsvg_handle_get_geometry_for_layer(handle.get(), nullptr, &viewport, &ink, &logical, &error);
      }()) {
    width = static_cast<float>(ink.x + ink.width);
  } else {
    // XML refuses the text (a control character, say): an estimate keeps
    // the layout going, and the card that shows it fails on its own.
    if (error) g_error_free(error);
    width = static_cast<float>(utf8_length(line)) * font_size * 0.55f;
  }
  // Not "width < 0": a NaN size must not leak out either.
  return width > 0.0f ? width : 0.0f;
}

std::vector<std::string> fit_text_lines(std::string_view text, bool bold, float font_size, float width_limit) {
  std::vector<std::string> lines;
  std::string current;
  auto take_word = [&](std::string_view word) {
    if (current.empty()) {
      current = word;
      return;
    }
    std::string candidate = current;
    candidate += ' ';
    candidate += word;
    if (measure_text_width(candidate, bold, font_size) > width_limit) {
      lines.push_back(std::move(current));
      current = word;
    } else {
      current = std::move(candidate);
    }
  };
  std::size_t word_start = std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = utf8_next(text, i);
    if (is_white_space(c)) {
      if (word_start != std::string_view::npos) take_word(text.substr(word_start, at - word_start));
      word_start = std::string_view::npos;
    } else if (word_start == std::string_view::npos) {
      word_start = at;
    }
  }
  if (word_start != std::string_view::npos) take_word(text.substr(word_start));
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

} // namespace zu::desktop::record
