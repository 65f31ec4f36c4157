//===- char_class.h - Character classes and case of the question reader -------===//
//
// The Unicode properties come from ICU; ASCII is answered without it, since
// nearly every character of a question is ASCII.
//
#pragma once

#include <string>
#include <string_view>

#include <unicode/uchar.h>

#include "zu/base/text.h"

namespace zu {

inline bool is_ascii_letter_char(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// An ASCII letter or a character with the Unicode Alphabetic property.
inline bool is_letter_char(char32_t c) {
  if (c < 0x80) return is_ascii_letter_char(c);
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

// Alphabetic, or numeric in the sense of the general categories Nd, Nl and
// No, so "²" and other superscript digits stay inside a word.
inline bool is_alnum_char(char32_t c) {
  if (c < 0x80) return is_ascii_letter_char(c) || is_ascii_digit(c);
  const auto u = static_cast<UChar32>(c);
  return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) != 0 || (U_GET_GC_MASK(u) & U_GC_N_MASK) != 0;
}

// A–Z, or a character with the Unicode Uppercase property.
inline bool is_upper_char(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) != 0;
}

// The Unicode full lower-case mapping; ASCII text without a trip through ICU.
std::string lower_text(std::string_view s);

} // namespace zu
