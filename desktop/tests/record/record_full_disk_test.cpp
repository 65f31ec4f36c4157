//===- record_full_disk_test.cpp - Recordings and clips on a full disk -----===//
//
// Each case runs on a tmpfs of a few pages that already holds what an
// earlier run left (a video and its side files, a frames folder, a cached
// clip). The work must fail with the user's file name and "No space left on
// device", and leave every earlier file byte for byte as it was, with no
// temporary beside it. The tests mount only as root and skip otherwise.
//
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "record/finish.h"
#include "record/frames.h"
#include "record/speak.h"
#include "support/narrate_support.h"
#include "support/record_support.h"
#include "support/small_disk.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::SmallDisk;
using testing::write_program;

constexpr std::string_view kFull = "No space left on device (os error 28)";

// Every file under the folder with what it holds, folders marked: what must
// not change, and a temporary left behind shows here too.
std::map<std::string, std::string> tree(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    files[name] = entry.is_directory() ? "(folder)" : testing::read_text(entry.path());
  }
  return files;
}

// Bytes that do not compress, so a few frames fill a small disk.
std::string noise(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::vector<std::uint8_t> noise_frame(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  const std::string bytes = noise(std::size_t{width} * height * 4, seed);
  std::vector<std::uint8_t> pixels(bytes.begin(), bytes.end());
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

// The earlier recording to v.mp4 on the disk.
void plant_earlier_recording(const fs::path& dir) {
  testing::write_bytes(dir / "v.mp4", noise(20'000, 1));
  testing::write_bytes(dir / "v.srt", "1\n00:00:00,000 --> 00:00:01,000\nEarlier.\n\n");
  testing::write_bytes(dir / "v.vtt", "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\nEarlier.\n\n");
  testing::write_bytes(dir / "v.chapters.txt", "0:00 Earlier\n");
  testing::write_bytes(dir / "v.narration.txt", "[0:00 - 0:01] Earlier.\n");
}

Recorder started(const fs::path& video, std::uint32_t width, std::uint32_t height, bool frames = false) {
  TextResult<Recorder> r = start_recording(RecordingSettings{video.string(), 30, false, frames},
                                           testing::solid_picture(width, height, {90, 90, 90, 255}));
  EXPECT_TRUE(r.ok()) << r.message();
  return std::move(r).value();
}

// Frames of noise until one fails or `n` are written; the failure's message.
std::string write_noise(Recorder& r, int n) {
  for (int i = 0; i < n; ++i) {
    const TextResult<Ok> written = write_frame(r, noise_frame(r.frame_width, r.frame_height, 100 + i), std::to_string(i));
    if (!written.ok()) return written.message();
  }
  return "";
}

class RecordFullDisk : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-record-full-disk"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The real ffmpeg fills the disk while it encodes: the recording fails at
// its end naming the video and the cause, and the earlier recording stays.
TEST_F(RecordFullDisk, RecordingWithoutNarration) {
  if (!testing::installed("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const SmallDisk disk(dir_ / "disk", 160 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
  const ScopedEnv unnamed("ZUMIRA_FFMPEG", std::nullopt);
  plant_earlier_recording(disk.folder());
  const std::map<std::string, std::string> earlier = tree(disk.folder());
  const fs::path video = disk.folder() / "v.mp4";
  Recorder r = started(video, 160, 90);
  r.caption_cues = {{0, 20, "New."}};
  (void)write_noise(r, 60);
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.message(), "could not write " + video.string() + ": " + std::string(kFull));
  EXPECT_EQ(tree(disk.folder()), earlier);
}

// The encoder's video fits; the mix that adds the narration does not, and its
// ffmpeg (a stand-in that, like ffmpeg 5.1, ends with status 0 after refused
// writes) is not believed.
TEST_F(RecordFullDisk, NarratedRecording) {
  const SmallDisk disk(dir_ / "disk", 192 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
  const ScopedEnv named(
      "ZUMIRA_FFMPEG",
      write_program(dir_ / "ffmpeg", "PATH=/usr/bin:/bin\nfor a in \"$@\"; do last=$a; done\n"
                                     "case \"$*\" in\n"
                                     "  *rawvideo*) cat > \"$last\" ;;\n"
                                     "  *'-map 1:a'*) cat /dev/zero > \"$last\" 2>/dev/null ;;\n"
                                     "  *) echo '{\"input_i\": \"-20\", \"input_tp\": \"-6\", \"input_lra\": \"1\", "
                                     "\"input_thresh\": \"-30\", \"target_offset\": \"0\"}' >&2 ;;\n"
                                     "esac\nexit 0"));
  plant_earlier_recording(disk.folder());
  const std::map<std::string, std::string> earlier = tree(disk.folder());
  const fs::path video = disk.folder() / "v.mp4";
  Recorder r = started(video, 16, 16);
  r.narration.loudness = -16.0f;
  r.spoken_clips = {SpokenClip{0, std::vector<std::int16_t>(8000, 3000), 8000}};
  r.narration_cues = {{0, 30, "New."}};
  ASSERT_EQ(write_noise(r, 30), "");
  const TextResult<JsonValue> done = finish_recording(std::move(r));
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.message(), "could not write " + video.string() + ": " + std::string(kFull));
  EXPECT_EQ(tree(disk.folder()), earlier);
}

// A frames recording: the PNG that does not fit is named in its frames
// folder (not in the hidden folder it is made in), and the run that failed
// leaves the earlier frames folder and side files.
TEST_F(RecordFullDisk, FramesRecording) {
  const SmallDisk disk(dir_ / "disk", 96 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
  const fs::path folder = disk.folder() / "v_frames";
  fs::create_directories(folder);
  testing::write_bytes(folder / "f000001.png", noise(5'000, 2));
  testing::write_bytes(folder / "frames.txt",
                       "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.100000\nfile 'f000001.png'\n");
  testing::write_bytes(disk.folder() / "v.srt", "1\n00:00:00,000 --> 00:00:01,000\nEarlier.\n\n");
  const std::map<std::string, std::string> earlier = tree(disk.folder());
  Recorder r = started(disk.folder() / "v.mp4", 64, 36, true);
  r.caption_cues = {{0, 20, "New."}};
  const std::string failed = write_noise(r, 40);
  EXPECT_TRUE(failed.starts_with("could not write " + (folder / "f0000").string())) << failed;
  EXPECT_TRUE(failed.ends_with(std::string(".png: ") + std::string(kFull))) << failed;
  const TextResult<JsonValue> done = finish_recording(std::move(r), RecordingEnd::RunFailed);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(tree(disk.folder()), earlier);
}

// A voice program that ignores its refused writes (as espeak-ng does, with a
// header that matches the cut) makes no clip: nothing is cached or spoken,
// and the earlier clips stay. The real espeak-ng too, when it is installed.
TEST_F(RecordFullDisk, NarrationClip) {
  std::vector<std::int16_t> wave(200'000, 1000);
  for (std::size_t i = 1; i < wave.size(); i += 2) wave[i] = -1000;
  testing::write_bytes(dir_ / "long.wav", testing::pcm_wav(wave));
  std::vector<std::vector<std::string>> voices{
      {write_program(dir_ / "voice", "PATH=/usr/bin:/bin\ncat > /dev/null\ncat '" + (dir_ / "long.wav").string() +
                                         "' > \"$1\" 2>/dev/null\nexit 0"),
       "{wav}"}};
  if (testing::installed("espeak-ng", "--version")) voices.push_back({"espeak-ng", "--stdin", "-w", "{wav}"});
  const std::string text =
      "A long narration, long enough that its clip cannot fit in what is left of the disk, however the voice speaks it.";
  for (const std::vector<std::string>& voice : voices) {
    SCOPED_TRACE(voice.front());
    const SmallDisk disk(dir_ / "disk", 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    const fs::path cache = disk.folder() / "cache";
    fs::create_directories(cache);
    testing::write_bytes(cache / "0123456789abcdef.wav", testing::pcm_wav(std::vector<std::int16_t>(4000, 500)));
    const std::map<std::string, std::string> earlier = tree(disk.folder());
    narrate::NarrationSettings settings;
    settings.cache = cache;
    settings.command = voice;
    const TextResult<narrate::MonoClip> clip = spoken_clip(settings, text, process::kSpeechClipLimit);
    ASSERT_FALSE(clip.ok());
    const std::string name = clip_key_text(clip_key(voice, text)) + ".wav";
    EXPECT_EQ(clip.message(), "could not write " + (cache / name).string() + ": " + std::string(kFull));
    EXPECT_EQ(tree(disk.folder()), earlier);
  }
}

// A file system with no inode left (or only a few): starting a recording
// fails naming the video the user asked for, never one of the hidden files
// the program makes beside it (the hold of a narration track the recording
// may not have), and leaves nothing behind. Only root mounts.
TEST_F(RecordFullDisk, NoInodeLeftNamesTheVideo) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const fs::path disk = dir_ / "disk", bin = dir_ / "bin";
  fs::create_directories(disk);
  fs::create_directories(bin);
  // The stand-in encoder of a recording that starts writes its partial
  // file when its input closes; it notes its end, so that the disk goes only
  // after it (a write after the unmount would land in the folder beneath).
  const fs::path ended = bin / "ended";
  const ScopedEnv ffmpeg("ZUMIRA_FFMPEG", write_program(bin / "ffmpeg-noting-end",
                                                        "'" + testing::fake_ffmpeg(bin) + "' \"$@\"\ns=$?\n"
                                                        "[ \"$1\" = -version ] || echo ended > '" + ended.string() +
                                                            "'\nexit $s"));
  if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,nr_inodes=16,mode=0755") != 0)
    GTEST_SKIP() << "tmpfs could not be mounted";
  std::vector<fs::path> fillers;
  for (int i = 0; i < 64; ++i) {
    const fs::path filler = disk / ("f" + std::to_string(i));
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) break;
    ::close(fd);
    fillers.push_back(filler);
  }
  int refused = 0;
  bool started = false;
  // Every inode taken, then one more free each time: the holds of the
  // video and its side files take them one by one.
  for (std::size_t free = 0; free <= 8 && free <= fillers.size(); ++free) {
    SCOPED_TRACE(std::to_string(free) + " inodes free");
    if (free > 0) fs::remove(fillers[fillers.size() - free]);
    TextResult<Recorder> r = start_recording(RecordingSettings{(disk / "v.mp4").string(), 30, false, false},
                                             testing::solid_picture(32, 32, {90, 90, 90, 255}));
    if (r.ok()) {
      started = true;
      break;
    }
    ++refused;
    EXPECT_EQ(r.message(), "could not write " + (disk / "v.mp4").string() + ": " + std::string(kFull));
    for (const fs::directory_entry& entry : fs::directory_iterator(disk))
      EXPECT_TRUE(entry.path().filename().string().starts_with("f")) << entry.path();
  }
  // (The limit only bounds a hang.)
  for (int waited = 0; started && !fs::exists(ended) && waited < 6000; ++waited) ::usleep(10'000);
  ::umount2(disk.c_str(), MNT_DETACH);
  EXPECT_GE(refused, 6) << "the video's hold, its side files' and its narration track's";
}

} // namespace
} // namespace zu::desktop::record
