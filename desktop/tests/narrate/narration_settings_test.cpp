//===- narration_settings_test.cpp - Narration settings and spoken forms --===//
#include "narrate/narration_settings.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "narrate/pronunciations.h"
#include "process/time_limits.h"
#include "support/process_util.h"

namespace zu::desktop::narrate {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both row types stand before the include below because its tables are made of them. The
// pronunciations are JSON text, parsed by the tests, so a case goes through the reader as a
// script's value would.
struct SpokenCase {
  const char* name;
  const char* pronunciations;
  const char* text;
  const char* spoken;
};
// The pairs are a JSON list of two-element lists, in the order the reader must return them.
struct OrderCase {
  const char* name;
  const char* pronunciations;
  const char* pairs;
};
#include "data/narration_spoken_form.inc"

// These messages are compared whole, so a change of wording in the reader has to be made here too.
constexpr const char* kNoProgram =
    "no text-to-speech program was found (\"piper\" in the script's narration, ZUMIRA_PIPER, or piper on the PATH)";
constexpr const char* kNoVoice = "no voice is given (\"voice\" in the script's narration, or ZUMIRA_PIPER_VOICE)";
constexpr const char* kPad = "\"pad\" is 0 to 5 seconds";
constexpr const char* kLoudness = "\"loudness\" is -40 to -5 LUFS, or false";
constexpr const char* kCommand = "\"command\" is a list: the program and its arguments, with {wav} for the file";
constexpr const char* kObject = "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": ...}";

// A typing error in a test's JSON is recorded as a failure and the test goes on with a default
// value. ASSERT_TRUE cannot be used here, since it returns without a value.
JsonValue json(std::string_view text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? r.value() : JsonValue();
}

// Nothing in the environment and no program on the PATH.
NarrationLookup bare_lookup() {
  // The other members stay unset, which is not the same as set to an empty text: an empty program
  // path counts as given. The callback stands in for the search of the PATH, so a Piper installed
  // on the machine cannot change a result.
  NarrationLookup lookup;
  lookup.piper_on_path = [] { return false; };
  return lookup;
}

// With the default empty base, relative names stay relative. Tests that need files pass their
// folder as base.
TextResult<NarrationSettings> read(std::string_view narration, const fs::path& base = {},
                                   const NarrationLookup& lookup = bare_lookup()) {
  return read_narration_settings(json(narration), base, lookup);
}

// Accepted input becomes "(no error)", so a value that should have been refused shows up as a
// plain text difference.
std::string error_of(std::string_view narration, const fs::path& base = {}) {
  const auto r = read(narration, base);
  return r.ok() ? "(no error)" : r.message();
}

// Makes the parent folders and replaces a file that is already there. The stream closes on return,
// so the contents are written out before a test reads the file. Binary mode keeps the bytes as
// given, which the ill-formed files need.
void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Each test gets its own folder, removed afterwards with whatever the test put in it. Passing dir_
// as base makes relative names in a narration resolve there, as they do beside a script.
class NarrationFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-narration"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// [SECTION] Defaults, pause and loudness

// No value and nothing found: silent, with every default.
TEST(NarrationSettings, DefaultsWithNothingFound) {
  // std::nullopt stands for a script without a narration. Finding no program is not an error: the
  // result is ok and the reason is kept in silent_reason.
  const auto r = read_narration_settings(std::nullopt, {}, bare_lookup());
  ASSERT_TRUE(r.ok());
  const NarrationSettings& s = r.value();
  EXPECT_EQ(s.silent_reason, std::optional<std::string>(kNoProgram));
  EXPECT_FALSE(s.command.has_value());
  EXPECT_EQ(s.loudness, std::optional<float>(-16.0f));
  EXPECT_EQ(s.pad, 0.45f);
  EXPECT_TRUE(s.pronunciations.empty());
  EXPECT_FALSE(s.cache.has_value());
  EXPECT_EQ(s.voice_name, "");
  // An empty object reads the same.
  EXPECT_EQ(read("{}").value(), s);
}

