//===- automation_runner_test.cpp - Tests of the step scheduler and control mode --===//
//
// The step scheduler and control mode, driven frame by frame in a GUI
// context with no window and a clock of the test's own: replies, their
// numbering and key order, the end of a run, settling, waits, resizes, the
// recorder's slot and command sentences (through a stand-in reader).
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <stb/stb_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "automation/control.h"
#include "automation/pixels.h"
#include "automation/runner.h"
#include "support/process_util.h"
#include "support/record_support.h"
#include "support/result_support.h"
#include "support/non_regular_files.h"
#include "narrate/timing.h"
#include "support/window_frame_support.h"
#include "zu/base/panic.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::automation {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::fresh_folder;
using testing::read_text;

// What the recording double was asked to do, kept by the test (the runner
// drops the recorder when the recording ends).
struct RecorderLog {
  std::vector<std::string> calls;                  // one text per operation, frames left out
  // Filled by record_frame() alone, and only once a pointer has been set. Holds and timed waits
  // add to the frame count without adding a position, so an index here is a frame number only
  // while no hold or wait has come first.
  std::vector<std::pair<float, float>> positions;  // the pointer at each recorded frame
  int finished = 0;
  // Grows in step with finished, so comparing it with a list of one value shows both how the
  // recording ended and that it was ended exactly once.
  std::vector<RecordingEnd> ends;  // how each finish was asked for
};

// Counts frames at the recording's rate; finishing answers the test's value.
struct FakeRecorder final : RunRecorder {
  // May stay null, and note(), record_frame() and finish() check for that. The log belongs to the
  // test because the runner owns the recorder and destroys it at the end of the recording, before
  // the test looks at the results.
  RecorderLog* log = nullptr;
  std::uint64_t frames = 0;
  std::uint32_t rate = 30;
  bool pointer_on = true;
  std::optional<std::pair<float, float>> at;
  // The recording still counts as finished when this is set: finish() writes to the log first and
  // fails afterwards.
  std::optional<std::string> finish_error;
  std::optional<std::string> frame_error;
  // Arms the failure without reporting it: broken() stays false until the next record_for_ms()
  // call fails and sets dead. That gives the runner a recorder that looks healthy until a write
  // goes wrong.
  bool encoder_gone = false;
  bool dead = false;
  std::optional<narrate::NarrationSettings>* settings_into = nullptr;
  // The number is held as its text, so a reply shows 4.2 exactly and the title card that lasts as
  // long as its narration is logged with 4.2000 seconds.
  JsonValue narration = JsonValue::object({{"seconds", JsonValue::number("4.2")}});

  void note(std::string text) {
    if (log != nullptr) log->calls.push_back(std::move(text));
  }
  std::uint64_t frames_written() const override { return frames; }
  std::uint32_t fps() const override { return rate; }
  std::uint32_t frame_width() const override { return 1280; }
  std::uint32_t frame_height() const override { return 800; }
  bool draws_pointer() const override { return pointer_on; }
  std::optional<std::pair<float, float>> pointer() const override { return at; }
  void set_pointer(float x, float y) override { at = std::pair{x, y}; }
  void set_target(const FrameRect&) override {}
  // The rectangle is dropped and only the span of frames is logged, so a comparison of calls does
  // not depend on where the layout put the target.
  void mark_target(const FrameRect&, std::uint64_t first, std::uint64_t last) override {
    note(fmt::format("mark {} {}", first, last));
  }
  void set_click(float x, float y, std::uint64_t frame) override { note(fmt::format("click {:.3f} {:.3f} {}", x, y, frame)); }
  void set_dark(bool) override {}
  void set_narration(const narrate::NarrationSettings& s) override {
    note("narration settings");
    if (settings_into != nullptr) *settings_into = s;
  }
  void set_window_picture(WindowPicture p) override { note(fmt::format("picture {}x{}", p.width, p.height)); }
  // A failing frame is neither counted nor given a position.
  TextResult<Ok> record_frame() override {
    if (frame_error) return error_text(*frame_error);
    ++frames;
    if (log != nullptr && at) log->positions.push_back(*at);
    return Ok{};
  }
  // Rounds to the nearest frame: at 30 frames a second a hold of 1.2 s adds 36 frames and one of
  // 0.5333 s adds 16.
  TextResult<Ok> record_for_seconds(float s) override {
    note(fmt::format("hold {:.4f}", s));
    frames += static_cast<std::uint64_t>(std::lround(s * static_cast<float>(rate)));
    return Ok{};
  }
  // The call is logged before the encoder check, so a wait that fails still appears in the log.
  TextResult<Ok> record_for_ms(std::uint64_t ms) override {
    note(fmt::format("wait {}", ms));
    // As the encoder that has gone: this write fails, and every one after.
    if (encoder_gone) return (dead = true), error_text("ffmpeg stopped taking frames: Broken pipe (os error 32)");
    // Whole-number division: at 30 frames a second 100 ms gives 100 * 30 / 1000 = 3 frames and
    // 1500 ms gives 45, which the replies then show as 0.1 and 1.5 video seconds.
    frames += ms * rate / 1000;
    return Ok{};
  }
  // The comma operator runs note(), which returns nothing, and then yields Ok{} as the result. The
  // drawing operations below use the same form.
  TextResult<Ok> start_chapter(std::string_view t) override { return note(fmt::format("chapter {}", t)), Ok{}; }
  TextResult<Ok> draw_caption_card(std::string_view t, float s) override {
    return note(fmt::format("caption {} {:.4f}", t, s)), Ok{};
  }
  TextResult<Ok> draw_title_card(std::string_view t, std::string_view sub, std::optional<std::string> chapter,
                                 float s) override {
    return note(fmt::format("title {}|{}|{} {:.4f}", t, sub, chapter.value_or("-"), s)), Ok{};
  }
  // No rectangle means zooming back out. The rectangle's numbers are fractions of the window,
  // written with six decimals so that the tests can compare them as text.
  TextResult<Ok> zoom_to_region(std::optional<FrameRect> r, float s) override {
    if (!r) return note(fmt::format("zoom out {:.4f}", s)), Ok{};
    return note(fmt::format("zoom {:.6f} {:.6f} {:.6f} {:.6f} {:.4f}", r->x, r->y, r->w, r->h, s)), Ok{};
  }
  TextResult<Ok> record_highlight(const FrameRect& r, float s) override {
    return note(fmt::format("highlight {:.6f} {:.6f} {:.6f} {:.6f} {:.4f}", r.x, r.y, r.w, r.h, s)), Ok{};
  }
  TextResult<JsonValue> narrate_text(std::string_view t, std::optional<std::string> caption, bool block) override {
    note(fmt::format("narrate {}|{}|{}", t, caption.value_or("-"), block));
    return narration;
  }
  bool broken() const override { return dead; }
  // Logs the end before it looks at finish_error, so a test can tell a recording that failed to
  // finish from one that was never asked to.
  TextResult<JsonValue> finish(RecordingEnd end) override {
    if (log != nullptr) {
      ++log->finished;
      log->ends.push_back(end);
    }
    if (finish_error) return error_text(*finish_error);
    return JsonValue::string("tour.mp4");
  }
};

// A line that does not parse fails the test without stopping it, and the caller gets a default
// value with no members.
JsonValue parse(const std::string& line) {
  JsonReadOptions strict;
  strict.duplicates = DuplicateKeys::Reject;  // a key written twice is a fault
  JsonRead r = json_parse(line, strict);
  EXPECT_TRUE(r.ok()) << line;
  return r.ok() ? r.value() : JsonValue();
}

// Keeps the order in which the keys were written, which is what the reply tests compare. A value
// that is not an object gives an empty list.
std::vector<std::string> keys_of(const JsonValue& v) {
  std::vector<std::string> keys;
  if (v.is_object())
    for (const JsonMember& m : v.members()) keys.push_back(m.key);
  return keys;
}

// Drives one runner at a time inside the application. A test sets out_folder, reader and starter
// first, then calls plan() or control(), may put a recorder in with record(), and moves time on
// with tick() or run_out(). Replies collect in lines and recorder calls in recorded. Time passes
// only through now, so a timeout of two minutes costs just the frames needed to reach it.
class RunnerTest : public testing::FrameTest {
 protected:
  // The exit status starts at 0 so that control-mode tests can show it was left alone; plan()
  // changes it to 1 for the tests of plans.
  void SetUp() override {
    FrameTest::SetUp();
    make();
    exit_status.store(0);
  }

  // Hands the runner to the application and replaces the one before it. The returned reference
  // points at the heap object the application now owns, so it is good only until the next runner
  // is attached or the application is made anew.
  ScriptRunner& attach(ScriptRunner r) {
    // The line is stored before the answer is worked out, so a lost reply is in the list too. With
    // lines_arriving at 1 the first line returns true (1 <= 1) and the second is stored but
    // returns false (2 <= 1).
    r.write_line = [this](std::string_view line) {
      lines.emplace_back(line);
      return lines.size() <= lines_arriving;
    };
    auto owned = std::make_unique<ScriptRunner>(std::move(r));
    ScriptRunner& attached = *owned;
    app_->runner = std::move(owned);
    app_->automated = true;
    return attached;
  }

  // A plan of steps in the text form (objects where a text begins with "{").
  ScriptRunner& plan(const std::vector<std::string>& steps) {
    Plan p;
    for (const std::string& s : steps) {
      // Steps pass through the same reader as control-mode lines. One that cannot be read fails
      // the test and is left out of the plan, which moves the numbers of the steps after it.
      TextResult<action::Step> step = read_control_line(s);
      EXPECT_TRUE(step.ok()) << s;
      if (step.ok()) p.steps.push_back(std::move(step).value());
    }
    exit_status.store(1);  // as when the window opens with a plan
    return attach(plan_runner(p, out_folder, hooks()));
  }

