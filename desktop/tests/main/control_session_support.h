//===- control_session_support.h - A control session on the application's state, without a window ---===//
//
// The step runner in control mode with the program's own sentence reader,
// driven frame by frame on a window with no display: a line goes in as a
// control line, the worker jobs it starts run as the frames go, and its
// replies (and those of the steps its sentence became) come back up to the
// reply of a "wait idle" after it, whose state report is the window's once
// idle. What a control session of the program gives, in process.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "automation/control.h"
#include "automation/runner.h"
#include "intent/interpret.h"
#include "support/window_frame_support.h"
#include "zu/base/json.h"

namespace zu::desktop::testing {

// The replies of control lines (each line's own, then its steps') and the
// state once the window is idle.
struct LineReplies {
  std::vector<JsonValue> replies;
  JsonValue state;
};

class ControlSessionTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    make();
    channel_ = std::make_shared<automation::ControlChannel>();
    narrate::NarrationLookup quiet;
    quiet.piper_on_path = [] { return false; };
    automation::RunnerHooks hooks{
        // As the program reads a "do" or "plan" sentence.
        [](std::string_view sentence, const JsonValue& report) -> TextResult<automation::SentenceReading> {
          intent::SentenceOutcome outcome = intent::interpret_sentence(sentence, report);
          if (auto* message = std::get_if<intent::SentenceMessage>(&outcome)) return error_text(message->text);
          intent::SentencePlan& plan = std::get<intent::SentencePlan>(outcome);
          return automation::SentenceReading{std::move(plan.actions), std::move(plan.say), plan.what_if};
        },
        [](automation::RecordingRequest) -> TextResult<std::unique_ptr<automation::RunRecorder>> {
          return error_text("no recording in a control session of the tests");
        }};
    automation::ScriptRunner runner = automation::control_runner(channel_, ".", quiet, std::move(hooks));
    runner.write_line = [this](std::string_view line) {
      lines_.emplace_back(line);
      return true;
    };
    app_->runner = std::make_unique<automation::ScriptRunner>(std::move(runner));
    app_->automated = true;
  }

  // The lines in turn, then "wait idle": the replies of the lines and of
  // the steps their sentences became, and the idle state.
  LineReplies send(const std::vector<std::string>& lines) {
    const std::size_t first = lines_.size();
    for (const std::string& line : lines) EXPECT_TRUE(channel_->send(automation::ControlMessage{line, std::nullopt}));
    EXPECT_TRUE(channel_->send(automation::ControlMessage{"wait idle", std::nullopt}));
    LineReplies out;
    for (int frames = 0; frames < kMostFrames; ++frames) {
      held_.run_all();
      now_ += std::chrono::milliseconds(40);
      frame(1320, 860, {}, false, false, now_);
      for (std::size_t i = first + out.replies.size(); i < lines_.size(); ++i) {
        JsonRead read = json_parse(lines_[i]);
        EXPECT_TRUE(read.ok()) << lines_[i];
        if (!read.ok()) return out;
        JsonValue reply = std::move(read).value();
        if (reply.string_member("action") == "wait idle") {
          if (const JsonValue* state = reply.find("state")) out.state = *state;
          return out;
        }
        out.replies.push_back(std::move(reply));
      }
    }
    ADD_FAILURE() << "no idle reply after \"" << lines.back() << "\"";
    return out;
  }
  LineReplies send(const std::string& line) { return send(std::vector<std::string>{line}); }

  static constexpr int kMostFrames = 20000;
  std::shared_ptr<automation::ControlChannel> channel_;
  std::vector<std::string> lines_;
  Clock::time_point now_ = Clock::now();
};

} // namespace zu::desktop::testing