TEST(NarrationSettings, PadAndLoudness) {
  // In refused rows pad and loudness are only fillers, since the loop moves on after comparing the
  // message.
  struct Row {
    const char* narration;
    const char* error;  // nullptr: accepted
    float pad;
    std::optional<float> loudness;
  };
  // Both limits belong to the range: 0 and 5 pass, 5.01 does not. 1e400 is valid JSON but larger
  // than a double can hold, and must be refused like other values out of range. For the loudness,
  // false and null both mean no levelling and give an empty optional, while true is refused. For
  // the pause, null is an error.
  const Row rows[] = {
      {R"({"pad": 0})", nullptr, 0.0f, -16.0f},
      {R"({"pad": 5})", nullptr, 5.0f, -16.0f},
      {R"({"pad": 5.0e0})", nullptr, 5.0f, -16.0f},
      {R"({"pad": 0.1})", nullptr, 0.1f, -16.0f},
      {R"({"pad": 5.01})", kPad, 0, {}},
      {R"({"pad": -0.1})", kPad, 0, {}},
      {R"({"pad": "1"})", kPad, 0, {}},
      {R"({"pad": true})", kPad, 0, {}},
      {R"({"pad": null})", kPad, 0, {}},
      {R"({"pad": 1e400})", kPad, 0, {}},
      {R"({"loudness": false})", nullptr, 0.45f, std::nullopt},
      {R"({"loudness": null})", nullptr, 0.45f, std::nullopt},
      {R"({"loudness": -40})", nullptr, 0.45f, -40.0f},
      {R"({"loudness": -5})", nullptr, 0.45f, -5.0f},
      {R"({"loudness": -23.5})", nullptr, 0.45f, -23.5f},
      {R"({"loudness": true})", kLoudness, 0, {}},
      {R"({"loudness": -4.9})", kLoudness, 0, {}},
      {R"({"loudness": -41})", kLoudness, 0, {}},
      {R"({"loudness": "-16"})", kLoudness, 0, {}},
      {R"({"loudness": -1e400})", kLoudness, 0, {}},
      // The pause is checked first, then the loudness, then the rest.
      {R"({"loudness": true, "pad": 9})", kPad, 0, {}},
      {R"({"pronunciation": 5, "loudness": 0})", kLoudness, 0, {}},
  };
  for (const Row& row : rows) {
    const auto r = read(row.narration);
    if (row.error != nullptr) {
      ASSERT_FALSE(r.ok()) << row.narration;
      EXPECT_EQ(r.message(), row.error) << row.narration;
      continue;
    }
    ASSERT_TRUE(r.ok()) << row.narration << ": " << r.message();
    // The floats are compared exactly, so 0.1 in the JSON has to arrive as the same value as 0.1f.
    EXPECT_EQ(r.value().pad, row.pad) << row.narration;
    EXPECT_EQ(r.value().loudness, row.loudness) << row.narration;
  }
}

TEST(NarrationSettings, NotAnObject) {
  // A JSON null is refused like the other values here; a narration that is absent altogether gives
  // the defaults.
  for (const char* value : {"[]", "\"piper\"", "3", "null", "true"}) EXPECT_EQ(error_of(value), kObject) << value;
}

// [SECTION] A ready command line

TEST(NarrationSettings, CommandList) {
  struct Row {
    const char* narration;
    std::vector<std::string> command;  // empty: no command
    const char* voice_name;
    const char* error;
  };
  // Entries that are not text are dropped first, and what is left must not be empty. [1, "tts",
  // "-o", "{wav}"] thus becomes three entries, while [1, 2] leaves none and is refused; a nested
  // list is dropped, not unfolded. Without a voice_name that is text, the first entry kept names
  // the voice, so 3 falls back to "tts". {wav} is not required, as ["tts"] shows.
  const Row rows[] = {
      {R"({"command": ["tts"]})", {"tts"}, "tts", nullptr},
      {R"({"command": [1, "tts", "-o", "{wav}"]})", {"tts", "-o", "{wav}"}, "tts", nullptr},
      {R"({"command": ["espeak-ng", "--stdin", "-w", "{wav}"], "voice_name": "Robot"})",
       {"espeak-ng", "--stdin", "-w", "{wav}"},
       "Robot",
       nullptr},
      {R"({"command": ["tts"], "voice_name": 3})", {"tts"}, "tts", nullptr},
      // A ready command line reads neither the program nor the voice.
      {R"({"command": ["tts"], "piper": "/nowhere/piper", "voice": "/nowhere/v.onnx", "speaker": 3})",
       {"tts"},
       "tts",
       nullptr},
      {R"({"command": []})", {}, "", kCommand},
      {R"({"command": [1, 2]})", {}, "", kCommand},
      {R"({"command": [null, ["tts"]]})", {}, "", kCommand},
  };
  for (const Row& row : rows) {
    const auto r = read(row.narration);
    if (row.error != nullptr) {
      EXPECT_EQ(r.ok() ? "(no error)" : r.message(), row.error) << row.narration;
      continue;
    }
    ASSERT_TRUE(r.ok()) << row.narration;
    // Wrapping the expected list in an optional makes the comparison fail also when no command was
    // set.
    EXPECT_EQ(r.value().command, std::optional(row.command)) << row.narration;
    EXPECT_EQ(r.value().voice_name, row.voice_name) << row.narration;
    EXPECT_FALSE(r.value().silent_reason.has_value()) << row.narration;
  }
  // A command that is not a list is ignored and the command is built.
  const auto text = read(R"({"command": "tts"})");
  ASSERT_TRUE(text.ok());
  // The reader went on to look for a program, and the bare lookup has none; the silent reason
  // shows that the text was passed over without an error.
  EXPECT_EQ(text.value().silent_reason, std::optional<std::string>(kNoProgram));
}

