//===- recorder.h - A running recording of the window ---------------------===//
//
// The recorder turns the window of a scripted run into a video. Video time is
// counted in frames: every frame written adds 1/fps seconds, so frame_count
// is the video's clock and every timed effect is kept as frame numbers.
//
// Frames leave in one of three ways, fixed at the start: raw RGBA piped to
// ffmpeg, which encodes as it goes; PNG files of the distinct frames in a
// frames folder with an ffconcat list, when ffmpeg is missing or frames are
// asked for (the user then gets the command that makes the video); or
// nowhere, when no file is named (frames are still counted, so timings hold).
//
// Everything runs on the window's thread; writes to the encoder block until
// ffmpeg takes the bytes.
//
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/app_state.h"
#include "narrate/narration_settings.h"
#include "process/run_program.h"
#include "process/run_holds.h"
#include "process/write_file.h"
#include "zu/base/text_result.h"

namespace zu::desktop::record {

// x, y, width, height as fractions of the window.
using WindowRect = std::array<float, 4>;

struct HighlightRing {
  WindowRect rect{};
  std::uint64_t start_frame = 0;
  std::uint64_t end_frame = 0;  // the first frame without the ring
};

struct ClickMark {
  std::array<float, 2> point{};
  std::uint64_t frame = 0;
};

struct RgbaImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0, height = 0;
};

// The caption card on screen; its raise amount moves it out of the pointer's way.
struct CaptionOverlay {
  RgbaImage card;
  std::uint64_t start_frame = 0, end_frame = 0;
  std::int32_t x = 0;
  float y_low = 0.0f, y_high = 0.0f;
  float raise = 0.0f;
};

// The last title card, from which the frames after it fade to the window.
struct TitleFade {
  RgbaImage card;
  std::uint64_t ended_at = 0;
};

// One timed text: frames [start_frame, end_frame), trimmed.
struct Cue {
  std::uint64_t start_frame = 0, end_frame = 0;
  std::string text;
  // A narration whose clip from the text-to-speech program held only
  // silence: the video does not speak it, and the narration script says so.
  bool silent_clip = false;
};

// Why a narration with a text-to-speech program was not spoken.
inline constexpr std::string_view kSilentClipReason = "the text-to-speech program gave only silence";

struct SpokenClip {
  std::uint64_t start_frame = 0;
  std::vector<std::int16_t> samples;  // mono
  std::uint32_t sample_rate = 0;
};

struct ChapterMark {
  std::uint64_t frame = 0;
  std::string title;
};

// Frames piped to ffmpeg, which writes into a temporary beside the video
// that replaces the user's file only when the recording is whole. The
// encoder's input is closed once finishing has begun.
struct ToEncoder {
  std::filesystem::path video;
  process::Child encoder;
  // A write to the encoder failed: it has gone, and the recording cannot go
  // on.
  bool broken = false;
  process::Replacement file{};
  // The program run as ffmpeg, whose ffprobe reads the finished video back.
  std::string program{};
};

// Distinct frames as PNG files with an ffconcat list.
struct ToFrames {
  struct Pending {
    std::uint64_t hash = 0;
    std::uint64_t repeats = 0;
  };
  std::filesystem::path folder;  // the name the frames folder gets when it is whole
  std::string frame_list = "ffconcat version 1.0\n";
  std::filesystem::path video;  // the file named in the settings
  std::optional<Pending> pending;  // the last PNG, whose duration line is still open
  std::uint64_t frames_written = 0;
  bool asked = false;  // frames were asked for (else ffmpeg was missing)
  // Where the frames go until the recording is whole (empty: the folder
  // itself), and what renames it into place.
  std::filesystem::path work{};
  process::Replacement replacement{};
};

struct Discard {};

using RecorderOutput = std::variant<ToEncoder, ToFrames, Discard>;

// The digest's start: the FNV-1a 64-bit offset basis.
inline constexpr std::uint64_t kDigestStart = 0xcbf29ce484222325ull;

