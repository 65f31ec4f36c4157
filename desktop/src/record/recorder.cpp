//===- recorder.cpp - A running recording of the window -------------------===//

#include "record/recorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "automation/runner.h"
#include "process/os_text.h"
#include "process/run_outputs.h"
#include "process/replacement_set.h"
#include "process/temporaries.h"
#include "process/write_file.h"
#include "record/side_files.h"
#include "record/video_tool.h"
#include "zu/base/text.h"

namespace zu::desktop::record {

Recorder::Recorder() = default;
Recorder::Recorder(Recorder&&) noexcept = default;
Recorder& Recorder::operator=(Recorder&&) noexcept = default;
Recorder::~Recorder() = default;

namespace fs = std::filesystem;

namespace {

// Window pictures may carry the renderer's alpha; a video has none, and a
// translucent pixel would blend with whatever the encoder assumes.
void force_opaque(std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

std::size_t picture_bytes(std::uint32_t width, std::uint32_t height) {
  return std::size_t{width} * std::size_t{height} * 4;
}

TextResult<RecorderOutput> start_encoder(const std::string& program, const fs::path& video, std::uint32_t width,
                                         std::uint32_t height, std::uint32_t fps) {
  // A folder that cannot be made shows up as the temporary's failure.
  std::error_code ignored;
  if (video.has_parent_path()) fs::create_directories(video.parent_path(), ignored);
  // ffmpeg writes into a temporary of our own making, never into the
  // user's name: a link there is not followed, and an empty or broken
  // recording leaves the earlier video as it was.
  Expected<process::Replacement, process::WriteFailure> file = process::Replacement::begin(video);
  if (!file.ok()) return error_text(process::write_error_text(video, file.error()));
  (void)file.value().close();
  process::SpawnOptions options;
  options.argv = encoder_arguments(width, height, fps, file.value().temporary());
  options.argv.insert(options.argv.begin(), program);
  options.input = process::SpawnOptions::Input::Pipe;
  options.out = process::SpawnOptions::Output::Null;
  options.err = process::SpawnOptions::Output::Inherit;
  Expected<process::Child, process::RunError> child = process::Child::spawn(options);
  if (!child.ok()) return error_text("could not start ffmpeg: " + child.error().system_text);
  ToEncoder out{video, std::move(child).value(), false, std::move(file).value(), program};
  return RecorderOutput{std::move(out)};
}

// A frame's number from its name, "f{number}.png" (six digits or more).
std::optional<std::uint64_t> frame_number(std::string_view name) {
  if (!name.starts_with('f') || !name.ends_with(".png")) return std::nullopt;
  const std::string_view digits = name.substr(1, name.size() - 5);
  if (digits.size() < 6 || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), is_ascii_digit))
    return std::nullopt;
  std::uint64_t number = 0;
  for (const char c : digits) number = number * 10 + static_cast<std::uint64_t>(c - '0');
  return number;
}

// The number of frames a list names when it reads as a frames recording
// writes it: the ffconcat heading, then each frame from the first in
// order with its duration, then the last again; nothing for any other text.
std::optional<std::uint64_t> frames_listed(std::string_view list) {
  constexpr std::string_view kHeading = "ffconcat version 1.0\n";
  if (!list.starts_with(kHeading)) return std::nullopt;
  list.remove_prefix(kHeading.size());
  const auto line = [&]() -> std::optional<std::string_view> {
    const std::size_t end = list.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view text = list.substr(0, end);
    list.remove_prefix(end + 1);
    return text;
  };
  const auto file_line = [](std::string_view text, std::uint64_t number) {
    return text == fmt::format("file 'f{:06}.png'", number);
  };
  const auto duration_line = [](std::string_view text) {
    constexpr std::string_view kWord = "duration ";
    if (!text.starts_with(kWord)) return false;
    text.remove_prefix(kWord.size());
    const std::size_t point = text.find('.');
    return point != std::string_view::npos && point > 0 && text.size() - point == 7 &&
           std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(point), is_ascii_digit) &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(point) + 1, text.end(), is_ascii_digit);
  };
  std::uint64_t frames = 0;
  while (true) {
    const std::optional<std::string_view> file = line();
    if (!file) return std::nullopt;
    if (frames > 0 && file_line(*file, frames) && list.empty()) return frames;
    if (!file_line(*file, frames + 1)) return std::nullopt;
    ++frames;
    const std::optional<std::string_view> duration = line();
    if (!duration || !duration_line(*duration)) return std::nullopt;
  }
}