// [SECTION] The built command

TEST_F(NarrationFiles, BuiltCommand) {
  // Empty files without execute permission are enough, because reading the settings looks for the
  // files and does not run the program.
  write_file(dir_ / "bin/piper", "");
  write_file(dir_ / "voices/en_GB-alba.onnx", "");
  const std::string piper = (dir_ / "bin/piper").string();
  const std::string voice = (dir_ / "voices/en_GB-alba.onnx").string();
  // The {wav} entry stays in the settings as a placeholder for the output file. Tuning flags come
  // after this fixed part.
  const std::vector<std::string> base_command{piper, "--model", voice, "--output_file", "{wav}", "--quiet"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> c = base_command;
    c.insert(c.end(), more.begin(), more.end());
    return c;
  };
  struct Row {
    std::string narration;
    std::vector<std::string> command;
    std::string voice_name;
  };
  // Relative and absolute paths must give the same command, as the base is dir_. A tuning value
  // counts only as a number that can be held: the text "1.2", null and 1e400 leave their flags out
  // without an error. The others are written without an exponent and without trailing zeros: 1.50
  // becomes 1.5, 1e21 is spelled out in full, and -0.0 keeps its sign as "-0".
  const Row rows[] = {
      {R"({"piper": "bin/piper", "voice": "voices/en_GB-alba.onnx"})", base_command, "en_GB-alba"},
      {R"({"piper": ")" + piper + R"(", "voice": "voices/en_GB-alba.onnx", "voice_name": "Alba"})", base_command,
       "Alba"},
      {R"({"piper": "bin/piper", "voice": "voices/en_GB-alba.onnx", "speaker": 3})", with({"--speaker", "3"}),
       "en_GB-alba"},
      {R"({"piper": "bin/piper", "voice": "voices/en_GB-alba.onnx", "length_scale": "1.2"})", base_command,
       "en_GB-alba"},
      // The flags follow in their fixed order, each number in plain decimals.
      {R"({"piper": "bin/piper", "voice": "voices/en_GB-alba.onnx", "sentence_silence": 0.2, "speaker": 3,
           "noise_w": 0.667, "noise_scale": 0.0000001, "length_scale": 1.50})",
       with({"--length_scale", "1.5", "--noise_scale", "0.0000001", "--noise_w", "0.667", "--speaker", "3",
             "--sentence_silence", "0.2"}),
       "en_GB-alba"},
      {R"({"piper": "bin/piper", "voice": "voices/en_GB-alba.onnx", "speaker": 1e400, "noise_w": 1e21,
           "length_scale": -0.0, "noise_scale": null})",
       with({"--length_scale", "-0", "--noise_w", "1000000000000000000000"}), "en_GB-alba"},
  };
  for (const Row& row : rows) {
    const auto r = read(row.narration, dir_);
    ASSERT_TRUE(r.ok()) << row.narration << ": " << r.message();
    EXPECT_EQ(r.value().command, std::optional(row.command)) << row.narration;
    EXPECT_EQ(r.value().voice_name, row.voice_name) << row.narration;
    EXPECT_FALSE(r.value().silent_reason.has_value());
  }
}

