//===- record_finish_test.cpp - Ending a recording and its reply ----------===//
//
// Recordings of 64 x 36 frames at 30 fps through the Discard output, frames
// folders and stand-in encoders (shell scripts), so every count is exact;
// one check runs the real ffmpeg and is skipped without it. The commands
// handed to the user are run through sh -c with a stand-in ffmpeg that
// reports the arguments it was given.
//
#include "record/finish.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "process/run_program.h"
#include "record/compose.h"
#include "record/video_tool.h"
#include "support/non_regular_files.h"
#include "support/record_support.h"
#include "support/text_patterns.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::read_text;
using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::solid_picture;
using testing::write_program;

constexpr std::array<std::uint8_t, 4> kGrey{90, 90, 90, 255};
constexpr std::array<std::uint8_t, 4> kBlue{20, 40, 200, 255};

std::vector<std::string> keys_of(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const JsonMember& m : object.members()) keys.push_back(m.key);
  return keys;
}

const std::vector<std::string> kAlwaysKeys{"frames", "fps", "seconds", "width", "height", "distinct_frames", "digest"};

std::vector<std::string> with(std::vector<std::string> keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

Recorder started(const std::string& file, bool frames = false) {
  TextResult<Recorder> r = start_recording(RecordingSettings{file, 30, false, frames}, solid_picture(64, 36, kGrey));
  EXPECT_TRUE(r.ok()) << r.message();
  return std::move(r).value();
}

void record(Recorder& r, std::uint64_t n) {
  for (std::uint64_t i = 0; i < n; ++i) ASSERT_TRUE(record_frame(r).ok());
}

// One second of a quiet tone, as a spoken clip at the recording's start.
SpokenClip tone_clip(std::uint64_t start_frame = 0) {
  SpokenClip clip;
  clip.start_frame = start_frame;
  clip.sample_rate = 22050;
  for (int i = 0; i < 22050; ++i) {
    clip.samples.push_back(static_cast<std::int16_t>(6000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 22050.0)));
  }
  return clip;
}

std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).string());
  }
  return out;
}

class RecordFinish : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-record-finish"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// What an earlier recording to v.mp4 left: a recording that fails must keep
// every byte of it.
const std::map<std::string, std::string> kEarlier{{"v.mp4", "earlier video"},
                                                  {"v.srt", "earlier srt"},
                                                  {"v.vtt", "earlier vtt"},
                                                  {"v.narration.txt", "earlier script"}};

void plant_earlier(const fs::path& dir) {
  for (const auto& [name, text] : kEarlier) std::ofstream(dir / name) << text;
}

// Every regular file of the folder (the stand-in encoder aside) with what it
// holds; a temporary left behind shows here too.
std::map<std::string, std::string> folder_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "encoder") continue;
    files[name] = fs::is_regular_file(fs::symlink_status(entry.path())) ? read_text(entry.path()) : "(not a file)";
  }
  return files;
}

// [SECTION] The reply

