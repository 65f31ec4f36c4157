//===- narration_track.h - The narration track and the loudness pass ------===//
//
// At the end of a recording the spoken clips are mixed, each at its frame,
// into one mono WAV beside the video, and ffmpeg adds that track to the video
// as AAC at 48 kHz: first measured, then brought to the loudness target in a
// second, linear pass. Silence has no loudness (loudnorm reports "-inf"); a
// silent track is only resampled and its loudness is null.
//
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/write_file.h"
#include "record/recorder.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::record {

// "out/lesson.mp4" -> "out/lesson.narration.wav" ("video.narration.wav" when
// the path has no file name).
std::filesystem::path narration_track_path(const std::filesystem::path& video);

// The mixed samples of the clips over frame_count frames, at the first
// clip's rate (empty when there are no clips).
std::vector<std::int16_t> mix_clips(const record::Recorder& recorder);

// The track's WAV bytes; none without clips. Error (naming `track`): "could
// not write {}: the narration is too long for one WAV file".
TextResult<std::optional<std::string>> narration_track_bytes(const record::Recorder& recorder,
                                                             const std::filesystem::path& track);
// Writes the track whole (temporary name, then rename) and returns its path;
// none without clips. Error: "could not write {}: {}".
TextResult<std::optional<std::filesystem::path>> write_narration_track(const record::Recorder& recorder,
                                                                      const std::filesystem::path& video);

// The five loudnorm measurements.
struct Loudness {
  double input_i = 0, input_tp = 0, input_lra = 0, input_thresh = 0, target_offset = 0;
};
// Reads the last JSON report of ffmpeg's standard error (from its last "{"
// to the first "}" after it). Each value is a text or a number. Errors:
// "loudnorm gave no measurement", "loudnorm gave no {name}". An infinite
// "input_i" ("-inf": silence) is returned as read and the other values are
// then not looked at; otherwise all five must be finite.
TextResult<Loudness> read_loudness_report(std::string_view ffmpeg_error_text);

// "loudnorm=I={}:TP=-1.5:LRA=11:print_format=json".
std::string loudnorm_measure_filter(float target);
// The second pass's audio filter for measured loudness.
std::string loudnorm_apply_filter(float target, const Loudness& measured);
// The second pass's audio filter: loudnorm's linear pass when the target is
// reached with the true peak at or under -1.5 dBTP, else "volume={}dB" with
// the largest gain that keeps the peak there (two decimals), both followed
// by ",aresample=48000".
std::string loudness_filter(float target, const Loudness& measured);
// The 35 arguments of the second pass ("-xerror" among them, so that a
// failed write fails ffmpeg).
std::vector<std::string> mux_arguments(const std::filesystem::path& video, const std::filesystem::path& track,
                                       std::string_view audio_filter, const std::filesystem::path& temporary);

// The mix written into `into` (the caller commits it): ffmpeg reads the
// video and the track and writes the replacement's temporary, which is
// then read back (check_finished_video, against `seconds` at `fps`) and,
// with a target, measured. Errors naming `into`'s target where a file could
// not be made whole ("could not write {}: No space left on device (os error
// 28)"), else ffmpeg's own.
TextResult<std::optional<double>> mux_narration_into(const std::string& ffmpeg, const std::filesystem::path& video,
                                                    const std::filesystem::path& track, std::optional<float> target,
                                                    process::Replacement& into, double seconds,
                                                    std::uint32_t fps);

// Adds the track to the video (replacing it) as AAC at 48 kHz, two
// channels. With a target: measured, brought to it in a linear second pass,
// and the loudness measured on the finished video returned (at -16, whatever
// the target); a silent track is only resampled and gives none, as does a
// mux without a target. The mix is read back and measured before it
// replaces the video: any failure leaves the video as it was and removes
// the temporary file. Every pass runs under the time limit of a pass over a
// video as long as the track.
TextResult<std::optional<double>> mux_narration(const std::filesystem::path& ffmpeg,
                                               const std::filesystem::path& video,
                                               const std::filesystem::path& track, std::optional<float> target);

} // namespace zu::desktop::record
