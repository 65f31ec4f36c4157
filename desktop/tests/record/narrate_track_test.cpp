//===- narrate_track_test.cpp - The narration track, loudness pass and mux ===//
//
// Mixing and the loudness report are checked directly; the passes through a
// stand-in ffmpeg that logs its arguments, and once through the real ffmpeg,
// ffprobe and espeak-ng (skipped when they are not installed).
//
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <random>

#include "record/speak.h"
#include "record/narration_track.h"
#include "support/narrate_support.h"
#include "narrate_values.h"
#include "process/run_program.h"

namespace zu::desktop::narrate {

// Speaking a narration and its track are the recorder's; these tests read
// them beside the narration tables.
using record::Loudness;
using record::loudness_filter;
using record::loudnorm_apply_filter;
using record::loudnorm_measure_filter;
using record::mix_clips;
using record::mux_arguments;
using record::mux_narration;
using record::narration_track_path;
using record::read_loudness_report;
using record::spoken_clip;
using record::write_narration_track;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::read_lines;
using testing::read_text;
using testing::write_bytes;
using testing::write_program;


// Sets just the three fields that mixing depends on here and leaves the rest of the Recorder at
// its defaults. Each clip is written as {start frame, samples, sample rate}, and the clips are
// moved in, so a caller's own vector is copied first unless it passes a temporary.
record::Recorder recorder_of(std::uint64_t frames, std::uint32_t fps, std::vector<record::SpokenClip> clips) {
  record::Recorder r;
  r.frame_count = frames;
  r.fps = fps;
  r.spoken_clips = std::move(clips);
  return r;
}

TEST(NarrateTrack, Paths) {
  // Only the last extension gives way to ".narration.wav": "talk.v1.mp4" keeps its ".v1", a name
  // without an extension gets the suffix added, and a dot in a folder name ("b.c") is left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"out/lesson.mp4", "out/lesson.narration.wav"},
      {"clip", "clip.narration.wav"},
      {"/a/b.c/talk.v1.mp4", "/a/b.c/talk.v1.narration.wav"},
  };
  for (const auto& [video, track] : cases) EXPECT_EQ(narration_track_path(video), fs::path(track)) << video;
}

// A temporary of the writer's making, left in the folder.
bool holds_a_temporary(const fs::path& dir) {
  // Looks at the folder's own entries without descending, and matches ".zutmp-" anywhere in the
  // name, because the target's name stands before it and a varying part after it.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".zutmp-") != std::string::npos) return true;
  return false;
}

// A 300-frame video at 30 fps with 16 kHz clips: 160,000 samples after the
// 44-byte header; each clip at its frame.
TEST(NarrateTrack, TrackFile) {
  const fs::path dir = testing::fresh_folder("zu-narrate-track");
  // The first clip starts at 3 * 16000 / 30 = sample 1600. The second starts at 299 * 16000 / 30 =
  // 159466.67, rounded to 159467, and is longer than the one frame left, so it also tests the cut
  // at the end.
  const record::Recorder r = recorder_of(300, 30, {{3, {1000, -2000, 3}, 16000}, {299, std::vector<std::int16_t>(600, 7), 16000}});
  const TextResult<std::optional<fs::path>> written = write_narration_track(r, dir / "lesson.mp4");
  ASSERT_TRUE(written.ok()) << written.message();
  ASSERT_EQ(*written.value(), dir / "lesson.narration.wav");
  const std::string bytes = read_text(dir / "lesson.narration.wav");
  // The length comes from the video, not the clips: 300 / 30 = 10 s, at 16000 samples of 2 bytes
  // each.
  ASSERT_EQ(bytes.size(), 44u + 320000u);
  std::string header = "RIFF";
  // A RIFF size leaves out its own 8-byte prefix, so it is the 44-byte header less 8, plus the
  // sample data.
  testing::put_le(header, 36 + 320000, 4);
  header += "WAVEfmt ";
  // The "fmt " chunk, all little-endian: 16 bytes long, format 1 (PCM), 1 channel, 16000 samples a
  // second, 32000 bytes a second, 2 bytes a sample frame, 16 bits a sample.
  testing::put_le(header, 16, 4);
  testing::put_le(header, 1, 2);
  testing::put_le(header, 1, 2);
  testing::put_le(header, 16000, 4);
  testing::put_le(header, 32000, 4);
  testing::put_le(header, 2, 2);
  testing::put_le(header, 16, 2);
  header += "data";
  testing::put_le(header, 320000, 4);
  EXPECT_EQ(bytes.substr(0, 44), header);
  // Joins two little-endian bytes into a signed sample. Both go through unsigned char first;
  // otherwise a low byte of 0x80 or more would be sign-extended and overwrite the high byte in the
  // OR. For -2000 the bytes are 0x30 and 0xF8.
  const auto sample = [&](std::size_t i) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                     (static_cast<unsigned char>(bytes[45 + 2 * i]) << 8));
  };
  // Silence right up to the clip's first sample, so a start one sample early would show here.
  EXPECT_EQ(sample(1599), 0);
  EXPECT_EQ(sample(1600), 1000);  // frame 3 = 0.1 s
  EXPECT_EQ(sample(1601), -2000);
  EXPECT_EQ(sample(1602), 3);
  EXPECT_EQ(sample(1603), 0);
  // The clip at frame 299 is cut at the end of the video.
  EXPECT_EQ(sample(159466), 0);
  // The start is rounded to the nearest sample: truncating 159466.67 would have put the first 7
  // one place earlier.
  EXPECT_EQ(sample(159467), 7);
  EXPECT_EQ(sample(159999), 7);  // 533 of its 600 samples fit
  fs::remove_all(dir);
}