  // Makes a new channel each time, so lines must be sent after this call. The lookup is told that
  // no piper is on the path, which keeps the result the same on a machine that has one installed.
  ScriptRunner& control() {
    channel = std::make_shared<ControlChannel>();
    narrate::NarrationLookup quiet;
    quiet.piper_on_path = [] { return false; };
    return attach(control_runner(channel, out_folder, quiet, hooks()));
  }

  // The stand-ins a runner is made with: the test's sentence reader and
  // recorder start, set before the runner is made.
  RunnerHooks hooks() const { return RunnerHooks{reader, starter}; }
  // hooks() copies this into the runner as it is made, so assigning a new reader later has no
  // effect on a runner that exists already.
  SentenceReader reader = [](std::string_view, const JsonValue&) -> TextResult<SentenceReading> {
    return error_text("no sentence is read in this test");
  };
  // Fails by default, so a test that records through a "record start" step must supply its own
  // starter. The text of this error is expected word for word in
  // StepsThatNeedARecordingOrAPicture.
  RecorderStarter starter = [](RecordingRequest) -> TextResult<std::unique_ptr<RunRecorder>> {
    return error_text("the recorder could not start");
  };
  // The assertion leaves only this function when it fails; the calling test goes on with its next
  // line.
  void send(const std::string& line) { ASSERT_TRUE(channel->send(ControlMessage{line, std::nullopt})); }

  // Puts a recorder straight into the runner, as if a recording were under way, without the
  // picture, the narration settings or the reply of a "record start" step. Use the reference to
  // set the double up before the first frame: it dangles once the runner drops the recorder.
  FakeRecorder& record(ScriptRunner& r) {
    auto rec = std::make_unique<FakeRecorder>();
    rec->log = &recorded;
    FakeRecorder& ref = *rec;
    r.recorder = std::move(rec);
    return ref;
  }

  // The cast is unchecked, so it may be called only after attach() has put a ScriptRunner in the
  // application.
  ScriptRunner* runner() { return static_cast<ScriptRunner*>(app_->runner.get()); }
  bool finished() { return std::holds_alternative<Finished>(runner()->phase); }

  // A picture asked for arrives with the next frame, as the window draws it.
  void tick(std::chrono::milliseconds step = 1ms) {
    // Time moves before the frame is drawn, so the frame sees the new time. A picture asked for
    // during one tick is handed over at the start of the next.
    now += step;
    if (give_pictures && host_->pictures_asked > pictures_given) {
      // Catches up with the whole count at once, so several requests made between two ticks are
      // met by a single picture.
      pictures_given = host_->pictures_asked;
      app_->window_picture = test_picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    }
    frame(width, height, {}, false, false, now);
  }
  // Each pixel's red and green bytes are its column and row (mod 256).
  static WindowPicture test_picture(std::uint32_t w, std::uint32_t h) {
    // Four bytes for each pixel, rows from the top. The width is widened before multiplying so
    // that the size is not worked out in 32 bits.
    WindowPicture p{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint8_t* px = &p.rgba[(std::size_t{y} * w + x) * 4];
        px[0] = static_cast<std::uint8_t>(x), px[1] = static_cast<std::uint8_t>(y), px[2] = 7, px[3] = 255;
      }
    return p;
  }
  // Frames until the run ends; false when it did not within `limit` frames.
  bool run_out(int limit = 2000, std::chrono::milliseconds step = 50ms) {
    // The defaults cover 2000 * 50 ms = 100 s of the test's time, which is less than the 120 s a
    // step may wait for an idle window. A window that never settles therefore makes this return
    // false instead of ending with the timeout reply.
    for (int i = 0; i < limit && !finished(); ++i) tick(step);
    return finished();
  }

  // Everything the runner tried to write, including a line reported to it as lost.
  std::vector<std::string> lines;
  // Lines past this many do not reach their reader (a full disk, a closed
  // pipe).
  std::size_t lines_arriving = SIZE_MAX;
  RecorderLog recorded;
  // When false no picture is handed over by tick(), which stands for a renderer that never
  // answers.
  bool give_pictures = true;
  // The value of the host's pictures_asked counter at the last picture handed over; a larger count
  // there means a request is still open.
  int pictures_given = 0;
  std::shared_ptr<ControlChannel> channel;
  std::string out_folder = ".";
  // Read from the real clock once and moved on by tick() alone.
  Clock::time_point now = Clock::now();
  // The size each frame is drawn at. A resize step only sends its request to the host, so a test
  // plays a window that accepts the new size by changing these itself.
  float width = 1280.0f, height = 800.0f;
};

// [SECTION] Control mode

TEST_F(RunnerTest, ControlLinesAreCountedAndRepliedWithTheState) {
  ScriptRunner& r = control();
  // Eight lines give six replies: the empty line and the one of spaces are passed over without a
  // number. A command may come as plain text, as a JSON string or as a JSON object.
  for (const char* l : {"home", "", "   ", "{oops", "\"search weir\"", "{\"action\": \"home\"}", "state", "quit"}) send(l);
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), 6u);
  const struct {
    const char* action;
    bool ok;
    std::vector<std::string> keys;
  } expected[] = {
      {"home", true, {"step", "action", "ok", "state"}},
      {"{oops", false, {"step", "action", "ok", "error", "state"}},
      {"search weir", true, {"step", "action", "ok", "results", "state"}},
      {"home", true, {"step", "action", "ok", "state"}},
      {"state", true, {"step", "action", "ok", "state"}},
      {"quit", true, {"step", "action", "ok", "state"}},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const JsonValue v = parse(lines[i]);
    // Parsing a reply and writing it again must give the same text, which rules out stray spaces
    // and line breaks.
    EXPECT_EQ(lines[i], json_write(v)) << "one compact line";
    // The line that is not valid JSON takes a number as well, so the numbers match the replies one
    // for one.
    EXPECT_EQ(v.find("step")->number_text(), std::to_string(i + 1));
    EXPECT_EQ(v.string_member("action"), expected[i].action);
    EXPECT_EQ(v.find("ok")->as_bool(), expected[i].ok);
    EXPECT_EQ(keys_of(v), expected[i].keys) << lines[i].substr(0, 200);
    EXPECT_TRUE(v.find("state")->is_object());
  }
  EXPECT_TRUE(parse(lines[1]).string_member("error").starts_with("not valid JSON: ")) << lines[1];
  EXPECT_EQ(r.steps_taken, 6u);
  EXPECT_EQ(host_->closes, 1);
  EXPECT_EQ(exit_status.load(), 0);  // control mode leaves it
  EXPECT_FALSE(channel->send(ControlMessage{"home", std::nullopt})) << "nothing more is read";
}

TEST_F(RunnerTest, ClosedInputEndsControlModeAndStopsTheRecording) {
  ScriptRunner& r = control();
  FakeRecorder& rec = record(r);
  rec.frames = 9;
  // Pointer travel records frames of its own. Without it the count is 9 + 36 = 45 frames, and 45 /
  // 30 gives the 1.5 seconds expected below.
  rec.pointer_on = false;
  send("home");
  channel->close_sender();
  ASSERT_TRUE(run_out());
  // The step is held on screen for 1.2 s: 36 frames more.
  ASSERT_EQ(lines.size(), 2u);
  const JsonValue step = parse(lines[0]);
  EXPECT_EQ(keys_of(step), (std::vector<std::string>{"step", "action", "ok", "video_seconds", "state"}));
  EXPECT_NE(lines[0].find("\"video_seconds\":1.5,"), std::string::npos) << lines[0].substr(0, 200);
  // The stop was caused by the end of the input and not by a step, so its line has neither a step
  // number nor a state.
  EXPECT_EQ(lines[1], R"~({"action":"record stop","ok":true,"recording":"tour.mp4"})~");
  EXPECT_EQ(recorded.finished, 1);
  EXPECT_EQ(host_->closes, 1);
}

// A reply that does not reach its reader ends any run at once, failed
// (exit status 1), with nothing more written and any recording stopped: in
// a plan, in control mode, at the first line or a later one.
TEST_F(RunnerTest, AReplyThatCannotBeWrittenEndsTheRunFailed) {
  const struct {
    const char* name;
    bool plan;
    std::size_t arriving;
  } rows[] = {
      {"plan, first reply", true, 0},
      {"plan, second reply", true, 1},
      {"control mode, first reply", false, 0},
      {"control mode, second reply", false, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    lines.clear();
    recorded = RecorderLog{};
    // The rows share one fixture, so the status and the close count are put back before each.
    // plan() then sets the status to 1 itself, so it is the control-mode rows, starting from 0,
    // that show the run changing it.
    exit_status.store(0);
    host_->closes = 0;
    lines_arriving = row.arriving;
    ScriptRunner& r = row.plan ? plan({"home", "home", "home", "home"}) : control();
    record(r);
    if (!row.plan)
      for (const char* l : {"home", "home", "home", "home"}) send(l);
    ASSERT_TRUE(run_out());
    EXPECT_EQ(lines.size(), row.arriving + 1) << "nothing is written after the lost reply";
    EXPECT_EQ(r.steps_taken, row.arriving + 1) << "no step runs after it";
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(exit_status.load(), 1);
    EXPECT_EQ(recorded.finished, 1);
    EXPECT_EQ(host_->closes, 1);
  }
}

// A line too long is answered and skipped; the input's end (whatever ended
// it) ends control mode without touching the exit status.
TEST_F(RunnerTest, ALongLineIsRepliedAndTheEndOfInputKeepsTheStatus) {
  control();
  // The message carries the start of the line as its text and the fault as its error, the form in
  // which the input reader passes on a line over the limit. The reply shows the text as its
  // action.
  ASSERT_TRUE(channel->send(ControlMessage{std::string(80, 'x'), "the line is longer than 1048576 bytes"}));
  send("home");
  channel->close_sender();
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), 2u);
  const JsonValue first = parse(lines[0]);
  EXPECT_EQ(first.string_member("action"), std::string(80, 'x'));
  EXPECT_EQ(first.string_member("error"), "the line is longer than 1048576 bytes");
  // The line that was too long used number 1, so the next command is step 2.
  EXPECT_EQ(parse(lines[1]).find("step")->number_text(), "2");
  EXPECT_EQ(exit_status.load(), 0);
  EXPECT_EQ(host_->closes, 1);
}

