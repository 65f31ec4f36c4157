//===- finish.cpp - Ending a recording and saying what it made ------------===//

#include "record/finish.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "record/narration_track.h"
#include "process/os_text.h"
#include "process/program_run.h"
#include "process/time_limits.h"
#include "process/replacement_set.h"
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

// Rounded half away from zero to a multiple of 1/scale (scale 1000: to
// thousandths); null when not finite.
JsonValue rounded(double x, double scale) {
  if (!std::isfinite(x)) return JsonValue::null();
  const double r = std::round(x * scale) / scale;
  return std::isfinite(r) ? JsonValue::number(json_double_text(r)) : JsonValue::null();
}

double video_seconds(const Recorder& r) {
  return static_cast<double>(r.frame_count) / static_cast<double>(std::max<std::uint32_t>(r.fps, 1));
}

// The encoder sees the end of its input and is waited for. On any failure
// its temporary goes and the user's earlier video stays as it was.
TextResult<Ok> close_encoder(ToEncoder& out, double seconds) {
  out.encoder.close_input();
  const Expected<process::ExitStatus, process::RunError> waited = out.encoder.wait(process::ffmpeg_pass_limit(seconds));
  if (!waited.ok()) {
    out.file.discard();
    return error_text(process::run_error_text("ffmpeg", waited.error()));
  }
  if (!waited.value().success()) {
    // Looked at before the temporary goes, which frees its room.
    std::string message = process::program_write_failure(
        fmt::format("ffmpeg could not write {} ({})", process::path_text(out.video), process::describe(waited.value())),
        out.file.temporary(), out.video);
    out.file.discard();
    return error_text(std::move(message));
  }
  return Ok{};
}

std::string nothing_recorded(const fs::path& name) {
  return fmt::format("nothing was recorded: {} would have no frame, and is not written", process::path_text(name));
}

// A folder of the set that cannot take its name is told as the folder that
// could not be made; any other name as the file that could not be written.
TextResult<Ok> commit_together(process::ReplacementSet& set, const fs::path& folder = {}) {
  Expected<Ok, process::ReplacementSet::Failure> committed = set.commit();
  if (committed.ok()) return Ok{};
  const process::ReplacementSet::Failure& failure = committed.error();
  if (!folder.empty() && failure.path == folder)
    return error_text(fmt::format("could not make {}: {}", process::path_text(folder),
                                  failure.failure.not_regular ? process::os_error_text(ENOTDIR)
                                                              : process::write_failure_reason(failure.failure)));
  return error_text(process::write_error_text(failure.path, failure.failure));
}

// Everything is written and checked: the set takes its names, unless the run
// failed and an earlier recording (any of the set's names) is there; that
// one stays whole. A failed run that finds every name free keeps what it
// recorded.
TextResult<Ok> place(process::ReplacementSet& set, RecordingEnd end, const fs::path& name,
                     const fs::path& folder = {}) {
  if (end == RecordingEnd::RunFailed && set.any_name_taken()) {
    set.discard();
    return error_text(fmt::format("the run failed, so this recording is not kept: {} and its side files are left as "
                                  "they were",
                                  process::path_text(name)));
  }
  return commit_together(set, folder);
}

