//===- chars.h - Letters and digits of command words ---------------------------===//
//
// The word routines trim, split and count by Unicode letters and digits, so
// that "Ω", "é" and "²" belong to a word as much as "a" and "3" do.
//
#pragma once

#include <string_view>

namespace zu::desktop::intent {

// An ASCII letter, or a character with the Unicode Alphabetic property.
bool is_letter(char32_t c);

// A letter, or a number by general category (Nd, Nl, No).
bool is_letter_or_digit(char32_t c);

// Whether the text holds at least one letter.
bool has_letter(std::string_view text);

// Whether the text holds at least one letter or digit.
bool has_letter_or_digit(std::string_view text);

} // namespace zu::desktop::intent
