//===- entry.cpp - The program's main routine and its command line --------===//

#include "main/entry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "automation/plan.h"
#include "automation/runner.h"
#include "course/course_runner.h"
#include "window/app_info.h"
#include "process/program_end.h"
#include "window/datafolder.h"
#include "window/fatal_signals.h"
#include "window/frame_watch.h"
#include "main/window_app.h"
#include "main/headless.h"
#include "main/launcher.h"
#include "window/renderer.h"
#include "narrate/narration_settings.h"
#include "process/command_line.h"
#include "process/output_lines.h"
#include "process/run_inputs.h"
#include "process/run_outputs.h"
#include "process/run_holds.h"
#include "process/run_records.h"
#include "process/processes.h"
#include "record/recorder.h"
#include "selftest/selftest.h"
#include "zu/base/text.h"
#include "zu/base/panic.h"
#include "zu/figures/chooser.h"

namespace zu::desktop {

using process::has_flag;
using process::option_value;
using process::parse_enlarge;
using process::parse_scale;
using process::parse_size;

std::string usage_text() {
  const std::string id = kAppId;
  return "usage: " + id +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] [--size WxH] [--renderer "
         "dx12|vulkan|gl|" +
         kPainterWord + "] [--screenshot file.png [--enlarge N]]\n" + "       " + id +
         " --script tour.json [--out <folder>] [--headless] [--record video.mp4 [--fps N] [--frames]]\n" + "       " +
         id + " --do \"open the BJT and set R1 to 120 ohm\" [--plan] [--open <model>/<capability>] [--headless]\n" +
         "       " + id + " --control [--out <folder>] [--headless]\n" + "       " + id +
         " --course course.json --out <folder> [--headless] [--only <lesson id>]\n" + "       " + id +
         " --selftest | --version\n";
}

namespace {

// The version comes first (also over --help): it needs no display, no
// window and no crash reports. Nothing when the run goes on.
// A text that does not reach standard output (a full disk, a closed pipe)
// is no answer: said on standard error, status 1.
std::optional<int> answer_without_window(const std::vector<std::string>& args) {
  const auto answer = [](std::string_view what, const std::string& text) {
    const std::optional<int> lost = process::write_output(stdout, text);
    if (!lost) return 0;
    process::report_lost_output(what, *lost);
    return 1;
  };
  if (has_flag(args, "-V") || has_flag(args, "--version")) return answer("the version line", version_line() + "\n");
  if (has_flag(args, "-h") || has_flag(args, "--help")) return answer("the usage text", usage_text());
  return std::nullopt;
}

void prepare_the_process() {
  // Checks of what figures show run without the figures' wall-clock window,
  // so that a busy machine cannot change which figures are drawn.
  if (const char* clock = std::getenv("ZUMIRA_FIGURE_CLOCK"); clock != nullptr && std::string_view(clock) == "off")
    figures::set_default_figure_clock(false);
  figures::set_figure_failure_log([](std::string_view line) { log_line(line); });
  // What a run makes half (temporaries) and the outside programs it starts
  // end with it, a course's lessons included.
  process::end_it_all_with_the_program();
  // A lesson's run writes what it makes on its course's record as well.
  process::take_run_records_from_parent();
  // A lesson's run keeps the files its course reads as inputs too, and
  // writes over none of the course's outputs.
  process::take_inputs_from_parent();
  process::take_outputs_from_parent();
  process::take_holds_from_parent();
  process::take_lesson_recording_from_parent();
  narrate::take_handed_cache();
  // The program's own file is an input: a step that named it would replace
  // the program of every later run, and of the lessons after this one.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) process::note_input_file(self);
  // The data folder holds what the program reads back (its fonts, its
  // renderer choice, its log): no file the user names goes there.
  const DataFolderChoice data =
      choose_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("TMPDIR"));
  (void)process::claim_output(data.path, "the data folder", true);
}

// A value the program cannot read is refused, never taken for another: an
// option given twice or without its value, a frame limit that is no number
// of seconds. The message, or nothing.
std::optional<std::string> unreadable_setting(const std::vector<std::string>& args) {
  if (std::optional<std::string> fault = process::command_line_fault(args)) return fault;
  const char* limit = std::getenv("ZUMIRA_FRAME_LIMIT");
  if (!frame_limit_from(limit))
    return fmt::format("ZUMIRA_FRAME_LIMIT={}: give the renderer's bound on a frame in seconds, a number above 0 "
                       "and at most 86400",
                       limit);
  return std::nullopt;
}

// A course opens no window in this process (each lesson is a child run of
// the program), so it never re-runs under xvfb-run itself.
int run_course_from(const std::vector<std::string>& args, const std::string& course_path) {
  std::vector<std::string> only;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--only") only.push_back(args[i + 1]);
  return course::run_course(course_path, option_value(args, "--out").value_or("course"), has_flag(args, "--headless"),
                            only);
}

LaunchOptions launch_options_from(const std::vector<std::string>& args) {
  LaunchOptions options;
  if (auto size = option_value(args, "--size")) options.size = parse_size(*size);
  options.theme = option_value(args, "--theme");
  if (auto scale = option_value(args, "--scale")) options.scale = parse_scale(*scale);
  options.renderer = option_value(args, "--renderer");
  options.open = option_value(args, "--open");
  options.ask = option_value(args, "--ask");
  if (auto enlarge = option_value(args, "--enlarge")) options.enlarge = parse_enlarge(*enlarge);
  return options;
}

// Read whole before the window opens: a fault (a missing file, a folder)
// stops the run with status 2 before any step has happened. The reader
// refuses texts beyond its size bound, so one byte more than that is enough
// to read (and /dev/zero ends).
Expected<automation::Plan, int> script_plan(const std::vector<std::string>& args, const std::string& script) {
  const Expected<std::string, int> text = process::read_input_file(script, JsonReadOptions{}.max_bytes + 1);
  if (!text.ok()) {
    (void)process::write_error_output("could not read the script " + script + ": " + std::strerror(text.error()) + "\n");
    return 2;
  }
  TextResult<automation::Plan> plan = automation::parse_script(text.value());
  if (!plan.ok()) {
    (void)process::write_error_output(script + ": " + plan.message() + "\n");
    return 2;
  }
  // Relative paths of the narration are the script's own, its clips go
  // with the run's outputs.
  TextResult<narrate::NarrationSettings> narration =
      narrate::read_narration_settings(plan.value().narration, std::filesystem::path(script).parent_path());
  if (!narration.ok()) {
    (void)process::write_error_output(script + ": narration: " + narration.message() + "\n");
    return 2;
  }
  narrate::default_cache(narration.value(), option_value(args, "--out").value_or("."));
  // A lesson's run speaks into the cache its course holds open.
  narrate::use_handed_cache(narration.value());
  plan.value().narration_settings = std::move(narration).value();
  automation::merge_command_line(plan.value(), args);
  return std::move(plan).value();
}

// Every file a plan names for writing: its recording with the recording's
// side files, its screenshots and state reports.
std::vector<std::filesystem::path> plan_outputs(const automation::Plan& plan, const std::string& out_folder) {
  std::vector<std::string> named;
  if (plan.record) named.push_back(plan.record->file);
  std::vector<std::string> videos = named;
  for (const action::Step& step : plan.steps) {
    if (const auto* shot = std::get_if<action::Screenshot>(&step.action)) named.push_back(shot->file);
    if (const auto* state = std::get_if<action::State>(&step.action); state != nullptr && state->file)
      named.push_back(*state->file);
    if (const auto* start = std::get_if<action::RecordStart>(&step.action)) videos.push_back(start->file);
  }
  std::vector<std::filesystem::path> outputs;
  for (const std::string& file : named)
    if (!file.empty()) outputs.emplace_back(automation::resolve_output_path(out_folder, file));
  for (const std::string& file : videos) {
    if (file.empty()) continue;
    for (std::filesystem::path& name :
         record::recording_names(automation::resolve_output_path(out_folder, file), false))
      outputs.push_back(std::move(name));
  }
  return outputs;
}

// The user's files are inputs, never outputs: a plan that names one of the
// files the run reads (its script, a pronunciation list, a course's file)
// for writing is refused before the window opens.
std::optional<std::string> plan_writes_an_input(const automation::Plan& plan, const std::string& out_folder) {
  for (const std::filesystem::path& output : plan_outputs(plan, out_folder)) {
    if (std::optional<process::InputFile> input = process::input_at(output))
      return process::input_clash_text(output, input->name);
  }
  return std::nullopt;
}

// The automation, the first that applies: a script, control mode, a
// command sentence, a screenshot; none for the window alone. A script that
// cannot be read gives the run's status.
Expected<std::shared_ptr<automation::AutomationSetup>, int> automation_from(const std::vector<std::string>& args) {
  auto setup = std::make_shared<automation::AutomationSetup>();
  setup->out_folder = option_value(args, "--out").value_or(".");
  if (const std::optional<std::string> script = option_value(args, "--script")) {
    setup->plan = TRY(script_plan(args, *script));
  } else if (has_flag(args, "--control")) {
    // Control mode has no plan.
  } else if (const std::optional<std::string> sentence = option_value(args, "--do")) {
    setup->plan = automation::do_plan(*sentence, args);
  } else if (const std::optional<std::string> file = option_value(args, "--screenshot")) {
    setup->plan = automation::screenshot_plan(*file);
    setup->out_folder = std::string(".");
  } else {
    return std::shared_ptr<automation::AutomationSetup>();
  }
  // A lesson's run writes every file of its steps in its lesson's folder
  // (its output folder), and records its own video into the folder its
  // course gave it for that.
  if (const std::optional<std::filesystem::path> recording = process::lesson_recording_folder()) {
    process::confine_step_files(setup->out_folder);
    if (setup->plan && setup->plan->record && !setup->plan->record->file.empty() &&
        !setup->plan->record->file.starts_with('/'))
      setup->plan->record->file = (*recording / setup->plan->record->file).string();
  }
  if (setup->plan && !setup->plan->narration_settings) {
    setup->plan->narration_settings.emplace();
    narrate::default_cache(*setup->plan->narration_settings, setup->out_folder);
  }
  if (setup->plan) {
    if (std::optional<std::string> clash = plan_writes_an_input(*setup->plan, setup->out_folder)) {
      (void)process::write_error_output(*clash + "\n");
      return 2;
    }
  }
  return setup;
}

// Where no display is named, the window cannot open, and trying costs a
// screenful: SDL tries each of its drivers for each renderer, and the
// Wayland client library prints its complaints as it goes. The run says
// so itself, in one line, and what runs it under a virtual display where
// that applies (an automated run). A driver the user names is SDL's to try
// (one that needs no display among them). Nothing where there is a display.
std::optional<std::string> no_display_message(bool automated) {
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) return std::nullopt;
  if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver != nullptr && *driver != '\0') return std::nullopt;
  std::string message = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  if (automated) message += "; --headless runs it under a virtual display";
  return message;
}

