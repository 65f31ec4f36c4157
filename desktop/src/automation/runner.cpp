#include "automation/runner.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/apply_action.h"
#include "automation/idle.h"
#include "automation/state_report.h"
#include "main/entry.h"
#include "process/os_text.h"
#include "zu/base/overloaded.h"
#include "zu/base/text.h"

namespace zu::desktop::automation {

// [SECTION] Index of this file
// - Making a runner
// - Replies and the end of a run
// - Starting a step
// - Settling, waiting and resizing
// - step_script

namespace {

// Pictures of the window, recording and the recorded steps come with the
// capture phase; until then they say so plainly.
constexpr std::string_view kNoCapture = "pictures of the window are not available in this build";
constexpr std::string_view kNoVideoSteps = "video steps are not available in this build";
constexpr std::string_view kNoSentences = "command sentences are not available in this build";

} // namespace

// [SECTION] Making a runner

ScriptRunner plan_runner(const Plan& plan, std::string out_folder) {
  ScriptRunner r;
  r.plan_steps.emplace(plan.steps.begin(), plan.steps.end());
  if (plan.record) {
    const RecordSettings& rec = *plan.record;
    r.plan_steps->push_front(action::plain_step(action::RecordStart{rec.file, rec.fps}));
    r.plan_steps->push_back(action::plain_step(action::RecordStop{}));
    r.fps = rec.fps;
    r.default_hold = static_cast<float>(rec.hold);
    r.pointer = rec.pointer;
    r.frames = rec.frames;
  }
  if (plan.narration_settings) r.narration_settings = *plan.narration_settings;
  r.out_folder = std::move(out_folder);
  r.closing_line = true;
  return r;
}

ScriptRunner control_runner(std::shared_ptr<ControlChannel> channel, std::string out_folder) {
  ScriptRunner r;
  r.control_lines = std::move(channel);
  r.out_folder = std::move(out_folder);
  return r;
}

std::string resolve_output_path(const std::string& out_folder, const std::string& file) {
  if (file.starts_with('/')) return file;
  return (std::filesystem::path(out_folder) / file).string();
}

// [SECTION] Replies and the end of a run

namespace {

void write_json_line(ScriptRunner& runner, const JsonValue& line) {
  if (runner.write_line) runner.write_line(json_write(line));
}

void close_window(DesktopApp& app) {
  if (app.host) app.host->close_window();
}

} // namespace

void write_control_reply(ScriptRunner& runner, DesktopApp& app, const StepResult& result) {
  JsonValue reply = JsonValue::object();
  std::vector<JsonMember>& m = reply.members();
  m.push_back({"step", JsonValue::number(std::to_string(runner.steps_taken))});
  m.push_back({"action", JsonValue::string(runner.description)});
  m.push_back({"ok", JsonValue::boolean(!result.error)});
  bool has_state = false;
  if (result.error) {
    m.push_back({"error", JsonValue::string(*result.error)});
    runner.failed = true;
  } else if (result.keys.is_object()) {
    for (const JsonMember& k : result.keys.members()) {
      // A key the step returned twice, or one of the reply's own, is written
      // once: JSON readers would hide the second silently.
      bool taken = false;
      for (const JsonMember& have : m) taken = taken || have.key == k.key;
      if (taken) continue;
      has_state = has_state || k.key == "state";
      m.push_back(k);
    }
  }
  if (runner.recorder) {
    m.push_back({"video_seconds",
                 JsonValue::number(json_double_text(video_seconds(runner.recorder->frames_written(), runner.recorder->fps())))});
  }
  if (!runner.closing_line && !has_state) m.push_back({"state", state_report(app, window_context())});
  write_json_line(runner, reply);
  if (runner.closing_line && result.error) {
    write_final_replies(runner, app);
  } else {
    runner.phase = Ready{};
  }
}

void write_final_replies(ScriptRunner& runner, DesktopApp& app) {
  if (std::unique_ptr<RunRecorder> recorder = std::move(runner.recorder)) {
    TextResult<JsonValue> finished = recorder->finish();
    JsonValue line = JsonValue::object();
    line.members().push_back({"action", JsonValue::string("record stop")});
    line.members().push_back({"ok", JsonValue::boolean(finished.ok())});
    if (finished.ok()) {
      line.members().push_back({"recording", std::move(finished).value()});
    } else {
      runner.failed = true;
      line.members().push_back({"error", JsonValue::string(finished.message())});
    }
    write_json_line(runner, line);
  }
  if (runner.closing_line) {
    write_json_line(runner, JsonValue::object({{"done", JsonValue::boolean(true)},
                                               {"step", JsonValue::number(std::to_string(runner.steps_taken))},
                                               {"ok", JsonValue::boolean(!runner.failed)}}));
    exit_status.store(runner.failed ? 1 : 0);
  } else if (runner.input_failed) {
    exit_status.store(1);
  }
  runner.phase = Finished{};
  // Nothing more is read: the reader stops at its next line.
  if (runner.control_lines) runner.control_lines->drop_receiver();
  close_window(app);
}

// [SECTION] Starting a step

namespace {

void reply(ScriptRunner& runner, DesktopApp& app, StepResult result) { write_control_reply(runner, app, result); }

void settle(ScriptRunner& runner, PendingReply pending, Clock::time_point now, bool wait) {
  runner.phase = Settling{std::move(pending), now, std::nullopt, 0, wait};
}

bool video_only(const action::Action& a) {
  return std::holds_alternative<action::Caption>(a) || std::holds_alternative<action::Title>(a) ||
         std::holds_alternative<action::Narrate>(a) || std::holds_alternative<action::Chapter>(a) ||
         std::holds_alternative<action::Zoom>(a) || std::holds_alternative<action::Highlight>(a);
}

void ordinary_action(ScriptRunner& runner, DesktopApp& app, const action::Step& step, float hold,
                     Clock::time_point now) {
  TextResult<JsonValue> result = apply_action(app, step.action);
  if (!result.ok()) return reply(runner, app, StepResult::failure(result.message()));
  if (runner.recorder) {
    runner.recorder->set_dark(app.dark);
    return settle(runner, ReplyAfterHold{std::move(result).value(), hold}, now, true);
  }
  settle(runner, ReplyNow{std::move(result).value()}, now, step.wait);
}

void start_step(ScriptRunner& runner, DesktopApp& app, const action::Step& step, Clock::time_point now) {
  ++runner.steps_taken;
  runner.description = action::describe_action(step.action);
  const float hold = step.hold.value_or(runner.default_hold);
  const action::Action& a = step.action;
  std::visit(
      Overloaded{
          [&](const action::Wait& w) {
            if (runner.recorder) {
              const std::optional<std::string> error = runner.recorder->record_for_ms(w.milliseconds);
              return reply(runner, app, error ? StepResult::failure(*error) : StepResult::ok());
            }
            const auto ms = std::chrono::milliseconds(
                static_cast<std::int64_t>(std::min<std::uint64_t>(w.milliseconds, std::uint64_t{1} << 40)));
            runner.phase = Waiting{ReplyNow{}, now + ms};
          },
          [&](const action::WaitIdle&) { settle(runner, ReplyNow{}, now, true); },
          [&](const action::Resize& r) {
            (void)apply_action(app, a);
            runner.phase = Resizing{now, r.width, r.height, 0, hold};
          },
          [&](const action::Screenshot& s) {
            settle(runner, TakeScreenshot{resolve_output_path(runner.out_folder, s.file), s.region}, now, true);
          },
          [&](const action::State& s) {
            std::optional<std::string> path;
            if (s.file) path = resolve_output_path(runner.out_folder, *s.file);
            settle(runner, WriteState{std::move(path)}, now, step.wait);
          },
          [&](const action::Do& d) { settle(runner, ReadSentence{d.text, d.run}, now, true); },
          [&](const action::Quit&) {
            reply(runner, app, StepResult::ok());
            if (!std::holds_alternative<Finished>(runner.phase)) write_final_replies(runner, app);
          },
          [&](const action::RecordStart& r) {
            if (runner.recorder) return reply(runner, app, StepResult::failure(std::string(kRecordingRunning)));
            if (r.fps) runner.fps = *r.fps;
            settle(runner, StartRecording{resolve_output_path(runner.out_folder, r.file), runner.fps}, now, true);
          },
          [&](const action::RecordStop&) {
            std::unique_ptr<RunRecorder> recorder = std::move(runner.recorder);
            if (!recorder) return reply(runner, app, StepResult::failure(std::string(kNothingRecorded)));
            TextResult<JsonValue> finished = recorder->finish();
            if (!finished.ok()) return reply(runner, app, StepResult::failure(finished.message()));
            reply(runner, app, StepResult::ok(recording_reply(std::move(finished).value())));
          },
          [&](const auto&) {
            if (video_only(a)) {
              if (runner.recorder) return reply(runner, app, StepResult::failure(std::string(kNoVideoSteps)));
              return reply(runner, app,
                           StepResult::ok(JsonValue::object({{"note", JsonValue::string(std::string(kOnlyInVideo))}})));
            }
            ordinary_action(runner, app, step, hold, now);
          },
      },
      a);
}

// The next step: an injected one, the plan's next, or the next control
// line. None when there is nothing to do this frame (or the run ended).
std::optional<action::Step> next_step(ScriptRunner& runner, DesktopApp& app) {
  if (!runner.injected.empty()) {
    action::Step s = std::move(runner.injected.front());
    runner.injected.pop_front();
    return s;
  }
  if (runner.plan_steps) {
    if (runner.plan_steps->empty()) {
      write_final_replies(runner, app);
      return std::nullopt;
    }
    action::Step s = std::move(runner.plan_steps->front());
    runner.plan_steps->pop_front();
    return s;
  }
  if (!runner.control_lines) {
    write_final_replies(runner, app);
    return std::nullopt;
  }
  ControlChannel::Received received = runner.control_lines->try_receive();
  if (std::holds_alternative<ControlChannel::Empty>(received)) return std::nullopt;
  if (std::holds_alternative<ControlChannel::Closed>(received)) {
    write_final_replies(runner, app);
    return std::nullopt;
  }
  ControlMessage& message = std::get<ControlMessage>(received);
  const std::string line(trim_white_space(message.text));
  if (message.error) {
    ++runner.steps_taken;
    runner.description = line;
    runner.input_failed = runner.input_failed || message.ends_input;
    reply(runner, app, StepResult::failure(*message.error));
    return std::nullopt;
  }
  if (line.empty()) return std::nullopt;
  TextResult<action::Step> step = read_control_line(line);
  if (!step.ok()) {
    ++runner.steps_taken;
    runner.description = line;
    reply(runner, app, StepResult::failure(step.message()));
    return std::nullopt;
  }
  return std::move(step).value();
}

// [SECTION] Settling, waiting and resizing

StepResult write_state(ScriptRunner&, DesktopApp& app, const WriteState& w) {
  JsonValue report = state_report(app, window_context());
  if (!w.path) return StepResult::ok(JsonValue::object({{"state", std::move(report)}}));
  // Written beside the file and renamed over it: a failure leaves no
  // half-written report, and an old one stays whole.
  const std::filesystem::path path(*w.path);
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::string temp = *w.path + ".part-" + std::to_string(::getpid());
  const std::string text = json_write(report, JsonLayout::Indented) + "\n";
  int error_number = 0;
  if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!written) error_number = errno;
    if (std::fclose(f) != 0 && error_number == 0) error_number = errno;
    if (!written && error_number == 0) error_number = EIO;
    if (error_number == 0 && std::rename(temp.c_str(), w.path->c_str()) != 0) error_number = errno;
    if (error_number != 0) (void)std::remove(temp.c_str());
  } else {
    error_number = errno;
  }
  if (error_number != 0) {
    return StepResult::failure("could not write " + *w.path + ": " + process::os_error_text(error_number));
  }
  return StepResult::ok(file_reply(*w.path));
}

