//===- pictures.cpp - Thumbnails and contact sheets of lesson videos ------===//

#include "course/pictures.h"

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "process/os_text.h"
#include "process/read_file.h"
#include "process/program_run.h"
#include "process/run_program.h"
#include "process/time_limits.h"
#include "process/write_file.h"
#include "record/cards.h"
#include "record/video_tool.h"
#include "zu/base/text.h"

namespace zu::desktop::course {

namespace {

namespace fs = std::filesystem;
using process::path_text;

// The pictures name this family alone: the recorder's cards add a fallback,
// the lesson pictures do not.
constexpr std::string_view kFamily = "Liberation Sans";
constexpr std::string_view kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\"";

constexpr std::uint32_t kThumbWidth = 1280, kThumbHeight = 720;
constexpr std::uint32_t kSheetWidth = 2360, kSheetHeight = 1024;
constexpr std::uint32_t kSheetColumns = 6, kSheetStepX = 392, kSheetStepY = 254, kSheetMargin = 8;

// A row of width * 4 bytes must fit a signed 32-bit count.
constexpr std::uint64_t kMaxWidth = 536'870'911;

// read_png, its messages naming the picture `name`.
TextResult<Picture> read_png_named(const fs::path& path, std::string_view name);

// The frames ffmpeg grabs land in a folder made for them alone: nobody else
// can plant a link or a FIFO at a frame's name there, and nothing of the
// user's shares a name with a frame. The folder goes with everything in it
// when the picture is done; one left by a run that was killed carries that
// run's process id and is removed by the next picture.
TextResult<process::WorkFolder> grab_folder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  Expected<process::WorkFolder, int> folder = process::WorkFolder::make(temp, "zumira-grabs");
  if (!folder.ok())
    return error_text(fmt::format("could not make a folder for the frames in {}: {}", path_text(temp),
                                  process::os_error_text(folder.error())));
  return std::move(folder).value();
}

// One grab, read and removed: the frame file never outlives the call, also
// when ffmpeg half-wrote it or it does not decode. A frame that cannot be
// read is named by its time in the video: its own file is gone already.
TextResult<Picture> grab_frame(const std::string& ffmpeg, const fs::path& video, double seconds,
                               std::string_view scale, const fs::path& frame) {
  TextResult<Ok> grabbed = run_ffmpeg_course(ffmpeg, frame_grab_arguments(seconds, video, scale, frame));
  std::error_code ignored;
  if (!grabbed.ok()) {
    // ffmpeg's own words on a full disk name no file: the frame's folder,
    // a private one in the temporary folder, is no name the user knows.
    const bool full = process::file_system_full(frame);
    fs::remove(frame, ignored);
    if (full)
      return error_text(fmt::format("could not grab the frame at {:.3f} s of {}: the temporary folder {} is full: {}",
                                    seconds, path_text(video), path_text(frame.parent_path().parent_path()),
                                    process::os_error_text(ENOSPC)));
    return std::move(grabbed).error();
  }
  TextResult<Picture> picture =
      read_png_named(frame, fmt::format("the frame at {:.3f} s of {}", seconds, path_text(video)));
  fs::remove(frame, ignored);
  return picture;
}

// y positions of the thumbnail card go to the even neighbour on a half, as
// the card was first laid out; the default floating-point rounding mode does
// exactly that.
long long even_rounded(float y) { return std::llrint(y); }

} // namespace

// [SECTION] Frame grabs

std::vector<std::string> frame_grab_arguments(double seconds, const std::filesystem::path& video,
                                              std::string_view scale, const std::filesystem::path& png) {
  return {"-y",
          "-hide_banner",
          "-loglevel",
          "error",
          "-ss",
          fmt::format("{:.3f}", seconds),
          "-i",
          record::ffmpeg_file_argument(video),
          "-frames:v",
          "1",
          "-vf",
          std::string(scale),
          // One picture at exactly this name: without it the image writer
          // reads "%d" in a name (a TMPDIR holding one) as a frame number.
          "-update",
          "1",
          record::ffmpeg_file_argument(png)};
}

TextResult<Ok> run_ffmpeg_course(const std::string& ffmpeg, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv;
  argv.reserve(arguments.size() + 1);
  argv.push_back(ffmpeg);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Expected<process::ProgramEnd, process::RunError> run = process::run_to_end(std::move(argv), process::kFrameGrabLimit);
  if (!run.ok()) return error_text(process::run_error_text("ffmpeg", run.error()));
  // A course's pictures name only the cause: the lesson's line already says
  // which step of the lesson failed.
  if (!run.value().status.success()) return error_text("ffmpeg failed: " + run.value().last_line);
  return Ok{};
}

// [SECTION] PNG files

