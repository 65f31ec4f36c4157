//===- units_test.cpp - Tests of reading units and converting them to SI --===//

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "zu/engine/units.h"

namespace zu {
namespace {

Dimension D(std::initializer_list<Rational64> e) {
  Dimension d;
  std::size_t i = 0;
  for (auto r : e) d.exp[i++] = r;
  return d;
}

const Dimension kPressure = D({{1, 1}, {-1, 1}, {-2, 1}});
const Dimension kEnergy = D({{1, 1}, {2, 1}, {-2, 1}});

std::string message_of(std::string_view text) {
  auto r = parse_quantity(text);
  return r.ok() ? "ok" : r.message();
}

// Texts that read, with their scale, offset and dimension.
TEST(Units, Reads) {
  const Dimension angle = D({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}});
  const Dimension kelvin = D({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}});
  const Dimension length = D({{0, 1}, {1, 1}});
  const Dimension volume = D({{0, 1}, {3, 1}});
  const Dimension half_length = D({{0, 1}, {1, 2}});
  struct Row {
    const char* text;
    double scale;
    double offset;
    Dimension dim;
  } rows[] = {
      {"kN/m^2", 1000, 0, kPressure},
      {"kN/m\xC2\xB2", 1000, 0, kPressure},
      {"kN/m**2", 1000, 0, kPressure},
      {"N\xC2\xB7m", 1, 0, kEnergy},
      {"N\xE2\x8B\x85m", 1, 0, kEnergy},
      {"N*m", 1, 0, kEnergy},
      {"m^2", 1, 0, D({{0, 1}, {2, 1}})},
      {"1/s", 1, 0, D({{0, 1}, {0, 1}, {-1, 1}})},
      {"1", 1, 0, Dimension{}},
      {"kg/m/s", 1, 0, D({{1, 1}, {-1, 1}, {-1, 1}})},
      {"m/s*kg", 1, 0, D({{1, 1}, {1, 1}, {-1, 1}})},
      {"(m/s)^2", 1, 0, D({{0, 1}, {2, 1}, {-2, 1}})},
      {"m^0.5", 1, 0, half_length},
      {"m^(1/2)", 1, 0, half_length},
      {"m^( 1 / 2 )", 1, 0, half_length},
      {"m ^2", 1, 0, D({{0, 1}, {2, 1}})},
      {"m^(-1/2)", 1, 0, D({{0, 1}, {-1, 2}})},
      {"m^\xE2\x88\x92" "1", 1, 0, D({{0, 1}, {-1, 1}})},  // minus sign
      {"\xC2\xB0" "C", 1, 273.15, kelvin},
      {"(\xC2\xB0" "C)", 1, 273.15, kelvin},
      {"degC", 1, 273.15, kelvin},
      {"1/K", 1, 0, D({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {-1, 1}})},
      {"\xC2\xB0", 0.017453292519943295, 0, angle},
      {"deg", 0.017453292519943295, 0, angle},
      {"rev", 6.283185307179586, 0, angle},
      {"rpm", 0.10471975511965977, 0, D({{0, 1}, {0, 1}, {-1, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}})},
      {"mm", 0.001, 0, length},
      {"ms", 0.001, 0, D({{0, 1}, {0, 1}, {1, 1}})},
      {"km", 1000, 0, length},
      {"kPa", 1000, 0, kPressure},
      {"MPa", 1e6, 0, kPressure},
      {"GPa", 1e9, 0, kPressure},
      {"kWh", 3.6e6, 0, kEnergy},
      {"kcal", 4184, 0, kEnergy},
      {"mbar", 100, 0, kPressure},
      {"mL", 1e-6, 0, volume},
      {"Mg", 1000, 0, D({{1, 1}})},
      {"\xC2\xB5m", 1e-6, 0, length},
      {"\xCE\xBCm", 1e-6, 0, length},
      {"um", 1e-6, 0, length},
      {"k\xCE\xA9", 1000, 0, D({{1, 1}, {2, 1}, {-3, 1}, {-2, 1}})},
      {"min", 60, 0, D({{0, 1}, {0, 1}, {1, 1}})},
      {"mol", 1, 0, D({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}})},
      {"cd", 1, 0, D({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}})},
      {"mmHg", 133.322387415, 0, kPressure},
      {"%", 0.01, 0, Dimension{}},
      {"L/s", 0.001, 0, D({{0, 1}, {3, 1}, {-1, 1}})},
      {"  m  ", 1, 0, length},
      // Days and hectares, as the model's own texts write them.
      {"d", 86400, 0, D({{0, 1}, {0, 1}, {1, 1}})},
      {"m/d", 1.0 / 86400, 0, D({{0, 1}, {1, 1}, {-1, 1}})},
      {"m^3/d", 1.0 / 86400, 0, D({{0, 1}, {3, 1}, {-1, 1}})},
      {"ha", 1e4, 0, D({{0, 1}, {2, 1}})},
      // A power written as digits after its symbol.
      {"m2", 1, 0, D({{0, 1}, {2, 1}})},
      {"m3", 1, 0, volume},
      {"km2", 1e6, 0, D({{0, 1}, {2, 1}})},
      {"mm2", 1e-6, 0, D({{0, 1}, {2, 1}})},
      {"m3/s", 1, 0, D({{0, 1}, {3, 1}, {-1, 1}})},
      {"m2/s", 1, 0, D({{0, 1}, {2, 1}, {-1, 1}})},
      {"kN/m3", 1000, 0, D({{1, 1}, {-2, 1}, {-2, 1}})},
      {"m3/d", 1.0 / 86400, 0, D({{0, 1}, {3, 1}, {-1, 1}})},
      {"m/s2", 1, 0, D({{0, 1}, {1, 1}, {-2, 1}})},
      {"1/m2", 1, 0, D({{0, 1}, {-2, 1}})},
      {"(m3/s)", 1, 0, D({{0, 1}, {3, 1}, {-1, 1}})},
      {"m12", 1, 0, D({{0, 1}, {12, 1}})},
  };
  for (const auto& r : rows) {
    auto got = parse_quantity(r.text);
    ASSERT_TRUE(got.ok()) << r.text << ": " << got.message();
    const Unit& u = got.value();
    EXPECT_DOUBLE_EQ(u.scale, r.scale) << r.text;
    EXPECT_EQ(u.offset, r.offset) << r.text;
    EXPECT_TRUE(u.dimension == r.dim) << r.text;
  }
}

