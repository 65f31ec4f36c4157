//===- interpret.h - A command sentence read into actions, a note or a refusal -===//
//
// "open the weir, set H to 0.3 m and compute" becomes open, set and compute;
// "what is the flow for b 2 m and y 0.5 m" becomes one question for the
// engine; "delete the file" becomes a message that says why not. The reader
// cuts the sentence into words and clauses and gives each clause to a fixed
// chain of readers, the first to claim it deciding. Each accepted clause is
// played on the reader's own copy of the window before the next is read, so
// a later clause sees the page an earlier one opens. Nothing here touches
// the window: the step scheduler runs the actions.
//
#pragma once

#include <string_view>
#include <vector>

#include "intent/context.h"
#include "intent/open_by_name.h"
#include "intent/sentence.h"
#include "zu/base/json.h"

namespace zu::desktop::intent {

// The words of a sentence as the reader sees them before any filler is
// dropped: punctuation set apart, thousands separators dropped, curly
// quotes, dashes and the multiplication sign made plain, "1600x1000" and
// "5kg" cut into their parts.
std::vector<SentenceWord> sentence_words(std::string_view sentence);

// The clauses of the words: cut at ",", ";", "and", "then" and "after
// that", which are dropped as "?" is; no empty clause.
std::vector<Clause> split_clauses(Words words);

// The sentence read against the window's state report: a message (nothing
// may run), or a plan whose actions run in order and whose say text is
// shown. Never a plan with neither actions nor a say text.
SentenceOutcome interpret_sentence(std::string_view sentence, const JsonValue& report);

// The same over a context given as it is. Searches, and the names an open
// clause looks up, go through `lookups` (the built-in search and models
// unless a caller puts others in); a capability page opened or chosen is
// always pictured from the built-in model.
SentenceOutcome interpret_sentence(std::string_view sentence, SentenceContext context,
                                   const OpenLookups& lookups = OpenLookups());

} // namespace zu::desktop::intent
