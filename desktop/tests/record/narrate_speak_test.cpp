//===- narrate_speak_test.cpp - Narrate steps, the clip cache and the voice program ===//
//
// The voice program is a stand-in shell script written by each test, or
// espeak-ng through the "command" setting for one real clip (skipped when it
// is not installed). Recordings go nowhere (no file), 64 x 36 at 30 fps.
//
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "record/speak.h"
#include "process/temporaries.h"
#include "support/non_regular_files.h"
#include "support/narrate_support.h"
#include "narrate_values.h"
#include "process/run_program.h"
#include "record/compose.h"
#include "record/title_cards.h"

namespace zu::desktop::narrate {

// Speaking a narration and its track are the recorder's; these tests read
// them beside the narration tables.
using record::NarrateRun;
using record::clip_cache_folder;
using record::clip_key;
using record::clip_key_text;
using record::narrate_text;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::pcm_wav;
using testing::read_lines;
using testing::ScopedEnv;
using testing::write_bytes;
using testing::write_program;


// The clip key is FNV-1a over the command and the spoken text (the values
// come from narrate_values.py).
TEST(NarrateClipKey, MatchesIndependentValues) {
  for (const KeyCase& c : kKeyCases) {
    EXPECT_EQ(clip_key(c.command, c.spoken), c.key) << c.name;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(c.key));
    EXPECT_EQ(clip_key_text(c.key), text) << c.name;
  }
  EXPECT_EQ(clip_key_text(0x1f), "000000000000001f");
}