// Control mode reads its narration from the environment alone, with the
// output folder as base folder and for the clip cache; the recording it
// starts gets those settings.
TEST_F(RunnerTest, ControlModeNarratesWithTheEnvironmentsVoice) {
  const fs::path dir = fresh_folder("zu-control-voice");
  testing::write_program(dir / "tts", "exit 0");
  { std::ofstream(dir / "voice.onnx") << "v"; }
  narrate::NarrationLookup lookup;
  lookup.piper = (dir / "tts").string();
  lookup.piper_voice = (dir / "voice.onnx").string();
  // With nothing on the path, the program can come only from the lookup's own piper entry.
  lookup.piper_on_path = [] { return false; };
  std::optional<narrate::NarrationSettings> given;
  // Assigned before the runner is made below. The recorder has no log here; the settings it is
  // given are copied out through settings_into, because the recorder is gone by the time they are
  // checked.
  starter = [&](RecordingRequest) -> TextResult<std::unique_ptr<RunRecorder>> {
    auto rec = std::make_unique<FakeRecorder>();
    rec->settings_into = &given;
    return std::unique_ptr<RunRecorder>(std::move(rec));
  };
  channel = std::make_shared<ControlChannel>();
  ScriptRunner& r = attach(control_runner(channel, dir.string(), lookup, hooks()));
  const std::vector<std::string> command = {(dir / "tts").string(), "--model", (dir / "voice.onnx").string(),
                                            "--output_file", "{wav}", "--quiet"};
  EXPECT_EQ(r.narration_settings.command, std::optional(command));
  EXPECT_FALSE(r.narration_settings.silent_reason.has_value());
  EXPECT_EQ(r.narration_settings.cache, std::optional(dir / "tts-cache"));
  EXPECT_EQ(r.narration_settings.voice_name, "voice");

  send("record start talk.mp4");
  channel->close_sender();
  ASSERT_TRUE(run_out());
  // Holds a value only if the started recorder was really given settings, so this covers the way
  // from the lookup through the runner to the recorder.
  ASSERT_TRUE(given.has_value());
  EXPECT_EQ(given->command, std::optional(command));

  // Without a voice the narration is silent, and says why.
  lookup.piper_voice.reset();
  const ScriptRunner silent = control_runner(std::make_shared<ControlChannel>(), dir.string(), lookup, hooks());
  EXPECT_FALSE(silent.narration_settings.command.has_value());
  EXPECT_EQ(silent.narration_settings.silent_reason,
            std::optional<std::string>(
                "no voice is given (\"voice\" in the script's narration, or ZUMIRA_PIPER_VOICE)"));
  fs::remove_all(dir);
}

// The system would end a name at its NUL and write another file: every step
// that names a file refuses such a name, and writes nothing.
TEST_F(RunnerTest, AFileNameWithANulIsRefused) {
  const fs::path dir = fresh_folder("zu-nul-names");
  out_folder = dir.string();
  int starts = 0;
  starter = [&](RecordingRequest) -> TextResult<std::unique_ptr<RunRecorder>> {
    ++starts;
    return std::unique_ptr<RunRecorder>(std::make_unique<FakeRecorder>());
  };
  control();
  const char* const steps[] = {
      R"({"action": "state", "file": "f\u0000g.json"})",
      R"({"action": "screenshot", "file": "s\u0000.png"})",
      R"({"action": "record", "file": "v\u0000.mp4"})",
      R"({"action": "record", "file": "v.mp4\u0000.txt"})",
      "\"state a\\u0000b.json\"",
  };
  for (const char* step : steps) send(step);
  channel->close_sender();
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), std::size(steps));
  for (const std::string& line : lines) {
    const JsonValue v = parse(line);
    EXPECT_EQ(v.find("ok")->as_bool(), false) << line.substr(0, 120);
    EXPECT_EQ(v.string_member("error"), "a file name cannot hold the NUL character (\\u0000)") << line.substr(0, 120);
  }
  EXPECT_EQ(starts, 0);
  // Neither the named files nor any helper file may be left in the folder.
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// Only a video name is recorded to; a name without a file counts frames.
TEST_F(RunnerTest, RecordStartNeedsAVideoName) {
  const struct {
    const char* file;
    bool taken;
  } cases[] = {{"noext", false}, {"f.jpeg", false}, {"talk.webm", false}, {"dir.mp4/", false}, {".mp4", false},
               {"talk.mp4", true}, {"TALK.MP4", true}, {"a/b.mkv", true}, {"c.mov", true}, {"d.m4v", true},
               {"", true}};
  // The ending is compared without regard to case. A name that is nothing but the ending, or that
  // ends in a slash, is refused, while the empty name is accepted.
  for (const auto& c : cases) EXPECT_EQ(video_name_error(c.file).ok(), c.taken) << c.file;
  EXPECT_EQ(testing::failure_of(video_name_error("noext")),
            "record start needs a video file ending in .mp4, .m4v, .mov or .mkv, not \"noext\"");

  int starts = 0;
  starter = [&](RecordingRequest) -> TextResult<std::unique_ptr<RunRecorder>> {
    ++starts;
    return std::unique_ptr<RunRecorder>(std::make_unique<FakeRecorder>());
  };
  control();
  send("record start noext");
  send("record start f.jpeg");
  send("record start ok.mp4");
  channel->close_sender();
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), 4u);  // and the recording's stop
  EXPECT_EQ(parse(lines[0]).string_member("error"),
            "record start needs a video file ending in .mp4, .m4v, .mov or .mkv, not \"noext\"");
  EXPECT_EQ(parse(lines[1]).string_member("error"),
            "record start needs a video file ending in .mp4, .m4v, .mov or .mkv, not \"f.jpeg\"");
  EXPECT_EQ(parse(lines[2]).find("ok")->as_bool(), true);
  // The two refused names never reach the starter.
  EXPECT_EQ(starts, 1);
}

// An encoder that dies ends the recording once, with its own reason; the
// steps after it go on without a video.
TEST_F(RunnerTest, AnEncoderThatDiesEndsTheRecordingOnce) {
  ScriptRunner& r = control();
  FakeRecorder& rec = record(r);
  // The first wait calls record_for_ms(), which fails and turns broken() true. The runner then
  // finishes the recording, and the reply gives the reason from finish() instead of the broken
  // pipe.
  rec.encoder_gone = true;
  rec.finish_error = "ffmpeg could not write /out/v.mp4 (exit status: 1)";
  for (const char* line : {"wait 100", "wait 100", "home", "caption hi", "record stop"}) send(line);
  channel->close_sender();
  ASSERT_TRUE(run_out());
  // One reply for each command and nothing more: the end of the recording is told in the first
  // reply, so no stop line of its own is written.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(parse(lines[0]).string_member("error"),
            "the recording ended: ffmpeg could not write /out/v.mp4 (exit status: 1)");
  EXPECT_EQ(recorded.finished, 1);
  // A timed wait without a recording is a plain pause.
  EXPECT_EQ(parse(lines[1]).find("ok")->as_bool(), true);
  // The key goes away together with the recorder, even though the run goes on.
  EXPECT_EQ(parse(lines[1]).find("video_seconds"), nullptr);
  EXPECT_EQ(parse(lines[2]).find("ok")->as_bool(), true);
  EXPECT_EQ(parse(lines[3]).string_member("note"), "not recording: this shows only in a video");
  EXPECT_EQ(parse(lines[4]).string_member("error"), "nothing is being recorded");
  EXPECT_EQ(recorded.finished, 1);
  EXPECT_EQ(exit_status.load(), 0);
}

TEST_F(RunnerTest, ControlModePollsWhileNothingHappens) {
  control();
  tick();
  ASSERT_FALSE(host_->delayed.empty());
  // Nothing wakes the runner by itself in this test, so it asks for another frame 50 ms ahead to
  // look at the channel again.
  EXPECT_EQ(host_->delayed.back(), 50ms);
  EXPECT_TRUE(lines.empty());
}

// [SECTION] Plans and the end of a run

TEST_F(RunnerTest, APlanEndsAtItsFirstFailure) {
  // There has been no search, so the second step fails and the third never runs. The three lines
  // are two replies and the closing line, whose step is the last one tried. Plan replies carry no
  // state, unlike those of control mode.
  plan({"home", "choose 9", "home"});
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"home","ok":true})~");
  EXPECT_EQ(lines[1], R"~({"step":2,"action":"choose 9","ok":false,"error":"there are no search results (search first)"})~");
  EXPECT_EQ(lines[2], R"~({"done":true,"step":2,"ok":false})~");
  EXPECT_EQ(exit_status.load(), 1);
  EXPECT_EQ(host_->closes, 1);
}

