//===- written_values.h - Units and lists written in a question ---------------===//
//
// A question writes a number's unit in the tokens after it ("6 m^3/s",
// "0.4 m") and lists of numbers in square brackets or parentheses. These
// readers keep no state and report no messages: an absent result is for the
// caller to judge. Every input is bounded (seven unit tokens, three levels
// and 2000 elements of a list), so any text returns promptly.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/json.h"
#include "zu/engine/units.h"
#include "zu/reader/tokens.h"
#include "zu/reader/unit_names.h"

namespace zu {

struct QuestionIndex;

inline constexpr std::size_t UNIT_TOKEN_LIMIT = 7;
// A symbol token may belong to a unit only when its raw text occurs here.
inline constexpr std::string_view UNIT_MARKS = "/^*()\u00B0%-";
inline constexpr std::size_t LIST_ELEMENT_LIMIT = 2000;
inline constexpr unsigned LIST_LEVEL_LIMIT = 3;
// Besides the digits, the characters of a number in the lenient list reader
// ("_" groups digits as in Python: "1_000").
inline constexpr std::string_view NUMBER_CHARACTERS = "+-.eE_";
inline constexpr double LIST_TOLERANCE = 1e-9;
inline constexpr double TOLERANCE_FLOOR = 1e-300;

struct UnitReading {
  std::string unit_text;        // the unit tokens' raw texts joined as written
  std::size_t token_count = 0;  // 1 to UNIT_TOKEN_LIMIT, and 4 more for an exponent in brackets ("^(1/2)")
  Unit unit;
};

// The unit written after the number token at `index`: the longest run of up
// to seven tokens whose joined text the unit parser takes. The first unit
// token is a word, "%" or "°" and may stand after a space; every later one
// follows without white space ("2 m / s" reads only "m"). Texts ending in
// "(", "*", "-", "/" or "^" are not tried. `count` is the number of tokens
// looked at (at most the list's size).
// A word that names a statement ("S" in "n=0.013 S=0.001") is never a unit
// token. A rate may begin with "/" or "1/" ("2/h", "2 1/h", "0.08 /min"):
// its unit text is then written "1/h". Units written as words are read as
// their table symbols ("2 days" is "2 day", "4 feet" is "4 ft", "10
// kilopascals" is "10 kPa"), a unit named in several words as one ("12
// cubic metres" is "12 m^3", unit_names.h), a power written "h-1" as
// "h^-1", and a rate in words ("4 per hour", "50 mm per hour", "4 an hour",
// "18 kN per cubic metre") as its quotient ("1/h", "mm/h", "kN/m^3"), and
// "percent", "pct" and "per cent" as "%": the unit text is the one the
// engine reads.
std::optional<UnitReading> read_unit_after(std::span<const Token> tokens, std::size_t count, std::size_t index);

// Whether the number at `index` is followed by a unit this reader cannot
// read, given the unit read after it (if any): a word that names a unit
// outside the table ("inches", "cfs", "psi", "acres", "weeks", "square
// feet"), a rate of one ("2 /week", "3 per month"), or a unit read only in
// part ("2 m/week"). Such a number is the user's in a unit the reader does
// not know, never a plain number.
bool unreadable_unit_after(std::span<const Token> tokens, std::size_t count, std::size_t index,
                           const std::optional<UnitReading>& unit);

// The last token of the unreadable unit after the number at `index`; none
// when unreadable_unit_after is false.
std::optional<std::size_t> unreadable_unit_end(std::span<const Token> tokens, std::size_t count, std::size_t index,
                                               const std::optional<UnitReading>& unit);

// The number at `index` with the tokens of its unreadable unit as written
// ("9 inches", "4 per fortnight"), for a doubt to quote.
std::string written_with_unit(std::span<const Token> tokens, std::size_t count, std::size_t index,
                              const std::optional<UnitReading>& unit);

// Whether the word at `at` names a statement (within `count`): "=" follows
// it (not the "=>" of an arrow), or ":" and then a number or a list, or a
// list of several items after a space ("L [800, 1200]": no unit stands
// there).
bool names_next_statement(std::span<const Token> tokens, std::size_t count, std::size_t at);

// Whether the tokens at `at` open a rate: "/" or "1/" followed, without
// white space, by a word.
bool opens_per_unit(std::span<const Token> tokens, std::size_t count, std::size_t at);

// Whether a number read from `raw` as `value` is the number written: finite,
// and 0 only when written as 0 ("1e-400" is not).
bool reads_as_written(std::string_view raw, double value);

enum class NumberFault : unsigned char {
  not_whole,   // the question writes more than the number token holds
  not_finite,  // "1e400"
  underflow,   // "1e-400", which a double holds only as 0
};

// A number token that is not the number the question writes, with the
// tokens [first, last] that write it.
struct UnreadNumber {
  NumberFault fault = NumberFault::not_whole;
  std::size_t first = 0;
  std::size_t last = 0;
};

// Whether the number at `index` is not read whole as the question writes
// it: a number token whose written form did not read (its value NaN, see
// read_written_forms), letters glued to it that read as no unit ("4nan", "8k", "5e5e5",
// "2x10^3", "1__0"), a power ("2^3"), a word multiplier ("8 thousand"), a
// sign written apart from it ("= - 1", "--1"), a ":" with no first part
// (":1.5" after a word), or a value a double does not hold as written.
// Such a number is never placed, neither cut to its first digits nor as
// its token's value. None for a number read whole.
std::optional<UnreadNumber> unread_number(std::span<const Token> tokens, std::size_t count, std::size_t index);

// The doubt that names such a number as written: "2^3 is not a number this
// reader reads whole", "1e400 is not a finite number".
std::string number_fault_doubt(std::span<const Token> tokens, const UnreadNumber& unread);

// Whether the reader knows the word token `t` as a part of a question: a
// word of the model, a symbol of an input, a connective, a verb, a number
// in words. Every word is known without an index, or with one that weighs
// no words; a token that is no word is known.
bool knows_word(const Token& t, const QuestionIndex* index);

// A question's tokens with every value read from all that is written around
// its number: from the blank or sentence mark before it to the blank after
// it, with the unit words that follow, and the words beside it. A value
// written in several tokens that one strict reading accounts for becomes
// one number token: digits grouped by thousands ("10,000", "3 000",
// "1'000"; never in a list), a vulgar or mixed fraction ("1½", "1 ¾", "1
// 1/2"), a power of ten ("2 × 10^-4", "5 x 10^-4", "2·10⁻⁴"), a sign in
// words ("minus 3"), a compound of one dimension written largest first ("1
// m 50 cm" is "150" before its "cm"). A value with anything its reading
// does not account for becomes one number token whose value is NaN and
// whose raw text is what was written, so that it is never placed, neither
// whole nor in part: a character glued before or after it, a bound ("<3",
// "±", "at least 3", "no more than 2", "3 m max"), arithmetic ("90/2
// degrees", "50 + 50", "twice 25", "half of 40", "the square root of 504"),
// a range or tolerance ("0.0005 to 0.0006", "plus or minus 0.656 ft"), a
// multiplier ("3 thousands"), a decimal comma "0,002", a number in brackets
// before a unit, two numbers side by side, a number word before a rate
// "four 1/h", a digit of another script, a percent sign the table does not
// hold ("50 ％"), or a word after it that could be a unit outside the table
// ("5 decades", "0.6 M", "100 grad"; with `index`, any word the reader's
// vocabulary does not know counts as one). A line break or a tab before a
// token ends the statement before it: a ";" token stands there in the
// result. Every other token is kept as it is.
struct WrittenForms {
  std::vector<Token> tokens;
  // For each token given, the index in `tokens` of the token that holds it.
  std::vector<std::size_t> origin;
};
WrittenForms read_written_forms(std::span<const Token> tokens, const QuestionIndex* index = nullptr);

// The numbers of a written list as a JSON array: "(1, 2, 3)" reads as
// [1, 2, 3]; strict JSON first, then the lenient notation ("[+1, .5]",
// "[1, 2,]"). At most three levels of brackets and 2000 elements an array,
// numbers only. Absent for anything else, a bare number included.
std::optional<JsonValue> read_list_value(std::string_view text);

// One bracketed list from `chars` at `position` (advanced past its closing
// bracket); `depth` is the bracket level, 0 for the outer list. Elements are
// numbers as a decimal float reads them ("+1", ".5", "5."), written back as
// the JSON writer writes a float; a trailing comma is allowed.
std::optional<JsonValue> read_lenient_list(std::span<const char32_t> chars, std::size_t& position, unsigned depth);

// A number a double holds as written, or an array of at most 2000
// acceptable elements, at this level.
bool is_number_list(const JsonValue& value, unsigned depth);

// Equality as lists of numbers: arrays of one length with equal elements,
// numbers within 1e-9 relative (of the largest of |a|, |b| and 1e-300),
// both finite. Anything else is unequal.
bool lists_equal(const JsonValue& a, const JsonValue& b);

// |a - b| <= tolerance x max(|a|, |b|, 1e-300), both finite.
bool numbers_match(double a, double b, double tolerance = LIST_TOLERANCE);

// All eight exponents equal; every exponent 0/1.
bool same_dimension(const Dimension& a, const Dimension& b);
bool is_dimensionless(const Dimension& d);

} // namespace zu
