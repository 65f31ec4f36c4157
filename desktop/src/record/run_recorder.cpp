//===- run_recorder.cpp - The recorder as the step scheduler drives it ----===//

#include "record/run_recorder.h"

#include <utility>

#include "record/speak.h"
#include "record/compose.h"
#include "record/finish.h"
#include "record/frames.h"
#include "record/timed_ops.h"
#include "record/title_cards.h"

namespace zu::desktop::record {

namespace {

// Puts one Recorder behind the interface the step scheduler calls. The setters store pointer,
// target, ring and click state in that recorder, after turning automation rectangles into the
// recording layer's own type. The recording calls forward to free functions in record:: and hand
// their result back unchanged. recorder_starter returns a callable that opens a recording from a
// request and wraps it in a driver. finish moves the recorder out, so it has to be the last call
// on a driver.
WindowRect window_rect(const automation::FrameRect& r) { return {r.x, r.y, r.w, r.h}; }

} // namespace

std::optional<std::pair<float, float>> RecorderDriver::pointer() const {
  // Without a position the answer is empty rather than 0,0, which is a position of its own.
  if (!recorder_.pointer) return std::nullopt;
  return std::pair{(*recorder_.pointer)[0], (*recorder_.pointer)[1]};
}

void RecorderDriver::set_pointer(float x, float y) { recorder_.pointer = std::array{x, y}; }

void RecorderDriver::set_target(const automation::FrameRect& rect) { recorder_.pointer_target = window_rect(rect); }

void RecorderDriver::mark_target(const automation::FrameRect& rect, std::uint64_t first, std::uint64_t last) {
  // Assigning replaces the previous ring, so one ring is held at a time.
  recorder_.highlight = HighlightRing{window_rect(rect), first, last};
}

void RecorderDriver::set_click(float x, float y, std::uint64_t frame) {
  recorder_.click_mark = ClickMark{{x, y}, frame};
}

// The record:: qualifier is needed here and in the methods below: an unqualified call would find
// the member of the same name, which hides the free function.
void RecorderDriver::set_window_picture(WindowPicture picture) { record::set_window_picture(recorder_, picture); }

TextResult<Ok> RecorderDriver::record_frame() { return record::record_frame(recorder_); }

TextResult<Ok> RecorderDriver::record_for_seconds(float seconds) {
  return record::record_for_seconds(recorder_, seconds);
}

TextResult<Ok> RecorderDriver::record_for_ms(std::uint64_t ms) { return record::record_for_ms(recorder_, ms); }

TextResult<Ok> RecorderDriver::start_chapter(std::string_view title) {
  return record::start_chapter(recorder_, title);
}

TextResult<Ok> RecorderDriver::draw_caption_card(std::string_view text, float seconds) {
  return record::draw_caption_card(recorder_, text, seconds);
}

TextResult<Ok> RecorderDriver::draw_title_card(std::string_view title, std::string_view subtitle,
                                               std::optional<std::string> chapter, float seconds) {
  // The free function takes seconds before chapter, the reverse of this method's order.
  return record::draw_title_card(recorder_, title, subtitle, seconds, chapter);
}

TextResult<Ok> RecorderDriver::zoom_to_region(std::optional<automation::FrameRect> region, float seconds) {
  std::optional<WindowRect> rect;
  // An absent region stays an empty optional and does not become a rectangle of zeros.
  if (region) rect = window_rect(*region);
  return record::zoom_to_region(recorder_, rect, seconds);
}

TextResult<Ok> RecorderDriver::record_highlight(const automation::FrameRect& rect, float seconds) {
  return record::record_highlight(recorder_, window_rect(rect), seconds);
}

TextResult<JsonValue> RecorderDriver::narrate_text(std::string_view text, std::optional<std::string> caption,
                                                   bool block) {
  // The recording took a copy of the run's settings when it started.
  return record::narrate_text(NarrateRun{recorder_.narration, &recorder_, *silent_notice_printed_}, text,
                               caption, block);
}

TextResult<JsonValue> RecorderDriver::finish(automation::RecordingEnd end) {
  return finish_recording(std::move(recorder_), end);
}

bool RecorderDriver::broken() const {
  // get_if gives null when the output is of another kind, and such a recording is reported as not
  // broken.
  const ToEncoder* out = std::get_if<ToEncoder>(&recorder_.output);
  return out != nullptr && out->broken;
}

automation::RecorderStarter recorder_starter() {
  // The notice that narration is silent is printed once per run, however
  // many recordings the run makes.
  auto silent_notice_printed = std::make_shared<bool>(false);
  // The pointer is captured by value, so the flag outlives this function and is handed to each
  // driver the callable makes.
  return [silent_notice_printed](
             automation::RecordingRequest request) -> TextResult<std::unique_ptr<automation::RunRecorder>> {
    const RecordingSettings settings{request.path, request.fps, request.pointer, request.frames, request.dark};
    TextResult<Recorder> started = start_recording(settings, std::move(request.first));
    // Only the message is carried over, because the two results hold different value types.
    if (!started.ok()) return error_text(started.message());
    return std::unique_ptr<automation::RunRecorder>(std::make_unique<RecorderDriver>(std::move(started).value(), silent_notice_printed));
  };
}

} // namespace zu::desktop::record
