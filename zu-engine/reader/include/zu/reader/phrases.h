//===- phrases.h - Noun phrases and question clauses --------------------------===//
//
// The words that name a thing: the quantity a question asks for ("what is
// the critical depth of the channel"), the head noun of an output's
// meaning, of a capability's name. Nothing here normalises words; callers
// normalise what they compare.
//
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "zu/reader/tokens.h"

namespace zu {

// Words as the tokens' lower-case texts without apostrophes.
struct NounPhrase {
  std::vector<std::string> head;     // at most 8: the words up to the first boundary
  std::vector<std::string> of_part;  // at most 6: the words after "of", "in", "for", ...
  bool operator==(const NounPhrase&) const = default;
};

inline constexpr std::size_t NOUN_PHRASE_HEAD_LIMIT = 8;
inline constexpr std::size_t NOUN_PHRASE_OF_PART_LIMIT = 6;

// The noun phrase that starts at `start`, read up to the smaller of `end`
// and the token count. Lead fillers ("the", "many", "value", ...), numbers,
// "'" and "%" are passed over before the first word; a boundary word
// ("with", "per", "is", ...) or any other token ends the head. A connector
// ("of", "in", "for", "about", "around") right after the head opens the
// of-part. A connector before the first word is an ordinary word: "in situ
// density" gives head [in, situ, density].
NounPhrase read_noun_phrase(std::span<const Token> tokens, std::size_t start, std::size_t end);

// The last question verb and the first sentence end after it.
struct QuestionClause {
  std::size_t verb = 0;  // 0 when the question has no verb
  std::size_t end = 0;   // the token count when no sentence end follows
  bool operator==(const QuestionClause&) const = default;
};
QuestionClause question_clause(std::span<const Token> tokens);

// The head words of the asked quantity: the phrase after the question verb,
// or, in a question without one, the phrase it opens with unless its first
// word states rather than asks ("Verify that ..."). Its of-part is dropped.
std::vector<std::string> asked_phrase(std::span<const Token> tokens);

} // namespace zu
