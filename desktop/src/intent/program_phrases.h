//===- program_phrases.h - Sentences about the program itself -----------------===//
//
// "help", "quit", "go home", "hide the sidebar", "go dark", "what version is
// this", "copy the answer", "close", "back": the readers asked first for each
// clause of a command sentence, before those about capabilities, inputs and
// figures. Each claims only its own clauses and gives no outcome for every
// other clause, which then goes to the next reader.
//
#pragma once

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// A request for help ("help", "what can i say", ...): no actions, the help
// text said.
ReaderOutcome help_sentence(Words words);

// "quit", "exit the app", "close the window", ...: quit.
ReaderOutcome quit_sentence(Words words);

// "go home", "go to the start", "back to the main page": home. Every word
// must be one of the home reader's own, so "go home quickly" is left alone;
// "start" alone is not a way home.
ReaderOutcome home_sentence(Words words);

// Showing, hiding or toggling the navigation panel; a clause that also says
// "theme" or "figure" is about something else.
ReaderOutcome nav_sentence(Words words);

// The dark or light theme, or the other one ("switch the theme"); a clause
// that names both, or speaks of a graph or figure, is left alone.
ReaderOutcome theme_sentence(Words words);

// The About box, or the version said as "This is ZUMIRA {version}.".
ReaderOutcome about_sentence(Words words, const SentenceContext& context);

// Any clause with "copy": copy answer on a capability page, else a message.
ReaderOutcome copy_sentence(Words words, const SentenceContext& context);

// "close", "back", "never mind", "close the banner", ...: closes what is
// open (an enlarged figure or the About box first, then the reading banner),
// or for "back" goes one page up; a message when nothing is there to close.
ReaderOutcome close_sentence(Words words, const SentenceContext& context);

} // namespace zu::desktop::intent
