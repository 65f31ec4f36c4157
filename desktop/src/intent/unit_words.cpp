#include "intent/unit_words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace zu::desktop::intent {
namespace {

// How an entry's word becomes a unit.
enum class Rule : std::uint8_t {
  Fixed,      // always its symbol
  OnlyTyped,  // its symbol only when typed exactly so ("A" is amperes, "a" is not)
  Prefix,     // "k", "kilo": kilohms before an ohm word, else the lone prefix
  LetterM,    // "M" is mega (megohms before an ohm word), "m" metres
  OhmSign,    // "mω": megohms, except typed "mΩ", which reads as nothing
  OhmCase,    // "mohm": megohms with a capital "M", else milliohms
  Per,        // "per cent"
  AsTyped,    // the word is its own symbol, as typed ("kN", "KPA")
};

struct UnitEntry {
  std::string_view word;  // lower case
  std::string_view symbol;
  Rule rule = Rule::Fixed;
};

// Every unit word. The micro sign "µ" (U+00B5) is a unit prefix here; the
// Greek letter mu (U+03BC) is not.
constexpr std::array kUnitWords{
    UnitEntry{"ohm", "ohm"}, UnitEntry{"ohms", "ohm"}, UnitEntry{"\u03c9", "ohm"},
    UnitEntry{"kohm", "kohm"}, UnitEntry{"kohms", "kohm"}, UnitEntry{"kilohm", "kohm"}, UnitEntry{"kilohms", "kohm"},
    UnitEntry{"kiloohm", "kohm"}, UnitEntry{"kiloohms", "kohm"}, UnitEntry{"k\u03c9", "kohm"},
    UnitEntry{"meg", "Mohm"}, UnitEntry{"megohm", "Mohm"}, UnitEntry{"megohms", "Mohm"}, UnitEntry{"megaohm", "Mohm"},
    UnitEntry{"megaohms", "Mohm"},
    UnitEntry{"milliohm", "mohm"}, UnitEntry{"milliohms", "mohm"},
    UnitEntry{"v", "V"}, UnitEntry{"volt", "V"}, UnitEntry{"volts", "V"},
    UnitEntry{"mv", "mV"}, UnitEntry{"millivolt", "mV"}, UnitEntry{"millivolts", "mV"},
    UnitEntry{"kv", "kV"}, UnitEntry{"kilovolt", "kV"}, UnitEntry{"kilovolts", "kV"},
    UnitEntry{"uv", "uV"}, UnitEntry{"\u00b5v", "uV"}, UnitEntry{"microvolt", "uV"}, UnitEntry{"microvolts", "uV"},
    UnitEntry{"amp", "A"}, UnitEntry{"amps", "A"}, UnitEntry{"ampere", "A"}, UnitEntry{"amperes", "A"},
    UnitEntry{"ma", "mA"}, UnitEntry{"milliamp", "mA"}, UnitEntry{"milliamps", "mA"}, UnitEntry{"milliampere", "mA"},
    UnitEntry{"milliamperes", "mA"},
    UnitEntry{"ua", "uA"}, UnitEntry{"\u00b5a", "uA"}, UnitEntry{"microamp", "uA"}, UnitEntry{"microamps", "uA"},
    UnitEntry{"microampere", "uA"}, UnitEntry{"microamperes", "uA"},
    UnitEntry{"farad", "F"}, UnitEntry{"farads", "F"},
    UnitEntry{"uf", "uF"}, UnitEntry{"\u00b5f", "uF"}, UnitEntry{"microfarad", "uF"}, UnitEntry{"microfarads", "uF"},
    UnitEntry{"nf", "nF"}, UnitEntry{"nanofarad", "nF"}, UnitEntry{"nanofarads", "nF"},
    UnitEntry{"pf", "pF"}, UnitEntry{"picofarad", "pF"}, UnitEntry{"picofarads", "pF"},
    UnitEntry{"henry", "H"}, UnitEntry{"henries", "H"}, UnitEntry{"henrys", "H"},
    UnitEntry{"mh", "mH"}, UnitEntry{"millihenry", "mH"}, UnitEntry{"millihenries", "mH"},
    UnitEntry{"millihenrys", "mH"},
    UnitEntry{"uh", "uH"}, UnitEntry{"\u00b5h", "uH"}, UnitEntry{"microhenry", "uH"}, UnitEntry{"microhenries", "uH"},
    UnitEntry{"hz", "Hz"}, UnitEntry{"hertz", "Hz"},
    UnitEntry{"khz", "kHz"}, UnitEntry{"kilohertz", "kHz"},
    UnitEntry{"mhz", "MHz"}, UnitEntry{"megahertz", "MHz"},
    UnitEntry{"ghz", "GHz"}, UnitEntry{"gigahertz", "GHz"},
    UnitEntry{"w", "W"}, UnitEntry{"watt", "W"}, UnitEntry{"watts", "W"},
    UnitEntry{"milliwatt", "mW"}, UnitEntry{"milliwatts", "mW"},
    UnitEntry{"kw", "kW"}, UnitEntry{"kilowatt", "kW"}, UnitEntry{"kilowatts", "kW"},
    UnitEntry{"s", "s"}, UnitEntry{"sec", "s"}, UnitEntry{"secs", "s"}, UnitEntry{"second", "s"},
    UnitEntry{"seconds", "s"},
    UnitEntry{"ms", "ms"}, UnitEntry{"msec", "ms"}, UnitEntry{"millisecond", "ms"}, UnitEntry{"milliseconds", "ms"},
    UnitEntry{"us", "us"}, UnitEntry{"\u00b5s", "us"}, UnitEntry{"microsecond", "us"},
    UnitEntry{"microseconds", "us"},
    UnitEntry{"ns", "ns"}, UnitEntry{"nanosecond", "ns"}, UnitEntry{"nanoseconds", "ns"},
    // "wait 2 minutes" waits two minutes: without these rows "m" or nothing
    // would be read and the wait would be two seconds.
    UnitEntry{"min", "min"}, UnitEntry{"mins", "min"}, UnitEntry{"minute", "min"}, UnitEntry{"minutes", "min"},
    UnitEntry{"deg", "deg"}, UnitEntry{"degree", "deg"}, UnitEntry{"degrees", "deg"}, UnitEntry{"\u00b0", "deg"},
    UnitEntry{"rad", "rad"}, UnitEntry{"radian", "rad"}, UnitEntry{"radians", "rad"},
    UnitEntry{"rad/s", "rad/s"},
    UnitEntry{"%", "%"}, UnitEntry{"percent", "%"},
    UnitEntry{"a", "A", Rule::OnlyTyped}, UnitEntry{"na", "nA", Rule::OnlyTyped},
    UnitEntry{"f", "F", Rule::OnlyTyped}, UnitEntry{"mf", "mF", Rule::OnlyTyped},
    UnitEntry{"h", "H", Rule::OnlyTyped}, UnitEntry{"mw", "mW", Rule::OnlyTyped}, UnitEntry{"k", "k", Rule::Prefix},
    UnitEntry{"kilo", "k", Rule::Prefix}, UnitEntry{"m", "m", Rule::LetterM},
    UnitEntry{"m\u03c9", "Mohm", Rule::OhmSign}, UnitEntry{"mohm", "mohm", Rule::OhmCase},
    UnitEntry{"mohms", "mohm", Rule::OhmCase}, UnitEntry{"per", "%", Rule::Per},
    UnitEntry{"g", "", Rule::AsTyped}, UnitEntry{"j", "", Rule::AsTyped}, UnitEntry{"l", "", Rule::AsTyped},
    UnitEntry{"n", "", Rule::AsTyped}, UnitEntry{"kg", "", Rule::AsTyped}, UnitEntry{"mg", "", Rule::AsTyped},
    UnitEntry{"km", "", Rule::AsTyped}, UnitEntry{"cm", "", Rule::AsTyped}, UnitEntry{"mm", "", Rule::AsTyped},
    UnitEntry{"kn", "", Rule::AsTyped}, UnitEntry{"kj", "", Rule::AsTyped}, UnitEntry{"mj", "", Rule::AsTyped},
    UnitEntry{"pa", "", Rule::AsTyped}, UnitEntry{"ml", "", Rule::AsTyped}, UnitEntry{"ev", "", Rule::AsTyped},
    UnitEntry{"nm", "", Rule::AsTyped}, UnitEntry{"lb", "", Rule::AsTyped}, UnitEntry{"ft", "", Rule::AsTyped},
    UnitEntry{"m/s", "", Rule::AsTyped}, UnitEntry{"mph", "", Rule::AsTyped}, UnitEntry{"kpa", "", Rule::AsTyped},
    UnitEntry{"mpa", "", Rule::AsTyped}, UnitEntry{"bar", "", Rule::AsTyped}, UnitEntry{"atm", "", Rule::AsTyped},
    UnitEntry{"\u00b0c", "", Rule::AsTyped}, UnitEntry{"\u00b0f", "", Rule::AsTyped},
    UnitEntry{"mol", "", Rule::AsTyped}, UnitEntry{"kev", "", Rule::AsTyped}, UnitEntry{"mev", "", Rule::AsTyped},
    UnitEntry{"rpm", "", Rule::AsTyped}, UnitEntry{"cal", "", Rule::AsTyped}, UnitEntry{"kwh", "", Rule::AsTyped},
    UnitEntry{"m/s2", "", Rule::AsTyped}, UnitEntry{"km/h", "", Rule::AsTyped}, UnitEntry{"kcal", "", Rule::AsTyped},
    UnitEntry{"m/s^2", "", Rule::AsTyped},
};

// Sorted by word for one binary search per word: every word after a number
// is looked up, and the question test asks at every unit word of a clause.
constexpr auto kUnitWordsSorted = [] {
  auto sorted = kUnitWords;
  std::sort(sorted.begin(), sorted.end(), [](const UnitEntry& a, const UnitEntry& b) { return a.word < b.word; });
  return sorted;
}();

static_assert(
    [] {
      for (std::size_t i = 1; i < kUnitWordsSorted.size(); ++i)
        if (kUnitWordsSorted[i - 1].word == kUnitWordsSorted[i].word) return false;
      return true;
    }(),
    "each unit word has one entry");

constexpr std::size_t kLongestUnitWord = 12;

UnitReading unit_reading(std::string_view symbol, std::size_t words = 1) { return {std::string(symbol), words}; }

// "ohm", "ohms" or the ohm sign (lower-cased, "ω") after a prefix word.
bool ohm_word_at(Words words, std::size_t position) {
  if (position >= words.size()) return false;
  const std::string_view w = words[position].lower;
  return w == "ohm" || w == "ohms" || w == "\u03c9";
}

} // namespace

