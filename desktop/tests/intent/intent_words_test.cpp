//===- intent_words_test.cpp - Tests of the word routines of command sentences --===//
//
// The word routines of command sentences: stems, plain numbers, phrases,
// numbers said in words with their units, their short texts (against a
// CPython table, data/intent_spoken_numbers.py), unit prefixes, symbol-like
// words and the question test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "intent/unit_words.h"
#include "intent/words.h"
#include "intent_support.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

struct SpokenNumberText {
  double value;
  const char* text;
};
#include "data/intent_spoken_numbers.inc"

// [SECTION] Stems, plain numbers and phrases

// Loose names: outer punctuation trimmed, Unicode lower case, one plural
// "s" off, six characters (not bytes) kept.
TEST(IntentWords, WordStem) {
  struct Row {
    const char* text;
    const char* stem;
  };
  const Row rows[] = {
      {"--Pipes!", "pipe"},       {"class", "class"},     {"\u03a9s", "\u03c9s"},  {"measurements", "measur"},
      {"explanation", "explan"},  {"explained", "explai"}, {"bus", "bus"},          {"Figures", "figure"},
      {"figure.", "figure"},      {"glass", "glass"},     {"inputs", "input"},     {"", ""},
      {"?!,", ""},                {"(flow)", "flow"},     {"\u00c9t\u00e9s", "\u00e9t\u00e9"},
      // Six characters of two bytes each: twelve bytes kept, no character cut.
      {"\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7", "\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6"},
      // "ß" lower-cases to itself; the stem stays whole characters.
      {"Stra\u00dfes", "stra\u00dfe"},
      // Digits are alphanumeric, superscripts too.
      {"m\u00b2", "m\u00b2"},     {"R1.", "r1"},          {"ass", "ass"},          {"asss", "asss"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(word_stem(r.text), r.stem) << r.text;
    EXPECT_TRUE(is_well_formed_utf8(word_stem(r.text))) << r.text;
  }
}

// A plain number: one optional sign, then digits and point as written, never
// "inf", a trailing point or a comma.
TEST(IntentWords, IsPlainNumber) {
  const char* yes[] = {"5", "-2.5", ".5", "+1e3", "1E-3", "0", "007", "1.e5", "12500", "3.25e+10", "-.5"};
  const char* no[] = {"5.", ".", "1e", "--5", "inf", "1,5", "R1", "", "+", "-", "nan", "Infinity", "1e+",
                      "1_000", " 5", "5 ", "0x10", "e5", "+-5", "1..2", "\u0665", "5kg"};
  for (const char* t : yes) EXPECT_TRUE(is_plain_number(t)) << t;
  for (const char* t : no) EXPECT_FALSE(is_plain_number(t)) << t;
}

// Whole lower-case words, consecutive, first match; no stems or prefixes.
TEST(IntentWords, FindPhrase) {
  struct Row {
    const char* words;
    const char* phrase;
    std::optional<std::size_t> at;
  };
  const Row rows[] = {
      {"page down please", "page down", 0}, {"scroll page down", "page down", 1}, {"pagedown", "page down", {}},
      {"Page Down", "page down", 0},       {"page", "page down", {}},            {"down page down", "page down", 1},
      {"pages down", "page down", {}},     {"", "page", {}},                     {"go home", "home", 1},
  };
  for (const Row& r : rows) EXPECT_EQ(find_phrase(clause(r.words), r.phrase), r.at) << r.words << " / " << r.phrase;
}

// [SECTION] Numbers said in words or digits

struct SpokenRow {
  const char* words;
  std::size_t start;
  std::optional<double> value;  // nothing: no number
  const char* text;
  const char* unit;  // null: no unit
  std::size_t used;
};

TEST(IntentWords, SpokenNumber) {
  const SpokenRow rows[] = {
      {"two hundred thirty five", 0, 235, "235", nullptr, 4},
      {"one thousand two hundred", 0, 1200, "1200", nullptr, 4},
      {"two point five volts", 0, 2.5, "2.5", "V", 4},
      {"three point", 0, 3, "3", nullptr, 1},
      {"a hundred", 0, 100, "100", nullptr, 2},
      {"a thousand", 0, 1000, "1000", nullptr, 2},
      {"a million ohms", 0, 1e6, "1000000", "ohm", 3},
      {"point five", 0, {}, "", nullptr, 0},
      {"hundred", 0, {}, "", nullptr, 0},
      {"one half", 0, 0.5, "0.5", nullptr, 2},
      {"half a minute", 0, 0.5, "0.5", "min", 3},
      {"a half", 1, 0.5, "0.5", nullptr, 1},
      {"a half", 0, {}, "", nullptr, 0},
      {"half past", 0, {}, "", nullptr, 0},
      {"twenty one two", 0, 23, "23", nullptr, 3},
      {"zero", 0, 0, "0", nullptr, 1},
      {"12", 0, 12, "12", nullptr, 1},
      {"+7", 0, 7, "7", nullptr, 1},
      {"1E3 Hz", 0, 1000, "1E3", "Hz", 2},
      {"-2.5 mA", 0, -2.5, "-2.5", "mA", 2},
      {"set R1 to 120 ohm", 3, 120, "120", "ohm", 2},
      {"set R1 to 120 ohm", 2, {}, "", nullptr, 0},
      {"set R1 to 120 ohm", 5, {}, "", nullptr, 0},
      {"10 %", 0, 10, "10", "%", 2},
      {"10 per cent", 0, 10, "10", "%", 3},
      {"five point two five kilohms", 0, 5.25, "5.25", "kohm", 5},
      {"one million two hundred thousand", 0, 1.2e6, "1200000", nullptr, 5},
      {"seven point nine nine ten", 0, 7.99, "7.99", nullptr, 4},
      {"wait 2 minutes", 1, 2, "2", "min", 2},
      {"5 furlongs", 0, 5, "5", nullptr, 1},
      {"1e999", 0, std::numeric_limits<double>::infinity(), "1e999", nullptr, 1},
      {"R1", 0, {}, "", nullptr, 0},
  };
  for (const SpokenRow& r : rows) {
    const Clause words = clause(r.words);
    const std::optional<SpokenNumber> n = spoken_number(words, r.start);
    if (!r.value) {
      EXPECT_EQ(n, std::nullopt) << r.words << " @" << r.start;
      continue;
    }
    ASSERT_TRUE(n.has_value()) << r.words << " @" << r.start;
    EXPECT_EQ(n->value, *r.value) << r.words;
    EXPECT_EQ(n->text, r.text) << r.words;
    EXPECT_EQ(n->unit, r.unit ? std::optional<std::string>(r.unit) : std::nullopt) << r.words;
    EXPECT_EQ(n->words, r.used) << r.words;
  }
}

// A number said in words stops after its word limit; what was read stays.
TEST(IntentWords, SpokenNumberWordLimit) {
  std::string text;
  for (std::size_t i = 0; i < kMaxNumberWords + 10; ++i) text += "one ";
  const Clause words = clause(text + "volt");
  const std::optional<SpokenNumber> n = spoken_number(words, 0);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(n->value, static_cast<double>(kMaxNumberWords));
  EXPECT_EQ(n->words, kMaxNumberWords);
  EXPECT_EQ(n->unit, std::nullopt);
}

// The short text of a number against CPython's %-formatting of the same
// rule; then the values no table can hold.
TEST(IntentWords, FormatSpokenNumber) {
  for (const SpokenNumberText& row : kSpokenNumberTexts)
    EXPECT_EQ(format_spoken_number(row.value), row.text) << std::hexfloat << row.value;
  EXPECT_EQ(format_spoken_number(0.1 + 0.2), "0.3");
  EXPECT_EQ(format_spoken_number(std::nan("")), "0");
  EXPECT_EQ(format_spoken_number(std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(format_spoken_number(-std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(format_spoken_number(-0.0), "0");
  EXPECT_EQ(format_spoken_number(0.0), "0");
}

// [SECTION] Unit words and prefixes

// The unit after a number as the question reader reads it: the engine's
// table by symbol (case kept where it names another unit), name, plural and
// prefixed name, units named in several words, rates, and the sentence's
// own lone prefixes.
TEST(IntentWords, UnitWord) {
  struct Row {
    const char* words;  // the number first, the unit after it
    const char* symbol; // null: no unit
    std::size_t used;
  };
  const Row rows[] = {
      {"120 ohm", "ohm", 1},       {"120 ohms", "ohm", 1},       {"120 \u03a9", "ohm", 1},
      {"120 \u2126", "ohm", 1},    {"2 k\u03a9", "kohm", 1},    {"2 kohms", "kohm", 1},       {"2 kilo ohms", "kohm", 2},
      {"2 k \u03a9", "kohm", 2},   {"1 M\u03a9", "M\u03a9", 1},  {"1 megohm", "Mohm", 1},
      {"1 M ohm", "Mohm", 2},      {"1 m\u03a9", "m\u03a9", 1},  {"5 Mohm", "Mohm", 1},
      {"5 mohm", "mohm", 1},       {"5 milliohms", "mohm", 1},   {"5 mA", "mA", 1},
      {"5 milliamps", "mA", 1},    {"5 MA", "mA", 1},            {"5 A", "A", 1},
      {"5 a", nullptr, 0},         {"5 nA", "nA", 1},            {"5 NA", nullptr, 0},
      {"5 \u00b5F", "uF", 1},      {"5 uF", "uF", 1},            {"10 per cent", "%", 2},
      {"10 percent", "%", 1},      {"10 %", "%", 1},             {"10 per", nullptr, 0},
      {"2 k", "k", 1},             {"2 kilo", "k", 1},           {"1.5 M", "M", 1},
      {"3 m", "m", 1},             {"5 kN", "kN", 1},            {"5 KN", "kN", 1},
      {"5 KPA", "kPa", 1},         {"3 m/s^2", "m/s^2", 1},      {"25 \u00b0C", "\u00b0C", 1},
      {"5 furlongs", nullptr, 0},  {"5 F", "F", 1},              {"5 f", nullptr, 0},
      {"5 mF", "mF", 1},           {"5 MF", "MF", 1},            {"5 H", "H", 1},
      {"5 h", "h", 1},             {"5 mW", "mW", 1},            {"5 MW", "MW", 1},
      {"5 kW", "kW", 1},           {"3 kHz", "kHz", 1},          {"3 MHz", "MHz", 1},
      {"2 minutes", "min", 1},     {"2 min", "min", 1},          {"2 s", "s", 1},
      {"90 \u00b0", "\u00b0", 1},  {"3 rad/s", "rad/s", 1},      {"4 \u00b5s", "us", 1},
      {"4 \u00b5V", "uV", 1},      {"2 henrys", "H", 1},         {"7 megaohms", "Mohm", 1},
      {"7 meg", "Mohm", 1},        {"7 kilovolts", "kV", 1},     {"7 microamperes", "uA", 1},
      // Units of the civil pages, by name and in several words.
      {"1 day", "day", 1},         {"2 days", "day", 1},         {"2 hours", "h", 1},
      {"300 feet", "ft", 1},       {"5 hectares", "ha", 1},      {"10 kilopascals", "kPa", 1},
      {"100 metres", "m", 1},      {"50 mm/h", "mm/h", 1},       {"30 degrees", "deg", 1},
      {"20 litres per second", "L/s", 3},
      {"0.02 cubic metres per second", "m^3/s", 4},
      {"18 kN per cubic metre", "kN/m^3", 4},
      {"50 millimetres per hour", "mm/h", 3},
      {"500 square metres per day", "m^2/day", 4},
      // Whole words only, and no word past the unit.
      {"2 m/weeks", nullptr, 0},   {"2 m and", "m", 1},          {"3 weeks", nullptr, 0},
      {"7 microamperess", nullptr, 0},
  };
  for (const Row& r : rows) {
    const Clause words = clause(r.words);
    const std::optional<UnitReading> u = unit_word(words, 1);
    if (r.symbol == nullptr) {
      EXPECT_EQ(u, std::nullopt) << r.words;
      continue;
    }
    ASSERT_TRUE(u.has_value()) << r.words;
    EXPECT_EQ(u->symbol, r.symbol) << r.words;
    EXPECT_EQ(u->words, r.used) << r.words;
  }
  const Clause two = clause("5 V");
  EXPECT_EQ(unit_word(two, 2), std::nullopt);
  EXPECT_EQ(unit_word(two, 99), std::nullopt);
}

// A unit symbol as the table unit it is made of and its prefix's factor.
TEST(IntentWords, SplitUnitPrefix) {
  EXPECT_EQ(split_unit_prefix("mohm"), (UnitScale{"ohm", 0.001}));
  EXPECT_EQ(split_unit_prefix("Mohm"), (UnitScale{"ohm", 1e6}));
  EXPECT_EQ(split_unit_prefix("kohm"), (UnitScale{"ohm", 1000}));
  EXPECT_EQ(split_unit_prefix("pF"), (UnitScale{"F", 1e-12}));
  EXPECT_EQ(split_unit_prefix("GHz"), (UnitScale{"Hz", 1e9}));
  EXPECT_EQ(split_unit_prefix("s"), (UnitScale{"s", 1}));
  EXPECT_EQ(split_unit_prefix("rad"), (UnitScale{"rad", 1}));
  EXPECT_EQ(split_unit_prefix("MV"), (UnitScale{"V", 1e6}));
  EXPECT_EQ(split_unit_prefix("mm"), (UnitScale{"m", 0.001}));
  EXPECT_EQ(split_unit_prefix("\u00b5F"), (UnitScale{"F", 1e-6}));
  EXPECT_EQ(split_unit_prefix("kPa"), (UnitScale{"Pa", 1000}));
  EXPECT_EQ(split_unit_prefix("kg"), (UnitScale{"kg", 1}));
  EXPECT_EQ(split_unit_prefix("h"), (UnitScale{"h", 1}));
  // The hour and the day take no prefix; compound units and the degree are
  // no table unit with a prefix.
  for (const char* s : {"kh", "kday", "", "v", "OHM", "uF ", "m^3/s", "kN/m^3", "deg", "x"})
    EXPECT_EQ(split_unit_prefix(s), std::nullopt) << s;
}

// [SECTION] Symbol-like words and the question test

TEST(IntentWords, SymbolLikeWords) {
  const std::vector<Clause> clauses = {clause("set R1 VCC RC"), clause("and Q2 h_1"),
                                       clause("V Hz kHz MHz R-1 Resistor KN 1R Rc ABCDEFG")};
  EXPECT_EQ(symbol_like_words(clauses), (std::vector<std::string>{"R1", "VCC", "RC", "Q2", "h_1"}));
  EXPECT_TRUE(symbol_like_words({}).empty());
}

TEST(IntentWords, LooksLikeQuestion) {
  struct Row {
    const char* words;
    bool question;
  };
  const Row rows[] = {
      {"how fast does water flow in a 2 m wide channel", true},
      {"open the search page", false},
      {"R1 = 5", false},
      {"q = 5 in the pipe", true},
      {"", false},
      // A quantity with a unit among three words with letters.
      {"flow for 2 m width", true},
      // "%" is no quantity.
      {"flow for 2 % width", false},
      // A question mark with more than three words with letters.
      {"flow rate of this ?", true},
      {"flow rate ?", false},
      // A window word turns any sentence away.
      {"how fast does the figure change with 2 m", false},
      {"what is the velocity", true},
      {"what velocity", false},
  };
  for (const Row& r : rows) EXPECT_EQ(looks_like_question(clause(r.words)), r.question) << r.words;
}

} // namespace
} // namespace zu::desktop::intent
