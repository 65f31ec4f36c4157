//===- narrate_wav_test.cpp - Reading clips and trimming their silence ----===//
#include <gtest/gtest.h>

#include <random>

#include "narrate/wav.h"
#include "support/narrate_support.h"

namespace zu::desktop::narrate {
namespace {

using testing::fmt_body;
using testing::pcm_wav;
using testing::riff;
using testing::sample_bytes;
using testing::wav_chunk;

// Format 1, one channel, 16000 samples a second, 16 bits. Most cases below keep this chunk or
// change a field or two of it, so a failing case points at what it changed.
const std::string kFmt = wav_chunk("fmt ", fmt_body(1, 1, 16000, 16));
const std::string kData = wav_chunk("data", sample_bytes({100, -200, 300}));

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* message;
};

// Each malformed or unsupported file gets its one message, in the order the
// checks are made.
TEST(NarrateWav, RefusedFiles) {
  // The eleven-byte case passes its length because the text holds NUL bytes; as a plain literal it
  // would end after "RIFF". "fmt 123" adds 7 bytes to the 12 of the file header, one short of the
  // 8 a chunk header takes, so no chunk is found. In "no_channels" the format and the bits are
  // fine and the channel count of 0 is what is refused, though the message does not give it.
  const RefusedCase cases[] = {
      {"empty", "", "not a WAV file"},
      {"eleven_bytes", std::string("RIFF\0\0\0\0WAV", 11), "not a WAV file"},
      {"not_riff", "RIFX" + riff(kFmt + kData).substr(4), "not a WAV file"},
      {"not_wave", riff(kFmt + kData).replace(8, 4, "AVI "), "not a WAV file"},
      {"header_only", riff(""), "no fmt chunk"},
      {"nineteen_bytes", riff("fmt 123"), "no fmt chunk"},
      {"fmt_cut_short", riff(kData + wav_chunk("fmt ", fmt_body(1, 1, 16000, 16).substr(0, 15), 16)), "bad fmt"},
      {"fmt_small_declared_but_cut", riff(wav_chunk("fmt ", "abcdefghijkl", 12)), "bad fmt"},
      {"no_fmt", riff(kData), "no fmt chunk"},
      {"no_data", riff(kFmt + wav_chunk("LIST", "info")), "no data chunk"},
      {"pcm_24", riff(wav_chunk("fmt ", fmt_body(1, 1, 16000, 24)) + kData), "only 16-bit PCM is read (format 1, 24 bits)"},
      {"float_32", riff(wav_chunk("fmt ", fmt_body(3, 1, 16000, 32)) + kData), "only 16-bit PCM is read (format 3, 32 bits)"},
      {"adpcm", riff(wav_chunk("fmt ", fmt_body(2, 1, 16000, 16)) + kData), "only 16-bit PCM is read (format 2, 16 bits)"},
      {"no_channels", riff(wav_chunk("fmt ", fmt_body(1, 0, 16000, 16)) + kData), "only 16-bit PCM is read (format 1, 16 bits)"},
  };
  for (const RefusedCase& c : cases) {
    const TextResult<MonoClip> r = mono_clip(c.bytes);
    // The test ends here if a file is read after all, so the message is asked for only once the
    // refusal is certain.
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.message(), c.message) << c.name;
  }
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::int16_t> samples;
  std::uint32_t rate;
};

// The chunk walk and the mixing down to one channel.
TEST(NarrateWav, ReadFiles) {
  // Stereo frames are averaged and cut toward zero: (-3 + 0) / 2 gives -1 and (1 - 2) / 2 gives 0.
  // The frame of two -32768 sums to -65536, so the sum needs more than 16 bits. With three
  // channels, (-4 - 4 - 5) / 3 gives -4. After the 3-byte LIST chunk the walk must step over a pad
  // byte, or it would look for "data" one byte too early. A repeated chunk replaces the earlier
  // one, and fmt may follow data, so samples can be mixed only after the walk.
  const ReadCase cases[] = {
      {"plain", riff(kFmt + kData), {100, -200, 300}, 16000},
      {"extensible", riff(wav_chunk("fmt ", fmt_body(0xFFFE, 1, 22050, 16) + std::string(24, '\0')) + kData),
       {100, -200, 300}, 22050},
      {"odd_chunk_with_pad_byte", riff(kFmt + wav_chunk("LIST", "abc") + kData), {100, -200, 300}, 16000},
      {"data_claims_more", riff(kFmt + wav_chunk("data", sample_bytes({7, 8}), 1000)), {7, 8}, 16000},
      {"data_before_fmt", riff(kData + kFmt), {100, -200, 300}, 16000},
      {"later_fmt_replaces", riff(wav_chunk("fmt ", fmt_body(1, 2, 8000, 16)) + kFmt + kData), {100, -200, 300}, 16000},
      {"later_data_replaces", riff(kFmt + kData + wav_chunk("data", sample_bytes({5}))), {5}, 16000},
      {"half_sample_dropped", riff(kFmt + wav_chunk("data", sample_bytes({9}) + "\x01")), {9}, 16000},
      {"stereo_truncates_toward_zero", pcm_wav({-3, 0, 3, 0, -32768, -32768, 32767, 32767, 1, -2}, 16000, 2),
       {-1, 1, -32768, 32767, 0}, 16000},
      {"stereo_partial_frame_dropped", pcm_wav({10, 20, 30}, 16000, 2), {15}, 16000},
      {"three_channels", pcm_wav({3, 3, 3, -4, -4, -5}, 16000, 3), {3, -4}, 16000},
      {"empty_data", riff(kFmt + wav_chunk("data", "")), {}, 16000},
      {"lowest_rate", pcm_wav({1}, 8000), {1}, 8000},
      {"highest_rate", pcm_wav({1}, 192000), {1}, 192000},
  };
  for (const ReadCase& c : cases) {
    const TextResult<MonoClip> r = mono_clip(c.bytes);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.message();
    EXPECT_EQ(r.value().samples, c.samples) << c.name;
    EXPECT_EQ(r.value().sample_rate, c.rate) << c.name;
  }
}