TEST_F(RecordFinish, DiscardGivesTheSevenKeys) {
  struct Row {
    std::uint64_t frames;
    const char* seconds;
  } rows[] = {{45, "1.5"}, {1, "0.033"}, {2, "0.067"}, {0, "0.0"}, {300, "10.0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.frames);
    const ScopedCwd here(dir_);
    Recorder r = started("");
    r.caption_cues = {{0, 1, "A caption that would make a file."}};
    r.chapters = {{0, "A chapter"}};
    r.spoken_clips = {tone_clip()};
    record(r, row.frames);
    const std::uint64_t digest = r.digest;
    const TextResult<JsonValue> done = finish_recording(std::move(r));
    ASSERT_TRUE(done.ok()) << done.message();
    EXPECT_EQ(keys_of(done.value()), kAlwaysKeys);
    EXPECT_EQ(done.value().find("seconds")->number_text(), row.seconds);
    EXPECT_EQ(done.value().find("frames")->number_text(), std::to_string(row.frames));
    EXPECT_EQ(done.value().find("fps")->number_text(), "30");
    EXPECT_EQ(done.value().find("width")->number_text(), "64");
    EXPECT_EQ(done.value().find("height")->number_text(), "36");
    EXPECT_EQ(done.value().find("distinct_frames")->number_text(), row.frames > 0 ? "1" : "0");
    const std::string text = done.value().find("digest")->as_string();
    EXPECT_TRUE(testing::matches_pattern(text, "[0-9a-f]{16}")) << text;
    EXPECT_EQ(std::stoull(text, nullptr, 16), digest);
    EXPECT_TRUE(files_in(dir_).empty()) << "Discard writes nothing";
  }
}

// The last caption and the last narration are not cut: the recording runs
// on to the later of their ends before it is finished.
TEST_F(RecordFinish, PlaysOut) {
  struct Row {
    const char* name;
    std::optional<std::uint64_t> caption_end;
    std::uint64_t narration_until;
    std::uint64_t frames;  // after the play-out
  } rows[] = {
      {"nothing running", std::nullopt, 0, 5},
      {"caption", 20, 0, 20},
      {"narration", std::nullopt, 30, 30},
      {"narration ends later", 20, 30, 30},
      {"caption ends later", 40, 30, 40},
      {"both ended", 3, 4, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Recorder r = started("");
    record(r, 5);
    if (row.caption_end) {
      CaptionOverlay overlay;
      overlay.card = RgbaImage{std::vector<std::uint8_t>(8 * 4 * 4, 0), 8, 4};
      overlay.start_frame = 0;
      overlay.end_frame = *row.caption_end;
      r.caption_overlay = overlay;
    }
    r.narration_until = row.narration_until;
    const TextResult<JsonValue> done = finish_recording(std::move(r));
    ASSERT_TRUE(done.ok()) << done.message();
    EXPECT_EQ(done.value().find("frames")->number_text(), std::to_string(row.frames));
  }
}

// [SECTION] Frames folder

TEST_F(RecordFinish, FramesFolderListAndReply) {
  const fs::path video = dir_ / "talk.mp4";
  Recorder r = started(video.string(), true);
  r.caption_cues = {{0, 4, "One caption."}};
  record(r, 1);
  set_window_picture(r, solid_picture(64, 36, kBlue));
  record(r, 3);
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_TRUE(done.ok()) << done.message();
  EXPECT_EQ(read_text(dir_ / "talk_frames" / "frames.txt"),
            "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.033333\nfile 'f000002.png'\n"
            "duration 0.100000\nfile 'f000002.png'\n");
  const JsonValue& reply = done.value();
  EXPECT_EQ(keys_of(reply), with(kAlwaysKeys, {"subtitles", "frames_folder", "frames_written", "make_video", "note"}));
  EXPECT_EQ(reply.find("frames_folder")->as_string(), (dir_ / "talk_frames").string());
  EXPECT_EQ(reply.find("frames_written")->number_text(), "2");
  EXPECT_EQ(reply.find("make_video")->as_string(),
            "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps=30,pad=ceil(iw/2)*2:ceil(ih/2)*2\" -c:v libx264 "
            "-crf 18 -pix_fmt yuv420p -movflags +faststart \"talk.mp4\"");
  EXPECT_EQ(reply.find("note")->as_string(),
            "frames were asked for: the frames and frames.txt are written; run make_video in that folder");
  EXPECT_EQ(files_in(dir_), (std::set<std::string>{"talk.srt", "talk.vtt", "talk_frames/f000001.png",
                                                   "talk_frames/f000002.png", "talk_frames/frames.txt"}));
}

// Frames only because ffmpeg is missing: the note says so.
TEST_F(RecordFinish, FramesFolderForWantOfFfmpeg) {
  const fs::path empty_bin = dir_ / "bin";
  fs::create_directories(empty_bin);
  const ScopedEnv unnamed("ZUMIRA_FFMPEG", std::nullopt);
  const ScopedEnv path("PATH", empty_bin.string());
  Recorder r = started((dir_ / "v.mp4").string(), false);
  ASSERT_TRUE(std::holds_alternative<ToFrames>(r.output));
  record(r, 2);
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_TRUE(done.ok()) << done.message();
  EXPECT_EQ(done.value().find("note")->as_string(),
            "ffmpeg was not found: the frames and frames.txt are written; run make_video in that folder");
}

// A frames recording without a frame fails as the encoder's does, and
// leaves no folder and no side file.
TEST_F(RecordFinish, FramesFolderWithoutFrames) {
  Recorder r = started((dir_ / "empty.mp4").string(), true);
  r.caption_cues = {{0, 20, "Not written."}};
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.message(),
            "nothing was recorded: " + (dir_ / "empty_frames").string() + " would have no frame, and is not written");
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A second frames recording replaces the first one's folder whole: no frame
// of the earlier run stays among the new ones.
TEST_F(RecordFinish, FramesFolderReplacesTheEarlierOne) {
  const fs::path video = dir_ / "talk.mp4";
  Recorder first = started(video.string(), true);
  record(first, 1);
  set_window_picture(first, solid_picture(64, 36, kBlue));
  record(first, 1);
  ASSERT_TRUE(finish_recording(std::move(first)).ok());
  ASSERT_TRUE(fs::exists(dir_ / "talk_frames" / "f000002.png"));
  Recorder second = started(video.string(), true);
  record(second, 3);
  ASSERT_TRUE(finish_recording(std::move(second)).ok());
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_ / "talk_frames"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"f000001.png", "frames.txt"}));
  EXPECT_EQ(folder_files(dir_).size(), 1u) << "the frames folder alone, no temporary beside it";
}