class NarrateSpeak : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_folder("zu-narrate-speak");
    settings_.cache = dir_ / "cache";
    TextResult<record::Recorder> r =
        record::start_recording(record::RecordingSettings{"", 30}, testing::solid_picture(64, 36, {20, 40, 60, 255}));
    ASSERT_TRUE(r.ok()) << r.message();
    recorder_ = std::move(r.value());
    recorder_.narration = settings_;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The voice program copying a clip of `samples` loud samples (no quiet end,
  // so kept whole).
  void use_clip(std::size_t samples, std::uint32_t rate = 16000, const std::string& name = "voice",
                std::int16_t level = 1000) {
    const fs::path clip = dir_ / (name + ".wav");
    // A square wave of the level: a constant would be an offset, not sound.
    std::vector<std::int16_t> wave(samples, level);
    for (std::size_t i = 1; i < wave.size(); i += 2) wave[i] = static_cast<std::int16_t>(-level);
    write_bytes(clip, pcm_wav(wave, rate));
    settings_.command = std::vector<std::string>{testing::fake_voice(dir_, clip, name), "{wav}"};
  }
  void use_program(const std::string& body) {
    settings_.command = std::vector<std::string>{write_program(dir_ / "voice", body), "{wav}"};
  }

  TextResult<JsonValue> narrate(std::string_view text, std::optional<std::string_view> caption = {},
                                bool wait = false, bool recording = true,
                                std::chrono::milliseconds limit = process::kSpeechClipLimit) {
    NarrateRun run{settings_, recording ? &recorder_ : nullptr, notice_printed_,
                   [this](std::string_view line) { notices_.emplace_back(line); }, limit};
    return narrate_text(run, text, caption, wait);
  }

  void record_frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(record::record_frame(recorder_).ok());
  }

  std::vector<std::string> cache_files() const {
    std::vector<std::string> names;
    if (fs::exists(*settings_.cache))
      for (const auto& e : fs::directory_iterator(*settings_.cache)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  NarrationSettings settings_;
  record::Recorder recorder_;
  bool notice_printed_ = false;
  std::vector<std::string> notices_;
};

struct SilentCase {
  const char* text;
  const char* seconds;  // the reply's, with the pause of 0.45
  std::uint64_t until, cue_end;
  const char* cue;
};

// Without a program the length comes from the words, 2.5 a second, at least
// 0.8 s, and the reply says why the video is silent.
TEST_F(NarrateSpeak, SilentNarration) {
  settings_.silent_reason = "piper was not found";
  const SilentCase cases[] = {
      {"one two three four five", "2.45", 74, 69, "one two three four five"},
      {"Hi", "1.25", 38, 33, "Hi"},
      {"", "1.25", 38, 33, ""},
      {" \t\u3000 ", "1.25", 38, 33, ""},
      {"  one\u00a0two\nthree  ", "1.65", 50, 45, "one\u00a0two\nthree"},
  };
  std::uint64_t count = 0;
  for (const SilentCase& c : cases) {
    const std::uint64_t start = recorder_.frame_count;
    const TextResult<JsonValue> r = narrate(c.text, {}, true);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.message();
    EXPECT_EQ(json_write(r.value()),
              std::string("{\"seconds\":") + c.seconds +
                  ",\"spoken\":false,\"note\":\"piper was not found: the video stays silent here; the text goes into "
                  "the subtitles and the narration script\"}")
        << c.text;
    EXPECT_EQ(recorder_.narration_until, start + c.until) << c.text;
    EXPECT_EQ(recorder_.frame_count, start + c.until) << c.text;
    ASSERT_FALSE(recorder_.narration_cues.empty());
    const record::Cue& cue = recorder_.narration_cues.back();
    EXPECT_EQ(cue.start_frame, start);
    EXPECT_EQ(cue.end_frame, start + c.cue_end) << c.text;
    EXPECT_EQ(cue.text, c.cue);
    EXPECT_EQ(recorder_.silent_narrations, ++count);
  }
  EXPECT_TRUE(recorder_.spoken_clips.empty());
  // The notice goes to standard error once in the run.
  EXPECT_TRUE(notice_printed_);
  EXPECT_EQ(notices_, std::vector<std::string>{"narration: piper was not found; the video is made silent, with "
                                               "subtitles and a narration script\n"});
}

// A program that writes a clip of silence (or of hiss under the quiet level,
// or no samples at all) spoke nothing: the text is timed from its words as
// without a program, and the reply says the clip was silent. The notice on
// standard error stays for runs without a program.
TEST_F(NarrateSpeak, SilentClipIsNotSpoken) {
  const struct {
    const char* name;
    std::size_t samples;
    std::int16_t level;
  } cases[] = {{"zeros", 32000, 0}, {"hiss", 32000, -180}, {"empty", 0, 0}};
  std::uint64_t count = 0;
  for (const auto& c : cases) {
    use_clip(c.samples, 16000, c.name, c.level);
    const std::uint64_t start = recorder_.frame_count;
    const TextResult<JsonValue> r = narrate(std::string("one two three four five ") + c.name, {}, true);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.message();
    // Six words at 2.5 a second, and the pause.
    EXPECT_EQ(json_write(r.value()),
              "{\"seconds\":2.85,\"spoken\":false,\"note\":\"the text-to-speech program gave only silence: the video "
              "stays silent here; the text goes into the subtitles and the narration script\"}")
        << c.name;
    EXPECT_EQ(recorder_.frame_count, start + 86) << c.name;
    EXPECT_EQ(recorder_.silent_narrations, ++count);
    EXPECT_TRUE(recorder_.narration_cues.back().silent_clip) << c.name;
  }
  // A constant level far from zero is an offset, not sound.
  write_bytes(dir_ / "offset.wav", pcm_wav(std::vector<std::int16_t>(32000, 5000), 16000));
  settings_.command = std::vector<std::string>{testing::fake_voice(dir_, dir_ / "offset.wav", "offset"), "{wav}"};
  const TextResult<JsonValue> offset = narrate("an offset");
  ASSERT_TRUE(offset.ok()) << offset.message();
  EXPECT_FALSE(offset.value().find("spoken")->as_bool());
  EXPECT_TRUE(recorder_.spoken_clips.empty());
  EXPECT_TRUE(notices_.empty());
  // One loud sample makes a clip spoken again.
  std::vector<std::int16_t> samples(16000, 0);
  samples[8000] = 181;
  write_bytes(dir_ / "one.wav", pcm_wav(samples, 16000));
  settings_.command = std::vector<std::string>{testing::fake_voice(dir_, dir_ / "one.wav", "one"), "{wav}"};
  const TextResult<JsonValue> loud = narrate("a click");
  ASSERT_TRUE(loud.ok()) << loud.message();
  EXPECT_TRUE(loud.value().find("spoken")->as_bool());
  EXPECT_FALSE(recorder_.narration_cues.back().silent_clip);
  EXPECT_EQ(recorder_.spoken_clips.size(), 1u);
}

TEST_F(NarrateSpeak, SilentWithoutReasonAndNoticeAlreadyPrinted) {
  notice_printed_ = true;
  const TextResult<JsonValue> r = narrate("Hello there");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.value().find("note")->as_string(),
            "no text-to-speech program: the video stays silent here; the text goes into the subtitles and the "
            "narration script");
  EXPECT_TRUE(notices_.empty());
  // Without the wait flag no frame is recorded.
  EXPECT_EQ(recorder_.frame_count, 0u);
}