StepResult read_sentence(ScriptRunner& runner, DesktopApp& app, const ReadSentence& s) {
  if (!runner.read_sentence) return StepResult::failure(std::string(kNoSentences));
  TextResult<SentenceReading> reading = runner.read_sentence(s.text, state_report(app, window_context()));
  if (!reading.ok()) return StepResult::failure(reading.message());
  std::vector<JsonValue> texts;
  for (const std::string& t : action::describe_step(reading.value().actions)) texts.push_back(JsonValue::string(t));
  JsonValue keys = JsonValue::object({{"plan", JsonValue::array(std::move(texts))}, {"runs", JsonValue::boolean(s.runs)}});
  if (reading.value().say) keys.members().push_back({"say", JsonValue::string(*reading.value().say)});
  if (s.runs) {
    // In front of everything else, the first action next.
    std::vector<action::Action>& actions = reading.value().actions;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) runner.injected.push_front(action::plain_step(std::move(*it)));
  }
  return StepResult::ok(std::move(keys));
}

void carry_out(ScriptRunner& runner, DesktopApp& app, PendingReply pending, bool timed_out) {
  std::visit(Overloaded{
                 [&](ReplyNow& r) {
                   reply(runner, app,
                         timed_out ? StepResult::failure(std::string(kNotIdle)) : StepResult::ok(std::move(r.keys)));
                 },
                 [&](WriteState& w) { reply(runner, app, write_state(runner, app, w)); },
                 [&](ReadSentence& s) { reply(runner, app, read_sentence(runner, app, s)); },
                 [&](auto&) { reply(runner, app, StepResult::failure(std::string(kNoCapture))); },
             },
             pending);
}