// A clip is whole when its data chunk holds what its header gives; one
// without a sample frame is whole but speaks nothing.
TEST(NarrateWav, WholeClips) {
  const std::string kFmt = wav_chunk("fmt ", fmt_body(1, 1, 16000, 16));
  // The size the header gives is compared with the bytes present: 5 against 4 is cut short, even
  // though both samples are there. mono_clip is more lenient and reads such a file, as
  // "data_claims_more" above shows. One stereo sample is 2 bytes of a 4-byte frame, so that clip
  // is whole but has no sound. In rows with an error, has_sound is not compared.
  const struct {
    const char* name;
    std::string bytes;
    bool has_sound;
    const char* error;  // none: whole
  } cases[] = {
      {"plain", pcm_wav({1, 2, 3}), true, nullptr},
      {"odd_chunk_before_data", riff(kFmt + wav_chunk("LIST", "abc") + wav_chunk("data", sample_bytes({4}))), true, nullptr},
      {"empty_data", riff(kFmt + wav_chunk("data", "")), false, nullptr},
      {"stereo_half_frame", pcm_wav({1}, 16000, 2), false, nullptr},
      {"cut_by_one_byte", riff(kFmt + wav_chunk("data", sample_bytes({7, 8}), 5)), true,
       "the clip is cut short: its header gives 5 bytes of sound, the file holds 4"},
      {"header_only_claims_sound", riff(kFmt + wav_chunk("data", "", 8192)), false,
       "the clip is cut short: its header gives 8192 bytes of sound, the file holds 0"},
      {"not_a_wav", "RIFX", false, "not a WAV file"},
  };
  for (const auto& c : cases) {
    const TextResult<bool> whole = check_whole_clip(c.bytes);
    if (c.error == nullptr) {
      ASSERT_TRUE(whole.ok()) << c.name << ": " << whole.message();
      EXPECT_EQ(whole.value(), c.has_sound) << c.name;
    } else {
      ASSERT_FALSE(whole.ok()) << c.name;
      EXPECT_EQ(whole.message(), c.error) << c.name;
    }
  }
}

// A rate outside what a voice uses would size the whole track by it.
TEST(NarrateWav, SampleRateBounds) {
  // Both limits are accepted and the values next to them refused. 4000000000 fits 32 bits only
  // without a sign, so a signed conversion on the way would show up as a negative number in the
  // message.
  const std::pair<std::uint32_t, bool> cases[] = {{0, false},      {4000, false},   {7999, false},
                                                  {8000, true},    {192000, true},  {192001, false},
                                                  {384000, false}, {4000000000u, false}};
  for (const auto& [rate, accepted] : cases) {
    const TextResult<MonoClip> r = mono_clip(pcm_wav({1, 2}, rate));
    EXPECT_EQ(r.ok(), accepted) << rate;
    if (!accepted) {
      EXPECT_EQ(r.message(), "the sample rate " + std::to_string(rate) + " is outside 8000 to 192000");
    }
  }
}

// The expected result is the half-open range [from, to) of the input, so a case also shows that
// the samples kept are unchanged.
struct TrimCase {
  const char* name;
  std::vector<std::int16_t> samples;
  std::uint32_t rate;
  std::size_t from, to;  // what remains of the samples
};

// Fills the clip with the quiet value, then overwrites single samples by index. An index must be
// below count, since the access is unchecked.
std::vector<std::int16_t> with_loud(std::size_t count, std::initializer_list<std::pair<std::size_t, std::int16_t>> loud,
                                    std::int16_t quiet = 0) {
  std::vector<std::int16_t> s(count, quiet);
  for (const auto& [at, v] : loud) s[at] = v;
  return s;
}