// What a frames recording put in its folder: frames.txt as it writes it,
// and the frames it lists, each a regular file. Anything else there (the
// user's notes, a list of the user's, a frame no list of the program's
// names) is the user's: the first such name, the list before the frames.
std::optional<std::string> stranger_in_frames_folder(int folder) {
  // A list names a frame in under 40 bytes; no recording holds more frames
  // than this reads.
  constexpr std::size_t kListBytes = std::size_t{64} << 20;
  std::optional<std::uint64_t> listed;
  bool list_there = false;
  const int fd = ::openat(folder, "frames.txt", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    list_there = true;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kListBytes) {
      std::string text(static_cast<std::size_t>(info.st_size), '\0');
      std::size_t got = 0;
      while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      text.resize(got);
      listed = frames_listed(text);
    }
    ::close(fd);
  } else {
    list_there = errno != ENOENT;
  }
  std::vector<std::string> frames;
  DIR* dir = process::open_listing(folder);
  if (dir == nullptr) return std::string(".");
  std::optional<std::string> stranger;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || name == "frames.txt") continue;
    const std::optional<std::uint64_t> number = frame_number(name);
    if (!number) {
      stranger = std::string(name);
      break;
    }
    if (!listed || *number == 0 || *number > *listed) frames.emplace_back(name);
  }
  ::closedir(dir);
  if (stranger) return stranger;
  if (list_there && !listed) return std::string("frames.txt");
  if (!frames.empty()) return *std::min_element(frames.begin(), frames.end());
  return std::nullopt;
}

TextResult<RecorderOutput> start_frames_folder(const fs::path& video, bool asked) {
  const fs::path folder = frames_folder_for(video);
  const auto cannot_make = [&folder](int error_number) {
    return error_text(
        fmt::format("could not make {}: {}", process::path_text(folder), process::os_error_text(error_number)));
  };
  std::error_code error;
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), error);
  if (error) return cannot_make(error.value());
  // The frames gather in a temporary folder that becomes the frames folder
  // only when the recording is whole.
  Expected<process::Replacement, process::WriteFailure> replacement =
      process::Replacement::begin(folder, process::Replacement::Kind::Folder, stranger_in_frames_folder);
  if (!replacement.ok()) {
    const process::WriteFailure& failure = replacement.error();
    // A folder of another user, or one others can write to, is refused as a
    // lesson's folder is: they could rewrite frames.txt before the video is
    // made from it.
    if (!failure.stranger.empty() || !failure.unfit.empty())
      return error_text(
          fmt::format("could not make {}: {}", process::path_text(folder), process::write_failure_reason(failure)));
    return cannot_make(failure.not_regular ? ENOTDIR : failure.error_number);
  }
  ToFrames frames;
  frames.folder = folder;
  frames.work = replacement.value().temporary();
  frames.replacement = std::move(replacement).value();
  frames.video = video;
  frames.asked = asked;
  return RecorderOutput{std::move(frames)};
}

// The name the recording's set is held by: its stem in its folder.
fs::path stem_of(const fs::path& video) {
  std::string stem = video.stem().native();
  if (stem.empty()) stem = "video";
  fs::path held = video;
  held.replace_filename(stem);
  return held;
}

