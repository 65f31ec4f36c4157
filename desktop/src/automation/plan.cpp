//===- plan.cpp - Script files and the plans of the command line ----------===//

#include "automation/plan.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "process/command_line.h"

namespace zu::desktop::automation {

using process::has_flag;
using process::option_value;
using process::parse_scale;
using process::parse_size;

namespace {

// Returned for a "record" value that is neither a string nor an object; a faulty "fps" brings
// parse_fps's own message instead.
constexpr std::string_view kRecordMessage = "\"record\" is a file name or {\"file\": ..., \"fps\": ...}";
constexpr std::string_view kScaleMessage =
    "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)";

// A plain string sets the file name and leaves the other settings at their defaults. In the object
// form "file", "hold", "pointer" and "frames" count only when they have the expected type;
// otherwise the default stays and no error is given.
TextResult<RecordSettings> read_record(const JsonValue& v) {
  RecordSettings r;
  if (v.is_string()) {
    r.file = v.as_string();
    return r;
  }
  if (!v.is_object()) return error_text(std::string(kRecordMessage));
  if (const JsonValue* file = v.find("file"); file != nullptr && file->is_string()) r.file = file->as_string();
  // The number 25 reaches the reader as 25; a string keeps its quotes and fails.
  if (const JsonValue* fps = v.find("fps")) r.fps = TRY(action::parse_fps(json_write(*fps)));
  if (const JsonValue* hold = v.find("hold"); hold != nullptr && hold->is_number()) {
    // Out-of-range values are pulled in, not refused: -3 becomes 0 and 1000 becomes 600. The
    // fallback 1.2 repeats the default of RecordSettings::hold, so change the two together.
    const double x = json_number_to_double(hold->number_text()).value_or(1.2);
    r.hold = static_cast<float>(std::clamp(x, 0.0, 600.0));
  }
  if (const JsonValue* pointer = v.find("pointer"); pointer != nullptr && pointer->is_bool())
    r.pointer = pointer->as_bool();
  if (const JsonValue* frames = v.find("frames"); frames != nullptr && frames->is_bool())
    r.frames = frames->as_bool();
  return r;
}

TextResult<float> read_scale(const JsonValue& v) {
  // Unlike "hold", a scale outside the range is refused, not clamped: 0.5 and 4 pass, 4.5 does
  // not. A string such as "1.5" ends at the same message.
  if (v.is_number()) {
    const std::optional<double> x = json_number_to_double(v.number_text());
    if (x && std::isfinite(*x) && *x >= 0.5 && *x <= 4.0) return static_cast<float>(*x);
  }
  return error_text(std::string(kScaleMessage));
}

// The settings of the object form, in their fixed order, so that a script
// with several faults reports the first of them.
TextResult<bool> read_settings(const JsonValue& o, Plan& plan) {
  if (const JsonValue* size = o.find("size"); size != nullptr && size->is_string()) {
    const action::Size s = TRY(action::parse_size(size->as_string()));
    plan.size = std::pair{s.width, s.height};
  }
  if (const JsonValue* theme = o.find("theme"); theme != nullptr && theme->is_string()) {
    // Called only for its check: the parsed choice is dropped and the lower-cased text is stored,
    // so "Dark" is kept as "dark".
    TRY(action::parse_theme_choice(theme->as_string()));
    plan.theme = action::ascii_lower(theme->as_string());
  }
  if (const JsonValue* renderer = o.find("renderer"); renderer != nullptr && renderer->is_string())
    plan.renderer = renderer->as_string();
  // Copied whatever its JSON type; nothing here checks it.
  if (const JsonValue* narration = o.find("narration")) plan.narration = *narration;
  if (const JsonValue* record = o.find("record")) plan.record = TRY(read_record(*record));
  if (const JsonValue* scale = o.find("scale")) plan.scale = TRY(read_scale(*scale));
  return true;
}

bool is_comment(const JsonValue& v) {
  if (!v.is_string()) return false;
  // Leading white space may indent a remark; trimming the end changes nothing here.
  return action::trim(v.as_string()).starts_with('#');
}

} // namespace

// All or nothing: the first fault returns its message and the partly filled plan is dropped.
// Settings are read before "steps" is looked up, so a bad size is reported even when the list is
// missing too.
TextResult<Plan> parse_script(std::string_view text) {
  const JsonRead read = json_parse(text);
  if (!read.ok()) return error_text(fmt::format("the script is not valid JSON: {}", json_error_text(read.error())));
  const JsonValue& top = read.value();
  Plan plan;
  // Points into the parsed document instead of copying the list, so `read` must outlive the loop
  // below.
  const JsonValue* steps = nullptr;
  if (top.is_array()) {
    steps = &top;
  } else if (top.is_object()) {
    TRY(read_settings(top, plan));
    steps = top.find("steps");
    if (steps == nullptr || !steps->is_array()) return error_text("the script has no \"steps\" list");
  } else {
    return error_text("a script is a list of actions or an object with \"steps\"");
  }
  const std::vector<JsonValue>& items = steps->items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (is_comment(items[i])) continue;  // still counted
    TextResult<action::Step> step = action::parse_action_json(items[i]);
    // The number is the position in the list, remarks included: a remark, a good step and a faulty
    // one give "step 3".
    if (!step.ok()) return error_text(fmt::format("step {}: {}", i + 1, step.message()));
    plan.steps.push_back(std::move(step).value());
  }
  return plan;
}

