//===- view_readers.h - Tabs, scrolling, window size and waiting -----------===//
//
// Short clauses about the window rather than what it computes: "show me the
// figures", "scroll to the bottom of the answer", "make the window 1600 by
// 1000", "wait two seconds". Each reader gives one action, a message, or no
// outcome when the clause is not its business.
//
#pragma once

#include <string_view>

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// A clause that is exactly one of the tab phrases ("why", "show the
// figures", "the inputs", ...), or names a tab with the word "tab" ("go to
// the explanation tab"): tab, with the explanation on screen said for the
// explanation tab; a message when no capability page is open.
ReaderOutcome tab_sentence(Words words, const SentenceContext& context);

// "scroll ..." or a clause that starts with "page down" or "page up": scroll
// a region named in the clause (else the page of `view`) to its top or
// bottom, or by 300 points.
ReaderOutcome scroll_sentence(Words words, std::string_view view);

// "size", "resize" or "window" with exactly two numbers and "by" or "x":
// resize, or the message of a size the window cannot take.
ReaderOutcome resize_sentence(Words words);

// "wait", "pause" or "hold": wait idle, or wait for the first duration said
// (seconds unless "ms" or minutes are said); a message for a wait that is
// negative or longer than ten minutes. A number in another unit ("wait 2
// volts"), or none ("hold on"), is no wait.
ReaderOutcome wait_sentence(Words words);

} // namespace zu::desktop::intent