TEST_F(RunnerTest, ThePlanKeepsFramesComingAndSucceedsWhole) {
  plan({"home", "nav hide"});
  tick();
  EXPECT_GT(host_->repaints, 0);
  ASSERT_TRUE(run_out());
  EXPECT_EQ(lines.back(), R"~({"done":true,"step":2,"ok":true})~");
  // plan() put 1 there, so a 0 shows that the run wrote its success itself.
  EXPECT_EQ(exit_status.load(), 0);
}

TEST_F(RunnerTest, TheRecordingIsStoppedBeforeTheClosingLine) {
  const struct {
    const char* name;
    std::vector<std::string> steps;
    // Makes the double's finish() fail. All the steps may have succeeded and the run still closes
    // with "ok":false and status 1.
    std::optional<std::string> finish_error;
    std::vector<std::string> expected;
    int status;
    // How the recording was ended: a script that failed part way keeps
    // the earlier recording.
    RecordingEnd end = RecordingEnd::Stopped;
  } cases[] = {
      {"quit in the middle",
       {"wait 1500", "quit", "home"},
       std::nullopt,
       {R"~({"step":1,"action":"wait 1500","ok":true,"video_seconds":1.5})~",
        R"~({"step":2,"action":"quit","ok":true,"video_seconds":1.5})~",
        R"~({"action":"record stop","ok":true,"recording":"tour.mp4"})~", R"~({"done":true,"step":2,"ok":true})~"},
       0},
      {"the script ends",
       {"wait 500"},
       std::nullopt,
       {R"~({"step":1,"action":"wait 500","ok":true,"video_seconds":0.5})~",
        R"~({"action":"record stop","ok":true,"recording":"tour.mp4"})~", R"~({"done":true,"step":1,"ok":true})~"},
       0},
      {"the video cannot be finished",
       {"wait 100"},
       "ffmpeg failed",
       {R"~({"step":1,"action":"wait 100","ok":true,"video_seconds":0.1})~",
        R"~({"action":"record stop","ok":false,"error":"ffmpeg failed"})~", R"~({"done":true,"step":1,"ok":false})~"},
       1},
      {"record stop as a step",
       {"wait 100", "record stop", "record stop"},
       std::nullopt,
       {R"~({"step":1,"action":"wait 100","ok":true,"video_seconds":0.1})~",
        R"~({"step":2,"action":"record stop","ok":true,"recording":"tour.mp4"})~",
        R"~({"step":3,"action":"record stop","ok":false,"error":"nothing is being recorded"})~",
        R"~({"done":true,"step":3,"ok":false})~"},
       1},
      {"a step fails",
       {"wait 100", "choose 9", "home"},
       std::nullopt,
       {R"~({"step":1,"action":"wait 100","ok":true,"video_seconds":0.1})~",
        R"~({"step":2,"action":"choose 9","ok":false,"error":"there are no search results (search first)","video_seconds":0.1})~",
        R"~({"action":"record stop","ok":true,"recording":"tour.mp4"})~", R"~({"done":true,"step":2,"ok":false})~"},
       1,
       RecordingEnd::RunFailed},
  };
  for (const auto& c : cases) {
    lines.clear();
    recorded.ends.clear();
    // The runner comes first and the recorder is put into it afterwards; no frame runs in between,
    // so the first step finds the recording under way.
    ScriptRunner& r = plan(c.steps);
    record(r).finish_error = c.finish_error;
    ASSERT_TRUE(run_out()) << c.name;
    EXPECT_EQ(lines, c.expected) << c.name;
    EXPECT_EQ(exit_status.load(), c.status) << c.name;
    // Exactly one end in each case, also where a second "record stop" finds nothing to stop.
    EXPECT_EQ(recorded.ends, std::vector<RecordingEnd>{c.end}) << c.name;
  }
}

TEST_F(RunnerTest, RecordedPlansBeginAndEndWithTheRecording) {
  Plan p;
  p.steps.push_back(action::Step{action::Home{}, std::nullopt, true});
  // The values are given by position: file, frames a second, hold in seconds, pointer and frames.
  // The checks below find each of them again on the runner.
  p.record = RecordSettings{"tour.mp4", 25, 2.5, false, true};
  const ScriptRunner r = plan_runner(p, "out", hooks());
  // One step of the script's own, with a start put before it and a stop after it.
  ASSERT_EQ(r.plan_steps->size(), 3u);
  EXPECT_EQ(action::describe_action(r.plan_steps->front().action), "record start tour.mp4 25");
  EXPECT_EQ(action::describe_action(r.plan_steps->back().action), "record stop");
  EXPECT_EQ(r.fps, 25u);
  EXPECT_FLOAT_EQ(r.default_hold, 2.5f);
  EXPECT_FALSE(r.pointer);
  EXPECT_TRUE(r.frames);
  EXPECT_TRUE(r.closing_line);
}

// [SECTION] Settling, waits and resizes

TEST_F(RunnerTest, AWaitedStepRepliesAfterSixIdleFramesAnd120Ms) {
  const struct {
    std::chrono::milliseconds step;
    // Both conditions must hold, and the slower one decides. At 10 ms a frame the 120 ms need 12
    // frames; at 50 ms six frames already take 300 ms, so the frame count decides, as it does at
    // 200 ms.
    int frames_to_reply;  // after the frame that starts the step
  } cases[] = {{10ms, 12}, {50ms, 6}, {200ms, 6}};
  for (const auto& c : cases) {
    lines.clear();
    plan({"home", "home"});
    tick(c.step);  // starts step 1
    // Goes up to one frame short of the expected number and checks after each that no reply has
    // come early.
    for (int i = 1; i < c.frames_to_reply; ++i) {
      tick(c.step);
      ASSERT_TRUE(lines.empty()) << c.step.count() << " ms, frame " << i;
    }
    tick(c.step);
    EXPECT_EQ(lines.size(), 1u) << c.step.count() << " ms";
    ASSERT_TRUE(run_out());
  }
}

// Once the window has drawn its frames and is idle, only time is left: the
// step asks for the frame that ends its quiet instead of one frame after
// another.
TEST_F(RunnerTest, AnIdleSettlingStepAsksOnlyForTheFrameThatEndsItsQuiet) {
  plan({"home", "home"});
  tick(10ms);  // starts step 1
  for (int i = 1; i < 6; ++i) tick(10ms);
  const int repaints = host_->repaints;
  // Cleared so that the list holds just what the next frame asks for.
  host_->delayed.clear();
  tick(10ms);  // the sixth idle frame, 60 ms into the quiet
  EXPECT_EQ(host_->repaints, repaints);
  // 60 of the 120 ms have passed, so one frame is asked for 60 ms ahead, and the unchanged repaint
  // count shows that no immediate frame was asked for besides.
  EXPECT_EQ(host_->delayed, std::vector<std::chrono::milliseconds>{60ms});
  EXPECT_TRUE(lines.empty());
  tick(60ms);
  EXPECT_EQ(lines.size(), 1u);
  ASSERT_TRUE(run_out());
}

// A wait draws no frames until it is due.
TEST_F(RunnerTest, AWaitAsksOnlyForTheFrameWhenItIsDue) {
  plan({"wait 500"});
  tick(100ms);  // starts the wait
  const int repaints = host_->repaints;
  host_->delayed.clear();
  tick(100ms);
  EXPECT_EQ(host_->repaints, repaints);
  ASSERT_FALSE(host_->delayed.empty());
  // The wait began with the first tick, and 100 of its 500 ms have passed.
  EXPECT_EQ(host_->delayed.back(), 400ms);
}

TEST_F(RunnerTest, AStepWithoutWaitRepliesOnTheNextFrame) {
  plan({R"~({"action": "home", "wait": false})~"});
  app_->reading_busy = true;  // busy or not
  // This frame starts the step; the reply comes with the next one although the page is still busy.
  tick();
  EXPECT_TRUE(lines.empty());
  tick();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"home","ok":true})~");
}

TEST_F(RunnerTest, AWindowThatNeverSettlesGivesUpAfter120Seconds) {
  plan({"home"});
  tick();
  app_->reading_busy = true;  // a question that is never read
  // The limit has to be passed, not just reached: after 120 ticks of a second there is still no
  // reply, and the next tick brings the failure together with the closing line.
  for (int s = 1; s <= 120; ++s) {
    tick(1s);
    ASSERT_TRUE(lines.empty()) << s;
  }
  tick(1s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"home","ok":false,"error":"the window did not become idle within 120 s"})~");
}

TEST_F(RunnerTest, AWaitRepliesNoEarlierThanItsTime) {
  plan({"wait 500"});
  // The time of the first tick, which is the frame that starts the wait; measuring from now itself
  // would allow a reply 100 ms too early.
  const Clock::time_point start = now + 100ms;
  for (int i = 0; i < 50 && lines.empty(); ++i) {
    tick(100ms);
    if (!lines.empty()) { EXPECT_GE(now - start, 500ms); }
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"wait 500","ok":true})~");
  EXPECT_NE(std::find(host_->delayed.begin(), host_->delayed.end(), 400ms), host_->delayed.end());
}