TEST(Units, Refusals) {
  struct Row {
    const char* text;
    const char* message;
  } rows[] = {
      {"N m", "not a unit: N m"},
      {"kg m^-3", "not a unit: kg m^-3"},
      {"kg.m", "not a unit: kg.m"},
      {"1s", "not a unit: 1s"},
      // A digit power counts as the factor's one power; it begins with 1 to 9
      // and stands right after its symbol.
      {"m2^3", "not a unit: m2^3"},
      {"m^23", "ok"},
      {"m0", "not a unit: m0"},
      {"m 2", "not a unit: m 2"},
      {"m2.5", "not a unit: m2.5"},
      {"2m", "not a unit: 2m"},
      {"\xC2\xB0" "C2", "an offset unit cannot be raised to a power"},
      {"md", "unknown unit: md"},
      {"kha", "unknown unit: kha"},
      {"10/s", "not a unit: 10/s"},
      {"1.5", "not a unit: 1.5"},
      {"m^2^3", "not a unit: m^2^3"},
      {"m^(0.5)", "not a unit: m^(0.5)"},
      {"m^+1", "not a unit: m^+1"},
      {"m^ 2", "not a unit: m^ 2"},
      {"m^1/2", "not a unit: m^1/2"},
      {"(m/s", "unbalanced parenthesis"},
      {"m/s)", "not a unit: m/s)"},
      {"\xC2\xB0" "C/s", "an offset unit cannot be combined with another unit"},
      {"1/\xC2\xB0" "C", "an offset unit cannot be combined with another unit"},
      {"\xC2\xB0" "C*m", "an offset unit cannot be combined with another unit"},
      {"\xC2\xB0" "C^2", "an offset unit cannot be raised to a power"},
      {"mdeg", "unknown unit: mdeg"},
      {"mkg", "unknown unit: mkg"},
      {"kNm", "unknown unit: kNm"},
      {"kt", "unknown unit: kt"},
      {"mcd", "unknown unit: mcd"},
      {"khr", "unknown unit: khr"},
      {"dm", "unknown unit: dm"},
      {"hPa", "unknown unit: hPa"},
      {"TW", "unknown unit: TW"},
      {"in", "unknown unit: in"},
      {"lb", "unknown unit: lb"},
      {"psi", "unknown unit: psi"},
      {"\xC2\xB0" "F", "unknown unit: \xC2\xB0" "F"},
      {"degF", "unknown unit: degF"},
      {"k\xE2\x84\xA6", "not a unit: k\xE2\x84\xA6"},  // the ohm sign is not a unit character
      {"", "empty or oversized unit"},
      {" \t ", "empty or oversized unit"},
      {"m*", "not a unit: m*"},
      {"*m", "not a unit: *m"},
      {"()", "not a unit: ()"},
      {"m/", "not a unit: m/"},
      {"m^99999999999999999999", "not a unit: m^99999999999999999999"},
  };
  for (const auto& r : rows) EXPECT_EQ(message_of(r.text), r.message) << r.text;
}