// Nothing to speak is a success with no path, which callers must tell apart from a failure;
// neither a silent track nor a temporary may be left in the folder.
TEST(NarrateTrack, NoClipsNoFile) {
  const fs::path dir = testing::fresh_folder("zu-narrate-track");
  const TextResult<std::optional<fs::path>> written = write_narration_track(recorder_of(300, 30, {}), dir / "v.mp4");
  ASSERT_TRUE(written.ok());
  EXPECT_FALSE(written.value().has_value());
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

TEST(NarrateTrack, WriteFailure) {
  const fs::path dir = testing::fresh_folder("zu-narrate-track");
  // The folder "missing" is not created for the caller. The message must name the track that was
  // asked for, not a temporary, and carry the system's text for error 2.
  const TextResult<std::optional<fs::path>> written =
      write_narration_track(recorder_of(30, 30, {{0, {1}, 16000}}), dir / "missing" / "v.mp4");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.message(),
            "could not write " + (dir / "missing" / "v.narration.wav").string() + ": No such file or directory (os error 2)");
  fs::remove_all(dir);
}

// A clip at another rate is resampled by linear interpolation to the first
// clip's rate (values from narrate_values.py).
TEST(NarrateTrack, ResampledClip) {
  std::vector<std::int16_t> clip(441);
  // A repeatable scatter of values from -1000 to 1000, so neighbouring samples differ widely and a
  // wrong interpolation position changes the result. The largest product, 440 * 7919, fits an int.
  for (int i = 0; i < 441; ++i) clip[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i * 7919) % 2001 - 1000);
  // The one-sample clip comes first only to fix the mix at 16000 Hz. The 22050 Hz clip starts at
  // frame 30, one second in, which is sample 16000; 60 frames make 32000 samples.
  const std::vector<std::int16_t> mix = mix_clips(recorder_of(60, 30, {{0, {5}, 16000}, {30, clip, 22050}}));
  ASSERT_EQ(mix.size(), 32000u);
  const std::size_t count = std::size(kResampled);
  ASSERT_EQ(count, 320u);  // the whole part of 441 * 16000 / 22050
  EXPECT_EQ(mix[0], 5);
  for (std::size_t j = 0; j < count; ++j) ASSERT_EQ(mix[16000 + j], kResampled[j]) << j;
  // The samples on both sides of the resampled clip stay silent, so it neither runs past its 320
  // samples nor starts early.
  EXPECT_EQ(mix[16000 + count], 0);
  EXPECT_EQ(mix[15999], 0);
}

// One mix: the clips as given and the whole track expected. The first clip's rate is the track's
// rate, so the order of `clips` matters in the resampling cases.
struct MixCase {
  const char* name;
  std::uint64_t frames;
  std::uint32_t fps;
  std::vector<record::SpokenClip> clips;
  // For "fps_zero_is_one" and "length_rounded_up" this holds only the length, all zeros; the test
  // loop fills in the leading samples.
  std::vector<std::int16_t> expected;
};

