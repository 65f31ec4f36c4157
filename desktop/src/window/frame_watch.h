//===- frame_watch.h - A bound on the time the renderer takes for a frame -===//
//
// A renderer that never finishes a frame (a software driver whose worker
// thread a process limit kept from starting waits for it for ever) would
// hold the run, and every program waiting on its replies, for ever. Each
// call into the renderer (a frame's start and its drawing and presenting)
// is watched by a thread of its own: one that runs past the limit ends the
// program with status 1 and a line on standard error naming the renderer,
// after what the program started is ended and its temporaries removed.
//
// The limit is ZUMIRA_FRAME_LIMIT in seconds (a positive number) or 60 s;
// it bounds a hang, it paces nothing. A value that is no such number is
// refused when the program starts, never taken for the default.
//
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "zu/base/text_result.h"

namespace zu::desktop {

inline constexpr std::chrono::milliseconds kDefaultFrameLimit{60'000};

// The limit from ZUMIRA_FRAME_LIMIT's text: a positive, finite number of
// seconds up to a day; the default when unset (null) or empty; none for any
// other text, which the program refuses to start with.
std::optional<std::chrono::milliseconds> frame_limit_from(const char* text);

// What the watching thread looks at: the renderer call under way, if any,
// and when it began. The clock is the caller's, so its verdict is tested
// without waiting.
class FrameWatch {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FrameWatch(std::chrono::milliseconds limit) : limit_(limit) {}

  void begin(int renderer, Clock::time_point now);
  void end();
  // "the {renderer} renderer did not finish a frame within {N} s" once the
  // call under way has run past the limit at `now`; none otherwise.
  std::optional<std::string> overdue(Clock::time_point now) const;
  std::chrono::milliseconds limit() const { return limit_; }

 private:
  mutable std::mutex mutex_;
  std::chrono::milliseconds limit_;
  std::optional<Clock::time_point> began_;
  int renderer_ = -1;
};

// Starts the process's watching thread, once; the refusal "could not start
// the thread that watches the renderer: {error}" when no thread can be
// started (a process limit). Called before the first window opens.
TextResult<Ok> start_frame_watch();

// One renderer call, watched for as long as the object lives (nothing is
// watched before start_frame_watch).
class WatchedRendererCall {
 public:
  explicit WatchedRendererCall(int renderer);
  ~WatchedRendererCall();
  WatchedRendererCall(const WatchedRendererCall&) = delete;
  WatchedRendererCall& operator=(const WatchedRendererCall&) = delete;
};

} // namespace zu::desktop
