//===- word_lists.h - The fixed word lists the question reader tests ----------===//
//
// Every test is an exact comparison of bytes with an entry; none ignores
// case, strips or normalises by itself. Each caller decides which form of a
// word it passes (the token's lower-case text, the same without
// apostrophes, or the normal form of words.h). The order of each list is the
// order of testing and changes no result.
//
#pragma once

#include <array>
#include <string_view>

#include "zu/reader/tokens.h"

namespace zu {

// Words that carry no meaning for matching. "what's" keeps its apostrophe;
// a caller that removes apostrophes first meets "whats".
inline constexpr std::array<std::string_view, 110> STOP_WORDS = {
    "a", "an", "the", "of", "in", "on", "at", "to", "for", "and", "or", "is", "are", "was", "were", "be",
    "been", "by", "with", "from", "as", "that", "this", "these", "those", "it", "its", "what", "which", "who",
    "whom", "find", "compute", "calculate", "determine", "given", "give", "using", "use", "how", "does", "do",
    "if", "when", "where", "there", "then", "than", "into", "per", "has", "have", "had", "will", "would",
    "can", "could", "should", "must", "we", "you", "your", "our", "i", "me", "my", "they", "their", "he",
    "she", "his", "her", "them", "so", "such", "each", "any", "all", "some", "about", "after", "before",
    "over", "under", "between", "through", "during", "out", "up", "down", "off", "not", "no", "only", "also",
    "very", "just", "please", "evaluate", "obtain", "get", "whats", "what's", "let", "suppose", "assume",
    "consider", "value", "result", "answer",
};

// Nouns that announce some values or a value (*the following set of
// measurements*, *these readings*) without naming a quantity. Callers that
// drop them also drop data, list and item (is_generic_or_list_word).
inline constexpr std::array<std::string_view, 23> GENERIC_WORDS = {
    "set", "value", "given", "score", "point", "these", "those", "above", "below", "entry", "group", "sample",
    "number", "series", "result", "figure", "record", "dataset", "reading", "following", "collection",
    "observation", "measurement",
};

// Words that open a question and name what it asks for.
inline constexpr std::array<std::string_view, 14> QUESTION_VERBS = {
    "how", "what", "find", "give", "which", "state", "obtain", "compute", "express", "predict", "estimate",
    "evaluate", "calculate", "determine",
};

// First words of a sentence that states rather than asks: a question
// without a question verb that opens with one of these names no quantity by
// its first words.
inline constexpr std::array<std::string_view, 50> STATEMENT_OPENERS = {
    "verify", "check", "show", "prove", "decide", "test", "confirm", "is", "are", "does", "do", "can", "will",
    "would", "should", "could", "if", "given", "suppose", "assume", "consider", "let", "use", "using", "with",
    "for", "in", "a", "an", "there", "we", "i", "you", "they", "it", "here", "this", "that", "these", "those",
    "imagine", "assess", "tell", "say", "on", "at", "after", "when", "two", "three",
};

// Once a noun phrase has begun, any of these ends it.
inline constexpr std::array<std::string_view, 55> PHRASE_BOUNDARY_WORDS = {
    "given", "with", "when", "if", "where", "using", "that", "which", "whose", "assuming", "for", "from",
    "of", "in", "at", "to", "by", "on", "after", "before", "under", "between", "while", "as", "than", "and",
    "or", "is", "are", "was", "were", "be", "will", "does", "do", "would", "should", "can", "could", "must",
    "has", "have", "had", "about", "around", "over", "across", "among", "within", "per", "versus", "vs",
    "into", "onto", "through",
};

// Passed over before the first word of a noun phrase ("how many piles").
inline constexpr std::array<std::string_view, 29> LEAD_FILLERS = {
    "a", "is", "an", "be", "are", "was", "the", "its", "new", "were", "this", "that", "will", "much", "many",
    "their", "these", "would", "value", "exact", "total", "values", "needed", "required", "expected",
    "resulting", "numerical", "approximate", "corresponding",
};

// A noun phrase that stops at one of these goes on with its of-part.
inline constexpr std::array<std::string_view, 5> OF_CONNECTORS = {
    "of", "in", "for", "about", "around",
};

// Passed over inside the of-part.
inline constexpr std::array<std::string_view, 10> OF_FILLERS = {
    "a", "an", "of", "the", "its", "for", "this", "each", "these", "their",
};

// Words that turn a question around in a way the reader does not follow
// ("not the depth", "without the losses", "anticlockwise").
inline constexpr std::array<std::string_view, 27> MEANING_CHANGING_WORDS = {
    "no",      "not",      "nor",     "cant",     "dont",      "isnt",       "wont",
    "omit",    "never",    "arent",   "except",   "ignore",    "rather",     "cannot",
    "doesnt",  "without",  "neither", "instead",  "neglect",   "ignoring",   "shouldnt",
    "omitting", "excluding", "clockwise", "neglecting", "anticlockwise", "counterclockwise",
};

// The one-character symbols that end a sentence.
inline constexpr std::array<std::string_view, 4> SENTENCE_ENDS = {".", "?", "!", ";"};

bool is_stop_word(std::string_view word);
bool is_generic_word(std::string_view word);
// A generic word, or one of data, list and item.
bool is_generic_or_list_word(std::string_view word);
bool is_question_verb(std::string_view word);
bool is_statement_opener(std::string_view word);
bool is_phrase_boundary(std::string_view word);
bool is_lead_filler(std::string_view word);
bool is_of_connector(std::string_view word);
bool is_of_filler(std::string_view word);
bool changes_meaning(std::string_view word);  // one of MEANING_CHANGING_WORDS
// A symbol token whose raw text is one of SENTENCE_ENDS.
bool is_sentence_end(const Token& token);

// The groups of a capability input's type text, compared exactly: "Number"
// belongs to none.
bool is_list_input_type(std::string_view type);    // "vector", "matrix", "edges"
bool is_number_input_type(std::string_view type);  // "", "number", "integer"
bool is_choice_input_type(std::string_view type);  // "choice"

} // namespace zu
