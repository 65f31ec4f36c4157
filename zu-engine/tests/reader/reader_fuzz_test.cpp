//===- reader_fuzz_test.cpp - Fuzz tests of the question reader on random texts --===//
//
// The reader takes any text and returns: a few hundred thousand random texts
// through the tokenizer, the unit reader, the list readers, the word steps
// and the documented-question reader, with the properties every result
// must keep. More runs: the zu-reader-fuzz program (ZU_BUILD_FUZZ=ON).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "reader/fuzz_checks.h"
#include "reader/fuzz_texts.h"

namespace zu {
namespace {

// Six shards of 50,000 texts, so that the test runner spreads them over its
// workers. Under the sanitizers (an unoptimised build some thirty times
// slower) each shard runs a fifth of its texts: they look for memory
// faults, which the first texts of a shard reach as well as the last.
#if defined(ZU_SANITIZED_BUILD)
constexpr int kTextsPerShard = 10000;
#else
constexpr int kTextsPerShard = 50000;
#endif

class ReaderFuzzShard : public testing::TestWithParam<std::uint64_t> {};

TEST_P(ReaderFuzzShard, RandomTexts) {
  test::ReaderTextGenerator gen(0x5EED2024u + GetParam());
  test::ReaderFuzzChecks checks;
  for (int i = 0; i < kTextsPerShard; ++i) {
    const std::string text = gen.next();
    const std::string failure = checks.run(text, gen);
    ASSERT_EQ(failure, "") << "text #" << i << " of " << text.size() << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(ReaderFuzz, ReaderFuzzShard, testing::Range<std::uint64_t>(0, 6));

// Texts far beyond every limit: only the first 2000 characters are cut, and
// the list readers refuse what they cannot hold without walking it twice.
TEST(ReaderFuzz, HugeTexts) {
  const std::string cases[] = {
      std::string(100000, '7'),
      "[" + std::string(100000, '7') + "]",
      "(" + std::string(100000, '7') + ")",
      std::string(100000, '['),
      std::string(100000, '[') + std::string(100000, ']'),
      std::string(100000, '('),
      std::string(50000, '(') + std::string(50000, ')'),
      std::string(100000, '-'),
      std::string(100000, '\xFF'),
      std::string(100000, '\0'),
      [] {
        std::string s = "[";
        for (int i = 0; i < 30000; ++i) s += "1,";
        return s + "]";
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 30000; ++i) s += "1e";
        return s;
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 20000; ++i) s += "\u2264(";
        return s;
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 30000; ++i) s += "5 m ";
        return s;
      }(),
  };
  test::ReaderTextGenerator gen(1);
  test::ReaderFuzzChecks checks;
  for (const std::string& text : cases) EXPECT_EQ(checks.run(text, gen), "") << text.substr(0, 20);
}

} // namespace
} // namespace zu