TEST_F(RunnerTest, AResizeRepliesWithTheSizeReached) {
  // The screen cannot take 5000 x 4000: the reply comes after 600 frames.
  plan({"resize 5000x4000"});
  tick();
  // The host was asked for the full size, while the frames keep coming at 1280 x 800 because the
  // test leaves width and height alone.
  EXPECT_EQ(host_->size, (std::pair<float, float>{5000.0f, 4000.0f}));
  int frames = 0;
  while (lines.empty() && frames < 1000) {
    tick();
    ++frames;
  }
  // 601 frames of resizing, then the reply waits for the window to settle.
  EXPECT_GE(frames, 601);
  // At 1 ms a frame the 120 ms of quiet take about 120 frames, so 601 + 120 = 721 stays inside the
  // bound.
  EXPECT_LE(frames, 725);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"resize 5000x4000","ok":true,"width":1280.0,"height":800.0,)~"
                      R"~("note":"the window could not take that size here (the screen may be smaller)"})~");
  // Ten seconds come first when frames are slow.
  lines.clear();
  plan({"resize 5000x4000"});
  tick();
  frames = 0;
  while (lines.empty() && frames < 1000) {
    tick(1s);
    ++frames;
  }
  // At a second a frame the ten-second limit is reached long before 600 frames. The bound leaves
  // room for those seconds and the six idle frames of settling.
  EXPECT_LE(frames, 18);
  // A size the window takes is replied once it has settled, without a note.
  lines.clear();
  plan({"resize 1000.4x700"});
  tick();
  // From here the window has the size asked for. The reply gives whole numbers, so 1000.4 comes
  // back as 1000.0.
  width = 1000.4f;
  height = 700.0f;
  ASSERT_TRUE(run_out());
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"resize 1000.4x700","ok":true,"width":1000.0,"height":700.0})~");
}

TEST_F(RunnerTest, StepsThatNeedARecordingOrAPicture) {
  const struct {
    const char* step;
    bool recording;
    const char* reply;
  } cases[] = {
      {"caption \"a b\"", false,
       R"~({"step":1,"action":"caption \"a b\"","ok":true,"note":"not recording: this shows only in a video"})~"},
      {"zoom out", false, R"~({"step":1,"action":"zoom out","ok":true,"note":"not recording: this shows only in a video"})~"},
      {"record stop", false, R"~({"step":1,"action":"record stop","ok":false,"error":"nothing is being recorded"})~"},
      {"record start v.mp4", true,
       R"~({"step":1,"action":"record start v.mp4","ok":false,"error":"a recording is running already (record stop first)","video_seconds":0.0})~"},
      {"record start v.mp4", false,
       R"~({"step":1,"action":"record start v.mp4","ok":false,"error":"the recorder could not start"})~"},
  };
  for (const auto& c : cases) {
    lines.clear();
    ScriptRunner& r = plan({c.step});
    // Only the row that expects "a recording is running already" gets a recorder; the others show
    // what the same kind of step does without one. Steps that show something only in a video
    // succeed with a note, but a stop with nothing to stop fails.
    if (c.recording) record(r);
    ASSERT_TRUE(run_out()) << c.step;
    ASSERT_FALSE(lines.empty()) << c.step;
    EXPECT_EQ(lines[0], c.reply);
  }
}

// [SECTION] The state and sentences

TEST_F(RunnerTest, TheStateGoesToAFileWrittenWhole) {
  const fs::path dir = fresh_folder("zu-state");
  out_folder = dir.string();
  plan({"state reports/now.json", "state"});
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), 3u);
  const std::string path = (dir / "reports" / "now.json").string();
  EXPECT_EQ(parse(lines[0]).string_member("file"), path);
  const std::string text = read_text(path);
  // The file is indented for reading, while the state inside a reply stays on the reply's one
  // line.
  EXPECT_TRUE(text.starts_with("{\n  \"app\": {\n    \"title\": ")) << text.substr(0, 80);
  const JsonValue written = parse(text);
  EXPECT_EQ(written.find("view")->as_string(), "model");
  EXPECT_EQ(keys_of(parse(lines[1])), (std::vector<std::string>{"step", "action", "ok", "state"}));
  // Just the finished file is in the folder, with no temporary one beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "reports"), fs::directory_iterator{}), 1);

  // A folder that cannot be made: the failure names the file, nothing is left.
  lines.clear();
  // A regular file stands where the output folder should be, so making a path below it fails with
  // "Not a directory".
  std::ofstream(dir / "plain") << "x";
  out_folder = (dir / "plain").string();
  plan({"state now.json"});
  ASSERT_TRUE(run_out());
  EXPECT_EQ(parse(lines[0]).string_member("error"),
            "could not write " + (dir / "plain" / "now.json").string() + ": Not a directory (os error 20)");
  fs::remove_all(dir);
}

// A FIFO, a socket, a folder or a device named by a state or screenshot step
// is refused and stays as it was: a rename would put a regular file in its
// place (and the window would wait forever on a FIFO nobody reads).
TEST_F(RunnerTest, StateAndScreenshotNeverReplaceANonRegularFile) {
  const fs::path dir = fresh_folder("zu-non-regular-files");
  out_folder = dir.string();
  const std::vector<testing::NonRegularFile> nodes = testing::make_non_regular_files(dir, "out", ".png");
  ASSERT_GE(nodes.size(), 3u);  // the device only as root
  for (const testing::NonRegularFile& node : nodes) {
    for (const char* step : {"state", "screenshot"}) {
      SCOPED_TRACE(std::string(step) + " onto a " + node.kind);
      // Taken before the step and compared after it, so a new file under the same name would be
      // noticed even though the path still exists.
      const testing::NodeIdentity identity = testing::node_identity(node.path);
      lines.clear();
      plan({std::string(step) + " " + node.path.string()});
      ASSERT_TRUE(run_out());
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(parse(lines[0]).string_member("error"), node.path.string() + " is not a regular file");
      EXPECT_EQ(testing::node_identity(node.path), identity);
    }
  }
  // The folder holds as many entries as before, so a refused step leaves no partly written file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), std::ptrdiff_t(nodes.size()));
  fs::remove_all(dir);
}

TEST_F(RunnerTest, SentencesRunAsFurtherSteps) {
  const auto read = [](std::string_view sentence, const JsonValue& report) -> TextResult<SentenceReading> {
    EXPECT_TRUE(report.find("view") != nullptr);
    if (sentence == "nonsense") return error_text("I did not understand that");
    return SentenceReading{{action::Home{}, action::Search{"weir"}}, "Searching for weir."};
  };
  const struct {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> expected;
  } cases[] = {
      {"do",
       {"do go home and find weir"},
       {R"~({"step":1,"action":"do go home and find weir","ok":true,"plan":["home","search weir"],"runs":true,"say":"Searching for weir."})~",
        R"~({"step":2,"action":"home","ok":true})~", R"~({"step":3,"action":"search weir","ok":true,"results":3})~",
        R"~({"done":true,"step":3,"ok":true})~"}},
      {"plan",
       {"plan go home and find weir"},
       {R"~({"step":1,"action":"plan go home and find weir","ok":true,"plan":["home","search weir"],"runs":false,"say":"Searching for weir."})~",
        R"~({"done":true,"step":1,"ok":true})~"}},
      {"not understood",
       {"do nonsense"},
       {R"~({"step":1,"action":"do nonsense","ok":false,"error":"I did not understand that"})~",
        R"~({"done":true,"step":1,"ok":false})~"}},
  };
  // Must be set before plan(), which copies it into the runner. A "do" sentence takes a step
  // number itself and its two actions run as steps 2 and 3; "plan" lists the same actions with
  // "runs":false and leaves them alone.
  reader = read;
  for (const auto& c : cases) {
    lines.clear();
    plan(c.steps);
    ASSERT_TRUE(run_out()) << c.name;
    EXPECT_EQ(lines, c.expected) << c.name;
  }
  // A runner is never made without its sentence reader or its recorder.
  EXPECT_THROW(ScriptRunner(RunnerHooks{nullptr, starter}), PanicUnwind);
  EXPECT_THROW(ScriptRunner(RunnerHooks{read, nullptr}), PanicUnwind);
}

// [SECTION] Pictures: regions, images and typed prefixes

TEST(Pixels, RegionsFitIntoTheWindow) {
  // The sides are left, top, right and bottom in points. At two pixels a point "answer" becomes x
  // = 20.4 cut to 20, y = 40, width (110.7 - 10.2) * 2 = 201 and height 40. The error texts list
  // the names in the map's sorted order.
  const std::map<std::string, Rect> regions{{"answer", Rect{10.2f, 20.0f, 110.7f, 40.0f}}, {"search_box", Rect{0, 0, 5, 5}}};
  const struct {
    // Parts that are not numbers are skipped, so "10,20,x,300,200" still gives four numbers while
    // "10,20,300" is looked up as a name. In a window 1320 wide "1300,0,100,100" is cut to a width
    // of 20, and a size below one pixel becomes 1.
    const char* text;
    float ppp;
    std::optional<PixelRect> rect;
    const char* error;
  } cases[] = {
      {"10, 20, 300, 200", 1.0f, PixelRect{10, 20, 300, 200}, nullptr},
      {"10,20,x,300,200", 1.0f, PixelRect{10, 20, 300, 200}, nullptr},
      {"10,20,300", 1.0f, std::nullopt,
       "no region \"10,20,300\" on screen: give x,y,w,h in pixels or one of answer, search_box"},
      {"1300,0,100,100", 1.0f, PixelRect{1300, 0, 20, 100}, nullptr},
      {"1400,0,100,100", 1.0f, std::nullopt, "the region \"1400,0,100,100\" is outside the window"},
      {"-50,-50,100,100", 1.0f, PixelRect{0, 0, 100, 100}, nullptr},
      {"5.9,0,0.5,0.5", 1.0f, PixelRect{5, 0, 1, 1}, nullptr},
      {"answer", 2.0f, PixelRect{20, 40, 201, 40}, nullptr},
      {"Answer", 2.0f, std::nullopt,
       "no region \"Answer\" on screen: give x,y,w,h in pixels or one of answer, search_box"},
      {"0,0,1e30,1e30", 1.0f, PixelRect{0, 0, 1320, 860}, nullptr},
      {"0,859,10,10", 1.0f, PixelRect{0, 859, 10, 1}, nullptr},
      {"nan,0,10,10", 1.0f, PixelRect{0, 0, 10, 10}, nullptr},
  };
  for (const auto& c : cases) {
    const TextResult<PixelRect> r = parse_region(c.text, regions, 1320, 860, c.ppp);
    if (c.rect) {
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.message();
      EXPECT_EQ(r.value(), *c.rect) << c.text;
    } else {
      ASSERT_FALSE(r.ok()) << c.text;
      EXPECT_EQ(r.message(), c.error);
    }
  }
}

