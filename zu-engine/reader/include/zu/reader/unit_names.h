//===- unit_names.h - Units written as words ----------------------------------===//
//
// "4 feet", "2 days", "10 kilopascals", "18 kN per cubic metre": the names,
// plurals and prefixed names of the engine's table units, the few lower-case
// spellings of symbols that people type ("kpa", "khz"), and the phrases of
// several words that name one unit ("cubic metres", "degrees Celsius"). The
// question reader reads a unit after a number through these, and so does
// every other reader of units written in words (the command sentences of the
// desktop), so that a unit reads the same wherever it is written.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zu/reader/tokens.h"

namespace zu {

// The table symbol of a unit a question writes as a word: the written name
// or plural of a unit the table holds ("hours" h, "days" day, "feet" ft,
// "degrees" deg, "metres" m, "litres" and "l" L, "percent" and "pct" %,
// "newtons" N, "henries" H), the same with a metric prefix where the table
// unit takes one ("kilopascals" kPa, "millimetres" mm, "microfarads" uF),
// and a lower-case spelling of a prefixed symbol that names one unit only
// ("kpa" kPa, "kn" kN, "mhz" MHz). `lower` is the word in lower case; none
// for any other word, the table's own symbols as written included.
std::optional<std::string> unit_word_symbol(std::string_view lower);

// Whether a word names a unit the table lacks, one that engineers write
// after a number ("inches", "cfs", "psi", "acres", "weeks"): a number
// followed by one is in a unit no reader here reads.
bool names_outside_unit(std::string_view lower);

// A unit named by several words from the word token at `at` (within
// `count`): "square feet" (ft^2), "cubic metres" (m^3), "m squared",
// "degrees Celsius" (degC), "millimetres of mercury" (mmHg), "kilowatt
// hours" (kWh). The unit text is the one the engine reads; none when no
// such phrase starts there.
struct UnitPhrase {
  std::string unit_text;
  std::size_t token_count = 0;
};
std::optional<UnitPhrase> read_unit_phrase(std::span<const Token> tokens, std::size_t count, std::size_t at);

} // namespace zu
