//===- words.h - Stems, numbers said in words, unit prefixes, the question test ===//
//
// The small word routines every reader of a command sentence shares. They are
// pure: none reads the window or keeps anything between calls, and every
// loop is bounded by the words it is given.
//
// Words are compared by their lower-case form; names are compared loosely
// only through word_stem.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "intent/sentence.h"

namespace zu::desktop::intent {

// The loose form of a name: non-alphanumeric characters trimmed from both
// ends, full Unicode lower-casing, one final "s" dropped from a text longer
// than 3 bytes that does not end in "ss", at most the first 6 characters.
// "Figures", "figure." and "FIGURE" all give "figure"; "bus" and "class"
// stay; a text without letters or digits gives the empty text.
std::string word_stem(std::string_view text);

// A decimal number as a person writes it: one optional sign, digits with an
// optional point and exponent, starting with a digit or a point and not
// ending with a point. "5", "-2.5", ".5", "+1e3" yes; "5.", "1e", "inf",
// "1,5", "--5" no.
bool is_plain_number(std::string_view text);

// Where the words of `phrase` (split at single spaces) first stand as
// consecutive words of the clause, compared whole with the lower-case forms;
// nothing when they do not.
std::optional<std::size_t> find_phrase(Words words, std::string_view phrase);

// A number read from the words of a clause.
struct SpokenNumber {
  std::string text;                 // for an action: digits as typed, else format_spoken_number
  std::optional<std::string> unit;  // the unit symbol said right after it
  double value = 0.0;
  std::size_t words = 0;            // the number's words plus the unit's
  bool operator==(const SpokenNumber&) const = default;
};

// A number said in words reads at most this many words: no sentence says
// one longer, and the question test asks at every position of a clause.
inline constexpr std::size_t kMaxNumberWords = 40;

// The number that starts at `start`: one plain number in digits, or number
// words ("two hundred thirty five", "a thousand", "two point five", "one
// half", "half a", "two and a quarter", "one and three quarters"), followed
// by an optional unit word; or "a" or "an"
// before a unit named in letters ("a day", "an hour": 1 of it). Nothing
// when no number starts there.
std::optional<SpokenNumber> spoken_number(Words words, std::size_t start);

// A number said with a sign word before it, "minus 0.3", "negative 2" or
// "- 5", as the negative number (the sign counts in `words`); else the
// number spoken_number reads there. "set H to minus 0.3" states -0.3;
// only the reader of changes takes "H minus 0.1" as a subtraction.
std::optional<SpokenNumber> signed_number(Words words, std::size_t start);

// Whether the "and" at `i` joins the words of one number: "three hundred
// and fifty", "two and a half", "two and three quarters". A clause is never
// cut there.
bool and_inside_number(Words words, std::size_t i);

// Whether the word is a sign word: "minus", "negative" or "-".
bool is_sign_word(std::string_view lower);

// A number in at most six significant digits: fixed notation from 0.0001 up
// to 1e9, else "{mantissa}e{exponent}" ("1.23457e9", "-1.2345e-5"),
// trailing zeros dropped; 0 and non-finite values give "0".
std::string format_spoken_number(double x);

// A unit symbol as the engine's table unit it is made of and the factor of
// its metric prefix ("kohm" is ("ohm", 1000), "mm" ("m", 0.001), "kg" and
// "h" themselves with 1); nothing for a symbol that is no table unit with
// at most one prefix (exact, case-sensitive: "MV" is megavolts, "Ω" the ohm).
struct UnitScale {
  std::string base;
  double factor = 1.0;
  bool operator==(const UnitScale&) const = default;
};
std::optional<UnitScale> split_unit_prefix(std::string_view symbol);

// The words of the clauses, as typed and in order, that look like input
// symbols (R1, VCC, h_1): 1 to 6 bytes of ASCII letters, digits and "_"
// starting with a letter, holding a digit or at least two capitals, and no
// unit word.
std::vector<std::string> symbol_like_words(std::span<const Clause> clauses);

// Whether a clause that opens with this word (lower case) may be a question
// ("what", "if", "given", "compute", ...), as the question test reads it.
bool is_question_start(std::string_view lower);

// Whether the words read as an engineering question rather than a command
// about the program: no word about the window ("page", "figure", "search",
// ...), and a question word first or a quantity with a unit (or "=") among
// enough words that hold letters.
bool looks_like_question(Words words);

} // namespace zu::desktop::intent