// The voice's name is its file's stem without ".onnx"; a folder passes.
TEST_F(NarrationFiles, VoiceNames) {
  write_file(dir_ / "piper", "");
  struct Row {
    const char* file;  // made under the folder; the voice names it
    const char* voice_name;
  };
  // One extension is taken off, then each ".onnx" still at the end matters: "x.onnx.json" becomes
  // "x.onnx" and then "x". ".hidden" has no extension, as its only dot comes first, and stays
  // whole. ".onnx" is likewise its own stem, but then loses the suffix and leaves an empty name.
  // For "folder.onnx/" the slash must not count as the end of the name, as the last part of such a
  // path is empty.
  const Row rows[] = {
      {"x.onnx.json", "x"},          {"a.onnx.onnx", "a"},      {"plain", "plain"},
      {".hidden", ".hidden"},        {"v.tar.gz", "v.tar"},     {"folder.onnx/", "folder"},
      {"in/.onnx", ""},              {"en_US-amy-low.onnx", "en_US-amy-low"},
  };
  for (const Row& row : rows) {
    const fs::path path = dir_ / row.file;
    // A trailing slash marks a row whose voice is a folder; no file could be opened under such a
    // name.
    if (std::string_view(row.file).ends_with('/')) {
      fs::create_directories(path);
    } else {
      write_file(path, "");
    }
    const std::string narration = R"({"piper": "piper", "voice": ")" + path.string() + R"("})";
    const auto r = read(narration, dir_);
    ASSERT_TRUE(r.ok()) << narration;
    EXPECT_EQ(r.value().voice_name, row.voice_name) << row.file;
    // The command must be there even when the name is empty, as for "in/.onnx": a voice without a
    // name is still a voice.
    ASSERT_TRUE(r.value().command.has_value()) << row.file;
  }
  // A path that ends in no name gives no name: the parent of the folder.
  const std::string up = R"({"piper": "piper", "voice": ")" + (dir_ / "in/..").string() + R"("})";
  // The path "in/.." resolves only because the "in/.onnx" row above made the folder "in".
  const auto r = read(up, dir_);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().voice_name, "");
}

// What is missing leaves the narration silent, never an error; the tuning
// and the given voice name are then not read.
TEST_F(NarrationFiles, SilentReasons) {
  write_file(dir_ / "piper", "");
  write_file(dir_ / "v.onnx", "");
  const std::string piper = (dir_ / "piper").string();
  struct Row {
    std::string narration;
    NarrationLookup lookup;
    std::string reason;
  };
  // An empty path from the environment counts as given, so the reason names an empty path, hence
  // the two spaces in the expected text, and not the message for no program.
  NarrationLookup env = bare_lookup();
  env.piper = "";
  NarrationLookup env_voice = bare_lookup();
  env_voice.piper = piper;
  env_voice.piper_voice = "relative/v.onnx";  // taken as it is, not against the base
  NarrationLookup on_path = bare_lookup();
  on_path.piper_on_path = [] { return true; };
  // The program is looked at before the voice. Names from the script are joined to dir_ and appear
  // in the message as full paths; this holds for the voice also when the program comes from the
  // PATH. The environment's voice keeps its relative form. A voice that is not text, such as 5,
  // counts as none given.
  const Row rows[] = {
      {R"({"voice": "v.onnx", "voice_name": "V"})", bare_lookup(), kNoProgram},
      {R"({"piper": "nope", "voice": "v.onnx", "voice_name": "V", "speaker": 2})", bare_lookup(),
       "the Piper program " + (dir_ / "nope").string() + " is not there"},
      {R"({"voice": "v.onnx"})", env, "the Piper program  is not there"},
      {R"({"piper": "piper", "voice_name": "V"})", bare_lookup(), kNoVoice},
      {R"({"piper": "piper", "voice": 5})", bare_lookup(), kNoVoice},
      {R"({"piper": "piper", "voice": "gone.onnx", "voice_name": "V"})", bare_lookup(),
       "the voice " + (dir_ / "gone.onnx").string() + " is not there"},
      {R"({})", env_voice, "the voice relative/v.onnx is not there"},
      {R"({"voice": "gone.onnx"})", on_path, "the voice " + (dir_ / "gone.onnx").string() + " is not there"},
  };
  for (const Row& row : rows) {
    const auto r = read_narration_settings(json(row.narration), dir_, row.lookup);
    ASSERT_TRUE(r.ok()) << row.narration;
    EXPECT_EQ(r.value().silent_reason, std::optional(row.reason)) << row.narration;
    EXPECT_FALSE(r.value().command.has_value()) << row.narration;
    // Rows that give "V" as the name still expect an empty one, because a silent result stops
    // before the name is read.
    EXPECT_EQ(r.value().voice_name, "") << row.narration;
  }
}

// The program found on the PATH is "piper" by name; the environment's paths
// are used as they are.
TEST_F(NarrationFiles, ProgramFromThePathAndTheEnvironment) {
  write_file(dir_ / "v.onnx", "");
  NarrationLookup on_path = bare_lookup();
  on_path.piper_on_path = [] { return true; };
  on_path.piper_voice = (dir_ / "v.onnx").string();
  // The base is a folder the test does not use: neither the bare name "piper" nor the voice from
  // the environment may be joined to it.
  const auto r = read_narration_settings(std::nullopt, "/elsewhere", on_path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().command, std::optional(std::vector<std::string>{
                                   "piper", "--model", (dir_ / "v.onnx").string(), "--output_file", "{wav}", "--quiet"}));
  EXPECT_EQ(r.value().voice_name, "v");
  // The script's members win over the environment.
  write_file(dir_ / "w.onnx", "");
  // The lookup still holds a voice that exists, so the name "w" can only come from the script. The
  // program still comes from the PATH.
  const auto script = read_narration_settings(json(R"({"voice": "w.onnx"})"), dir_, on_path);
  ASSERT_TRUE(script.ok());
  EXPECT_EQ(script.value().voice_name, "w");
}

