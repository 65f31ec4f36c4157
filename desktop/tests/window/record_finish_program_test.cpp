//===- record_finish_program_test.cpp - Tests of a narrated lesson recorded end to end --===//
//
// A narrated lesson recorded by the real program, end to end: title cards,
// a caption, narration spoken by espeak-ng, a chapter, a highlight and a
// zoom, finished into an H.264 video with AAC sound, its subtitles, chapter
// list and narration script; and the same script into a frames folder whose
// make_video command makes a video. Skipped without ffmpeg, ffprobe or
// espeak-ng.
// Before Xlib's macros (Bool, None), which the support header brings in.
#include "zu/base/json.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "program_support.h"
#include "reply_support.h"
#include "../support/text_patterns.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

// Both texts are pasted unescaped into the script's JSON and later searched for word for word in
// the subtitles and the narration script, so they must hold no double quote, backslash or line
// break.
const char* const kTitleSaid = "Critical depth in a rectangular channel, in two minutes.";
const char* const kNarrationSaid = "With half a cubic metre a second, the depth settles where the energy is least.";

// The raw string is cut open where a value goes in: the optional "frames" member and the two
// spoken texts. Nothing else differs between the two modes, so both give the same nine steps and
// kReplies fits either. A step added or removed here has to be matched there.
std::string lesson_script(bool frames) {
  return std::string(R"({"size": "800x600", "theme": "dark",
    "narration": {"command": ["espeak-ng", "--stdin", "-w", "{wav}"]},
    "record": {"file": "lesson.mp4", "hold": 0.2)") +
         (frames ? ", \"frames\": true" : "") + R"(},
    "steps": [
      {"action": "title", "title": "Critical depth", "subtitle": "Rectangular channels", "narrate": ")" +
         kTitleSaid + R"("},
      "open civil_engineering/critical_depth_rectangular",
      {"action": "caption", "text": "The inputs are on the left.", "seconds": 1.0},
      "set Q 0.5 m^3/s",
      {"action": "narrate", "text": ")" + kNarrationSaid + R"(", "block": true},
      {"action": "chapter", "title": "The answer"},
      {"action": "highlight", "region": "answer", "seconds": 0.6},
      {"action": "zoom", "region": "300,150,240,160", "seconds": 0.4},
      {"action": "zoom", "region": "out", "seconds": 0.4}
    ]})";
}

// The stream is a temporary, destroyed at the end of its statement, so the script is flushed and
// closed before the program starts and reads it. The output goes to the same folder, where the
// tests look for it.
ProgramRun run_script(const fs::path& data, const std::string& script) {
  std::ofstream(data / "lesson.json") << script;
  return run_to_end(data, {"--script", (data / "lesson.json").string(), "--out", data.string()});
}