struct Recorder {
  // Made, moved and destroyed in recorder.cpp alone: large code that each
  // file handling a recorder would otherwise compile again.
  Recorder();
  Recorder(Recorder&&) noexcept;
  Recorder& operator=(Recorder&&) noexcept;
  ~Recorder();

  RecorderOutput output = Discard{};
  std::uint32_t fps = 30;
  bool draw_pointer = true;
  std::uint32_t frame_width = 0, frame_height = 0;  // fixed for the whole recording
  // The current window picture, alpha forced opaque; after a resize its size
  // differs from the frame's.
  std::vector<std::uint8_t> picture;
  std::uint32_t picture_width = 0, picture_height = 0;
  std::uint64_t picture_serial = 0;
  bool dark_cards = true;
  WindowRect view_rect{0.0f, 0.0f, 1.0f, 1.0f};
  std::optional<HighlightRing> highlight;
  std::optional<ClickMark> click_mark;
  std::optional<std::array<float, 2>> pointer;
  std::optional<WindowRect> pointer_target;
  std::optional<CaptionOverlay> caption_overlay;
  std::optional<TitleFade> title_fade;
  std::optional<std::vector<std::uint8_t>> last_frame;
  std::uint64_t last_hash = 0;
  std::string last_key;
  std::uint64_t frame_count = 0;
  std::uint64_t distinct_frames = 0;
  std::uint64_t digest = kDigestStart;
  std::uint64_t narration_until = 0;
  std::uint64_t silent_narrations = 0;
  std::vector<SpokenClip> spoken_clips;
  std::vector<Cue> narration_cues;
  std::vector<Cue> caption_cues;
  std::vector<ChapterMark> chapters;
  narrate::NarrationSettings narration;
  // Every name of the recording (the video or frames folder, its side
  // files, its narration track), held against any other run's write to
  // them until this one has ended.
  std::vector<process::RunHold> names_held{};
};

// What a "record start" step asks for. The file is already resolved against
// the output folder; empty: no file.
struct RecordingSettings {
  std::string file;
  std::uint32_t fps = 30;
  bool pointer = true;
  bool frames = false;
  bool dark = true;
};

// Starts a recording of frames the size of the first picture.
// Errors: "could not start ffmpeg: {}", "could not make {frames folder}: {}",
// "{video or side file} is not a regular file", "{video} is a video of its
// own: a frames recording would replace its side files", "{other video} is
// a video of its own: recording {video} would replace its side files" (the
// side files are named from the stem, which both share); a name that is
// another output of the run ("could not write {name}: it is {what} of this
// run", run_outputs.h), or one another run is recording to; a frame rate
// outside 1 to 120 or a picture whose bytes do not cover its size is
// refused before anything is made, and so is any name of the recording
// (the video, its side files, in a frames recording its narration track)
// taken by a FIFO, a device, a socket or a folder: found now, not after
// the whole recording. Without a file nothing is made and ffmpeg is not
// looked for.
TextResult<Recorder> start_recording(const RecordingSettings& settings, WindowPicture first);

// Every name a recording to `video` may give a file: the video, its side
// files and its narration track, and with `to_frames` its frames folder.
std::vector<std::filesystem::path> recording_names(const std::filesystem::path& video, bool to_frames);

// The same names as outputs of the run: each with what it is ("the
// subtitles of {video}"), the frames folder as a folder.
struct RecordingOutput {
  std::filesystem::path name;
  std::string what;
  bool folder = false;
};
std::vector<RecordingOutput> recording_outputs(const std::filesystem::path& video, bool to_frames);

// The frames folder of a video: "talks/intro.mp4" -> "talks/intro_frames",
// "clip" -> "clip_frames" ("video_frames" when the name has no stem).
std::filesystem::path frames_folder_for(const std::filesystem::path& video);

// Replaces the window picture (alpha forced opaque). A window that changes
// under a highlight ring that has not ended yet ends the ring.
void set_window_picture(Recorder& recorder, const WindowPicture& picture);

} // namespace zu::desktop::record
