//===- number_words.h - The English words for numbers, with their values ---===//
//
// The question reader and the desktop's sentence reader both read numbers
// said in words ("two and a half metres", "increase b by twenty percent").
// They read them by different rules, but the words and what each is worth
// are one list, here, so that a word known to one is known to the other.
//
#pragma once

#include <optional>
#include <string_view>

namespace zu {

// The value of a cardinal word from "zero" to "ninety" that a number is
// built from ("seven" 7, "forty" 40), given in lower case; nothing for any
// other text, "hundred" and the other scale words included.
std::optional<double> cardinal_word(std::string_view lower);

// The factor of a scale word, given in lower case: "hundred" 100,
// "thousand" 1000, "million" 1e6; nothing for any other text.
std::optional<double> scale_word(std::string_view lower);

// Whether the lower-case text is a cardinal or a scale word.
inline bool is_cardinal_or_scale_word(std::string_view lower) {
  return cardinal_word(lower).has_value() || scale_word(lower).has_value();
}

} // namespace zu
