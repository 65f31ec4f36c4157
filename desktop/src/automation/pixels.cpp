//===- pixels.cpp - The window as pixels: regions, pictures, typed text ---===//

#include "automation/pixels.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include "process/os_text.h"
#include "process/write_file.h"
#include "zu/base/text.h"

namespace zu::desktop::automation {

namespace {

// A piece read as a single-precision number: an optional sign, then what
// the C++ reader takes (decimals, exponents, "inf", "nan").
std::optional<float> read_float(std::string_view s) {
  // std::from_chars takes a "-" but no "+", so the plus is removed here. Without the second check
  // "+-5" would be read as -5.
  if (s.starts_with('+')) {
    s.remove_prefix(1);
    if (s.starts_with('-')) return std::nullopt;
  }
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole piece must be used up: "12px" stops at "p" and is refused, as is an empty piece.
  if (end != s.data() + s.size() || s.empty()) return std::nullopt;
  // Beyond the range: an infinity or a zero, as the double reader rounds it.
  if (ec == std::errc::result_out_of_range) return static_cast<float>(std::strtod(std::string(s).c_str(), nullptr));
  if (ec != std::errc()) return std::nullopt;
  return v;
}

// Fractions dropped; NaN and negatives give 0, anything beyond the range the largest.
std::uint32_t whole_pixels(float v) {
  // Written as a negated comparison because every comparison with NaN is false, so NaN lands here
  // as well.
  if (!(v > 0.0f)) return 0;
  // As a float this limit rounds to 4294967296, the first value that no longer fits. Converting
  // such a value to 32 bits would be undefined, so it must be caught before the cast.
  if (v >= 4294967295.0f) return 4294967295u;
  return static_cast<std::uint32_t>(v);
}

} // namespace

TextResult<PixelRect> parse_region(std::string_view text, const std::map<std::string, Rect>& regions,
                                   std::uint32_t width, std::uint32_t height, float pixels_per_point) {
  float x = 0, y = 0, w = 0, h = 0;
  // A name on screen wins over reading the text as numbers. Regions are kept in points, so they
  // are scaled to pixels here, while typed numbers are taken as pixels already.
  if (const auto named = regions.find(std::string(text)); named != regions.end()) {
    const Rect& r = named->second;
    x = std::round(r.left * pixels_per_point);
    y = std::round(r.top * pixels_per_point);
    // The side is rounded from its own length, not from the rounded edges: at scale 1, edges 0.4
    // and 1.6 give x 0 and width 1, not 2.
    w = std::round((r.right - r.left) * pixels_per_point);
    h = std::round((r.bottom - r.top) * pixels_per_point);
  } else {
    std::vector<float> numbers;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = text.find(',', start);
      // With no comma left, the length is npos less start, still beyond the end of the text, and
      // substr shortens it to what remains.
      const std::string_view piece = trim_white_space(text.substr(start, comma - start));
      // A piece that is no number adds nothing, so "1,2,x,4" ends with three numbers and fails the
      // count below.
      if (const std::optional<float> v = read_float(piece)) numbers.push_back(*v);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (numbers.size() != 4) {
      std::vector<std::string> names;
      for (const auto& [name, rect] : regions) names.push_back(name);
      return error_text(fmt::format("no region \"{}\" on screen: give x,y,w,h in pixels or one of {}", text,
                                    join(names, ", ")));
    }
    x = numbers[0];
    y = numbers[1];
    w = numbers[2];
    h = numbers[3];
  }
  // Fitted into the window: a corner before it moves in, a side below one
  // pixel grows to one, and nothing reaches past the right or bottom edge.
  if (x < 0.0f) x = 0.0f;
  if (y < 0.0f) y = 0.0f;
  if (w < 1.0f) w = 1.0f;
  if (h < 1.0f) h = 1.0f;
  // Moving a corner in does not shorten the side. In an 800 by 600 window "-10,590,50,50" becomes
  // x 0, y 590, width 50, and the next lines cut the height to 10.
  PixelRect p{whole_pixels(x), whole_pixels(y), whole_pixels(w), whole_pixels(h)};
  // The corner is compared first because the subtraction is unsigned and would wrap to a huge
  // width for a corner past the edge. A zero side then means nothing of the region is visible.
  p.width = p.x < width ? std::min(p.width, width - p.x) : 0;
  p.height = p.y < height ? std::min(p.height, height - p.y) : 0;
  if (p.width == 0 || p.height == 0) return error_text(fmt::format("the region \"{}\" is outside the window", text));
  return p;
}

TextResult<WindowPicture> screenshot_image(const WindowPicture& picture) {
  const std::uint64_t w = picture.width, h = picture.height;
  // 32-bit sides cannot overflow 64 bits; the size is checked against the bytes.
  if (picture.rgba.size() < w * h * 4) return error_text("the picture has no pixels");
  WindowPicture image;
  image.width = picture.width;
  image.height = picture.height;
  // Copies only the bytes the two sides call for; anything after them in the buffer is left out.
  image.rgba.assign(picture.rgba.begin(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(w * h * 4));
  return image;
}

WindowPicture crop_image(const WindowPicture& image, const PixelRect& rect) {
  WindowPicture out;
  // The corner is limited before the sides, so neither subtraction below can wrap. A rectangle
  // wholly outside gives an empty picture. The source must hold four bytes for each pixel, row
  // after row without padding.
  const std::uint32_t x = std::min(rect.x, image.width), y = std::min(rect.y, image.height);
  out.width = std::min(rect.width, image.width - x);
  out.height = std::min(rect.height, image.height - y);
  out.rgba.resize(std::size_t{out.width} * out.height * 4);
  for (std::uint32_t row = 0; row < out.height; ++row) {
    // Widened to size_t before multiplying, so large pictures do not overflow 32 bits. In a
    // picture 10 wide, x 2 and y 1 start at byte (10 + 2) * 4 = 48.
    const std::size_t from = ((std::size_t{y} + row) * image.width + x) * 4;
    std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(from), std::size_t{out.width} * 4,
                out.rgba.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} * out.width * 4));
  }
  return out;
}

