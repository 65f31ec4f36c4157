//===- utf8.h - UTF-8 encoding and decoding of code points --------------------===//
//
// The one UTF-8 decoder of the engine: every reader of text that needs its
// characters goes through utf8_decode_at, so that input coercion, the str
// methods, the unit reader and the JSON reader agree on where a character
// starts and ends, even in ill-formed text.
//
// Well-formed means the Unicode table of well-formed byte sequences: no
// overlong forms (C0, C1, E0 80..9F, F0 80..8F), no surrogates (ED A0..BF),
// nothing above U+10FFFF (F4 90.., F5..FF), no stray continuation byte and
// no sequence cut short. An ill-formed sequence reads as one U+FFFD for each
// maximal subpart (the longest prefix of a well-formed sequence, or else one
// byte), which is what Python's bytes.decode("utf-8", "replace") does; so no
// input is skipped silently and every walk advances.
//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zu {

// U+FFFD REPLACEMENT CHARACTER, what an ill-formed sequence reads as.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// One character read from UTF-8 text.
struct Utf8Char {
  char32_t cp;           // the code point, U+FFFD when ill-formed
  std::size_t size;      // bytes read: 1 to 4, never 0
  bool well_formed;      // false when cp stands for an ill-formed subpart
};

// Reads the character that starts at byte `at` (at < s.size()).
Utf8Char utf8_decode_at(std::string_view s, std::size_t at);

// Reads the character at byte `i` and advances `i` past it.
inline char32_t utf8_next(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {  // ASCII needs no table
    ++i;
    return b;
  }
  const Utf8Char c = utf8_decode_at(s, i);
  i += c.size;
  return c.cp;
}

// Whether the whole text is well-formed UTF-8.
bool is_well_formed_utf8(std::string_view s);

// Number of characters (each ill-formed subpart counts as one).
std::size_t utf8_length(std::string_view s);

// Appends the UTF-8 bytes of one code point.
void append_utf8(std::string& out, char32_t cp);

// The code points of a text.
std::vector<char32_t> decode_utf8(std::string_view s);

// The UTF-8 text of code points [from, to).
std::string encode_utf8(const std::vector<char32_t>& cps, std::size_t from = 0,
                        std::size_t to = std::string::npos);

} // namespace zu
