//===- chars.cpp - Letters and digits of command words --------------------===//

#include "intent/chars.h"

#include <unicode/uchar.h>

#include "zu/base/utf8.h"

namespace zu::desktop::intent {

bool is_letter(char32_t c) {
  // ASCII is settled by range alone, so the ICU property lookup runs just for characters from 0x80
  // up.
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

bool is_letter_or_digit(char32_t c) {
  if (c < 0x80) return is_letter(c) || (c >= U'0' && c <= U'9');
  const auto u = static_cast<UChar32>(c);
  // "²" is not Alphabetic but has category No, one of the bits in U_GC_N_MASK, so it passes here
  // and fails is_letter.
  return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) != 0 || (U_GET_GC_MASK(u) & U_GC_N_MASK) != 0;
}

bool has_letter(std::string_view text) {
  // No step in the loop header: utf8_next must advance i, or the loop would not end.
  for (std::size_t i = 0; i < text.size();)
    if (is_letter(utf8_next(text, i))) return true;
  return false;
}

bool has_letter_or_digit(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (is_letter_or_digit(utf8_next(text, i))) return true;
  // Reached at once for empty text.
  return false;
}

} // namespace zu::desktop::intent
