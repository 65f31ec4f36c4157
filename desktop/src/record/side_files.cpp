//===- side_files.cpp - Subtitles, chapter list and narration script ------===//

#include "record/side_files.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "narrate/pronunciations.h"
#include "process/os_text.h"
#include "process/write_file.h"
#include "record/cues.h"

namespace zu::desktop::record {

namespace fs = std::filesystem;

namespace {

// Turns the cues, chapter marks and narrations of a recording, all placed by frame number, into
// text files beside the video, and reports them in the JSON reply. write_captions runs the
// subtitle, chapter and script writers in turn; each returns early when it has nothing, else adds
// its files to the shared ReplacementSet and sets its reply key. The names not written are marked
// for removal afterwards, since that step looks at the members the writers added. The overload
// without a set commits its own; the other leaves the commit to its caller.
JsonValue count(std::uint64_t n) { return JsonValue::number(std::to_string(n)); }

JsonValue path_value(const fs::path& path) { return JsonValue::string(process::path_text(path)); }

// Frame 45 at 30 fps is 1.5 s. fps must not be 0; write_captions raises it to at least 1 before
// calling the writers.
double frame_seconds(std::uint64_t frame, std::uint32_t fps) {
  return static_cast<double>(frame) / static_cast<double>(fps);
}

// Whole non-negative units of a time; NaN and negatives count as 0, and a
// time past what 64 bits hold is held there.
std::uint64_t whole(double x) {
  // Written as a negation so that NaN is caught too: comparisons with it are false, and x <= 0.0
  // would let it through to the cast, which is undefined for NaN.
  if (!(x > 0.0)) return 0;
  // The bound is 2^64, which a double holds exactly. A cast from this value or a larger one would
  // be undefined.
  if (x >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(x);
}

// The file is written under its temporary name and joins the set, to be
// renamed with the video.
TextResult<Ok> write_side_file(process::ReplacementSet& set, const fs::path& path, std::string_view text) {
  Expected<process::Replacement, process::WriteFailure> file = process::Replacement::begin(path);
  // The error names the final path, not the temporary one.
  if (!file.ok()) return error_text(process::write_error_text(path, file.error()));
  if (const Expected<Ok, process::WriteFailure> written = file.value().write(text); !written.ok())
    return error_text(process::write_error_text(path, written.error()));
  set.members.push_back(std::move(file).value());
  return Ok{};
}

TextResult<Ok> write_subtitles(process::ReplacementSet& set, const Recorder& r, std::uint32_t fps, const fs::path& video,
                               JsonValue& reply) {
  // The two sources are not mixed: a single narration cue is enough to leave the captions out,
  // even if its text is empty.
  const bool from_narration = !r.narration_cues.empty();
  const std::vector<Cue>& source = from_narration ? r.narration_cues : r.caption_cues;
  std::vector<TimedText> timed;
  for (const Cue& cue : source) {
    if (cue.text.empty()) continue;
    timed.push_back(TimedText{cue.text, frame_seconds(cue.start_frame, fps), frame_seconds(cue.end_frame, fps)});
  }
  // Leaving before any file is begun keeps both names out of the set, so write_captions marks them
  // for removal, and the reply gets no "subtitles" key.
  if (timed.empty()) return Ok{};
  std::string srt, vtt = "WEBVTT\n\n";
  std::size_t number = 0;
  for (const TimedText& piece : split_subtitle_cues(timed)) {
    const std::string lines = subtitle_lines(piece.text);
    // SRT numbers its blocks from 1, hence the increment before use. The number runs over the
    // split pieces, not the cues.
    srt += fmt::format("{}\n{} --> {}\n{}\n\n", ++number, subtitle_time(piece.start, ','),
                       subtitle_time(piece.end, ','), lines);
    vtt += fmt::format("{} --> {}\n{}\n\n", subtitle_time(piece.start, '.'), subtitle_time(piece.end, '.'), lines);
  }
  const fs::path srt_path = sibling_path(video, "srt");
  const fs::path vtt_path = sibling_path(video, "vtt");
  TRY(write_side_file(set, srt_path, srt));
  TRY(write_side_file(set, vtt_path, vtt));
  // "cues" counts the texts before splitting, so it can differ from the last number in the SRT
  // file.
  reply.set("subtitles", JsonValue::object({{"srt", path_value(srt_path)},
                                            {"vtt", path_value(vtt_path)},
                                            {"cues", count(timed.size())},
                                            {"from", JsonValue::string(from_narration ? "narration" : "captions")}}));
  return Ok{};
}

// The chapter rules of the video site the list is pasted into: the first
// chapter at 0:00, at least three chapters, each at least 10 s long. Breaking
// one is not an error, the site just shows no chapters; so they are listed.
TextResult<Ok> write_chapters(process::ReplacementSet& set, const Recorder& r, std::uint32_t fps, const fs::path& video,
                              JsonValue& reply) {
  if (r.chapters.empty()) return Ok{};
  const double length = frame_seconds(r.frame_count, fps);
  std::string text;
  std::vector<JsonValue> list;
  for (const ChapterMark& mark : r.chapters) {
    const double t = frame_seconds(mark.frame, fps);
    text += fmt::format("{} {}\n", clock_time(t), mark.title);
    // Rounded to the millisecond: frame 100 at 30 fps gives 3.333 here and "0:03" as the time.
    list.push_back(JsonValue::object({{"seconds", JsonValue::number(json_double_text(std::round(t * 1000.0) / 1000.0))},
                                      {"time", JsonValue::string(clock_time(t))},
                                      {"title", JsonValue::string(mark.title)}}));
  }
  const fs::path path = sibling_path(video, "chapters.txt");
  TRY(write_side_file(set, path, text));

  std::vector<JsonValue> problems;
  const double first = frame_seconds(r.chapters.front().frame, fps);
  // Compared in whole seconds, as the list shows them: at 30 fps a first chapter at frame 29 still
  // reads 0:00, one at frame 30 is reported.
  if (std::floor(first) > 0.0) {
    problems.push_back(JsonValue::string(fmt::format("the first chapter starts at {}, not 0:00", clock_time(first))));
  }
  if (r.chapters.size() < 3) {
    problems.push_back(
        JsonValue::string(fmt::format("{} chapters; YouTube shows chapters from three", r.chapters.size())));
  }
  for (std::size_t i = 0; i < r.chapters.size(); ++i) {
    const double start = frame_seconds(r.chapters[i].frame, fps);
    // A chapter ends where the next one starts, and the last one at the end of the recording.
    const double end = i + 1 < r.chapters.size() ? frame_seconds(r.chapters[i + 1].frame, fps) : length;
    // Both ends are floored first, so the difference is that of the listed times: 0.9 s to 10.1 s
    // counts as 10 and passes, 1.0 s to 10.9 s counts as 9 and is reported.
    if (std::floor(end) - std::floor(start) < 10.0) {
      problems.push_back(JsonValue::string(fmt::format("\"{}\" is shorter than 10 s", r.chapters[i].title)));
    }
  }
  // Taken before the list of problems is moved into the reply below.
  const bool ok = problems.empty();
  reply.set("chapters", JsonValue::object({{"file", path_value(path)},
                                           {"list", JsonValue::array(std::move(list))},
                                           {"youtube_ok", JsonValue::boolean(ok)},
                                           {"problems", JsonValue::array(std::move(problems))}}));
  return Ok{};
}

TextResult<Ok> write_script(process::ReplacementSet& set, const Recorder& r, std::uint32_t fps, const fs::path& video,
                            JsonValue& reply) {
  if (r.narration_cues.empty()) return Ok{};
  std::string text;
  for (const Cue& cue : r.narration_cues) {
    text += fmt::format("[{} - {}] {}\n", clock_time(frame_seconds(cue.start_frame, fps)),
                        clock_time(frame_seconds(cue.end_frame, fps)), cue.text);
    const std::string spoken = narrate::spoken_form(r.narration.pronunciations, cue.text);
    // The spoken form is listed only where the pronunciations changed the text.
    if (spoken != cue.text) text += fmt::format("    spoken: {}\n", spoken);
    if (cue.silent_clip) text += fmt::format("    silent: {}\n", kSilentClipReason);
  }
  const fs::path path = sibling_path(video, "narration.txt");
  TRY(write_side_file(set, path, text));
  // Kept in a local because a note may still be added. The voice is null when no clip was spoken,
  // even if a voice name is set.
  JsonValue narration = JsonValue::object(
      {{"texts", count(r.narration_cues.size())},
       {"script", path_value(path)},
       {"spoken", count(r.spoken_clips.size())},
       {"voice", r.spoken_clips.empty() ? JsonValue::null() : JsonValue::string(r.narration.voice_name)}});
  if (r.silent_narrations > 0) {
    // With a program, a text goes unspoken only when its clip was silent.
    std::string reason = r.narration.silent_reason.value_or("no text-to-speech program");
    // A silent reason from the settings wins over the silent clip reason, which in turn wins over
    // the missing program. With 2 silent narrations out of 5, the note reads "2 of 5 texts were
    // not spoken" after that reason.
    if (!r.narration.silent_reason && r.narration.command) reason = kSilentClipReason;
    narration.set("note", JsonValue::string(fmt::format(
                              "{}: {} of {} texts were not spoken (their time is estimated from the words); the "
                              "subtitles and the narration script are written",
                              reason, r.silent_narrations, r.narration_cues.size())));
  }
  reply.set("narration", std::move(narration));
  return Ok{};
}

} // namespace

fs::path sibling_path(const fs::path& video, std::string_view ending) {
  const fs::path name = video.filename();
  // A path ending in a slash has an empty file name, and "." and ".." name folders; these get the
  // stem "video".
  const bool named = !name.empty() && name != "." && name != "..";
  // stem() drops only the last extension: "a.b.mp4" with "srt" becomes "a.b.srt".
  std::string file = named ? video.stem().native() : std::string("video");
  file += '.';
  file += ending;
  // Without a file name the whole path is the folder: "talks/" gives "talks/video.srt".
  return (named ? video.parent_path() : video) / file;
}

std::string subtitle_time(double seconds, char separator) {
  // Rounding comes before the split into fields, so a carry reaches them all: 59.9996 s becomes
  // 60000 ms and prints as 00:01:00,000, never with 1000 in the last field.
  const std::uint64_t ms = whole(std::round(seconds * 1000.0));
  return fmt::format("{:02}:{:02}:{:02}{}{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, separator,
                     ms % 1000);
}

std::string clock_time(double seconds) {
  // 75.9 s gives 75 and prints as 1:15; 3725 s prints as 1:02:05.
  const std::uint64_t s = whole(std::floor(seconds));
  if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
  return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

TextResult<Ok> write_captions(const Recorder& recorder, const fs::path& video, JsonValue& reply,
                              process::ReplacementSet& set) {
  // A rate of 0 would make the frame times infinite or NaN.
  const std::uint32_t fps = std::max<std::uint32_t>(recorder.fps, 1);
  // A failure in one writer returns at once, before the later writers and the removal step; reply
  // keys set by then stay in the reply.
  TRY(write_subtitles(set, recorder, fps, video, reply));
  TRY(write_chapters(set, recorder, fps, video, reply));
  TRY(write_script(set, recorder, fps, video, reply));
  // A side file of an earlier recording that this one does not have would
  // describe another video.
  for (const std::string_view ending : kSideFileEndings) {
    const fs::path path = sibling_path(video, ending);
    // Both sides of the comparison come from sibling_path with the same video, so a written file
    // matches its ending. The set may also hold members the caller added.
    const bool written = std::any_of(set.members.begin(), set.members.end(),
                                     [&](const process::Replacement& file) { return file.target() == path; });
    if (!written) set.removed.push_back(path);
  }
  return Ok{};
}

TextResult<Ok> write_captions(const Recorder& recorder, const fs::path& video, JsonValue& reply) {
  process::ReplacementSet set;
  TRY(write_captions(recorder, video, reply, set));
  // The failure carries its own path, since a commit covers several files.
  if (Expected<Ok, process::ReplacementSet::Failure> committed = set.commit(); !committed.ok())
    return error_text(process::write_error_text(committed.error().path, committed.error().failure));
  return Ok{};
}

} // namespace zu::desktop::record