// ffprobe's key=value lines of the file's streams and format.
std::map<std::string, std::string> probe(const fs::path& file, const std::string& stream) {
  // Going through env finds ffprobe on the PATH. Duration is asked of the format and not of the
  // stream, so "duration" is the length of the whole file whichever stream is selected.
  const testing::RunResult r = testing::run_program(
      "/usr/bin/env",
      {"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
       "stream=codec_name,pix_fmt,width,height,sample_rate,channels:format=duration", "-of",
       "default=noprint_wrappers=1", file.string()},
      testing::environment_with({}));
  std::map<std::string, std::string> out;
  // A failed probe gives an empty map, on which a caller's at() throws; check for empty first
  // where a readable message matters.
  if (r.status != 0) return out;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find('=');
    // Splits at the first '=', so a value may itself contain one; a line without any is skipped.
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

// Times are in seconds; text that spans several lines in the file is held as one line joined by
// spaces.
struct SubtitleCue {
  double start = 0, end = 0;
  std::string text;
};

// Takes the digit groups of one timestamp: 00:01:02.500 gives 0 + 60 + 2 + 500 / 1000 = 62.5. The
// last group must have three digits, as it is divided by 1000.
double cue_time(const std::string& h, const std::string& m, const std::string& s, const std::string& ms) {
  return std::stod(h) * 3600 + std::stod(m) * 60 + std::stod(s) + std::stod(ms) / 1000;
}

// The cues of an SRT (numbered blocks) or WebVTT (after the header) file;
// none when a block does not read.
std::optional<std::vector<SubtitleCue>> read_subtitles(const fs::path& file, bool vtt) {
  std::istringstream in(testing::read_text(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::size_t i = 0;
  if (vtt) {
    // The header must be exactly "WEBVTT" followed by a blank line; the cues then start at the
    // third line.
    if (lines.size() < 2 || lines[0] != "WEBVTT" || !lines[1].empty()) return std::nullopt;
    i = 2;
  }
  // The formats differ in the mark before the milliseconds, a point in WebVTT and a comma in SRT.
  // Groups 1 to 4 are the start and 5 to 8 the end.
  const std::string timing = vtt ? R"((\d\d):(\d\d):(\d\d)\.(\d\d\d) --> (\d\d):(\d\d):(\d\d)\.(\d\d\d))"
                                 : R"((\d\d):(\d\d):(\d\d),(\d\d\d) --> (\d\d):(\d\d):(\d\d),(\d\d\d))";
  std::vector<SubtitleCue> cues;
  while (i < lines.size()) {
    if (!vtt) {
      // SRT blocks must be numbered 1, 2, 3 without a gap: with two cues read, the next number has
      // to be "3".
      if (lines[i] != std::to_string(cues.size() + 1)) return std::nullopt;
      ++i;
    }
    // A number on the last line with no timing after it would otherwise read past the end.
    if (i >= lines.size()) return std::nullopt;
    const std::optional<std::vector<std::string>> m = testing::pattern_groups(lines[i], timing);
    if (!m) return std::nullopt;
    SubtitleCue cue{cue_time((*m)[1], (*m)[2], (*m)[3], (*m)[4]), cue_time((*m)[5], (*m)[6], (*m)[7], (*m)[8]), ""};
    // Wrapped lines are joined with one space, so a sentence broken over two lines can still be
    // found whole.
    for (++i; i < lines.size() && !lines[i].empty(); ++i) cue.text += (cue.text.empty() ? "" : " ") + lines[i];
    if (cue.text.empty()) return std::nullopt;
    cues.push_back(cue);
    // Steps over the single blank line that ends a block; a second one would be taken for the
    // start of a cue and refused.
    ++i;
  }
  // A file without cues gives an empty list and not nullopt, so callers check for both.
  return cues;
}

class ProgramNarratedRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the folder is made. TearDown still runs then, and the
    // empty data_ tells it that there is nothing to remove.
    if (!answers({"ffmpeg", "-version"}) || !answers({"ffprobe", "-version"}) || !answers({"espeak-ng", "--version"})) {
      GTEST_SKIP() << "ffmpeg, ffprobe or espeak-ng is not installed";
    }
    data_ = testing::fresh_folder("zu-narrated");
  }
  void TearDown() override {
    if (!data_.empty()) fs::remove_all(data_);
  }
  fs::path data_;
};

// record start, nine steps, record stop, the closing line.
constexpr std::size_t kReplies = 12;

// A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// as well. The count is fatal because they index the replies by position; a reply that is not ok
// is only recorded.
void expect_all_ok(const ProgramRun& run) {
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  ASSERT_EQ(run.replies.size(), kReplies) << run.out;
  for (const JsonValue& reply : run.replies) EXPECT_TRUE(reply.find("ok")->as_bool()) << json_write(reply);
  EXPECT_NE(run.replies.back().find("done"), nullptr) << json_write(run.replies.back());
}

TEST_F(ProgramNarratedRecording, VideoWithSoundAndSideFiles) {
  const ProgramRun run = run_script(data_, lesson_script(false));
  ASSERT_NO_FATAL_FAILURE(expect_all_ok(run));
  // The reply to record stop, the last but one: index 10 of 12, just before the closing line.
  const JsonValue* recording = run.replies[kReplies - 2].find("recording");
  ASSERT_NE(recording, nullptr) << json_write(run.replies[kReplies - 2]);
  const fs::path video = data_ / "lesson.mp4";
  EXPECT_EQ(recording->find("file")->as_string(), video.string());
  ASSERT_NE(recording->find("audio"), nullptr) << json_write(*recording);
  EXPECT_EQ(recording->find("audio")->find("codec")->as_string(), "aac");
  // The title's "narrate" text and the narrate step; the caption is shown but not spoken.
  EXPECT_EQ(recording->find("narration")->find("spoken")->number_text(), "2") << json_write(*recording);

  // The picture: H.264 in yuv420p, the window's size made even.
  const auto picture = probe(video, "v");
  const long width = std::stol(recording->find("width")->number_text());
  const long height = std::stol(recording->find("height")->number_text());
  EXPECT_EQ(picture.at("codec_name"), "h264");
  EXPECT_EQ(picture.at("pix_fmt"), "yuv420p");
  // yuv420p halves the colour planes in both directions, so an odd side grows by one pixel: 801
  // becomes 802, while 800 stays.
  EXPECT_EQ(std::stol(picture.at("width")), width + width % 2);
  EXPECT_EQ(std::stol(picture.at("height")), height + height % 2);
  // The sound: AAC at 48 kHz in two channels.
  const auto sound = probe(video, "a");
  EXPECT_EQ(sound.at("codec_name"), "aac");
  EXPECT_EQ(sound.at("sample_rate"), "48000");
  EXPECT_EQ(sound.at("channels"), "2");
  // As long as the reply says, within one frame.
  const double seconds = std::stod(recording->find("seconds")->number_text());
  // One frame at 30 a second is about 0.0333 s; the extra millisecond leaves room for rounding in
  // the printed values.
  EXPECT_NEAR(std::stod(picture.at("duration")), seconds, 1.0 / 30 + 1e-3);

  // Subtitles that read, in order, holding every narrated text.
  for (const bool vtt : {false, true}) {
    SCOPED_TRACE(vtt ? "vtt" : "srt");
    const std::optional<std::vector<SubtitleCue>> cues = read_subtitles(data_ / (vtt ? "lesson.vtt" : "lesson.srt"), vtt);
    ASSERT_TRUE(cues.has_value());
    ASSERT_FALSE(cues->empty());
    std::string all;
    double last_end = 0;
    for (const SubtitleCue& cue : *cues) {
      EXPECT_LE(cue.start, cue.end) << cue.text;
      // Cues may touch but not overlap. The 1e-9 absorbs floating-point error from adding up
      // hours, minutes, seconds and milliseconds.
      EXPECT_GE(cue.start + 1e-9, last_end) << cue.text;
      EXPECT_LE(cue.end, seconds + 1e-9) << cue.text;
      last_end = cue.end;
      // The space between cues lets a narrated text that was split over several of them match as
      // one sentence.
      all += cue.text + " ";
    }
    EXPECT_NE(all.find(kTitleSaid), std::string::npos) << all;
    EXPECT_NE(all.find(kNarrationSaid), std::string::npos) << all;
  }
  // The space before and the line break after pin the title to the end of its line, as a whole.
  EXPECT_NE(testing::read_text(data_ / "lesson.chapters.txt").find(" The answer\n"), std::string::npos);
  const std::string script = testing::read_text(data_ / "lesson.narration.txt");
  EXPECT_NE(script.find(kTitleSaid), std::string::npos) << script;
  EXPECT_NE(script.find(kNarrationSaid), std::string::npos) << script;
  // With the video finished, neither the separate sound track nor the mux file may remain beside
  // it.
  EXPECT_FALSE(fs::exists(data_ / "lesson.narration.wav"));
  EXPECT_FALSE(fs::exists(data_ / "lesson.mux.mp4"));
  std::cout << "digest " << recording->find("digest")->as_string() << ", " << recording->find("frames")->number_text()
            << " frames\n";
}

TEST_F(ProgramNarratedRecording, FramesFolderAndItsCommand) {
  const ProgramRun run = run_script(data_, lesson_script(true));
  ASSERT_NO_FATAL_FAILURE(expect_all_ok(run));
  const JsonValue* recording = run.replies[kReplies - 2].find("recording");
  ASSERT_NE(recording, nullptr);
  const fs::path folder = data_ / "lesson_frames";
  EXPECT_EQ(recording->find("frames_folder")->as_string(), folder.string());
  ASSERT_NE(recording->find("audio"), nullptr) << json_write(*recording);
  EXPECT_TRUE(fs::exists(data_ / "lesson.narration.wav")) << "the track stays for the hand-run mix";
  EXPECT_EQ(recording->string_member("note"),
            "frames were asked for: the frames and frames.txt are written; run make_video in that folder");
  // The two commands, pasted in order in the frames folder.
  const std::string command = recording->find("make_video")->as_string();
  const std::string mix = recording->find("audio")->string_member("mux_command");
  // The quotes keep a folder path with spaces in one piece. Joined by &&, the commands stop at the
  // first that fails, so the status checked below covers all three.
  const std::string line = "cd '" + folder.string() + "' && " + command + " && " + mix;
  const testing::RunResult made = testing::run_program("/bin/sh", {"-c", line}, testing::environment_with({}));
  ASSERT_EQ(made.status, 0) << made.err;
  const auto picture = probe(folder / "lesson.mp4", "v");
  ASSERT_FALSE(picture.empty()) << "ffprobe reads the video";
  EXPECT_EQ(picture.at("codec_name"), "h264");
  // Looser than for the directly recorded video: 0.1 s is three frames at 30 a second.
  EXPECT_NEAR(std::stod(picture.at("duration")), std::stod(recording->find("seconds")->number_text()), 0.1);
  const auto narrated = probe(folder / "narrated.mp4", "a");
  ASSERT_FALSE(narrated.empty()) << "the mix made a video with sound";
  EXPECT_EQ(narrated.at("codec_name"), "aac");
  // The mixed file must carry the picture too, not just the sound.
  EXPECT_EQ(probe(folder / "narrated.mp4", "v").at("codec_name"), "h264");
}

} // namespace
} // namespace zu::desktop
