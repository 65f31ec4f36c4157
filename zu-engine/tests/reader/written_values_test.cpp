//===- written_values_test.cpp - Tests of units and lists written in a question --===//
//
// Units written after a number and lists written in a question.
#include "zu/reader/written_values.h"

#include <gtest/gtest.h>

#include "base/test_json.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "zu/base/num.h"
#include "zu/base/utf8.h"
#include "zu/reader/index.h"

namespace zu {
namespace {

TEST(ReaderUnits, UnitAfterNumber) {
  const struct {
    const char* text;
    std::size_t index;   // of the number token
    const char* unit;    // null: no unit
    std::size_t tokens;  // taken by the unit
  } cases[] = {
      {"Q = 6 m^3/s", 2, "m^3/s", 5},  // tries "m", "m^3", "m^3/s"
      {"6 m^3/s.", 0, "m^3/s", 5},
      {"2 m / s", 0, "m", 1},  // "/" is spaced
      {"2 m/ s", 0, "m", 1},
      {"3 m long", 0, "m", 1},
      {"9.81 m/s^2", 0, "m/s^2", 5},
      {"7 m^", 0, "m", 1},    // "m^" is incomplete and never tried
      {"2 m(", 0, "m", 1},
      {"2 m-", 0, "m", 1},
      {"1 m*m*m*m*m", 0, "m*m*m*m", 7},  // seven tokens at most
      {"2 kN/m\u00B2", 0, "kN/m\u00B2", 3},
      {"5 %", 0, "%", 1},  // "%" and "°" may stand after a space
      {"5%", 0, "%", 1},
      {"30\u00B0", 0, "\u00B0", 1},
      {"30 \u00B0C", 0, "\u00B0C", 2},
      {"10 degC", 0, "degC", 1},
      {"flow 5", 1, nullptr, 0},        // the last token
      {"5 [1, 2] m", 0, nullptr, 0},    // a list
      {"5 6 m", 0, nullptr, 0},         // a number first
      {"5 / s", 0, nullptr, 0},         // a symbol other than % and ° first
      {"5 (m/s)^2", 0, nullptr, 0},
      {"5 apples", 0, nullptr, 0},      // no text parses
      {"5 m2", 0, "m2", 1},           // a digit power
      {"5 m3/s", 0, "m3/s", 3},
      {"18 kN/m3", 0, "kN/m3", 3},
      {"10 m/d", 0, "m/d", 3},          // the day
      {"2 ha", 0, "ha", 1},
      // A symbol followed by "=" or ":" names the next statement.
      {"n=0.013 S=0.001", 2, nullptr, 0},
      {"e0=0.85 H=5m", 2, nullptr, 0},
      {"dtheta=0.3 t=1.5h", 2, nullptr, 0},
      {"C=0.5 A: 10 ha", 2, nullptr, 0},
      {"H = 2 m: what is the depth", 2, "m", 1},  // ":" before words ends a clause
      {"A=10 ha C=0.5", 2, "ha", 1},
      {"Q = 6 m/s=2", 2, "m", 1},       // "s" names a statement; "m/" alone is incomplete
      // Rates per unit of time, written "/h" or "1/h", read as "1/h".
      {"k=2/h", 2, "1/h", 2},
      {"k = 2 1/h and", 2, "1/h", 3},
      {"k = 0.08 /min", 2, "1/min", 2},
      {"k = 2 /fortnight", 2, nullptr, 0},  // no unit of that name
      {"5 1 /h", 0, nullptr, 0},            // "/" spaced after the 1
      {"5 1/2", 0, nullptr, 0},
      {"5 / h", 0, nullptr, 0},
      {"5 m", 9, nullptr, 0},           // past the end
  };
  for (const auto& c : cases) {
    const std::vector<Token> t = tokenize_question(c.text);
    const std::optional<UnitReading> u = read_unit_after(t, t.size(), c.index);
    if (!c.unit) {
      EXPECT_FALSE(u.has_value()) << c.text << " read " << u->unit_text;
      continue;
    }
    ASSERT_TRUE(u.has_value()) << c.text;
    EXPECT_EQ(u->unit_text, c.unit) << c.text;
    EXPECT_EQ(u->token_count, c.tokens) << c.text;
  }
}

TEST(ReaderUnits, CountBoundsTheTokensLookedAt) {
  const std::vector<Token> t = tokenize_question("6 m^3/s");
  const std::optional<UnitReading> u = read_unit_after(t, 3, 0);
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->unit_text, "m");
  EXPECT_FALSE(read_unit_after(t, 1, 0).has_value());
  const std::optional<UnitReading> all = read_unit_after(t, 99, 0);  // more than there are
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->unit_text, "m^3/s");
  EXPECT_DOUBLE_EQ(all->unit.scale, 1.0);
  const std::optional<UnitReading> pct = read_unit_after(tokenize_question("5 %"), 2, 0);
  ASSERT_TRUE(pct.has_value());
  EXPECT_DOUBLE_EQ(pct->unit.scale, 0.01);
}