TEST(Pixels, TypingPrefixesAndPictures) {
  const auto words = [](int n) {
    std::string t;
    for (int i = 1; i <= n; ++i) t += (i > 1 ? " w" : "w") + std::to_string(i);
    return t;
  };
  // Turns each prefix into the number of its last word by counting spaces, which works because
  // words() puts a single space between two words.
  const auto last_words = [](const std::vector<std::string>& prefixes) {
    std::vector<int> ends;
    for (const std::string& p : prefixes) ends.push_back(static_cast<int>(std::count(p.begin(), p.end(), ' ')) + 1);
    return ends;
  };
  EXPECT_EQ(typing_steps("set H to 0.3"), (std::vector<std::string>{"set", "set H", "set H to", "set H to 0.3"}));
  EXPECT_EQ(typing_steps("word"), (std::vector<std::string>{"word"}));
  // Each space ends a prefix, so a double space gives one prefix that ends in a space, and the
  // last prefix is the text unchanged.
  EXPECT_EQ(typing_steps("a  b"), (std::vector<std::string>{"a", "a ", "a  b"}));
  EXPECT_EQ(last_words(typing_steps(words(28))), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28}));
  // Both long texts are typed in 14 prefixes. The ends fall at 30 * i / 14 rounded up: 2.14 gives
  // 3, 4.29 gives 5 and 17.14 gives 18. With 28 words the same rule gives every second word.
  EXPECT_EQ(last_words(typing_steps(words(30))), (std::vector<int>{3, 5, 7, 9, 11, 13, 15, 18, 20, 22, 24, 26, 28, 30}));
  EXPECT_EQ(typing_steps(""), (std::vector<std::string>{""}));

  // Two by two pixels need 16 bytes. One byte less is refused, a picture with no columns needs
  // none and passes, and the 20 bytes below are cut to the 16 that count.
  EXPECT_EQ(screenshot_image(WindowPicture{2, 2, std::vector<std::uint8_t>(15)}).message(), "the picture has no pixels");
  EXPECT_TRUE(screenshot_image(WindowPicture{0, 5, {}}).ok());
  const WindowPicture big{2, 2, std::vector<std::uint8_t>(20, 9)};
  EXPECT_EQ(screenshot_image(big).value().rgba.size(), 16u);

  // Short texts, even an empty one, get at least 2.5 seconds.
  EXPECT_FLOAT_EQ(narrate::estimate_speech_seconds(""), 2.5f);
  EXPECT_FLOAT_EQ(narrate::estimate_speech_seconds("one two three four five six seven eight nine ten eleven twelve thirteen"),
                  6.0f);
  EXPECT_FLOAT_EQ(narrate::estimate_speech_seconds(" a\u00a0b\tc "), 2.5f);
}

TEST(Pixels, RegionsNeverLeaveTheWindow) {
  // A fixed seed makes a failing input come back on the next run.
  std::mt19937 rng(7);
  const char* alphabet = "0123456789,.-+e xnaif";
  for (int i = 0; i < 4000; ++i) {
    std::map<std::string, Rect> regions;
    for (unsigned k = rng() % 4; k > 0; --k) {
      // Gives values from about -333 to 1000. The four sides are drawn independently, so
      // rectangles may lie outside the window or have their right side left of their left one.
      const auto f = [&] { return static_cast<float>(static_cast<int>(rng() % 4000) - 1000) / 3.0f; };
      regions["r" + std::to_string(k)] = Rect{f(), f(), f(), f()};
    }
    std::string text;
    if (rng() % 4 == 0 && !regions.empty()) {
      text = regions.begin()->first;
    } else {
      // 21 is the length of the alphabet above; the two must change together.
      for (unsigned n = rng() % 24; n > 0; --n) text.push_back(alphabet[rng() % 21]);
    }
    // Either side may be 0, and then no region can fit: a success needs a width and height of at
    // least 1 that stay within the window.
    const std::uint32_t w = rng() % 3000, h = rng() % 3000;
    // From 0.5 to 4.0 in steps of a half.
    const float ppp = 0.5f + static_cast<float>(rng() % 8) / 2.0f;
    const TextResult<PixelRect> r = parse_region(text, regions, w, h, ppp);
    if (r.ok()) {
      const PixelRect& p = r.value();
      ASSERT_GE(p.width, 1u) << text;
      ASSERT_GE(p.height, 1u) << text;
      // Added in 64 bits, so that a position near the 32-bit limit cannot wrap round and pass.
      ASSERT_LE(std::uint64_t{p.x} + p.width, w) << text;
      ASSERT_LE(std::uint64_t{p.y} + p.height, h) << text;
    } else {
      // The first error goes on with the names of the regions, so only its beginning is compared;
      // the second is compared whole.
      ASSERT_TRUE(r.message().starts_with("no region \"" + text + "\" on screen") ||
                  r.message() == "the region \"" + text + "\" is outside the window")
          << r.message();
    }
  }
}

// [SECTION] Screenshots

struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};
// Always asks for four channels, so a pixel is four bytes whatever the file holds. A file that
// cannot be read gives sizes of 0 and no bytes, which is why callers check the sizes before
// indexing. The pixels are copied so that the library's buffer can be freed here.
Decoded decode_png(const fs::path& path) {
  Decoded d;
  int channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &d.width, &d.height, &channels, 4);
  if (pixels != nullptr) {
    d.rgba.assign(pixels, pixels + std::size_t(d.width) * d.height * 4);
    stbi_image_free(pixels);
  }
  return d;
}

TEST_F(RunnerTest, ScreenshotsAreSavedWhereTheStepSays) {
  const fs::path dir = fresh_folder("zu-shots");
  // A folder inside the fresh one: the steps have to make it, and "parts" below it, on their own.
  out_folder = (dir / "out").string();
  app_->renderer = 2;  // OpenGL ES
  const std::string absolute = (dir / "abs.png").string();
  plan({"screenshot parts/a.png", "screenshot cut.png 10,20,300,200", "screenshot " + absolute});
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), 4u);
  const std::string a = (dir / "out" / "parts" / "a.png").string(), cut = (dir / "out" / "cut.png").string();
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"screenshot parts/a.png","ok":true,"file":")~" + a +
                          R"~(","width":1280,"height":800,"renderer":"gl"})~");
  EXPECT_EQ(parse(lines[1]).string_member("file"), cut);
  EXPECT_EQ(parse(lines[2]).string_member("file"), absolute);
  // Every test pixel tells its own place, so reading a few bytes is enough to show that rows,
  // columns and the cut's offset are right. Column 300 wraps to a red byte of 300 - 256 = 44.
  const Decoded whole = decode_png(a), part = decode_png(cut);
  ASSERT_EQ(whole.width, 1280);
  ASSERT_EQ(whole.height, 800);
  // Row 5, column 300: red is the column, green the row.
  EXPECT_EQ(whole.rgba[(5 * 1280 + 300) * 4], 300 % 256);
  EXPECT_EQ(whole.rgba[(5 * 1280 + 300) * 4 + 1], 5);
  ASSERT_EQ(part.width, 300);
  ASSERT_EQ(part.height, 200);
  EXPECT_EQ(part.rgba[0], 10);  // the cut starts at column 10, row 20
  EXPECT_EQ(part.rgba[1], 20);
  EXPECT_TRUE(fs::exists(absolute));
  fs::remove_all(dir);
}

TEST_F(RunnerTest, ScreenshotFailures) {
  const fs::path dir = fresh_folder("zu-shot-fail");
  out_folder = dir.string();
  // An unknown kind of file: nothing is written.
  plan({"screenshot a.xyz"});
  ASSERT_TRUE(run_out());
  EXPECT_EQ(parse(lines[0]).string_member("error"),
            "could not save " + (dir / "a.xyz").string() + ": the file name does not end in .png, .bmp, .tga, .jpg or .jpeg");
  EXPECT_TRUE(fs::is_empty(dir));
  // A region nobody drew.
  lines.clear();
  plan({"screenshot a.png nowhere"});
  ASSERT_TRUE(run_out());
  EXPECT_TRUE(parse(lines[0]).string_member("error").starts_with("no region \"nowhere\" on screen: give x,y,w,h in pixels or one of "))
      << lines[0];
  // No picture for 20 s; one that came before the request does not count.
  lines.clear();
  give_pictures = false;
  // The host goes on counting across the plans of this test, so the check below needs the count
  // from before.
  const int asked = host_->pictures_asked;
  plan({"screenshot b.png"});
  for (int i = 0; i < 8; ++i) tick(20ms);  // settled: the picture is asked for
  ASSERT_EQ(host_->pictures_asked, asked + 1);
  // Twenty seconds pass without a reply, and the tick after them brings the failure and the
  // closing line.
  for (int s = 1; s <= 20; ++s) {
    tick(1s);
    ASSERT_TRUE(lines.empty()) << s;
  }
  tick(1s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"screenshot b.png","ok":false,"error":"the renderer gave no picture of the window"})~");
  lines.clear();
  plan({"screenshot c.png"});
  for (int i = 0; i < 7; ++i) tick(20ms);  // settling
  // tick() gives no pictures at this point, so this is put in by hand. If the step used it, c.png
  // would be written and the error below would not come.
  app_->window_picture = test_picture(1280, 800);  // arrives before the request
  tick(20ms);
  ASSERT_TRUE(run_out(100, 1s));
  EXPECT_EQ(parse(lines[0]).string_member("error"), "the renderer gave no picture of the window");
  EXPECT_FALSE(fs::exists(dir / "c.png"));
  fs::remove_all(dir);
}