// The narration track under a temporary of its name, written whole and
// closed: the mix reads it by name, and a failed close (a full disk seen
// late) is a failed write.
// Its failures name `shown`, the file the user sees.
TextResult<process::Replacement> write_narration_track(const fs::path& name, std::string_view bytes,
                                                       const fs::path& shown) {
  Expected<process::Replacement, process::WriteFailure> track = process::Replacement::begin(name);
  if (!track.ok()) return error_text(process::write_error_text(shown, track.error()));
  Expected<Ok, process::WriteFailure> written = track.value().write(bytes);
  if (written.ok()) written = track.value().close();
  if (!written.ok()) return error_text(process::write_error_text(shown, written.error()));
  return std::move(track).value();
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

TextResult<Ok> finish_encoder(Recorder& r, ToEncoder& out, JsonValue& reply, RecordingEnd end) {
  const double seconds = video_seconds(r);
  TRY(close_encoder(out, seconds));
  // ffmpeg completes a file even without a frame: a video with no picture
  // in it is no recording, and must not take the place of an earlier one.
  if (r.frame_count == 0) {
    out.file.discard();
    return error_text(nothing_recorded(out.video));
  }
  // ffmpeg's status alone is not trusted with the user's video.
  if (TextResult<Ok> whole = check_finished_video(out.program, out.file.temporary(), out.video, seconds, r.fps);
      !whole.ok()) {
    out.file.discard();
    return whole;
  }
  reply.set("file", path_value(out.video));
  process::ReplacementSet set;
  TRY(write_captions(r, out.video, reply, set));
  // The track and the mix are temporaries of the user's names: those names
  // change only when everything is ready, and every message names them.
  const fs::path track_name = narration_track_path(out.video);
  const std::optional<std::string> track_bytes = TRY(narration_track_bytes(r, track_name));
  if (track_bytes) {
    // The track is mixed into the video and never kept: a failure to write
    // it is the video's.
    TextResult<process::Replacement> track = write_narration_track(track_name, *track_bytes, out.video);
    if (!track.ok()) return std::move(track).error();
    const std::optional<std::string> ffmpeg = ffmpeg_available();
    if (!ffmpeg) return error_text("ffmpeg went away");
    Expected<process::Replacement, process::WriteFailure> muxed = process::Replacement::begin(out.video);
    if (!muxed.ok()) return error_text(process::write_error_text(out.video, muxed.error()));
    const std::optional<float> target = r.narration.loudness;
    TextResult<std::optional<double>> mixed = mux_narration_into(*ffmpeg, out.file.temporary(), track.value().temporary(),
                                                                 target, muxed.value(), seconds, r.fps);
    if (!mixed.ok()) {
      const std::string named = process::with_user_name(mixed.message(), process::path_text(out.file.temporary()),
                                                         process::path_text(out.video));
      return error_text(process::with_user_name(named, process::path_text(track.value().temporary()),
                                                process::path_text(out.video)));
    }
    reply.set("audio", JsonValue::object({{"codec", JsonValue::string("aac")},
                                          {"rate", count(48000)},
                                          {"loudness_target_lufs", target ? json_float(*target) : JsonValue::null()},
                                          {"loudness_lufs", mixed.value() ? rounded(*mixed.value(), 10.0) : JsonValue::null()}}));
    out.file.discard();
    set.members.insert(set.members.begin(), std::move(muxed).value());
  } else {
    set.members.insert(set.members.begin(), std::move(out.file));
  }
  return place(set, end, out.video);
}

TextResult<Ok> finish_frames(Recorder& r, ToFrames& out, JsonValue& reply, RecordingEnd end) {
  // As with the encoder: no frame, no recording, and no folder.
  if (r.frame_count == 0) {
    out.replacement.discard();
    return error_text(nothing_recorded(out.folder));
  }
  process::ReplacementSet set;
  TRY(write_captions(r, out.video, reply, set));
  const fs::path track = narration_track_path(out.video);
  const std::optional<std::string> track_bytes = TRY(narration_track_bytes(r, track));
  if (track_bytes) {
    set.members.push_back(TRY(write_narration_track(track, *track_bytes, track)));
    // make_video writes the video inside the frames folder; the mix reads it
    // there, and both inputs are named so that it runs from any folder.
    const fs::path made = out.folder / (out.video.filename().empty() ? fs::path("video.mp4") : out.video.filename());
    reply.set("audio", JsonValue::object({{"track", path_value(track)},
                                          {"mux_command", JsonValue::string(mux_command(
                                                              absolute_path(made), absolute_path(track)))}}));
  } else {
    set.removed.push_back(track);
  }
  // The last PNG is listed twice so that the concat reader honours its duration.
  if (out.pending) {
    out.frame_list += duration_line(out.pending->repeats, std::max<std::uint32_t>(r.fps, 1));
    out.frame_list += fmt::format("file 'f{:06}.png'\n", out.frames_written);
    out.pending.reset();
  }
  if (const Expected<Ok, process::WriteFailure> written =
          process::write_whole_file((out.work.empty() ? out.folder : out.work) / "frames.txt", out.frame_list);
      !written.ok()) {
    return error_text("could not write frames.txt: " + process::write_failure_reason(written.error()));
  }
  // The folder joins the set: it takes its name with the side files, after
  // every name has been checked.
  if (!out.work.empty()) set.members.push_back(std::move(out.replacement));
  TRY(place(set, end, out.folder, out.folder));
  reply.set("frames_folder", path_value(out.folder));
  reply.set("frames_written", count(out.frames_written));
  reply.set("make_video", JsonValue::string(make_video_command(r.fps, out.video)));
  reply.set("note", JsonValue::string(std::string(out.asked ? kAskedFramesNote : kFramesNote)));
  return Ok{};
}

} // namespace

TextResult<JsonValue> finish_recording(Recorder recorder, RecordingEnd end) {
  Recorder& r = recorder;
  // Play out. A frame that fails ends the recording: the encoder is still
  // closed and waited for, and what it made is removed with the step failed.
  const std::uint64_t n = play_out_frames(r);
  for (std::uint64_t i = 0; i < n; ++i) {
    if (TextResult<Ok> recorded = record_frame(r); !recorded.ok()) {
      if (ToEncoder* out = std::get_if<ToEncoder>(&r.output)) {
        (void)close_encoder(*out, video_seconds(r));
        out->file.discard();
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
  if (ToEncoder* out = std::get_if<ToEncoder>(&output)) TRY(finish_encoder(r, *out, reply, end));
  else if (ToFrames* out = std::get_if<ToFrames>(&output)) TRY(finish_frames(r, *out, reply, end));
  return reply;
}

} // namespace zu::desktop::record