std::optional<UnitReading> unit_word(Words words, std::size_t position) {
  if (position >= words.size()) return std::nullopt;
  const std::string_view lower = words[position].lower;
  const std::string_view typed = words[position].typed;
  if (lower.size() > kLongestUnitWord) return std::nullopt;
  const auto* entry = std::lower_bound(kUnitWordsSorted.begin(), kUnitWordsSorted.end(), lower,
                                       [](const UnitEntry& e, std::string_view w) { return e.word < w; });
  if (entry == kUnitWordsSorted.end() || entry->word != lower) return std::nullopt;

  switch (entry->rule) {
  case Rule::Fixed: return unit_reading(entry->symbol);
  case Rule::OnlyTyped:
    if (typed != entry->symbol) return std::nullopt;
    return unit_reading(entry->symbol);
  case Rule::Prefix: return ohm_word_at(words, position + 1) ? unit_reading("kohm", 2) : unit_reading("k");
  case Rule::LetterM:
    if (typed == "M") return ohm_word_at(words, position + 1) ? unit_reading("Mohm", 2) : unit_reading("M");
    if (typed == "m") return unit_reading("m");
    return std::nullopt;
  case Rule::OhmSign:
    // "mΩ" as typed is left unread: milli or mega cannot be told apart once
    // the case is folded, and a guess would be off by 10^9.
    if (typed == "m\u03a9") return std::nullopt;
    return unit_reading(entry->symbol);
  case Rule::OhmCase: return unit_reading(typed.starts_with('M') ? "Mohm" : "mohm");
  case Rule::Per:
    if (position + 1 < words.size() && words[position + 1].lower == "cent") return unit_reading("%", 2);
    return std::nullopt;
  case Rule::AsTyped: return unit_reading(typed);
  }
  return std::nullopt;
}

} // namespace zu::desktop::intent