// Units written as words, read as the table's symbols; the scale is the SI
// value of one such unit, by hand (an hour 3600 s, a Julian year 31557600 s,
// a foot 0.3048 m, a degree pi/180 rad).
TEST(ReaderUnits, UnitsWrittenInWords) {
  const struct {
    const char* text;
    const char* unit;    // null: no unit
    std::size_t tokens;  // taken by the unit
    double scale;
  } cases[] = {
      {"2 days", "day", 1, 86400.0},
      {"2 Days", "day", 1, 86400.0},
      {"48 hours", "h", 1, 3600.0},
      {"48 hrs", "h", 1, 3600.0},
      {"30 seconds", "s", 1, 1.0},
      {"30 secs", "s", 1, 1.0},
      {"5 minutes", "min", 1, 60.0},
      {"5 mins", "min", 1, 60.0},
      {"1 year", "yr", 1, 31557600.0},
      {"3 yrs", "yr", 1, 31557600.0},
      {"30 degrees", "deg", 1, 0.017453292519943295},
      {"4 feet", "ft", 1, 0.3048},
      {"1 foot", "ft", 1, 0.3048},
      {"3 metres", "m", 1, 1.0},
      {"3 meters", "m", 1, 1.0},
      {"250 millimetres", "mm", 1, 0.001},
      {"1.5 kilometers", "km", 1, 1000.0},
      {"50 litres", "L", 1, 0.001},
      {"2 hectares", "ha", 1, 1e4},
      // Names with a metric prefix, lower-case spellings of prefixed
      // symbols, and units named in several words.
      {"10 kilopascals", "kPa", 1, 1e3},
      {"2 megapascals", "MPa", 1, 1e6},
      {"18 kilonewtons", "kN", 1, 1e3},
      {"5 KPA", "kPa", 1, 1e3},
      {"3 henries", "H", 1, 1.0},
      {"4 microfarads", "uF", 1, 1e-6},
      {"2 kilohours", nullptr, 0, 0.0},  // the hour takes no prefix
      {"120 square feet", "ft^2", 2, 0.09290304},
      {"12 cubic metres", "m^3", 2, 1.0},
      {"4 m squared", "m^2", 2, 1.0},
      {"20 degrees Celsius", "degC", 2, 1.0},
      {"760 millimetres of mercury", "mmHg", 3, 133.322387415},
      {"5 kilowatt hours", "kWh", 2, 3.6e6},
      {"3 newton metres", "N*m", 2, 1.0},
      // Rates in words: the number alone, or a unit read before them.
      {"4 per hour", "1/h", 2, 1.0 / 3600.0},
      {"4 per day", "1/day", 2, 1.0 / 86400.0},
      {"0.1 per minute", "1/min", 2, 1.0 / 60.0},
      {"0.001 per second", "1/s", 2, 1.0},
      {"4 an hour", "1/h", 2, 1.0 / 3600.0},
      {"2 a day", "1/day", 2, 1.0 / 86400.0},
      {"50 mm per hour", "mm/h", 3, 0.001 / 3600.0},
      {"2 metres per second", "m/s", 3, 1.0},
      {"4 /hr", "1/hr", 2, 1.0 / 3600.0},
      {"4/hours", "1/h", 2, 1.0 / 3600.0},
      {"4 1/hour", "1/h", 3, 1.0 / 3600.0},
      {"4 hr^-1", "hr^-1", 4, 1.0 / 3600.0},
      {"4 h-1", "h^-1", 3, 1.0 / 3600.0},
      {"4 per fortnight", nullptr, 0, 0.0},  // no unit of that name
      {"5 per cent", "%", 2, 0.01},          // as "5 %", never a rate per cent
      {"5 percent", "%", 1, 0.01},
      {"5 pct", "%", 1, 0.01},
      {"2 a m", "", 0, 0.0},                 // "a" is a rate only before a time
      {"9 inches", nullptr, 0, 0.0},
      {"120 square inches", nullptr, 0, 0.0},
      // Rates of units named in several words.
      {"18 kN per cubic metre", "kN/m^3", 4, 1e3},
      {"0.02 cubic metres per second", "m^3/s", 4, 1.0},
      {"9.81 metres per second squared", "m/s^2", 4, 1.0},
      {"20 litres per second", "L/s", 3, 0.001},
      {"50 millimetres per hour", "mm/h", 3, 0.001 / 3600.0},
      {"2 kN per newton metre", "kN/(N*m)", 4, 1e3},
  };
  for (const auto& c : cases) {
    const std::vector<Token> t = tokenize_question(c.text);
    const std::optional<UnitReading> u = read_unit_after(t, t.size(), 0);
    if (!c.unit || !*c.unit) {
      EXPECT_FALSE(u.has_value()) << c.text << " read " << u->unit_text;
      continue;
    }
    ASSERT_TRUE(u.has_value()) << c.text;
    EXPECT_EQ(u->unit_text, c.unit) << c.text;
    EXPECT_EQ(u->token_count, c.tokens) << c.text;
    EXPECT_NEAR(u->unit.scale, c.scale, 1e-12 * c.scale) << c.text;
  }
}