// Paths are written as text with ill-formed UTF-8 replaced.
TEST_F(NarrationFiles, PathsInMessagesAreText) {
  NarrationLookup lookup = bare_lookup();
  // The byte ff cannot occur in UTF-8 and turns into U+FFFD, the bytes ef bf bd, in the message.
  // The escape ends at the "p" because that is no hex digit; a letter from a to f there would be
  // taken into it.
  lookup.piper = "/nowhere/pi\xffper";
  const auto r = read_narration_settings(std::nullopt, dir_, lookup);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().silent_reason, std::optional<std::string>("the Piper program /nowhere/pi\xef\xbf\xbdper is not there"));
}

// [SECTION] The cache

TEST(NarrationSettings, Cache) {
  NarrationLookup env = bare_lookup();
  env.tts_cache = "/env/cache";
  NarrationLookup empty_env = bare_lookup();
  empty_env.tts_cache = "";
  struct Row {
    const char* narration;
    const char* base;
    NarrationLookup lookup;
    std::optional<fs::path> cache;
  };
  // A text in the script wins over the environment; 5 is not a text and falls back to it. A
  // relative name is joined to the base, and with an empty base stays as it is. An environment
  // value that is set but empty gives an empty path, which differs from no cache at all.
  const Row rows[] = {
      {R"({"cache": "clips"})", "/data/s", bare_lookup(), fs::path("/data/s/clips")},
      {R"({"cache": "clips"})", "", bare_lookup(), fs::path("clips")},
      {R"({"cache": "/abs/clips"})", "/data/s", env, fs::path("/abs/clips")},
      {R"({"cache": 5})", "/data/s", env, fs::path("/env/cache")},
      {R"({})", "/data/s", env, fs::path("/env/cache")},
      {R"({})", "/data/s", empty_env, fs::path("")},
      {R"({})", "/data/s", bare_lookup(), std::nullopt},
  };
  for (const Row& row : rows) {
    const auto r = read_narration_settings(json(row.narration), row.base, row.lookup);
    ASSERT_TRUE(r.ok()) << row.narration;
    EXPECT_EQ(r.value().cache, row.cache) << row.narration << " " << row.base;
  }
}

TEST(NarrationSettings, CacheInTheOutputFolder) {
  // default_cache fills in the folder only where none is set, so it has to run after the settings
  // are read. The second call shows that a cache already chosen is kept.
  NarrationSettings s;
  default_cache(s, "out");
  EXPECT_EQ(s.cache, std::optional(fs::path("out/tts-cache")));
  s.cache = "/kept";
  default_cache(s, "out");
  EXPECT_EQ(s.cache, std::optional(fs::path("/kept")));

  // Control mode: the defaults, the output folder as base and for the cache.
  const NarrationSettings control = control_mode_narration("/runs/today", bare_lookup());
  // The whole structs are compared, so whatever is not set here must equal the default of a fresh
  // NarrationSettings.
  NarrationSettings expected;
  expected.silent_reason = kNoProgram;
  expected.cache = "/runs/today/tts-cache";
  EXPECT_EQ(control, expected);
  NarrationLookup env = bare_lookup();
  env.tts_cache = "/env/cache";
  EXPECT_EQ(control_mode_narration("/runs/today", env).cache, std::optional(fs::path("/env/cache")));
}

// [SECTION] Pronunciations

