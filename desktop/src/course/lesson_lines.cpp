//===- lesson_lines.cpp - What a lesson's run says in its reply lines --------===//

#include "course/lesson_lines.h"

#include <fmt/format.h>

namespace zu::desktop::course {

namespace {

// A step number the run wrote: a whole number from 1, as its text says.
std::optional<std::uint64_t> whole_step(const JsonValue* step) {
  if (step == nullptr || !step->is_number()) return std::nullopt;
  const std::string& text = step->number_text();
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value >= 1 ? std::optional<std::uint64_t>(value) : std::nullopt;
}

} // namespace

std::string LessonLines::step_words(const JsonValue* step, std::string_view action) {
  const std::optional<std::uint64_t> number = whole_step(step);
  if (!number) {
    // The stop of a recording the run ends early has no number of its own.
    if (step == nullptr && record_start_first_ && action.starts_with("record stop"))
      return fmt::format("after step {}", last_listed_);
    return fmt::format("step {}", step != nullptr ? json_write(*step) : "null");
  }
  const std::uint64_t run_step = *number;
  if (run_step == 1 && action.starts_with("record start")) record_start_first_ = true;
  // A step begun after the last one seen: one of a sentence's actions while
  // they are to come. A number seen before is the same step again (one run
  // again once its input is scrolled into view).
  if (run_step > last_step_) {
    if (to_come_ > 0) {
      --to_come_;
      ++added_;
    }
    last_step_ = run_step;
  }
  if (record_start_first_ && run_step == 1) return "before step 1";
  const std::uint64_t ahead = (record_start_first_ ? 1 : 0) + added_;
  const std::uint64_t listed = run_step > ahead ? run_step - ahead : 0;
  if (record_start_first_ && listed > listed_ && action.starts_with("record stop"))
    return fmt::format("after step {}", listed_);
  last_listed_ = std::max(last_listed_, listed);
  return fmt::format("step {}", listed);
}

void LessonLines::take(std::string_view line) {
  JsonRead read = json_parse(line);
  if (!read.ok()) return;
  const JsonValue& reply = read.value();
  if (const JsonValue* recording_reply = reply.find("recording");
      recording_reply != nullptr && recording_reply->find("frames") != nullptr)
    recording_ = *recording_reply;
  const std::string action = reply.string_member("action");
  const std::string words = step_words(reply.find("step"), action);
  // A sentence that runs its plan: its actions are the steps that follow.
  if (const JsonValue* plan = reply.find("plan"), *runs = reply.find("runs");
      plan != nullptr && plan->is_array() && runs != nullptr && runs->is_bool() && runs->as_bool())
    to_come_ = plan->items().size();
  const JsonValue* ok = reply.find("ok");
  if (failure_ || ok == nullptr || !ok->is_bool() || ok->as_bool()) return;
  failure_ = fmt::format("{}: {} ({})", words, action, reply.string_member("error"));
}

} // namespace zu::desktop::course