void settling(ScriptRunner& runner, DesktopApp& app, Settling& s, Clock::time_point now) {
  ++s.frames;
  const bool idle = window_is_idle(app);
  if (!idle) s.last_busy = now;
  const Clock::time_point quiet_since = s.last_busy.value_or(s.start);
  bool due = !s.wait;
  bool timed_out = false;
  if (!due && idle && s.frames >= kSettleMinFrames && now - quiet_since >= kSettleQuiet) due = true;
  if (!due && now - s.start > kSettleTimeout) due = timed_out = true;
  if (!due) return;
  PendingReply pending = std::move(s.pending);
  carry_out(runner, app, std::move(pending), timed_out);
}

void waiting(ScriptRunner& runner, DesktopApp& app, Waiting& w, Clock::time_point now) {
  if (now >= w.deadline) {
    PendingReply pending = std::move(w.pending);
    settle(runner, std::move(pending), now, false);
    return;
  }
  if (app.host) {
    app.host->request_repaint_after(std::chrono::ceil<std::chrono::milliseconds>(w.deadline - now));
  }
}

// Halves away from zero, as a JSON float.
JsonValue whole_points(float v) { return json_float(std::round(v)); }

void resizing(ScriptRunner& runner, Resizing& r, Clock::time_point now) {
  const WindowContext window = window_context();
  const float w = window.content.width();
  const float h = window.content.height();
  const bool taken = std::fabs(w - r.width) <= 1.0f && std::fabs(h - r.height) <= 1.0f;
  if (!taken && r.frames <= kResizeMaxFrames && now - r.start <= kResizeTimeout) {
    ++r.frames;
    return;
  }
  JsonValue keys = JsonValue::object({{"width", whole_points(w)}, {"height", whole_points(h)}});
  if (!taken) keys.members().push_back({"note", JsonValue::string(std::string(kSizeNotTaken))});
  const float hold = r.hold;
  if (runner.recorder) {
    settle(runner, ReplyAfterHold{std::move(keys), hold}, now, true);
  } else {
    settle(runner, ReplyNow{std::move(keys)}, now, true);
  }
}

} // namespace

// [SECTION] step_script

void step_script(ScriptRunner& runner, DesktopApp& app, Clock::time_point now) {
  if (std::holds_alternative<Finished>(runner.phase)) return;
  std::visit(Overloaded{
                 [&](Ready&) {
                   if (std::optional<action::Step> step = next_step(runner, app)) start_step(runner, app, *step, now);
                 },
                 [&](Settling& s) { settling(runner, app, s, now); },
                 [&](Waiting& w) { waiting(runner, app, w, now); },
                 [&](Resizing& r) { resizing(runner, r, now); },
                 [&](Finished&) {},
             },
             runner.phase);
  if (std::holds_alternative<Finished>(runner.phase) || !app.host) return;
  // A plan keeps the frames coming; control mode looks for a line 20 times
  // a second while nothing else happens.
  if (!std::holds_alternative<Ready>(runner.phase) || runner.plan_steps) {
    app.host->request_repaint();
  } else {
    app.host->request_repaint_after(kControlPoll);
  }
}

} // namespace zu::desktop::automation