// A frames recording never deletes or replaces a file it did not make: a
// frames folder holding the user's f000099.png and frames.txt (a list that
// is not a frames recording's, or one of the program's that does not name
// the frame) is refused at the start, naming the file, and stays byte for
// byte; a folder a frames recording left, its list naming every frame in
// it, is replaced.
TEST_F(RecordFinish, AFramesFolderOfTheUsersIsNeverReplaced) {
  const std::string earlier = "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.033333\nfile 'f000001.png'\n";
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string stranger;  // empty: replaced
  } rows[] = {
      {"the user's frame and list", {{"f000099.png", "the user's frame"}, {"frames.txt", "the user's list"}}, "frames.txt"},
      {"a frame the list does not name", {{"f000001.png", "a frame"}, {"f000099.png", "the user's frame"},
                                          {"frames.txt", earlier}}, "f000099.png"},
      {"frames without a list", {{"f000001.png", "a frame"}}, "f000001.png"},
      {"a list cut short", {{"f000001.png", "a frame"}, {"frames.txt", earlier.substr(0, earlier.size() - 1)}},
       "frames.txt"},
      {"a list out of order", {{"f000002.png", "a frame"},
                               {"frames.txt", "ffconcat version 1.0\nfile 'f000002.png'\nduration 0.033333\nfile "
                                              "'f000002.png'\n"}}, "frames.txt"},
      {"a frames recording's", {{"f000001.png", "a frame"}, {"frames.txt", earlier}}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "fr_frames");
    for (const auto& [name, text] : row.files) std::ofstream(dir_ / "fr_frames" / name) << text;
    TextResult<Recorder> r =
        start_recording(RecordingSettings{(dir_ / "fr.mp4").string(), 30, false, true}, solid_picture(64, 36, kGrey));
    if (row.stranger.empty()) {
      ASSERT_TRUE(r.ok()) << r.message();
      record(r.value(), 2);
      ASSERT_TRUE(finish_recording(std::move(r).value()).ok());
      EXPECT_EQ(files_in(dir_ / "fr_frames"), (std::set<std::string>{"f000001.png", "frames.txt"}));
      EXPECT_NE(read_text(dir_ / "fr_frames" / "f000001.png"), "a frame");
      continue;
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), "could not make " + (dir_ / "fr_frames").string() + ": it holds " + row.stranger +
                               ", which this program did not write there");
    for (const auto& [name, text] : row.files) EXPECT_EQ(read_text(dir_ / "fr_frames" / name), text) << name;
    EXPECT_EQ(files_in(dir_).size(), row.files.size()) << "nothing made beside them";
  }
}

// The hand-run mix brings the track to -16 LUFS whatever the recording's
// settings asked for; the track stays for it.
TEST_F(RecordFinish, FramesFolderWithTrack) {
  const fs::path video = dir_ / "talk.mp4";
  Recorder r = started(video.string(), true);
  r.narration.loudness = -20.0f;
  r.spoken_clips = {tone_clip()};
  record(r, 45);
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_TRUE(done.ok()) << done.message();
  const JsonValue* audio = done.value().find("audio");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(keys_of(*audio), (std::vector<std::string>{"track", "mux_command"}));
  const fs::path track = dir_ / "talk.narration.wav";
  EXPECT_EQ(audio->find("track")->as_string(), track.string());
  // The mix reads the video where make_video writes it: in the frames folder.
  EXPECT_EQ(audio->find("mux_command")->as_string(),
            "ffmpeg -i \"" + (dir_ / "talk_frames" / "talk.mp4").string() + "\" -i \"" + track.string() +
                "\" -map 0:v -map 1:a -c:v copy -af loudnorm=I=-16:TP=-1.5:LRA=11,aresample=48000 -c:a aac -b:a 160k "
                "-ac 2 -shortest narrated.mp4");
  EXPECT_TRUE(fs::exists(track));
  EXPECT_EQ(keys_of(done.value()),
            with(kAlwaysKeys, {"audio", "frames_folder", "frames_written", "make_video", "note"}));
}

