//===- utf8_test.cpp - Tests of the UTF-8 decoder and the white space sets --===//
//
// The one UTF-8 decoder and the two white space sets, against tables that
// CPython made (data/utf8_cases.py).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu {
namespace {

struct Step {
  char32_t cp;
  std::size_t size;
  bool well_formed;
};

struct DecodeCase {
  const char* bytes;
  std::size_t length;
  std::vector<Step> steps;
};

struct DecodeRange {
  const char* prefix;
  const char* tail;
  unsigned first, last;
  const char* pattern;
};

struct TrimCase {
  const char* text;
  std::size_t length;
  const char* white_space;  // as float() and int() trim
  std::size_t white_space_length;
  const char* str_space;  // as str.strip() trims
  std::size_t str_space_length;
};

#include "data/utf8_cases.inc"

std::string hex(std::string_view s) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += out.empty() ? "" : " ";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// The steps utf8_decode_at takes over the whole text.
std::vector<Utf8Char> steps_of(std::string_view s) {
  std::vector<Utf8Char> out;
  for (std::size_t i = 0; i < s.size();) {
    out.push_back(utf8_decode_at(s, i));
    i += out.back().size;
  }
  return out;
}

// Every other reading of the text (utf8_next, decode_utf8, utf8_length,
// is_well_formed_utf8) agrees with the steps.
void expect_readings_agree(std::string_view s, const std::vector<Utf8Char>& steps) {
  std::vector<char32_t> cps;
  bool all_well_formed = true;
  for (const Utf8Char& c : steps) {
    cps.push_back(c.cp);
    all_well_formed = all_well_formed && c.well_formed;
  }
  std::vector<char32_t> by_next;
  for (std::size_t i = 0; i < s.size();) by_next.push_back(utf8_next(s, i));
  EXPECT_EQ(by_next, cps) << hex(s);
  EXPECT_EQ(decode_utf8(s), cps) << hex(s);
  EXPECT_EQ(utf8_length(s), cps.size()) << hex(s);
  EXPECT_EQ(is_well_formed_utf8(s), all_well_formed) << hex(s);
}

TEST(Utf8, DecodesAsCPython) {
  for (const DecodeCase& c : kDecodeCases) {
    const std::string_view s(c.bytes, c.length);
    const std::vector<Utf8Char> steps = steps_of(s);
    ASSERT_EQ(steps.size(), c.steps.size()) << hex(s);
    for (std::size_t k = 0; k < steps.size(); ++k) {
      EXPECT_EQ(steps[k].cp, c.steps[k].cp) << hex(s) << " character " << k;
      EXPECT_EQ(steps[k].size, c.steps[k].size) << hex(s) << " character " << k;
      EXPECT_EQ(steps[k].well_formed, c.steps[k].well_formed) << hex(s) << " character " << k;
    }
    expect_readings_agree(s, steps);
  }
}

// Every byte after every open prefix: the same segmentation as CPython's,
// and a well-formed character is the code point whose encoding it is.
TEST(Utf8, SegmentsEveryByteAfterEveryPrefixAsCPython) {
  std::size_t checked = 0;
  for (const DecodeRange& r : kDecodeRanges) {
    for (unsigned x = r.first; x <= r.last; ++x) {
      const std::string s = std::string(r.prefix) + static_cast<char>(x) + r.tail;
      const std::vector<Utf8Char> steps = steps_of(s);
      std::string pattern;
      std::size_t at = 0;
      for (const Utf8Char& c : steps) {
        pattern += (pattern.empty() ? "" : " ") + std::to_string(c.size) + (c.well_formed ? "" : "?");
        if (c.well_formed) {
          std::string encoded;
          append_utf8(encoded, c.cp);
          EXPECT_EQ(hex(encoded), hex(std::string_view(s).substr(at, c.size))) << hex(s);
        } else {
          EXPECT_EQ(c.cp, kReplacementChar) << hex(s);
        }
        at += c.size;
      }
      EXPECT_EQ(pattern, r.pattern) << hex(s);
      expect_readings_agree(s, steps);
      ++checked;
    }
  }
  EXPECT_GT(checked, 70000u);
}

// Every scalar value encodes and decodes back whole.
TEST(Utf8, EveryScalarValueRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    std::string s;
    append_utf8(s, c);
    std::size_t i = 0;
    ASSERT_EQ(utf8_next(s, i), c);
    ASSERT_EQ(i, s.size());
  }
}

TEST(WhiteSpace, SetsAsCPythonOverEveryCodePoint) {
  const std::vector<char32_t> str_space(std::begin(kStrSpace), std::end(kStrSpace));
  const std::vector<char32_t> number_space(std::begin(kNumberSpace), std::end(kNumberSpace));
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool in_str = std::binary_search(str_space.begin(), str_space.end(), c);
    const bool in_number = std::binary_search(number_space.begin(), number_space.end(), c);
    ASSERT_EQ(is_str_space(c), in_str) << std::hex << static_cast<unsigned>(c);
    // Surrogates cannot be put in a text for float(); they are no White_Space.
    if (c >= 0xD800 && c <= 0xDFFF) {
      ASSERT_FALSE(is_white_space(c));
      continue;
    }
    ASSERT_EQ(is_white_space(c), in_number) << std::hex << static_cast<unsigned>(c);
  }
  // The read of U+FFFD, what ill-formed text becomes, is neither.
  EXPECT_FALSE(is_white_space(kReplacementChar));
  EXPECT_FALSE(is_str_space(kReplacementChar));
}

TEST(WhiteSpace, TrimsAsCPython) {
  for (const TrimCase& c : kTrimCases) {
    const std::string_view s(c.text, c.length);
    EXPECT_EQ(hex(trim_white_space(s)), hex(std::string_view(c.white_space, c.white_space_length))) << hex(s);
    EXPECT_EQ(hex(trim_str_space(s)), hex(std::string_view(c.str_space, c.str_space_length))) << hex(s);
  }
}

// One end at a time; what stays is a view into the given text.
TEST(WhiteSpace, TrimIfTakesEachEndAlone) {
  const std::string_view s = "\x1c \xe3\x80\x80" "a b\xc2\xa0\x1f";
  EXPECT_EQ(trim_if(s, true, false, is_str_space), "a b\xc2\xa0\x1f");
  EXPECT_EQ(trim_if(s, false, true, is_str_space), "\x1c \xe3\x80\x80" "a b");
  EXPECT_EQ(trim_if(s, false, false, is_str_space), s);
  EXPECT_EQ(trim_if(s, true, true, is_white_space), s);  // U+001C and U+001F are no White_Space
  const std::string_view t = trim_str_space(s);
  EXPECT_GE(t.data(), s.data());
  EXPECT_LE(t.data() + t.size(), s.data() + s.size());
}

}  // namespace
}  // namespace zu
