//===- unit_names.cpp - Units written as words ----------------------------===//

#include "zu/reader/unit_names.h"

#include <algorithm>
#include <array>
#include <utility>

#include "zu/engine/units.h"

namespace zu {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Names of the table's units
// - Phrases of several words

// [SECTION] Names of the table's units

namespace {

struct NameRow {
  std::string_view word;    // lower case
  std::string_view symbol;  // as the engine's table writes it
};

// The names and plurals of the table's units; each may take a metric prefix
// word ("kilo", "milli" ...) where its unit takes a prefix in the table.
// Only units the table holds: a word for any other unit stays unreadable.
constexpr std::array kNames{
    NameRow{"metre", "m"},          NameRow{"metres", "m"},          NameRow{"meter", "m"},
    NameRow{"meters", "m"},         NameRow{"gram", "g"},            NameRow{"grams", "g"},
    NameRow{"gramme", "g"},         NameRow{"grammes", "g"},         NameRow{"tonne", "t"},
    NameRow{"tonnes", "t"},         NameRow{"second", "s"},          NameRow{"seconds", "s"},
    NameRow{"sec", "s"},            NameRow{"secs", "s"},            NameRow{"minute", "min"},
    NameRow{"minutes", "min"},      NameRow{"mins", "min"},          NameRow{"hour", "h"},
    NameRow{"hours", "h"},          NameRow{"hrs", "h"},             NameRow{"days", "day"},
    NameRow{"year", "yr"},          NameRow{"years", "yr"},          NameRow{"yrs", "yr"},
    NameRow{"ampere", "A"},         NameRow{"amperes", "A"},         NameRow{"amp", "A"},
    NameRow{"amps", "A"},           NameRow{"kelvin", "K"},          NameRow{"kelvins", "K"},
    NameRow{"mole", "mol"},         NameRow{"moles", "mol"},         NameRow{"candela", "cd"},
    NameRow{"candelas", "cd"},      NameRow{"radian", "rad"},        NameRow{"radians", "rad"},
    NameRow{"percent", "%"},        NameRow{"pct", "%"},             NameRow{"litre", "L"},
    NameRow{"litres", "L"},         NameRow{"liter", "L"},           NameRow{"liters", "L"},
    NameRow{"l", "L"},              NameRow{"hectare", "ha"},        NameRow{"hectares", "ha"},
    NameRow{"foot", "ft"},          NameRow{"feet", "ft"},           NameRow{"yard", "yd"},
    NameRow{"yards", "yd"},         NameRow{"mile", "mi"},           NameRow{"miles", "mi"},
    NameRow{"hertz", "Hz"},         NameRow{"newton", "N"},          NameRow{"newtons", "N"},
    NameRow{"pascal", "Pa"},        NameRow{"pascals", "Pa"},        NameRow{"bars", "bar"},
    NameRow{"atmosphere", "atm"},   NameRow{"atmospheres", "atm"},   NameRow{"joule", "J"},
    NameRow{"joules", "J"},         NameRow{"watt", "W"},            NameRow{"watts", "W"},
    NameRow{"watt-hour", "Wh"},     NameRow{"watt-hours", "Wh"},     NameRow{"newton-metre", "Nm"},
    NameRow{"newton-metres", "Nm"}, NameRow{"newton-meter", "Nm"},   NameRow{"newton-meters", "Nm"},
    NameRow{"electronvolt", "eV"},  NameRow{"electronvolts", "eV"},  NameRow{"electron-volt", "eV"},
    NameRow{"electron-volts", "eV"}, NameRow{"calorie", "cal"},      NameRow{"calories", "cal"},
    NameRow{"volt-ampere", "VA"},   NameRow{"volt-amperes", "VA"},   NameRow{"vars", "var"},
    NameRow{"horsepower", "hp"},    NameRow{"coulomb", "C"},         NameRow{"coulombs", "C"},
    NameRow{"volt", "V"},           NameRow{"volts", "V"},           NameRow{"farad", "F"},
    NameRow{"farads", "F"},         NameRow{"ohm", "ohm"},           NameRow{"ohms", "ohm"},
    NameRow{"siemens", "S"},        NameRow{"mhos", "mho"},          NameRow{"henry", "H"},
    NameRow{"henries", "H"},        NameRow{"henrys", "H"},          NameRow{"tesla", "T"},
    NameRow{"teslas", "T"},         NameRow{"weber", "Wb"},          NameRow{"webers", "Wb"},
    NameRow{"degree", "deg"},       NameRow{"degrees", "deg"},       NameRow{"revolution", "rev"},
    NameRow{"revolutions", "rev"},  NameRow{"celsius", "degC"},
};

// Lower-case spellings that stand for one prefixed unit whatever the case
// typed ("kpa", "KN", "Mhz"), and the names that drop the prefix's vowel.
// None of them reads as another unit as written: the case that matters
// ("mW" against "MW", "mF" against "MF") is left to the table's symbols.
constexpr std::array kSpellings{
    NameRow{"kilohm", "kohm"},  NameRow{"kilohms", "kohm"}, NameRow{"kohms", "kohm"}, NameRow{"megohm", "Mohm"},
    NameRow{"megohms", "Mohm"}, NameRow{"meg", "Mohm"},     NameRow{"\u03c9", "ohm"},  NameRow{"k\u03c9", "kohm"},
    NameRow{"hz", "Hz"},        NameRow{"khz", "kHz"},      NameRow{"mhz", "MHz"},     NameRow{"ghz", "GHz"},
    NameRow{"kpa", "kPa"},      NameRow{"mpa", "MPa"},      NameRow{"gpa", "GPa"},     NameRow{"kn", "kN"},
    NameRow{"kj", "kJ"},        NameRow{"mj", "MJ"},        NameRow{"v", "V"},         NameRow{"kv", "kV"},
    NameRow{"mv", "mV"},        NameRow{"uv", "uV"},        NameRow{"\u00b5v", "uV"},  NameRow{"ma", "mA"},
    NameRow{"ua", "uA"},        NameRow{"\u00b5a", "uA"},   NameRow{"uf", "uF"},       NameRow{"\u00b5f", "uF"},
    NameRow{"nf", "nF"},        NameRow{"pf", "pF"},        NameRow{"mh", "mH"},       NameRow{"uh", "uH"},
    NameRow{"\u00b5h", "uH"},   NameRow{"w", "W"},          NameRow{"kw", "kW"},       NameRow{"\u00b5s", "us"},
    NameRow{"msec", "ms"},      NameRow{"kwh", "kWh"},      NameRow{"ev", "eV"},       NameRow{"kev", "keV"},
    NameRow{"mev", "MeV"},      NameRow{"\u00b0c", "degC"},
};

struct PrefixRow {
  std::string_view word;
  std::string_view symbol;
};

constexpr std::array kPrefixes{
    PrefixRow{"giga", "G"},  PrefixRow{"mega", "M"}, PrefixRow{"kilo", "k"}, PrefixRow{"centi", "c"},
    PrefixRow{"milli", "m"}, PrefixRow{"micro", "u"}, PrefixRow{"nano", "n"}, PrefixRow{"pico", "p"},
};

// The row of `Rows` for the word, looked up by halves in a copy sorted when
// the program is compiled: every word of a question is tried as a unit, with
// and without each prefix.
template <const auto& Rows>
std::optional<std::string_view> row_symbol(std::string_view lower) {
  static constexpr auto kSorted = [] {
    auto sorted = Rows;
    std::sort(sorted.begin(), sorted.end(), [](const NameRow& a, const NameRow& b) { return a.word < b.word; });
    return sorted;
  }();
  // One symbol a word: sorted, no two rows may share it.
  static_assert(std::adjacent_find(kSorted.begin(), kSorted.end(), [](const NameRow& a, const NameRow& b) {
                  return a.word == b.word;
                }) == kSorted.end());
  const auto it = std::lower_bound(kSorted.begin(), kSorted.end(), lower,
                                   [](const NameRow& row, std::string_view word) { return row.word < word; });
  if (it == kSorted.end() || it->word != lower) return std::nullopt;
  return it->symbol;
}

std::optional<std::string_view> name_symbol(std::string_view lower) { return row_symbol<kNames>(lower); }

// Words for units the table lacks, kept few: the ones engineers write
// after a number in questions like these.
constexpr std::array kOutsideNames{
    "inch"sv,  "inches"sv, "cfs"sv,  "gpm"sv,  "gallon"sv, "gallons"sv, "psi"sv,   "psf"sv,    "pcf"sv,
    "ksf"sv,   "acre"sv,   "acres"sv, "lb"sv,  "lbs"sv,    "kip"sv,     "kips"sv,  "week"sv,   "weeks"sv,
    "month"sv, "months"sv, "fortnight"sv,
};

} // namespace

std::optional<std::string> unit_word_symbol(std::string_view lower) {
  if (const std::optional<std::string_view> symbol = name_symbol(lower)) return std::string(*symbol);
  if (const std::optional<std::string_view> symbol = row_symbol<kSpellings>(lower)) return std::string(*symbol);
  // A prefix word before a name whose unit takes a prefix: "kilopascals".
  for (const PrefixRow& prefix : kPrefixes) {
    if (!lower.starts_with(prefix.word) || lower.size() == prefix.word.size()) continue;
    const std::optional<std::string_view> base = name_symbol(lower.substr(prefix.word.size()));
    if (!base) continue;
    const std::optional<UnitEntry> entry = unit_lookup(*base);
    if (entry && entry->takes_prefix) return std::string(prefix.symbol) + std::string(*base);
  }
  return std::nullopt;
}

bool names_outside_unit(std::string_view lower) {
  return std::find(kOutsideNames.begin(), kOutsideNames.end(), lower) != kOutsideNames.end();
}

// [SECTION] Phrases of several words

namespace {

// The unit one word token names, as its table symbol: a name, or the
// token as written when the engine reads it ("m", "kN").
std::optional<std::string> word_unit(const Token& t) {
  if (t.kind != TokenKind::word) return std::nullopt;
  if (std::optional<std::string> symbol = unit_word_symbol(t.text)) return symbol;
  if (parse_quantity(t.raw).ok()) return t.raw;
  return std::nullopt;
}

bool is_length(std::string_view unit_text) {
  const TextResult<Unit> unit = parse_quantity(unit_text);
  Dimension length;
  length.exp[static_cast<std::size_t>(BaseDim::Length)] = {1, 1};
  return unit.ok() && unit.value().dimension == length && unit.value().offset == 0.0;
}

// Whether the word token at `at` (within `count`) is one of `words`,
// written after a space.
template <std::size_t N>
bool spaced_word_at(std::span<const Token> tokens, std::size_t count, std::size_t at,
                    const std::array<std::string_view, N>& words) {
  if (at >= count || !tokens[at].spaced || tokens[at].kind != TokenKind::word) return false;
  return std::find(words.begin(), words.end(), tokens[at].text) != words.end();
}

constexpr std::array kSquare{"square"sv, "sq"sv};
constexpr std::array kCubic{"cubic"sv, "cu"sv};
constexpr std::array kSquared{"squared"sv};
constexpr std::array kCubed{"cubed"sv};
constexpr std::array kCelsius{"celsius"sv, "centigrade"sv};
constexpr std::array kDegrees{"degree"sv, "degrees"sv};
constexpr std::array kOf{"of"sv};
constexpr std::array kMercury{"mercury"sv};
constexpr std::array kMillimetres{"millimetre"sv, "millimetres"sv, "millimeter"sv, "millimeters"sv};
constexpr std::array kHours{"hour"sv, "hours"sv};
constexpr std::array kMetres{"metre"sv, "metres"sv, "meter"sv, "meters"sv};

// A unit text without an operator, which a power may follow as it is.
bool simple_unit(std::string_view text) { return text.find_first_of("/*^()") == std::string_view::npos; }

} // namespace

std::optional<UnitPhrase> read_unit_phrase(std::span<const Token> tokens, std::size_t count, std::size_t at) {
  count = std::min(count, tokens.size());
  if (at + 1 >= count || tokens[at].kind != TokenKind::word) return std::nullopt;
  const Token& first = tokens[at];
  // "square feet", "cubic metres": a length raised.
  const bool square = std::find(kSquare.begin(), kSquare.end(), first.text) != kSquare.end();
  const bool cubic = std::find(kCubic.begin(), kCubic.end(), first.text) != kCubic.end();
  if ((square || cubic) && tokens[at + 1].spaced) {
    const std::optional<std::string> length = word_unit(tokens[at + 1]);
    if (length && simple_unit(*length) && is_length(*length)) return UnitPhrase{*length + (square ? "^2" : "^3"), 2};
    return std::nullopt;
  }
  // "degrees Celsius", "millimetres of mercury".
  if (std::find(kDegrees.begin(), kDegrees.end(), first.text) != kDegrees.end() &&
      spaced_word_at(tokens, count, at + 1, kCelsius))
    return UnitPhrase{"degC", 2};
  if (std::find(kMillimetres.begin(), kMillimetres.end(), first.text) != kMillimetres.end() &&
      spaced_word_at(tokens, count, at + 1, kOf) && spaced_word_at(tokens, count, at + 2, kMercury))
    return UnitPhrase{"mmHg", 3};
  const std::optional<std::string> unit = word_unit(first);
  if (!unit || !simple_unit(*unit)) return std::nullopt;
  // "m squared", "seconds squared".
  if (spaced_word_at(tokens, count, at + 1, kSquared)) return UnitPhrase{*unit + "^2", 2};
  if (spaced_word_at(tokens, count, at + 1, kCubed)) return UnitPhrase{*unit + "^3", 2};
  // "kilowatt hours", "newton metres": an energy and a moment named in two
  // words. Only names: "kN m" is two symbols, which a question writes apart.
  if (!unit_word_symbol(first.text)) return std::nullopt;
  if (unit->ends_with('W') && spaced_word_at(tokens, count, at + 1, kHours)) return UnitPhrase{*unit + "h", 2};
  if (unit->ends_with('N') && spaced_word_at(tokens, count, at + 1, kMetres)) return UnitPhrase{*unit + "*m", 2};
  return std::nullopt;
}

} // namespace zu
