//===- record_frames_test.cpp - Frame hashes, the digest and frame storage -===//
//
// Expected hashes and digests come from data/record_hash.py, written from
// the hash's definition.
//
#include "record/frames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <stb/stb_image.h>

#include "support/record_support.h"
#include "support/result_support.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::fake_ffmpeg;
using testing::ScopedEnv;
using testing::solid_picture;
using testing::solid_pixels;

// Inputs for the hash table are rebuilt from a kind and a length, so a row carries only the
// expected hash and no bytes.
enum class HashBytes { Counting, High, Pattern };

struct HashRow {
  const char* name;
  HashBytes bytes;
  std::size_t length;
  std::uint64_t hash;
};

#define RECORD_HASH_ROWS
// The same .inc is read twice: with RECORD_HASH_ROWS defined it fills this initialiser, and after
// the #undef it is read again at namespace scope. It must stay valid in both places.
constexpr HashRow kHashRows[] = {
#include "data/record_hash.inc"
};
#undef RECORD_HASH_ROWS
#include "data/record_hash.inc"

// The bytes of pattern() in record_hash.py.
std::vector<std::uint8_t> make_bytes(HashBytes kind, std::size_t n) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    switch (kind) {
      // Starts at 1, so even a one-byte input is not zero; the cast wraps to 0 at i = 255.
      case HashBytes::Counting: out[i] = static_cast<std::uint8_t>(i + 1); break;
      case HashBytes::High: out[i] = 0xff; break;
      // Only the low byte is kept: i = 2 gives 262, stored as 6. The product alone would repeat
      // every 256 bytes; the shifted term changes it after each 512, so i = 0 gives 0 but i = 512
      // gives 1.
      case HashBytes::Pattern: out[i] = static_cast<std::uint8_t>((i * 131) ^ (i >> 9)); break;
    }
  }
  return out;
}

// One pixel in red, green, blue, alpha order. A 64 by 36 frame of it is 9216 bytes, the size the
// recorder below expects.
const std::array<std::uint8_t, 4> kA{10, 20, 30, 255};
const std::array<std::uint8_t, 4> kB{200, 100, 50, 255};

std::vector<std::uint8_t> frame_a() { return solid_pixels(64, 36, kA); }
std::vector<std::uint8_t> frame_b() { return solid_pixels(64, 36, kB); }

// Starts with default settings and then swaps in the output under test, so a test picks its
// storage directly. The opening picture fixes the frame size but is not counted: the first
// write_frame brings frame_count to 1.
Recorder recorder(RecorderOutput output = Discard{}) {
  TextResult<Recorder> r = start_recording(RecordingSettings{}, solid_picture(64, 36, kA));
  Recorder rec = std::move(r).value();
  rec.output = std::move(output);
  return rec;
}

TEST(RecordHash, MatchesTheIndependentTable) {
  for (const HashRow& row : kHashRows) {
    EXPECT_EQ(frame_hash(make_bytes(row.bytes, row.length)), row.hash) << row.name;
  }
  EXPECT_EQ(frame_hash(frame_a()), RECORD_HASH_SOLID_A);
  EXPECT_EQ(frame_hash(frame_b()), RECORD_HASH_SOLID_B);
}

// The tail is taken byte by byte: changing any one byte changes the hash.
TEST(RecordHash, EveryByteCounts) {
  // 23 is no multiple of 2, 4 or 8, so a hash that reads whole words has leftover bytes to take.
  const std::vector<std::uint8_t> base = make_bytes(HashBytes::Pattern, 23);
  for (std::size_t i = 0; i < base.size(); ++i) {
    std::vector<std::uint8_t> changed = base;
    changed[i] ^= 1;
    EXPECT_NE(frame_hash(changed), frame_hash(base)) << i;
  }
}

// The counts and the digest advance the same for every output.
TEST(RecordFrames, CountsAndDigestAlikeForEveryOutput) {
  const fs::path dir = testing::fresh_folder("zu-record-frames");
  // Takes the recorder by value, so each output starts from fresh counts. A failed ASSERT leaves
  // only this lambda, and the next output is still checked.
  const auto check = [](Recorder rec) {
    ASSERT_TRUE(write_frame(rec, frame_a(), "a").ok());
    EXPECT_EQ(rec.frame_count, 1u);
    EXPECT_EQ(rec.distinct_frames, 1u);
    // The two repeats differ: this one has the same key, the next has a new key with the same
    // pixels. Both count as frames and enter the digest, but neither is distinct.
    ASSERT_TRUE(write_frame(rec, frame_a(), "a").ok());
    ASSERT_TRUE(write_frame(rec, frame_a(), "a again").ok());
    ASSERT_TRUE(write_frame(rec, frame_b(), "b").ok());
    EXPECT_EQ(rec.frame_count, 4u);
    EXPECT_EQ(rec.distinct_frames, 2u);
    EXPECT_EQ(rec.digest, RECORD_DIGEST_AAAB);
    EXPECT_EQ(rec.last_hash, RECORD_HASH_SOLID_B);
    EXPECT_EQ(rec.last_key, "b");
    EXPECT_EQ(rec.last_frame, frame_b());
  };
  {
    SCOPED_TRACE("discard");
    check(recorder(Discard{}));
  }
  {
    SCOPED_TRACE("frames folder");
    ToFrames frames;
    frames.folder = dir;
    check(recorder(std::move(frames)));
  }
  fs::remove_all(dir);
}

