//===- steps.h - Steps written as JSON: scripts and control lines ----------===//
//
// A step is an action with two options of the run: how long a recording
// holds the result on screen, and whether the reply (and so the next step)
// waits for the window to go idle. A step is written either as a JSON string
// in the action's text form or as an object naming the action and giving its
// arguments by member. Every failure is a message for the script's writer.
//
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "action/action.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::action {

struct Step {
  // Made, copied and moved in steps.cpp alone: each copy or move of the
  // action's variant instantiates a constructor per kind at every depth of
  // the variant, far more code than the files that pass steps around need.
  Step();
  Step(Action action, std::optional<float> hold, bool wait);
  Step(const Step&);
  Step(Step&&) noexcept;
  Step& operator=(const Step&);
  Step& operator=(Step&&) noexcept;
  ~Step();

  Action action;
  std::optional<float> hold;  // seconds of video, 0 to 600; none: the run's default
  bool wait = true;
};

// A step with no hold of its own that waits for the window: what plans and
// command sentences make.
Step plain_step(Action action);

// One step from a JSON value (a string in the text form, or an object).
TextResult<Step> parse_action_json(const JsonValue& value);

// The first of the keys present with a string, number or boolean: a number
// gives its text exactly as written, a boolean "true" or "false". Null,
// arrays and objects count as absent.
std::optional<std::string> json_text_field(const JsonValue& object, std::initializer_list<std::string_view> keys);

// The text when it holds something besides white space (kept untrimmed).
std::optional<std::string> nonblank_text(std::optional<std::string> text);

// None for absent, empty or exactly "out" (zoom back out); else the region.
std::optional<std::string> zoom_region_text(std::optional<std::string> text);

// "index" or "number" as a whole number from 1, else a title.
TextResult<ItemRef> item_ref_json(const JsonValue& object);

} // namespace zu::desktop::action