// A clip's length plus the pause on the frame clock; the subtitle leaves at
// most 0.3 s into the pause (frame counts from narrate_values.py).
TEST_F(NarrateSpeak, ClipTiming) {
  int n = 0;
  for (const TimingCase& c : kTimingCases) {
    use_clip(static_cast<std::size_t>(std::lround(c.seconds * 16000.0)), 16000, "voice" + std::to_string(n++));
    recorder_.fps = c.fps;
    recorder_.narration.pad = c.pad;
    record_frames(3);
    const std::uint64_t start = recorder_.frame_count;
    const TextResult<JsonValue> r = narrate("case " + std::to_string(n), {}, true);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(recorder_.narration_until, start + c.until) << n;
    EXPECT_EQ(recorder_.narration_cues.back().end_frame, start + c.cue_end) << n;
    EXPECT_EQ(recorder_.frame_count, start + c.until) << n;
    EXPECT_EQ(r.value().find("spoken")->as_bool(), true);
    EXPECT_EQ(r.value().find("note"), nullptr);
    ASSERT_EQ(recorder_.spoken_clips.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(recorder_.spoken_clips.back().start_frame, start);
    EXPECT_EQ(recorder_.spoken_clips.back().sample_rate, 16000u);
  }
  EXPECT_EQ(recorder_.silent_narrations, 0u);
  EXPECT_TRUE(notices_.empty());
}

TEST_F(NarrateSpeak, TwoSecondClipReply) {
  use_clip(32000);
  record_frames(10);
  const TextResult<JsonValue> r = narrate("Two seconds of speech.");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(json_write(r.value()), "{\"seconds\":2.45,\"spoken\":true}");
  EXPECT_EQ(recorder_.narration_until, 84u);
  EXPECT_EQ(recorder_.narration_cues.back().end_frame, 79u);
  EXPECT_EQ(recorder_.narration_cues.back().text, "Two seconds of speech.");
  EXPECT_EQ(recorder_.spoken_clips.back().samples.size(), 32000u);
  EXPECT_EQ(recorder_.frame_count, 10u);
}

// The second of two narrations without waiting starts after the first's
// clip and pause.
TEST_F(NarrateSpeak, ConsecutiveNarrationsDoNotOverlap) {
  use_clip(16000);
  ASSERT_TRUE(narrate("first").ok());
  const std::uint64_t first_until = recorder_.narration_until;
  EXPECT_EQ(first_until, 44u);  // (1 + 0.45) * 30 = 43.5
  ASSERT_TRUE(narrate("second").ok());
  EXPECT_EQ(recorder_.frame_count, first_until);
  EXPECT_EQ(recorder_.spoken_clips[1].start_frame, first_until);
  EXPECT_EQ(recorder_.narration_cues[1].start_frame, first_until);
  EXPECT_EQ(recorder_.narration_until, first_until + 44);
}

// A caption still on screen finishes before the narration starts; a
// narration's own caption shows for the speech and the pause.
TEST_F(NarrateSpeak, CaptionsAndNarration) {
  use_clip(16000);
  ASSERT_TRUE(record::draw_caption_card(recorder_, "Read this first", 3.0f).ok());
  ASSERT_TRUE(recorder_.caption_overlay.has_value());
  const std::uint64_t caption_end = recorder_.caption_overlay->end_frame;
  EXPECT_EQ(caption_end, 90u);
  ASSERT_TRUE(narrate("after the caption", "  Spoken caption ").ok());
  EXPECT_EQ(recorder_.narration_cues.back().start_frame, caption_end);
  ASSERT_TRUE(recorder_.caption_overlay.has_value());
  EXPECT_EQ(recorder_.caption_overlay->start_frame, caption_end);
  EXPECT_EQ(recorder_.caption_overlay->end_frame, caption_end + 44);
  EXPECT_EQ(recorder_.caption_cues.back().text, "Spoken caption");

  // A blank caption draws nothing.
  const std::size_t captions = recorder_.caption_cues.size();
  ASSERT_TRUE(narrate("no caption", " \t ").ok());
  EXPECT_EQ(recorder_.caption_cues.size(), captions);
}

// With nothing recorded the step fails, but the clip is made and cached.
TEST_F(NarrateSpeak, NothingIsBeingRecorded) {
  use_clip(8000);
  const TextResult<JsonValue> r = narrate("cached anyway", {}, false, /*recording=*/false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "nothing is being recorded");
  const std::string key = clip_key_text(clip_key(*settings_.command, "cached anyway"));
  EXPECT_EQ(cache_files(), std::vector<std::string>{key + ".wav"});
  // The next narration of the same text takes the cached clip.
  ASSERT_TRUE(narrate("cached anyway").ok());
  EXPECT_EQ(read_lines(dir_ / "texts.txt"), std::vector<std::string>{"cached anyway"});

  settings_.command.reset();
  const TextResult<JsonValue> silent = narrate("silent", {}, false, false);
  EXPECT_EQ(silent.message(), "nothing is being recorded");
  EXPECT_FALSE(notice_printed_);
}

// The same spoken text with the same command starts the program once; the
// text is spoken with its pronunciations and the written form is the cue.
TEST_F(NarrateSpeak, ClipCache) {
  use_clip(4000);
  settings_.pronunciations = {{"kN", "kilonewtons"}};
  ASSERT_TRUE(narrate("A load of 5kN").ok());
  ASSERT_TRUE(narrate("A load of 5kN").ok());
  ASSERT_TRUE(narrate("A load of 6kN").ok());
  EXPECT_EQ(read_lines(dir_ / "texts.txt"),
            (std::vector<std::string>{"A load of 5 kilonewtons", "A load of 6 kilonewtons"}));
  EXPECT_EQ(recorder_.narration_cues[0].text, "A load of 5kN");
  EXPECT_EQ(cache_files().size(), 2u);
  for (const std::string& name : cache_files()) EXPECT_EQ(name.size(), 20u) << name;  // 16 digits + ".wav"
}

// The voice writes into an exclusive temporary of an unguessable name: a
// link at a name one would guess for it ("{key}.part.wav"), or a FIFO at a name of
// the temporary's pattern, is neither written through nor waited on (a hang
// would show as a timed-out test), and stays as it was. What a killed run
// left (its writer's process is gone) is cleared by the next clip of the
// name; a FIFO at a clip's own name is refused without being opened.
TEST_F(NarrateSpeak, PlantedNamesChangeNothing) {
  use_clip(4000);
  fs::create_directories(*settings_.cache);
  const fs::path& cache = *settings_.cache;
  const std::string key = clip_key_text(clip_key(*settings_.command, "Hello"));
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  write_bytes(dir_ / "victim.txt", "victim");
  const fs::path link = cache / (key + ".part.wav");
  const fs::path fifo = cache / ("." + key + ".wav.zutmp-" + std::to_string(::getpid()) + "-0000000000000000.wav");
  const fs::path stale = cache / process::made_name_for(key + ".wav", process::MadeKind::Temporary, gone);
  fs::create_symlink(dir_ / "victim.txt", link);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  write_bytes(stale, "half a clip");
  const testing::NodeIdentity fifo_identity = testing::node_identity(fifo);

  const TextResult<JsonValue> spoken = narrate("Hello");
  ASSERT_TRUE(spoken.ok()) << spoken.message();
  EXPECT_TRUE(spoken.value().find("spoken")->as_bool());
  EXPECT_EQ(testing::read_text(dir_ / "victim.txt"), "victim");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(testing::node_identity(fifo), fifo_identity);
  EXPECT_EQ(cache_files(), (std::vector<std::string>{fifo.filename().string(), key + ".part.wav", key + ".wav"}));
  EXPECT_EQ(fs::file_size(cache / (key + ".wav")), fs::file_size(dir_ / "voice.wav"));

  const fs::path taken = cache / (clip_key_text(clip_key(*settings_.command, "taken")) + ".wav");
  ASSERT_EQ(::mkfifo(taken.c_str(), 0600), 0);
  const TextResult<JsonValue> refused = narrate("taken");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), taken.string() + " is not a regular file");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(taken)));
}

