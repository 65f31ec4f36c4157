//===- compute_phrases.h - Compute, reset, solve-for and search phrases --------===//
//
// "compute", "back to the worked example", "solve for V", "search for the
// stuff about weirs": short commands recognised by their leading phrase or
// as a whole clause. A clause these readers cannot use is left alone, so
// that a later reader, and in the end the engine's question reader, gets it.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "intent/context.h"
#include "intent/reader_word_sets.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// How many words a clause's leading phrase takes: of the phrases of the
// list that the clause starts with, the one with the most words ("work out
// the flow" takes "work out", not "work"). Nothing when the clause starts
// with none of them.
std::optional<std::size_t> leading_phrase_words(Words words, WordSet phrases);

// The whole clause as a compute phrase ("compute", "calculate the answer",
// "go"), a reset phrase ("reset", "go back to the worked example"), an undo
// phrase ("undo", "take that back", "undo the what-if") or a phrase that
// brings back the user's own values ("undo all", "restore my values"): the
// action on a capability page, else the message "no capability is open
// (open one first)". Nothing for any other clause ("compute the answer
// now"). With the page's history known, "undo" with nothing to take back
// is refused, and the user's own values asked for where they stand already
// are said to stand there, nothing changed.
ReaderOutcome compute_or_reset_sentence(Words words, std::string_view view);
ReaderOutcome compute_or_reset_sentence(Words words, const SentenceContext& context);

// "solve for V", "find h", "work out the flow rate": the quantity to solve
// for, on a page that offers that choice and has the input named. On any
// page, a value its answer shows is computed ("calculate the discharge"),
// and "solve for" an input of a page without that choice, or a name the
// page does not have, is refused naming what the page has. Nothing when a
// number or "=" follows (a value is being set), on no page, or for other
// names (left to the search and the open reader: "find the weir").
ReaderOutcome target_sentence(Words words, const SentenceContext& context);

// "search for Bode plots", "is there anything about wells?", "find me the
// weir": a search for the words after the phrase as typed, less leading
// fillers ("the", "stuff", "about", ...); "search" alone searches for the
// empty text. A clause that begins "find" and no longer search phrase is
// left to the open reader ("find the weir").
ReaderOutcome search_sentence(Words words);

} // namespace zu::desktop::intent