// The script's settings, the command line's already over them.
void take_plan_settings(LaunchOptions& options, const automation::Plan& plan) {
  if (plan.size) options.size = plan.size;
  if (plan.theme) options.theme = plan.theme;
  if (plan.scale) options.scale = plan.scale;
  if (plan.renderer) options.renderer = plan.renderer;
}

} // namespace

int run_main(const std::vector<std::string>& args) {
  if (const std::optional<int> answered = answer_without_window(args)) return *answered;
  if (const std::optional<std::string> unreadable = unreadable_setting(args)) {
    (void)process::write_error_output(*unreadable + "\n");
    return 2;
  }
  prepare_the_process();
  // Before the crash-report hook: the self-test reports through its own text.
  if (has_flag(args, "--selftest")) return run_selftest();
  if (const std::optional<std::string> course_path = option_value(args, "--course"))
    return run_course_from(args, *course_path);

  // A headless automated run without a display starts over under xvfb-run.
  const bool automated = option_value(args, "--script") || has_flag(args, "--control") ||
                         option_value(args, "--screenshot") || option_value(args, "--do");
  if (automated && has_flag(args, "--headless")) reexec_under_xvfb(args);
  // The re-run ends with the program that started it.
  if (const TextResult<Ok> tied = end_with_launcher(); !tied.ok()) {
    (void)process::write_error_output(tied.message() + "\n");
    return 2;
  }

  // Everything before this point runs without crash reports.
  install_panic_hook();
  install_fatal_signal_reports();

  LaunchOptions options = launch_options_from(args);
  Expected<std::shared_ptr<automation::AutomationSetup>, int> setup = automation_from(args);
  if (!setup.ok()) return setup.error();
  // A script's faults first (status 2): they need no display to be told.
  if (const std::optional<std::string> none = no_display_message(automated)) {
    log_line(fmt::format("the window could not open: {}", *none));
    std::fprintf(stderr, "ZUMIRA could not open its window: %s\n", none->c_str());
    return 1;
  }
  if (setup.value() && setup.value()->plan) take_plan_settings(options, *setup.value()->plan);
  // Control lines are read from the start, on a thread of their own: a
  // process that cannot start it is refused before the window opens.
  if (setup.value() && !setup.value()->plan) {
    if (const TextResult<Ok> reading = start_control_input(); !reading.ok()) {
      (void)process::write_error_output(reading.message() + "\n");
      return 2;
    }
  }
  options.automation = std::move(setup).value();
  // A renderer that never finishes a frame ends the run instead of holding
  // it for ever; without the thread that watches it the window does not
  // open.
  if (const TextResult<Ok> watched = start_frame_watch(); !watched.ok()) {
    log_line(fmt::format("the window could not open: {}", watched.message()));
    (void)process::write_error_output("ZUMIRA could not open its window: " + watched.message() + "\n");
    return 1;
  }

  // Room for the threads under the window, which end the process when the
  // system refuses them (see process/processes.h).
  const unsigned cores = process::available_processors().value_or(1);
  if (const TextResult<Ok> room = process::thread_room(process::window_threads(cores)); !room.ok()) {
    log_line(fmt::format("the window could not open: {}", room.message()));
    (void)process::write_error_output("ZUMIRA could not open its window: " + room.message() + "\n");
    return 1;
  }

  if (const TextResult<Ok> launched = launch_with_renderer(options, create_window_app); !launched.ok()) {
    log_line(fmt::format("the window could not open: {}", launched.message()));
    (void)process::write_error_output("ZUMIRA could not open its window: " + launched.message() + "\n");
    return 1;
  }
  return exit_status.load();
}

int run_main_guarded(const std::function<int()>& main_fn) {
  try {
    return main_fn();
  } catch (const zu::PanicUnwind&) {
    // The hooks have reported it already.
    return 101;
  }
}

} // namespace zu::desktop