// "{wav}" is replaced wherever it stands in an argument by the clip's
// temporary (hidden, beside the clip, keeping its extension); the program
// is named unchanged, and the temporary becomes the clip.
TEST_F(NarrateSpeak, WavPlaceholder) {
  write_bytes(dir_ / "clip.wav", pcm_wav({0, 0, 0}));
  const std::string program = write_program(dir_ / "voice", "PATH=/usr/bin:/bin\ncat > /dev/null\n"
                                            "printf '%s\\n' \"$@\" > '" + (dir_ / "args.txt").string() + "'\n"
                                            "cp '" + (dir_ / "clip.wav").string() + "' \"$3\"\n");
  settings_.command = std::vector<std::string>{program, "--out={wav}:{wav}", "{WAV}", "{wav}"};
  ASSERT_TRUE(narrate("hello").ok());
  const std::vector<std::string> args = read_lines(dir_ / "args.txt");
  ASSERT_EQ(args.size(), 3u);
  const fs::path part = args[2];
  EXPECT_EQ(args, (std::vector<std::string>{"--out=" + part.string() + ":" + part.string(), "{WAV}", part.string()}));
  const std::string key = clip_key_text(clip_key(*settings_.command, "hello"));
  EXPECT_EQ(part.parent_path(), *settings_.cache);
  EXPECT_TRUE(part.filename().string().starts_with("." + key + ".wav.zutmp-" + std::to_string(::getpid()) + "-"))
      << part;
  EXPECT_EQ(part.extension(), ".wav");
  EXPECT_EQ(cache_files(), std::vector<std::string>{key + ".wav"});
}

