//===- narration_track.cpp - The narration track and the loudness pass ----===//

#include "record/narration_track.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include "narrate/wav.h"
#include "process/os_text.h"
#include "process/program_run.h"
#include "process/time_limits.h"
#include "process/write_file.h"
#include "record/side_files.h"
#include "record/video_tool.h"
#include "zu/base/num.h"
#include "zu/base/text.h"

namespace zu::desktop::record {

using narrate::WavData;
using narrate::read_wav;

namespace {

using process::path_text;

// loudnorm's true-peak ceiling and loudness range, fixed for every target.
constexpr std::string_view kTruePeak = "-1.5";
constexpr std::string_view kRange = "11";
// The check pass measures against the usual online target whatever the
// video was brought to: only input_i is read from it.
constexpr float kCheckTarget = -16.0f;
constexpr std::size_t kWavHeaderBytes = 44;

// A target as loudnorm reads it: the float's shortest text, "-16" rather
// than "-16.0".
std::string target_text(float target) {
  std::string text = json_float_text(target);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

std::string two_decimals(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// x to the nearest whole number, halves away from zero, held within the
// 32-bit range.
std::int32_t round_to_i32(double x) {
  const double r = std::round(x);
  if (!(r > static_cast<double>(std::numeric_limits<std::int32_t>::min()))) return std::numeric_limits<std::int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// A non-negative double as a count, saturating (NaN gives 0).
std::uint64_t saturating_count(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(x);
}

// The length of the track in seconds from its header and size, which is the
// video's length; 0 when it cannot be told (ffmpeg then gets the shortest
// limit, and reports the unreadable track itself).
double track_seconds(const std::filesystem::path& track) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(track, error);
  if (error || size < kWavHeaderBytes) return 0.0;
  const int fd = ::open(track.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0.0;
  std::string header(kWavHeaderBytes, '\0');
  const ssize_t n = ::read(fd, header.data(), header.size());
  ::close(fd);
  if (n != static_cast<ssize_t>(header.size())) return 0.0;
  const TextResult<WavData> wav = read_wav(header);
  if (!wav.ok() || wav.value().sample_rate == 0) return 0.0;
  const double frame_bytes = 2.0 * wav.value().channels;
  return static_cast<double>(size - kWavHeaderBytes) / frame_bytes / wav.value().sample_rate;
}

// The text between the last "{" and the first "}" after it.
std::optional<JsonValue> last_report(std::string_view err) {
  const std::size_t open = err.rfind('{');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = err.find('}', open);
  if (close == std::string_view::npos) return std::nullopt;
  JsonRead read = json_parse(err.substr(open, close - open + 1));
  if (!read.ok()) return std::nullopt;
  return std::move(read.value());
}

// A measurement as loudnorm writes it (a text such as "-23.52" or "-inf") or
// as a plain number.
std::optional<double> measurement(const JsonValue& report, std::string_view name) {
  const JsonValue* value = report.find(name);
  if (value == nullptr) return std::nullopt;
  if (value->is_string()) return parse_float_text(trim_white_space(value->as_string()));
  if (value->is_number()) return parse_float_text(value->number_text());
  return std::nullopt;
}

} // namespace

std::filesystem::path narration_track_path(const std::filesystem::path& video) {
  return record::sibling_path(video, "narration.wav");
}

std::vector<std::int16_t> mix_clips(const record::Recorder& recorder) {
  if (recorder.spoken_clips.empty()) return {};
  const double fps = recorder.fps == 0 ? 1.0 : recorder.fps;
  const std::uint32_t rate = recorder.spoken_clips.front().sample_rate;
  const double out_rate = rate;
  const std::uint64_t total = saturating_count(std::ceil(static_cast<double>(recorder.frame_count) / fps * out_rate));

  std::vector<std::int32_t> mix(static_cast<std::size_t>(total), 0);
  for (const record::SpokenClip& clip : recorder.spoken_clips) {
    const std::vector<std::int16_t>& s = clip.samples;
    const std::size_t n = s.size();
    if (n == 0) continue;
    const double q = static_cast<double>(clip.sample_rate) / out_rate;
    const std::uint64_t count = saturating_count(std::floor(static_cast<double>(n) / q));
    const std::uint64_t start = saturating_count(std::round(static_cast<double>(clip.start_frame) / fps * out_rate));
    if (start >= total) continue;
    // Bounded by the track, whatever the clip claims.
    const std::uint64_t end = std::min(total, start + std::min(count, total - start));
    for (std::uint64_t k = start; k < end; ++k) {
      const std::uint64_t j = k - start;
      std::int32_t v = 0;
      if (clip.sample_rate == rate) {
        v = s[static_cast<std::size_t>(j)];
      } else {
        const double p = static_cast<double>(j) * q;
        const double whole = std::floor(p);
        const std::uint64_t f = saturating_count(whole);
        const std::size_t i0 = static_cast<std::size_t>(std::min<std::uint64_t>(f, n - 1));
        const std::size_t i1 = static_cast<std::size_t>(std::min<std::uint64_t>(f + 1, n - 1));
        v = round_to_i32(s[i0] + (static_cast<double>(s[i1]) - s[i0]) * (p - whole));
      }
      mix[static_cast<std::size_t>(k)] = saturating_add(mix[static_cast<std::size_t>(k)], v);
    }
  }

  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<std::int16_t>(std::clamp(mix[i], -32768, 32767));
  return out;
}

TextResult<std::optional<std::string>> narration_track_bytes(const record::Recorder& recorder,
                                                             const std::filesystem::path& track) {
  if (recorder.spoken_clips.empty()) return std::optional<std::string>{};
  const std::uint32_t rate = recorder.spoken_clips.front().sample_rate;
  const std::vector<std::int16_t> samples = mix_clips(recorder);

  // A RIFF size field holds at most 4 GiB; a longer track cannot be written
  // as one WAV file.
  const std::uint64_t data_size = std::uint64_t{samples.size()} * 2;
  if (data_size > std::numeric_limits<std::uint32_t>::max() - 36)
    return error_text(process::write_error_text(track, "the narration is too long for one WAV file"));

  std::string bytes;
  bytes.reserve(kWavHeaderBytes + data_size);
  bytes += "RIFF";
  put32(bytes, static_cast<std::uint32_t>(36 + data_size));
  bytes += "WAVEfmt ";
  put32(bytes, 16);
  put16(bytes, 1);  // PCM
  put16(bytes, 1);  // mono
  put32(bytes, rate);
  put32(bytes, rate * 2);
  put16(bytes, 2);
  put16(bytes, 16);
  bytes += "data";
  put32(bytes, static_cast<std::uint32_t>(data_size));
  for (const std::int16_t s : samples) put16(bytes, static_cast<std::uint16_t>(s));
  return std::optional<std::string>{std::move(bytes)};
}

TextResult<std::optional<std::filesystem::path>> write_narration_track(const record::Recorder& recorder,
                                                                      const std::filesystem::path& video) {
  const std::filesystem::path track = narration_track_path(video);
  const std::optional<std::string> bytes = TRY(narration_track_bytes(recorder, track));
  if (!bytes) return std::optional<std::filesystem::path>{};
  if (const Expected<Ok, process::WriteFailure> written = process::write_whole_file(track, *bytes); !written.ok())
    return error_text(process::write_error_text(track, written.error()));
  return std::optional<std::filesystem::path>{track};
}

TextResult<Loudness> read_loudness_report(std::string_view ffmpeg_error_text) {
  const std::optional<JsonValue> report = last_report(ffmpeg_error_text);
  if (!report) return error_text("loudnorm gave no measurement");
  Loudness loudness;
  const std::optional<double> input_i = measurement(*report, "input_i");
  if (!input_i || std::isnan(*input_i)) return error_text("loudnorm gave no input_i");
  loudness.input_i = *input_i;
  // Silence has no loudness: loudnorm writes "-inf" for it and for the
  // peaks, which are then of no use.
  if (!std::isfinite(*input_i)) return loudness;
  const std::pair<std::string_view, double*> rest[] = {{"input_tp", &loudness.input_tp},
                                                       {"input_lra", &loudness.input_lra},
                                                       {"input_thresh", &loudness.input_thresh},
                                                       {"target_offset", &loudness.target_offset}};
  for (const auto& [name, into] : rest) {
    const std::optional<double> value = measurement(*report, name);
    if (!value || !std::isfinite(*value)) return error_text("loudnorm gave no " + std::string(name));
    *into = *value;
  }
  return loudness;
}

std::string loudnorm_measure_filter(float target) {
  return "loudnorm=I=" + target_text(target) + ":TP=" + std::string(kTruePeak) + ":LRA=" + std::string(kRange) +
         ":print_format=json";
}

std::string loudnorm_apply_filter(float target, const Loudness& measured) {
  return "loudnorm=I=" + target_text(target) + ":TP=" + std::string(kTruePeak) + ":LRA=" + std::string(kRange) +
         ":measured_I=" + two_decimals(measured.input_i) + ":measured_TP=" + two_decimals(measured.input_tp) +
         ":measured_LRA=" + two_decimals(measured.input_lra) + ":measured_thresh=" +
         two_decimals(measured.input_thresh) + ":offset=" + two_decimals(measured.target_offset) +
         ":linear=true,aresample=48000";
}

std::string loudness_filter(float target, const Loudness& measured) {
  // loudnorm keeps its linear mode only while the gain keeps the true peak
  // at or under its ceiling, judged on the measurements as it reads them
  // (two decimals). Past that it falls back to its dynamic mode, which on a
  // track of a few seconds leaves little more than silence: then the largest
  // gain that stays under the ceiling is applied instead, so speech is never
  // made quieter than it can be.
  const auto as_read = [](double x) { return parse_float_text(two_decimals(x)).value_or(x); };
  const double ceiling = -1.5;
  const double gain = static_cast<double>(target) - as_read(measured.input_i);
  const double peak = as_read(measured.input_tp);
  if (peak + gain <= ceiling && as_read(measured.input_thresh) > -70.0) return loudnorm_apply_filter(target, measured);
  return "volume=" + two_decimals(std::min(gain, ceiling - peak)) + "dB,aresample=48000";
}

std::vector<std::string> mux_arguments(const std::filesystem::path& video, const std::filesystem::path& track,
                                       std::string_view audio_filter, const std::filesystem::path& temporary) {
  return {"-y",        "-hide_banner",
          "-loglevel", "error",
          "-xerror",
          "-i",        record::ffmpeg_file_argument(video),
          "-i",        record::ffmpeg_file_argument(track),
          "-map",      "0:v",
          "-map",      "1:a",
          "-c:v",      "copy",
          "-af",       std::string(audio_filter),
          "-c:a",      "aac",
          "-b:a",      "160k",
          "-ar",       "48000",
          "-ac",       "2",
          "-shortest", "-map_metadata",
          "-1",        "-fflags",
          "+bitexact", "-flags:a",
          "+bitexact", "-movflags",
          "+faststart", record::ffmpeg_file_argument(temporary)};
}

TextResult<std::optional<double>> mux_narration_into(const std::string& ffmpeg, const std::filesystem::path& video,
                                                    const std::filesystem::path& track, std::optional<float> target,
                                                    process::Replacement& into, double seconds,
                                                    std::uint32_t fps) {
  const std::chrono::milliseconds limit = process::ffmpeg_pass_limit(track_seconds(track));

  // The audio filter: measured and brought to the target in a linear
  // pass, or only resampled (no target, or a silent track).
  std::string filter = "aresample=48000";
  bool silent = false;
  if (target) {
    const std::string report = TRY(process::run_ffmpeg(
        ffmpeg,
        {"-hide_banner", "-nostats", "-i", record::ffmpeg_file_argument(track), "-af",
         loudnorm_measure_filter(*target), "-f", "null", "-"},
        limit));
    const Loudness measured = TRY(read_loudness_report(report));
    silent = !std::isfinite(measured.input_i);
    if (!silent) filter = loudness_filter(*target, measured);
  }

  // The video with its sound, into the replacement's temporary, read back
  // before anything may take a name from it.
  (void)into.close();
  const std::filesystem::path& made = into.temporary();
  if (TextResult<std::string> mixed = process::run_ffmpeg(ffmpeg, mux_arguments(video, track, filter, made), limit);
      !mixed.ok()) {
    return error_text(process::program_write_failure(mixed.message(), made, into.target()));
  }
  TRY(check_finished_video(ffmpeg, made, into.target(), seconds, fps));
  if (!target || silent) return std::optional<double>{};

  // What the finished video measures.
  const std::string check = TRY(process::run_ffmpeg(ffmpeg,
                                                    {"-hide_banner", "-nostats", "-i", record::ffmpeg_file_argument(made),
                                                     "-vn", "-af", loudnorm_measure_filter(kCheckTarget), "-f", "null", "-"},
                                                    limit));
  const std::optional<JsonValue> report = last_report(check);
  const std::optional<double> input_i = report ? measurement(*report, "input_i") : std::nullopt;
  if (!input_i || !std::isfinite(*input_i)) return error_text("loudnorm gave no measurement");
  return std::optional<double>{*input_i};
}

TextResult<std::optional<double>> mux_narration(const std::filesystem::path& ffmpeg,
                                               const std::filesystem::path& video,
                                               const std::filesystem::path& track, std::optional<float> target) {
  Expected<process::Replacement, process::WriteFailure> muxed = process::Replacement::begin(video);
  if (!muxed.ok()) return error_text(process::write_error_text(video, muxed.error()));
  // The length of a video given on its own is not known here: only its
  // container is checked.
  TextResult<std::optional<double>> loudness = mux_narration_into(
      ffmpeg.native(), video, track, target, muxed.value(), std::numeric_limits<double>::quiet_NaN(), 1);
  if (!loudness.ok()) return loudness;
  if (const Expected<Ok, process::WriteFailure> replaced = muxed.value().commit(); !replaced.ok()) {
    if (replaced.error().not_regular) return error_text(process::write_error_text(video, replaced.error()));
    return error_text("could not replace " + path_text(video) + ": " + process::os_error_text(replaced.error().error_number));
  }
  return loudness;
}

} // namespace zu::desktop::record
