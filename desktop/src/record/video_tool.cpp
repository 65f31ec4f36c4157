#include "record/video_tool.h"

#include <sys/stat.h>

#include <cstdlib>

#include <fmt/format.h>

#include "process/os_text.h"
#include "process/run_program.h"
#include "process/time_limits.h"

namespace zu::desktop::record {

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
  return {"-y", "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgba",
          "-s", fmt::format("{}x{}", width, height), "-framerate", std::to_string(fps), "-i", "-",
          "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", "medium", "-crf", "18",
          "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-map_metadata", "-1", "-fflags", "+bitexact",
          "-flags:v", "+bitexact", ffmpeg_file_argument(video)};
}

std::string make_video_command(std::uint32_t fps, const std::filesystem::path& video) {
  std::string name = process::lossy_utf8(video.filename().native());
  if (name.empty()) name = "video.mp4";
  return fmt::format(
      "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps={},pad=ceil(iw/2)*2:ceil(ih/2)*2\" -c:v libx264 -crf 18 "
      "-pix_fmt yuv420p -movflags +faststart \"{}\"",
      fps, name);
}

} // namespace zu::desktop::record