TEST_F(RecordFinish, FramesListUnwritable) {
  Recorder r = started((dir_ / "v.mp4").string(), true);
  record(r, 2);
  fs::create_directories(std::get<ToFrames>(r.output).work / "frames.txt" / "inside");
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_FALSE(done.ok());
  EXPECT_TRUE(done.message().starts_with("could not write frames.txt: ")) << done.message();
}

// [SECTION] Encoder output, with stand-ins for ffmpeg

// A stand-in encoder: copies its input into the file named last and exits
// with the status.
std::string copying_encoder(const fs::path& dir, int status = 0) {
  return write_program(dir / "encoder", "PATH=/usr/bin:/bin\nfor a in \"$@\"; do last=$a; done\ncat > \"$last\"\nexit " +
                                            std::to_string(status));
}

TEST_F(RecordFinish, EncoderFinishedAndCaptionsWritten) {
  const ScopedEnv named("ZUMIRA_FFMPEG", copying_encoder(dir_));
  const fs::path video = dir_ / "lesson-1.mp4";
  Recorder r = started(video.string());
  r.narration_cues = {{0, 20, "Welcome."}};
  r.chapters = {{0, "Start"}};
  record(r, 45);
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_TRUE(done.ok()) << done.message();
  EXPECT_EQ(keys_of(done.value()), with(kAlwaysKeys, {"file", "subtitles", "chapters", "narration"}));
  EXPECT_EQ(done.value().find("file")->as_string(), video.string());
  EXPECT_EQ(fs::file_size(video), 45u * 64 * 36 * 4) << "every frame reached the encoder";
  for (const char* name : {"lesson-1.srt", "lesson-1.vtt", "lesson-1.chapters.txt", "lesson-1.narration.txt"}) {
    EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  }
  EXPECT_EQ(done.value().find("audio"), nullptr) << "no spoken clip, no audio";
}

// A recording that fails or holds nothing leaves the earlier video and its
// side files exactly as they were, and no temporary beside them.
TEST_F(RecordFinish, FailedRecordingsKeepTheEarlierFiles) {
  struct Row {
    const char* name;
    int encoder_status;
    std::uint64_t frames;
    bool encoder_gone;  // the encoder ended before the first frame
    const char* message;  // after the video's name, or the start when it has none
  };
  const Row rows[] = {
      {"encoder failed", 1, 3, false, "ffmpeg could not write {} (exit status: 1)"},
      {"no frame", 0, 0, false, "nothing was recorded: {} would have no frame, and is not written"},
      {"encoder gone during the play-out", 0, 0, true, "ffmpeg stopped taking frames: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    plant_earlier(dir_);
    // The encoder that is gone leaves without reading a byte.
    const ScopedEnv named("ZUMIRA_FFMPEG", row.encoder_gone ? write_program(dir_ / "encoder", "exit 0")
                                                           : copying_encoder(dir_, row.encoder_status));
    const fs::path video = dir_ / "v.mp4";
    Recorder r = started(video.string());
    r.caption_cues = {{0, 20, "Not written."}};
    if (row.encoder_gone) {
      // Waited for, not reaped, so every write finds no reader.
      siginfo_t info{};
      ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(std::get<ToEncoder>(r.output).encoder.pid()), &info,
                         WEXITED | WNOWAIT),
                0);
      r.narration_until = 400;
    }
    record(r, row.frames);
    const TextResult<JsonValue> done = finish_recording(std::move(r));
    ASSERT_FALSE(done.ok());
    std::string expected = row.message;
    if (const std::size_t at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, video.string());
    EXPECT_TRUE(done.message().starts_with(expected)) << done.message();
    EXPECT_EQ(folder_files(dir_), kEarlier);
  }
}

// An earlier frames recording's list, as the recorder writes it: one frame
// of 0.1 s.
constexpr const char* kEarlierList = "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.100000\nfile 'f000001.png'\n";

