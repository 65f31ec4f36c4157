//===- runner.cpp - Driving the window through a plan or control lines ----===//

#include "automation/runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/apply_action.h"
#include "app/start_work.h"
#include "automation/idle.h"
#include "automation/pixels.h"
#include "automation/regions.h"
#include "automation/state_report.h"
#include "window/renderer.h"
#include "process/os_text.h"
#include "process/output_lines.h"
#include "process/run_holds.h"
#include "process/run_outputs.h"
#include "process/write_file.h"
#include "narrate/timing.h"
#include "zu/base/overloaded.h"
#include "zu/base/panic.h"
#include "zu/base/text.h"

namespace zu::desktop {

std::atomic<int> exit_status{0};

} // namespace zu::desktop

namespace zu::desktop::automation {

// [SECTION] Index of this file
// - Making a runner
// - Replies and the end of a run
// - Starting a step
// - Settling, waiting and resizing
// - step_script

// [SECTION] Making a runner

ScriptRunner::ScriptRunner(RunnerHooks hooks)
    : read_sentence(std::move(hooks.read_sentence)), start_recorder(std::move(hooks.start_recorder)) {
  if (!read_sentence || !start_recorder) panic("a step runner is made with a sentence reader and a recorder");
}

ScriptRunner::ScriptRunner(ScriptRunner&&) = default;
ScriptRunner::~ScriptRunner() = default;

ScriptRunner plan_runner(const Plan& plan, std::string out_folder, RunnerHooks hooks) {
  ScriptRunner r(std::move(hooks));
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

ScriptRunner control_runner(std::shared_ptr<ControlChannel> channel, std::string out_folder,
                            const narrate::NarrationLookup& lookup, RunnerHooks hooks) {
  ScriptRunner r(std::move(hooks));
  r.control_lines = std::move(channel);
  r.narration_settings = narrate::control_mode_narration(out_folder, lookup);
  r.out_folder = std::move(out_folder);
  return r;
}

TextResult<Ok> video_name_error(std::string_view file) {
  // No name: the recording only counts frames.
  if (file.empty()) return Ok{};
  const std::string extension = std::filesystem::path(std::string(file)).extension().string();
  for (const std::string_view video : kVideoExtensions)
    if (equals_ignoring_ascii_case(extension, video)) return Ok{};
  return error_text("record start needs a video file ending in .mp4, .m4v, .mov or .mkv, not \"" + std::string(file) +
                    "\"");
}

std::string resolve_output_path(const std::string& out_folder, const std::string& file) {
  // No name stays no name: a recording without a file only counts frames.
  if (file.empty() || file.starts_with('/')) return file;
  return (std::filesystem::path(out_folder) / file).string();
}

// [SECTION] Replies and the end of a run

namespace {

// A reply nobody receives is a failure of the run: the reader acts on the
// replies, and would take a run that went quiet for one that succeeded.
void write_json_line(ScriptRunner& runner, const JsonValue& line) {
  if (!runner.write_line || runner.output_lost) return;
  // A name given in bytes that are not UTF-8 (a video named on the command
  // line) is shown with U+FFFD: the line stays JSON its reader can parse.
  if (runner.write_line(process::lossy_utf8(json_write(line)))) return;
  runner.output_lost = true;
  runner.failed = true;
}

void close_window(DesktopApp& app) {
  if (app.host) app.host->close_window();
}

} // namespace

namespace {

// An encoder that has gone ends the recording here, once: the step that
// found it out carries the reason, and the steps after it run without a
// video (the video-only ones say so, "record stop" that nothing records).
StepResult end_broken_recording(ScriptRunner& runner, const StepResult& result) {
  if (!runner.recorder || !runner.recorder->broken()) return result;
  std::unique_ptr<RunRecorder> recorder = std::move(runner.recorder);
  TextResult<JsonValue> finished = recorder->finish(RecordingEnd::RunFailed);
  const std::string why = !finished.ok() ? finished.message() : result.error.value_or("ffmpeg stopped taking frames");
  return StepResult::failure("the recording ended: " + why);
}

} // namespace

void write_control_reply(ScriptRunner& runner, DesktopApp& app, const StepResult& given) {
  const StepResult result = end_broken_recording(runner, given);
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
  if ((runner.closing_line && result.error) || runner.output_lost) {
    write_final_replies(runner, app);
  } else {
    runner.phase = Ready{};
  }
}

void write_final_replies(ScriptRunner& runner, DesktopApp& app) {
  if (std::unique_ptr<RunRecorder> recorder = std::move(runner.recorder)) {
    // A script that failed part way recorded a fragment; in control mode a
    // failed line is only answered, and the recording goes on.
    const bool run_failed = runner.closing_line && runner.failed;
    TextResult<JsonValue> finished = recorder->finish(run_failed ? RecordingEnd::RunFailed : RecordingEnd::Stopped);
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
    // A notice standard error did not take (a silent narration, a file lost
    // to a killed run) is a failure the reader of the replies must see.
    const std::optional<std::string> unsaid = process::error_output_lost_text();
    if (unsaid) runner.failed = true;
    JsonValue closing = JsonValue::object({{"done", JsonValue::boolean(true)},
                                           {"step", JsonValue::number(std::to_string(runner.steps_taken))},
                                           {"ok", JsonValue::boolean(!runner.failed)}});
    if (unsaid) closing.members().push_back({"error", JsonValue::string(*unsaid)});
    write_json_line(runner, closing);
    exit_status.store(runner.failed ? 1 : 0);
  }
  if (runner.output_lost) exit_status.store(1);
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

StepResult done(const TextResult<Ok>& result, JsonValue keys = {}) {
  return result.ok() ? StepResult::ok(std::move(keys)) : StepResult::failure(result.message());
}

// The window's size in pixels: points times the pixel factor, to the
// nearest pixel.
std::pair<std::uint32_t, std::uint32_t> window_pixels() {
  const WindowContext w = window_context();
  const auto px = [&](float points) {
    const float v = std::round(points * w.pixels_per_point);
    return v > 0.0f ? static_cast<std::uint32_t>(std::min(v, 4294967295.0f)) : 0u;
  };
  return {px(w.content.width()), px(w.content.height())};
}

// A region of the screen as fractions of the recorded frame.
TextResult<FrameRect> region_fractions(const DesktopApp& app, const RunRecorder& recorder, std::string_view region) {
  const auto [width, height] = window_pixels();
  const PixelRect r =
      TRY(parse_region(region, app.last_screen.regions, width, height, window_context().pixels_per_point));
  const float fw = static_cast<float>(std::max<std::uint32_t>(recorder.frame_width(), 1));
  const float fh = static_cast<float>(std::max<std::uint32_t>(recorder.frame_height(), 1));
  return FrameRect{static_cast<float>(r.x) / fw, static_cast<float>(r.y) / fh, static_cast<float>(r.width) / fw,
                   static_cast<float>(r.height) / fh};
}

// The pointer travels to the action's region, marks it and clicks; nothing
// when the action has no region on screen.
TextResult<Ok> pointer_travel(const DesktopApp& app, RunRecorder& recorder, const action::Action& a) {
  const std::optional<std::string> region = region_id(app, a);
  if (!region) return Ok{};
  const FrameRect r = TRY(region_fractions(app, recorder, *region));
  const bool typed = std::holds_alternative<action::Search>(a) || std::holds_alternative<action::Ask>(a);
  const float tx = r.x + r.w * (typed ? 0.86f : 0.5f);
  const float ty = r.y + r.h * (typed ? 0.6f : 0.5f);
  const std::pair<float, float> from = recorder.pointer().value_or(std::pair{0.5f, 0.62f});
  const std::uint32_t fps = recorder.fps();
  const std::uint64_t n = std::max<std::uint64_t>(narrate::frames_for_seconds(kPointerMoveSeconds, fps), 1);
  const std::uint64_t at = recorder.frames_written();
  recorder.mark_target(r, at + n / 2, at + n + narrate::frames_for_seconds(kPointerMarkSeconds, fps));
  recorder.set_target(r);
  for (std::uint64_t i = 1; i <= n; ++i) {
    const float t = std::min(1.0f, static_cast<float>(i) / static_cast<float>(n));
    const float e = (3.0f - 2.0f * t) * t * t;
    recorder.set_pointer(from.first + (tx - from.first) * e, from.second + (ty - from.second) * e);
    TRY(recorder.record_frame());
  }
  recorder.set_click(tx, ty, recorder.frames_written());
  for (std::uint64_t i = narrate::frames_for_seconds(kPointerClickSeconds, fps); i > 0; --i) {
    TRY(recorder.record_frame());
  }
  return Ok{};
}

// A "set" whose input is out of view while recording: the form scrolls to
// it, 0.4 s of that are recorded, and the same step runs again.
bool prepare_set(ScriptRunner& runner, DesktopApp& app, const action::Step& step, Clock::time_point now) {
  const auto* set = std::get_if<action::Set>(&step.action);
  CapabilityPage* page = app.page();
  if (set == nullptr || page == nullptr || runner.last_prepared == runner.description) return false;
  // The field the set itself will change.
  const FormField* field = find_field(page->form, set->input, true);
  if (field == nullptr || region_id(app, step.action)) return false;
  page->last_edited_input = field->symbol;
  page->scroll_to_input = field->symbol;
  runner.last_prepared = runner.description;
  --runner.steps_taken;
  runner.injected.push_front(step);
  settle(runner, ReplyAfterHold{JsonValue(), Ready{}, kScrollHoldSeconds}, now, true);
  return true;
}

void ordinary_action(ScriptRunner& runner, DesktopApp& app, const action::Step& step, float hold,
                     Clock::time_point now) {
  if (runner.recorder) {
    if (prepare_set(runner, app, step, now)) return;
    if (runner.recorder->draws_pointer()) {
      if (const TextResult<Ok> travelled = pointer_travel(app, *runner.recorder, step.action); !travelled.ok()) {
        return reply(runner, app, StepResult::failure(travelled.message()));
      }
    }
    // A search or a question is typed word by word before it is carried out.
    const std::string* text = nullptr;
    if (const auto* s = std::get_if<action::Search>(&step.action)) text = &s->query;
    if (const auto* a = std::get_if<action::Ask>(&step.action)) text = &a->question;
    if (text != nullptr && !trim_white_space(*text).empty()) {
      std::vector<std::string> prefixes = typing_steps(*text);
      const float per = kTypingSeconds / static_cast<float>(prefixes.size());
      runner.phase = Typing{std::deque<std::string>(prefixes.begin(), prefixes.end()), step, hold, step.wait, per,
                            std::holds_alternative<action::Ask>(step.action)};
      return;
    }
  }
  TextResult<JsonValue> result = apply_action(app, step.action);
  if (!result.ok()) return reply(runner, app, StepResult::failure(result.message()));
  if (runner.recorder) {
    runner.recorder->set_dark(app.dark);
    return settle(runner, ReplyAfterHold{std::move(result).value(), std::monostate{}, hold}, now, true);
  }
  settle(runner, ReplyNow{std::move(result).value()}, now, step.wait);
}

// The steps that show only in a video, while a recording runs.
StepResult video_step(ScriptRunner& runner, DesktopApp& app, const action::Action& a) {
  RunRecorder& rec = *runner.recorder;
  const auto region = [&](const std::string& text) { return region_fractions(app, rec, text); };
  return std::visit(
      Overloaded{
          [&](const action::Caption& c) {
            return done(rec.draw_caption_card(c.text, c.seconds.value_or(narrate::estimate_speech_seconds(c.text))));
          },
          [&](const action::Chapter& c) { return done(rec.start_chapter(c.title)); },
          [&](const action::Narrate& n) {
            TextResult<JsonValue> said = rec.narrate_text(n.text, n.caption, n.block);
            return said.ok() ? StepResult::ok(std::move(said).value()) : StepResult::failure(said.message());
          },
          [&](const action::Title& t) {
            float seconds = t.seconds.value_or(kTitleSeconds);
            JsonValue keys;
            if (t.narrate) {
              TextResult<JsonValue> said = rec.narrate_text(*t.narrate, std::nullopt, false);
              if (!said.ok()) return StepResult::failure(said.message());
              keys = std::move(said).value();
              if (const JsonValue* spoken = keys.is_object() ? keys.find("seconds") : nullptr; spoken && spoken->is_number()) {
                seconds = std::max(seconds, static_cast<float>(json_number_to_double(spoken->number_text()).value_or(0.0)));
              }
            }
            rec.set_dark(app.dark);
            return done(rec.draw_title_card(t.title, t.subtitle, t.chapter, seconds), std::move(keys));
          },
          [&](const action::Zoom& z) {
            std::optional<FrameRect> rect;
            if (z.region) {
              TextResult<FrameRect> r = region(*z.region);
              if (!r.ok()) return StepResult::failure(r.message());
              rect = r.value();
            }
            return done(rec.zoom_to_region(rect, z.seconds.value_or(kZoomSeconds)));
          },
          [&](const action::Highlight& h) {
            TextResult<FrameRect> r = region(h.region);
            if (!r.ok()) return StepResult::failure(r.message());
            return done(rec.record_highlight(r.value(), h.seconds.value_or(kHighlightSeconds)));
          },
          [&](const auto&) { return StepResult::failure("not a step of a video"); },
      },
      a);
}

bool video_only(const action::Action& a) {
  return std::holds_alternative<action::Caption>(a) || std::holds_alternative<action::Title>(a) ||
         std::holds_alternative<action::Narrate>(a) || std::holds_alternative<action::Chapter>(a) ||
         std::holds_alternative<action::Zoom>(a) || std::holds_alternative<action::Highlight>(a);
}

// The system ends a file name at its first NUL: written as given, the file
// would silently get another name.
bool holds_nul(std::string_view file) { return file.find('\0') != std::string_view::npos; }

void start_step(ScriptRunner& runner, DesktopApp& app, const action::Step& step, Clock::time_point now) {
  ++runner.steps_taken;
  runner.description = action::describe_action(step.action);
  const float hold = step.hold.value_or(runner.default_hold);
  const action::Action& a = step.action;
  std::visit(
      Overloaded{
          [&](const action::Wait& w) {
            if (runner.recorder) return reply(runner, app, done(runner.recorder->record_for_ms(w.milliseconds)));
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
            if (holds_nul(s.file)) return reply(runner, app, StepResult::failure(std::string(kNulInFileName)));
            settle(runner, TakeScreenshot{resolve_output_path(runner.out_folder, s.file), s.region}, now, true);
          },
          [&](const action::State& s) {
            std::optional<std::string> path;
            if (s.file && holds_nul(*s.file)) return reply(runner, app, StepResult::failure(std::string(kNulInFileName)));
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
            if (holds_nul(r.file)) return reply(runner, app, StepResult::failure(std::string(kNulInFileName)));
            if (TextResult<Ok> taken = video_name_error(r.file); !taken.ok()) {
              return reply(runner, app, StepResult::failure(std::move(taken).error().text));
            }
            if (r.fps) runner.fps = *r.fps;
            settle(runner, StartRecording{resolve_output_path(runner.out_folder, r.file), runner.fps}, now, true);
          },
          [&](const action::RecordStop&) {
            std::unique_ptr<RunRecorder> recorder = std::move(runner.recorder);
            if (!recorder) return reply(runner, app, StepResult::failure(std::string(kNothingRecorded)));
            TextResult<JsonValue> finished = recorder->finish(RecordingEnd::Stopped);
            if (!finished.ok()) return reply(runner, app, StepResult::failure(finished.message()));
            reply(runner, app, StepResult::ok(recording_reply(std::move(finished).value())));
          },
          [&](const auto&) {
            if (video_only(a)) {
              if (runner.recorder) return reply(runner, app, video_step(runner, app, a));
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
  // The steps a sentence became go on in the sentence's change group.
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
    next_change_group(app);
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
  next_change_group(app);
  return std::move(step).value();
}

// [SECTION] Settling, waiting, resizing, capturing and typing

// The folders a step made for its file, top first: a step that fails
// takes them away again (those still empty), so that a refused or failed
// step leaves nothing on disk.
class MadeFolders {
 public:
  MadeFolders() = default;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  ~MadeFolders() {
    if (kept_) return;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) (void)::rmdir(it->c_str());
  }
  void note(std::filesystem::path folder) { made_.push_back(std::move(folder)); }
  void keep() { kept_ = true; }

 private:
  std::vector<std::filesystem::path> made_;
  bool kept_ = false;
};

// Output files go where the step says; their folder is made first (a
// failure shows when the file is written), unless another run holds where
// they would go: nothing is made there, and the words of the refusal
// after the path's name come back.
std::optional<std::string> make_parent_folder(const std::string& path, MadeFolders& made) {
  if (path.empty()) return std::nullopt;
  if (std::optional<std::string> held = process::held_words(path)) return held;
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  for (std::filesystem::path folder = std::filesystem::path(path).parent_path(); !folder.empty();
       folder = folder.parent_path()) {
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, ec))) break;
    missing.push_back(folder);
    if (!folder.has_relative_path() || folder == folder.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0777) != 0) break;
    made.note(*it);
  }
  return std::nullopt;
}

// Why a step may not write its file at all, before anything is made: a
// name outside the folder the run is confined to, or one the run writes as
// another of its outputs. The whole message, given how the step words a
// failed write ("could not write {path}: ", "could not save {path}: ").
std::optional<std::string> refused_output(const std::string& path, std::string_view what, std::string_view failed) {
  if (std::optional<std::string> outside = process::outside_confinement(path))
    return std::string(failed) + process::path_text(path) + ": " + *outside;
  return process::output_clash(path, what);
}

StepResult write_state(DesktopApp& app, const WriteState& w) {
  JsonValue report = state_report(app, window_context());
  if (!w.path) return StepResult::ok(JsonValue::object({{"state", std::move(report)}}));
  // Never over another output of the run (its video, a side file, a lesson's
  // folder, the clip cache), never outside a lesson's folder.
  if (std::optional<std::string> refused = refused_output(*w.path, kStateReportOutput, "could not write "))
    return StepResult::failure(*refused);
  // Written whole: a failure leaves no half-written report, and an old one
  // stays whole. A refused or failed write leaves no folder behind.
  MadeFolders made;
  if (std::optional<std::string> held = make_parent_folder(*w.path, made))
    return StepResult::failure(process::path_text(*w.path) + " " + *held);
  if (const Expected<Ok, process::WriteFailure> written =
          process::write_whole_file(*w.path, json_write(report, JsonLayout::Indented) + "\n");
      !written.ok()) {
    return StepResult::failure(process::write_error_text(*w.path, written.error()));
  }
  made.keep();
  // Noted once written: a refused write is no output of the run, and a
  // later step that names the file is told of what really stands there.
  (void)process::claim_output(*w.path, kStateReportOutput);
  return StepResult::ok(file_reply(*w.path));
}

StepResult read_sentence(ScriptRunner& runner, DesktopApp& app, const ReadSentence& s) {
  TextResult<SentenceReading> reading = runner.read_sentence(s.text, state_report(app, window_context()));
  if (!reading.ok()) return StepResult::failure(reading.message());
  // A sentence runs whole or not at all: a plan with an action that would
  // fail is refused before its first action runs.
  if (TextResult<Ok> whole = check_plan(app, reading.value().actions); !whole.ok())
    return StepResult::failure(whole.message());
  std::vector<JsonValue> texts;
  for (const std::string& t : action::describe_step(reading.value().actions)) texts.push_back(JsonValue::string(t));
  JsonValue keys = JsonValue::object({{"plan", JsonValue::array(std::move(texts))}, {"runs", JsonValue::boolean(s.runs)}});
  if (reading.value().say) keys.members().push_back({"say", JsonValue::string(*reading.value().say)});
  if (s.runs) {
    // The sentence's changes are one step of the page's history.
    next_change_group(app, reading.value().what_if ? StepKind::WhatIf : StepKind::Change);
    // In front of everything else, the first action next.
    std::vector<action::Action>& actions = reading.value().actions;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) runner.injected.push_front(action::plain_step(std::move(*it)));
  }
  return StepResult::ok(std::move(keys));
}

void carry_out(ScriptRunner& runner, DesktopApp& app, PendingReply pending, bool timed_out, Clock::time_point now) {
  std::visit(Overloaded{
                 [&](ReplyNow& r) {
                   reply(runner, app,
                         timed_out ? StepResult::failure(std::string(kNotIdle)) : StepResult::ok(std::move(r.keys)));
                 },
                 [&](WriteState& w) { reply(runner, app, write_state(app, w)); },
                 [&](ReadSentence& s) { reply(runner, app, read_sentence(runner, app, s)); },
                 [&](auto& picture_item) { runner.phase = Capturing{std::move(picture_item), now, false}; },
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
  carry_out(runner, app, std::move(pending), timed_out, now);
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
    settle(runner, ReplyAfterHold{std::move(keys), std::monostate{}, hold}, now, true);
  } else {
    settle(runner, ReplyNow{std::move(keys)}, now, true);
  }
}

JsonValue count(std::uint64_t n) { return JsonValue::number(std::to_string(n)); }

StepResult save_screenshot(const DesktopApp& app, const TakeScreenshot& shot, const WindowPicture& picture) {
  TextResult<WindowPicture> image = screenshot_image(picture);
  if (!image.ok()) return StepResult::failure(image.message());
  WindowPicture out = std::move(image).value();
  if (shot.region) {
    TextResult<PixelRect> r = parse_region(*shot.region, app.last_screen.regions, out.width, out.height,
                                           window_context().pixels_per_point);
    if (!r.ok()) return StepResult::failure(r.message());
    out = crop_image(out, r.value());
  }
  if (std::optional<std::string> refused = process::not_a_regular_file(shot.path, process::OwnStreams::WrittenThrough))
    return StepResult::failure(*refused);
  // A refused step makes nothing on disk, not even the folders of its path.
  if (!saveable_image_name(shot.path))
    return StepResult::failure("could not save " + shot.path + ": " + std::string(kImageNameEndings));
  if (std::optional<std::string> refused = refused_output(shot.path, kScreenshotOutput, "could not save "))
    return StepResult::failure(*refused);
  MadeFolders made;
  if (std::optional<std::string> held = make_parent_folder(shot.path, made))
    return StepResult::failure("could not save " + shot.path + ": it " + *held);
  if (const TextResult<Ok> saved = save_image(shot.path, out); !saved.ok()) {
    return StepResult::failure("could not save " + shot.path + ": " + saved.message());
  }
  made.keep();
  (void)process::claim_output(shot.path, kScreenshotOutput);
  return StepResult::ok(JsonValue::object({{"file", JsonValue::string(shot.path)},
                                           {"width", count(out.width)},
                                           {"height", count(out.height)},
                                           {"renderer", JsonValue::string(renderer_display_word(app.renderer))}}));
}

StepResult start_recording(ScriptRunner& runner, const DesktopApp& app, const StartRecording& start,
                           const WindowPicture& picture) {
  TextResult<WindowPicture> image = screenshot_image(picture);
  if (!image.ok()) return StepResult::failure(image.message());
  if (!start.path.empty()) {
    if (std::optional<std::string> outside = process::outside_confinement(start.path))
      return StepResult::failure("could not write " + process::path_text(start.path) + ": " + *outside);
  }
  MadeFolders made;
  if (std::optional<std::string> held = make_parent_folder(start.path, made))
    return StepResult::failure(process::path_text(start.path) + " " + *held);
  TextResult<std::unique_ptr<RunRecorder>> started = runner.start_recorder(RecordingRequest{
      start.path, start.fps, runner.default_hold, runner.pointer, runner.frames, app.dark, std::move(image).value()});
  if (!started.ok()) return StepResult::failure(started.message());
  made.keep();
  runner.recorder = std::move(started).value();
  runner.recorder->set_narration(runner.narration_settings);
  return StepResult::ok(JsonValue::object({{"recording", JsonValue::string(start.path)},
                                           {"width", count(runner.recorder->frame_width())},
                                           {"height", count(runner.recorder->frame_height())},
                                           {"fps", count(runner.recorder->fps())}}));
}

void capturing(ScriptRunner& runner, DesktopApp& app, Capturing& c, std::optional<WindowPicture>& picture,
               Clock::time_point now) {
  // A picture that came before the request is not of this step.
  if (!c.requested) {
    if (app.host) app.host->request_window_picture();
    c.requested = true;
    c.requested_at = now;
    return;
  }
  if (!picture) {
    if (now - c.requested_at > kCaptureTimeout) {
      reply(runner, app, StepResult::failure("the renderer gave no picture of the window"));
    }
    return;
  }
  PendingReply pending = std::move(c.pending);
  std::visit(Overloaded{
                 [&](TakeScreenshot& shot) { reply(runner, app, save_screenshot(app, shot, *picture)); },
                 [&](StartRecording& start) { reply(runner, app, start_recording(runner, app, start, *picture)); },
                 [&](ReplyAfterHold& hold) {
                   TextResult<WindowPicture> image = screenshot_image(*picture);
                   if (!image.ok()) return reply(runner, app, StepResult::failure(image.message()));
                   if (!runner.recorder) return reply(runner, app, StepResult::failure(std::string(kNothingRecorded)));
                   runner.recorder->set_window_picture(std::move(image).value());
                   runner.recorder->set_dark(app.dark);
                   if (const TextResult<Ok> held = runner.recorder->record_for_seconds(hold.hold); !held.ok()) {
                     return reply(runner, app, StepResult::failure(held.message()));
                   }
                   std::visit(Overloaded{
                                  [&](std::monostate) { reply(runner, app, StepResult::ok(std::move(hold.keys))); },
                                  [&](Ready&) { runner.phase = Ready{}; },
                                  [&](Typing& t) { runner.phase = std::move(t); },
                              },
                              hold.then);
                 },
                 [&](auto&) {},
             },
             pending);
}

void typing(ScriptRunner& runner, DesktopApp& app, Typing& t, Clock::time_point now) {
  if (!t.prefixes.empty()) {
    std::string prefix = std::move(t.prefixes.front());
    t.prefixes.pop_front();
    if (t.ask) {
      app.ask_text = std::move(prefix);
      app.ask_text_replaced = true;
    } else {
      // The search box shows the text so far and its first result.
      app.search_text = std::move(prefix);
      app.search_row = 0;
    }
    const float per = t.seconds_per_prefix;
    Typing rest = std::move(t);
    settle(runner, ReplyAfterHold{JsonValue(), std::move(rest), per}, now, true);
    return;
  }
  const action::Step step = std::move(t.step);
  const float hold = t.hold;
  TextResult<JsonValue> result = apply_action(app, step.action);
  if (!result.ok()) return reply(runner, app, StepResult::failure(result.message()));
  if (runner.recorder) runner.recorder->set_dark(app.dark);
  settle(runner, ReplyAfterHold{std::move(result).value(), std::monostate{}, hold}, now, true);
}

// How long the step has only to wait for time to pass: a wait, or the quiet
// end of settling once the window has drawn its frames and is idle. Frames
// drawn meanwhile would show nothing new (whatever ends the idle, a worker's
// message or an input, wakes the window itself) and, drawn one after
// another, took a core of their own.
std::optional<Clock::duration> only_time_left(const ScriptRunner& runner, const DesktopApp& app,
                                              Clock::time_point now) {
  if (const auto* w = std::get_if<Waiting>(&runner.phase)) return w->deadline - now;
  if (const auto* s = std::get_if<Settling>(&runner.phase);
      s != nullptr && s->wait && s->frames >= kSettleMinFrames && window_is_idle(app)) {
    return kSettleQuiet - (now - s->last_busy.value_or(s->start));
  }
  return std::nullopt;
}

// Whether a waiting step has only to wait for a worker's result. Frames
// drawn meanwhile, one after another as fast as the renderer goes, showed
// nothing new and took the cores the worker needed; its result wakes the
// window, and a frame now and then stands in for a wake that never came. A
// recording draws on: its video is made of the frames.
bool only_workers_left(const ScriptRunner& runner, const DesktopApp& app) {
  const auto* s = std::get_if<Settling>(&runner.phase);
  return s != nullptr && s->wait && !runner.recorder && window_waits_only_for_workers(app);
}

} // namespace

// [SECTION] step_script

void step_script(ScriptRunner& runner, DesktopApp& app, Clock::time_point now) {
  if (std::holds_alternative<Finished>(runner.phase)) return;
  // The first picture of the window that came for this frame, if any.
  std::optional<WindowPicture> picture = std::exchange(app.window_picture, std::nullopt);
  std::visit(Overloaded{
                 [&](Ready&) {
                   if (std::optional<action::Step> step = next_step(runner, app)) start_step(runner, app, *step, now);
                 },
                 [&](Settling& s) { settling(runner, app, s, now); },
                 [&](Waiting& w) { waiting(runner, app, w, now); },
                 [&](Resizing& r) { resizing(runner, r, now); },
                 [&](Capturing& c) { capturing(runner, app, c, picture, now); },
                 [&](Typing& t) { typing(runner, app, t, now); },
                 [&](Finished&) {},
             },
             runner.phase);
  if (std::holds_alternative<Finished>(runner.phase) || !app.host) return;
  // A plan keeps the frames coming, unless only time is left to wait;
  // control mode looks for a line 20 times a second while nothing else
  // happens.
  if (const std::optional<Clock::duration> left = only_time_left(runner, app, now)) {
    app.host->request_repaint_after(std::chrono::ceil<std::chrono::milliseconds>(*left));
  } else if (only_workers_left(runner, app)) {
    app.host->request_repaint_after(kWorkerPoll);
  } else if (!std::holds_alternative<Ready>(runner.phase) || runner.plan_steps) {
    app.host->request_repaint();
  } else {
    app.host->request_repaint_after(kControlPoll);
  }
}

void ScriptRunner::step(DesktopApp& app, Clock::time_point now) { step_script(*this, app, now); }

} // namespace zu::desktop::automation