TEST(Pronunciations, Errors) {
  struct Row {
    const char* value;
    const char* error;
  };
  // A bad entry refuses the whole list, even after a good one. The message gives the written text
  // as it is, with no escaping: k"N appears with its bare quote. In the list form an entry needs
  // exactly two texts, so one or three elements, a number or a bare string all get the same
  // message.
  const Row rows[] = {
      {R"({"kN": 5})", "\"kN\": the spoken form is text"},
      {R"({"m": "metres", "k\"N": null})", "\"k\"N\": the spoken form is text"},
      {R"([["kN", "kilonewtons", "again"]])", "each entry is [\"written\", \"spoken\"]"},
      {R"([["kN", "kilonewtons"], ["m"]])", "each entry is [\"written\", \"spoken\"]"},
      {R"([["kN", 5]])", "each entry is [\"written\", \"spoken\"]"},
      {R"(["kN"])", "each entry is [\"written\", \"spoken\"]"},
      {R"("kN")", "a pronunciation list is an object {\"written\": \"spoken\"}"},
      {R"(5)", "a pronunciation list is an object {\"written\": \"spoken\"}"},
      {R"(null)", "a pronunciation list is an object {\"written\": \"spoken\"}"},
  };
  for (const Row& row : rows) {
    const auto r = read_pronunciations(json(row.value));
    ASSERT_FALSE(r.ok()) << row.value;
    EXPECT_EQ(r.message(), row.error) << row.value;
  }
  // Remarks may hold anything; empty written texts are dropped.
  const auto r = read_pronunciations(json(R"({"_note": 5, "": "x", "kN": "kilonewtons"})"));
  ASSERT_TRUE(r.ok());
  // The remark's 5 would be refused under an ordinary name, so names that begin with an underscore
  // are passed over before the value is looked at.
  EXPECT_EQ(r.value(), (Pronunciations{{"kN", "kilonewtons"}}));
  EXPECT_TRUE(read_pronunciations(json("[]")).value().empty());
}

// The order in which pairs are tried, from the generated table.
TEST(Pronunciations, Order) {
  for (const OrderCase& c : kOrderCases) {
    const auto r = read_pronunciations(json(c.pronunciations));
    ASSERT_TRUE(r.ok()) << c.name;
    Pronunciations expected;
    // The parsed list is held in a variable so that it lives as long as the loop over its items.
    const JsonValue pairs = json(c.pairs);
    for (const JsonValue& pair : pairs.items())
      expected.emplace_back(pair.items()[0].as_string(), pair.items()[1].as_string());
    EXPECT_EQ(r.value(), expected) << c.name;
  }
}

// Each table row is read and then applied to its text. In the checks after the table, "3m" becomes
// "3 metres": a written form right after a digit is still matched, and a space is put between the
// number and the spoken form.
TEST(Pronunciations, SpokenForm) {
  for (const SpokenCase& c : kSpokenCases) {
    const auto pairs = read_pronunciations(json(c.pronunciations));
    ASSERT_TRUE(pairs.ok()) << c.name;
    EXPECT_EQ(spoken_form(pairs.value(), c.text), c.spoken) << c.name;
  }
  // Pairs that did not come through the reader: an empty written text never
  // matches (it would never move on).
  EXPECT_EQ(spoken_form({{"", "x"}, {"m", "metres"}}, "3m"), "3 metres");
  // Ill-formed bytes are copied as they are.
  EXPECT_EQ(spoken_form({{"m", "metres"}}, "\xff m \xff"), "\xff metres \xff");
}

