//===- not_understood.h - Which word of a sentence could not be followed ------===//
//
// A sentence no reader claims is refused, and the refusal says where the
// reading stopped: "go home quickly" could not follow "quickly" after "go
// home", where the end of the command was expected; "sing me a song" could
// not follow "sing", where a command was expected; "set H to 12 furlongs"
// could not follow "furlongs" after 12, where a unit was expected. The
// user sees the word to change instead of the whole sentence back.
//
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "intent/sentence.h"

namespace zu::desktop::intent {

// Whether some reader makes a plan of the words (a message does not count).
using ClauseFollowed = std::function<bool(Words)>;

// Where the reading of `clause`, a clause no reader claimed, stopped: the
// first word it could not follow, quoted as typed, and what it expected
// there, as "it could not follow \"{word}\" after \"{before}\", where it
// expected {what}". A word that stands where a number's unit would is
// named first; else the first word without which `followed` says the
// clause reads; else the clause's first word, where a command was expected.
std::string could_not_follow(Words clause, const ClauseFollowed& followed);

// The refusal of a sentence that could not be read: "Not understood:
// \"{sentence}\": {why}. {help text}".
std::string not_understood_message(std::string_view sentence, std::string_view why);

} // namespace zu::desktop::intent
