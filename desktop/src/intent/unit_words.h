//===- unit_words.h - The unit said after a number ---------------------------===//
//
// "120 ohm", "2 kilohms", "5 milliamperes", "10 per cent", "3 kHz": the word
// (or two) after a number, read as the short unit symbol that goes into a set
// action ("ohm", "kohm", "mA", "%", "kHz"). A lone prefix ("k", "M") is kept
// as it is, for the input's own unit to complete.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "intent/sentence.h"

namespace zu::desktop::intent {

struct UnitReading {
  std::string symbol;
  std::size_t words = 1;  // 1, or 2 for "per cent", "k ohm", "M ohm"
  bool operator==(const UnitReading&) const = default;
};

// The unit word at `position`: looked up by its lower-case form, some
// entries by the typed form too (a lone "A" is amperes, a lone "a" is not;
// "mΩ" is no unit, "MΩ" megohms). Nothing at or past the end, for a word
// longer than 12 bytes, and for any word outside the tables.
std::optional<UnitReading> unit_word(Words words, std::size_t position);

} // namespace zu::desktop::intent
