//===- words.h - Normal forms of words and the content words of a text --------===//
//
// Words of a question and of the model meet in one normal form, so that
// "velocities" meets "velocity" and a Greek letter typed as a symbol meets
// its written name. The rules are written for lower-case words such as a
// token's `text`; case is never changed here (the capital delta is the only
// capital mapped).
//
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zu/reader/tokens.h"

namespace zu {

// A hash of words that looks a word up by any text, without a copy.
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The normal form of one word: a lone Greek letter as its name ("μ" and the
// micro sign give "mu"), "times" kept, a word of five or more characters
// ending in "ies" as "...y" ("series" gives "sery"), a final "s" dropped
// from a word of four or more characters unless it ends in "ss", "us" or
// "is"; shorter words unchanged.
std::string normalize_word(std::string_view word);

// The name of the Greek letter a symbol abbreviates ("gamma" of "gam", of
// three letters or more); none for any other.
std::optional<std::string_view> greek_name_of_symbol(std::string_view lower);

// The name of a lone Greek letter a symbol is written with ("gamma" of
// "γ", "phi" of "φ"), those normalize_word leaves as they are too; none for
// any other word.
std::optional<std::string_view> greek_letter_name(std::string_view word);

// The normal forms of the word tokens of a text that are no stop words, in
// text order, repeats kept. A hyphenated word counts whole and then part by
// part ("flow-rate", "flow", "rate"). Apostrophes go before the stop-word
// test, so "what's" gives nothing. Only the first 2000 characters and 400
// tokens are seen.
std::vector<std::string> content_words(std::string_view text);

// The plain words of a question: each word token's text split at "-",
// empty parts dropped, apostrophes removed; no normal forms, stop words
// kept. "Counter-clockwise, isn't it?" gives counter, clockwise, isnt, it.
std::vector<std::string> question_words(std::span<const Token> tokens);

// The text without its apostrophes.
std::string without_apostrophes(std::string_view word);

} // namespace zu
