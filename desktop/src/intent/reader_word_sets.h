//===- reader_word_sets.h - Fixed word lists and phrase tables of the readers ===//
//
// The readers of program phrases, screenshots, views, figures and choosing
// compare the lower-case words of a clause exactly with small fixed lists,
// or the whole clause text with a table of phrases. Loose comparison of
// names goes through word_stem instead, never through these.
//
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "intent/sentence.h"

namespace zu::desktop::intent {

using WordSet = std::span<const std::string_view>;

inline bool is_one_of(WordSet set, std::string_view lower) {
  return std::find(set.begin(), set.end(), lower) != set.end();
}

// Whether a word of the clause is in the set.
inline bool has_word_of(Words words, WordSet set) {
  return std::any_of(words.begin(), words.end(), [&](const SentenceWord& w) { return is_one_of(set, w.lower); });
}

// Whether the clause text is exactly one of the phrases.
inline bool clause_is_one_of(Words words, WordSet phrases) { return is_one_of(phrases, clause_text(words)); }

// The verbs that open a clause setting an input ("set", "put", "make" ...).
// A sentence starting with one sets inputs even when it also says "compute"
// and gives values with units.
// Words that may close a value said in a sentence ("set b to 3 m now,
// please"): the value phrase and the plain number after it end there alike.
inline constexpr std::string_view kClosingWords[] = {".", "!", "now", "instead", "please", "thanks", "pls", "plz", "thx"};

// Words that name a part of the window rather than an input.
inline constexpr std::string_view kWindowNames[] = {
    "figure", "figures", "graph", "plot", "tab",    "page",   "window", "screen",  "zoom",
    "theme",  "mode",    "scroll", "size", "wait", "search", "result", "reading",
};

inline constexpr std::string_view kSettingVerbs[] = {
    "set", "put", "use", "let", "try", "enter", "make", "type", "give", "fill", "change", "assign", "update", "switch",
};

} // namespace zu::desktop::intent
