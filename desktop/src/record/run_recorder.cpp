#include "record/run_recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "automation/control.h"
#include "process/os_text.h"
#include "process/write_file.h"
#include "process/time_limits.h"
#include "record/compose.h"
#include "record/frames.h"
#include "record/timed_ops.h"
#include "record/video_tool.h"
#include "zu/base/overloaded.h"

namespace zu::desktop::record {

namespace fs = std::filesystem;

namespace {

WindowRect window_rect(const automation::FrameRect& r) { return {r.x, r.y, r.w, r.h}; }

std::string not_available(std::string_view what) { return fmt::format("{} not available in this build", what); }

JsonValue count(std::uint64_t n) { return JsonValue::number(std::to_string(n)); }

// A video that ffmpeg did not complete is removed: a truncated file must not
// look like a finished one.
void remove_video(const fs::path& video) {
  std::error_code ignored;
  fs::remove(video, ignored);
}

std::optional<std::string> finish_encoder(ToEncoder& out, double seconds, JsonValue& reply) {
  out.encoder.close_input();
  const Expected<process::ExitStatus, process::RunError> waited = out.encoder.wait(process::ffmpeg_pass_limit(seconds));
  if (!waited.ok()) {
    remove_video(out.video);
    const process::RunError& e = waited.error();
    return e.kind == process::RunError::Kind::TimedOut ? e.describe("ffmpeg") : "ffmpeg: " + e.system_text;
  }
  if (!waited.value().success()) {
    remove_video(out.video);
    return fmt::format("ffmpeg could not write {} ({})", process::path_text(out.video),
                       process::describe(waited.value()));
  }
  reply.members().push_back({"file", JsonValue::string(process::path_text(out.video))});
  return std::nullopt;
}

std::optional<std::string> finish_frames(ToFrames& out, std::uint32_t fps, JsonValue& reply) {
  // The last PNG is listed twice so that the concat reader honours its duration.
  if (out.pending) {
    out.frame_list += duration_line(out.pending->repeats, fps);
    out.frame_list += fmt::format("file 'f{:06}.png'\n", out.frames_written);
    out.pending.reset();
  }
  if (const std::optional<int> error = process::write_whole_file(out.folder / "frames.txt", out.frame_list)) {
    return "could not write frames.txt: " + process::os_error_text(*error);
  }
  auto& m = reply.members();
  m.push_back({"frames_folder", JsonValue::string(process::path_text(out.folder))});
  m.push_back({"frames_written", count(out.frames_written)});
  m.push_back({"make_video", JsonValue::string(make_video_command(fps, out.video))});
  m.push_back({"note", JsonValue::string("ffmpeg was not found: the frames and frames.txt are written; run "
                                         "make_video in that folder")});
  return std::nullopt;
}

} // namespace

std::optional<std::pair<float, float>> RecorderDriver::pointer() const {
  if (!recorder_.pointer) return std::nullopt;
  return std::pair{(*recorder_.pointer)[0], (*recorder_.pointer)[1]};
}

void RecorderDriver::set_pointer(float x, float y) { recorder_.pointer = std::array{x, y}; }

void RecorderDriver::set_target(const automation::FrameRect& rect) { recorder_.pointer_target = window_rect(rect); }

void RecorderDriver::mark_target(const automation::FrameRect& rect, std::uint64_t first, std::uint64_t last) {
  recorder_.highlight = HighlightRing{window_rect(rect), first, last};
}

void RecorderDriver::set_click(float x, float y, std::uint64_t frame) {
  recorder_.click_mark = ClickMark{{x, y}, frame};
}

void RecorderDriver::set_window_picture(WindowPicture picture) { record::set_window_picture(recorder_, picture); }

std::optional<std::string> RecorderDriver::record_frame() { return record::record_frame(recorder_); }

std::optional<std::string> RecorderDriver::record_for_seconds(float seconds) {
  return record::record_for_seconds(recorder_, seconds);
}

std::optional<std::string> RecorderDriver::record_for_ms(std::uint64_t ms) { return record::record_for_ms(recorder_, ms); }

std::optional<std::string> RecorderDriver::start_chapter(std::string_view title) {
  return record::start_chapter(recorder_, title);
}

std::optional<std::string> RecorderDriver::draw_caption_card(std::string_view, float) {
  return not_available("caption cards are");
}

std::optional<std::string> RecorderDriver::draw_title_card(std::string_view, std::string_view,
                                                           std::optional<std::string>, float) {
  return not_available("title cards are");
}

std::optional<std::string> RecorderDriver::zoom_to_region(std::optional<automation::FrameRect> region, float seconds) {
  std::optional<WindowRect> rect;
  if (region) rect = window_rect(*region);
  return record::zoom_to_region(recorder_, rect, seconds);
}

std::optional<std::string> RecorderDriver::record_highlight(const automation::FrameRect& rect, float seconds) {
  return record::record_highlight(recorder_, window_rect(rect), seconds);
}

TextResult<JsonValue> RecorderDriver::narrate_text(std::string_view, std::optional<std::string>, bool) {
  return error_text(not_available("narration is"));
}

TextResult<JsonValue> RecorderDriver::finish() {
  Recorder& r = recorder_;
  const double seconds = automation::video_seconds(r.frame_count, r.fps);
  JsonValue reply = JsonValue::object({{"frames", count(r.frame_count)},
                                       {"fps", count(r.fps)},
                                       {"seconds", JsonValue::number(json_double_text(seconds))},
                                       {"width", count(r.frame_width)},
                                       {"height", count(r.frame_height)},
                                       {"distinct_frames", count(r.distinct_frames)},
                                       {"digest", JsonValue::string(fmt::format("{:016x}", r.digest))}});
  RecorderOutput output = std::exchange(r.output, RecorderOutput{Discard{}});
  std::optional<std::string> error = std::visit(
      Overloaded{
          [&](ToEncoder& out) { return finish_encoder(out, seconds, reply); },
          [&](ToFrames& out) { return finish_frames(out, r.fps, reply); },
          [&](Discard&) -> std::optional<std::string> { return std::nullopt; },
      },
      output);
  if (error) return error_text(std::move(*error));
  return reply;
}

automation::RecorderStarter recorder_starter() {
  return [](automation::RecordingRequest request) -> TextResult<std::unique_ptr<automation::RunRecorder>> {
    const RecordingSettings settings{request.path, request.fps, request.pointer, request.frames, request.dark};
    TextResult<Recorder> started = start_recording(settings, std::move(request.first));
    if (!started.ok()) return error_text(started.message());
    return std::unique_ptr<automation::RunRecorder>(std::make_unique<RecorderDriver>(std::move(started).value()));
  };
}

} // namespace zu::desktop::record