// [SECTION] Recorded steps

TEST_F(RunnerTest, ARecordingStartsFromAPictureAndGetsTheNarrationSettings) {
  const fs::path dir = fresh_folder("zu-rec");
  out_folder = dir.string();
  std::optional<RecordingRequest> asked;
  starter = [&](RecordingRequest request) -> TextResult<std::unique_ptr<RunRecorder>> {
    auto rec = std::make_unique<FakeRecorder>();
    rec->log = &recorded;
    // Takes the rate from the request, so that the seconds come out right: a wait of 1000 ms adds
    // 25 frames, and 25 / 25 is the 1.0 in the second reply.
    rec->rate = request.fps;
    asked = std::move(request);
    return std::unique_ptr<RunRecorder>(std::move(rec));
  };
  ScriptRunner& r = plan({"record start videos/v.mp4 25", "wait 1000", "record stop"});
  // Set on the runner before its first frame, and found again as the hold in the recorder's
  // request.
  r.default_hold = 2.0f;
  ASSERT_TRUE(run_out());
  ASSERT_TRUE(asked.has_value());
  const std::string path = (dir / "videos" / "v.mp4").string();
  EXPECT_EQ(asked->path, path);
  EXPECT_EQ(asked->fps, 25u);
  EXPECT_FLOAT_EQ(asked->hold, 2.0f);
  EXPECT_EQ(asked->first.width, 1280u);
  EXPECT_TRUE(fs::is_directory(dir / "videos"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], R"~({"step":1,"action":"record start videos/v.mp4 25","ok":true,"recording":")~" + path +
                          R"~(","width":1280,"height":800,"fps":25,"video_seconds":0.0})~");
  EXPECT_EQ(lines[1], R"~({"step":2,"action":"wait 1000","ok":true,"video_seconds":1.0})~");
  EXPECT_EQ(lines[2], R"~({"step":3,"action":"record stop","ok":true,"recording":"tour.mp4"})~");
  // The narration settings arrive before anything is recorded, and the timed wait is not followed
  // by a hold.
  EXPECT_EQ(recorded.calls, (std::vector<std::string>{"narration settings", "wait 1000"}));
  fs::remove_all(dir);
}

TEST_F(RunnerTest, ThePointerTravelsThenTheSearchIsTyped) {
  tick();  // the first layout records the regions
  ScriptRunner& r = plan({"search a b c"});
  record(r);
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), 3u);  // the reply, the recording's, the closing line
  EXPECT_TRUE(lines[0].starts_with(R"~({"step":1,"action":"search a b c","ok":true,"results":)~")) << lines[0];
  // 21 frames of travel from (0.5, 0.62), eased, ending on the target.
  ASSERT_GE(recorded.positions.size(), 32u);
  // The easing is t * t * (3 - 2t) with t = 1/21 for the first of the 21 frames, hence the 441 =
  // 21 * 21. The first frame covers about 0.7 percent of the way from the start to the target.
  EXPECT_NEAR(recorded.positions[0].first, 0.5f + (recorded.positions[20].first - 0.5f) * (3 - 2 / 21.0f) / 441.0f, 1e-5);
  const Rect box = app_->last_screen.regions.at("search_box");
  // The target is not the middle of the box but 86 percent across and 60 percent down, given as a
  // fraction of the 1280 x 800 window.
  EXPECT_NEAR(recorded.positions[20].first, (box.left + box.width() * 0.86f) / 1280.0f, 2e-3);
  EXPECT_NEAR(recorded.positions[20].second, (box.top + box.height() * 0.6f) / 800.0f, 2e-3);
  ASSERT_GE(recorded.calls.size(), 2u);
  // Frames 0 to 20 are the travel, so the click falls on frame 21. Its coordinates depend on the
  // layout, so it is checked by its two ends and then taken out before the rest is compared
  // exactly.
  EXPECT_TRUE(recorded.calls[1].starts_with("click ") && recorded.calls[1].ends_with(" 21")) << recorded.calls[1];
  recorded.calls.erase(recorded.calls.begin() + 1);
  // One picture and hold for each typed prefix, "a", "a b" and "a b c", then a last picture held
  // for 1.2 seconds.
  const std::vector<std::string> expected = {
      "mark 10 63",
      "picture 1280x800", "hold 0.5333", "picture 1280x800", "hold 0.5333", "picture 1280x800", "hold 0.5333",
      "picture 1280x800", "hold 1.2000"};
  EXPECT_EQ(recorded.calls, expected);
  EXPECT_EQ(app_->search_text, "a b c");
}

TEST_F(RunnerTest, ASetOutOfViewIsScrolledToFirstAndRepliedOnce) {
  width = 700.0f;  // narrow: the page shows one tab at a time
  open_first_capability();
  app_->page()->tab = PageTab::Figures;  // the inputs are not on screen
  const std::string symbol = app_->page()->form.fields.front().symbol;
  ScriptRunner& r = plan({"set " + symbol + " 2"});
  record(r).pointer_on = false;
  // Does the work of run_out() by hand, because the computation waits in held_ until the test runs
  // it; without that the page could stay busy and the step would not settle.
  for (int i = 0; i < 400 && !finished(); ++i) {
    tick(50ms);
    held_.run_all();  // the computation the set starts
  }
  ASSERT_TRUE(finished());
  // Scrolling to the input adds no reply: the lines are the step's reply, the recording's stop and
  // the closing line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(parse(lines[0]).find("step")->number_text(), "1");
  ASSERT_GE(recorded.calls.size(), 4u) << ::testing::PrintToString(recorded.calls);
  EXPECT_EQ(recorded.calls.front(), "picture 700x800") << ::testing::PrintToString(recorded.calls);
  // The first picture and this short hold come from the scrolling; the longer hold at the end
  // shows the result.
  EXPECT_EQ(recorded.calls[1], "hold 0.4000");
  EXPECT_EQ(recorded.calls.back(), "hold 1.2000");
  EXPECT_EQ(app_->page()->last_edited_input, symbol);
}

TEST_F(RunnerTest, VideoStepsWhileRecording) {
  const struct {
    std::string step;
    // The last call the step makes. Pixel regions arrive as fractions of the window: 128 of 1280
    // and 80 of 800 give 0.1, 640 of 1280 and 400 of 800 give 0.5. A title with narration lasts
    // the double's 4.2 seconds, one with its own seconds lasts those.
    std::string call;
    std::string reply_keys;
  } cases[] = {
      {"caption \"a b c d e\"", "caption a b c d e 2.9231", ""},
      {R"~({"action": "caption", "text": "hello", "seconds": 4})~", "caption hello 4.0000", ""},
      {"chapter Intro", "chapter Intro", ""},
      {R"~({"action": "narrate", "text": "Hello there", "caption": "Hi", "block": true})~", "narrate Hello there|Hi|true",
       R"~(,"seconds":4.2)~"},
      {R"~({"action": "title", "title": "Weirs", "subtitle": "flow", "narrate": "About weirs"})~", "title Weirs|flow|Weirs 4.2000",
       R"~(,"seconds":4.2)~"},
      {R"~({"action": "title", "title": "Weirs", "seconds": 6})~", "title Weirs||Weirs 6.0000", ""},
      {"zoom out", "zoom out 0.9000", ""},
      {"zoom 128,80,640,400", "zoom 0.100000 0.100000 0.500000 0.500000 0.9000", ""},
      {R"~({"action": "highlight", "region": "0,0,1280,800", "seconds": 2})~", "highlight 0.000000 0.000000 1.000000 1.000000 2.0000", ""},
  };
  for (const auto& c : cases) {
    lines.clear();
    recorded = {};
    ScriptRunner& r = plan({c.step});
    record(r);
    ASSERT_TRUE(run_out()) << c.step;
    ASSERT_EQ(lines.size(), 3u) << c.step;
    const JsonValue v = parse(lines[0]);
    EXPECT_TRUE(v.find("ok")->as_bool()) << lines[0];
    // Only the last call is compared, which leaves room for calls made before it.
    EXPECT_EQ(recorded.calls.back(), c.call) << c.step;
    // Requires the extra keys directly before "video_seconds"; where there are none it checks that
    // this key is present.
    EXPECT_NE(lines[0].find(c.reply_keys + ",\"video_seconds\""), std::string::npos) << lines[0];
  }
  // A failed step leaves the recording running.
  lines.clear();
  recorded = {};
  ScriptRunner& r = control();
  record(r);
  send("highlight nowhere");
  send("wait 100");
  channel->close_sender();
  ASSERT_TRUE(run_out());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(parse(lines[0]).find("ok")->as_bool());
  EXPECT_TRUE(parse(lines[1]).find("ok")->as_bool());
  // The one end belongs to the closed input. Had the failed highlight stopped the recording, the
  // wait after it would have run without one and no stop line would make up the three.
  EXPECT_EQ(recorded.finished, 1);
}

