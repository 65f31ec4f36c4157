//===- figure_reader.h - "next figure", "show me the second graph bigger" ----===//
//
// The reader of clauses about the answer's figures: stepping through them,
// enlarging one, showing one in its place or the figures tab. Clauses about
// fonts, text and the window are left to the other readers.
//
#pragma once

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// next figure, previous figure, enlarge n, figure n or tab figures, a
// message when the figure asked for is not there, or no outcome.
//
// Two changes to the context come with it: stale figure titles are computed
// again for the inputs in the context (a cache fill), and an enlarge sets
// `enlarged_figure` as playing the action does, so that playing it again
// changes nothing.
ReaderOutcome figure_sentence(Words words, SentenceContext& context);

} // namespace zu::desktop::intent
