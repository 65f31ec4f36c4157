//===- pixels.h - The window as pixels: regions, pictures, typed text ------===//
//
// What a screenshot, a zoom or a highlight cuts out of the window, the
// picture the renderer drew as an image to save or record, and the growing
// prefixes in which a recording types a text. Pure functions; the messages
// repeat the step's own text so a script's writer finds the fault.
//
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "zu/base/text_result.h"

namespace zu::desktop::automation {

struct PixelRect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// A region name of the screen, or "x,y,w,h" in pixels (pieces that do not
// read as numbers are skipped), fitted into a window of width x height
// pixels; `regions` are in points.
TextResult<PixelRect> parse_region(std::string_view text, const std::map<std::string, Rect>& regions,
                                   std::uint32_t width, std::uint32_t height, float pixels_per_point);

// The picture as an image to save or record: "the picture has no pixels"
// when its bytes do not cover its size.
TextResult<WindowPicture> screenshot_image(const WindowPicture& picture);

// The part of the image inside the rectangle, clamped to the image.
WindowPicture crop_image(const WindowPicture& image, const PixelRect& rect);

// 1 to 14 prefixes of the text, each ending at a word end (before a space,
// or the end), the last one the whole text.
std::vector<std::string> typing_steps(std::string_view text);

// Why a name that save_image cannot write is refused.
inline constexpr std::string_view kImageNameEndings = "the file name does not end in .png, .bmp, .tga, .jpg or .jpeg";
// The name ends in an extension save_image writes, so a step can refuse
// the others before it makes any folder.
bool saveable_image_name(const std::string& path);

// Saves the image in the format the file's extension names (.png, .bmp,
// .tga, .jpg or .jpeg, any case), written beside it and renamed over it:
// a failure leaves no file. The message is the writer's reason.
TextResult<Ok> save_image(const std::string& path, const WindowPicture& image);

} // namespace zu::desktop::automation
