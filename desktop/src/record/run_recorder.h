//===- run_recorder.h - The recorder as the step scheduler drives it ------===//
//
// The scheduler sees a recording through automation::RunRecorder; this puts
// the recorder behind it. Frames are composed from the recorder's state
// (the window picture in view with the pointer, rings and cards over it);
// cards, narration and finishing are the recording layer's own operations.
//
#pragma once

#include <memory>

#include "automation/runner.h"
#include "record/recorder.h"

namespace zu::desktop::record {

class RecorderDriver final : public automation::RunRecorder {
 public:
  // `silent_notice_printed` is the run's: shared by its recordings.
  explicit RecorderDriver(Recorder recorder, std::shared_ptr<bool> silent_notice_printed = std::make_shared<bool>(false))
      : recorder_(std::move(recorder)), silent_notice_printed_(std::move(silent_notice_printed)) {}

  Recorder& recorder() { return recorder_; }

  std::uint64_t frames_written() const override { return recorder_.frame_count; }
  std::uint32_t fps() const override { return recorder_.fps; }
  std::uint32_t frame_width() const override { return recorder_.frame_width; }
  std::uint32_t frame_height() const override { return recorder_.frame_height; }
  bool draws_pointer() const override { return recorder_.draw_pointer; }
  std::optional<std::pair<float, float>> pointer() const override;
  void set_pointer(float x, float y) override;
  void set_target(const automation::FrameRect& rect) override;
  void mark_target(const automation::FrameRect& rect, std::uint64_t first, std::uint64_t last) override;
  void set_click(float x, float y, std::uint64_t frame) override;
  void set_dark(bool dark) override { recorder_.dark_cards = dark; }
  void set_narration(const narrate::NarrationSettings& settings) override { recorder_.narration = settings; }
  void set_window_picture(WindowPicture picture) override;
  TextResult<Ok> record_frame() override;
  TextResult<Ok> record_for_seconds(float seconds) override;
  TextResult<Ok> record_for_ms(std::uint64_t ms) override;
  TextResult<Ok> start_chapter(std::string_view title) override;
  TextResult<Ok> draw_caption_card(std::string_view text, float seconds) override;
  TextResult<Ok> draw_title_card(std::string_view title, std::string_view subtitle,
                                 std::optional<std::string> chapter, float seconds) override;
  TextResult<Ok> zoom_to_region(std::optional<automation::FrameRect> region, float seconds) override;
  TextResult<Ok> record_highlight(const automation::FrameRect& rect, float seconds) override;
  TextResult<JsonValue> narrate_text(std::string_view text, std::optional<std::string> caption, bool block) override;
  // The reply of a finished recording; the recorder is spent afterwards.
  TextResult<JsonValue> finish(automation::RecordingEnd end) override;
  bool broken() const override;

 private:
  Recorder recorder_;
  std::shared_ptr<bool> silent_notice_printed_;
};

// Starts the recorder that a "record start" step asks for.
automation::RecorderStarter recorder_starter();

} // namespace zu::desktop::record