// Does not ask whether --record was given: without it the file name is just empty, so callers test
// for the option first. Hold and pointer have no option here and keep their defaults.
RecordSettings record_options(const std::vector<std::string>& args) {
  RecordSettings r;
  r.file = option_value(args, "--record").value_or("");
  r.fps = process::parse_fps(option_value(args, "--fps"));
  r.frames = has_flag(args, "--frames");
  return r;
}

// A --size or --scale that does not parse leaves the script's value in place, while --theme and
// --renderer are taken over unchecked.
void merge_command_line(Plan& plan, const std::vector<std::string>& args) {
  if (const auto size = option_value(args, "--size"))
    if (const auto s = parse_size(*size)) plan.size = *s;
  if (const auto theme = option_value(args, "--theme")) plan.theme = *theme;
  if (const auto scale = option_value(args, "--scale"))
    if (const auto s = parse_scale(*scale)) plan.scale = *s;
  if (const auto renderer = option_value(args, "--renderer")) plan.renderer = *renderer;
  // Without --record the script's recording stays as it is; --fps or --frames alone change
  // nothing.
  if (!option_value(args, "--record")) return;
  RecordSettings line = record_options(args);
  if (plan.record) {
    // Tests for the option itself because line.fps holds a number either way. A script at 60
    // without --fps stays at 60.
    if (!option_value(args, "--fps")) line.fps = plan.record->fps;
    line.hold = plan.record->hold;
    line.pointer = plan.record->pointer;
    line.frames = line.frames || plan.record->frames;
  }
  plan.record = std::move(line);
}

Plan do_plan(const std::string& sentence, const std::vector<std::string>& args) {
  const bool only_plan = has_flag(args, "--plan");
  Plan plan;
  // The second field says whether the planned actions are also run; with --plan it is false.
  plan.steps.push_back(action::plain_step(action::Do{sentence, !only_plan}));
  if (!only_plan) {
    // Queued behind the sentence. The runner puts the sentence's actions in front of the remaining
    // plan, so the picture is taken after them.
    if (const auto file = option_value(args, "--screenshot"))
      plan.steps.push_back(action::plain_step(action::Screenshot{*file, std::nullopt}));
    if (option_value(args, "--record")) plan.record = record_options(args);
  }
  return plan;
}

Plan screenshot_plan(const std::string& file) {
  Plan plan;
  // No region means the picture is not cropped.
  plan.steps.push_back(action::plain_step(action::Screenshot{file, std::nullopt}));
  return plan;
}

} // namespace zu::desktop::automation
