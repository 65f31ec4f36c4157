//===- read_question.h - Reading a typed question -----------------------------===//
//
// The reader's entry: any text in, one outcome object out. A question that
// reads by documented questions is answered by them; otherwise the
// capabilities are scored by the question's words, the promising ones read
// the question's values, and the best reading is chosen (or the user is
// asked to choose).
//
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/engine/model.h"
#include "zu/reader/documented.h"
#include "zu/reader/outcome.h"
#include "zu/reader/scoring.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_match.h"

namespace zu {

inline constexpr std::size_t QUESTION_CHAR_LIMIT = 2000;
inline constexpr std::size_t QUESTION_READ_TOKEN_LIMIT = 399;
inline constexpr std::size_t DOCUMENTED_MATCH_LIMIT = 17;
inline constexpr std::size_t QUERY_WORD_LIMIT = 60;
inline constexpr float HIT_SCORE_FLOOR = 0.3f;
inline constexpr std::size_t READ_HIT_LIMIT = 12;
inline constexpr std::size_t DEBUG_READING_LIMIT = 8;

// The question read against the model (its shared question index is built
// on first use). Never fails: every refusal is an outcome object. With the
// environment variable ZU_ASK_DEBUG=1 the first readings are printed to
// standard error.
AskOutcome read_question(const Model& model, std::string_view question);

// One match list per distinct normal form of the core's words (apostrophes
// removed, stop words left out), each holding that form with score 1; at
// most 60 lists.
std::vector<std::vector<WordMatch>> query_words(std::span<const Token> core);

// A documented question that read the question, with the values it read.
struct DocumentedMatch {
  const DocumentedQuestion* question = nullptr;
  std::vector<ReadValue> values;
};

// Same length, and position by position the same symbol and JSON-equal values.
bool values_equal(const std::vector<ReadValue>& a, const std::vector<ReadValue>& b);

// Every match of `matches` has the key, the target and the values of `match`.
bool matches_agree(std::span<const DocumentedMatch> matches, const DocumentedMatch& match);

// The outcome of a question that read by documented questions.
AskOutcome answer_documented(const Model& model, std::span<const DocumentedMatch> matches,
                             std::span<const Token> tokens, std::span<const Token> core);

// The debug line of one reading, ending in a newline.
std::string debug_reading_line(const CandidateReading& reading);

} // namespace zu