struct FailureCase {
  const char* name;
  std::string body;
  const char* message;
};

// Every failure of the program is its own message, leaves no temporary and
// adds nothing to the recording. The program's words name the clip, never
// the temporary it wrote into, and a program that says it succeeded
// without making a clip is not reported by its status.
TEST_F(NarrateSpeak, ProgramFailures) {
  const FailureCase cases[] = {
      {"exit_0_without_clip", "cat > /dev/null\necho 'loading' >&2\necho 'voice model missing  ' >&2\nexit 0",
       "the text-to-speech program made no clip for {clip}: voice model missing"},
      {"names_its_file", "cat > /dev/null\necho \"could not write $1\" >&2\nexit 1",
       "the text-to-speech program failed (exit status: 1): could not write {clip}"},
      {"exit_3_after_part", "cat > /dev/null\necho partial > \"$1\"\necho 'out of memory' >&2\nexit 3",
       "the text-to-speech program failed (exit status: 3): out of memory"},
      {"silent_exit_1", "cat > /dev/null\nexit 1", "the text-to-speech program failed (exit status: 1): "},
      {"killed", "cat > /dev/null\nkill -9 $$", "the text-to-speech program failed (signal: 9 (SIGKILL)): "},
      {"invalid_utf8_error", "cat > /dev/null\nprintf 'bad \\377 byte\\n\\n' >&2\nexit 2",
       "the text-to-speech program failed (exit status: 2): bad \xef\xbf\xbd byte"},
      {"not_a_wav", "cat > /dev/null\necho 'not audio' > \"$1\"", "not a WAV file"},
      {"low_rate", "cat > /dev/null\ncp '" + (dir_ / "low.wav").string() + "' \"$1\"",
       "the sample rate 4000 is outside 8000 to 192000"},
  };
  write_bytes(dir_ / "low.wav", pcm_wav({1000, 1000}, 4000));
  for (const FailureCase& c : cases) {
    use_program("PATH=/usr/bin:/bin\n" + c.body);
    const std::string text = std::string("text for ") + c.name;
    const TextResult<JsonValue> r = narrate(text);
    ASSERT_FALSE(r.ok()) << c.name;
    const std::string clip = (*settings_.cache / (clip_key_text(clip_key(*settings_.command, text)) + ".wav")).string();
    const bool read_error = std::string_view(c.name) == "not_a_wav" || std::string_view(c.name) == "low_rate";
    std::string expected = c.message;
    if (const std::size_t at = expected.find("{clip}"); at != std::string::npos) expected.replace(at, 6, clip);
    EXPECT_EQ(r.message(), read_error ? clip + ": " + expected : expected) << c.name;
    // Only kept clips ("{16 digits}.wav"): no temporary stays behind.
    for (const std::string& name : cache_files()) EXPECT_EQ(name.size(), 20u) << c.name << ": " << name;
  }
  EXPECT_EQ(recorder_.frame_count, 0u);
  EXPECT_TRUE(recorder_.narration_cues.empty());
  EXPECT_TRUE(recorder_.spoken_clips.empty());
  EXPECT_EQ(recorder_.narration_until, 0u);
}

