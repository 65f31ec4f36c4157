//===- screenshot_sentences.h - "take a screenshot of the answer as a.png" ----===//
//
// A clause that asks for a picture of the window becomes one screenshot
// action: the file to write (named in the clause, or made from the region)
// and the named screen region to cut out, if any.
//
#pragma once

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// The screenshot a clause asks for: the whole window, one figure
// ("figure:2", or "enlarged_figure" for the one enlarged now) or a named
// part ("answer", "search_box", ...). A message for a part the window does
// not have, for one not on screen now, and for a figure that is not there.
// Figure titles are computed again when stale (see figure_words).
ReaderOutcome screenshot_sentence(Words words, SentenceContext& context);

} // namespace zu::desktop::intent