// The recording of a script that failed part way is a fragment: it never
// takes the place of an earlier recording or its side files, in a video or
// a frames folder. Where no name is taken it is kept, as a stopped one is.
TEST_F(RecordFinish, AFailedRunKeepsTheEarlierRecording) {
  const ScopedEnv named("ZUMIRA_FFMPEG", copying_encoder(dir_));
  for (const bool frames : {false, true}) {
    SCOPED_TRACE(frames ? "frames" : "video");
    const fs::path folder = dir_ / (frames ? "frames" : "video");
    fs::create_directories(folder);
    const fs::path video = folder / "v.mp4";
    if (frames) {
      fs::create_directories(folder / "v_frames");
      std::ofstream(folder / "v_frames" / "f000001.png") << "earlier frame";
      std::ofstream(folder / "v_frames" / "frames.txt") << kEarlierList;
      std::ofstream(folder / "v.srt") << "earlier srt";
    } else {
      plant_earlier(folder);
    }
    const std::set<std::string> before = files_in(folder);
    Recorder r = started(video.string(), frames);
    r.caption_cues = {{0, 20, "Fragment."}};
    record(r, 3);
    const TextResult<JsonValue> done = finish_recording(std::move(r), RecordingEnd::RunFailed);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.message(), "the run failed, so this recording is not kept: " +
                                  (frames ? folder / "v_frames" : video).string() +
                                  " and its side files are left as they were");
    EXPECT_EQ(files_in(folder), before);
    if (frames) {
      EXPECT_EQ(read_text(folder / "v_frames" / "frames.txt"), kEarlierList);
      EXPECT_EQ(read_text(folder / "v.srt"), "earlier srt");
    } else {
      EXPECT_EQ(folder_files(folder), kEarlier);
    }
    // Nothing there before: what it recorded is kept.
    const fs::path fresh = folder / "fresh.mp4";
    Recorder again = started(fresh.string(), frames);
    again.caption_cues = {{0, 20, "Fragment."}};
    record(again, 3);
    ASSERT_TRUE(finish_recording(std::move(again), RecordingEnd::RunFailed).ok());
    EXPECT_TRUE(fs::exists(frames ? folder / "fresh_frames" / "frames.txt" : fresh));
    EXPECT_TRUE(fs::exists(folder / "fresh.srt"));
  }
}

// A new recording replaces the video and the side files together; the side
// files it has none of go, so no subtitle of the earlier video stays beside
// the new one.
TEST_F(RecordFinish, EarlierSideFilesAreReplacedOrRemoved) {
  plant_earlier(dir_);
  std::ofstream(dir_ / "v.chapters.txt") << "earlier chapters";
  const ScopedEnv named("ZUMIRA_FFMPEG", copying_encoder(dir_));
  const fs::path video = dir_ / "v.mp4";
  Recorder r = started(video.string());
  r.caption_cues = {{0, 20, "New."}};
  record(r, 2);
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_TRUE(done.ok()) << done.message();
  std::map<std::string, std::string> files = folder_files(dir_);
  std::set<std::string> names;
  for (const auto& [name, text] : files) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"v.mp4", "v.srt", "v.vtt"}));
  EXPECT_EQ(files["v.mp4"].size(), 2u * 64 * 36 * 4);
  EXPECT_NE(files["v.srt"].find("New."), std::string::npos);
}

// A link at the video's name (or a side file's) is replaced by the new file;
// what it points to, a file or nothing, is left alone.
TEST_F(RecordFinish, LinksAreReplacedNotFollowed) {
  const ScopedEnv named("ZUMIRA_FFMPEG", copying_encoder(dir_));
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "target.mp4") << "target";
  std::ofstream(elsewhere / "target.srt") << "target srt";
  fs::create_symlink(elsewhere / "target.mp4", dir_ / "v.mp4");
  fs::create_symlink(elsewhere / "target.srt", dir_ / "v.srt");
  fs::create_symlink(elsewhere / "missing.vtt", dir_ / "v.vtt");
  Recorder r = started((dir_ / "v.mp4").string());
  r.caption_cues = {{0, 20, "New."}};
  record(r, 2);
  ASSERT_TRUE(finish_recording(std::move(r)).ok());
  for (const char* name : {"v.mp4", "v.srt", "v.vtt"}) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / name))) << name;
  EXPECT_EQ(read_text(elsewhere / "target.mp4"), "target");
  EXPECT_EQ(read_text(elsewhere / "target.srt"), "target srt");
  EXPECT_FALSE(fs::exists(elsewhere / "missing.vtt"));
}

