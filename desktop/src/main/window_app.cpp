//===- window_app.cpp - The window's application, built for the shell -----===//

#include "main/window_app.h"

#include <SDL.h>
#include <pthread.h>

#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/app_state.h"
#include "app/shell_hooks.h"
#include "process/output_lines.h"
#include "app/frame.h"
#include "automation/runner.h"
#include "intent/interpret.h"
#include "process/os_text.h"
#include "record/run_recorder.h"

namespace zu::desktop {

namespace {

// SDL's event filter while automated: the user's input never reaches the
// toolkit. SDL calls it on the thread that queues the event.
int automation_filter(void*, SDL_Event* event) { return keep_sdl_event_when_automated(*event) ? 1 : 0; }

// Standard input is read by one thread for the whole process, whichever
// renderer attempt opens the window: a line is never read twice or lost
// between attempts. It wakes the window of the attempt now running.
struct ControlInput {
  std::mutex mutex;
  std::shared_ptr<automation::ControlChannel> channel;
  std::weak_ptr<GuiHost> host;
};

ControlInput& control_input() {
  static ControlInput* const input = new ControlInput;  // never destroyed: the thread outlives main
  return *input;
}

void wake_control_host() {
  ControlInput& input = control_input();
  std::shared_ptr<GuiHost> host;
  {
    const std::lock_guard<std::mutex> lock(input.mutex);
    host = input.host.lock();
  }
  if (host) host->request_repaint();
}

std::shared_ptr<automation::ControlChannel> control_channel(const std::shared_ptr<GuiHost>& host) {
  ControlInput& input = control_input();
  {
    const std::lock_guard<std::mutex> lock(input.mutex);
    input.host = host;
    if (input.channel) return input.channel;
  }
  // Not started before the window: a channel without a sender ends control
  // mode at once rather than waiting for lines nobody reads.
  if (start_control_input().ok()) {
    const std::lock_guard<std::mutex> lock(input.mutex);
    return input.channel;
  }
  auto closed = std::make_shared<automation::ControlChannel>();
  closed->close_sender();
  return closed;
}

// A "do" or "plan" step's sentence read against the window's report: a
// refusal fails the step, a plan is reported and, for "do", run.
TextResult<automation::SentenceReading> read_sentence(std::string_view sentence, const JsonValue& report) {
  intent::SentenceOutcome outcome = intent::interpret_sentence(sentence, report);
  if (auto* message = std::get_if<intent::SentenceMessage>(&outcome)) return error_text(std::move(message->text));
  intent::SentencePlan& plan = std::get<intent::SentencePlan>(outcome);
  return automation::SentenceReading{std::move(plan.actions), std::move(plan.say), plan.what_if};
}

std::unique_ptr<automation::ScriptRunner> make_runner(const automation::AutomationSetup& setup,
                                                      const std::shared_ptr<GuiHost>& host) {
  automation::RunnerHooks hooks{read_sentence, record::recorder_starter()};
  if (setup.plan) {
    // A plan that never reaches its closing line has failed.
    exit_status.store(1);
    return std::make_unique<automation::ScriptRunner>(
        automation::plan_runner(*setup.plan, setup.out_folder, std::move(hooks)));
  }
  return std::make_unique<automation::ScriptRunner>(automation::control_runner(
      control_channel(host), setup.out_folder, narrate::NarrationLookup::from_environment(), std::move(hooks)));
}

class WindowApp final : public ShellApp {
 public:
  explicit WindowApp(std::unique_ptr<DesktopApp> app) : app_(std::move(app)) {
    if (app_->automated) SDL_SetEventFilter(automation_filter, nullptr);
  }
  ~WindowApp() override {
    if (app_->automated) SDL_SetEventFilter(nullptr, nullptr);
  }
  void update_frame() override {
    // The frame before this one has been presented.
    if (frames_ > 0) start_due_warm_up(*app_);
    ++frames_;
    app_update(*app_);
  }
  std::array<float, 4> background() const override { return shell_clear_color(); }
  // Frames follow one another only while the navigation panel slides.
  bool wants_frames() const override { return app_->nav_openness > 0.0f && app_->nav_openness < 1.0f; }

 private:
  std::unique_ptr<DesktopApp> app_;
  unsigned frames_ = 0;
};

} // namespace

TextResult<Ok> start_control_input() {
  ControlInput& input = control_input();
  const std::lock_guard<std::mutex> lock(input.mutex);
  if (input.channel) return Ok{};
  auto channel = std::make_shared<automation::ControlChannel>();
  try {
    std::thread([c = channel] {
      (void)pthread_setname_np(pthread_self(), "control-input");
      automation::control_input_reader(0, c, wake_control_host, [](std::string_view why) {
        (void)process::write_error_output(std::string(why) + "\n");
      });
    }).detach();
  } catch (const std::system_error& error) {
    // A process limit: no thread to spare, said as a refusal, not an abort.
    return error_text("could not start the thread that reads the control lines: " +
                      process::os_error_text(error.code().value()));
  }
  input.channel = std::move(channel);
  return Ok{};
}

std::unique_ptr<ShellApp> create_window_app(const StartOptions& start) {
  AppStart s;
  s.enlarge = start.enlarge;
  s.open = start.open;
  s.theme = start.theme;
  s.ask = start.ask;
  s.scale = start.scale;
  s.renderer = start.renderer;
  s.automated = start.automation != nullptr;
  s.warm_up_after_first_frame = true;
  std::shared_ptr<GuiHost> host = make_sdl_host();
  std::unique_ptr<DesktopApp> app = create_app(s, host);
  if (start.automation) app->runner = make_runner(*start.automation, host);
  return std::make_unique<WindowApp>(std::move(app));
}

} // namespace zu::desktop