TextResult<Picture> read_png(const std::filesystem::path& path) { return read_png_named(path, path_text(path)); }

namespace {

TextResult<Picture> read_png_named(const fs::path& path, std::string_view name) {
  const auto cannot = [&](std::string_view why) { return error_text(fmt::format("could not read {}: {}", name, why)); };

  // The whole file, bounded: no honest PNG of a picture we accept is larger
  // than the picture itself.
  Expected<std::string, int> read = process::read_file_prefix(path, kMaxDecodedBytes + 1);
  if (!read.ok()) return cannot(process::os_error_text(read.error()));
  const std::string bytes = std::move(read).value();
  if (bytes.size() > kMaxDecodedBytes) return cannot(fmt::format("the file is larger than {} bytes", kMaxDecodedBytes));

  // Only PNG: the files come from ffmpeg's PNG encoder, and nothing else
  // named .png is a picture we made.
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
    return cannot("not a PNG file");

  // The size from the header, before anything is decoded. The decoder
  // refuses a zero side as a damaged file; it is told apart here.
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
           std::uint32_t{data[at + 3]};
  };
  if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    const std::uint64_t header_width = be32(16), header_height = be32(20);
    if (header_width == 0 || header_height == 0) return error_text("empty picture");
    if (header_width * header_height * 4 > kMaxDecodedBytes)
      return cannot(fmt::format("a picture of {} x {} pixels is too large", header_width, header_height));
  }
  int w = 0, h = 0, channels = 0;
  const int length = static_cast<int>(bytes.size());
  if (stbi_info_from_memory(data, length, &w, &h, &channels) == 0) {
    const char* reason = stbi_failure_reason();
    return cannot(reason != nullptr ? reason : "the file does not decode");
  }
  if (w <= 0 || h <= 0) return error_text("empty picture");
  const std::uint64_t decoded = std::uint64_t(w) * std::uint64_t(h) * 4;
  if (decoded > kMaxDecodedBytes) return cannot(fmt::format("a picture of {} x {} pixels is too large", w, h));

  // Decoded as 8-bit RGBA whatever the file's own layout.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    return cannot(reason != nullptr ? reason : "the file does not decode");
  }
  Picture picture;
  if (w > 0 && h > 0) {
    picture.width = static_cast<std::uint32_t>(w);
    picture.height = static_cast<std::uint32_t>(h);
    picture.rgba.assign(pixels, pixels + std::uint64_t(w) * std::uint64_t(h) * 4);
  }
  stbi_image_free(pixels);
  if (picture.width == 0 || picture.height == 0) return error_text("empty picture");
  if (picture.width > kMaxWidth ||
      picture.rgba.size() != std::uint64_t(picture.width) * std::uint64_t(picture.height) * 4)
    return error_text("picture");
  return picture;
}

} // namespace

TextResult<std::string> encode_png(const Picture& picture, const std::filesystem::path& path) {
  // Enough bytes for the size. Both sides below 2^32 keep w * h below 2^64,
  // and * 4 is checked against what is there.
  const std::uint64_t pixels = std::uint64_t(picture.width) * std::uint64_t(picture.height);
  if (picture.rgba.empty() || pixels > UINT64_MAX / 4 || picture.rgba.size() < pixels * 4)
    return error_text("picture size");
  const auto cannot = [&](std::string_view why) { return error_text(process::write_error_text(path, why)); };
  if (pixels == 0) return cannot("the picture has no pixels");
  // The encoder counts bytes in int; the pictures made here are far smaller.
  if (pixels * 4 > kMaxDecodedBytes || picture.width > kMaxWidth)
    return cannot(fmt::format("a picture of {} x {} pixels is too large", picture.width, picture.height));
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  const int w = static_cast<int>(picture.width), h = static_cast<int>(picture.height);
  if (stbi_write_png_to_func(append, &png, w, h, 4, picture.rgba.data(), w * 4) == 0)
    return cannot("the picture could not be encoded");
  return png;
}

TextResult<Ok> write_png(const Picture& picture, const std::filesystem::path& path) {
  const std::string png = TRY(encode_png(picture, path));
  if (const Expected<Ok, process::WriteFailure> written = process::write_whole_file(path, png); !written.ok())
    return error_text(process::write_error_text(path, written.error()));
  return Ok{};
}

