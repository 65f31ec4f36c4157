//===- cleanup.h - Polite words dropped, outside actions refused, report texts ===//
//
// Before any reader sees a sentence, the polite and conversational words
// around the command go ("can you please compute now" is "compute now"), and
// a sentence that asks for something the program never does ("delete",
// "install", "email") is refused at once, naming the word as typed.
//
#pragma once

#include <string>
#include <vector>

#include "intent/sentence.h"
#include "zu/base/json.h"

namespace zu::desktop::intent {

// The words less their fillers, in order: leading phrases ("please", "can
// you", "i'd like to", "go ahead and", ...) and trailing words ("please",
// "thanks", "for me", "!"), pass after pass until a pass removes nothing.
// A leading "next" stays before "one", "figure" and the like; a trailing
// word stays when it is the only word left or follows "a", "for", "the",
// "show", "give" or "tell". The result may be empty. Linear in the words.
std::vector<SentenceWord> strip_fillers(Words words);

// The refusal of the first word that asks for an action outside the
// program, quoted as typed and followed by the help text; nothing when no
// word does. Whole words only: "print" is refused, "printing" is not.
ReaderOutcome refuse_outside_action(Words words);

// The refusal of a value said with its tolerance ("set n to 0.015 plus
// minus 0.002", "0.015 ± 0.002", "+/-"), quoted as typed: a tolerance is
// no one value, and read as arithmetic it would set another; nothing when
// the words say none.
ReaderOutcome refuse_tolerance(Words words);

// A state-report value as plain text: null gives the empty text, a JSON
// text gives itself, anything else its compact JSON form ("1.5", "true",
// "[1,2]").
std::string json_to_text(const JsonValue& value);

} // namespace zu::desktop::intent