// Gives growing prefixes of the text, each ending just before a space, and last the whole text:
// "what is it" gives "what", "what is", "what is it". An empty text gives one empty prefix.
std::vector<std::string> typing_steps(std::string_view text) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == ' ') ends.push_back(i);
  ends.push_back(text.size());
  const std::size_t d = ends.size();
  const std::size_t n = std::min<std::size_t>(d, 14);
  std::vector<std::string> prefixes;
  for (std::size_t j = 1; j <= n; ++j) {
    // Rounds j * d / n up and takes one off, which spreads at most 14 steps evenly over the ends.
    // With 20 ends, j = 1 picks index 1 and j = 14 picks 19, so the last step is the full text.
    // With 14 or fewer, each end is used once.
    const std::size_t index = (j * d + n - 1) / n - 1;
    prefixes.emplace_back(text.substr(0, ends[index]));
  }
  return prefixes;
}

namespace {

// The encoders may hand over their output in several pieces, so each call adds to the vector
// passed as context.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

std::string lower_extension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "/a.b/shot" has no extension, while
  // "shot.PNG" gives ".png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

} // namespace

// Must accept the same endings as the branches in save_image, or a name approved here would fail
// when saved.
bool saveable_image_name(const std::string& path) {
  const std::string ext = lower_extension(path);
  return ext == ".png" || ext == ".bmp" || ext == ".tga" || ext == ".jpg" || ext == ".jpeg";
}

TextResult<Ok> save_image(const std::string& path, const WindowPicture& image) {
  if (image.width == 0 || image.height == 0) return error_text("the image is empty");
  // TGA and JPEG store their sides in 16 bits. The limit also keeps the int casts and the row
  // length w * 4 within range.
  if (image.width > 65535 || image.height > 65535) return error_text("the image is too large to save");
  const std::string ext = lower_extension(path);
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  std::vector<std::uint8_t> bytes;
  int written = 0;
  if (ext == ".png") {
    // The last argument is the distance between rows in bytes, four for each pixel.
    written = stbi_write_png_to_func(append_bytes, &bytes, w, h, 4, image.rgba.data(), w * 4);
  } else if (ext == ".bmp") {
    written = stbi_write_bmp_to_func(append_bytes, &bytes, w, h, 4, image.rgba.data());
  } else if (ext == ".tga") {
    written = stbi_write_tga_to_func(append_bytes, &bytes, w, h, 4, image.rgba.data());
  } else if (ext == ".jpg" || ext == ".jpeg") {
    written = stbi_write_jpg_to_func(append_bytes, &bytes, w, h, 4, image.rgba.data(), 92);
  } else {
    return error_text(std::string(kImageNameEndings));
  }
  // The stb writers return 0 on failure. Encoding went to memory, so the path has not been touched
  // yet.
  if (written == 0) return error_text("the image could not be encoded");
  // Written whole: a failed save leaves nothing behind.
  const std::string_view encoded(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const Expected<Ok, process::WriteFailure> saved = process::write_whole_file(path, encoded); !saved.ok())
    return error_text(process::write_failure_reason(saved.error()));
  return Ok{};
}

} // namespace zu::desktop::automation
