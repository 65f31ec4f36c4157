//===- runner.h - Driving the window through a plan or control lines ------===//
//
// The step scheduler runs inside the window's frame: each call does at most
// one unit of work (take the next step and start it, or advance the step
// under way) and never blocks, so the window keeps drawing while a script,
// a command sentence or another program drives it. Every step ends in
// exactly one reply line, and the next step starts only after that reply.
// It changes the window only through apply_action and learns what it shows
// only through the state report.
//
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "action/steps.h"
#include "app/app_state.h"
#include "automation/control.h"
#include "automation/plan.h"
#include "narrate/narration_settings.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop {

// The process's exit status once the window has closed; the window side and
// the automation write it.
extern std::atomic<int> exit_status;

} // namespace zu::desktop

namespace zu::desktop::automation {

inline constexpr std::uint32_t kSettleMinFrames = 6;
inline constexpr std::chrono::milliseconds kSettleQuiet{120};
inline constexpr std::chrono::seconds kSettleTimeout{120};
inline constexpr std::uint32_t kResizeMaxFrames = 600;
inline constexpr std::chrono::seconds kResizeTimeout{10};
inline constexpr std::chrono::milliseconds kControlPoll{50};
inline constexpr std::chrono::milliseconds kWorkerPoll{50};

inline constexpr std::chrono::seconds kCaptureTimeout{20};
inline constexpr float kTypingSeconds = 1.6f;
inline constexpr float kScrollHoldSeconds = 0.4f;
inline constexpr float kPointerMoveSeconds = 0.7f;
inline constexpr float kPointerMarkSeconds = 1.4f;
inline constexpr float kPointerClickSeconds = 0.35f;
inline constexpr float kTitleSeconds = 3.0f;
inline constexpr float kZoomSeconds = 0.9f;
inline constexpr float kHighlightSeconds = 1.5f;

// [SECTION] What the runner needs of a recording

// A rectangle as fractions of the frame.
struct FrameRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const FrameRect&) const = default;
};

// How a recording ends: stopped (by its step, or at the end of a run that
// succeeded), or with a run that failed, whose recording never takes the
// place of an earlier one.
enum class RecordingEnd : std::uint8_t { Stopped, RunFailed };

// The running recording as the scheduler drives it; the recorder behind it
// composes the frames and writes the video. Operations that record frames
// answer the first failure's message.
class RunRecorder {
 public:
  virtual ~RunRecorder() = default;
  virtual std::uint64_t frames_written() const = 0;
  virtual std::uint32_t fps() const = 0;
  virtual std::uint32_t frame_width() const = 0;
  virtual std::uint32_t frame_height() const = 0;
  virtual bool draws_pointer() const = 0;
  // Where the pointer was last placed, as fractions of the frame.
  virtual std::optional<std::pair<float, float>> pointer() const = 0;
  virtual void set_pointer(float x, float y) = 0;
  virtual void set_target(const FrameRect& rect) = 0;
  // The target stays marked from frame `first` to frame `last`.
  virtual void mark_target(const FrameRect& rect, std::uint64_t first, std::uint64_t last) = 0;
  virtual void set_click(float x, float y, std::uint64_t frame) = 0;
  virtual void set_dark(bool dark) = 0;
  virtual void set_narration(const narrate::NarrationSettings& settings) = 0;
  virtual void set_window_picture(WindowPicture picture) = 0;
  virtual TextResult<Ok> record_frame() = 0;
  virtual TextResult<Ok> record_for_seconds(float seconds) = 0;
  virtual TextResult<Ok> record_for_ms(std::uint64_t ms) = 0;
  virtual TextResult<Ok> start_chapter(std::string_view title) = 0;
  virtual TextResult<Ok> draw_caption_card(std::string_view text, float seconds) = 0;
  virtual TextResult<Ok> draw_title_card(std::string_view title, std::string_view subtitle,
                                         std::optional<std::string> chapter, float seconds) = 0;
  // None zooms back out to the whole frame.
  virtual TextResult<Ok> zoom_to_region(std::optional<FrameRect> region, float seconds) = 0;
  virtual TextResult<Ok> record_highlight(const FrameRect& rect, float seconds) = 0;
  // The reply keys of the narration ("seconds" among them).
  virtual TextResult<JsonValue> narrate_text(std::string_view text, std::optional<std::string> caption,
                                             bool block) = 0;
  // Ends the recording (called once): what it wrote, or the message.
  virtual TextResult<JsonValue> finish(RecordingEnd end) = 0;
  // The video can take no more frames (the encoder has gone): the runner
  // ends the recording with the step that found it out.
  virtual bool broken() const { return false; }
};

struct RecordingRequest {
  std::string path;
  std::uint32_t fps = 30;
  float hold = 1.2f;
  bool pointer = true;
  bool frames = false;
  bool dark = true;
  WindowPicture first;
};
using RecorderStarter = std::function<TextResult<std::unique_ptr<RunRecorder>>(RecordingRequest request)>;

// [SECTION] What a sentence reads into

struct SentenceReading {
  std::vector<action::Action> actions;
  std::optional<std::string> say;  // the reading's text for the user
  bool what_if = false;            // its changes are supposed, not the user's own values
};

// Reads a command sentence against the window's state report.
using SentenceReader = std::function<TextResult<SentenceReading>(std::string_view sentence, const JsonValue& report)>;

// What a runner cannot do itself: read a command sentence (the layers above
// read them) and start a recording (the recorder sits above too). Every
// runner is made with both.
struct RunnerHooks {
  SentenceReader read_sentence;
  RecorderStarter start_recorder;
};