// [SECTION] Reply helpers

TEST(ReplyHelpers, VideoSecondsToTheThousandth) {
  // Rounded to three decimals: 7 / 120 = 0.0583 gives 0.058 and 1 / 2000 = 0.0005 goes up to
  // 0.001. A rate of 0 counts as one frame a second instead of dividing by zero.
  const struct {
    std::uint64_t frames;
    std::uint32_t fps;
    double seconds;
  } cases[] = {{45, 30, 1.5}, {1, 3, 0.333}, {2, 3, 0.667}, {10, 0, 10.0}, {1, 2000, 0.001}, {0, 30, 0.0}, {7, 120, 0.058}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(video_seconds(c.frames, c.fps), c.seconds) << c.frames << "/" << c.fps;
  EXPECT_EQ(json_write(file_reply("a b.png")), R"~({"file":"a b.png"})~");
  EXPECT_EQ(json_write(recording_reply(JsonValue::string("v.mp4"))), R"~({"recording":"v.mp4"})~");
  // A relative name goes below the output folder and an absolute one is left as it is.
  EXPECT_EQ(resolve_output_path("out", "a/b.png"), "out/a/b.png");
  EXPECT_EQ(resolve_output_path("out", "/tmp/b.png"), "/tmp/b.png");
}

// [SECTION] The reader thread

// Everything the reader sends for the bytes, written by a thread of the
// test's (a pipe holds less than a long line).
std::vector<ControlMessage> read_all(const std::string& bytes, std::vector<std::string>* notes = nullptr) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    std::size_t at = 0;
    while (at < bytes.size()) {
      // A pipe may take fewer bytes than offered, so the loop goes on from where the last write
      // stopped.
      const ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
  });
  auto channel = std::make_shared<ControlChannel>();
  int wakes = 0;
  // Runs on this thread and returns when the input ends, which happens once the writer has closed
  // its end of the pipe.
  control_input_reader(fds[0], channel, [&] { ++wakes; }, [&](std::string_view why) {
    if (notes != nullptr) notes->emplace_back(why);
  });
  writer.join();
  ::close(fds[0]);
  std::vector<ControlMessage> out;
  for (;;) {
    ControlChannel::Received r = channel->try_receive();
    if (auto* m = std::get_if<ControlMessage>(&r)) {
      out.push_back(std::move(*m));
      continue;
    }
    // After the last message the channel must say that it is closed; one that was merely empty
    // would mean the reader returned without ending the input.
    EXPECT_TRUE(std::holds_alternative<ControlChannel::Closed>(r));
    break;
  }
  // Each message needs at least one wake, or the window could sleep through it.
  EXPECT_GE(wakes, static_cast<int>(out.size()));
  return out;
}

TEST(ControlInput, LinesAndTheirFaults) {
  // Begins with a character of two bytes. The reply text expected below is that character and 79
  // more, so the cut is made after 80 characters and does not split one in the middle.
  const std::string long_line = "é" + std::string(2 * 1024 * 1024, 'x');
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> texts;
    std::vector<std::string> errors;  // "" for a line
  } cases[] = {
      {"crlf", "home\r\n", {"home"}, {""}},
      {"blank lines and a last line without its end", "a\n\nb", {"a", "", "b"}, {"", "", ""}},
      {"one carriage return removed", "x\r\r\n", {"x\r"}, {""}},
      {"nothing", "", {}, {}},
      {"a long line is skipped",
       long_line + "\nnext\n",
       {"é" + std::string(79, 'x'), "next"},
       {"the line is longer than 1048576 bytes", ""}},
      {"exactly at the bound", std::string(kControlLineLimit, 'y') + "\n", {std::string(kControlLineLimit, 'y')}, {""}},
      {"not UTF-8 ends the input as its end does", "home\nab\xff" "c\nquit\n", {"home"}, {""}},
      {"a lone surrogate ends it too", "\xed\xa0\x80\nhome\n", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> notes;
    const std::vector<ControlMessage> got = read_all(c.bytes, &notes);
    // The expected note is chosen by the case's name: one with the word "ends" in it must produce
    // the UTF-8 note and the others none. Keep this in mind when naming a new case.
    const bool ends_early = std::string_view(c.name).find("ends") != std::string_view::npos;
    EXPECT_EQ(notes, ends_early ? std::vector<std::string>{"standard input is not valid UTF-8; control mode ends"}
                                : std::vector<std::string>{})
        << c.name;
    ASSERT_EQ(got.size(), c.texts.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.texts[i]) << c.name << " " << i;
      EXPECT_EQ(got[i].error.value_or(""), c.errors[i]) << c.name << " " << i;
    }
  }
}

TEST(ControlInput, AReadErrorEndsTheInputAsItsEndDoes) {
  auto channel = std::make_shared<ControlChannel>();
  std::vector<std::string> notes;
  // -1 is never an open descriptor, so the first read fails at once. The wake callback is left
  // null, which the reader accepts.
  control_input_reader(-1, channel, nullptr, [&](std::string_view why) { notes.emplace_back(why); });
  EXPECT_TRUE(std::holds_alternative<ControlChannel::Closed>(channel->try_receive()));
  EXPECT_EQ(notes, std::vector<std::string>{"could not read standard input: Bad file descriptor (os error 9); control mode ends"});
}

// [SECTION] Fuzz: random input to a running session

TEST_F(RunnerTest, EveryNonBlankLineGetsOneReply) {
  const fs::path dir = fresh_folder("zu-control-fuzz");
  out_folder = dir.string();
  std::mt19937 rng(20261214);
  // Valid commands, failing ones, broken JSON and blank lines. "quit" is left out on purpose from
  // the counting's point of view: nothing is read after it, and the lines that follow would get no
  // reply.
  const std::vector<std::string> pieces = {
      "home", "search weir", "choose 2", "open civil_engineering/critical_depth_rectangular", "set b 1.2 m",
      "find yc", "compute", "reset", "tab figures", "figure 2", "enlarge 1", "next figure", "close", "about",
      "theme toggle", "nav hide", "scroll inputs down", "resize 900x700", "wait 30", "wait idle", "state",
      "state s.json", "caption hello", "record stop", "do something", "copy answer", "{\"action\":\"home\"}",
      "{\"action\":\"set\",\"input\":\"Q\",\"value\":\"x\"}", "\"search pipe\"", "{oops", "{\"action\":7}",
      "[1,2]", "\"unterminated", "   ", "", "\t", "séarch ünïcode", "zoom", "\xe2\x80\x8f", "wait -1",
      "resize 1x1", "open nothing/at_all", "set", "\"\"", "{}", "enlarge 99999999999999999999"};
  for (int round = 0; round < 6; ++round) {
    lines.clear();
    control();
    std::string bytes;
    const int count = 15 + static_cast<int>(rng() % 25);
    for (int i = 0; i < count; ++i) {
      // Seven lines in ten come from the list, two are printable ASCII, and the last is random
      // bytes in odd rounds and empty in even ones.
      const unsigned pick = rng() % 10;
      std::string line;
      if (pick < 7) {
        line = pieces[rng() % pieces.size()];
      } else if (pick < 9) {
        for (unsigned n = rng() % 40; n > 0; --n) line.push_back(static_cast<char>(32 + rng() % 95));
      } else if (round % 2 == 1) {
        // May contain line feeds and so become several lines, which is why the expected number is
        // worked out from the finished bytes and not from count.
        for (unsigned n = rng() % 12; n > 0; --n) line.push_back(static_cast<char>(rng() % 256));
      }
      if (rng() % 50 == 0) line += std::string(kControlLineLimit + rng() % 100, 'z');
      bytes += line;
      bytes += (rng() % 3 == 0) ? "\r\n" : "\n";
    }
    // What the reader and the runner must make of the bytes: every line that
    // is not blank, up to the first one that is not UTF-8 (which ends the
    // input unanswered).
    std::size_t expected = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(start, end - start);
      start = end + 1;
      // A line over the limit is one reply whatever else it holds, so the length is looked at
      // before the UTF-8 check that would stop the count.
      if (line.size() > kControlLineLimit) {
        ++expected;
        continue;
      }
      // One carriage return is removed, as the reader does, before the line is judged blank or
      // not.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!is_well_formed_utf8(line)) break;
      if (!trim_white_space(line).empty()) ++expected;
    }
    // The bytes go through the real reader first, and its messages are then passed to the runner's
    // own channel, so one count checks both halves.
    const std::vector<ControlMessage> messages = read_all(bytes);
    for (const ControlMessage& m : messages) ASSERT_TRUE(channel->send(m));
    channel->close_sender();
    // Two seconds a frame carry the run quickly past waits and time limits, and the large frame
    // limit leaves room for a long round.
    ASSERT_TRUE(run_out(200000, 2s)) << "round " << round;
    ASSERT_EQ(lines.size(), expected) << "round " << round;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const JsonValue v = parse(lines[i]);
      ASSERT_TRUE(v.is_object()) << lines[i].substr(0, 200);
      EXPECT_EQ(v.find("step")->number_text(), std::to_string(i + 1)) << "round " << round;
    }
    // Back to a fresh window for the next round.
    app_.reset();
    make();
    width = 1280.0f;
    height = 800.0f;
  }
  fs::remove_all(dir);
}

} // namespace
} // namespace zu::desktop::automation
