//===- plan.h - Script files and the plans of the command line -------------===//
//
// A run of automation is a Plan: the steps and how the window is set up for
// them. A script file is read whole before the window opens, so that a fault
// stops the program with the step's number before anything has run.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "action/steps.h"
#include "narrate/narration_settings.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::automation {

// How a run is recorded: a script's "record", or the command line's --record.
struct RecordSettings {
  std::string file;
  std::uint32_t fps = 30;
  double hold = 1.2;  // seconds
  bool pointer = true;
  bool frames = false;
};
// The settings of a run with --record: its file, --fps, and --frames.
RecordSettings record_options(const std::vector<std::string>& args);

struct Plan {
  std::vector<action::Step> steps;
  std::optional<std::pair<float, float>> size;
  std::optional<std::string> theme;     // ASCII lower case
  std::optional<std::string> renderer;  // as written; start-up validates it
  std::optional<float> scale;           // 0.5 to 4
  std::optional<JsonValue> narration;   // as written
  // Read from `narration` at start-up, the cache completed; none until then.
  std::optional<narrate::NarrationSettings> narration_settings;
  std::optional<RecordSettings> record;
};

// How automation drives a window: a plan, or control mode without one.
struct AutomationSetup {
  std::optional<Plan> plan;
  std::string out_folder = ".";
};

// The whole text of a script file; the message is one line without the
// file's name.
TextResult<Plan> parse_script(std::string_view text);

// The command line over a script's plan: its size, theme, scale and renderer
// win; its recording replaces the script's but keeps the script's frames a
// second (unless --fps is given), hold and pointer, and keeps the frames
// folder when either asks for it.
void merge_command_line(Plan& plan, const std::vector<std::string>& args);

// --do: the sentence as one step (planned only with --plan), then the
// --screenshot when given without --plan; the --record applies unless --plan.
Plan do_plan(const std::string& sentence, const std::vector<std::string>& args);

// --screenshot alone: one picture of the window as it opens.
Plan screenshot_plan(const std::string& file);

} // namespace zu::desktop::automation
