//===- statement_account_words.h - The words a statement is accounted with ----------===//
//
// The few words whose part in accounting for a statement the reader fixes:
// the pointers back, the words any statement is joined or asked with, the
// marks, and the relations and places after a value.
#pragma once

#include <string_view>

#include "statement_words.h"
#include "zu/reader/tokens.h"

namespace zu::statement_words {


// Words that point back to a thing named before them: the relative ones
// to the phrase right before them ("the pond, which ..."), the others to
// the things of the clause before them ("It is 3 m wide").
inline constexpr std::string_view kRelativePointers[] = {"whose", "which", "who", "that"};
inline constexpr std::string_view kPersonalPointers[] = {"it",    "its",   "they",  "their",  "them",
                                                  "this",  "these", "those", "former", "latter"};
// Words any statement may be joined or said with: links, "has", modals,
// the speaker, quantifiers.
inline constexpr std::string_view kJoining[] = {
    "is",   "are",   "was",   "were",  "be",    "been",  "being", "equals", "equal", "to",    "as",    "of",
    "at",   "has",   "have",  "had",   "having", "set",  "there", "will",   "would", "can",   "could", "should",
    "must", "may",   "might", "shall", "we",    "you",   "i",     "our",    "your",  "my",    "also",  "here",
    "just", "both",  "all",   "any",   "some",  "so",    "very",  "same",   "does",  "do",    "did",   "an",
    "a",    "the",   "each",  "every", "such",  "one",   "whole", "entire", "then",  "now",   "only",  "again",
    "still", "either", "neither", "other", "another"};
// Words that ask or order: what the question wants, or how a value is to
// be taken.
inline constexpr std::string_view kAsking[] = {
    "what",    "whats",    "how",       "find",     "compute",   "calculate", "determine", "give",     "evaluate",
    "obtain",  "get",      "estimate",  "predict",  "express",   "state",     "work",      "out",      "let",
    "suppose", "assume",   "consider",  "take",     "use",       "using",     "given",     "known",    "need",
    "want",    "wanted",   "required",  "kindly",   "please",    "show",      "check",     "solve",    "which",
    "tell",    "much",     "many",      "taking",   "assuming",  "adopt",     "adopting",  "note",     "hence",
    "thus",    "therefore", "required", "determining", "calculating", "computing", "finding", "estimating",
    "assumed", "taken",    "used",      "treat",    "treated",   "apply",     "applying",  "quick",    "hey",
    "hi",      "hello",    "help",      "thanks",   "thank",     "ok",        "okay"};
// Marks a statement's name and value are joined or written with.
inline constexpr std::string_view kJoiningMarks[] = {"=", ":", "(", ")", "[", "]", "'", "\u2019", "\"", "`", "\u201c", "\u201d"};
// Dashes and bullets between clauses: "quick check \u2014 what's ...".
inline constexpr std::string_view kDashes[] = {"\u2014", "\u2013", "--", "\u2022", "*", "-", "|", "\u00d7", "x"};
// The verb a thing has its quantities with: "X and Y have widths of ...".
inline constexpr std::string_view kHave[] = {"has", "have", "had"};
// Words that relate a value to something else after it: kept off unless
// the input's meaning writes the same relation ("head over the crest").
inline constexpr std::string_view kTailRelations[] = {"from",   "below", "above", "over",    "under", "beyond", "after",
                                               "before", "past",  "than",  "beneath", "minus", "plus",   "times",
                                               "less",   "more",  "off",   "short",   "behind", "beside", "near",
                                               "within", "since", "until", "by",      "to",     "into"};
// Prepositions after a value that say where its thing is: "in the
// channel", "on the surface", "into the clay".
inline constexpr std::string_view kTailPlaces[] = {"of",     "in",     "for",     "on",   "at",    "along", "inside",
                                            "within", "across", "through", "into", "onto",  "to",    "throughout"};
// Prepositions after which a thing of the capability says where the
// input's own thing stands ("founded at 1.2 m in a soil").
inline constexpr std::string_view kLocative[] = {"in", "on", "into", "onto", "within", "inside", "to", "through", "throughout"};

// Words of one relation: "beneath the centreline" is "below" it.
inline bool same_relation(std::string_view a, std::string_view b) {
  static constexpr std::string_view kBelow[] = {"below", "beneath", "under", "underneath"};
  static constexpr std::string_view kAbove[] = {"above", "over"};
  return (one_of(a, kBelow) && one_of(b, kBelow)) || (one_of(a, kAbove) && one_of(b, kAbove));
}

inline bool is_sentence_mark(const Token& t) {
  return t.kind == TokenKind::symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
}

// A mark that opens a clause: a clause mark, a bracket, a dash, a bullet.
inline bool opens_clause_mark(const Token& t) {
  if (t.kind == TokenKind::symbol)
    return t.raw != "=" && t.raw != "'" && t.raw != "\u2019" && t.raw != "\"" && t.raw != "`" && t.raw != "^";
  return false;
}

} // namespace zu::statement_words
