//===- narration_settings.h - How a run's narration is spoken -------------===//
//
// A script's "narration" object names the text-to-speech program and voice
// (or a ready command line), the pronunciations, the clip cache, the pause
// after each text and the loudness of the finished soundtrack. Only a
// malformed object or an unreadable pronunciation file is an error: a
// program or voice that is not there leaves the settings without a command
// but with the reason, and the run records with silent narration.
//
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "narrate/pronunciations.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::narrate {

struct NarrationSettings {
  std::string voice_name;         // shown as the recording's "voice"
  Pronunciations pronunciations;  // as read_pronunciations orders them
  // The program, then its arguments; "{wav}" in an argument stands for the
  // clip file. Read settings hold either a non-empty command or a reason.
  std::optional<std::vector<std::string>> command;
  std::optional<std::string> silent_reason;
  std::optional<std::filesystem::path> cache;  // folder of the clip cache
  std::optional<float> loudness = -16.0f;      // LUFS; none: no loudness pass
  float pad = 0.45f;                           // seconds of pause after each text

  friend bool operator==(const NarrationSettings&, const NarrationSettings&) = default;
};

// What the settings take from outside the script: the three environment
// variables (an empty value counts as set) and whether the default program
// answers on the PATH.
struct NarrationLookup {
  std::optional<std::string> piper;        // ZUMIRA_PIPER
  std::optional<std::string> piper_voice;  // ZUMIRA_PIPER_VOICE
  std::optional<std::string> tts_cache;    // ZUMIRA_TTS_CACHE
  std::function<bool()> piper_on_path;

  // The process's environment, and a probe of "piper --help".
  static NarrationLookup from_environment();
};

// Whether the program starts: run with the one argument "--help", its input
// and output on the null device. Whatever its exit status, a start counts; a
// program that does not end within the limit counts as not there.
bool program_answers(const std::string& program, std::chrono::milliseconds limit);

// The settings of a run from the script's "narration" value (none when the
// script has none). Relative paths are taken against base_folder (an empty
// one leaves them relative to the working folder). Errors, in the order they
// are checked: the object's shape, "pad", "loudness", the pronunciations
// (the file's reading and JSON, then its entries), a "command" list without
// a text.
TextResult<NarrationSettings> read_narration_settings(const std::optional<JsonValue>& narration,
                                                      const std::filesystem::path& base_folder,
                                                      const NarrationLookup& lookup);
TextResult<NarrationSettings> read_narration_settings(const std::optional<JsonValue>& narration,
                                                      const std::filesystem::path& base_folder);

// Settings that name no clip cache keep their clips in "tts-cache" inside
// the run's output folder.
void default_cache(NarrationSettings& settings, const std::filesystem::path& out_folder);

// The clip cache a course hands its lesson's run: the folder the course
// checked and holds open, by a path through its descriptor, which the run
// speaks into whatever has been put at the cache's name since.
inline constexpr const char* kHandedCacheVariable = "ZUMIRA_CLIP_CACHE";
// Takes the cache a starting run was handed and removes the variable.
void take_handed_cache();
// Puts it back into this process's environment (a run started again under
// a display keeps it).
void hand_cache_to_children();
// The settings' cache becomes the handed one, when a cache was handed.
void use_handed_cache(NarrationSettings& settings);

// Control mode has no script: the defaults completed from the environment,
// with the output folder as base folder and for the cache.
NarrationSettings control_mode_narration(const std::filesystem::path& out_folder, const NarrationLookup& lookup);

} // namespace zu::desktop::narrate
