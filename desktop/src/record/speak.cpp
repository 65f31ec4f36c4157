//===- speak.cpp - Speaking one narration over the recording --------------===//

#include "record/speak.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "narrate/pronunciations.h"
#include "process/os_text.h"
#include "process/output_lines.h"
#include "process/program_run.h"
#include "process/read_file.h"
#include "process/run_outputs.h"
#include "process/run_program.h"
#include "process/run_holds.h"
#include "process/replacement_set.h"
#include "process/write_file.h"
#include "record/compose.h"
#include "narrate/timing.h"
#include "record/title_cards.h"
#include "zu/base/text.h"

namespace zu::desktop::record {

using narrate::MonoClip;
using narrate::NarrationSettings;
using narrate::mono_clip;
using narrate::spoken_form;
using narrate::trim_silence;

namespace {

using process::os_error_text;
using process::last_error_line;
using process::path_text;

// A clip longer than this is no narration but a runaway program; reading it
// whole would hold the window's memory hostage. 256 MiB is over five minutes
// of stereo at the highest rate read, and over an hour at a voice's 22 kHz.
constexpr std::size_t kLargestClipBytes = std::size_t{256} << 20;

std::string make_error(const std::filesystem::path& folder, std::string_view reason) {
  return "could not make " + path_text(folder) + ": " + std::string(reason);
}

// Seconds on the frame clock, at least one frame.
std::uint64_t frames_at_least_one(float seconds, std::uint32_t fps) {
  return std::max<std::uint64_t>(1, narrate::frames_for_seconds(seconds, fps));
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// Counted rather than watched, so the loop ends even if a frame were not
// counted.
TextResult<Ok> record_frames_until(record::Recorder& recorder, std::uint64_t frame) {
  const std::uint64_t pending = frame > recorder.frame_count ? frame - recorder.frame_count : 0;
  for (std::uint64_t i = 0; i < pending; ++i)
    TRY(record::record_frame(recorder));
  return Ok{};
}

// The clip made by the command, then kept under `clip` when it is whole and
// holds a sample; its bytes. The program writes into a temporary of our own
// making (created exclusively under a name nobody can guess), never into a
// name another user could plant a link or a FIFO at; a failure removes it,
// so the cache never holds half a clip.
TextResult<std::string> synthesise(const std::vector<std::string>& command, std::string_view spoken,
                                   const std::filesystem::path& clip, std::chrono::milliseconds limit) {
  Expected<process::Replacement, process::WriteFailure> begun = process::Replacement::begin(clip);
  if (!begun.ok()) return error_text(process::write_error_text(clip, begun.error()));
  process::Replacement& part = begun.value();
  // The program opens the name itself.
  if (const Expected<Ok, process::WriteFailure> closed = part.close(); !closed.ok())
    return error_text(process::write_error_text(clip, closed.error()));

  process::RunOptions options;
  options.argv.push_back(command.front());
  // The clip's own bytes: a lossy copy would send the voice elsewhere.
  const std::string& part_text = part.temporary().native();
  for (std::size_t i = 1; i < command.size(); ++i) {
    std::string argument = command[i];
    for (std::size_t at = argument.find("{wav}"); at != std::string::npos;
         at = argument.find("{wav}", at + part_text.size())) {
      argument.replace(at, 5, part_text);
    }
    options.argv.push_back(std::move(argument));
  }
  // Written while standard error is drained: a program that reports much
  // before it has read its text can never stall on a full pipe.
  options.input = std::string(spoken) + "\n";
  options.err = process::Sink::Capture;
  options.limit = limit;

  process::RunResult run = process::run_program(options);
  if (!run.ok()) {
    const process::RunError& error = run.error();
    switch (error.kind) {
      case process::RunError::Kind::Start:
        return error_text("could not start the text-to-speech program " + process::lossy_utf8(command.front()) + ": " +
                          error.system_text);
      case process::RunError::Kind::TimedOut:
        return error_text(error.describe("the text-to-speech program"));
      case process::RunError::Kind::Wait:
        return error_text("text-to-speech: " + error.system_text);
    }
  }
  const process::RunOutput& output = run.value();
  // The program's words name the temporary it wrote into; the user knows
  // the clip's name.
  const std::string said = process::with_user_name(last_error_line(output.err), part_text, path_text(clip));
  // A program that failed has usually said why on standard error; that it
  // also stopped reading its text is then only a consequence.
  if (!output.status.success())
    return error_text("the text-to-speech program failed (" + process::describe(output.status) + "): " + said);
  if (output.input_error)
    return error_text("the text-to-speech program did not take the text: " + *output.input_error);
  // The temporary was there, empty, before the program ran: a program that
  // claims success without writing a byte (or with something other than a
  // file left at the name) made no clip. Its status says nothing then; the
  // cause is a full disk, or what the program said.
  struct stat info {};
  if (::lstat(part.temporary().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
    if (process::file_system_full(part.temporary())) return error_text(process::write_error_text(clip, ENOSPC));
    return error_text("the text-to-speech program made no clip for " + path_text(clip) +
                      (said.empty() ? std::string() : ": " + said));
  }
  // A voice program may say it succeeded with a clip a full disk cut short
  // (and a header that matches the cut): nothing that may be cut goes into
  // the cache, where every later run would speak it.
  if (process::file_system_full(part.temporary())) return error_text(process::write_error_text(clip, ENOSPC));
  auto bytes = process::read_file_prefix(part.temporary(), kLargestClipBytes + 1);
  if (!bytes.ok()) return error_text("could not read " + path_text(clip) + ": " + os_error_text(bytes.error()));
  if (bytes.value().size() > kLargestClipBytes) return error_text("could not read " + path_text(clip) + ": " + os_error_text(EFBIG));
  const TextResult<bool> whole = narrate::check_whole_clip(bytes.value());
  if (!whole.ok()) return error_text(path_text(clip) + ": " + whole.message());
  // A clip without a sample is not kept: the next run asks the program again.
  if (!whole.value()) return std::move(bytes).value();
  if (const Expected<Ok, process::WriteFailure> kept = part.commit(); !kept.ok())
    return error_text("could not keep " + path_text(clip) + ": " + process::write_failure_reason(kept.error()));
  return std::move(bytes).value();
}

// The clip kept in the cache, one channel. One that does not read as a
// whole clip (cut short by an earlier version, or replaced by something
// else) is dropped, to be spoken again: kept, it would fail every later
// run. A file that cannot be read at all is an error.
TextResult<std::optional<MonoClip>> cached_clip(const std::filesystem::path& clip) {
  Expected<std::string, int> bytes = process::read_file_prefix(clip, kLargestClipBytes + 1);
  if (!bytes.ok()) return error_text("could not read " + path_text(clip) + ": " + os_error_text(bytes.error()));
  if (bytes.value().size() <= kLargestClipBytes && narrate::check_whole_clip(bytes.value()).ok()) {
    if (TextResult<MonoClip> mono = mono_clip(bytes.value()); mono.ok()) return std::optional<MonoClip>(std::move(mono).value());
  }
  if (::unlink(clip.c_str()) != 0 && errno != ENOENT)
    return error_text("could not drop " + path_text(clip) + ", which is no clip: " + os_error_text(errno));
  return std::optional<MonoClip>();
}

// The clip cache is an output of the run, and held while a clip is taken
// from it or made in it: with other runs that use it, never with a run
// that makes it a lesson's folder (a course holds its caches for as long as
// it runs).
TextResult<process::RunHold> hold_cache_folder(const std::filesystem::path& folder) {
  if (std::optional<std::string> clash = process::claim_output(folder, kClipCacheOutput, true))
    return error_text(*clash);
  // A cache handed by its descriptor is held by the run that handed it
  // (which handed this run the hold too): its name is no longer the
  // cache's to look up.
  if (process::descriptor_named(folder)) return process::RunHold{};
  Expected<process::RunHold, std::string> hold = process::RunHold::take(folder, process::RunHold::Share::WithOthers);
  if (!hold.ok()) return error_text(hold.error());
  return std::move(hold).value();
}

} // namespace

ErrorLineWriter standard_error_writer() {
  return [](std::string_view line) { (void)process::write_error_output(line); };
}

std::uint64_t clip_key(const std::vector<std::string>& command, std::string_view spoken) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ull;
    }
  };
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (i > 0) mix("\x01");
    mix(command[i]);
  }
  mix("\x01");
  mix(spoken);
  return hash;
}