TEST_F(NarrateSpeak, MissingProgram) {
  settings_.command = std::vector<std::string>{(dir_ / "no-such-voice").string(), "{wav}"};
  const TextResult<JsonValue> r = narrate("hello");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "could not start the text-to-speech program " + (dir_ / "no-such-voice").string() +
                             ": No such file or directory (os error 2)");
}

// A program that reports 1 MiB before it reads a long text still gets the
// text and finishes: input and error output move at the same time.
TEST_F(NarrateSpeak, ChattyProgramWithLongText) {
  write_bytes(dir_ / "clip.wav", pcm_wav({0, 5000, 0}));
  use_program("PATH=/usr/bin:/bin\nhead -c 1048576 /dev/zero | tr '\\0' x >&2\n"
              "wc -c > '" + (dir_ / "count.txt").string() + "'\ncp '" + (dir_ / "clip.wav").string() + "' \"$1\"");
  const std::string text(300'000, 'a');
  const TextResult<JsonValue> r = narrate(text, {}, false, true, 20s);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(read_lines(dir_ / "count.txt"), std::vector<std::string>{"300001"});
}

// A program that stops reading its text: when it failed, its own reason is
// reported; when it claims success, the clip is not trusted.
TEST_F(NarrateSpeak, ProgramThatDoesNotReadItsText) {
  const std::string text(2 << 20, 'a');
  use_program("PATH=/usr/bin:/bin\necho 'no voice model' >&2\nexit 1");
  TextResult<JsonValue> r = narrate(text, {}, false, true, 20s);
  EXPECT_EQ(r.message(), "the text-to-speech program failed (exit status: 1): no voice model");

  write_bytes(dir_ / "clip.wav", pcm_wav({0, 5000, 0}));
  use_program("PATH=/usr/bin:/bin\ncp '" + (dir_ / "clip.wav").string() + "' \"$1\"");
  r = narrate(text, {}, false, true, 20s);
  EXPECT_EQ(r.message(), "the text-to-speech program did not take the text: Broken pipe (os error 32)");
  EXPECT_TRUE(cache_files().empty());
}

// A program that hangs is killed at its limit; its temporary goes with it.
TEST_F(NarrateSpeak, HangingProgramIsStopped) {
  use_program("PATH=/usr/bin:/bin\ncat > /dev/null\necho partial > \"$1\"\nsleep 60");
  const TextResult<JsonValue> r = narrate("never ends", {}, false, true, 300ms);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "the text-to-speech program did not finish within 0.3 s");
  EXPECT_TRUE(cache_files().empty());
  EXPECT_EQ(process::timeout_message("the text-to-speech program", process::kSpeechClipLimit),
            "the text-to-speech program did not finish within 120 s");
}

// A file in the cache under a clip's name that does not read as a whole
// clip (replaced by a state report, emptied, of another sample format, with
// no sound, cut short) is dropped and the text spoken again: the clip the
// program makes takes its place, and the next narration of the text takes
// that one from the cache.
TEST_F(NarrateSpeak, BrokenCachedClipIsSpokenAgain) {
  use_clip(100);
  const fs::path clip = *settings_.cache / (clip_key_text(clip_key(*settings_.command, "broken")) + ".wav");
  const std::string fmt16 = testing::wav_chunk("fmt ", testing::fmt_body(1, 1, 16000, 16));
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"a state report", "{\n  \"page\": \"overview\"\n}\n"},
      {"an empty file", ""},
      {"a 24-bit clip", testing::riff(testing::wav_chunk("fmt ", testing::fmt_body(1, 1, 16000, 24)) +
                                      testing::wav_chunk("data", std::string(6, '\1')))},
      {"no data chunk", testing::riff(fmt16)},
      {"cut short", testing::riff(fmt16 + testing::wav_chunk("data", testing::sample_bytes({1000, -1000}), 4000))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(*settings_.cache);
    fs::remove(dir_ / "texts.txt");
    fs::create_directories(*settings_.cache);
    write_bytes(clip, row.bytes);
    for (int i = 0; i < 2; ++i) {
      const TextResult<JsonValue> r = narrate("broken");
      ASSERT_TRUE(r.ok()) << r.message();
      EXPECT_TRUE(r.value().find("spoken")->as_bool());
    }
    EXPECT_EQ(testing::read_text(dir_ / "texts.txt"), "broken\n") << "spoken again once, then taken from the cache";
    EXPECT_EQ(testing::read_text(clip), testing::read_text(dir_ / "voice.wav"));
  }
}

