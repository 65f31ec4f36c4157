//===- time_limits.h - How long each kind of outside program may run ------===//
//
// Every outside program runs under a time limit, so a program that hangs
// (a voice model that never loads, an encoder waiting on a full disk) ends
// the step with a message instead of freezing the window or a course. The
// limits are generous: they only catch a program that will not finish.
//
#pragma once

#include <chrono>
#include <cmath>

namespace zu::desktop::process {

// "-version" or "--help" to see whether a program is there; one that does not
// answer within this counts as not there. A loaded machine can take many
// seconds to start ffmpeg, and a program that is there taken for absent
// changes what a run makes (frames instead of a video), so this is a hang's
// limit like the others, not a quick look.
inline constexpr std::chrono::milliseconds kProbeLimit{60'000};
// One narration clip from the text-to-speech program.
inline constexpr std::chrono::milliseconds kSpeechClipLimit{120'000};
// One frame grabbed from a finished video.
inline constexpr std::chrono::milliseconds kFrameGrabLimit{60'000};
// One frame taken by the encoder: ffmpeg that cannot open its output, or a
// disk that does not take its writes, stops reading its input for good.
inline constexpr std::chrono::milliseconds kEncoderInputLimit{60'000};
// One lesson recorded by a child run of this program.
inline constexpr std::chrono::milliseconds kLessonRunLimit{3'600'000};
// How long a lesson's run has, once asked to end (SIGTERM: at its limit, or
// with its course), to end on its own before SIGKILL: it first ends its
// encoder and voice, each within its own grace, then its launcher ends the
// virtual display within another. The wait ends as soon as the run has;
// past it, the course removes what the run's record names.
inline constexpr std::chrono::milliseconds kLessonEndGrace{20'000};

// A loudness measurement or a mux pass over a video of the given length: 60 s
// plus twice the length, since ffmpeg reads the whole file once. A negative
// or unknown length counts as none; a length beyond a day is held there.
inline std::chrono::milliseconds ffmpeg_pass_limit(double video_seconds) {
  constexpr double kDay = 86'400.0;
  const double seconds = std::isfinite(video_seconds) ? std::fmin(std::fmax(video_seconds, 0.0), kDay) : 0.0;
  return std::chrono::milliseconds{60'000 + static_cast<long long>(std::ceil(seconds * 2000.0))};
}

} // namespace zu::desktop::process
