//===- text.h - White space and case of texts for the engine's readers --------===//
//
// Decoding lives in zu/base/utf8.h (included here, so utf8_next is at hand);
// these are the character-class steps the readers above share.
//
// Two meanings of white space, on purpose, because CPython has two:
//
//  * is_white_space: the Unicode White_Space property. It is what CPython's
//    float() and int() trim around a number ("\x1c1" is no number), and what
//    the engine's own readers trim and skip: input coercion, the unit reader,
//    the solve's number reading, the model loader, int() of a text.
//  * is_str_space: Python's str.isspace(), which is White_Space plus the
//    ASCII information separators U+001C..U+001F. str.strip(), str.split()
//    and str.isspace() use it, and so does \s in a str regular expression
//    (coercion's bracketed matrix rows are split as that regex would).
//
// Both agree on every code point except U+001C..U+001F.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zu/base/utf8.h"

namespace zu {

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// Python's str.isspace() of one character.
inline bool is_str_space(char32_t c) { return is_white_space(c) || (c >= 0x1C && c <= 0x1F); }

// `s` without the characters for which `drop` holds at the chosen ends. An
// ill-formed sequence reads as U+FFFD, so `drop` decides whether it goes.
template <class Drop>
std::string_view trim_if(std::string_view s, bool left, bool right, Drop drop) {
  std::size_t begin = 0;
  if (left) {
    while (begin < s.size()) {
      std::size_t next = begin;
      if (!drop(utf8_next(s, next))) break;
      begin = next;
    }
  }
  std::size_t end = s.size();
  if (right) {
    // UTF-8 is read forwards only: walk once, remembering the end of the last
    // character that stays.
    end = begin;
    for (std::size_t i = begin; i < s.size();)
      if (!drop(utf8_next(s, i))) end = i;
  }
  return s.substr(begin, end - begin);
}

// `s` without White_Space characters at either end (float(), int() and the
// engine's readers).
inline std::string_view trim_white_space(std::string_view s) { return trim_if(s, true, true, is_white_space); }

// `s` without str.isspace() characters at either end (Python's str.strip()).
inline std::string_view trim_str_space(std::string_view s) { return trim_if(s, true, true, is_str_space); }

// An ASCII digit '0'..'9' (never another script's digits). It takes a code
// point so that bytes and decoded characters share it: a byte above 0x7F,
// signed or not, is no digit either way.
constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// At least one byte, and every byte an ASCII digit: "0042" is, "", "+1",
// "1.5" and "1_000" are not. A caller that accepts an empty part (the
// fraction of "5.") says so where it calls.
bool all_digits(std::string_view s);

// The length in bytes of the decimal number at the front of `s`: an
// optional sign, a run of digits and points that holds at least one digit
// (a lone "." or "+." is no number), then an exponent when a digit follows
// its "e" and the exponent's optional sign ("2e5" whole, "2e" and "2em" only
// the "2"). 0 when no number starts there. The run is taken as it is
// ("1.2.3" whole): the caller reads the number it takes, and refuses it.
std::size_t leading_number_length(std::string_view s);

// Text made safe for an XML text node or a double-quoted attribute: & < >
// and " as entities, in one pass (a written "&amp;" becomes "&amp;amp;"),
// and the characters XML 1.0 cannot carry even as references left out (the C0
// controls but tab, line feed and carriage return; U+FFFE and U+FFFF). One
// such character in a label would make the whole document unreadable. An
// ill-formed UTF-8 sequence, which no XML reader accepts either, is written
// as U+FFFD, one for each maximal subpart as utf8_next reads it.
std::string xml_escape(std::string_view text);

// Equal but for the case of ASCII letters ("Inf" and "inf"); other bytes
// must match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// The text with its ASCII capitals in lower case; other bytes unchanged.
std::string ascii_lower(std::string_view s);

// A name written with underscores as words ("unit_weight" to "unit weight").
std::string underscores_as_spaces(std::string_view s);

// Unicode full lower-case mapping of the whole text (as Python's str.lower()).
std::string unicode_lower(std::string_view s);

// The parts with `separator` between them ("a, b, c").
std::string join(const std::vector<std::string>& parts, std::string_view separator);

} // namespace zu