// [SECTION] The runner

struct Ready {};
// Typing a search or a question into its box, one prefix a hold.
struct Typing {
  std::deque<std::string> prefixes;
  action::Step step;
  float hold = 0.0f;
  bool wait = true;
  float seconds_per_prefix = 0.0f;
  bool ask = false;
};
// What follows a recorded hold: the reply (none), the next step, or more typing.
using Continuation = std::variant<std::monostate, Ready, Typing>;

// What a step still owes once the window has settled.
struct ReplyNow { JsonValue keys; };
struct ReplyAfterHold { JsonValue keys; Continuation then; float hold = 0.0f; };
struct TakeScreenshot { std::string path; std::optional<std::string> region; };
struct StartRecording { std::string path; std::uint32_t fps = 30; };
struct WriteState { std::optional<std::string> path; };
struct ReadSentence { std::string text; bool runs = true; };
using PendingReply = std::variant<ReplyNow, ReplyAfterHold, TakeScreenshot, StartRecording, WriteState, ReadSentence>;

struct Settling {
  PendingReply pending;
  Clock::time_point start;
  std::optional<Clock::time_point> last_busy;
  std::uint32_t frames = 0;
  bool wait = true;
};
struct Waiting { PendingReply pending; Clock::time_point deadline; };
struct Resizing {
  Clock::time_point start;
  float width = 0.0f, height = 0.0f;  // points
  std::uint32_t frames = 0;
  float hold = 0.0f;
};
struct Capturing {
  PendingReply pending;
  Clock::time_point requested_at;
  bool requested = false;
};
struct Finished {};
using RunnerPhase = std::variant<Ready, Settling, Waiting, Resizing, Capturing, Typing, Finished>;

struct ScriptRunner final : FrameRunner {
  // Panics unless both hooks are set.
  explicit ScriptRunner(RunnerHooks hooks);
  // Moved and destroyed in runner.cpp alone: its steps and phase are
  // variants whose moves and destructors are large code in every user.
  ScriptRunner(ScriptRunner&&);
  ~ScriptRunner() override;

  std::unique_ptr<RunRecorder> recorder;
  std::deque<action::Step> injected;
  std::optional<std::deque<action::Step>> plan_steps;  // none in control mode
  std::shared_ptr<ControlChannel> control_lines;       // control mode only
  std::string description;
  std::string out_folder = ".";
  narrate::NarrationSettings narration_settings;
  std::optional<std::string> last_prepared;
  RunnerPhase phase = Ready{};
  std::uint64_t steps_taken = 0;
  std::uint32_t fps = 30;
  float default_hold = 1.2f;
  bool pointer = true;
  bool frames = false;
  bool failed = false;
  bool closing_line = false;
  // A reply line did not reach standard output: the run ends, failed, and
  // writes nothing more there.
  bool output_lost = false;

  // Where replies go; the sentence reader and the recorder's start.
  ReplyWriter write_line = standard_output_writer();
  const SentenceReader read_sentence;
  const RecorderStarter start_recorder;

  // step_script.
  void step(DesktopApp& app, Clock::time_point now) override;
};

// The runner of a plan: its steps (between a record start and a record
// stop when it records), its recording settings and the closing line.
ScriptRunner plan_runner(const Plan& plan, std::string out_folder, RunnerHooks hooks);
// The runner of control mode: no plan, lines from the channel; its
// narration read from the lookup alone, with the output folder as base
// folder and for the clip cache.
ScriptRunner control_runner(std::shared_ptr<ControlChannel> channel, std::string out_folder,
                            const narrate::NarrationLookup& lookup, RunnerHooks hooks);

// One call per frame on the window's thread, after the workers' messages
// and before the panels.
void step_script(ScriptRunner& runner, DesktopApp& app, Clock::time_point now);

// Writes the step's reply line; a failure ends a plan at once, and a reply
// that cannot be written ends any run (exit status 1).
void write_control_reply(ScriptRunner& runner, DesktopApp& app, const StepResult& result);

// The end of a run: the recording's reply, a plan's closing line and its
// exit status; then the window closes.
void write_final_replies(ScriptRunner& runner, DesktopApp& app);

// The videos the encoder writes (H.264 in these containers).
inline constexpr std::string_view kVideoExtensions[] = {".mp4", ".m4v", ".mov", ".mkv"};
// Fails with why "record start" cannot record to the file (a name without a
// file records nothing but is no error).
TextResult<Ok> video_name_error(std::string_view file);

// What a step's file is among the outputs of the run (run_outputs.h): a
// state report or a screenshot may replace one of its own kind, never
// another output.
inline constexpr std::string_view kStateReportOutput = "a state report";
inline constexpr std::string_view kScreenshotOutput = "a screenshot";

// A file name of a step: an absolute one as it is, any other inside the
// output folder.
std::string resolve_output_path(const std::string& out_folder, const std::string& file);

// [SECTION] Messages

inline constexpr std::string_view kRecordingRunning = "a recording is running already (record stop first)";
inline constexpr std::string_view kNothingRecorded = "nothing is being recorded";
inline constexpr std::string_view kNotIdle = "the window did not become idle within 120 s";
inline constexpr std::string_view kOnlyInVideo = "not recording: this shows only in a video";
inline constexpr std::string_view kNulInFileName = "a file name cannot hold the NUL character (\\u0000)";
inline constexpr std::string_view kSizeNotTaken = "the window could not take that size here (the screen may be smaller)";

} // namespace zu::desktop::automation