// Overlaps add and are held to 16 bits; the track ends with the video.
TEST(NarrateTrack, Mixing) {
  // At 8000 Hz and 8000 fps one frame is one sample.
  const MixCase cases[] = {
      {"overlap_adds", 4, 8000, {{0, {100, 200, 300}, 8000}, {1, {-50, -50, -50}, 8000}}, {100, 150, 250, -50}},
      {"clamped_high", 2, 8000, {{0, {30000, 32767}, 8000}, {0, {30000, 1}, 8000}}, {32767, 32767}},
      {"clamped_low", 2, 8000, {{0, {-30000, -32768}, 8000}, {0, {-30000, -1}, 8000}}, {-32768, -32768}},
      {"at_the_end_adds_nothing", 3, 8000, {{0, {1}, 8000}, {3, {9, 9}, 8000}, {400, {9}, 8000}}, {1, 0, 0}},
      {"cut_at_the_end", 3, 8000, {{1, {4, 5, 6, 7}, 8000}}, {0, 4, 5}},
      {"fps_zero_is_one", 1, 0, {{0, {1, 2}, 8000}}, std::vector<std::int16_t>(8000, 0)},
      {"length_rounded_up", 1, 3, {{0, {2}, 8000}}, std::vector<std::int16_t>(2667, 0)},
      {"start_rounded_half_away", 4, 16000, {{1, {3}, 8000}}, {0, 3}},
      {"empty_clip", 2, 8000, {{0, {}, 8000}}, {0, 0}},
      {"downsampled_by_two", 4, 8000, {{0, {0}, 8000}, {0, {0, 10, 20, 30, 40, 50, 60, 70}, 16000}}, {0, 20, 40, 60}},
      {"upsampled_by_two", 6, 8000, {{0, {1, 1}, 8000}, {2, {0, 9, 21}, 4000}}, {1, 1, 0, 5, 9, 15}},
      {"upsampled_held_at_last", 8, 8000, {{0, {0}, 8000}, {4, {-3, 8}, 4000}}, {0, 0, 0, 0, -3, 3, 8, 8}},
  };
  // Rounding in the cases: 1 frame at 3 fps is 8000 / 3 = 2666.67, so 2667 samples; frame 1 at
  // 16000 fps starts at 0.5, so sample 1. In "upsampled_by_two", {0, 9, 21} becomes 0, 4.5, 9, 15
  // and so on, with 4.5 rounded to 5. Positions past a clip's last sample repeat it, as in the
  // final 8, 8.
  for (const MixCase& c : cases) {
    std::vector<std::int16_t> expected = c.expected;
    // A rate of 0 fps is taken as 1, so a single frame lasts a second: 8000 samples, of which the
    // clip fills the first two.
    if (std::string_view(c.name) == "fps_zero_is_one") expected[0] = 1, expected[1] = 2;
    if (std::string_view(c.name) == "length_rounded_up") expected[0] = 2;
    EXPECT_EQ(mix_clips(recorder_of(c.frames, c.fps, c.clips)), expected) << c.name;
  }
}

// loudnorm's report as ffmpeg prints it after the stream summary.
const char* const kReport = R"([Parsed_loudnorm_0 @ 0x55d5c3a0] 
{
	"input_i" : "-27.61",
	"input_tp" : "-4.47",
	"input_lra" : "2.50",
	"input_thresh" : "-37.72",
	"output_i" : "-16.04",
	"output_tp" : "-1.50",
	"output_lra" : "1.80",
	"output_thresh" : "-26.10",
	"normalization_type" : "dynamic",
	"target_offset" : "0.04"
}
)";

// One text and its outcome. An empty `measured` means the reading must fail with `message`;
// otherwise the five values stand in the order integrated loudness, true peak, range, threshold,
// target offset.
struct ReportCase {
  const char* name;
  std::string text;
  std::optional<std::array<double, 5>> measured;
  const char* message;
};

