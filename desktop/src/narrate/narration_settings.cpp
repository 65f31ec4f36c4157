//===- narration_settings.cpp - How a run's narration is spoken -----------===//

#include "narrate/narration_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "process/os_text.h"
#include "process/read_file.h"
#include "process/run_inputs.h"
#include "process/run_program.h"
#include "process/time_limits.h"
#include "zu/base/num.h"
#include "zu/base/utf8.h"

namespace zu::desktop::narrate {

namespace {

namespace fs = std::filesystem;
using process::path_text;

constexpr std::string_view kObjectMessage =
    "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": ...}";
constexpr std::string_view kPadMessage = "\"pad\" is 0 to 5 seconds";
constexpr std::string_view kLoudnessMessage = "\"loudness\" is -40 to -5 LUFS, or false";
constexpr std::string_view kCommandMessage =
    "\"command\" is a list: the program and its arguments, with {wav} for the file";
constexpr std::string_view kNoProgram =
    "no text-to-speech program was found (\"piper\" in the script's narration, ZUMIRA_PIPER, or piper on the PATH)";
constexpr std::string_view kNoVoice = "no voice is given (\"voice\" in the script's narration, or ZUMIRA_PIPER_VOICE)";

// The tuning members of the built command, in the order their flags follow.
constexpr std::pair<std::string_view, std::string_view> kTuning[] = {
    {"length_scale", "--length_scale"}, {"noise_scale", "--noise_scale"},       {"noise_w", "--noise_w"},
    {"speaker", "--speaker"},           {"sentence_silence", "--sentence_silence"},
};

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// A member that is a text; none for any other value or when absent.
std::optional<std::string> text_member(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->as_string();
}

fs::path resolve(const std::string& text, const fs::path& base) {
  if (text.starts_with('/') || base.empty()) return fs::path(text);
  return base / text;
}

// Any kind of entry will do, symbolic links followed.
bool entry_exists(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

TextResult<Pronunciations> read_pronunciation_file(const fs::path& path) {
  // One byte past the JSON reader's bound is enough for it to refuse a text
  // that is too large (and /dev/zero ends).
  // A regular file only: a FIFO or a device would hold the run.
  process::note_input_file(path);
  Expected<std::string, process::ReadFailure> text = process::read_regular_file(path, JsonReadOptions{}.max_bytes + 1);
  if (!text.ok())
    return error_text(fmt::format("could not read {}: {}", path_text(path), process::read_failure_reason(text.error())));
  if (!is_well_formed_utf8(text.value()))
    return error_text(fmt::format("could not read {}: the file is not UTF-8 text", path_text(path)));
  const JsonRead doc = json_parse(text.value());
  if (!doc.ok()) return error_text(fmt::format("{}: {}", path_text(path), json_error_text(doc.error())));
  return read_pronunciations(doc.value());
}

// The final name up to its last "." (a name whose only "." leads is taken
// whole), every trailing ".onnx" removed: "en_GB-alba.onnx" and
// "x.onnx.json" give "en_GB-alba" and "x". Empty when the path ends in no
// name ("..", the root).
std::string voice_stem(const fs::path& voice) {
  const std::string text = path_text(voice);
  std::string_view last;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (!part.empty() && part != ".") last = part;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (last.empty() || last == "..") return {};
  const std::size_t dot = last.rfind('.');
  std::string_view stem = (dot == std::string_view::npos || dot == 0) ? last : last.substr(0, dot);
  while (stem.ends_with(".onnx")) stem.remove_suffix(5);
  return std::string(stem);
}

// The settings' numbers: the pause around each clip and the loudness
// target.
TextResult<Ok> read_numbers(const JsonValue& o, NarrationSettings& s) {
  if (const JsonValue* pad = o.find("pad")) {
    const std::optional<double> x = json_finite_number(*pad);
    if (!x || *x < 0.0 || *x > 5.0) return error_text(std::string(kPadMessage));
    s.pad = static_cast<float>(*x);
  }
  if (const JsonValue* loudness = o.find("loudness")) {
    if (loudness->is_null() || (loudness->is_bool() && !loudness->as_bool())) {
      s.loudness = std::nullopt;
    } else {
      const std::optional<double> x = json_finite_number(*loudness);
      if (!x || *x < -40.0 || *x > -5.0) return error_text(std::string(kLoudnessMessage));
      s.loudness = static_cast<float>(*x);
    }
  }
  return Ok{};
}

// The command of the default program, or the reason there is none.
void build_command(const JsonValue& o, const fs::path& base, const NarrationLookup& lookup, NarrationSettings& s) {
  std::optional<fs::path> program;
  if (auto piper = text_member(o, "piper")) {
    program = resolve(*piper, base);
  } else if (lookup.piper) {
    program = fs::path(*lookup.piper);
  }
  std::optional<fs::path> voice;
  if (auto v = text_member(o, "voice")) {
    voice = resolve(*v, base);
  } else if (lookup.piper_voice) {
    voice = fs::path(*lookup.piper_voice);
  }

  std::string program_text;
  if (!program) {
    if (!lookup.piper_on_path || !lookup.piper_on_path()) {
      s.silent_reason = std::string(kNoProgram);
      return;
    }
    program_text = "piper";
  } else {
    if (!entry_exists(*program)) {
      s.silent_reason = fmt::format("the Piper program {} is not there", path_text(*program));
      return;
    }
    // The program's own bytes: a lossy copy would name another file.
    program_text = program->native();
  }
  if (!voice) {
    s.silent_reason = std::string(kNoVoice);
    return;
  }
  if (!entry_exists(*voice)) {
    s.silent_reason = fmt::format("the voice {} is not there", path_text(*voice));
    return;
  }

  // The voice is a file the run reads: no output of the run may replace it.
  process::note_input_file(*voice);
  std::vector<std::string> command{program_text, "--model", voice->native(), "--output_file", "{wav}", "--quiet"};
  for (const auto& [member, flag] : kTuning) {
    const JsonValue* v = o.find(member);
    if (v == nullptr) continue;
    if (const std::optional<double> x = json_finite_number(*v)) {
      command.emplace_back(flag);
      command.push_back(plain_decimal(*x));
    }
  }
  s.command = std::move(command);
  s.voice_name = text_member(o, "voice_name").value_or(voice_stem(*voice));
}

} // namespace

NarrationLookup NarrationLookup::from_environment() {
  NarrationLookup lookup;
  lookup.piper = env("ZUMIRA_PIPER");
  lookup.piper_voice = env("ZUMIRA_PIPER_VOICE");
  lookup.tts_cache = env("ZUMIRA_TTS_CACHE");
  lookup.piper_on_path = [] { return program_answers("piper", process::kProbeLimit); };
  return lookup;
}

bool program_answers(const std::string& program, std::chrono::milliseconds limit) {
  process::RunOptions run;
  run.argv = {program, "--help"};
  run.limit = limit;
  return process::run_program(run).ok();
}

TextResult<NarrationSettings> read_narration_settings(const std::optional<JsonValue>& narration,
                                                      const fs::path& base_folder, const NarrationLookup& lookup) {
  // No value reads as an empty object.
  const JsonValue empty = JsonValue::object();
  const JsonValue& o = narration ? *narration : empty;
  if (!o.is_object()) return error_text(std::string(kObjectMessage));

  NarrationSettings s;
  TRY(read_numbers(o, s));

  // A file of pronunciations, else pronunciations given in place.
  if (auto file = text_member(o, "pronunciations")) {
    s.pronunciations = TRY(read_pronunciation_file(resolve(*file, base_folder)));
  } else if (const JsonValue* given = o.find("pronunciation")) {
    s.pronunciations = TRY(read_pronunciations(*given));
  }

  // The clip cache.
  if (auto cache = text_member(o, "cache")) {
    s.cache = resolve(*cache, base_folder);
  } else if (lookup.tts_cache) {
    s.cache = fs::path(*lookup.tts_cache);
  }

  // A ready command line is taken as it is; nothing is looked up.
  if (const JsonValue* command = o.find("command"); command != nullptr && command->is_array()) {
    std::vector<std::string> texts;
    for (const JsonValue& item : command->items())
      if (item.is_string()) texts.push_back(item.as_string());
    if (texts.empty()) return error_text(std::string(kCommandMessage));
    s.voice_name = text_member(o, "voice_name").value_or(texts.front());
    s.command = std::move(texts);
    return s;
  }

  build_command(o, base_folder, lookup, s);
  return s;
}

TextResult<NarrationSettings> read_narration_settings(const std::optional<JsonValue>& narration,
                                                      const fs::path& base_folder) {
  return read_narration_settings(narration, base_folder, NarrationLookup::from_environment());
}

void default_cache(NarrationSettings& settings, const fs::path& out_folder) {
  if (!settings.cache) settings.cache = out_folder / "tts-cache";
}

namespace {

// Made at its first use: nothing of this file runs before main.
std::optional<fs::path>& handed_cache() {
  static std::optional<fs::path> cache;
  return cache;
}

} // namespace

void take_handed_cache() {
  const char* value = std::getenv(kHandedCacheVariable);
  if (value == nullptr) return;
  if (*value != '\0') handed_cache() = fs::path(value);
  ::unsetenv(kHandedCacheVariable);
}

void hand_cache_to_children() {
  if (handed_cache()) ::setenv(kHandedCacheVariable, handed_cache()->c_str(), 1);
}

void use_handed_cache(NarrationSettings& settings) {
  if (handed_cache()) settings.cache = *handed_cache();
}

NarrationSettings control_mode_narration(const fs::path& out_folder, const NarrationLookup& lookup) {
  // Without a value nothing can be malformed: only the lookups can leave the
  // narration silent.
  TextResult<NarrationSettings> read = read_narration_settings(std::nullopt, out_folder, lookup);
  NarrationSettings settings = read.ok() ? std::move(read).value() : NarrationSettings{};
  default_cache(settings, out_folder);
  return settings;
}

} // namespace zu::desktop::narrate