// A key equal to the last frame's stands for its pixels, which are not read.
TEST(RecordFrames, SameKeyIsNotHashedAgain) {
  Recorder rec = recorder();
  ASSERT_TRUE(write_frame(rec, frame_a(), "k").ok());
  // Other pixels under the same key show that the key decides: had they been read, last_hash would
  // be B's.
  ASSERT_TRUE(write_frame(rec, frame_b(), "k").ok());
  EXPECT_EQ(rec.distinct_frames, 1u);
  EXPECT_EQ(rec.last_hash, RECORD_HASH_SOLID_A);
}

class RecordFramesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_folder("zu-record-folder");
    ToFrames out;
    out.folder = dir_;
    out.video = dir_.parent_path() / "talk.mp4";
    rec_ = recorder(std::move(out));
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Refers into rec_, so each call sees the state after the latest write. std::get throws if the
  // output is of another kind.
  ToFrames& out() { return std::get<ToFrames>(rec_.output); }

  fs::path dir_;
  Recorder rec_;
};

// A, A, A, B: one PNG for the run of A with its duration, B pending.
TEST_F(RecordFramesFolder, RepeatsLengthenThePendingPng) {
  ASSERT_TRUE(write_frame(rec_, frame_a(), "1").ok());
  ASSERT_TRUE(write_frame(rec_, frame_a(), "1").ok());
  ASSERT_TRUE(write_frame(rec_, frame_a(), "2").ok());  // new key, same pixels
  EXPECT_EQ(rec_.distinct_frames, 1u);
  ASSERT_TRUE(out().pending);
  EXPECT_EQ(out().pending->repeats, 3u);
  ASSERT_TRUE(write_frame(rec_, frame_b(), "3").ok());
  // A's duration is 3 repeats at 30 frames a second, 0.1 s. B is listed as soon as its PNG is
  // written, but gets no duration line while its run may still grow.
  EXPECT_EQ(out().frame_list, "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.100000\nfile 'f000002.png'\n");
  ASSERT_TRUE(out().pending);
  EXPECT_EQ(out().pending->hash, RECORD_HASH_SOLID_B);
  EXPECT_EQ(out().pending->repeats, 1u);
  // Counts PNGs, not frames: four writes made two files.
  EXPECT_EQ(out().frames_written, 2u);
  // The PNG holds the frame's pixels.
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for four channels whatever the file stores, so the bytes can be compared with
  // frame_a().
  stbi_uc* png = stbi_load((dir_ / "f000001.png").c_str(), &w, &h, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(png, png + 64 * 36 * 4), frame_a());
  stbi_image_free(png);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 36);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  // Directory iteration has no set order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"f000001.png", "f000002.png"}));
}

// Repeats divided by the frame rate, rounded to six places: 2 / 30 is 0.0666..., written 0.066667.
TEST(RecordFramesDuration, SixDecimals) {
  EXPECT_EQ(duration_line(2, 30), "duration 0.066667\n");
  EXPECT_EQ(duration_line(3, 30), "duration 0.100000\n");
  EXPECT_EQ(duration_line(1, 1), "duration 1.000000\n");
  EXPECT_EQ(duration_line(7, 120), "duration 0.058333\n");
}

// Short pixels close the pending PNG and use up a number; the next frame
// takes the next one.
TEST_F(RecordFramesFolder, ShortFrame) {
  ASSERT_TRUE(write_frame(rec_, frame_a(), "a").ok());
  std::vector<std::uint8_t> short_b = frame_b();
  short_b.pop_back();
  const std::uint64_t digest_before = rec_.digest;
  EXPECT_EQ(testing::failure_of(write_frame(rec_, short_b, "b")), "frame size");
  // The digest moves on before the size is refused, while frame_count and last_key stay at the
  // last good frame.
  EXPECT_NE(rec_.digest, digest_before);
  EXPECT_EQ(rec_.frame_count, 1u);
  EXPECT_EQ(rec_.last_key, "a");
  EXPECT_FALSE(out().pending);
  // Number 2 is spent though no f000002.png exists, so this can run ahead of the files on disk.
  EXPECT_EQ(out().frames_written, 2u);
  EXPECT_EQ(out().frame_list, "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.033333\n");
  ASSERT_TRUE(write_frame(rec_, frame_b(), "b").ok());
  // A's duration was added when the short frame closed it, and must not be added again here.
  EXPECT_EQ(out().frame_list,
            "ffconcat version 1.0\nfile 'f000001.png'\nduration 0.033333\nfile 'f000003.png'\n");
  EXPECT_TRUE(fs::exists(dir_ / "f000003.png"));
  EXPECT_FALSE(fs::exists(dir_ / "f000002.png"));
}

