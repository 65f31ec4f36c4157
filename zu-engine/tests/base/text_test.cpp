//===- text_test.cpp - Tests of the shared text steps: digits, numbers, XML --===//
//
// The shared text steps of zu/base/text.h: ASCII digits, a text of digits,
// the number at the front of a text and the XML escape. The tables come from
// data/text_cases.py (CPython 3.11), which writes each rule as a regular
// expression or from the XML 1.0 Char production, not from this code.
#include "zu/base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zu {
namespace {

struct DigitsCase {
  std::string_view text;
  bool all;
};

struct LeadingNumberCase {
  std::string_view text;
  std::size_t length;
};

struct EscapeCase {
  std::string_view text;
  std::string_view escaped;
};

#include "data/text_cases.inc"

std::string hex(std::string_view s) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : s) {
    out += out.empty() ? "" : " ";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Exactly the ten bytes '0'..'9' are digits, whether char is signed or not,
// and no other script's digit is.
TEST(BaseText, AsciiDigitIsTheTenBytes) {
  int count = 0;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (is_ascii_digit(c)) {
      ++count;
      EXPECT_TRUE(b >= 0x30 && b <= 0x39) << b;
    }
  }
  EXPECT_EQ(count, 10);
  for (const char32_t c : {U'\u0660', U'\u0663', U'\u06F0', U'\u0966', U'\uFF10', U'\uFF19', U'\u00B9', U'\u2070',
                           char32_t{0x1D7CE}, char32_t{0x30 + 0x100}})
    EXPECT_FALSE(is_ascii_digit(c)) << static_cast<std::uint32_t>(c);
}

// A text of digits has at least one digit and nothing else.
TEST(BaseText, AllDigitsTable) {
  for (const DigitsCase& c : kDigitsCases) EXPECT_EQ(all_digits(c.text), c.all) << hex(c.text);
}

// The number at the front: a lone point is none, an exponent counts only
// with its digits, and a run of points is taken whole for the caller to read.
TEST(BaseText, LeadingNumberLengthTable) {
  for (const LeadingNumberCase& c : kLeadingNumberCases)
    EXPECT_EQ(leading_number_length(c.text), c.length) << hex(c.text);
}

// The escape keeps what XML 1.0 can carry, writes & < > and " as entities,
// drops what it cannot carry, and writes ill-formed bytes as U+FFFD.
TEST(BaseText, XmlEscapeTable) {
  for (const EscapeCase& c : kEscapeCases) EXPECT_EQ(hex(xml_escape(c.text)), hex(c.escaped)) << hex(c.text);
}

// Whatever the bytes, the escape's output is well-formed UTF-8 without a raw
// markup character.
TEST(BaseText, XmlEscapeOfEveryByteIsWellFormed) {
  for (int a = 0; a < 256; ++a)
    for (const int b : {0x00, 0x26, 0x3C, 0x41, 0x80, 0xBF, 0xC3, 0xEF, 0xFF}) {
      const std::string text{static_cast<char>(a), static_cast<char>(b)};
      const std::string out = xml_escape(text);
      EXPECT_TRUE(is_well_formed_utf8(out)) << hex(text);
      EXPECT_EQ(out.find_first_of("<>\""), std::string::npos) << hex(text);
    }
}

} // namespace
} // namespace zu