TEST(NarrateLoudness, ReportReading) {
  // Needed for the "silence" case: an input_i of "-inf" is a valid reading, and the other four
  // values are then given as 0, whatever the report says. With a finite input_i, an infinite
  // input_tp counts as missing instead.
  const double inf = std::numeric_limits<double>::infinity();
  const ReportCase cases[] = {
      {"ffmpeg_report", std::string("size=N/A time=00:00:03.00\n") + kReport, {{-27.61, -4.47, 2.5, -37.72, 0.04}}, ""},
      {"numbers_and_blanks", R"({"input_i": -20, "input_tp": " -3.5 ", "input_lra": 0, "input_thresh": -30.5e0, "target_offset": "+0.5"})",
       {{-20, -3.5, 0, -30.5, 0.5}}, ""},
      {"last_report_counts", R"({"input_i": "-1"} and then {"input_i": "-2", "input_tp": "-3", "input_lra": "4", "input_thresh": "-5", "target_offset": "6"})",
       {{-2, -3, 4, -5, 6}}, ""},
      {"silence", R"({"input_i" : "-inf", "input_tp" : "-inf", "input_lra" : "0.00", "input_thresh" : "-inf", "target_offset" : "inf"})",
       {{-inf, 0, 0, 0, 0}}, ""},
      {"no_input_tp", R"({"input_i": "-20", "input_lra": "1", "input_thresh": "-30", "target_offset": "0"})", {},
       "loudnorm gave no input_tp"},
      {"tp_infinite", R"({"input_i": "-20", "input_tp": "inf", "input_lra": "1", "input_thresh": "-30", "target_offset": "0"})",
       {}, "loudnorm gave no input_tp"},
      {"no_target_offset", R"({"input_i": "-20", "input_tp": "-1", "input_lra": "1", "input_thresh": "-30"})", {},
       "loudnorm gave no target_offset"},
      {"i_not_a_number", R"({"input_i": "loud", "input_tp": "-1"})", {}, "loudnorm gave no input_i"},
      {"i_nan", R"({"input_i": "nan", "input_tp": "-1"})", {}, "loudnorm gave no input_i"},
      {"i_boolean", R"({"input_i": true})", {}, "loudnorm gave no input_i"},
      {"not_an_object", R"({1, 2})", {}, "loudnorm gave no measurement"},
      {"inner_object_read", R"({"input_i": {"x": 1}})", {}, "loudnorm gave no input_i"},
      {"no_braces", "Conversion failed!\n", {}, "loudnorm gave no measurement"},
      {"unclosed", "{\"input_i\": \"-20\"", {}, "loudnorm gave no measurement"},
      {"empty", "", {}, "loudnorm gave no measurement"},
  };
  for (const ReportCase& c : cases) {
    const TextResult<Loudness> r = read_loudness_report(c.text);
    // In the failing cases the message names the first value that could not be read, in the order
    // of the fields; a text with no readable object gets the general "no measurement".
    if (!c.measured) {
      ASSERT_FALSE(r.ok()) << c.name;
      EXPECT_EQ(r.message(), c.message) << c.name;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.message();
    const Loudness& l = r.value();
    // Exact comparison is intended: each value must be the double its decimal text parses to, and
    // -inf equals itself.
    EXPECT_EQ((std::array<double, 5>{l.input_i, l.input_tp, l.input_lra, l.input_thresh, l.target_offset}), *c.measured)
        << c.name;
  }
}

TEST(NarrateLoudness, Filters) {
  // The target is a float and must be printed in its shortest form. Widened to double, -16.3f
  // would otherwise show as -16.299999..., and whole numbers must appear without a decimal point.
  const std::pair<float, const char*> targets[] = {
      {-16.0f, "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json"},
      {-23.0f, "loudnorm=I=-23:TP=-1.5:LRA=11:print_format=json"},
      {-23.5f, "loudnorm=I=-23.5:TP=-1.5:LRA=11:print_format=json"},
      {-16.3f, "loudnorm=I=-16.3:TP=-1.5:LRA=11:print_format=json"},
      {-40.0f, "loudnorm=I=-40:TP=-1.5:LRA=11:print_format=json"},
      {-5.0f, "loudnorm=I=-5:TP=-1.5:LRA=11:print_format=json"},
  };
  for (const auto& [target, filter] : targets) EXPECT_EQ(loudnorm_measure_filter(target), filter);
  // Measured values are written with two decimals, so 2.5 becomes 2.50 and 0.004 becomes 0.00,
  // while the target keeps its short form. The resample to 48000 comes after loudnorm in the
  // chain.
  EXPECT_EQ(loudnorm_apply_filter(-23.0f, Loudness{-27.614, -4.475, 2.5, -37.725, 0.004}),
            "loudnorm=I=-23:TP=-1.5:LRA=11:measured_I=-27.61:measured_TP=-4.47:measured_LRA=2.50:"
            "measured_thresh=-37.73:offset=0.00:linear=true,aresample=48000");
}

// One choice of second-pass filter: the target, the first pass's five values in the order of
// Loudness's fields, and the exact filter text expected.
struct LoudnessFilterCase {
  const char* name;
  float target;
  std::array<double, 5> measured;
  const char* filter;
};
#include "data/narrate_loudness_filters.inc"

// The linear pass only where loudnorm keeps it; past the true-peak ceiling
// the largest gain under it, never loudnorm's dynamic fallback.
TEST(NarrateLoudness, SecondPassFilter) {
  for (const LoudnessFilterCase& c : kLoudnessFilterCases) {
    const auto& m = c.measured;
    // The array is unpacked by position, so the order in the data table must stay that of
    // Loudness's fields: input_i, input_tp, input_lra, input_thresh, target_offset.
    EXPECT_EQ(loudness_filter(c.target, Loudness{m[0], m[1], m[2], m[3], m[4]}), c.filter) << c.name;
  }
}

// The second pass's 35 arguments, files by the "./" rule; "-xerror" makes a
// failed write an unsuccessful exit.
TEST(NarrateLoudness, MuxArguments) {
  // Both inputs are names ffmpeg would misread: a leading "-" looks like an option and "a:" like a
  // protocol. A "./" in front makes them plain paths; the absolute output path needs none.
  const std::vector<std::string> args = mux_arguments("-talk.mp4", "a:b.wav", "aresample=48000", "/o/x.mux.mp4");
  // The picture comes from the first input and is copied without re-encoding; the sound comes from
  // the second as 48 kHz stereo AAC. Order matters beyond this test: the mux tests find the filter
  // at index 16 and the output as the last argument.
  const std::vector<std::string> expected = {
      "-y",       "-hide_banner", "-loglevel",     "error",      "-xerror",   "-i",        "./-talk.mp4", "-i",
      "./a:b.wav", "-map",        "0:v",           "-map",       "1:a",       "-c:v",        "copy",
      "-af",      "aresample=48000", "-c:a",       "aac",        "-b:a",      "160k",        "-ar",
      "48000",    "-ac",          "2",             "-shortest",  "-map_metadata", "-1",      "-fflags",
      "+bitexact", "-flags:a",    "+bitexact",     "-movflags",  "+faststart", "/o/x.mux.mp4"};
  EXPECT_EQ(args, expected);
  EXPECT_EQ(args.size(), 35u);
}

// Random standard-error texts give a measurement or one message.
TEST(NarrateLoudness, FuzzReport) {
#if defined(ZU_SANITIZED_BUILD)
  // A tenth of the rounds when built with sanitizers, where each round runs slower.
  constexpr int kRounds = 3000;
#else
  constexpr int kRounds = 30000;
#endif
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937_64 random(1773);
  // Pieces of a real report mixed with broken ones: lone quotes and backslashes, a byte that is
  // not valid UTF-8, and 1e999, which is too large for a double. The whole of kReport is included
  // so that some rounds can succeed.
  const std::vector<std::string> fragments = {"{", "}", "\"input_i\"", "\"input_tp\"", "\"input_lra\"", "\"input_thresh\"",
                                           "\"target_offset\"", ":", ",", "\"-16.5\"", "\"-inf\"", "\"nan\"", "1e999",
                                           "-3", "[", "]", "\"", "\\", "\n", " ", "\xff", "true", "null", kReport};
  for (int round = 0; round < kRounds; ++round) {
    std::string text;
    // From 0 to 23 pieces, so the empty text is tried too.
    const int count = static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) {
      // About one piece in five is a single random byte, which may be a NUL or a control
      // character.
      if (random() % 5 == 0) text.push_back(static_cast<char>(random()));
      else text += fragments[random() % fragments.size()];
    }
    const TextResult<Loudness> r = read_loudness_report(text);
    if (r.ok()) {
      // The rule for a successful reading: input_i may be infinite, as for silence, but is not
      // NaN, and a finite input_i comes with a finite true peak, which the gain calculation
      // depends on.
      ASSERT_FALSE(std::isnan(r.value().input_i)) << text;
      if (std::isfinite(r.value().input_i)) {
        ASSERT_TRUE(std::isfinite(r.value().input_tp)) << text;
      }
    } else {
      // The "input_" prefix covers the four input values; the target offset is the one name
      // outside it.
      ASSERT_TRUE(r.message() == "loudnorm gave no measurement" || r.message().starts_with("loudnorm gave no input_") ||
                  r.message() == "loudnorm gave no target_offset")
          << r.message();
    }
  }
}

