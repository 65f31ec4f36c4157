//===- narrate_support.h - WAV files and stand-ins for a voice program ----===//
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "record_support.h"

namespace zu::desktop::testing {

inline void put_le(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One RIFF chunk; `declared` overrides the size field.
inline std::string wav_chunk(std::string_view id, std::string_view body, std::optional<std::uint32_t> declared = {}) {
  std::string out(id);
  put_le(out, declared ? *declared : body.size(), 4);
  out += body;
  if (!declared && body.size() % 2 == 1) out.push_back('\0');
  return out;
}

inline std::string fmt_body(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  std::string body;
  put_le(body, format, 2);
  put_le(body, channels, 2);
  put_le(body, rate, 4);
  put_le(body, std::uint64_t{rate} * channels * bits / 8, 4);
  put_le(body, channels * bits / 8, 2);
  put_le(body, bits, 2);
  return body;
}

inline std::string sample_bytes(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (const std::int16_t s : samples) put_le(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

inline std::string riff(std::string_view chunks) {
  std::string out = "RIFF";
  put_le(out, 4 + chunks.size(), 4);
  out += "WAVE";
  out += chunks;
  return out;
}

// A 16-bit PCM WAV of interleaved samples.
inline std::string pcm_wav(const std::vector<std::int16_t>& samples, std::uint32_t rate = 16000,
                           std::uint16_t channels = 1) {
  return riff(wav_chunk("fmt ", fmt_body(1, channels, rate, 16)) + wav_chunk("data", sample_bytes(samples)));
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A voice program in `folder` that reads its text (appending it to
// texts.txt, so a test can count the runs), then copies `clip` to its first
// argument.
inline std::string fake_voice(const std::filesystem::path& folder, const std::filesystem::path& clip,
                              const std::string& name = "voice") {
  const std::string dir = folder.string();
  return write_program(folder / name, "PATH=/usr/bin:/bin\n"
                                      "cat >> '" + dir + "/texts.txt'\n"
                                      "cp '" + clip.string() + "' \"$1\"\n");
}

} // namespace zu::desktop::testing
