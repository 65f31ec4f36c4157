//===- video_tool.h - Finding ffmpeg and the arguments it is given --------===//
//
// ffmpeg encodes, measures, muxes and grabs frames for the recorder. Only its
// argument vectors, its standard input, the files it writes and its exit
// status are relied on. It always runs through the one process helper, so no
// shell ever reads a path.
//
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/text_result.h"

namespace zu::desktop::record {

// The program to run as ffmpeg: ZUMIRA_FFMPEG when it names a path that
// exists (taken as written), else "ffmpeg" when "ffmpeg -version" on the PATH
// exits with status 0 within the probe limit; none otherwise.
std::optional<std::string> ffmpeg_available();

// A file as ffmpeg is to read it: ffmpeg takes an argument starting with "-"
// for an option and "name:..." for a protocol, so a relative path of either
// shape gets "./" in front. The bytes are the path's own (a name that is not
// UTF-8 still names that file).
std::string ffmpeg_file_argument(const std::filesystem::path& path);

// The encoder's arguments after the program: raw RGBA frames of the given
// size and rate on standard input, H.264 in yuv420p (odd sides padded to
// even), written bit-exact to the file named last. "-xerror" makes a failed
// write (a full disk) end ffmpeg unsuccessfully instead of with status 0.
std::vector<std::string> encoder_arguments(std::uint32_t width, std::uint32_t height, std::uint32_t fps,
                                           const std::filesystem::path& video);

// Reads a video that ffmpeg finished under the name `made` back before it
// takes the user's name `video`: a full file system (file_system_full)
// fails it whatever ffmpeg said, then ffprobe (ffprobe_for the program) must
// read its container whole, and its length must be the `seconds` recorded,
// within two frames at `fps` and a tenth of a second. Errors name the
// video: "could not write {video}: No space left on device (os error 28)"
// on a full disk, "could not write {video}: the finished video cannot be
// read ({ffprobe's last line})", "could not write {video}: the finished
// video lasts {} s, not the {} s recorded". Without an ffprobe to run (a
// stand-in ffmpeg) the exit status stands alone; a length that is not a
// number (not known) is not compared.
zu::TextResult<zu::Ok> check_finished_video(const std::string& ffmpeg, const std::filesystem::path& made,
                                            const std::filesystem::path& video, double seconds, std::uint32_t fps);

// A path as it stands in a command handed to the user for a POSIX shell:
// inside double quotes as it is, unless it holds a character that a shell
// reads inside double quotes (", $, `, \, and ! in an interactive one) or a
// line break; such a path is
// put in single quotes, a single quote in it written '\''. Bytes that are
// not UTF-8 are replaced.
std::string shell_path_text(std::string_view path_text);

// The command that makes the video from a frames folder, to be run inside
// that folder; the file name is the video's last component ("video.mp4"
// when it has none).
std::string make_video_command(std::uint32_t fps, const std::filesystem::path& video);

// The command that mixes a narration track into a video made from a frames
// folder, bringing it to -16 LUFS (the fixed figures of a hand-run mix).
std::string mux_command(const std::filesystem::path& video, const std::filesystem::path& track);

} // namespace zu::desktop::record