// A side file's name taken by a FIFO, a socket, a folder or a device refuses
// the recording at its start, before a frame is recorded (found at the end
// it would cost the whole recording): the node and the earlier video stay,
// nothing is made, and nothing opens the FIFO (a hang would show as a
// timed-out test).
TEST_F(RecordFinish, NonRegularSideFileRefusesTheStart) {
  const ScopedEnv named("ZUMIRA_FFMPEG", copying_encoder(dir_));
  for (const bool frames : {false, true}) {
    for (const char* ending : {".srt", ".chapters.txt"}) {
      const fs::path folder = dir_ / (std::string(frames ? "frames" : "video") + ending);
      fs::create_directories(folder);
      for (const testing::NonRegularFile& node : testing::make_non_regular_files(folder, "v", ending)) {
        SCOPED_TRACE(std::string(frames ? "frames " : "video ") + node.kind + ending);
        const std::string stem = node.path.filename().string().substr(0, node.path.filename().string().find('.'));
        const fs::path video = folder / (stem + ".mp4");
        if (!frames) std::ofstream(video) << "earlier video";
        const testing::NodeIdentity identity = testing::node_identity(node.path);
        const TextResult<Recorder> r =
            start_recording(RecordingSettings{video.string(), 30, false, frames}, solid_picture(64, 36, kGrey));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.message(), node.path.string() + " is not a regular file");
        EXPECT_EQ(testing::node_identity(node.path), identity);
        if (!frames) {
          EXPECT_EQ(read_text(video), "earlier video");
        }
        EXPECT_FALSE(fs::exists(folder / (stem + "_frames")));
      }
      for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_FALSE(entry.path().filename().string().find(".zutmp-") != std::string::npos) << entry.path();
    }
  }
}

// A frames recording names its side files after the video: beside a video
// of that name they would describe frames the video does not hold, so it
// is refused at the start and the video's own side files stay.
TEST_F(RecordFinish, FramesBesideAVideoOfTheSameNameAreRefused) {
  plant_earlier(dir_);
  const fs::path video = dir_ / "v.mp4";
  const TextResult<Recorder> r =
      start_recording(RecordingSettings{video.string(), 30, false, true}, solid_picture(64, 36, kGrey));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), video.string() + " is a video of its own: a frames recording would replace its side files");
  EXPECT_EQ(folder_files(dir_), kEarlier);
}

TEST_F(RecordFinish, FfmpegGoneBeforeTheMix) {
  const fs::path empty_bin = dir_ / "bin";
  fs::create_directories(empty_bin);
  const std::string encoder = copying_encoder(dir_);
  const ScopedEnv named("ZUMIRA_FFMPEG", encoder);
  const ScopedEnv path("PATH", empty_bin.string());
  const fs::path video = dir_ / "v.mp4";
  Recorder r = started(video.string());
  r.spoken_clips = {tone_clip()};
  record(r, 30);
  fs::remove(encoder);
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.message(), "ffmpeg went away");
}

// [SECTION] The real ffmpeg

std::string probe(const fs::path& video) {
  process::RunOptions o;
  o.argv = {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name,sample_rate,channels",
            "-of", "default=noprint_wrappers=1", video.string()};
  o.out = process::Sink::Capture;
  o.limit = 60s;
  const process::RunResult r = process::run_program(o);
  if (!r.ok() || !r.value().status.success()) return "ffprobe failed";
  return r.value().out;
}

