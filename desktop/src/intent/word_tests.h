//===- word_tests.h - Word tests and input values of the set and change readers ===//
//
// "set R1 to 120 ohm", "double RC", "make the shape rectangular", "set the
// lining on": the readers that set and change inputs share these tests of
// single words and these readers of values: a choice or boolean from the
// words, a spoken quantity in the input's own unit, the set action itself.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "action/action.h"
#include "intent/context.h"
#include "intent/sentence.h"
#include "intent/words.h"
#include "zu/engine/units.h"

namespace zu::desktop::intent {

// Whether a word of the list has the same stem as `word`.
// Kept as part of the sentence reader's interface, though only the tests call it.
bool any_word_matches(Words words, std::string_view word);

// Whether one of the texts is "this", "that" or "it".
bool names_this_or_that(const std::vector<std::string>& texts);

// "a" and "an".
// Kept as part of the sentence reader's interface, though only the tests call it.
bool is_article(std::string_view lower);

// One word that reads as an input symbol: at most 6 bytes as typed, holding
// a digit or made of at least two capitals A to Z ("R1", "VCC", "RC"; not
// "Rc", "R", "ohm").
bool symbol_like_word(Words words);

// The value the words give the input: for a boolean, "true" when a word is
// "on", "true" or "yes", else "false" for "false", "off" or "no"; for other
// inputs, the longest choice (in bytes) whose lower-case text without
// spaces, "-" and "_" occurs in the words run together, as the choice is
// written. Nothing when no value is found.
std::optional<std::string> choice_word(const InputView& input, Words words);

// With a setting verb: the one choice input to which the words after the
// first `leading` give a value, as a plan that sets it; nothing without the
// verb, or when no input or more than one finds a value.
ReaderOutcome choice_match(bool setting_verb, const SentenceContext& context, Words words, std::size_t leading);

// The set action of an input, with copies of the texts.
action::Action make_set_action(std::string_view symbol, std::string_view value,
                               std::optional<std::string_view> unit = std::nullopt);

// The inputs' symbols in order, joined by ", ".
std::string input_symbol_list(const std::vector<InputView>& inputs);

// The unit said for an input as the input takes it: a capital "H", the
// henry, is the hour for an input of time (people write "2 H" for two
// hours), and the henry only where the input's unit is an inductance.
std::string said_unit_for(const InputView& input, std::string_view unit);

// The unit an input without a unit box counts its plain number in: its
// fixed unit (Horton's k in "1/s"), else years, degrees or radians, as its
// meaning says ("return period (years)", "effective friction angle
// (degrees)").
struct CountedUnit {
  std::string name;  // "1/s", "years", "degrees" or "radians"
  Unit unit;
  bool angle = false;
};
std::optional<CountedUnit> counted_unit(const InputView& input);

// The spoken quantity in the input's unit: its value unchanged when no unit
// was said, else converted between two units of one quantity ("2200 ohm" to
// an input in kohm is 2.2, "50 cm" to one in m 0.5, "0.5 rad" to an angle
// counted in degrees 28.6...); a message for a unit that is not known, an
// input unit that is not known, or two different quantities.
std::variant<double, std::string> unit_quantity_check(const InputView& input, const SpokenNumber& number);

// Whether the input takes a quantity in the unit the number says: a number
// input of the same kind, by its unit or by the unit it counts in. A number
// said without a unit takes no input so.
bool takes_quantity_of(const InputView& input, const SpokenNumber& number);

// Whether a number, perhaps with a sign word ("minus 2"), is said right
// after the word at `position`.
bool number_follows(Words words, std::size_t position);

// The message of a change that divides by zero.
SentenceOutcome division_by_zero_message();

} // namespace zu::desktop::intent
