//===- pictures.h - Thumbnails and contact sheets of lesson videos --------===//
//
// Every finished lesson video gets a 1280 x 720 thumbnail (a frame under a
// dark gradient card with a kicker, the title and the product's name) and a
// 2360 x 1024 contact sheet of 24 frames labelled with their times. Frames
// come from the video through ffmpeg, one run per frame, under the frame-grab
// time limit; the cards are SVG documents drawn by the card renderer.
//
// Nothing partial stays on disk and nothing of the user's is touched: the
// frames are grabbed into a folder made for them alone under the temporary
// folder, each removed once read (and when it cannot be read), the folder
// with them; the pictures are written under a temporary name beside their
// own and renamed when complete.
//
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/text_result.h"

namespace zu::desktop::course {

// Opaque frames read from the video double as the drawing surface: for an
// opaque pixel straight and premultiplied RGBA are the same bytes.
struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, width * 4 bytes each
};

// [SECTION] Frame grabs

inline constexpr std::string_view kThumbnailScale = "scale=1280:720";
inline constexpr std::string_view kSheetScale = "scale=384:216";

// The 15 arguments of one grab: the frame at `seconds` (three decimals) of
// `video`, scaled by `scale`, written as one PNG at exactly `png` ("-update
// 1": a "%d" in its name is no frame number). Both paths follow
// ffmpeg_file_argument, so no path is taken for an option or a protocol.
std::vector<std::string> frame_grab_arguments(double seconds, const std::filesystem::path& video,
                                              std::string_view scale, const std::filesystem::path& png);

// Runs ffmpeg with `arguments` under the frame-grab limit, its standard error
// kept. Errors: "could not start ffmpeg: {system text}", "ffmpeg did not
// finish within 60 s", "ffmpeg failed: {last line of standard error}".
TextResult<Ok> run_ffmpeg_course(const std::string& ffmpeg, const std::vector<std::string>& arguments);

// [SECTION] PNG files

// Pictures larger than this many bytes once decoded are refused before they
// are decoded: frames here are at most the thumbnail, and the largest picture
// this code makes is the contact sheet (2360 x 1024 x 4 bytes); sixteen
// sheets' worth leaves room for any frame ffmpeg would hand back.
inline constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{16} * 2360 * 1024 * 4;

// The file as 8-bit RGBA. Errors: "could not read {path}: {reason}" (the
// file is missing, not a PNG, damaged, or too large), "empty picture" for a
// width or height of 0, "picture" for an impossible size.
TextResult<Picture> read_png(const std::filesystem::path& path);

// The picture as the bytes of an 8-bit RGBA PNG file for `path`. Errors:
// "picture size" when the bytes are fewer than the size says (or none),
// "could not write {path}: {reason}" when it cannot be encoded.
TextResult<std::string> encode_png(const Picture& picture, const std::filesystem::path& path);

// encode_png written through a temporary file beside `path`; a failed write
// is "could not write {path}: {reason}".
TextResult<Ok> write_png(const Picture& picture, const std::filesystem::path& path);

// Draws a premultiplied RGBA picture over `target` with its top-left corner
// at (x, y), source over, at full opacity; what falls outside is cut off.
void draw_over(Picture& target, const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height,
               std::int64_t x, std::int64_t y);

// [SECTION] The thumbnail

// The title's lines and the size they are set at: 84 px, lowered by 4 while
// the title takes more than three lines or a line is wider than 700 px, down
// to 44 px at most.
struct FittedTitle {
  float size = 84.0f;
  std::vector<std::string> lines;
};
FittedTitle fit_thumbnail_title(std::string_view title);

// The card laid over the thumbnail's frame: the gradient, the kicker, the
// lines at `size`, the accent bar and the product's name, as one line of SVG.
std::string thumbnail_document(const FittedTitle& title, std::string_view kicker);

// Grabs the frame at `seconds` into a private folder of its own and lays
// the card over it. A frame that cannot be read is "could not read the frame
// at {seconds, three decimals} s of {video}: {reason}"; a folder for it that
// cannot be made, "could not make a folder for the frames in {temporary
// folder}: {reason}".
TextResult<Picture> make_thumbnail(const std::string& ffmpeg, const std::filesystem::path& video,
                                   std::string_view title, double seconds, std::string_view kicker);
// make_thumbnail written to `thumbnail`.
TextResult<Ok> draw_thumbnail(const std::string& ffmpeg, const std::filesystem::path& video,
                              std::string_view title, double seconds, std::string_view kicker,
                              const std::filesystem::path& thumbnail);

// [SECTION] The contact sheet

inline constexpr std::size_t kSheetFrames = 24;

// The middle of each of 24 equal slices of the video, to the millisecond,
// and never past `latest`: the start of the video's last frame. A grab
// after it finds no frame (the middle of the last slice of a short video
// falls after it), so a time past it takes the last frame.
std::array<double, kSheetFrames> contact_sheet_times(double length_seconds,
                                                     double latest = std::numeric_limits<double>::infinity());

// The start of the last frame of a recording of `frames` frames at `fps`,
// cut to the millisecond, as a grab time that still finds it; none when the
// recording gives no frame.
std::optional<double> last_frame_start(std::uint64_t frames, std::uint32_t fps);

// "{minutes}:{seconds:02}.{tenths}", the tenths cut, not rounded: 1.25 s ->
// "0:01.2".
std::string sheet_time_label(double seconds);

// Top-left corner of frame i on the sheet: six columns, four rows.
struct SheetCell {
  std::uint32_t x = 0, y = 0;
};
SheetCell sheet_cell(std::size_t i);

// The SVG document of the 24 labels, each under its frame.
std::string contact_sheet_labels(const std::array<double, kSheetFrames>& times);

// Grabs the 24 frames one by one into a private folder, as make_thumbnail
// does, and lays them and their labels out.
TextResult<Picture> make_contact_sheet(double length_seconds, const std::string& ffmpeg,
                                       const std::filesystem::path& video,
                                       double latest = std::numeric_limits<double>::infinity());
// make_contact_sheet written to `sheet`.
TextResult<Ok> draw_contact_sheet(double length_seconds, const std::string& ffmpeg,
                                  const std::filesystem::path& video, const std::filesystem::path& sheet,
                                  double latest = std::numeric_limits<double>::infinity());

} // namespace zu::desktop::course
