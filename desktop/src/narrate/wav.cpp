//===- wav.cpp - Reading the clips of the text-to-speech program ----------===//

#include "narrate/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace zu::desktop::narrate {

namespace {

std::uint16_t le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t le32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(le16(bytes, at)) | (static_cast<std::uint32_t>(le16(bytes, at + 2)) << 16);
}

} // namespace

TextResult<WavData> read_wav(std::string_view bytes) {
  // The RIFF header, then room for at least one chunk header.
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return error_text("not a WAV file");
  if (bytes.size() < 20) return error_text("no fmt chunk");

  // The chunks. Positions are 64-bit, so a size near 4 GiB cannot wrap
  // round to an earlier position, and every step moves forward by at least
  // the 8 header bytes: the walk ends within size / 8 chunks.
  WavData wav;
  bool have_fmt = false;
  std::optional<std::string_view> data;
  std::uint64_t at = 12;
  const std::uint64_t size = bytes.size();
  while (size - at >= 8) {
    const std::string_view id = bytes.substr(static_cast<std::size_t>(at), 4);
    const std::uint64_t length = le32(bytes, static_cast<std::size_t>(at + 4));
    const std::uint64_t body = at + 8;
    if (id == "fmt ") {
      if (size - body < 16) return error_text("bad fmt");
      const auto b = static_cast<std::size_t>(body);
      wav.format = le16(bytes, b);
      wav.channels = le16(bytes, b + 2);
      wav.sample_rate = le32(bytes, b + 4);
      wav.bits = le16(bytes, b + 14);
      have_fmt = true;
    } else if (id == "data") {
      const std::uint64_t available = std::min(length, size - body);
      wav.declared_bytes = length;
      data = bytes.substr(static_cast<std::size_t>(body), static_cast<std::size_t>(available));
    }
    const std::uint64_t next = body + length + (length & 1);
    if (next >= size) break;
    at = next;
  }

  // What the walk found.
  if (!have_fmt) return error_text("no fmt chunk");
  if (!data) return error_text("no data chunk");
  constexpr std::uint16_t kPcm = 1, kExtensible = 0xFFFE;
  if ((wav.format != kPcm && wav.format != kExtensible) || wav.channels == 0 || wav.bits != 16)
    return error_text("only 16-bit PCM is read (format " + std::to_string(wav.format) + ", " +
                      std::to_string(wav.bits) + " bits)");
  wav.data = *data;
  return wav;
}

TextResult<bool> check_whole_clip(std::string_view bytes) {
  const WavData wav = TRY(read_wav(bytes));
  if (wav.data.size() < wav.declared_bytes)
    return error_text("the clip is cut short: its header gives " + std::to_string(wav.declared_bytes) +
                      " bytes of sound, the file holds " + std::to_string(wav.data.size()));
  return wav.data.size() >= std::size_t{wav.channels} * 2;
}

TextResult<MonoClip> mono_clip(std::string_view bytes) {
  const WavData wav = TRY(read_wav(bytes));
  if (wav.sample_rate < kLowestSampleRate || wav.sample_rate > kHighestSampleRate)
    return error_text("the sample rate " + std::to_string(wav.sample_rate) + " is outside 8000 to 192000");

  // Each frame's channels summed as 32-bit integers (at most 65535 channels
  // of magnitude 32768 fit) and divided truncating toward zero.
  const std::size_t frame_bytes = std::size_t{wav.channels} * 2;
  const std::size_t frames = wav.data.size() / frame_bytes;
  MonoClip clip;
  clip.sample_rate = wav.sample_rate;
  clip.samples.reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    std::int32_t sum = 0;
    for (std::size_t c = 0; c < wav.channels; ++c)
      sum += static_cast<std::int16_t>(le16(wav.data, f * frame_bytes + c * 2));
    clip.samples.push_back(static_cast<std::int16_t>(sum / static_cast<std::int32_t>(wav.channels)));
  }
  return clip;
}

namespace {

constexpr int kQuiet = 180;  // the hiss of a voice model between words stays under this

bool loud(std::int16_t s) { return std::abs(static_cast<int>(s)) > kQuiet; }

} // namespace

void trim_silence(std::vector<std::int16_t>& samples, std::uint32_t sample_rate) {
  const auto first = std::find_if(samples.begin(), samples.end(), loud);
  if (first == samples.end()) return;
  const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
  const std::size_t margin = sample_rate / 20;  // 50 ms
  const auto first_index = static_cast<std::size_t>(first - samples.begin());
  const std::size_t end_index = samples.size() - static_cast<std::size_t>(last - samples.rbegin());
  const std::size_t from = first_index > margin ? first_index - margin : 0;
  const std::size_t to = std::min(samples.size(), end_index + margin);
  samples.erase(samples.begin() + static_cast<std::ptrdiff_t>(to), samples.end());
  samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(from));
}

bool is_silent(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return true;
  // Measured from the mean, so a constant offset (a DC level from a voice
  // program or a converter) counts as the silence it is.
  double sum = 0.0;
  for (const std::int16_t s : samples) sum += s;
  const double mean = sum / static_cast<double>(samples.size());
  double peak = 0.0;
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<double>(s) - mean));
  return peak <= kQuiet;
}

} // namespace zu::desktop::narrate
