//===- frames.h - Storing a recording's frames -----------------------------===//
//
// Every frame goes to the encoder, repeats included, so the video keeps a
// constant rate; a frames folder stores only the frames that differ from the
// one before and lengthens the last PNG's duration for each repeat. Either
// way the frame count, the distinct count and a digest over all frames are
// kept, so two runs can be compared without reading the video.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "record/recorder.h"

namespace zu::desktop::record {

// A 64-bit hash of a frame, reading it as little-endian 8-byte words (the
// tail byte by byte), each word mixed by an FNV-style multiply and a
// rotation. Two frames count as the same exactly when their hashes are equal.
std::uint64_t frame_hash(std::span<const std::uint8_t> bytes);

// Stores one frame: RGBA pixels of the frame size, rows from the top, and the
// key that names what it was composed from (a key equal to the last frame's
// means the same pixels, which are then not read). The digest takes the
// frame before it is stored, so it advances even when storing fails; the
// counts advance only on success. Errors: "ffmpeg is closed", "ffmpeg stopped
// taking frames: {}", "frame size", "could not write {png}: {}".
TextResult<Ok> write_frame(Recorder& recorder, std::vector<std::uint8_t> pixels, std::string key);

// Writes the last frame again, as write_frame with a copy of it and its key
// would, without copying it: a held still scene costs no pass over its
// pixels. Errors: those of write_frame; "there is no frame to repeat".
TextResult<Ok> write_last_frame_again(Recorder& recorder);

// The list's duration line: the seconds a PNG stays on screen, six decimals.
std::string duration_line(std::uint64_t repeats, std::uint32_t fps);

} // namespace zu::desktop::record