// 180 is quiet and 181 loud; 50 ms stay on either side of the loud part.
TEST(NarrateWav, SilenceTrim) {
  // At 16000 samples a second, 50 ms are 800 samples. One loud sample at 8000 therefore keeps 7200
  // up to 8801, the end being one past the last sample kept. At 8000 the margin is 400: the loud
  // samples at 100 and 950 would reach from -300 to 1351, and both ends are held to the clip, 0
  // and 1000. A clip with no loud sample is left whole, not emptied.
  const TrimCase cases[] = {
      {"all_quiet_stays_whole", with_loud(1000, {{10, 180}, {500, -180}}, 90), 8000, 0, 1000},
      {"empty", {}, 8000, 0, 0},
      {"one_loud_in_middle", with_loud(16000, {{8000, 181}}), 16000, 8000 - 800, 8000 + 1 + 800},
      {"negative_loud", with_loud(16000, {{8000, -181}}), 16000, 7200, 8801},
      {"loud_span", with_loud(16000, {{3000, 2000}, {9000, -5000}}), 16000, 2200, 9801},
      {"margin_held_at_start_and_end", with_loud(1000, {{100, 300}, {950, 300}}), 8000, 0, 1000},
      {"odd_rate_margin", with_loud(2000, {{1000, 400}}), 22050, 0, 2000},  // margin 1102
      {"loud_first_and_last", with_loud(10, {{0, 32767}, {9, -32768}}), 8000, 0, 10},
  };
  for (const TrimCase& c : cases) {
    // trim_silence works in place, so it gets a copy; the untouched samples are needed for the
    // expected range.
    std::vector<std::int16_t> s = c.samples;
    trim_silence(s, c.rate);
    const std::vector<std::int16_t> expected(c.samples.begin() + static_cast<std::ptrdiff_t>(c.from),
                                             c.samples.begin() + static_cast<std::ptrdiff_t>(c.to));
    EXPECT_EQ(s, expected) << c.name;
  }
}

// Random and mutated files give a clip or one message, and never more
// samples than the bytes could hold.
TEST(NarrateWav, Fuzz) {
#if defined(ZU_SANITIZED_BUILD)
  // Sanitizers slow each round down, so such a build runs a tenth of them.
  constexpr int kRounds = 4000;
#else
  constexpr int kRounds = 40000;
#endif
  // The fixed seed gives the same sequence in each run, so the round number in a failure can be
  // reached again.
  std::mt19937_64 random(73);
  const std::vector<std::string> seeds = {
      pcm_wav({100, -200, 300, 400}, 16000), pcm_wav({-3, 0, 5, 5}, 44100, 2),
      riff(kFmt + wav_chunk("LIST", "abc") + kData), riff(kFmt + wav_chunk("data", sample_bytes({7, 8}), 1000))};
  for (int round = 0; round < kRounds; ++round) {
    std::string bytes;
    // A quarter of the rounds use up to 95 random bytes. Half of those get a valid file header
    // when they have the 12 bytes for it, since random bytes would hardly get past the first
    // check.
    if (round % 4 == 0) {
      bytes.resize(random() % 96);
      for (char& b : bytes) b = static_cast<char>(random());
      if (round % 8 == 0 && bytes.size() >= 12) bytes.replace(0, 4, "RIFF").replace(8, 4, "WAVE");
    } else {
      bytes = seeds[random() % seeds.size()];
      const int edits = 1 + static_cast<int>(random() % 4);
      // An edit may cut the file to nothing. The loop then stops, as the next position would be
      // taken modulo 0.
      for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 4) {
          case 0: bytes[at] = static_cast<char>(random()); break;
          case 1: bytes.resize(at); break;
          case 2: bytes.insert(at, 1 + random() % 8, static_cast<char>(random())); break;
          // In the top byte of a little-endian chunk size, 0xFF claims far more than the file
          // holds.
          default: bytes[at] = static_cast<char>(0xFF); break;
        }
      }
    }
    const TextResult<MonoClip> r = mono_clip(bytes);
    if (r.ok()) {
      // A sample takes two bytes and mixing channels only lowers the count, so half the file size
      // is the upper bound, whatever size a chunk claims.
      ASSERT_LE(r.value().samples.size(), bytes.size() / 2) << "round " << round;
      ASSERT_GE(r.value().sample_rate, kLowestSampleRate);
      ASSERT_LE(r.value().sample_rate, kHighestSampleRate);
      std::vector<std::int16_t> s = r.value().samples;
      trim_silence(s, r.value().sample_rate);
      ASSERT_LE(s.size(), r.value().samples.size());
    } else {
      ASSERT_FALSE(r.message().empty()) << "round " << round;
    }
  }
}

} // namespace
} // namespace zu::desktop::narrate
