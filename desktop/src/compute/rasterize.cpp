//===- rasterize.cpp - Answer figures turned into pixels ------------------===//

#include "compute/rasterize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <fmt/format.h>

#include "data/fonts.h"
#include "process/os_text.h"
#include "window/datafolder.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/figures/svg.h"

namespace zu::desktop {
namespace {

constexpr double kCoordinateLimit = 100000.0;
constexpr double kSimplePathLimit = 3000.0;
constexpr double kBoxLeft = -4000.0, kBoxRight = 4520.0, kBoxTop = -4000.0, kBoxBottom = 4340.0;
constexpr std::uint32_t kMaxSide = 4096;

std::optional<double> read_number(std::string_view token) {
  if (token.empty()) return std::nullopt;
  // A float as written in SVG: no white space, no underscores, no words.
  if (token.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
  return parse_float_text(token);
}

void push_coordinate(std::string& out, std::string& token) {
  if (token.empty()) return;
  const std::optional<double> x = read_number(token);
  if (!x || std::fabs(*x) <= kCoordinateLimit) {
    out += token;
  } else if (!std::isfinite(*x)) {
    out += '0';
  } else {
    out += format_coordinate(std::clamp(*x, -kCoordinateLimit, kCoordinateLimit));
  }
  token.clear();
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Segment {
  char command = 0;
  std::vector<double> numbers;
};

// The path's segments when every token reads; nothing otherwise.
std::optional<std::vector<Segment>> read_path(std::string_view d, bool& number_before_command) {
  std::vector<Segment> segments;
  std::string token;
  bool ok = true;
  number_before_command = false;
  auto finish = [&] {
    if (token.empty()) return;
    const std::optional<double> x = read_number(token);
    token.clear();
    if (!x) {
      ok = false;
    } else if (segments.empty()) {
      number_before_command = true;
    } else {
      const double value = *x;
      segments.back().numbers.push_back(value);
    }
  };
  for (char c : d) {
    if (is_letter(c) && c != 'e' && c != 'E') {
      finish();
      segments.push_back({c, {}});
    } else if (c == ' ' || c == ',') {
      finish();
    } else if (c == '-') {
      if (token.empty() || token.back() == 'e' || token.back() == 'E') {
        token += c;
      } else {
        finish();
        token = "-";
      }
    } else {
      token += c;
    }
  }
  finish();
  if (!ok) return std::nullopt;
  return segments;
}

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Liang-Barsky: the part of a-b inside the box, or nothing.
std::optional<std::pair<Point, Point>> clip(Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0.0, t1 = 1.0;
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  const std::array<double, 4> q = {a.x - kBoxLeft, kBoxRight - a.x, a.y - kBoxTop, kBoxBottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return std::nullopt;
  return std::pair{Point{a.x + t0 * dx, a.y + t0 * dy}, Point{a.x + t1 * dx, a.y + t1 * dy}};
}

bool in_box(Point p) { return p.x >= kBoxLeft && p.x <= kBoxRight && p.y >= kBoxTop && p.y <= kBoxBottom; }

std::string clipped_path(const std::vector<Segment>& segments) {
  std::string out;
  std::optional<Point> previous;
  bool pen_down = false;
  Point last_written;
  auto write = [&](char command, Point p) {
    out += command;
    out += format_coordinate(p.x) + "," + format_coordinate(p.y) + " ";
  };
  for (const Segment& s : segments) {
    for (std::size_t i = 0; i + 1 < s.numbers.size(); i += 2) {
      const Point p{s.numbers[i], s.numbers[i + 1]};
      const bool move = (s.command == 'M' && i == 0) || !previous;
      if (move) {
        if (in_box(p)) {
          write('M', p);
          pen_down = true;
          last_written = p;
        } else {
          pen_down = false;
        }
      } else if (const auto line = clip(*previous, p)) {
        if (!(pen_down && line->first == last_written)) write('M', line->first);
        write('L', line->second);
        pen_down = true;
        last_written = line->second;
      }
      previous = p;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "M0,0" : out;
}

bool rewritten_attribute(std::string_view name) {
  static constexpr std::array<std::string_view, 15> kNames = {"d",  "x",  "y",  "r",  "cx",    "cy",     "x1",    "y1",
                                                              "x2", "y2", "rx", "ry", "width", "height", "points"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool is_name_char(char c) { return is_letter(c) || is_ascii_digit(c) || c == '-' || c == '_'; }

std::string bounded_attributes(std::string_view text) {
  std::string out;
  std::size_t copied = 0, from = 0;
  while (true) {
    const std::size_t eq = text.find("=\"", from);
    if (eq == std::string_view::npos) break;
    const std::size_t open = eq + 2;
    const std::size_t close = text.find('"', open);
    if (close == std::string_view::npos) break;
    std::size_t start = eq;
    while (start > 0 && is_name_char(text[start - 1])) --start;
    const std::string_view name = text.substr(start, eq - start);
    if (start > 0 && text[start - 1] == ' ' && rewritten_attribute(name)) {
      out.append(text.substr(copied, open - copied));
      const std::string_view value = text.substr(open, close - open);
      out += name == "d" ? rewrite_path(value) : rewrite_coordinates(value);
      copied = close;
    }
    from = close + 1;
  }
  out.append(text.substr(copied));
  return out;
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

} // namespace

// --- Fonts: a font set handed to fontconfig as application fonts, and Pango
// told to use that configuration on each rendering thread.

namespace {

struct SetPlace {
  const FontSet& (*load)();
  const char* folder;  // in the data folder
  const char* words;   // for the log
};

SetPlace set_place(SvgFonts fonts) {
  return fonts == SvgFonts::Card ? SetPlace{&load_card_fonts, "card-fonts", "card fonts"}
                                 : SetPlace{&load_figure_fonts, "figure-fonts", "figure fonts"};
}

// Faces in anonymous memory files: nothing on any disk, and they go with
// the process however it ends. The descriptors stay open for the life of
// the process, which fontconfig and FreeType open them through.
TextResult<std::vector<std::string>> memory_font_files(const FontSet& set) {
  std::vector<std::string> paths;
  std::vector<int> opened;
  const auto fail = [&](std::string_view what, int error_number) {
    for (const int fd : opened) ::close(fd);
    return error_text(fmt::format("{}: {}", what, process::os_error_text(error_number)));
  };
  for (const FontFace& face : set.faces) {
    const int fd = ::memfd_create(face.file.c_str(), MFD_CLOEXEC);
    if (fd < 0) return fail("no memory file for the fonts", errno);
    opened.push_back(fd);
    std::string_view bytes(reinterpret_cast<const char*>(face.data.data()), face.data.size());
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return fail("the fonts could not be written to memory", n < 0 ? errno : ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (::access(path.c_str(), R_OK) != 0) return fail("the fonts in memory cannot be named (" + path + ")", errno);
    paths.push_back(std::move(path));
  }
  return paths;
}

// The placed set's fontconfig: its files and its family aliases; `ready`
// false when the files could not be placed, and its text cannot be drawn.
struct PlacedConfig {
  FcConfig* config = nullptr;
  bool ready = false;
};

PlacedConfig build_font_config(SvgFonts fonts) {
  const SetPlace place = set_place(fonts);
  const FontSet& set = place.load();
  FcConfig* c = FcConfigCreate();
  const std::string aliases = fontconfig_aliases(set);
  FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(aliases.c_str()), FcFalse);
  TextResult<std::vector<std::string>> files = place_font_files(set, data_subfolder(place.folder));
  if (files.ok()) {
    for (const std::string& file : files.value()) FcConfigAppFontAddFile(c, reinterpret_cast<const FcChar8*>(file.c_str()));
  } else {
    // Drawn without its fonts, every text would come out as empty boxes:
    // svg_fonts_ready says so to the drawing, and the log says why.
    log_line(fmt::format("the {} could not be placed: {}", place.words, files.message()));
  }
  FcConfigBuildFonts(c);
  return {c, files.ok()};
}

// Function-local statics: the first thread to need a set builds it, the
// others wait; afterwards it is only read.
const PlacedConfig& font_config(SvgFonts fonts) {
  if (fonts == SvgFonts::Card) {
    static const PlacedConfig card = build_font_config(SvgFonts::Card);
    return card;
  }
  static const PlacedConfig figure = build_font_config(SvgFonts::Figure);
  return figure;
}

// Font maps no thread holds, one list per set. A map is used by one thread
// at a time (Pango's maps are not made for concurrent use); one that has
// laid out text keeps its fonts open and its glyphs rendered, which a new
// map would do again. The compute worker is a new thread for every answer,
// so it takes the maps a finished worker gave back. Never destroyed:
// detached workers may still give maps back while the process ends.
struct FontMapPool {
  std::mutex lock;
  std::array<std::vector<PangoFontMap*>, 2> free;
};

FontMapPool& font_map_pool() {
  static FontMapPool* const pool = new FontMapPool;
  return *pool;
}

// librsvg lays text out with the thread's default Pango font map, so each
// thread holds one map per set and makes the one asked for the default. The
// maps go back to the pool when the thread ends.
struct ThreadFontMaps {
  std::array<PangoFontMap*, 2> maps{};
  // The map last made the default. Tracked here rather than read back:
  // asking Pango for its default would build one from the machine's fonts.
  PangoFontMap* current = nullptr;
  ~ThreadFontMaps() {
    FontMapPool& pool = font_map_pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    for (std::size_t set = 0; set < maps.size(); ++set)
      if (maps[set]) pool.free[set].push_back(maps[set]);
  }
};

PangoFontMap* take_font_map(SvgFonts fonts) {
  const std::size_t set = fonts == SvgFonts::Card ? 1 : 0;
  {
    FontMapPool& pool = font_map_pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (!pool.free[set].empty()) {
      PangoFontMap* map = pool.free[set].back();
      pool.free[set].pop_back();
      return map;
    }
  }
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (map) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), font_config(fonts).config);
  return map;
}

} // namespace

TextResult<std::vector<std::string>> place_font_files(const FontSet& set,
                                                      const std::optional<std::filesystem::path>& folder) {
  // In the data folder the files are kept between runs, written again only
  // when they differ; a file that can be neither read nor written there
  // (a FIFO, a folder, another user's) sends the whole set to memory.
  if (folder) {
    std::vector<std::string> paths;
    for (const FontFace& face : set.faces) {
      const std::filesystem::path file = *folder / face.file;
      const std::string_view bytes(reinterpret_cast<const char*>(face.data.data()), face.data.size());
      const std::optional<std::string> present = read_private_file(file);
      if ((!present || *present != bytes) && !write_private_file(file, bytes)) break;
      paths.push_back(file.string());
    }
    if (paths.size() == set.faces.size()) return paths;
  }
  return memory_font_files(set);
}

bool svg_fonts_ready(SvgFonts fonts) { return font_config(fonts).ready; }

void use_svg_fonts_on_this_thread(SvgFonts fonts) {
  thread_local ThreadFontMaps state;
  PangoFontMap*& map = state.maps[fonts == SvgFonts::Card ? 1 : 0];
  if (!map) {
    map = take_font_map(fonts);
    if (!map) return;
  }
  if (state.current == map) return;
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
  state.current = map;
}

std::string format_coordinate(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", x);
  std::string s = buffer;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s.empty() || s == "-") return "0";
  return s;
}

std::string rewrite_coordinates(std::string_view value) {
  std::string out, token;
  for (char c : value) {
    const bool joins = is_ascii_digit(c) || c == '.' || ((c == '+' || c == '-') && (token.empty() || token.back() == 'e' || token.back() == 'E')) ||
                       ((c == 'e' || c == 'E') && !token.empty());
    if (joins) {
      token += c;
      continue;
    }
    push_coordinate(out, token);
    out += c;
  }
  push_coordinate(out, token);
  return out;
}

std::string rewrite_path(std::string_view d) {
  bool number_first = false;
  const std::optional<std::vector<Segment>> segments = read_path(d, number_first);
  bool simple = segments && !number_first;
  if (simple)
    for (const Segment& s : *segments) simple = simple && (s.command == 'M' || s.command == 'L') && s.numbers.size() % 2 == 0;
  if (!simple) return rewrite_coordinates(d);
  bool small = true;
  for (const Segment& s : *segments)
    for (double x : s.numbers) small = small && x >= -kSimplePathLimit && x <= kSimplePathLimit;
  if (small) return std::string(d);
  return clipped_path(*segments);
}

std::string rewrite_figure_text(std::string_view svg, bool dark) {
  std::string text = bounded_attributes(svg);
  if (dark) {
    replace_all(text, "#85828f", "#b4b1bf");
    replace_all(text, "#7f7c8a", "#b9b6c4");
    replace_all(text, "#8a8794", "#a19eac");
  }
  return text;
}

std::uint32_t raster_side(float size, float scale) {
  const float side = std::ceil(size * scale);
  std::uint32_t n = 0;
  if (side >= static_cast<float>(kMaxSide)) n = kMaxSide;  // infinities and NaN-free overflow
  else if (side > 0.0f) n = static_cast<std::uint32_t>(side);
  return n == 0 ? 1 : n;
}

namespace {

// Pixmap memory kept between figures. Cairo would hand out a fresh
// zero-filled block per figure, and on first touch every page of it faults;
// a block kept here has been touched already and is cleared by cairo only.
// A few blocks, for raster workers running at once; a block larger than an
// ordinary figure's is not kept.
constexpr std::size_t kKeptPixmaps = 4;
constexpr std::size_t kLargestKeptPixmap = std::size_t{16} << 20;

struct Pixmap {
  std::unique_ptr<unsigned char[]> data;
  std::size_t size = 0;
};

struct PixmapPool {
  std::mutex lock;
  std::vector<Pixmap> free;
};

PixmapPool& pixmap_pool() {
  static PixmapPool* const pool = new PixmapPool;  // see font_map_pool
  return *pool;
}

Pixmap take_pixmap(std::size_t bytes) {
  Pixmap pixmap;
  {
    PixmapPool& pool = pixmap_pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    // The smallest block that holds it, else the largest, to grow.
    const auto better = [bytes](const Pixmap& a, const Pixmap& b) {
      const bool a_fits = a.size >= bytes, b_fits = b.size >= bytes;
      if (a_fits != b_fits) return a_fits;
      return a_fits ? a.size < b.size : a.size > b.size;
    };
    std::size_t best = pool.free.size();
    for (std::size_t i = 0; i < pool.free.size(); ++i)
      if (best == pool.free.size() || better(pool.free[i], pool.free[best])) best = i;
    if (best < pool.free.size()) {
      pixmap = std::move(pool.free[best]);
      pool.free.erase(pool.free.begin() + static_cast<std::ptrdiff_t>(best));
    }
  }
  if (pixmap.size < bytes) {
    pixmap.data.reset();
    pixmap.data.reset(new unsigned char[bytes]);  // not zero-filled: cairo clears what it paints
    pixmap.size = bytes;
  }
  return pixmap;
}

void give_pixmap(Pixmap pixmap) {
  if (pixmap.size > kLargestKeptPixmap) return;
  PixmapPool& pool = pixmap_pool();
  std::lock_guard<std::mutex> guard(pool.lock);
  if (pool.free.size() < kKeptPixmaps) pool.free.push_back(std::move(pixmap));
}

// Cairo's ARGB32 is premultiplied, one native-endian 32-bit word a pixel;
// each word becomes the bytes R, G, B, A with straight alpha, in place.
// c x 255 / a + 0.5, truncated, is (2 c 255 + a) / 2a in integers exactly:
// the two differ only where c 255 / a is within rounding of a half, and a
// fraction with a denominator up to 255 is never that close.
void straighten_row(unsigned char* row, std::uint32_t width) {
  for (std::uint32_t x = 0; x < width; ++x, row += 4) {
    std::uint32_t p;
    std::memcpy(&p, row, 4);
    const std::uint32_t a = p >> 24;
    if (a == 0) {
      std::memset(row, 0, 4);
      continue;
    }
    std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (a != 255) {
      r = std::min<std::uint32_t>(255, (2 * r * 255 + a) / (2 * a));
      g = std::min<std::uint32_t>(255, (2 * g * 255 + a) / (2 * a));
      b = std::min<std::uint32_t>(255, (2 * b * 255 + a) / (2 * a));
    }
    row[0] = static_cast<unsigned char>(r);
    row[1] = static_cast<unsigned char>(g);
    row[2] = static_cast<unsigned char>(b);
    row[3] = static_cast<unsigned char>(a);
  }
}

} // namespace

void warm_figure_fonts(float scale) {
  // Every text class of the figure style sheet, and the document's own
  // default text, with the characters figures mostly draw.
  static constexpr std::string_view kClasses[] = {"", "zup-t", "zup-l", "zup-mt", "zup-bt", "zup-lt", "zup-vt", "zup-ht"};
  static constexpr std::string_view kSample =
      "0123456789 .,:;-+=()[]/%*^ abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string body;
  int y = 16;
  for (std::string_view c : kClasses) {
    body += "<text x=\"4\" y=\"" + std::to_string(y) + "\"";
    if (!c.empty()) body += " class=\"" + std::string(c) + "\"";
    body += ">" + std::string(kSample) + "</text>";
    y += 18;
  }
  (void)rasterize_figure(figures::svg_document("warm", y, "", "", body), false, scale);
}

std::optional<RasterImage> rasterize_figure(std::string_view svg, bool dark, float scale) {
  if (svg.empty() || !svg_fonts_ready(SvgFonts::Figure)) return std::nullopt;
  const std::string text = rewrite_figure_text(svg, dark);
  use_svg_fonts_on_this_thread(SvgFonts::Figure);

  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  gdouble w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    g_object_unref(handle);
    return std::nullopt;
  }
  RasterImage image;
  image.svg_width = static_cast<float>(w);
  image.svg_height = static_cast<float>(h);
  image.width = raster_side(image.svg_width, scale);
  image.height = raster_side(image.svg_height, scale);

  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width));
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
  Pixmap pixmap = take_pixmap(static_cast<std::size_t>(stride) * image.height);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      pixmap.data.get(), CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height), stride);
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_scale(cr, scale, scale);
  const RsvgRectangle viewport{0.0, 0.0, w, h};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  g_object_unref(handle);
  const bool ok = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) {
    give_pixmap(std::move(pixmap));
    return std::nullopt;
  }

  unsigned char* data = pixmap.data.get();
  for (std::uint32_t y = 0; y < image.height; ++y) straighten_row(data + static_cast<std::size_t>(y) * stride, image.width);
  if (static_cast<std::size_t>(stride) == row_bytes) {
    image.pixels.assign(data, data + row_bytes * image.height);
  } else {
    image.pixels.reserve(row_bytes * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
      const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
      image.pixels.insert(image.pixels.end(), row, row + row_bytes);
    }
  }
  give_pixmap(std::move(pixmap));
  return image;
}

} // namespace zu::desktop
