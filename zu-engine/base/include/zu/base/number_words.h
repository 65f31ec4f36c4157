//===- number_words.h - The English words for numbers, with their values ---===//
//
// The question reader and the desktop's sentence reader both read numbers
// said in words ("two and a half metres", "increase b by twenty percent").
// They read them by different rules, but the words and what each is worth
// are one list, here, so that a word known to one is known to the other.
//
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zu {

enum class NumberWordKind {
  cardinal,  // "seven" 7: a number is built from these
  scale,     // "thousand" 1000: multiplies the number said before it
  share,     // "quarter" 4: a fraction, its value the denominator
};

struct NumberWord {
  std::string_view word;  // lower case
  NumberWordKind kind;
  double value;
  bool plural;            // "thousands", "quarters"
};

// The one list: every cardinal from "zero" to "ninety", every scale word and
// every fraction word, each in the singular and (but the cardinals) the
// plural.
std::span<const NumberWord> number_words();

// The value of a cardinal word from "zero" to "ninety" that a number is
// built from ("seven" 7, "forty" 40), given in lower case; nothing for any
// other text, "hundred" and the other scale words included.
std::optional<double> cardinal_word(std::string_view lower);

// The factor of a scale word in the singular, given in lower case:
// "hundred" 100, "thousand" 1000, "lakh" 1e5, "million" 1e6, "crore" 1e7,
// "billion" 1e9, "trillion" 1e12, "dozen" 12 and "grand" 1000 (which only
// scales a number said before it); nothing for any other text.
std::optional<double> scale_word(std::string_view lower);

// The denominator a word of a fraction names: "half" and "halves" 2,
// "third" 3, "quarter" and "fourth" 4, up to "tenth" 10, "hundredth" 100 and
// "thousandth" 1000, each also in the plural; nothing for any other word.
std::optional<long> share_denominator(std::string_view lower);

// Whether the lower-case text is a cardinal or a scale word in the singular
// that a number said in words may begin with ("grand" may not).
bool is_cardinal_or_scale_word(std::string_view lower);

// Whether a word right after a number makes it another number: a scale or
// a fraction word, singular or plural ("8 thousand", "3 thousands", "5
// tenths", "5 grand").
bool scales_the_number_before(std::string_view lower);

} // namespace zu