TEST(Units, LengthLimitCountsCharactersAfterNormalising) {
  std::string sixty = "mm";
  for (int i = 0; i < 29; ++i) sixty += "*m";
  ASSERT_EQ(sixty.size(), 60u);
  EXPECT_EQ(message_of(sixty), "ok");
  EXPECT_EQ(message_of("m" + sixty), "empty or oversized unit");
  EXPECT_EQ(message_of("  " + sixty + "\t"), "ok");  // blanks are trimmed before counting
  // 'm\u00b2' counts as three characters once normalised: 60 typed, 61 read.
  std::string squared = "m";
  for (int i = 0; i < 28; ++i) squared += "*m";
  squared += "*m\xC2\xB2";
  EXPECT_EQ(message_of(squared), "empty or oversized unit");
  EXPECT_EQ(message_of(squared.substr(2)), "ok");  // 58 typed, 59 read
}

TEST(Units, ConversionToSi) {
  auto c = parse_quantity("degC").value();
  EXPECT_DOUBLE_EQ(to_si(20, c, false), 293.15);
  EXPECT_EQ(to_si(20, c, true), 20);
  auto lps = parse_quantity("L/s").value();
  EXPECT_DOUBLE_EQ(to_si(6, lps, false), 0.006);
  auto kpa = parse_quantity("kN/m^2").value();
  EXPECT_EQ(to_si(5, kpa, false), 5000);
}

TEST(Units, RationalTexts) {
  struct Row {
    const char* text;
    std::int64_t num, den;  // den 0: no result
  } rows[] = {
      {"2", 2, 1},      {"-3", -3, 1},    {"1/2", 1, 2},         {"0.5", 1, 2},      {" -1 / 2 ", -1, 2},
      {"-1.5", -3, 2},  {".5", 1, 2},     {"5.", 5, 1},          {"2/-4", -1, 2},    {"1/0", 0, 0},
      {"x", 0, 0},      {"", 0, 0},       {".", 0, 0},           {"1.2.3", 0, 0},    {"+2", 2, 1},
      {"9223372036854775808", 0, 0},      {"-9223372036854775808", INT64_MIN, 1},
      {"0.1234567890123456789", 0, 0},    {"--1.5", -3, 2},      {"4/6", 2, 3},      {"0", 0, 1},
      // White_Space of any script is trimmed around each part; an ill-formed
      // byte is a character of its own and reads as no number.
      {"\xE3\x80\x80" "1/2\xC2\xA0", 1, 2},   {"\xE2\x80\x83" "3\xE2\x80\x83/\xE2\x80\x83" "4", 3, 4},
      {"\xC0\x80" "1", 0, 0},           {"1\xE2\x80", 0, 0},
  };
  for (const auto& r : rows) {
    auto q = parse_rational_text(r.text);
    if (r.den == 0) {
      EXPECT_FALSE(q.has_value()) << r.text;
    } else {
      ASSERT_TRUE(q.has_value()) << r.text;
      EXPECT_EQ(q->num, r.num) << r.text;
      EXPECT_EQ(q->den, r.den) << r.text;
    }
  }
}

// No text of any shape stops the program: random byte soup only gives messages.
TEST(Units, ArbitraryTextNeverCrashes) {
  const char alphabet[] = "mkgsN/*^()1-.0 2\xC2\xB0\xB2\xCE\xA9%_Pa";
  std::uint64_t state = 12345;
  for (int i = 0; i < 5000; ++i) {
    std::string s;
    int len = static_cast<int>(state % 20);
    for (int k = 0; k < len; ++k) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      s += alphabet[(state >> 33) % (sizeof alphabet - 1)];
    }
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    (void)parse_quantity(s);
  }
}