// A clip cut short (its header gives more sound than it holds) is neither
// cached nor spoken, whether the program just made it or an earlier run
// cached it; a clip without a sample is spoken as silence and not cached,
// so the next run asks the program again.
TEST_F(NarrateSpeak, CutAndEmptyClipsAreNotKept) {
  const std::string cut = testing::riff(testing::wav_chunk("fmt ", testing::fmt_body(1, 1, 16000, 16)) +
                                        testing::wav_chunk("data", testing::sample_bytes({1000, -1000}), 4000));
  write_bytes(dir_ / "cut.wav", cut);
  settings_.command = std::vector<std::string>{testing::fake_voice(dir_, dir_ / "cut.wav", "cutter"), "{wav}"};
  const fs::path clip = *settings_.cache / (clip_key_text(clip_key(*settings_.command, "cut")) + ".wav");
  const TextResult<JsonValue> made = narrate("cut");
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.message(), clip.string() + ": the clip is cut short: its header gives 4000 bytes of sound, the file holds 4");
  EXPECT_EQ(cache_files(), std::vector<std::string>{});
  EXPECT_TRUE(recorder_.narration_cues.empty());
  // Cut in the cache by an earlier version: dropped and made again, cut
  // again by this program, and so neither kept nor spoken.
  write_bytes(clip, cut);
  const TextResult<JsonValue> cached = narrate("cut");
  ASSERT_FALSE(cached.ok());
  EXPECT_EQ(cached.message(), made.message());
  EXPECT_EQ(testing::read_text(dir_ / "texts.txt"), "cut\ncut\n") << "the cached clip is made again";
  EXPECT_EQ(cache_files(), std::vector<std::string>{});

  use_clip(0, 16000, "empty");
  for (int run = 0; run < 2; ++run) {
    const TextResult<JsonValue> empty = narrate("nothing said");
    ASSERT_TRUE(empty.ok()) << empty.message();
    EXPECT_FALSE(empty.value().find("spoken")->as_bool());
  }
  EXPECT_EQ(cache_files(), std::vector<std::string>{});
  EXPECT_EQ(testing::read_text(dir_ / "texts.txt"), "cut\ncut\nnothing said\nnothing said\n");
}