// A tone gets its measured loudness to one decimal; silence has none, and
// its loudness is null rather than a number JSON cannot hold.
TEST_F(RecordFinish, NarrationMixedWithTheRealFfmpeg) {
  if (!testing::installed("ffmpeg") || !testing::installed("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
  const ScopedEnv unnamed("ZUMIRA_FFMPEG", std::nullopt);
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silence" : "tone");
    const fs::path folder = dir_ / (silent ? "silence" : "tone");
    const fs::path video = folder / "n.mp4";
    Recorder r = started(video.string());
    SpokenClip clip = tone_clip(3);
    if (silent) std::fill(clip.samples.begin(), clip.samples.end(), std::int16_t{0});
    r.spoken_clips = {clip};
    r.narration_cues = {{3, 33, "A tone."}};
    record(r, 45);
    const TextResult<JsonValue> done = finish_recording(std::move(r));
    ASSERT_TRUE(done.ok()) << done.message();
    const JsonValue* audio = done.value().find("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(keys_of(*audio), (std::vector<std::string>{"codec", "rate", "loudness_target_lufs", "loudness_lufs"}));
    EXPECT_EQ(audio->find("codec")->as_string(), "aac");
    EXPECT_EQ(audio->find("rate")->number_text(), "48000");
    EXPECT_EQ(audio->find("loudness_target_lufs")->number_text(), "-16.0");
    const JsonValue* loudness = audio->find("loudness_lufs");
    if (silent) {
      EXPECT_TRUE(loudness->is_null()) << json_write(*audio);
    } else {
      ASSERT_TRUE(loudness->is_number()) << json_write(*audio);
      const std::string text = loudness->number_text();
      EXPECT_TRUE(testing::matches_pattern(text, "-?[0-9]+\\.[0-9]")) << "one decimal: " << text;
    }
    const std::string streams = probe(video);
    EXPECT_NE(streams.find("codec_name=h264"), std::string::npos) << streams;
    EXPECT_NE(streams.find("codec_name=aac"), std::string::npos) << streams;
    EXPECT_NE(streams.find("sample_rate=48000"), std::string::npos) << streams;
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"n.mp4", "n.srt", "n.vtt", "n.narration.txt"}))
        << "no track or temporary file is left";
  }
}

// [SECTION] Commands handed to the user

// The two commands of a frames folder, pasted into a shell in order in that
// folder, make a video with the narration in it.
TEST_F(RecordFinish, FramesFolderCommandsMakeANarratedVideo) {
  if (!testing::installed("ffmpeg") || !testing::installed("ffprobe")) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
  const fs::path video = dir_ / "out" / "talk.mp4";
  Recorder r = started(video.string(), true);
  r.spoken_clips = {tone_clip(3)};
  record(r, 20);
  set_window_picture(r, solid_picture(64, 36, kBlue));
  record(r, 25);
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_TRUE(done.ok()) << done.message();
  const fs::path folder = done.value().find("frames_folder")->as_string();
  const std::string make = done.value().find("make_video")->as_string();
  const JsonValue* audio = done.value().find("audio");
  ASSERT_NE(audio, nullptr);
  const std::string mix = audio->find("mux_command")->as_string();
  const ScopedCwd here(folder);
  const auto env = testing::environment_with({});
  const testing::RunResult made = testing::run_program("/bin/sh", {"-c", make}, env);
  ASSERT_EQ(made.status, 0) << made.err;
  const testing::RunResult mixed = testing::run_program("/bin/sh", {"-c", mix}, env);
  ASSERT_EQ(mixed.status, 0) << mixed.err;
  const std::string streams = probe(folder / "narrated.mp4");
  EXPECT_NE(streams.find("codec_name=h264"), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=aac"), std::string::npos) << streams;
}

// A stand-in ffmpeg on a PATH of its own: writes its arguments, each ended by
// a NUL byte, to args.bin in the folder it was started in, and makes the file
// named last.
fs::path argument_reporter(const fs::path& dir) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  write_program(bin / "ffmpeg",
                "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > args.bin\n"
                "for a in \"$@\"; do last=$a; done\n: > \"$last\"");
  return bin;
}

std::vector<std::string> reported_arguments(const fs::path& file) {
  std::vector<std::string> args;
  const std::string text = read_text(file);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) break;
    args.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

testing::RunResult run_in_shell(const fs::path& bin, const std::string& command) {
  return testing::run_program("/bin/sh", {"-c", command}, testing::environment_with({{"PATH", bin.string()}}));
}