void draw_over(Picture& target, const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height, std::int64_t x,
               std::int64_t y) {
  const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(x + width, target.width);
  const std::int64_t y1 = std::min<std::int64_t>(y + height, target.height);
  if (x0 >= x1 || y0 >= y1 || target.rgba.size() < std::uint64_t(target.width) * target.height * 4) return;
  for (std::int64_t ty = y0; ty < y1; ++ty) {
    const std::uint8_t* src = rgba + ((std::uint64_t(ty - y) * width + std::uint64_t(x0 - x)) * 4);
    std::uint8_t* dst = target.rgba.data() + ((std::uint64_t(ty) * target.width + std::uint64_t(x0)) * 4);
    for (std::int64_t tx = x0; tx < x1; ++tx, src += 4, dst += 4) {
      const unsigned alpha = src[3];
      if (alpha == 0) continue;
      if (alpha == 255) {
        std::memcpy(dst, src, 4);
        continue;
      }
      // Premultiplied source over: s + d * (1 - sa), rounded to nearest.
      const unsigned keep = 255 - alpha;
      for (int c = 0; c < 4; ++c) {
        const unsigned v = src[c] + (dst[c] * keep + 127) / 255;
        dst[c] = static_cast<std::uint8_t>(std::min(v, 255u));
      }
    }
  }
}

// [SECTION] The thumbnail

FittedTitle fit_thumbnail_title(std::string_view title) {
  constexpr float kWidthLimit = 700.0f, kSmallest = 44.0f, kStep = 4.0f;
  constexpr std::size_t kMostLines = 3;
  FittedTitle fitted;
  fitted.size = 84.0f;
  // At most eleven sizes, from 84 down to 44.
  for (;;) {
    fitted.lines = record::fit_text_lines(title, true, fitted.size, kWidthLimit);
    bool fits = fitted.lines.size() <= kMostLines;
    for (const std::string& line : fitted.lines)
      if (fits && record::measure_text_width(line, true, fitted.size) > kWidthLimit) fits = false;
    if (fits || fitted.size <= kSmallest) return fitted;
    fitted.size -= kStep;
  }
}

std::string thumbnail_document(const FittedTitle& title, std::string_view kicker) {
  // Single precision throughout, as the layout was first worked out.
  const float s = title.size;
  const float n = static_cast<float>(title.lines.size());
  const float line_height = 1.1f * s;
  const float block = n * line_height;
  const float top = s * 0.2f + (720.0f - block) * 0.5f;

  std::string doc;
  doc.reserve(1024);
  doc += kSvgOpen;
  doc += " width=\"1280\" height=\"720\"><defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">";
  doc += "<stop offset=\"0\" stop-color=\"#0b0b10\" stop-opacity=\"0.96\"/>";
  doc += "<stop offset=\"0.55\" stop-color=\"#0b0b10\" stop-opacity=\"0.88\"/>";
  doc += "<stop offset=\"0.8\" stop-color=\"#0b0b10\" stop-opacity=\"0.25\"/>";
  doc += "<stop offset=\"1\" stop-color=\"#0b0b10\" stop-opacity=\"0\"/>";
  doc += "</linearGradient></defs><rect width=\"1280\" height=\"720\" fill=\"url(#g)\"/>";
  doc += fmt::format(
      "<text x=\"64\" y=\"{}\" font-family=\"{}\" font-size=\"32\" font-weight=\"700\" fill=\"#f0347a\" "
      "letter-spacing=\"1\">{}</text>",
      even_rounded(top - 34.0f), kFamily, xml_escape(kicker));
  const long long size_text = std::llrint(s);
  for (std::size_t j = 0; j < title.lines.size(); ++j) {
    const float y = static_cast<float>(j) * line_height + (s * 0.9f + top);
    doc += fmt::format(
        "<text x=\"64\" y=\"{}\" font-family=\"{}\" font-size=\"{}\" font-weight=\"700\" fill=\"#ffffff\">{}</text>",
        even_rounded(y), kFamily, size_text, xml_escape(title.lines[j]));
  }
  doc += fmt::format("<rect x=\"64\" y=\"{}\" width=\"120\" height=\"8\" rx=\"4\" fill=\"#f0347a\"/>",
                     even_rounded(block + top + 26.0f));
  doc += fmt::format(
      "<text x=\"64\" y=\"664\" font-family=\"{}\" font-size=\"34\" font-weight=\"700\" fill=\"#eeedf3\">ZUMIRA</text>",
      kFamily);
  doc += "</svg>";
  return doc;
}

TextResult<Picture> make_thumbnail(const std::string& ffmpeg, const std::filesystem::path& video,
                                   std::string_view title, double seconds, std::string_view kicker) {
  const process::WorkFolder grabs = TRY(grab_folder());
  Picture frame = TRY(grab_frame(ffmpeg, video, seconds, kThumbnailScale, grabs.path() / "thumb-frame.png"));
  const std::string doc = thumbnail_document(fit_thumbnail_title(title), kicker);
  const std::optional<record::RgbaImage> card = record::render_svg_card(doc, kThumbWidth, kThumbHeight);
  if (!card) return error_text("the thumbnail could not be drawn");
  draw_over(frame, card->rgba.data(), card->width, card->height, 0, 0);
  return frame;
}