// Every name of the recording held by this run, the one it is known by
// first (the frames folder of a frames recording, else the video).
TextResult<Ok> hold_every_name(Recorder& recorder, const std::vector<RecordingOutput>& outputs, bool to_frames) {
  std::vector<const RecordingOutput*> order;
  for (const RecordingOutput& output : outputs) {
    if (output.folder == to_frames && order.empty()) order.push_back(&output);
  }
  for (const RecordingOutput& output : outputs) {
    if (order.empty() || &output != order.front()) order.push_back(&output);
  }
  for (const RecordingOutput* output : order) {
    int made_error = 0;
    Expected<process::RunHold, std::string> held =
        process::RunHold::take(output->name, process::RunHold::Share::Alone, &made_error);
    // A hold whose file cannot be made (a full inode table) is the
    // recording's failure, told by the name the user asked for: the side
    // files are only ever the recording's.
    if (!held.ok() && made_error != 0)
      return error_text(process::write_error_text(order.front()->name, made_error));
    if (!held.ok()) return error_text(held.error());
    recorder.names_held.push_back(std::move(held).value());
  }
  return Ok{};
}

// A video of the same stem beside this one (any other name a recording
// takes, or in a frames recording the video's own name): its side files
// are the ones this recording would replace.
std::optional<std::string> other_video_of_the_stem(const fs::path& video, bool to_frames) {
  const fs::path stem = stem_of(video);
  std::error_code ignored;
  // Its side files carry the video's name: beside a video of that name
  // they would describe frames the video does not hold.
  if (to_frames && fs::exists(fs::symlink_status(video, ignored)))
    return fmt::format("{} is a video of its own: a frames recording would replace its side files",
                       process::path_text(video));
  const std::string prefix = stem.filename().native() + ".";
  std::error_code ec;
  const fs::path folder = stem.parent_path().empty() ? fs::path(".") : stem.parent_path();
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().native();
    if (name == video.filename().native() || !name.starts_with(prefix)) continue;
    const std::string_view extension = std::string_view(name).substr(prefix.size() - 1);
    const bool a_video = std::any_of(std::begin(automation::kVideoExtensions), std::end(automation::kVideoExtensions),
                                     [&](std::string_view known) { return equals_ignoring_ascii_case(extension, known); });
    if (a_video)
      return fmt::format("{} is a video of its own: recording {} would replace its side files",
                         process::path_text(stem.parent_path() / name), process::path_text(video));
  }
  return std::nullopt;
}

} // namespace

std::vector<fs::path> recording_names(const fs::path& video, bool to_frames) {
  std::vector<fs::path> names;
  for (RecordingOutput& output : recording_outputs(video, to_frames)) names.push_back(std::move(output.name));
  return names;
}

std::vector<RecordingOutput> recording_outputs(const fs::path& video, bool to_frames) {
  const std::string of = " of " + process::path_text(video);
  std::vector<RecordingOutput> outputs{{video, "the video " + process::path_text(video)}};
  constexpr std::pair<std::string_view, std::string_view> kSides[] = {{"srt", "the subtitles"},
                                                                      {"vtt", "the subtitles"},
                                                                      {"chapters.txt", "the chapter list"},
                                                                      {"narration.txt", "the narration script"},
                                                                      {"narration.wav", "the narration track"}};
  for (const auto& [ending, what] : kSides) outputs.push_back({sibling_path(video, ending), std::string(what) + of});
  if (to_frames) outputs.push_back({frames_folder_for(video), "the frames folder" + of, true});
  return outputs;
}

fs::path frames_folder_for(const fs::path& video) {
  // The stem's own bytes: two names that differ only in bytes that are not
  // UTF-8 get folders of their own.
  fs::path folder = stem_of(video);
  folder += "_frames";
  return folder;
}

