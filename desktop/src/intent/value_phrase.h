//===- value_phrase.h - The words that give an input its value, read whole -----===//
//
// After "to", "=", "as", "be" or a change's "by", the words up to the end of
// the clause are one value: a number and its unit ("3.5 m"), or arithmetic
// written with numbers ("3 m plus 50 cm", "2 km divided by 4", "half of 3
// m", "twice that"), computed exactly as written. The arithmetic never
// reaches the value on screen: "that" is the value the sentence named last,
// "its value" the input's own. A word the phrase does not know, a note in
// brackets, a sum of two quantities of different kinds or a "that" with
// nothing before it refuses the phrase, naming the words; nothing is
// dropped and nothing is guessed.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "intent/context.h"
#include "intent/sentence.h"
#include "intent/words.h"

namespace zu::desktop::intent {

// A value a phrase may name instead of saying it: the form's text and unit.
struct NamedValue {
  std::string text;                 // as the form holds it ("2.5")
  std::optional<std::string> unit;  // the form's unit, if the input has one
  std::string name;                 // the input it belongs to, for messages
};

// What "that", "it", "the same" and "its value" stand for in one phrase.
struct PhraseReferences {
  std::optional<NamedValue> earlier;  // the value the sentence named last
  std::optional<NamedValue> own;      // the input's own value on screen
};

// The references of a phrase that gives `input` a value on this page: the
// value of the input an earlier clause set, and the input's own value.
PhraseReferences phrase_references(const SentenceContext& context, const InputView* input);

// A phrase read whole.
struct PhraseValue {
  SpokenNumber number;    // as typed when one number was said, else the computed value
  bool computed = false;  // arithmetic, a fraction, a multiple or a named value
  bool share = false;     // a fraction said alone ("one third", "half"): a share of nothing named
  std::size_t end = 0;    // one past the phrase's last word, closing words included
  std::string said;       // the phrase as typed, closing words left out
};

// One number said plainly, then a word the phrase does not read as an
// operation: the caller judges the word ("12 inches", "0.3 m high").
struct PhraseStopped {
  std::size_t at = 0;
};

// Nothing (no value starts there), the value, where one plain number
// stopped, or a refusal naming the words.
using PhraseRead = std::variant<std::monostate, PhraseValue, PhraseStopped, SentenceMessage>;

// A number said past what a double holds ("1e400", or "1e-400", which
// would come to 0): the refusal that names it, made when the sentence is
// read rather than by the page's compute after the value was set.
std::optional<SentenceMessage> beyond_doubles(const SpokenNumber& number);

// Whether a value phrase starts at `position`: a number (with its sign), a
// fraction ("half", "a third", "two thirds"), a multiple ("twice",
// "double") or a named value ("that", "it", "the same", "its value").
bool starts_value_phrase(Words words, std::size_t position);

// The words from `start` to the end of the clause read as one value for
// `input` (null when no input is known: units are then read as said).
// Closing words ("now", "please", ".") may end it.
PhraseRead read_value_phrase(Words words, std::size_t start, const InputView* input, const PhraseReferences& refs);

} // namespace zu::desktop::intent