// Pieces of the forms engineers write ("m3/s", "kN/m3", "m/d", "ha") mixed
// with hostile ones (long digit powers, stray marks, offsets, bytes that are
// no UTF-8): every text reads as a unit or is refused with one of the known
// messages, and a text that reads is refused by nothing of its own pieces:
// its scale is positive, and its text with a digit power written "^N"
// instead reads as the same unit.
TEST(Units, UnitTextFuzz) {
  const char* const pieces[] = {
      "m",   "m2",  "m3",  "km2", "mm",  "s",   "d",   "day", "h",     "min",  "ha",   "kN",   "N",   "Pa",  "kPa",
      "L",   "t",   "g",   "K",   ("\xC2\xB0" "C"), "\xC2\xB0", "deg", "rad", "%",  "1",  "/",    "/",    "*",   "(",   ")",
      "^2",  "^-1", "^0.5", "^(1/3)", "2",  "0",   "99999999999999999999", "9",   " ",  "\xC2\xB2", "\xC2\xB3",
      "\xE2\x88\x92", "**", ".", "_", "\xFF", "\xCE\xBC", "\xCE\xA9", "ohm", "x", "=", ":",
  };
  const std::vector<std::string> messages = {"empty or oversized unit", "not a unit: ", "unknown unit: ",
                                             "unbalanced parenthesis",
                                             "an offset unit cannot be combined with another unit",
                                             "an offset unit cannot be raised to a power"};
  std::uint64_t state = 20261214;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  std::size_t read = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const std::size_t count = 1 + next() % 6;
    for (std::size_t k = 0; k < count; ++k) text += pieces[next() % std::size(pieces)];
    const auto r = parse_quantity(text);
    if (!r.ok()) {
      bool known = false;
      for (const std::string& m : messages) known = known || r.message().starts_with(m);
      EXPECT_TRUE(known) << text << ": " << r.message();
      continue;
    }
    ++read;
    const Unit& u = r.value();
    EXPECT_FALSE(u.scale <= 0) << text;  // positive, or an overflow to infinity
    // "m3" reads as "m^3": the same text with the digit powers marked.
    std::string marked;
    for (std::size_t k = 0; k < text.size(); ++k) {
      const bool after_letter = k > 0 && ((text[k - 1] >= 'a' && text[k - 1] <= 'z') ||
                                          (text[k - 1] >= 'A' && text[k - 1] <= 'Z'));
      if (after_letter && text[k] >= '1' && text[k] <= '9') marked += '^';
      marked += text[k];
    }
    if (marked != text && marked.find("^^") == std::string::npos) {
      const auto again = parse_quantity(marked);
      if (again.ok()) {
        EXPECT_TRUE(again.value().dimension == u.dimension) << text << " / " << marked;
        EXPECT_EQ(again.value().scale, u.scale) << text << " / " << marked;
      } else {
        ADD_FAILURE() << text << " reads but " << marked << " does not: " << again.message();
      }
    }
  }
  EXPECT_GT(read, 500u);  // the mixture reaches the reader's successes, not only its refusals
}

}  // namespace
// A unit read again, from the thread's memo or after the memo started
// afresh, is the unit read the first time: scale, offset, dimension or the
// refusal text, bit for bit.
TEST(Units, ReadingAgainGivesTheSameUnit) {
  auto text_of = [](const TextResult<Unit>& r) {
    if (!r.ok()) return "refused " + r.message();
    const Unit& u = r.value();
    std::string out = std::to_string(std::bit_cast<std::uint64_t>(u.scale)) + " " +
                      std::to_string(std::bit_cast<std::uint64_t>(u.offset));
    for (const Rational64& e : u.dimension.exp) out += " " + std::to_string(e.num) + "/" + std::to_string(e.den);
    return out;
  };
  std::vector<std::string> texts = {"m", "m^3/s", "kN/m\u00b2", "degC", "", "  ", "m**2", "not a unit", "km/h"};
  for (int k = 0; k < 600; ++k) texts.push_back("m^" + std::to_string(k % 7) + "/s^" + std::to_string(k));
  std::vector<std::string> first;
  for (const std::string& t : texts) first.push_back(text_of(parse_quantity(t)));
  for (int round = 0; round < 2; ++round)
    for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(text_of(parse_quantity(texts[k])), first[k]) << texts[k];
  EXPECT_EQ(first[0], text_of(parse_quantity(std::string("m"))));
  EXPECT_NE(first[0], first[1]);
}

}  // namespace zu
