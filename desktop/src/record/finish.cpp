#include "record/finish.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "record/narration_track.h"
#include "process/os_text.h"
#include "process/time_limits.h"
#include "process/write_file.h"
#include "record/compose.h"
#include "record/frames.h"
#include "record/side_files.h"
#include "record/video_tool.h"

namespace zu::desktop::record {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFramesNote =
    "ffmpeg was not found: the frames and frames.txt are written; run make_video in that folder";
constexpr std::string_view kAskedFramesNote =
    "frames were asked for: the frames and frames.txt are written; run make_video in that folder";

JsonValue count(std::uint64_t n) { return JsonValue::number(std::to_string(n)); }

JsonValue path_value(const fs::path& path) { return JsonValue::string(process::path_text(path)); }

// Rounded half away from zero to `places` decimals; null when not finite.
JsonValue rounded(double x, double scale) {
  if (!std::isfinite(x)) return JsonValue::null();
  const double r = std::round(x * scale) / scale;
  return std::isfinite(r) ? JsonValue::number(json_double_text(r)) : JsonValue::null();
}

double video_seconds(const Recorder& r) {
  return static_cast<double>(r.frame_count) / static_cast<double>(std::max<std::uint32_t>(r.fps, 1));
}

// A video that ffmpeg did not complete is removed: a truncated file must not
// look like a finished one.
void remove_video(const fs::path& video) {
  std::error_code ignored;
  fs::remove(video, ignored);
}

// The encoder sees the end of its input and is waited for. Any failure
// leaves no video behind.
TextResult<Ok> close_encoder(ToEncoder& out, double seconds) {
  out.encoder.close_input();
  const Expected<process::ExitStatus, process::RunError> waited = out.encoder.wait(process::ffmpeg_pass_limit(seconds));
  if (!waited.ok()) {
    remove_video(out.video);
    const process::RunError& e = waited.error();
    return error_text(e.kind == process::RunError::Kind::TimedOut ? e.describe("ffmpeg") : "ffmpeg: " + e.system_text);
  }
  if (!waited.value().success()) {
    remove_video(out.video);
    return error_text(fmt::format("ffmpeg could not write {} ({})", process::path_text(out.video),
                                  process::describe(waited.value())));
  }
  return Ok{};
}

// The frames the last caption and narration still need, so neither is cut.
std::uint64_t play_out_frames(const Recorder& r) {
  std::uint64_t n = 0;
  if (r.caption_overlay && r.caption_overlay->end_frame > r.frame_count) n = r.caption_overlay->end_frame - r.frame_count;
  if (r.narration_until > r.frame_count) n = std::max(n, r.narration_until - r.frame_count);
  return n;
}

// A name the mixing command can be run with from any folder.
fs::path absolute_path(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal();
}

TextResult<Ok> finish_encoder(Recorder& r, ToEncoder& out, JsonValue& reply) {
  TRY(close_encoder(out, video_seconds(r)));
  // ffmpeg completes a file even without a frame: a video with no picture
  // in it is no recording.
  if (r.frame_count == 0) {
    remove_video(out.video);
    return error_text(
        fmt::format("nothing was recorded: {} would have no frame, and is not kept", process::path_text(out.video)));
  }
  reply.set("file", path_value(out.video));
  TRY(write_captions(r, out.video, reply));
  const std::optional<fs::path> track = TRY(write_narration_track(r, out.video));
  if (!track) return Ok{};
  const fs::path& track_path = *track;
  const std::optional<std::string> ffmpeg = ffmpeg_available();
  if (!ffmpeg) return error_text("ffmpeg went away");
  const std::optional<float> target = r.narration.loudness;
  const std::optional<double> mixed = TRY(mux_narration(*ffmpeg, out.video, track_path, target));
  std::error_code ignored;
  fs::remove(track_path, ignored);
  reply.set("audio", JsonValue::object({{"codec", JsonValue::string("aac")},
                                        {"rate", count(48000)},
                                        {"loudness_target_lufs", target ? json_float(*target) : JsonValue::null()},
                                        {"loudness_lufs", mixed ? rounded(*mixed, 10.0) : JsonValue::null()}}));
  return Ok{};
}

TextResult<Ok> finish_frames(Recorder& r, ToFrames& out, JsonValue& reply) {
  TRY(write_captions(r, out.video, reply));
  const std::optional<fs::path> track = TRY(write_narration_track(r, out.video));
  if (track) {
    // make_video writes the video inside the frames folder; the mix reads it
    // there, and both inputs are named so that it runs from any folder.
    const fs::path made = out.folder / (out.video.filename().empty() ? fs::path("video.mp4") : out.video.filename());
    reply.set("audio", JsonValue::object({{"track", path_value(*track)},
                                          {"mux_command", JsonValue::string(mux_command(
                                                              absolute_path(made), absolute_path(*track)))}}));
  }
  // The last PNG is listed twice so that the concat reader honours its duration.
  if (out.pending) {
    out.frame_list += duration_line(out.pending->repeats, std::max<std::uint32_t>(r.fps, 1));
    out.frame_list += fmt::format("file 'f{:06}.png'\n", out.frames_written);
    out.pending.reset();
  }
  if (const Expected<Ok, process::WriteFailure> written =
          process::write_whole_file(out.folder / "frames.txt", out.frame_list);
      !written.ok()) {
    return error_text("could not write frames.txt: " + process::write_failure_reason(written.error()));
  }
  reply.set("frames_folder", path_value(out.folder));
  reply.set("frames_written", count(out.frames_written));
  reply.set("make_video", JsonValue::string(make_video_command(r.fps, out.video)));
  reply.set("note", JsonValue::string(std::string(out.asked ? kAskedFramesNote : kFramesNote)));
  return Ok{};
}

} // namespace

TextResult<JsonValue> finish_recording(Recorder recorder) {
  Recorder& r = recorder;
  // Play out. A frame that fails ends the recording: the encoder is still
  // closed and waited for, and what it made is removed with the step failed.
  const std::uint64_t n = play_out_frames(r);
  for (std::uint64_t i = 0; i < n; ++i) {
    if (TextResult<Ok> recorded = record_frame(r); !recorded.ok()) {
      if (ToEncoder* out = std::get_if<ToEncoder>(&r.output)) {
        (void)close_encoder(*out, video_seconds(r));
        remove_video(out->video);
      }
      return std::move(recorded).error();
    }
  }
  // The reply: what was recorded.
  JsonValue reply = JsonValue::object({{"frames", count(r.frame_count)},
                                       {"fps", count(r.fps)},
                                       {"seconds", rounded(video_seconds(r), 1000.0)},
                                       {"width", count(r.frame_width)},
                                       {"height", count(r.frame_height)},
                                       {"distinct_frames", count(r.distinct_frames)},
                                       {"digest", JsonValue::string(fmt::format("{:016x}", r.digest))}});
  // The output finished, its own fields added to the reply.
  RecorderOutput output = std::exchange(r.output, RecorderOutput{Discard{}});
  if (ToEncoder* out = std::get_if<ToEncoder>(&output)) TRY(finish_encoder(r, *out, reply));
  else if (ToFrames* out = std::get_if<ToFrames>(&output)) TRY(finish_frames(r, *out, reply));
  return reply;
}

} // namespace zu::desktop::record
