//===- input_sentences.h - Giving an input of the open page a new value -------===//
//
// "set R1 to 120 ohm", "use 150 for R1", "R1 = 2 k", "mode = laminar", "set
// it to 5": one set action with the input's symbol, the value as said and
// an optional unit. A value is never converted or bounded here: the engine
// checks it when the page computes. Most clauses are no setting at all and
// get no outcome, so that the readers after this one see them; a message
// comes only when a clause clearly sets something that cannot be set.
//
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "intent/context.h"
#include "intent/sentence.h"
#include "intent/value_phrase.h"
#include "intent/words.h"

namespace zu::desktop::intent {

// The value and unit a set action carries.
struct SetValue {
  std::string value;
  std::optional<std::string> unit;
  bool operator==(const SetValue&) const = default;
};

// The number said for an input, checked against the input's unit:
//  - no unit said: the number with the input's own unit, if it has one;
//  - a lone prefix ("2 k", "1.5 M") completed from the input's unit ("kohm"
//    for an input in ohm, "kV" for one in mV), or a message when the input
//    has no unit to complete or the result is no known unit;
//  - "%": a message (a percentage changes a value, it is none);
//  - a unit of another quantity than the input's: a message;
//  - a number past what a double holds ("1e400", "1e-400"): a message;
//  - a plain number counted in one unit (an angle in degrees, Horton's k in
//    1/s): a unit of that quantity converted to it ("4 per hour" is
//    0.0011111111111111111 for k), no unit kept; another quantity, or a
//    whole number of years that converts to a fraction, a message;
//  - a unit for another input without one: a message for a number input;
//  - otherwise the number and the unit as said, unconverted.
std::variant<SetValue, SentenceMessage> check_unit_for_input(const InputView& input, const SpokenNumber& number);

// The set action of a value phrase read whole for `input`, its unit
// checked as check_unit_for_input does; a computed value that is no whole
// number for a whole-number input is refused.
SentenceOutcome set_phrase_value(const InputView& input, const PhraseValue& value);

// The open page's input of that symbol; none when the page has no such input.
const InputView* input_named(const SentenceContext& context, const std::string& symbol);

// One clause that sets an input of the open page:
//  - "use 150 for R1": a number, "for" and the input's name;
//  - "set R1 to 120 ohm", "R1 150", "set it to 5", "set b to 3 m plus 50
//    cm": the input's name (or a word for the input an earlier clause set),
//    then a value read whole to the end of the clause, closing words ("now",
//    "please", ...) aside: its arithmetic computed as written, "that" the
//    value the sentence named last, a note in brackets or a word that is no
//    part of a value refused by name;
//  - "set mode to turbulent", "check should be false": a choice or boolean
//    input and a value word; a text input and any words.
// Nothing for a clause that opens with a question word ("what", "compute",
// "a", ...) other than an input's own symbol ("A to 20 ha" sets the area A),
// or does not read as a setting.
ReaderOutcome set_input_sentence(Words words, const SentenceContext& context);

// A clause that gives an input of the open page a value, whatever word
// stands in the setting verb's place: "set H to 0.3 m in dark mode", "sett t
// to 3 hours", "adjust H to 0.3 m", "modify the flow depth to 1.5 m". Such a
// clause is about the page, never a question for another one. The position
// where the input's name starts (after at least one word); nothing when no
// input of the page is named right before "to", "=", "is" or "be" with a
// value after it (a number for a number input), when a word before the
// value opens a question or a condition ("if", "given", "for", "with": "Q
// for b = 2 m"), or when the clause asks anywhere ("what is Q if H is 0.3
// m").
std::optional<std::size_t> page_input_setting(Words words, const SentenceContext& context);

} // namespace zu::desktop::intent
