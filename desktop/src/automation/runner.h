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

namespace zu::desktop::automation {

inline constexpr std::uint32_t kSettleMinFrames = 6;
inline constexpr std::chrono::milliseconds kSettleQuiet{120};
inline constexpr std::chrono::seconds kSettleTimeout{120};
inline constexpr std::uint32_t kResizeMaxFrames = 600;
inline constexpr std::chrono::seconds kResizeTimeout{10};
inline constexpr std::chrono::milliseconds kControlPoll{50};

// [SECTION] What the runner needs of a recording

// The running recording as the scheduler sees it; the recorder behind it
// writes the video.
class RunRecorder {
 public:
  virtual ~RunRecorder() = default;
  virtual std::uint64_t frames_written() const = 0;
  virtual std::uint32_t fps() const = 0;
  // Records frames of the current picture for that long; the message on failure.
  virtual std::optional<std::string> record_for_ms(std::uint64_t ms) = 0;
  virtual void set_dark(bool dark) = 0;
  // Ends the recording (called once): what it wrote, or the message.
  virtual TextResult<JsonValue> finish() = 0;
};

// [SECTION] What a sentence reads into

struct SentenceReading {
  std::vector<action::Action> actions;
  std::optional<std::string> say;  // the reading's text for the user
};

// Reads a command sentence against the window's state report.
using SentenceReader = std::function<TextResult<SentenceReading>(std::string_view sentence, const JsonValue& report)>;

// [SECTION] The runner

// What a step still owes once the window has settled.
struct ReplyNow { JsonValue keys; };
struct ReplyAfterHold { JsonValue keys; float hold = 0.0f; };
struct TakeScreenshot { std::string path; std::optional<std::string> region; };
struct StartRecording { std::string path; std::uint32_t fps = 30; };
struct WriteState { std::optional<std::string> path; };
struct ReadSentence { std::string text; bool runs = true; };
using PendingReply = std::variant<ReplyNow, ReplyAfterHold, TakeScreenshot, StartRecording, WriteState, ReadSentence>;

struct Ready {};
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
struct Finished {};
using RunnerPhase = std::variant<Ready, Settling, Waiting, Resizing, Finished>;

struct ScriptRunner {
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
  // Control mode: the input ended on a fault, so the run ends as a failure.
  bool input_failed = false;

  // Where replies go, and the sentence reader (none until sentences exist).
  ReplyWriter write_line = standard_output_writer();
  SentenceReader read_sentence;
};

// The runner of a plan: its steps (between a record start and a record
// stop when it records), its recording settings and the closing line.
ScriptRunner plan_runner(const Plan& plan, std::string out_folder);
// The runner of control mode: no plan, lines from the channel.
ScriptRunner control_runner(std::shared_ptr<ControlChannel> channel, std::string out_folder);

// One call per frame on the window's thread, after the workers' messages
// and before the panels.
void step_script(ScriptRunner& runner, DesktopApp& app, Clock::time_point now);

// Writes the step's reply line; a failure ends a plan at once.
void write_control_reply(ScriptRunner& runner, DesktopApp& app, const StepResult& result);

// The end of a run: the recording's reply, a plan's closing line and its
// exit status; then the window closes.
void write_final_replies(ScriptRunner& runner, DesktopApp& app);

// A file name of a step: an absolute one as it is, any other inside the
// output folder.
std::string resolve_output_path(const std::string& out_folder, const std::string& file);

// [SECTION] Messages

inline constexpr std::string_view kRecordingRunning = "a recording is running already (record stop first)";
inline constexpr std::string_view kNothingRecorded = "nothing is being recorded";
inline constexpr std::string_view kNotIdle = "the window did not become idle within 120 s";
inline constexpr std::string_view kOnlyInVideo = "not recording: this shows only in a video";
inline constexpr std::string_view kSizeNotTaken = "the window could not take that size here (the screen may be smaller)";

} // namespace zu::desktop::automation