// [SECTION] The passes through a stand-in ffmpeg

class NarrateMux : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_folder("zu-narrate-mux");
    write_bytes(dir_ / "lesson.mp4", "video");
    write_bytes(dir_ / "lesson.narration.wav", testing::pcm_wav(std::vector<std::int16_t>(16000, 0)));
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Logs each run's arguments (one a line, runs ended by "--") to runs.txt.
  // A run ending in "-" (a measurement) prints `report`; any other writes
  // "muxed" to its last argument; `fail_on` names the run (1-based) that
  // fails.
  std::string fake_ffmpeg(const std::string& report, int fail_on = 0) {
    // The report goes through a file that the script prints with cat, so its quotes and line
    // breaks need no shell quoting.
    write_bytes(dir_ / "report.txt", report);
    const std::string d = dir_.string();
    // Each run adds its own "--" before counting them, so the first run is number 1 and a
    // `fail_on` of 0 matches none. The output is written before the failure is decided, so a
    // failing mux has already left a file to be cleared. Its error text ends in a blank line, so
    // the message must come from the last line that is not empty.
    return write_program(dir_ / "ffmpeg",
                         "PATH=/usr/bin:/bin\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + d + "/runs.txt'\n"
                         "echo -- >> '" + d + "/runs.txt'\n"
                         "n=$(grep -c -- '^--$' '" + d + "/runs.txt')\n"
                         "for a in \"$@\"; do last=$a; done\n"
                         "if [ \"$last\" != - ]; then echo muxed > \"$last\"; fi\n"
                         "if [ \"$n\" = " + std::to_string(fail_on) + " ]; then printf 'a\\nConversion failed!\\n\\n' >&2; exit 1; fi\n"
                         "if [ \"$last\" = - ]; then cat '" + d + "/report.txt' >&2; fi\n");
  }

  std::vector<std::vector<std::string>> runs() const {
    // Starts with one open run, and each "--" closes it and opens the next. The log ends with
    // "--", so the last entry is empty and is dropped.
    std::vector<std::vector<std::string>> out(1);
    for (const std::string& line : read_lines(dir_ / "runs.txt")) {
      if (line == "--") out.emplace_back();
      else out.back().push_back(line);
    }
    out.pop_back();
    return out;
  }

  TextResult<std::optional<double>> mux(const std::string& program, std::optional<float> target) {
    return mux_narration(program, dir_ / "lesson.mp4", dir_ / "lesson.narration.wav", target);
  }

  fs::path dir_;
};

