//===- frame_watch.cpp - A bound on the time the renderer takes for a frame ---===//

#include "window/frame_watch.h"

#include <pthread.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "process/os_text.h"
#include "process/output_lines.h"
#include "process/program_end.h"
#include "window/datafolder.h"
#include "window/renderer.h"
#include "zu/base/num.h"

namespace zu::desktop {

std::optional<std::chrono::milliseconds> frame_limit_from(const char* text) {
  if (text == nullptr || *text == '\0') return kDefaultFrameLimit;
  const std::optional<double> seconds = parse_float_text(text);
  if (!seconds || !std::isfinite(*seconds) || *seconds <= 0.0 || *seconds > 86'400.0) return std::nullopt;
  return std::chrono::milliseconds(static_cast<long long>(std::ceil(*seconds * 1000.0)));
}

void FrameWatch::begin(int renderer, Clock::time_point now) {
  const std::lock_guard<std::mutex> lock(mutex_);
  began_ = now;
  renderer_ = renderer;
}

void FrameWatch::end() {
  const std::lock_guard<std::mutex> lock(mutex_);
  began_.reset();
}

std::optional<std::string> FrameWatch::overdue(Clock::time_point now) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!began_ || now - *began_ <= limit_) return std::nullopt;
  return fmt::format("the {} renderer did not finish a frame within {:g} s", renderer_display_word(renderer_),
                     std::chrono::duration<double>(limit_).count());
}

namespace {

// Made once, never destroyed: the watching thread outlives main.
std::atomic<FrameWatch*> g_watch{nullptr};

// The watched call can only end the program: the thread that made it is
// held inside the driver.
[[noreturn]] void end_the_run(const std::string& why) {
  (void)process::write_error_output("ZUMIRA stopped: " + why + "\n");
  log_line("stopped: " + why);
  process::end_what_the_program_started();
  std::_Exit(1);
}

void watch(FrameWatch* watch) {
  (void)pthread_setname_np(pthread_self(), "frame-watch");
  // A look a few times within the limit: a hang is found within a fraction
  // of it after the limit passed.
  const auto look = std::max(std::chrono::milliseconds(50), watch->limit() / 8);
  for (;;) {
    std::this_thread::sleep_for(look);
    if (std::optional<std::string> why = watch->overdue(FrameWatch::Clock::now())) end_the_run(*why);
  }
}

} // namespace

TextResult<Ok> start_frame_watch() {
  static std::mutex starting;
  const std::lock_guard<std::mutex> lock(starting);
  if (g_watch.load() != nullptr) return Ok{};
  // The program refused an unreadable limit before it came here.
  auto* made = new FrameWatch(frame_limit_from(std::getenv("ZUMIRA_FRAME_LIMIT")).value_or(kDefaultFrameLimit));
  try {
    std::thread(watch, made).detach();
  } catch (const std::system_error& error) {
    delete made;
    return error_text("could not start the thread that watches the renderer: " +
                      process::os_error_text(error.code().value()));
  }
  g_watch.store(made);
  return Ok{};
}

WatchedRendererCall::WatchedRendererCall(int renderer) {
  if (FrameWatch* watch = g_watch.load()) watch->begin(renderer, FrameWatch::Clock::now());
}

WatchedRendererCall::~WatchedRendererCall() {
  if (FrameWatch* watch = g_watch.load()) watch->end();
}

} // namespace zu::desktop