// A unit the reader cannot read leaves its number unplaced: the doubt
// quotes the number with that unit as written.
TEST(ReaderUnits, UnreadableUnitsAfterANumber) {
  const struct {
    const char* text;
    const char* written;  // null: readable, or no unit at all
  } cases[] = {
      {"a head of 9 inches", "9 inches"},
      {"a head of 9 in.", "9 in."},
      {"9 in the channel", nullptr},
      {"3 cfs", "3 cfs"},
      {"200 gpm", "200 gpm"},
      {"2 psi", "2 psi"},
      {"110 pcf", "110 pcf"},
      {"5 acres", "5 acres"},
      {"3 weeks", "3 weeks"},
      {"120 square inches", "120 square inches"},
      {"12 cubic inches", "12 cubic inches"},
      {"120 square feet", nullptr},
      {"12 cubic metres", nullptr},
      {"a 2 square footing", nullptr},      // square is no unit without a length
      {"4 per fortnight", "4 per fortnight"},
      {"2 a week", "2 a week"},
      {"50 mm per week", "50 mm per week"},
      {"2 /week", "2 /week"},
      {"2 1/fortnight", "2 1/fortnight"},
      {"2 m/week", "2 m/week"},
      {"4 per hour", nullptr},
      {"5 per cent", nullptr},
      {"2 per side", nullptr},
      {"3 m long", nullptr},
      {"5 apples", nullptr},
      {"4", nullptr},
  };
  for (const auto& c : cases) {
    const std::vector<Token> t = tokenize_question(c.text);
    std::size_t n = 0;
    while (n < t.size() && t[n].kind != TokenKind::number) ++n;
    ASSERT_LT(n, t.size()) << c.text;
    const std::optional<UnitReading> u = read_unit_after(t, t.size(), n);
    EXPECT_EQ(unreadable_unit_after(t, t.size(), n, u), c.written != nullptr) << c.text;
    if (c.written) {
      EXPECT_EQ(written_with_unit(t, t.size(), n, u), c.written) << c.text;
    }
  }
}

std::string list_text(std::string_view text) {
  const std::optional<JsonValue> v = read_list_value(text);
  return v ? json_write(*v) : "absent";
}

std::string nested(int levels, const std::string& inner) {
  std::string s = inner;
  for (int i = 0; i < levels; ++i) s = "[" + s + "]";
  return s;
}

std::string ones(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? ",1" : "1";
  return s;
}

