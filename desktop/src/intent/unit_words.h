//===- unit_words.h - The unit said after a number ---------------------------===//
//
// "120 ohm", "2 kilohms", "10 per cent", "1 day", "18 kN per cubic metre",
// "20 litres per second": the words after a number, read as the unit text
// that goes into a set action ("ohm", "kohm", "%", "day", "kN/m^3", "L/s").
// The question reader's unit reader reads them, so that a sentence and a
// question read a unit alike and the engine reads every unit text given
// here. Two forms are the sentence's own: a lone prefix ("2 k", "1.5 M"),
// kept as it is for the input's own unit to complete, and a prefix said
// apart from an ohm word ("2 k ohm").
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "intent/sentence.h"
#include "zu/engine/units.h"

namespace zu::desktop::intent {

struct UnitReading {
  std::string symbol;     // the unit text as the engine reads it ("m^3/s"); "k" or "M" for a lone prefix
  std::size_t words = 1;  // the words it takes: "per cent" 2, "cubic metres per second" 4
  bool operator==(const UnitReading&) const = default;
};

// The unit said from `position` on, taking whole words only: read as the
// question reader reads a unit after a number, its case kept where the
// case names another unit ("mW" and "MW", "H" and "h"). Nothing at or past
// the end and for words that name no unit of the engine's table.
std::optional<UnitReading> unit_word(Words words, std::size_t position);

// The unit a unit text names; nothing for a text the engine does not read.
std::optional<Unit> unit_of(std::string_view text);

// The same dimension: a value in one converts to the other.
bool same_quantity(const Unit& a, const Unit& b);

} // namespace zu::desktop::intent
