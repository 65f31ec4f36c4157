//===- video_tool.cpp - Finding ffmpeg and the arguments it is given ------===//

#include "record/video_tool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "process/os_text.h"
#include "process/program_run.h"
#include "process/run_program.h"
#include "process/time_limits.h"
#include "process/write_file.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/base/text.h"

namespace zu::desktop::record {

// A path from the environment variable is only looked up with stat, not run; when stat fails,
// control falls through to the probe of the PATH. The probe needs both a run that came off and a
// successful exit status.
std::optional<std::string> ffmpeg_available() {
  if (const char* named = std::getenv("ZUMIRA_FFMPEG")) {
    struct stat info {};
    if (::stat(named, &info) == 0) return std::string(named);
  }
  process::RunOptions probe;
  probe.argv = {"ffmpeg", "-version"};
  probe.limit = process::kProbeLimit;
  const process::RunResult ran = process::run_program(probe);
  if (ran.ok() && ran.value().status.success()) return std::string("ffmpeg");
  return std::nullopt;
}

// The test is on the first colon and the first slash: "a:b.mp4" becomes "./a:b.mp4", while
// "dir/a:b.mp4" stays, as its slash comes first. With no slash at all find gives npos, which is
// larger than any colon's position. An absolute path starts with "/" and so has neither shape.
std::string ffmpeg_file_argument(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (path.is_relative()) {
    const std::size_t colon = text.find(':');
    if (text.starts_with('-') || (colon != std::string::npos && colon < text.find('/'))) return "./" + text;
  }
  return text;
}

std::vector<std::string> encoder_arguments(std::uint32_t width, std::uint32_t height, std::uint32_t fps,
                                           const std::filesystem::path& video) {
  // The order counts: what stands before "-i" describes the raw input, what follows it the output,
  // hence the two "-pix_fmt". yuv420p halves the colour planes both ways and needs even sides, so
  // the pad filter turns 641x361 into 642x362.
  return {"-y", "-hide_banner", "-loglevel", "error", "-xerror", "-f", "rawvideo", "-pix_fmt", "rgba",
          "-s", fmt::format("{}x{}", width, height), "-framerate", std::to_string(fps), "-i", "-",
          "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", "medium", "-crf", "18",
          "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-map_metadata", "-1", "-fflags", "+bitexact",
          "-flags:v", "+bitexact", ffmpeg_file_argument(video)};
}

TextResult<Ok> check_finished_video(const std::string& ffmpeg, const std::filesystem::path& made,
                                    const std::filesystem::path& video, double seconds, std::uint32_t fps) {
  // ffmpeg may end with status 0 after writes a full disk refused.
  if (process::file_system_full(made)) return error_text(process::write_error_text(video, ENOSPC));
  // ffprobe is told to print the bare duration without section or key, so its whole output can be
  // parsed as one number. A length that is not finite counts as 0 for the time limit.
  const Expected<process::ProgramEnd, process::RunError> probed =
      process::run_to_end({process::ffprobe_for(ffmpeg), "-v", "error", "-show_entries", "format=duration", "-of",
                           "default=noprint_wrappers=1:nokey=1", ffmpeg_file_argument(made)},
                          process::ffmpeg_pass_limit(std::isfinite(seconds) ? seconds : 0.0), process::Output::Keep);
  if (!probed.ok()) {
    // Only a probe that could not be started is forgiven; one that started and then failed to run
    // to its end fails the video.
    if (probed.error().kind == process::RunError::Kind::Start) return Ok{};
    return error_text(process::write_error_text(video, process::run_error_text("ffprobe", probed.error())));
  }
  const auto cannot_read = [&](std::string_view why) {
    return error_text(process::program_write_failure(
        process::write_error_text(video, fmt::format("the finished video cannot be read ({})", why)), made, video));
  };
  if (!probed.value().status.success()) return cannot_read(probed.value().last_line);
  // The line break after the printed number has to go before parsing; a text such as "N/A" gives
  // no number and is refused below.
  const std::optional<double> lasts = parse_float_text(trim_white_space(probed.value().output));
  if (!lasts) return cannot_read("it gives no duration");
  if (!std::isfinite(seconds)) return Ok{};
  // At 30 fps this is 2/30 + 0.1, about 0.167 s, so a 10 s recording may last from about 9.83 to
  // 10.17 s. A rate of 0 counts as 1, which avoids dividing by zero.
  const double tolerance = 2.0 / std::max<std::uint32_t>(fps, 1) + 0.1;
  // Written as a negated "<=" so that a duration that is NaN fails too: every such comparison with
  // NaN is false.
  if (!(std::abs(*lasts - seconds) <= tolerance))
    return error_text(process::program_write_failure(
        process::write_error_text(video, fmt::format("the finished video lasts {} s, not the {} s recorded",
                                                     json_double_text(*lasts), json_double_text(seconds))),
        made, video));
  return Ok{};
}

// What a shell (an interactive one included) reads inside double quotes.
constexpr std::string_view kReadInDoubleQuotes = "\"$`\\!\n\r";

std::string shell_path_text(std::string_view path_text) {
  // Inside double quotes a POSIX shell still reads ", $, ` and \, an
  // interactive one ! (history), and a line break would split a pasted
  // command; single quotes read nothing at all.
  if (path_text.find_first_of(kReadInDoubleQuotes) == std::string_view::npos)
    return fmt::format("\"{}\"", path_text);
  std::string quoted = "'";
  for (const char c : path_text) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and a new one opened: $it's becomes '$it'\''s'.
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  quoted += '\'';
  return quoted;
}

std::string make_video_command(std::uint32_t fps, const std::filesystem::path& video) {
  // The command runs inside the frames folder, so the directories of the path are dropped and the
  // video lands beside frames.txt.
  const std::filesystem::path name = video.filename();
  // A name that ffmpeg would read as an option or a protocol gets "./".
  const std::string text = name.empty() ? std::string("video.mp4") : process::lossy_utf8(ffmpeg_file_argument(name));
  return fmt::format(
      "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps={},pad=ceil(iw/2)*2:ceil(ih/2)*2\" -c:v libx264 -crf 18 "
      "-pix_fmt yuv420p -movflags +faststart {}",
      fps, shell_path_text(text));
}

std::string mux_command(const std::filesystem::path& video, const std::filesystem::path& track) {
  // The figures are fixed: the user runs this by hand, apart from the
  // recording's settings.
  constexpr double kLoudness = -16.0, kTruePeak = -1.5, kRange = 11.0;
  // The picture comes from the first input and is copied without encoding it again; only the sound
  // is filtered. aresample stands after loudnorm because that filter can raise the sample rate.
  // "-shortest" ends the file with the shorter of the two streams.
  return fmt::format(
      "ffmpeg -i {} -i {} -map 0:v -map 1:a -c:v copy -af loudnorm=I={}:TP={}:LRA={},aresample=48000 -c:a aac "
      "-b:a 160k -ac 2 -shortest narrated.mp4",
      shell_path_text(process::lossy_utf8(ffmpeg_file_argument(video))),
      shell_path_text(process::lossy_utf8(ffmpeg_file_argument(track))), kLoudness, kTruePeak, kRange);
}

} // namespace zu::desktop::record