TextResult<Recorder> start_recording(const RecordingSettings& settings, WindowPicture first) {
  if (settings.fps < 1 || settings.fps > 120) return error_text(fmt::format("{}: frames a second, 1 to 120", settings.fps));
  if (first.width == 0 || first.height == 0 || first.rgba.size() < picture_bytes(first.width, first.height)) {
    return error_text("the picture has no pixels");
  }
  Recorder recorder;
  if (!settings.file.empty()) {
    const fs::path video(settings.file);
    // ffmpeg would write into a FIFO or a device (or wait for a reader): the
    // video goes only to a regular file or a free name.
    if (std::optional<std::string> refused = process::not_a_regular_file(video)) return error_text(*refused);
    const std::optional<std::string> ffmpeg = ffmpeg_available();
    const bool to_frames = !ffmpeg || settings.frames;
    // Every name the recording will take is looked at now: a FIFO or a
    // folder at a side file's name would otherwise cost the whole
    // recording at its end.
    // The narration track's name too: a frames recording leaves the track
    // there, and the mix makes it beside the video under that name.
    for (const std::string_view ending : kSideFileEndings) {
      if (std::optional<std::string> refused = process::not_a_regular_file(sibling_path(video, ending)))
        return error_text(*refused);
    }
    if (std::optional<std::string> refused = process::not_a_regular_file(sibling_path(video, "narration.wav")))
      return error_text(*refused);
    // A name too long for its file system, or one this run reads, would
    // fail the set at its end, after the whole recording.
    for (const fs::path& name : recording_names(video, to_frames)) {
      if (std::optional<std::string> refused = process::name_not_writable(name)) return error_text(*refused);
    }
    // A name this run has written, or will write, as something else (a
    // state report, another video's side files) is never taken.
    const std::vector<RecordingOutput> outputs = recording_outputs(video, to_frames);
    for (const RecordingOutput& output : outputs) {
      if (std::optional<std::string> clash = process::output_clash(output.name, output.what, output.folder))
        return error_text(*clash);
    }
    // The side files are named from the stem: beside a video of another
    // name with that stem they would be that video's.
    if (std::optional<std::string> other = other_video_of_the_stem(video, to_frames)) return error_text(*other);
    // Another run recording to the same name, to another video of the stem
    // or holding the folder would leave its files beside this one's; every
    // name is held from now until the recording has ended. A folder that
    // cannot be made is told by the video's (or the frames folder's) own
    // failure below.
    if (std::optional<std::string> held = process::being_written_elsewhere(video)) return error_text(*held);
    std::error_code ec;
    if (video.has_parent_path()) fs::create_directories(video.parent_path(), ec);
    if (!video.has_parent_path() || fs::is_directory(video.parent_path(), ec)) {
      TRY(hold_every_name(recorder, outputs, to_frames));
    }
    // What a killed run left beside the video goes now, whatever its name.
    process::remove_stale_temporaries_in(video.has_parent_path() ? video.parent_path() : fs::path("."));
    TextResult<RecorderOutput> output = !to_frames
                                            ? start_encoder(*ffmpeg, video, first.width, first.height, settings.fps)
                                            : start_frames_folder(video, settings.frames);
    if (!output.ok()) return error_text(output.message());
    recorder.output = std::move(output).value();
    for (const RecordingOutput& output : outputs) (void)process::claim_output(output.name, output.what, output.folder);
  }
  recorder.fps = settings.fps;
  recorder.draw_pointer = settings.pointer;
  recorder.dark_cards = settings.dark;
  recorder.frame_width = first.width;
  recorder.frame_height = first.height;
  recorder.picture = std::move(first.rgba);
  recorder.picture.resize(picture_bytes(first.width, first.height));
  force_opaque(recorder.picture);
  recorder.picture_width = first.width;
  recorder.picture_height = first.height;
  recorder.picture_serial = 1;
  return recorder;
}

void set_window_picture(Recorder& recorder, const WindowPicture& picture) {
  const std::size_t bytes = picture_bytes(picture.width, picture.height);
  // The scheduler hands over whole pictures; a short one is filled rather
  // than read past its end.
  recorder.picture.assign(picture.rgba.begin(),
                          picture.rgba.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, picture.rgba.size())));
  recorder.picture.resize(bytes);
  force_opaque(recorder.picture);
  recorder.picture_width = picture.width;
  recorder.picture_height = picture.height;
  ++recorder.picture_serial;
  if (recorder.highlight && recorder.picture_serial >= 2 && recorder.highlight->end_frame > recorder.frame_count) {
    recorder.highlight.reset();
  }
}

} // namespace zu::desktop::record