TextResult<Ok> draw_thumbnail(const std::string& ffmpeg, const std::filesystem::path& video, std::string_view title,
                              double seconds, std::string_view kicker, const std::filesystem::path& thumbnail) {
  return write_png(TRY(make_thumbnail(ffmpeg, video, title, seconds, kicker)), thumbnail);
}

// [SECTION] The contact sheet

std::array<double, kSheetFrames> contact_sheet_times(double length_seconds, double latest) {
  std::array<double, kSheetFrames> times{};
  const double slice = length_seconds / static_cast<double>(kSheetFrames);
  for (std::size_t i = 0; i < kSheetFrames; ++i) {
    times[i] = std::round((static_cast<double>(i) + 0.5) * slice * 1000.0) / 1000.0;
    if (times[i] > latest) times[i] = latest;
  }
  return times;
}

std::optional<double> last_frame_start(std::uint64_t frames, std::uint32_t fps) {
  if (frames == 0 || fps == 0) return std::nullopt;
  // Whole milliseconds first, so the cut is exact: frame n starts at
  // n * 1000 / fps ms.
  const std::uint64_t n = frames - 1;
  const std::uint64_t ms = n / fps * 1000 + n % fps * 1000 / fps;
  return static_cast<double>(ms) / 1000.0;
}

std::string sheet_time_label(double seconds) {
  // Milliseconds held to the range of an unsigned 64-bit count, NaN as 0.
  const double rounded = std::round(seconds * 1000.0);
  std::uint64_t ms = 0;
  if (rounded >= 18446744073709551615.0) ms = UINT64_MAX;
  else if (rounded > 0.0) ms = static_cast<std::uint64_t>(rounded);
  return fmt::format("{}:{:02}.{}", ms / 60000, (ms / 1000) % 60, (ms / 100) % 10);
}

SheetCell sheet_cell(std::size_t i) {
  return {static_cast<std::uint32_t>((i % kSheetColumns) * kSheetStepX + kSheetMargin),
          static_cast<std::uint32_t>((i / kSheetColumns) * kSheetStepY + kSheetMargin)};
}

std::string contact_sheet_labels(const std::array<double, kSheetFrames>& times) {
  std::string doc(kSvgOpen);
  doc += " width=\"2360\" height=\"1024\">";
  for (std::size_t i = 0; i < kSheetFrames; ++i) {
    const SheetCell cell = sheet_cell(i);
    // The label sits 4 px in from the frame's left edge and in the 30 px
    // strip below it.
    doc += fmt::format("<text x=\"{}\" y=\"{}\" font-family=\"{}\" font-size=\"20\" fill=\"#d6d4dd\">{}</text>",
                       cell.x + 4, cell.y + 238, kFamily, sheet_time_label(times[i]));
  }
  doc += "</svg>";
  return doc;
}

TextResult<Picture> make_contact_sheet(double length_seconds, const std::string& ffmpeg,
                                       const std::filesystem::path& video, double latest) {
  const std::array<double, kSheetFrames> times = contact_sheet_times(length_seconds, latest);
  Picture canvas;
  canvas.width = kSheetWidth;
  canvas.height = kSheetHeight;
  canvas.rgba.resize(std::size_t{kSheetWidth} * kSheetHeight * 4);
  for (std::size_t p = 0; p < canvas.rgba.size(); p += 4) {
    canvas.rgba[p] = 0x0b;
    canvas.rgba[p + 1] = 0x0b;
    canvas.rgba[p + 2] = 0x10;
    canvas.rgba[p + 3] = 0xff;
  }
  const process::WorkFolder grabs = TRY(grab_folder());
  for (std::size_t i = 0; i < kSheetFrames; ++i) {
    const fs::path frame_path = grabs.path() / fmt::format("sheet{:02}.png", i);
    const Picture frame = TRY(grab_frame(ffmpeg, video, times[i], kSheetScale, frame_path));
    const SheetCell cell = sheet_cell(i);
    draw_over(canvas, frame.rgba.data(), frame.width, frame.height, cell.x, cell.y);
  }
  const std::optional<record::RgbaImage> labels = record::render_svg_card(contact_sheet_labels(times), kSheetWidth, kSheetHeight);
  if (!labels) return error_text("the labels could not be drawn");
  draw_over(canvas, labels->rgba.data(), labels->width, labels->height, 0, 0);
  return canvas;
}

TextResult<Ok> draw_contact_sheet(double length_seconds, const std::string& ffmpeg, const std::filesystem::path& video,
                                  const std::filesystem::path& sheet, double latest) {
  return write_png(TRY(make_contact_sheet(length_seconds, ffmpeg, video, latest)), sheet);
}

} // namespace zu::desktop::course