// Pronunciations under "pronunciations" are a file's name; under
// "pronunciation" they are given in place.
TEST_F(NarrationFiles, PronunciationMembers) {
  write_file(dir_ / "say/units.json", R"({"_": "remark", "kN": "kilonewtons", "kNm": "kilonewton metres"})");
  write_file(dir_ / "bad.json", R"({"kN": )");
  // The byte e9 opens a three-byte UTF-8 sequence, and the quote after it breaks that sequence, so
  // the file is refused as text before its JSON matters.
  write_file(dir_ / "latin1.json", "{\"\xe9\": \"e\"}");
  write_file(dir_ / "wrong.json", R"({"kN": 5})");
  fs::create_directories(dir_ / "folder.json");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0600), 0);
  // Opened for reading and writing, a FIFO on Linux does not wait for another process. The
  // descriptor stays open through the rows as the writer, so a reader would wait for bytes that do
  // not come instead of meeting the end of the file.
  const int fifo_writer = ::open((dir_ / "fifo.json").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo_writer, 0);
  // The file gives kN before kNm, but the pairs come back with the longer text first. The remark
  // under "_" is gone.
  const Pronunciations units{{"kNm", "kilonewton metres"}, {"kN", "kilonewtons"}};
  struct Row {
    std::string narration;
    Pronunciations pairs;
    std::string error;  // empty: accepted
  };
  // A text under "pronunciations" names a file and wins over pairs given in place. Other values
  // there, such as an object or 5, are passed over, and "pronunciation" is used if present. A text
  // under "pronunciation" is not taken as a file name but refused as a list of the wrong kind.
  // Unlike a missing program or voice, a missing file of pronunciations is an error.
  const Row rows[] = {
      {R"({"pronunciations": "say/units.json"})", units, ""},
      {R"({"pronunciations": ")" + (dir_ / "say/units.json").string() + R"("})", units, ""},
      {R"({"pronunciations": {"kN": "kilonewtons"}})", {}, ""},
      {R"({"pronunciation": {"kN": "kilonewtons"}})", {{"kN", "kilonewtons"}}, ""},
      {R"({"pronunciations": "say/units.json", "pronunciation": {"m": "metres"}})", units, ""},
      {R"({"pronunciations": 5, "pronunciation": [["m", "metres"]]})", {{"m", "metres"}}, ""},
      {R"({"pronunciation": "say/units.json"})", {},
       "a pronunciation list is an object {\"written\": \"spoken\"}"},
      {R"({"pronunciations": "missing.json"})", {},
       "could not read " + (dir_ / "missing.json").string() + ": No such file or directory (os error 2)"},
      {R"({"pronunciations": "folder.json"})", {},
       "could not read " + (dir_ / "folder.json").string() + ": it is not a regular file"},
      // A FIFO with a writer would hold the run: refused unread.
      {R"({"pronunciations": "fifo.json"})", {},
       "could not read " + (dir_ / "fifo.json").string() + ": it is not a regular file"},
      {R"({"pronunciations": "latin1.json"})", {},
       "could not read " + (dir_ / "latin1.json").string() + ": the file is not UTF-8 text"},
      {R"({"pronunciations": "wrong.json"})", {}, "\"kN\": the spoken form is text"},
  };
  for (const Row& row : rows) {
    const auto r = read(row.narration, dir_);
    if (!row.error.empty()) {
      EXPECT_EQ(r.ok() ? "(no error)" : r.message(), row.error) << row.narration;
      continue;
    }
    ASSERT_TRUE(r.ok()) << row.narration << ": " << r.message();
    EXPECT_EQ(r.value().pronunciations, row.pairs) << row.narration;
  }
  ::close(fifo_writer);
  // A file that is no JSON: its path, then the reader's message.
  const std::string bad = error_of(R"({"pronunciations": "bad.json"})", dir_);
  // Only the path at the start and the line number are checked, which leaves the JSON reader free
  // to word the rest.
  EXPECT_TRUE(bad.starts_with((dir_ / "bad.json").string() + ": ")) << bad;
  EXPECT_NE(bad.find("line 1"), std::string::npos) << bad;
}

// [SECTION] The probe and start-up

TEST_F(NarrationFiles, ProbeOfTheProgram) {
  // Writes a small shell script, makes it executable and returns its full path, so the probe runs
  // real processes without Piper being installed.
  const auto program = [&](const char* name, const char* body) {
    write_file(dir_ / name, std::string("#!/bin/sh\n") + body + "\n");
    ::chmod((dir_ / name).c_str(), 0755);
    return (dir_ / name).string();
  };
  // Any exit status counts as an answer; a hang or a missing program does not.
  EXPECT_TRUE(program_answers(program("fails", "exit 3"), process::kProbeLimit));
  // Output on both streams must not keep the probe from seeing the program end.
  EXPECT_TRUE(program_answers(program("helps", "echo usage; echo more >&2"), process::kProbeLimit));
  EXPECT_FALSE(program_answers((dir_ / "absent").string(), process::kProbeLimit));
  // With exec, sleep takes over the shell's process, so no child is left behind when that process
  // is stopped. The short limit keeps the test from waiting out the full one.
  EXPECT_FALSE(program_answers(program("hangs", "exec sleep 60"), 200ms));
}

// A script whose narration is malformed stops the start with status 2.
TEST_F(NarrationFiles, StartUpRefusesABadNarration) {
  const fs::path script = dir_ / "tour.json";
  write_file(script, R"({"narration": {"pad": 9}, "steps": []})");
  // This runs the built program, so it covers the way from the script file to the exit status. The
  // reader's message is printed after the script's path and "narration: ", and nothing goes to
  // standard output.
  const auto r = testing::run_program(ZU_PROGRAM_PATH, {"--script", script.string()}, testing::environment_with({}));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, script.string() + ": narration: \"pad\" is 0 to 5 seconds\n");
  EXPECT_EQ(r.out, "");

  // A malformed script is reported before its narration.
  write_file(script, R"({"narration": 5, "steps": 3})");
  // Both members are wrong here, so the message shows which check comes first.
  const auto first = testing::run_program(ZU_PROGRAM_PATH, {"--script", script.string()}, testing::environment_with({}));
  EXPECT_EQ(first.status, 2);
  EXPECT_EQ(first.err, script.string() + ": the script has no \"steps\" list\n");

  // A file of pronunciations is looked for beside the script.
  write_file(script, R"({"narration": {"pronunciations": "units.json"}, "steps": []})");
  // units.json is not written, and the path in the error shows where it was looked for: the
  // script's own folder serves as the base.
  const auto beside = testing::run_program(ZU_PROGRAM_PATH, {"--script", script.string()}, testing::environment_with({}));
  EXPECT_EQ(beside.status, 2);
  EXPECT_EQ(beside.err, script.string() + ": narration: could not read " + (dir_ / "units.json").string() +
                            ": No such file or directory (os error 2)\n");
}

