//===- speak.h - Speaking one narration over the recording ----------------===//
//
// A narrate step places a spoken clip at the current frame: the clip comes
// from the clip cache or from the run's text-to-speech command, its quiet
// ends are trimmed, it starts once the previous narration and any caption on
// screen are over, and its text becomes a subtitle cue. Without a command the
// narration is silent, timed from its word count, and says why.
//
// The text-to-speech program is an outside program: its input is written
// while its standard error is drained, and it gets a time limit after which
// its process group is killed. A clip is written into an exclusive temporary
// beside its cache name and only a complete one is renamed into the cache.
//
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "narrate/narration_settings.h"
#include "narrate/wav.h"
#include "process/time_limits.h"
#include "record/recorder.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::record {

// The end of the line a run writes on standard error at its first silent
// narration ("narration: {why}" before it): a note, no failure.
inline constexpr std::string_view kSilentNarrationNoteEnd =
    "; the video is made silent, with subtitles and a narration script";

// Writes one line (with its "\n") to standard error.
using ErrorLineWriter = std::function<void(std::string_view line)>;
ErrorLineWriter standard_error_writer();

// What a narrate step reads and changes of the run: the run's settings
// (command, pronunciations, cache, silent reason), the running recording
// (none when nothing is recorded; its own copy of the settings gives the
// pause), and the run's flag that the silent-narration notice was printed.
struct NarrateRun {
  const narrate::NarrationSettings& settings;
  record::Recorder* recorder = nullptr;
  bool& silent_notice_printed;
  ErrorLineWriter write_error_line = standard_error_writer();
  // How long the program may take over one clip before its process group is
  // killed ("the text-to-speech program did not finish within 120 s").
  std::chrono::milliseconds clip_limit = process::kSpeechClipLimit;
};

// The cache name of a clip: FNV-1a 64 over the command's elements joined by
// 0x01, one 0x01, then the spoken text.
std::uint64_t clip_key(const std::vector<std::string>& command, std::string_view spoken);
// "{:016x}".
std::string clip_key_text(std::uint64_t key);

// The cache folder: the settings' cache, else "zumira-tts-cache" in TMPDIR
// (else /tmp). The shared fallback is made private (0700) and refused when it
// is a symbolic link or belongs to another user; a cache the settings name
// is refused when it is a link, another user's or writable by others. A
// cached clip is read only when it is a regular file of this user.
std::filesystem::path clip_cache_folder(const narrate::NarrationSettings& settings);
// Makes the folder (with its parents) when missing and checks it as above.
// Error: "could not make {}: {}".
TextResult<Ok> make_cache_folder(const std::filesystem::path& folder, bool private_folder);

// What the clip cache is among the outputs of the run (run_outputs.h): a
// folder no state report, screenshot or lesson goes into.
inline constexpr std::string_view kClipCacheOutput = "the clip cache";

// The trimmed mono clip of a spoken text, from the cache or made by the
// command (which the settings must hold). The cache is one of the run's
// outputs, held while the clip is taken or made (shared with other runs
// that use it as theirs); a cached clip that does not read as a whole clip is dropped and
// made again.
TextResult<narrate::MonoClip> spoken_clip(const narrate::NarrationSettings& settings, std::string_view spoken,
                                 std::chrono::milliseconds limit);

// One narrate step: the reply {"seconds", "spoken"[, "note"]} or the message.
TextResult<JsonValue> narrate_text(NarrateRun run, std::string_view text, std::optional<std::string_view> caption,
                                   bool wait);

} // namespace zu::desktop::record