std::vector<std::string> measure_args(const std::string& input, const char* filter, bool video) {
  std::vector<std::string> args = {"-hide_banner", "-nostats", "-i", input};
  if (video) args.push_back("-vn");
  for (const char* a : {"-af", filter, "-f", "null", "-"}) args.emplace_back(a);
  return args;
}

// Measured, normalised in a linear pass, put over the video and measured again at -16.
TEST_F(NarrateMux, TwoPassesAndTheCheck) {
  const std::string ffmpeg = fake_ffmpeg(kReport);
  const TextResult<std::optional<double>> r = mux(ffmpeg, -23.0f);
  ASSERT_TRUE(r.ok()) << r.message();
  // The value returned is the input_i of the check pass, that is, the loudness measured in the
  // finished mix, not the target.
  EXPECT_EQ(r.value(), std::optional<double>(-27.61));  // the stand-in reports the same twice
  const auto all = runs();
  ASSERT_EQ(all.size(), 3u);
  const std::string track = (dir_ / "lesson.narration.wav").string(), video = (dir_ / "lesson.mp4").string();
  EXPECT_EQ(all[0], measure_args(track, "loudnorm=I=-23:TP=-1.5:LRA=11:print_format=json", false));
  // Reaching -23 would put the peak of -4.47 over -1.5: held at the ceiling.
  // The mix goes to a temporary beside the video, renamed over it.
  ASSERT_FALSE(all[1].empty());
  // The temporary's name varies, so it is taken from the logged run and only its folder and prefix
  // are checked. It must share the video's folder for the rename to replace the video in one step.
  const fs::path temporary = all[1].back();
  EXPECT_EQ(temporary.parent_path(), dir_);
  EXPECT_TRUE(temporary.filename().string().starts_with(".lesson.mp4.zutmp-")) << temporary;
  // The gain wanted is -23 + 27.61 = 4.61 dB, but the peak leaves only -1.5 + 4.47 = 2.97 dB, so a
  // plain volume filter with the smaller gain is expected instead of loudnorm.
  EXPECT_EQ(all[1], mux_arguments(video, track, "volume=2.97dB,aresample=48000", temporary));
  // The mix is measured before it takes the video's name.
  EXPECT_EQ(all[2], measure_args(temporary.string(), "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json", true));
  EXPECT_EQ(read_text(dir_ / "lesson.mp4"), "muxed\n");
  EXPECT_FALSE(holds_a_temporary(dir_));
}

TEST_F(NarrateMux, WithoutTargetOnlyResampled) {
  const TextResult<std::optional<double>> r = mux(fake_ffmpeg(kReport), std::nullopt);
  ASSERT_TRUE(r.ok()) << r.message();
  // Without a target there is neither a first measurement nor a check, so ffmpeg runs once and no
  // loudness is reported.
  EXPECT_FALSE(r.value().has_value());
  const auto all = runs();
  ASSERT_EQ(all.size(), 1u);
  // Index 16 is the value after "-af" in the argument list fixed by the MuxArguments test.
  EXPECT_EQ(all[0][16], "aresample=48000");
  EXPECT_EQ(read_text(dir_ / "lesson.mp4"), "muxed\n");
}

// A silent track has no loudness: it is only resampled and its loudness is null.
TEST_F(NarrateMux, SilentTrack) {
  const TextResult<std::optional<double>> r =
      mux(fake_ffmpeg(R"({"input_i" : "-inf", "input_tp" : "-inf", "input_lra" : "0.00", "input_thresh" : "-70.00", "target_offset" : "inf"})"),
          -16.0f);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_FALSE(r.value().has_value());
  const auto all = runs();
  // The measurement and the mux only: with an input_i of -inf there is no gain to work out, and
  // the check pass is left out.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1][16], "aresample=48000");
  EXPECT_EQ(read_text(dir_ / "lesson.mp4"), "muxed\n");
}