// The shared fallback cache is private to its user.
TEST_F(NarrateSpeak, FallbackCacheFolder) {
  const ScopedEnv tmpdir("TMPDIR", (dir_ / "tmp").string());
  settings_.cache.reset();
  EXPECT_EQ(clip_cache_folder(settings_), dir_ / "tmp" / "zumira-tts-cache");
  use_clip(100);
  settings_.cache.reset();
  ASSERT_TRUE(narrate("private").ok());
  struct stat info {};
  ASSERT_EQ(::lstat((dir_ / "tmp" / "zumira-tts-cache").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // An existing one open to others is closed.
  ::chmod((dir_ / "tmp" / "zumira-tts-cache").c_str(), 0777);
  ASSERT_TRUE(narrate("private").ok());
  ASSERT_EQ(::lstat((dir_ / "tmp" / "zumira-tts-cache").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(NarrateSpeak, FallbackCacheThatIsALinkIsRefused) {
  const ScopedEnv tmpdir("TMPDIR", (dir_ / "tmp").string());
  fs::create_directories(dir_ / "tmp");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "tmp" / "zumira-tts-cache");
  use_clip(100);
  settings_.cache.reset();
  const TextResult<JsonValue> r = narrate("linked");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "could not make " + (dir_ / "tmp" / "zumira-tts-cache").string() + ": it is a symbolic link");
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  EXPECT_FALSE(fs::exists(dir_ / "texts.txt"));
}

TEST_F(NarrateSpeak, FallbackCacheOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  const ScopedEnv tmpdir("TMPDIR", (dir_ / "tmp").string());
  const fs::path folder = dir_ / "tmp" / "zumira-tts-cache";
  fs::create_directories(folder);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  use_clip(100);
  settings_.cache.reset();
  const TextResult<JsonValue> r = narrate("theirs");
  EXPECT_EQ(r.message(), "could not make " + folder.string() + ": it belongs to another user");
}

// A cache the settings name (a run's tts-cache, a course's built/tts-cache)
// is checked as the fallback is: a link, one open to others and another
// user's are refused, never read from or written into.
TEST_F(NarrateSpeak, NamedCacheIsTheUsersOwn) {
  use_clip(100);
  const fs::path elsewhere = dir_ / "elsewhere", cache = dir_ / "tts-cache";
  fs::create_directories(elsewhere);
  settings_.cache = cache;
  struct Row {
    const char* name;
    std::string reason;
  };
  std::vector<Row> rows = {{"link", "it is a symbolic link"}, {"open", "other users can write to it"}};
  if (::geteuid() == 0) rows.push_back({"theirs", "it belongs to another user"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(cache);
    if (std::string(row.name) == "link") {
      fs::create_directory_symlink(elsewhere, cache);
    } else {
      fs::create_directories(cache);
      if (std::string(row.name) == "open") ASSERT_EQ(::chmod(cache.c_str(), 0777), 0);
      else ASSERT_EQ(::chown(cache.c_str(), 65534, 65534), 0);
    }
    const TextResult<JsonValue> r = narrate("cached");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), "could not make " + cache.string() + ": " + row.reason);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(dir_ / "texts.txt")) << "the voice was asked";
  }
}

// Only a regular file of this user is a cached clip: a link planted at a
// clip's name (to a clip that would be spoken) is not read; the voice makes
// the clip, which takes the link's place.
TEST_F(NarrateSpeak, PlantedClipIsNotSpoken) {
  use_clip(4000);
  fs::create_directories(*settings_.cache);
  const std::string key = clip_key_text(clip_key(*settings_.command, "Hello"));
  write_bytes(dir_ / "planted.wav", pcm_wav(std::vector<std::int16_t>(9000, 3000)));
  fs::create_symlink(dir_ / "planted.wav", *settings_.cache / (key + ".wav"));
  const TextResult<JsonValue> spoken = narrate("Hello");
  ASSERT_TRUE(spoken.ok()) << spoken.message();
  EXPECT_EQ(read_lines(dir_ / "texts.txt"), std::vector<std::string>{"Hello"}) << "the voice made the clip";
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(*settings_.cache / (key + ".wav"))));
  EXPECT_EQ(fs::file_size(*settings_.cache / (key + ".wav")), fs::file_size(dir_ / "voice.wav"));
}

// A cache folder that cannot be made.
TEST_F(NarrateSpeak, CacheFolderCannotBeMade) {
  write_bytes(dir_ / "file", "x");
  use_clip(100);
  settings_.cache = dir_ / "file" / "cache";
  const TextResult<JsonValue> r = narrate("nowhere");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "could not make " + (dir_ / "file" / "cache").string() + ": Not a directory (os error 20)");
}

// One real clip from espeak-ng through the "command" setting.
TEST_F(NarrateSpeak, EspeakClip) {
  process::RunOptions probe;
  probe.argv = {"espeak-ng", "--version"};
  probe.limit = 10s;
  const process::RunResult answer = process::run_program(probe);
  if (!answer.ok() || !answer.value().status.success()) GTEST_SKIP() << "espeak-ng is not installed";
  settings_.command = std::vector<std::string>{"espeak-ng", "--stdin", "-w", "{wav}"};
  const TextResult<JsonValue> r = narrate("The weir is two metres wide.", {}, true);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_TRUE(r.value().find("spoken")->as_bool());
  ASSERT_EQ(recorder_.spoken_clips.size(), 1u);
  const record::SpokenClip& clip = recorder_.spoken_clips[0];
  EXPECT_EQ(clip.sample_rate, 22050u);
  const double seconds = static_cast<double>(clip.samples.size()) / clip.sample_rate;
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 5.0);
  // Trimmed: within 50 ms of each end there is a loud sample.
  const auto loud = [](std::int16_t s) { return std::abs(int{s}) > 180; };
  EXPECT_TRUE(std::any_of(clip.samples.begin(), clip.samples.begin() + 1103, loud));
  EXPECT_TRUE(std::any_of(clip.samples.end() - 1103, clip.samples.end(), loud));
  EXPECT_EQ(recorder_.frame_count, recorder_.narration_until);
}

} // namespace
} // namespace zu::desktop::narrate