std::string clip_key_text(std::uint64_t key) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
  return text;
}

std::filesystem::path clip_cache_folder(const NarrationSettings& settings) {
  if (settings.cache) return *settings.cache;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::filesystem::path temporary = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  return temporary / "zumira-tts-cache";
}

TextResult<Ok> make_cache_folder(const std::filesystem::path& folder, bool private_folder) {
  std::error_code error;
  if (!private_folder) {
    std::filesystem::create_directories(folder, error);
    if (error) return error_text(make_error(folder, os_error_text(error.value())));
    // Clips are read from it and spoken: a folder another user owns or can
    // write to, or a link to one, could hand this run any clip.
    if (std::optional<std::string> unfit = process::folder_not_safe(folder)) return error_text(make_error(folder, *unfit));
    return Ok{};
  }
  // A folder in the shared temporary folder: another user could have made
  // it first (to read the clips, or to swap them) or put a link there.
  const std::filesystem::path parent = folder.parent_path();
  if (!parent.empty()) {
    std::filesystem::create_directories(parent, error);
    if (error) return error_text(make_error(folder, os_error_text(error.value())));
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return error_text(make_error(folder, os_error_text(errno)));
  mode_t mode = 0;
  if (std::optional<std::string> unfit = process::folder_not_own(folder, &mode))
    return error_text(make_error(folder, *unfit));
  // One made by an earlier version with mode 0777 is closed now.
  if ((mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return error_text(make_error(folder, os_error_text(errno)));
  return Ok{};
}

TextResult<MonoClip> spoken_clip(const NarrationSettings& settings, std::string_view spoken,
                                 std::chrono::milliseconds limit) {
  if (!settings.command || settings.command->empty()) return error_text("no text-to-speech program");
  const std::vector<std::string>& command = *settings.command;
  const std::string name = clip_key_text(clip_key(command, spoken));

  // The cache folder, made on the first clip needed, and held by this run
  // as its clip cache.
  const std::filesystem::path folder = clip_cache_folder(settings);
  TRY(make_cache_folder(folder, !settings.cache));
  const process::RunHold held = TRY(hold_cache_folder(folder));

  // The clip from the cache, else from the program.
  const std::filesystem::path clip = folder / (name + ".wav");
  struct stat info {};
  // Only a regular file of this user is a cached clip: a link or another
  // user's file at the name is made anew, the new clip taking its place.
  const bool cached = ::lstat(clip.c_str(), &info) == 0;
  const bool own_clip = cached && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
  // Never opened: a FIFO would hold the window until someone wrote to it.
  if (cached && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
    return error_text(path_text(clip) + " is not a regular file");
  std::optional<MonoClip> mono;
  if (own_clip) mono = TRY(cached_clip(clip));
  if (!mono) {
    // What a killed run was writing in the cache goes first.
    process::remove_stale_temporaries_in(folder);
    const std::string bytes = TRY(synthesise(command, spoken, clip, limit));
    TextResult<MonoClip> made = mono_clip(bytes);
    if (!made.ok()) return error_text(path_text(clip) + ": " + made.message());
    mono = std::move(made).value();
  }

  // Its samples, one channel, without the quiet ends.
  trim_silence(mono->samples, mono->sample_rate);
  return std::move(*mono);
}

namespace {

// How long the narration speaks: the clip's length, or for a silent one a
// reading pace of 2.5 words a second.
float narration_seconds(const std::optional<MonoClip>& clip, std::string_view text) {
  if (clip) {
    const float rate = clip->sample_rate == 0 ? 1.0f : static_cast<float>(clip->sample_rate);
    return static_cast<float>(clip->samples.size()) / rate;
  }
  return std::max(static_cast<float>(narrate::word_count(text)) / 2.5f, 0.8f);
}

// The reply, to the millisecond. A silent narration says why, and the first
// one of the run without a program says it on the error stream as well (a
// silent clip leaves the other narrations of the run spoken).
JsonValue narration_reply(NarrateRun& run, float seconds_with_pad, bool spoken, bool silent_clip) {
  const double milliseconds = std::round(static_cast<double>(seconds_with_pad) * 1000.0);
  JsonValue reply = JsonValue::object();
  reply.set("seconds", JsonValue::number(json_double_text(milliseconds / 1000.0)));
  reply.set("spoken", JsonValue::boolean(spoken));
  if (!spoken) {
    const std::string reason =
        silent_clip ? std::string(kSilentClipReason) : run.settings.silent_reason.value_or("no text-to-speech program");
    reply.set("note", JsonValue::string(reason +
                                        ": the video stays silent here; the text goes into the subtitles and the "
                                        "narration script"));
    if (!silent_clip && !run.silent_notice_printed) {
      run.silent_notice_printed = true;
      run.write_error_line("narration: " + reason + std::string(kSilentNarrationNoteEnd) + "\n");
    }
  }
  return reply;
}

} // namespace

TextResult<JsonValue> narrate_text(NarrateRun run, std::string_view text, std::optional<std::string_view> caption,
                                   bool wait) {
  const NarrationSettings& settings = run.settings;

  // With a command, the clip first: it is cached even when nothing is being
  // recorded, so a dry run fills the cache.
  std::optional<MonoClip> clip;
  if (settings.command && !settings.command->empty())
    clip = TRY(spoken_clip(settings, spoken_form(settings.pronunciations, text), run.clip_limit));
  // A clip of silence speaks nothing: the narration is timed from its words
  // and counted as silent, as without a program.
  const bool silent_clip = clip && narrate::is_silent(clip->samples);
  if (silent_clip) clip.reset();

  if (run.recorder == nullptr) return error_text("nothing is being recorded");
  record::Recorder& recorder = *run.recorder;

  // Catch up: the previous narration and its pause end, and a caption on
  // screen finishes, before this one starts.
  std::uint64_t until = recorder.narration_until;
  if (recorder.caption_overlay) until = std::max(until, recorder.caption_overlay->end_frame);
  TRY(record_frames_until(recorder, until));

  if (!clip) ++recorder.silent_narrations;
  const float seconds = narration_seconds(clip, text);

  // Its place on the frame clock. The subtitle leaves at most 0.3 s into the
  // pause, so that it is gone before the next one comes.
  const float pad = recorder.narration.pad;
  const std::uint64_t start = recorder.frame_count;
  recorder.narration_until = saturating_add(start, frames_at_least_one(seconds + pad, recorder.fps));
  const std::uint64_t cue_end = saturating_add(start, frames_at_least_one(seconds + std::min(pad, 0.3f), recorder.fps));
  recorder.narration_cues.push_back(record::Cue{start, cue_end, std::string(trim_white_space(text)), silent_clip});
  const bool spoken = clip.has_value();
  if (clip) recorder.spoken_clips.push_back(record::SpokenClip{start, std::move(clip->samples), clip->sample_rate});

  // The caption, and the frames of the speech when the step waits.
  if (caption && !trim_white_space(*caption).empty()) {
    TRY(record::draw_caption_card(recorder, *caption, seconds + pad));
  }
  if (wait) {
    TRY(record_frames_until(recorder, recorder.narration_until));
  }

  return narration_reply(run, seconds + pad, spoken, silent_clip);
}

} // namespace zu::desktop::record
