//===- number_words.cpp - The English words for numbers, with their values -===//

#include "zu/base/number_words.h"

#include <algorithm>
#include <array>

namespace zu {

namespace {

using enum NumberWordKind;

// A fixed table of lower-case English number words, each with a kind, a value and a plural flag,
// and the lookups that read it. Lookups of a single word go through find, which compares exact
// bytes, so "Two" finds nothing and callers have to lower the text first. value_of then narrows a
// hit to one kind and, unless told otherwise, to singular forms. A share stores its denominator,
// so "quarter" holds 4 and not 0.25. The table is constant and lives as long as the program, so
// pointers and spans into it stay valid.
constexpr std::array kWords{
    NumberWord{"zero", cardinal, 0, false},
    NumberWord{"one", cardinal, 1, false},
    NumberWord{"two", cardinal, 2, false},
    NumberWord{"three", cardinal, 3, false},
    NumberWord{"four", cardinal, 4, false},
    NumberWord{"five", cardinal, 5, false},
    NumberWord{"six", cardinal, 6, false},
    NumberWord{"seven", cardinal, 7, false},
    NumberWord{"eight", cardinal, 8, false},
    NumberWord{"nine", cardinal, 9, false},
    NumberWord{"ten", cardinal, 10, false},
    NumberWord{"eleven", cardinal, 11, false},
    NumberWord{"twelve", cardinal, 12, false},
    NumberWord{"thirteen", cardinal, 13, false},
    NumberWord{"fourteen", cardinal, 14, false},
    NumberWord{"fifteen", cardinal, 15, false},
    NumberWord{"sixteen", cardinal, 16, false},
    NumberWord{"seventeen", cardinal, 17, false},
    NumberWord{"eighteen", cardinal, 18, false},
    NumberWord{"nineteen", cardinal, 19, false},
    NumberWord{"twenty", cardinal, 20, false},
    NumberWord{"thirty", cardinal, 30, false},
    NumberWord{"forty", cardinal, 40, false},
    NumberWord{"fifty", cardinal, 50, false},
    NumberWord{"sixty", cardinal, 60, false},
    NumberWord{"seventy", cardinal, 70, false},
    NumberWord{"eighty", cardinal, 80, false},
    NumberWord{"ninety", cardinal, 90, false},
    NumberWord{"dozen", scale, 12, false},
    NumberWord{"dozens", scale, 12, true},
    NumberWord{"hundred", scale, 100, false},
    NumberWord{"hundreds", scale, 100, true},
    NumberWord{"thousand", scale, 1e3, false},
    NumberWord{"thousands", scale, 1e3, true},
    NumberWord{"grand", scale, 1e3, false},
    NumberWord{"lakh", scale, 1e5, false},
    NumberWord{"lakhs", scale, 1e5, true},
    NumberWord{"million", scale, 1e6, false},
    NumberWord{"millions", scale, 1e6, true},
    NumberWord{"crore", scale, 1e7, false},
    NumberWord{"crores", scale, 1e7, true},
    NumberWord{"billion", scale, 1e9, false},
    NumberWord{"billions", scale, 1e9, true},
    NumberWord{"trillion", scale, 1e12, false},
    NumberWord{"trillions", scale, 1e12, true},
    NumberWord{"half", share, 2, false},
    NumberWord{"halves", share, 2, true},
    NumberWord{"third", share, 3, false},
    NumberWord{"thirds", share, 3, true},
    NumberWord{"quarter", share, 4, false},
    NumberWord{"quarters", share, 4, true},
    NumberWord{"fourth", share, 4, false},
    NumberWord{"fourths", share, 4, true},
    NumberWord{"fifth", share, 5, false},
    NumberWord{"fifths", share, 5, true},
    NumberWord{"sixth", share, 6, false},
    NumberWord{"sixths", share, 6, true},
    NumberWord{"seventh", share, 7, false},
    NumberWord{"sevenths", share, 7, true},
    NumberWord{"eighth", share, 8, false},
    NumberWord{"eighths", share, 8, true},
    NumberWord{"ninth", share, 9, false},
    NumberWord{"ninths", share, 9, true},
    NumberWord{"tenth", share, 10, false},
    NumberWord{"tenths", share, 10, true},
    NumberWord{"hundredth", share, 100, false},
    NumberWord{"hundredths", share, 100, true},
    NumberWord{"thousandth", share, 1e3, false},
    NumberWord{"thousandths", share, 1e3, true},
};

// A scale word that only scales a number said before it ("5 grand"): no
// number said in words begins with it ("grand total").
constexpr std::string_view kOnlyAfterANumber = "grand";

// Every word of the list is 3 to 11 bytes long: the readers ask about every
// word of a sentence, and most are turned away by their length.
constexpr std::size_t kShortest = 3;
// Both bounds must move with the table: "thousandths" has exactly 11 bytes, and a longer word
// added to kWords would never be found.
constexpr std::size_t kLongest = 11;

const NumberWord* find(std::string_view lower) {
  // This also turns away an empty text, on which the front() call below would be undefined.
  if (lower.size() < kShortest || lower.size() > kLongest) return nullptr;
  // (The first letter first: most words of a sentence share a length with
  // some number word, few its first letter too.)
  const auto found = std::find_if(kWords.begin(), kWords.end(), [&](const NumberWord& n) {
    return n.word.front() == lower.front() && n.word == lower;
  });
  return found == kWords.end() ? nullptr : &*found;
}

// Gives nothing for an unknown word, for a word of another kind, and for a plural when plural_too
// is false: "dozens" asked for as a scale without plurals gives nothing, while "dozen" gives 12.
std::optional<double> value_of(std::string_view lower, NumberWordKind kind, bool plural_too) {
  const NumberWord* n = find(lower);
  if (n == nullptr || n->kind != kind || (n->plural && !plural_too)) return std::nullopt;
  return n->value;
}

} // namespace

std::span<const NumberWord> number_words() { return kWords; }

// Knows single words only: "twenty" gives 20, but "twenty-one" is no entry and gives nothing.
std::optional<double> cardinal_word(std::string_view lower) { return value_of(lower, cardinal, false); }

std::optional<double> scale_word(std::string_view lower) { return value_of(lower, scale, false); }

// Plurals count here, unlike in the cardinal and scale lookups, so "third" and "thirds" both give
// 3.
std::optional<long> share_denominator(std::string_view lower) {
  const std::optional<double> d = value_of(lower, share, true);
  if (!d) return std::nullopt;
  // The cast loses nothing, since the shares in the table are whole numbers from 2 to 1000.
  return static_cast<long>(*d);
}

// Plural scales fail because scale_word refuses them: "hundred" passes and "hundreds" does not.
// "grand" is refused here by name, though scale_word still gives 1000 for it.
bool is_cardinal_or_scale_word(std::string_view lower) {
  return cardinal_word(lower).has_value() || (lower != kOnlyAfterANumber && scale_word(lower).has_value());
}

// Asks find directly, so plurals and "grand" count: "dozens", "grand" and "thirds" give true,
// "ten" and unknown words false.
bool scales_the_number_before(std::string_view lower) {
  const NumberWord* n = find(lower);
  return n != nullptr && n->kind != cardinal;
}

} // namespace zu