struct MuxFailureCase {
  const char* name;
  std::string report;
  int fail_on;
  const char* message;
  std::size_t runs;
};

// Any failure, the check pass's included, leaves the video as it was and no
// temporary file: a step that fails replaces nothing.
TEST_F(NarrateMux, Failures) {
  const MuxFailureCase cases[] = {
      {"first_pass_fails", kReport, 1, "ffmpeg failed (exit status: 1): Conversion failed!", 1},
      {"no_input_tp", R"({"input_i": "-20", "input_lra": "1"})", 0, "loudnorm gave no input_tp", 1},
      {"second_pass_fails", kReport, 2, "ffmpeg failed (exit status: 1): Conversion failed!", 2},
      {"check_pass_fails", kReport, 3, "ffmpeg failed (exit status: 1): Conversion failed!", 3},
  };
  for (const MuxFailureCase& c : cases) {
    fs::remove(dir_ / "runs.txt");
    const TextResult<std::optional<double>> r = mux(fake_ffmpeg(c.report, c.fail_on), -16.0f);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.message(), c.message) << c.name;
    EXPECT_EQ(runs().size(), c.runs) << c.name;
    // All cases share one folder, so this also proves that the next case starts from an untouched
    // video. In "check_pass_fails" the mix itself was complete, yet it must not take the video's
    // name.
    EXPECT_EQ(read_text(dir_ / "lesson.mp4"), "video") << c.name;
    EXPECT_FALSE(holds_a_temporary(dir_)) << c.name;
  }
}

// [SECTION] The real ffmpeg

std::string run_text(std::vector<std::string> argv) {
  // Returns standard output, or a text starting "did not run" or "failed: " in its place. A caller
  // comparing with the expected output, even an empty one, thereby checks the exit status too.
  process::RunOptions o;
  o.argv = std::move(argv);
  o.out = process::Sink::Capture;
  o.err = process::Sink::Capture;
  o.limit = 60s;
  const process::RunResult r = process::run_program(o);
  if (!r.ok()) return "did not run";
  if (!r.value().status.success()) return "failed: " + r.value().err;
  return r.value().out;
}

// What a track measures, by ffmpeg alone.
TextResult<Loudness> track_loudness(const fs::path& track) {
  process::RunOptions o;
  // Writes no file: the null output discards the sound and only the report on standard error is
  // read. The -16 in the filter affects the output values, not the input values used by
  // expected_loudness.
  o.argv = {"ffmpeg", "-hide_banner", "-nostats", "-i", track.string(), "-af",
            "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json", "-f", "null", "-"};
  o.err = process::Sink::Capture;
  o.limit = 60s;
  const process::RunResult measured = process::run_program(o);
  if (!measured.ok()) return error_text("ffmpeg did not run");
  // The exit status is not looked at here; a run that printed no report comes back as
  // read_loudness_report's error.
  return read_loudness_report(measured.value().err);
}

// The track's loudness brought to the target, or by the largest gain that
// keeps its true peak at -1.5 dBTP.
double expected_loudness(const Loudness& track, double target) {
  // The smaller of the two gains wins. A track at -27.61 with a peak of -4.47 and a target of -16
  // wants 11.61 dB but may have only 2.97, giving -24.64. Either gain can be negative, which
  // lowers the track.
  return track.input_i + std::min(target - track.input_i, -1.5 - track.input_tp);
}