// A PNG that cannot be written is named, left out of the list and leaves no file.
TEST_F(RecordFramesFolder, UnwritablePng) {
  fs::remove_all(dir_);
  EXPECT_EQ(testing::failure_of(write_frame(rec_, frame_a(), "a")),
            "could not write " + (dir_ / "f000001.png").string() + ": No such file or directory (os error 2)");
  EXPECT_EQ(rec_.frame_count, 0u);
  EXPECT_EQ(rec_.distinct_frames, 0u);
  // With no last frame kept, the retry below under the same key "a" is written as new, not taken
  // for a repeat.
  EXPECT_FALSE(rec_.last_frame);
  EXPECT_EQ(out().frame_list, "ffconcat version 1.0\n");
  fs::create_directories(dir_);
  ASSERT_TRUE(write_frame(rec_, frame_a(), "a").ok());
  EXPECT_EQ(out().frame_list, "ffconcat version 1.0\nfile 'f000002.png'\n");
  // The PNG is the only entry, so no temporary is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

class RecordFramesEncoder : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-record-encoder"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a shell body in place of ffmpeg, with its standard input on a pipe that write_frame
  // feeds.
  Recorder encoding(const std::string& body) {
    const std::string program = testing::write_program(dir_ / "encoder", body);
    process::SpawnOptions o;
    o.argv = {program};
    o.input = process::SpawnOptions::Input::Pipe;
    auto child = process::Child::spawn(o);
    return recorder(ToEncoder{dir_ / "v.mp4", std::move(child).value(), false});
  }
  fs::path dir_;
};

// An encoder that has gone: the broken pipe, the frame not counted, the digest taken.
TEST_F(RecordFramesEncoder, EncoderGone) {
  Recorder rec = encoding("exit 0");
  // The program must have ended before the write; otherwise the frame could fit in the pipe's
  // buffer and the write succeed.
  ASSERT_TRUE(std::get<ToEncoder>(rec.output).encoder.wait(20s).ok());
  EXPECT_EQ(testing::failure_of(write_frame(rec, frame_a(), "a")),
            "ffmpeg stopped taking frames: Broken pipe (os error 32)");
  EXPECT_EQ(rec.frame_count, 0u);
  EXPECT_EQ(rec.distinct_frames, 0u);
  // One FNV-1a step from the 64-bit offset basis, taking the whole frame hash at once instead of
  // single bytes; the product wraps modulo 2^64.
  EXPECT_EQ(rec.digest, (0xcbf29ce484222325ull ^ RECORD_HASH_SOLID_A) * 0x100000001b3ull);
}

TEST_F(RecordFramesEncoder, InputClosed) {
  // cat drains the pipe and ends only when its input closes.
  Recorder rec = encoding("cat > /dev/null");
  ToEncoder& out = std::get<ToEncoder>(rec.output);
  ASSERT_TRUE(write_frame(rec, frame_a(), "a").ok());
  out.encoder.close_input();
  EXPECT_EQ(testing::failure_of(write_frame(rec, frame_b(), "b")), "ffmpeg is closed");
  EXPECT_EQ(rec.frame_count, 1u);
  // B is in the digest although it was refused and not counted.
  EXPECT_EQ(rec.digest, RECORD_DIGEST_AB);
  ASSERT_TRUE(out.encoder.wait(20s).ok());
}

// A frame of another size would shift the encoder's raw stream: refused.
TEST_F(RecordFramesEncoder, WrongSizeRefused) {
  Recorder rec = encoding("cat > /dev/null");
  std::vector<std::uint8_t> long_frame = frame_a();
  long_frame.push_back(0);
  EXPECT_EQ(testing::failure_of(write_frame(rec, long_frame, "a")), "frame size");
  EXPECT_EQ(rec.frame_count, 0u);
  // Closing comes before waiting, since cat would otherwise never see the end of its input and the
  // wait would run to its limit.
  std::get<ToEncoder>(rec.output).encoder.close_input();
  ASSERT_TRUE(std::get<ToEncoder>(rec.output).encoder.wait(20s).ok());
}

} // namespace
} // namespace zu::desktop::record
