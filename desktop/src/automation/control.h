//===- control.h - Control lines in, reply lines out -----------------------===//
//
// Another program drives the window through the process's standard streams:
// one command a line in, one JSON reply a line out. The lines are read on a
// thread of their own ("control-input") and handed to the window's thread
// through a channel, so the window never waits on its input; the replies are
// written by the window's thread, each flushed whole under the output lock.
//
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "action/steps.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::automation {

// A control line longer than this is answered with a failure and skipped;
// the reader never keeps more of it than this.
inline constexpr std::size_t kControlLineLimit = 1048576;

// One message of the channel: a line without its line end, or a line too
// long to take, already answered by its message.
struct ControlMessage {
  std::string text;
  std::optional<std::string> error;
};

// Lines from the reader thread (the one sender) to the runner (the one
// receiver), never lost or reordered. Dropping the sender closes it.
class ControlChannel {
 public:
  struct Empty {};
  struct Closed {};
  using Received = std::variant<ControlMessage, Empty, Closed>;

  // Never blocks.
  Received try_receive();
  // False once the receiver has gone: the reader stops.
  bool send(ControlMessage message);
  void close_sender();
  void drop_receiver();

 private:
  std::mutex mutex_;
  std::deque<ControlMessage> queue_;
  bool sender_closed_ = false;
  bool receiver_gone_ = false;
};

// Reads fd line by line until its end, a read error, a line that is not
// UTF-8, or a receiver that has gone; sends each line (its "\n" and one "\r"
// before it removed) and then calls `wake` so that the window takes it
// promptly. Closes the sender on the way out. A read error and a line that
// is not UTF-8 end the input as its end does (nothing of that line is sent):
// the driving program sees control mode end, and the exit status is not
// touched. The reason goes to `note` (standard error in the program).
using ControlNote = std::function<void(std::string_view)>;
void control_input_reader(int fd, std::shared_ptr<ControlChannel> channel, const std::function<void()>& wake,
                          const ControlNote& note = {});

// The step a control line asks for: JSON when it begins with "{" or a double
// quote, else the text form (no hold, wait on). The line is already trimmed
// and not empty.
TextResult<action::Step> read_control_line(std::string_view line);

// [SECTION] Replies

// What a finished step hands the reply writer: a failure message, or
// success with no keys or with a map of extra keys (a JSON object).
struct StepResult {
  std::optional<std::string> error;
  JsonValue keys;  // null or an object

  static StepResult ok(JsonValue keys = {}) { return StepResult{std::nullopt, std::move(keys)}; }
  static StepResult failure(std::string message) { return StepResult{std::move(message), {}}; }
};

JsonValue file_reply(std::string_view path);
JsonValue recording_reply(JsonValue value);

// Frames written over the frames a second (0 counts as 1), to the nearest
// thousandth (halves away from zero).
double video_seconds(std::uint64_t frames, std::uint32_t fps);

// Where reply lines go: the process's standard output, each line written
// and flushed under one lock. Tests collect them instead. False when the
// line did not arrive (said on standard error by the writer).
using ReplyWriter = std::function<bool(std::string_view line)>;
ReplyWriter standard_output_writer();

} // namespace zu::desktop::automation