class NarrateRealMux : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here happens before dir_ is set, and TearDown still runs, which is why it tests for
    // an empty path.
    if (!testing::installed("ffmpeg", "-version") || !testing::installed("ffprobe", "-version"))
      GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
    dir_ = testing::fresh_folder("zu-narrate-real");
    video_ = dir_ / "lesson.mp4";
    // 3 s of 64 x 36 at 30 fps.
    ASSERT_EQ(run_text({"ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                        "color=c=navy:s=64x36:r=30:d=3", "-c:v", "libx264", "-pix_fmt", "yuv420p", video_.string()}),
              "");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::string streams() const {
    // Prints one line a stream, values only, separated by "|". ffprobe keeps its own field order,
    // codec name before type, and the video line has no sample rate or channels.
    return run_text({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name,sample_rate,channels", "-of",
                     "compact=p=0:nk=1", video_.string()});
  }

  fs::path dir_, video_;
};

TEST_F(NarrateRealMux, SpokenClipAtTheDefaultTarget) {
  if (!testing::installed("espeak-ng", "--version")) GTEST_SKIP() << "espeak-ng is not installed";
  NarrationSettings settings;
  // espeak-ng takes the text on standard input and writes a WAV file to the path given after "-w".
  settings.command = std::vector<std::string>{"espeak-ng", "--stdin", "-w", "{wav}"};
  // A cache inside the test's own folder means the clip is really spoken on each run and is
  // removed with the folder.
  settings.cache = dir_ / "cache";
  const TextResult<MonoClip> clip = spoken_clip(settings, "The flow over the weir is two cubic metres a second.", 60s);
  ASSERT_TRUE(clip.ok()) << clip.message();
  // 90 frames at 30 fps match the 3 s video made in SetUp; the speech starts at frame 6, 0.2 s in.
  const record::Recorder r = recorder_of(90, 30, {{6, clip.value().samples, clip.value().sample_rate}});
  const TextResult<std::optional<fs::path>> track = write_narration_track(r, video_);
  ASSERT_TRUE(track.ok()) << track.message();
  // Measured before the mux, since the expected result depends on how loud this installation's
  // voice happens to be.
  const TextResult<Loudness> before = track_loudness(*track.value());
  ASSERT_TRUE(before.ok()) << before.message();
  const TextResult<std::optional<double>> loudness = mux_narration("ffmpeg", video_, *track.value(), -16.0f);
  ASSERT_TRUE(loudness.ok()) << loudness.message();
  ASSERT_TRUE(loudness.value().has_value());
  // The target, or as near as the true-peak ceiling allows.
  EXPECT_NEAR(*loudness.value(), expected_loudness(before.value(), -16.0), 1.0);
  // One picture stream, still H.264, and one AAC stream at 48 kHz with two channels, although the
  // track is mono at the voice's own rate.
  EXPECT_EQ(streams(), "h264|video\naac|audio|48000|2\n");
  EXPECT_FALSE(holds_a_temporary(dir_));
}

// Short speech whose peaks are near full scale: the target cannot be reached
// under the true-peak ceiling, and loudnorm's own fallback would leave a
// track of two seconds all but silent. The finished video is as loud as the
// ceiling allows: the track's own loudness plus the largest gain under it.
TEST_F(NarrateRealMux, ShortSpeechHeldAtTheTruePeak) {
  if (!testing::installed("espeak-ng", "--version")) GTEST_SKIP() << "espeak-ng is not installed";
  // This test needs a video of 2 s, so it makes its own next to the 3 s one; TearDown removes both
  // with the folder.
  const fs::path video = dir_ / "short.mp4";
  ASSERT_EQ(run_text({"ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                      "color=c=navy:s=64x36:r=30:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", video.string()}),
            "");
  NarrationSettings settings;
  settings.command = std::vector<std::string>{"espeak-ng", "--stdin", "-w", "{wav}"};
  settings.cache = dir_ / "cache";
  const TextResult<MonoClip> clip = spoken_clip(settings, "Hello there, this is a test.", 60s);
  ASSERT_TRUE(clip.ok()) << clip.message();
  // 60 frames at 30 fps give the same 2 s as the video, with the speech starting at 0.1 s.
  const record::Recorder r = recorder_of(60, 30, {{3, clip.value().samples, clip.value().sample_rate}});
  const TextResult<std::optional<fs::path>> track = write_narration_track(r, video);
  ASSERT_TRUE(track.ok()) << track.message();
  const TextResult<Loudness> before = track_loudness(*track.value());
  ASSERT_TRUE(before.ok()) << before.message();
  const TextResult<std::optional<double>> loudness = mux_narration("ffmpeg", video, *track.value(), -16.0f);
  ASSERT_TRUE(loudness.ok()) << loudness.message();
  ASSERT_TRUE(loudness.value().has_value());
  EXPECT_NEAR(*loudness.value(), expected_loudness(before.value(), -16.0), 1.0);
  // A fixed floor besides the relative check: a nearly silent result fails here even if the
  // track's own measurement had come out just as low.
  EXPECT_GT(*loudness.value(), -30.0);
}

// Silence (loudnorm's "-inf") still gives the video its audio stream.
TEST_F(NarrateRealMux, SilentTrack) {
  // A clip of zeros is still a clip, so a track file is written, unlike with an empty clip list.
  // The one second of samples is followed by silence up to the video's 3 s.
  const record::Recorder r = recorder_of(90, 30, {{0, std::vector<std::int16_t>(16000, 0), 16000}});
  const TextResult<std::optional<fs::path>> track = write_narration_track(r, video_);
  ASSERT_TRUE(track.ok()) << track.message();
  const TextResult<std::optional<double>> loudness = mux_narration("ffmpeg", video_, *track.value(), -16.0f);
  ASSERT_TRUE(loudness.ok()) << loudness.message();
  // Success without a value: the mux was done, but silence has no loudness to report.
  EXPECT_FALSE(loudness.value().has_value());
  EXPECT_EQ(streams(), "h264|video\naac|audio|48000|2\n");
  EXPECT_FALSE(holds_a_temporary(dir_));
}

} // namespace
} // namespace zu::desktop::narrate