// The numbers of a text once every value's written form is read: a read one
// as its value, an unread one as "?" and what was written.
std::string written_numbers(const char* text) {
  const std::vector<Token> tokens = tokenize_question(text);
  const WrittenForms forms = read_written_forms(tokens);
  // Every token given is held by one token, in order.
  EXPECT_EQ(forms.origin.size(), tokens.size()) << text;
  for (std::size_t i = 0; i < forms.origin.size(); ++i) {
    EXPECT_LT(forms.origin[i], forms.tokens.size()) << text;
    if (i > 0) {
      EXPECT_LE(forms.origin[i - 1], forms.origin[i]) << text;
    }
  }
  std::string out;
  for (const Token& t : forms.tokens) {
    if (t.kind != TokenKind::number) continue;
    if (!out.empty()) out += ' ';
    out += std::isnan(t.value) ? "?" + t.raw : float_repr(t.value);
  }
  return out;
}

TEST(ReaderWrittenForms, ReadWholeOrNotAtAll) {
  const struct {
    const char* text;
    const char* numbers;
  } cases[] = {
      // Thousands, where the grouping is plain; never in a list.
      {"10,000 L/s", "10000.0"},
      {"3 000 mm", "3000.0"},
      {"3\u00A0000 mm", "3000.0"},
      {"3\u2009000 mm", "3000.0"},
      {"1'050 years", "1050.0"},
      {"1,000,000", "1000000.0"},
      {"1,000.5 m", "1000.5"},
      {"-1 000 m", "-1000.0"},
      {"1,000, 2,000 and 3,000", "?1,000 ?2,000 ?3,000"},
      {"2,4,6 and 8", "2.0 4.0 6.0 8.0"},  // a list written without blanks
      {"0,002", "?0,002"},                  // a decimal comma
      {"1,5 m", "?1,5"},
      {"1,0000", "?1,0000"},
      // Fractions.
      {"1\u00BD", "1.5"},
      {"-2\u00BE", "-2.75"},
      {"1 1/2", "1.5"},
      {"2 1/h", "2.0 1.0"},  // a rate: the 1 is its unit's
      // Powers of ten.
      {"2 \u00D7 10^-4", "0.0002"},
      {"5 x 10^-4", "0.0005"},
      {"2\u00B710^-4", "0.0002"},
      {"2\u00D710\u207B\u2074", "0.0002"},
      {"2x10^3", "2000.0"},
      {"1.5 * 10^3", "1500.0"},
      {"2 * 3", "?2 * 3"},
      {"4 x 3 m", "?4 x 3"},
      // Every dash and minus as the sign.
      {"\u22121", "-1.0"},
      {"\u20101.5", "-1.5"},
      {"\u20111", "-1.0"},
      {"\u20121", "-1.0"},
      {"\u02D71", "-1.0"},
      {"\uFE631", "-1.0"},
      {"\uFF0D1", "-1.0"},
      // Bounds, arithmetic and non-finite spellings.
      {"<3 m", "?<3"},
      {"\u2265 2", "?>= 2"},
      {"~5", "?~5"},
      {"5 \u00B1 0.5 m", "?5 \u00B1 0.5"},
      {"\u03C0/2 rad", "?\u03C0/2"},
      {"90/2 degrees", "?90/2"},
      {"1/50", "1.0 50.0"},  // a ratio, read by the binder
      {"1.#INF", "?1.#INF"},
      // Characters glued to the number, before or after.
      {"l.5", "?l.5"},
      {"l8.5 kN/m^3", "?l8.5 3.0"},  // the 3 is the unit's power
      {"5\u2665 m", "?5\u2665"},
      {"\u26655", "?\u26655"},
      {"x-5", "?x-5"},
      // Brackets before a unit; a unit is never a value.
      {"= (60) %", "?(60)"},
      {"(19.5) kN/m^3", "?(19.5) 3.0"},
      {"(60)", "60.0"},
      {"k = four 1/h", "?four 1/h"},
      {"k = NaN 1/s", "?NaN 1/s"},
      {"k = 4 1/h", "4.0 1.0"},
      {"decay constant é4 1/h", "?é4 1/h"},  // letters glued before the 4 make one word
      // Two numbers side by side, or split by a point.
      {"0.0 01", "?0.0 01"},
      {"0. 5", "?0. 5"},
      // Forms read as they were.
      {"6 m^3/s", "6.0 3.0"},
      {"1.5H:1V", "1.5 1.0"},
      {"Q=8, S:0.001", "8.0 0.001"},
      {"[1, 2] m", ""},
      // A form whose reading looks past the text's last token ends with it.
      {"5 x1", "?5 x1"},
      {"5 x10", "?5 x10"},
      {"Q = 4 x1", "?4 x1"},
      {"1.", "1.0"},
      {"2 *", "2.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(written_numbers(c.text), c.numbers) << c.text;
}

// A number that labels something is one word, no number at all; digits of
// another script and number words where a value is stated are one number
// that does not read; ratios in words with a first part of 1, "a° b′" and
// "N. %" read whole (20 + 30/60 = 20.5).
TEST(ReaderWrittenForms, LabelsAndValuesNotInDigits) {
  const struct {
    const char* text;
    const char* numbers;
  } cases[] = {
      {"Near route 66: rainfall 100 mm", "100.0"},
      {"See figure 4, Table 2.1 and equation 3.5", ""},
      {"borehole BH-3 at 2 m", "2.0"},
      {"On 12/03/2024: 5 m", "5.0"},
      {"on 2024-03-12 and 12.03.2024", ""},
      {"at 10:30 am and at 14:30:00", ""},
      {"side slopes 3:1", "3.0 1.0"},  // a ratio, no time of day
      {"slope 0.001 in 1955", "0.001"},
      {"since 1987", ""},
      {"1 in 2000", "1.0 2000.0"},
      {"lam = \u0966.\u0966\u096B", "?\u0966.\u0966\u096B"},
      {"PI = \u0661\u0662\u0665\u0660 m", "?\u0661\u0662\u0665\u0660"},
      {"design life = fifty years", "?fifty"},
      {"n = twenty-five", "?twenty-five"},
      {"lam is zero point zero five", "?zero point zero five"},
      {"two end contractions", ""},  // a count in words states no value here
      {"one in 50", "1.0 50.0"},
      {"1 in every 500", "1.0 500.0"},
      {"0.001 in every 500", "0.001 500.0"},
      {"60. %", "60.0"},
      {"18. per cent", "18.0"},
      {"20\u00B0 30\u2032", "20.5"},
      {"20\u00B030'", "20.5"},
      {"-20\u00B0 30\u2032", "-20.5"},
      {"20\u00B0 75\u2032", "?20\u00B0 75\u2032"},
      {"20\u00B0 30\u2032 15\u2033", "?20\u00B0 30\u2032 15\u2033"},
  };
  for (const auto& c : cases) EXPECT_EQ(written_numbers(c.text), c.numbers) << c.text;
}

// The numbers of a text once its written forms are read with a vocabulary:
// as written_numbers, and ";" where a line break or a tab ends a statement.
std::string numbers_with_words(const char* text, const QuestionIndex* index) {
  const std::vector<Token> tokens = tokenize_question(text);
  const WrittenForms forms = read_written_forms(tokens, index);
  std::string out;
  for (const Token& t : forms.tokens) {
    if (t.kind != TokenKind::number && t.raw != ";") continue;
    if (!out.empty()) out += ' ';
    out += t.raw == ";" ? ";" : std::isnan(t.value) ? "?" + t.raw : float_repr(t.value);
  }
  return out;
}

// The words beside a number are part of its value: a sign, an operation, a
// bound, a range, a tolerance, a multiplier, a unit outside the table or a
// second part of a compound. A value reads only when all of them do.
TEST(ReaderWrittenForms, TheWordsBesideANumber) {
  const struct {
    const char* text;
    const char* numbers;
  } cases[] = {
      // Read exactly: a sign in words, a compound largest first (in the
      // smaller unit: 1 m 50 cm = 150 cm, 2 h 30 min = 150 min), a spaced
      // vulgar fraction.
      {"head = minus 3 m", "-3.0"},
      {"side slope = Minus 2", "-2.0"},
      {"negative 0.5", "-0.5"},
      {"head = 1 m 50 cm", "150.0"},
      {"time = 2 h 30 min", "150.0"},
      {"time = 1 h 30 min 20 s", "5420.0"},
      {"Cd = 1 \u00BE", "1.75"},
      {"1 \u2217 10^-3", "0.001"},
      // Unplaced: a compound written smallest first or in a unit outside the
      // table.
      {"50 cm 1 m", "?50 cm 1 m"},
      {"width of 5 ft 6 in, depth", "?5 ft 6 in"},
      // Units the table does not read as written.
      {"design life = 5 decades", "?5 decades"},
      {"notch angle = 100 grad", "?100 grad"},
      {"backfill slope = 10 gon", "?10 gon"},
      {"diameter = 0.6 M", "?0.6 M"},
      {"600 (months)", "?600 (months)"},
      // Multipliers.
      {"return period = 3 thousands years", "?3 thousands"},
      {"plastic limit = 5 tenths", "?5 tenths"},
      {"3 and a half m", "?3 and a half"},
      // Arithmetic with blanks or in words.
      {"return period = 50 + 50 years", "?50 + 50"},
      {"slope = 1 / 2000", "?1 / 2000"},
      {"twice 25 years", "?twice 25"},
      {"half of 40 mm", "?half of 40"},
      {"Nq = the square root of 504.4516", "?the square root of 504.4516"},
      {"slope = 1 in 50 m", "?1 in 50"},
      {"2 times 3", "?2 times 3"},
      // Percent signs and spellings the table does not hold, digits of
      // other scripts.
      {"50 \uFF05", "?50 \uFF05"},
      {"50 \uFE6A", "?50 \uFE6A"},
      {"50 \u066A", "?50 \u066A"},
      {"18 per-cent", "?18 per-cent"},
      {"18 p.c.", "?18 p.c"},
      {"decay constant = \u0664 1/h", "?\u0664 1/h"},
      // Ranges, tolerances and bounds.
      {"slope = 0.0005 to 0.0006", "?0.0005 to 0.0006"},
      {"13.1 ft plus or minus 0.656 ft", "?13.1 ft plus or minus 0.656"},
      {"radius = 5 m, give or take 0.25 m", "5.0 ?give or take 0.25"},
      {"plus or minus 0.5", "?plus or minus 0.5"},
      {"5 +/- 0.5", "?5 +/- 0.5"},
      {"at least 3 m", "?at least 3"},
      {"exceeding 0.05 m", "?exceeding 0.05"},
      {"up to 4 m", "?up to 4"},
      {"no more than 2 m", "?no more than 2"},
      {"a maximum of 6 m", "?a maximum of 6"},
      {"3 m max", "?3 m max"},
      {"3 m or more", "?3 m or more"},
      {"between 2 and 5 m", "?between 2 and 5"},
      // Connectives, verbs and a model's words end the value as before.
      {"a discharge of 15 m3/s flows in a 3 m wide channel", "15.0 3.0"},
      {"2 horizontal to 1 vertical", "2.0 1.0"},
      {"a rainfall of 50 mm over 3 h", "50.0 3.0"},
      {"fall of 2 m in 500 m", "?2 m in 500"},
      {"1V on 2H", "1.0 2.0"},
      {"1/500", "1.0 500.0"},
      {"n = 0.013 S = 0.001", "0.013 0.001"},
      // A line break or a tab ends a statement.
      {"first head 12 m\nsecond head 9 m", "12.0 ; 9.0"},
      {"sigma = [50, 100]\tshear stresses of [45, 73]", ";"},
      {"1\n000 m", "1.0 ; 0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbers_with_words(c.text, nullptr), c.numbers) << c.text;

  // With a vocabulary, a word it does not know after a bare number may be a
  // unit outside the table; after a unit of the table it is a word.
  QuestionIndex index;
  index.word_weight = {{"channel", 1.0f}, {"wide", 1.0f}, {"flow", 1.0f}, {"depth", 1.0f}};
  const struct {
    const char* text;
    const char* numbers;
  } with_words[] = {
      {"depth 3 wide", "3.0"},
      {"depth 3 flows", "3.0"},
      {"depth 3 the channel", "3.0"},
      {"depth 3 furlongs", "?3 furlongs"},
      {"depth 3 zorks", "?3 zorks"},
      {"depth 3 m zorks", "3.0"},
  };
  for (const auto& c : with_words) EXPECT_EQ(numbers_with_words(c.text, &index), c.numbers) << c.text;
}

TEST(ReaderLists, ReadListValue) {
  const struct {
    std::string text;
    std::string json;  // "absent" when it is no list
  } cases[] = {
      {"(1, 2, 3)", "[1,2,3]"},
      // A comma between digits beside commas with blanks may group
      // thousands: neither reading is taken.
      {"[800, 1,200]", "absent"},
      {"[1,2,3]", "[1,2,3]"},
      {"[1 2 3]", "absent"},
      {"[1, 2,]", "[1.0,2.0]"},  // the lenient reader writes floats
      {"[]", "[]"},
      {"[ ]", "[]"},
      {"()", "[]"},
      {"(5)", "[5]"},
      {"[+1, .5]", "[1.0,0.5]"},
      {"[5., -2e3, 1E-2]", "[5.0,-2000.0,0.01]"},
      {"  [1, 2]  ", "[1,2]"},
      {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
      {"[[1], 2]", "[[1],2]"},
      {"[[[1]]]", "[[[1]]]"},
      {"[[[[1]]]]", "absent"},
      {"[[[[1,]]]]", "absent"},     // the lenient reader takes it, the level check not
      {"[[[[[1,]]]]]", "absent"},
      {"[[1],]", "[[1.0]]"},
      {"[1, \"a\"]", "absent"},
      {"[1, {}]", "absent"},
      {"[null]", "absent"},
      {"5", "absent"},
      {"\"[1]\"", "absent"},
      {"", "absent"},
      {"[", "absent"},
      {"(1, 2", "absent"},
      {"[1, 2] x", "absent"},
      {"[1,,2]", "absent"},
      {"[.]", "absent"},
      {"[1-]", "absent"},
      {"[--1]", "absent"},
      {"[1e999,]", "absent"},   // not finite
      {"[1e999]", "absent"},    // not finite either, though strict JSON reads it
      {"[2.50, -0]", "[2.50,-0]"},
      {"[1, 2\xFF]", "absent"},
      {"[" + ones(2000) + "]", "[" + ones(2000) + "]"},
      {"[" + ones(2001) + "]", "absent"},
      {"[" + ones(2001) + ",]", "absent"},
      {"[[" + ones(2001) + "]]", "absent"},
      {"[1, [" + ones(2001) + "]]", "absent"},
      {nested(128, "1"), "absent"},
      {nested(5000, ""), "absent"},
  };
  for (const auto& c : cases) EXPECT_EQ(list_text(c.text), c.json) << c.text.substr(0, 60);
}

TEST(ReaderLists, LenientReaderAdvancesPastItsList) {
  const std::vector<char32_t> cs = decode_utf8("[1, [2,], ] tail");
  std::size_t pos = 0;
  const std::optional<JsonValue> v = read_lenient_list(cs, pos, 0);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(json_write(*v), "[1.0,[2.0]]");
  EXPECT_EQ(pos, 11u);
  pos = 0;
  EXPECT_FALSE(read_lenient_list(cs, pos, 4).has_value());  // deeper than three levels below the outer list
  pos = cs.size();
  EXPECT_FALSE(read_lenient_list(cs, pos, 0).has_value());
}

using test::J;

TEST(ReaderLists, ListsEqual) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"[1, 2]", "[1.0, 2.000000000001]", true},
      {"[1, 2]", "[1, 2, 3]", false},
      {"[1, [2]]", "[1, 2]", false},
      {"[[1, 2]]", "[[1.0, 2.0]]", true},
      {"[]", "[]", true},
      {"[0]", "[-0.0]", true},
      {"[1]", "[1.0000000009]", true},
      {"[1]", "[1.0000000011]", false},
      {"[1e-310]", "[0]", true},    // within 1e-9 of the floor 1e-300
      {"[1e-301]", "[0]", false},
      {"[1e999]", "[1e999]", false},  // never equal when not finite
      {"1", "1.0", true},
      {"\"1\"", "\"1\"", false},
      {"[\"a\"]", "[\"a\"]", false},
      {"null", "null", false},
      {"{}", "{}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(lists_equal(J(c.a), J(c.b)), c.equal) << c.a << " " << c.b;
}

TEST(ReaderLists, Dimensions) {
  Dimension none;
  Dimension length;
  length.exp[1] = {1, 1};
  Dimension unreduced;
  unreduced.exp[0] = {0, 2};
  EXPECT_TRUE(is_dimensionless(none));
  EXPECT_FALSE(is_dimensionless(length));
  EXPECT_FALSE(is_dimensionless(unreduced));
  EXPECT_TRUE(same_dimension(length, length));
  EXPECT_FALSE(same_dimension(length, none));
  EXPECT_FALSE(same_dimension(unreduced, none));
}

} // namespace
} // namespace zu