TEST(RecordVideoCommands, PlainPathsKeepTheirDoubleQuotes) {
  EXPECT_EQ(make_video_command(24, "/out/my talk.mp4"),
            "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps=24,pad=ceil(iw/2)*2:ceil(ih/2)*2\" -c:v libx264 "
            "-crf 18 -pix_fmt yuv420p -movflags +faststart \"my talk.mp4\"");
  EXPECT_TRUE(make_video_command(30, "/out/").ends_with(" \"video.mp4\""));
  EXPECT_EQ(mux_command("/out/a b.mp4", "/out/it's.narration.wav"),
            "ffmpeg -i \"/out/a b.mp4\" -i \"/out/it's.narration.wav\" -map 0:v -map 1:a -c:v copy -af "
            "loudnorm=I=-16:TP=-1.5:LRA=11,aresample=48000 -c:a aac -b:a 160k -ac 2 -shortest narrated.mp4");
  const struct {
    const char* path;
    const char* text;
  } rows[] = {
      {"plain.mp4", "\"plain.mp4\""},
      {"a\"b.mp4", "'a\"b.mp4'"},
      {"$HOME.mp4", "'$HOME.mp4'"},
      {"it's $x.mp4", "'it'\\''s $x.mp4'"},
      {"back\\slash.mp4", "'back\\slash.mp4'"},
      {"tick`date`.mp4", "'tick`date`.mp4'"},
      {"line\nbreak.mp4", "'line\nbreak.mp4'"},
      {"it's.mp4", "\"it's.mp4\""},
      {"wow!.mp4", "'wow!.mp4'"},
      {"cr\rreturn.mp4", "'cr\rreturn.mp4'"},
  };
  for (const auto& row : rows) EXPECT_EQ(shell_path_text(row.path), row.text) << row.path;
}

// Pasted into an interactive shell, which expands "!" inside double quotes
// (history), the command still gives ffmpeg the name as it is.
TEST(RecordVideoCommands, MakeVideoRunsInAnInteractiveShell) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no bash";
  const fs::path dir = testing::fresh_folder("zu-make-video-interactive");
  const fs::path bin = argument_reporter(dir);
  for (const std::string name : {"wow!.mp4", "a!b !x.mp4", "it's!.mp4"}) {
    SCOPED_TRACE(name);
    const fs::path folder = dir / "frames";
    fs::create_directories(folder);
    const ScopedCwd here(folder);
    const testing::RunResult ran =
        testing::run_program("/bin/bash", {"--norc", "--noprofile", "-i"},
                             testing::environment_with({{"PATH", bin.string()}, {"HISTFILE", "/dev/null"}}),
                             make_video_command(30, dir / name) + "\n");
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::vector<std::string> args = reported_arguments(folder / "args.bin");
    ASSERT_EQ(args.size(), 17u) << ran.err;
    EXPECT_EQ(args.back(), name);
    fs::remove_all(folder);
  }
  fs::remove_all(dir);
}

// Each name, pasted into a shell in the frames folder, reaches ffmpeg as it
// is: the video is made under exactly that name and nothing else runs.
TEST(RecordVideoCommands, MakeVideoRunsInAShell) {
  const fs::path dir = testing::fresh_folder("zu-make-video");
  const fs::path bin = argument_reporter(dir);
  const std::string names[] = {"plain name.mp4", "a\"$HOME b.mp4", "it's $(touch hacked).mp4",
                               "back\\slash `touch hacked`.mp4", "two\nlines.mp4", "-starts-with-dash.mp4",
                               "proto:col.mp4"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path folder = dir / "frames";
    fs::create_directories(folder);
    const ScopedCwd here(folder);
    const testing::RunResult ran = run_in_shell(bin, make_video_command(30, dir / name));
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::vector<std::string> args = reported_arguments(folder / "args.bin");
    ASSERT_EQ(args.size(), 17u);
    EXPECT_EQ(args[7], "fps=30,pad=ceil(iw/2)*2:ceil(ih/2)*2");
    const std::string expected = name.starts_with("-") || name.find(':') != std::string::npos ? "./" + name : name;
    EXPECT_EQ(args.back(), expected);
    EXPECT_TRUE(fs::exists(folder / name));
    EXPECT_FALSE(fs::exists(folder / "hacked"));
    fs::remove_all(folder);
  }
  fs::remove_all(dir);
}

TEST(RecordVideoCommands, MuxCommandRunsInAShell) {
  const fs::path dir = testing::fresh_folder("zu-mux-command");
  const fs::path bin = argument_reporter(dir);
  const fs::path video = dir / "a\"$x `touch hacked` b.mp4";
  const fs::path track = dir / "it's\\.narration.wav";
  const ScopedCwd here(dir);
  const testing::RunResult ran = run_in_shell(bin, mux_command(video, track));
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::vector<std::string> args = reported_arguments(dir / "args.bin");
  ASSERT_EQ(args.size(), 20u);
  EXPECT_EQ(args[1], video.string());
  EXPECT_EQ(args[3], track.string());
  EXPECT_EQ(args.back(), "narrated.mp4");
  EXPECT_FALSE(fs::exists(dir / "hacked"));
  fs::remove_all(dir);
}

} // namespace
} // namespace zu::desktop::record
