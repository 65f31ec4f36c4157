//===- wav.h - Reading the clips of the text-to-speech program ------------===//
//
// A clip is a file written by an outside program, so every number in it is
// taken with bounds: chunk sizes never reach past the bytes read, and the
// sample rate must lie in the range a voice can use, since it later sizes
// the whole narration track.
//
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/text_result.h"

namespace zu::desktop::narrate {

// Rates outside this range are refused: a header claiming 4,000,000,000
// samples a second would otherwise ask for gigabytes when the track is made.
inline constexpr std::uint32_t kLowestSampleRate = 8'000;
inline constexpr std::uint32_t kHighestSampleRate = 192'000;

// What the header says and the data chunk's bytes (up to its declared end or
// the end of the file).
struct WavData {
  std::uint16_t format = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits = 0;
  std::string_view data;  // a view into the bytes given to read_wav
  std::uint64_t declared_bytes = 0;  // the data chunk's size as its header gives it
};

// Errors: "not a WAV file", "no fmt chunk", "bad fmt", "no data chunk",
// "only 16-bit PCM is read (format {}, {} bits)". The rate is not checked
// here (see mono_clip).
TextResult<WavData> read_wav(std::string_view bytes);

// A clip is taken (cached, counted spoken) only whole: its data chunk as
// long as its header says, since a program that ran out of room may stop
// mid-chunk. Gives whether it holds a sample frame at all: a clip without
// one is no clip to keep, and speaks nothing. Errors: those of read_wav,
// "the clip is cut short: its header gives {} bytes of sound, the file
// holds {}".
TextResult<bool> check_whole_clip(std::string_view bytes);

struct MonoClip {
  std::vector<std::int16_t> samples;
  std::uint32_t sample_rate = 0;
};

// The WAV's frames averaged to one channel (truncating toward zero), a
// trailing partial frame dropped. Errors: those of read_wav, and "the sample
// rate {} is outside 8000 to 192000".
TextResult<MonoClip> mono_clip(std::string_view bytes);

// Quiet lead-in and tail removed: a sample is loud above magnitude 180, and
// 50 ms (sample_rate / 20 samples) are kept on each side of the loud part.
// A clip without a loud sample stays whole.
void trim_silence(std::vector<std::int16_t>& samples, std::uint32_t sample_rate);

// No sample farther from the clip's mean than the quiet level trim_silence
// keeps to (an empty clip included): a clip like this speaks nothing, even
// on a constant offset, and the loudness pass would only raise its hiss.
bool is_silent(const std::vector<std::int16_t>& samples);

} // namespace zu::desktop::narrate