// [SECTION] Fuzz

// Random narration values and pronunciation files: settings or one message.
TEST_F(NarrationFiles, FuzzedValuesGiveSettingsOrAMessage) {
  std::mt19937 rng(69);
  // Narration members are mixed with remark names, an empty name and units, so one generator makes
  // both narrations and pronunciation lists.
  const std::vector<std::string> keys{"piper", "voice", "voice_name", "pronunciations", "pronunciation", "cache",
                                      "command", "pad", "loudness", "length_scale", "noise_scale", "noise_w",
                                      "speaker", "sentence_silence", "_x", "", "kN", "m"};
  // Numbers are kept as text, as JsonValue::number takes them. That allows values no double can
  // hold, such as 1e400, and integers longer than 64 bits.
  const std::vector<std::string> numbers{"0", "-0", "5", "5.01", "-16", "-40", "1e400", "-1e400", "0.0000001", "3",
                                         "1e-400", "12345678901234567890123"};
  // "pron.json" is the file written anew in each round, so some narrations read it. "/dev/null"
  // exists but is not a regular file, and "/" and ".." are folders, which pass as a voice.
  const std::vector<std::string> texts{"", "piper", "kN", "{wav}", "/", "..", "pron.json", "/dev/null",
                                       "\xc3\xa9", "a/b/../c", "-"};
  const auto pick = [&](const auto& list) { return list[rng() % list.size()]; };
  // The generator calls itself for nested values. A lambda held by auto could not name itself, so
  // it sits in a std::function that it captures by reference.
  std::function<JsonValue(int)> value = [&](int depth) -> JsonValue {
    // Below depth 4 lists and objects may come up; from there on only the four plain kinds remain,
    // so the recursion ends.
    switch (rng() % (depth > 3 ? 4 : 6)) {
      case 0: return JsonValue::null();
      case 1: return JsonValue::boolean(rng() % 2 == 0);
      case 2: return JsonValue::number(pick(numbers));
      case 3: return JsonValue::string(pick(texts));
      case 4: {
        std::vector<JsonValue> items;
        for (unsigned i = rng() % 4; i > 0; --i) items.push_back(value(depth + 1));
        return JsonValue::array(std::move(items));
      }
      default: {
        JsonValue o = JsonValue::object();
        for (unsigned i = rng() % 6; i > 0; --i) o.set(pick(keys), value(depth + 1));
        return o;
      }
    }
  };
  for (int round = 0; round < 1500; ++round) {
    // A pronunciation file of random bytes or random JSON.
    std::string file;
    if (rng() % 2 == 0) {
      for (unsigned i = rng() % 40; i > 0; --i) file += static_cast<char>(rng() % 256);
    } else {
      // Starting at depth 1 makes the file's value at most one level shallower than a narration.
      // Written out as JSON it gets past the parser, which random bytes hardly do.
      file = json_write(value(1));
    }
    // The file has to be in place before the settings are read, since the narration may name it.
    write_file(dir_ / "pron.json", file);
    const JsonValue narration = value(0);
    const auto r = read_narration_settings(narration, dir_, bare_lookup());
    if (r.ok()) {
      const NarrationSettings& s = r.value();
      // Either a command or the reason there is none.
      EXPECT_NE(s.command.has_value(), s.silent_reason.has_value()) << json_write(narration);
      if (s.command) {
        EXPECT_FALSE(s.command->empty());
      }
      // Written as two comparisons that must hold, this also fails for a NaN, which compares false
      // with everything.
      EXPECT_TRUE(s.pad >= 0.0f && s.pad <= 5.0f);
      (void)spoken_form(s.pronunciations, "12kN on 3 m \xc3\xa9 kN");
    } else {
      EXPECT_FALSE(r.message().empty());
    }
    // Reading a fresh value directly reaches the list and object forms far more often than through
    // a narration. The pairs are then applied to the round's file, often ill-formed bytes; the
    // result is dropped, as the point is that the call returns.
    const auto p = read_pronunciations(value(0));
    if (p.ok()) (void)spoken_form(p.value(), file);
  }
}

} // namespace
} // namespace zu::desktop::narrate
