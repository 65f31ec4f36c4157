//===- frames.cpp - Storing a recording's frames --------------------------===//

#include "record/frames.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "automation/pixels.h"
#include "process/time_limits.h"
#include "process/write_file.h"
#include "zu/base/overloaded.h"

namespace zu::desktop::record {

namespace {

constexpr std::uint64_t kPrime = 0x100000001b3ull;  // FNV-1a 64-bit prime
constexpr std::uint64_t kHashStart = 0x9e3779b97f4a7c15ull;  // 2^64 / golden ratio

std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// One PNG of the frames folder, written beside its name and renamed, so a
// failure leaves no file. A failure names the file as the user will find
// it, in the frames folder, not in the hidden folder it is made in.
TextResult<Ok> write_png(const std::filesystem::path& path, const std::filesystem::path& shown,
                         std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height) {
  WindowPicture image{width, height, std::move(rgba)};
  const TextResult<Ok> saved = automation::save_image(path.string(), image);
  rgba = std::move(image.rgba);
  if (!saved.ok()) return error_text(process::write_error_text(shown, saved.message()));
  return Ok{};
}

TextResult<Ok> store(ToFrames& out, const Recorder& recorder, const std::vector<std::uint8_t>& pixels,
                     std::uint64_t hash) {
  // A repeat of the pending PNG only lengthens it.
  if (out.pending && out.pending->hash == hash) {
    ++out.pending->repeats;
    return Ok{};
  }
  // A new frame closes the pending one.
  if (out.pending) out.frame_list += duration_line(out.pending->repeats, recorder.fps);
  out.pending.reset();
  // The name takes the next number even when the write fails.
  ++out.frames_written;
  const std::string name = fmt::format("f{:06}.png", out.frames_written);
  // The frame's own bytes, written under its name.
  const std::size_t bytes = std::size_t{recorder.frame_width} * recorder.frame_height * 4;
  if (pixels.size() < bytes) return error_text("frame size");
  std::vector<std::uint8_t> image(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(bytes));
  TRY(write_png((out.work.empty() ? out.folder : out.work) / name, out.folder / name, image, recorder.frame_width,
                recorder.frame_height));
  // It is pending now: listed, its duration still to come.
  out.frame_list += fmt::format("file '{}'\n", name);
  out.pending = ToFrames::Pending{hash, 1};
  return Ok{};
}

} // namespace

std::uint64_t frame_hash(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = static_cast<std::uint64_t>(bytes.size()) ^ kHashStart;
  const std::size_t words = bytes.size() / 8;
  const std::uint8_t* p = bytes.data();
  for (std::size_t i = 0; i < words; ++i, p += 8) h = std::rotl((h ^ load_le64(p)) * kPrime, 23);
  for (std::size_t i = words * 8; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kPrime;
  return h;
}

std::string duration_line(std::uint64_t repeats, std::uint32_t fps) {
  return fmt::format("duration {:.6f}\n", static_cast<double>(repeats) / static_cast<double>(fps));
}

namespace {

// The frame into the recording's digest, then to the output.
TextResult<Ok> send_frame(Recorder& recorder, const std::vector<std::uint8_t>& pixels, std::uint64_t hash) {
  recorder.digest = (recorder.digest ^ hash) * kPrime;
  const std::size_t frame_bytes = std::size_t{recorder.frame_width} * recorder.frame_height * 4;
  return std::visit(
      Overloaded{
          [&](ToEncoder& out) -> TextResult<Ok> {
            if (out.broken || !out.encoder.input_open()) return error_text("ffmpeg is closed");
            // A frame of another size would shift every frame after it in
            // the encoder's raw stream.
            if (pixels.size() != frame_bytes) return error_text("frame size");
            const std::string_view bytes(reinterpret_cast<const char*>(pixels.data()), pixels.size());
            if (const TextResult<Ok> written = out.encoder.write_input(bytes, process::kEncoderInputLimit); !written.ok()) {
              out.broken = true;
              return error_text("ffmpeg stopped taking frames: " + written.message());
            }
            return Ok{};
          },
          [&](ToFrames& out) { return store(out, recorder, pixels, hash); },
          [&](Discard&) -> TextResult<Ok> { return Ok{}; },
      },
      recorder.output);
}

} // namespace

TextResult<Ok> write_frame(Recorder& recorder, std::vector<std::uint8_t> pixels, std::string key) {
  // Fast path: the same key means the same pixels; a held still picture
  // costs a comparison instead of a pass over the frame.
  const std::uint64_t hash =
      recorder.last_frame && key == recorder.last_key ? recorder.last_hash : frame_hash(pixels);
  TRY(send_frame(recorder, pixels, hash));
  // Kept as the last frame, to be repeated or compared with the next.
  if (!recorder.last_frame || hash != recorder.last_hash) ++recorder.distinct_frames;
  recorder.last_frame = std::move(pixels);
  recorder.last_hash = hash;
  recorder.last_key = std::move(key);
  ++recorder.frame_count;
  return Ok{};
}

TextResult<Ok> write_last_frame_again(Recorder& recorder) {
  if (!recorder.last_frame) return error_text("there is no frame to repeat");
  TRY(send_frame(recorder, *recorder.last_frame, recorder.last_hash));
  ++recorder.frame_count;
  return Ok{};
}

} // namespace zu::desktop::record
