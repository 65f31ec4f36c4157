//===- lesson_lines.h - What a lesson's run says in its reply lines ----------===//
//
// A lesson's run prints one JSON reply a line; the course watches them for
// the recording's reply and the first failed step. The run numbers every
// step it starts: the "record start" it puts before the lesson's steps
// (its step 1), the "record stop" it puts after them, and each action a
// sentence step runs after the sentence's own reply (its "plan", when the
// sentence "runs"). The lesson lists none of these, and its failures are
// told by the steps as it lists them, as its refusals before the run are:
// "step {n}", "before step 1" (the recording's start), "after step {last}"
// (its stop).
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zu/base/json.h"

namespace zu::desktop::course {

class LessonLines {
 public:
  // `listed`: how many steps the lesson lists.
  explicit LessonLines(std::size_t listed) : listed_(listed) {}
  // One reply line; a line that is not JSON changes nothing.
  void take(std::string_view line);
  // The last reply that carried a recording with its "frames".
  const std::optional<JsonValue>& recording() const { return recording_; }
  std::optional<JsonValue>& recording() { return recording_; }
  // The first failure: "{step words}: {action} ({error})".
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  std::string step_words(const JsonValue* step, std::string_view action);

  std::size_t listed_;
  std::optional<JsonValue> recording_;
  std::optional<std::string> failure_;
  // The run's step 1 was its own "record start": its numbers are one ahead.
  bool record_start_first_ = false;
  // The run's last step number seen, the steps sentences added up to it,
  // how many of the last sentence's are still to come, and the last step
  // as the lesson lists it.
  std::uint64_t last_step_ = 0, added_ = 0, to_come_ = 0, last_listed_ = 0;
};

} // namespace zu::desktop::course
