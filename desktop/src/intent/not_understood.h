//===- not_understood.h - Which word of a sentence could not be followed ------===//
//
// A sentence no reader claims is refused, and the refusal says where the
// reading stopped: "go home quickly" could not follow "quickly" after "go
// home", where the end of the command was expected; "sing me a song" could
// not follow "sing", where a command was expected; "set H to 12 furlongs"
// could not follow "furlongs" after 12, where a unit was expected; "sett t
// to 3 hours" could not follow "sett", and "set" is offered in its place.
// The user sees the word to change instead of the whole sentence back.
//
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "intent/sentence.h"

namespace zu::desktop::intent {

// What the readers make of some words: nothing, a message, or a plan.
enum class ClauseReading { None, Message, Plan };
using ClauseRead = std::function<ClauseReading(Words)>;

// What the page tells the search for the word.
struct FollowHints {
  std::string input_symbol;  // one input of the page, tried where a name may stand; empty without a page
  std::string input_list;    // the page's input symbols, for the refusal
  // Where the clause names an input of the page it gives a value: a word
  // before it that stops the reading stands in a setting verb's place.
  std::optional<std::size_t> name_start;
};

// Where the reading of `clause`, a clause no reader claimed, stopped, as
// "it could not follow \"{word}\" after \"{before}\", where it expected
// {what}". The word is the first one, left to right, after which the words
// read so far can no longer go on to a plan: the words of the longest
// beginning that a reader claims (with a plan or a message) are taken as
// read, and a beginning goes on when a reader makes a plan of it with "1",
// "to 1" or an input's name, "to" and "1" after it, which says what was
// expected there. A word of letters in a setting verb's place gets the
// closest setting verb offered ("(did you mean set?)"). When every
// beginning goes on: the first word without which the clause makes a plan,
// a word where a number's unit would stand, a sign without its number, a
// value written with digits that reads as no number, else the clause's
// first word, where a command was expected.
std::string could_not_follow(Words clause, const ClauseRead& read, const FollowHints& hints = {});

// The refusal of a sentence that could not be read: "Not understood:
// \"{sentence}\": {why}. {help text}".
std::string not_understood_message(std::string_view sentence, std::string_view why);

} // namespace zu::desktop::intent
