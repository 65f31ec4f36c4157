//===- relation_terms.h - Reading a question against a model's relations -----===//
//
// A relation is one equation whose quantities each carry a kind, a role and
// a description, so a question can ask for any of them. What a question
// means for a relation cannot be read from the relation alone: the model's
// "terms" say which wordings the reader must not trust, which phrases reveal
// the situation (free fall, a moving frame ...), which stated kinds imply
// one, and which values a wording implies ("from rest" is an initial speed of
// 0). The question is analysed once against them (read_situation); then
// every relation hit is read against that one analysis (apply_terms).
//
// Nothing here fails: a relation that cannot be read gives no reading, and
// what makes a reading untrustworthy goes into its doubts, so that the
// choice among readings can weigh it against the capabilities.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zu/engine/model.h"
#include "zu/reader/binder.h"
#include "zu/reader/context.h"
#include "zu/reader/index.h"
#include "zu/reader/scoring.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_sets.h"

namespace zu {

// A one-word "sign" or "refine" phrase at least this long (in bytes) also
// matches a longer question word that begins with it ("decelerat").
inline constexpr std::size_t PREFIX_PHRASE_MIN = 6;
// Hits looked at for relations, whether or not they stand for one.
inline constexpr std::size_t RELATION_HIT_LIMIT = 40;
inline constexpr float RELATION_ASSIGN_MARGIN = 1.25f;
// A value whose dimension fits only one quantity of the relation goes there
// even with no word to say so.
inline constexpr float SINGLE_DIMENSION_BONUS = 1.0f;

// A number written in the question, with its unit when one follows.
struct StatedValue {
  std::string text;  // "12.5 m/s" as written, or the number alone
  std::vector<ContextWord> context_words;
  Dimension dimension;  // dimensionless without a unit
};

// The model's phrase label that names the asked quantity.
struct AskedLabel {
  std::vector<std::string> words;  // the label's phrase words
  std::string kind;
  std::string role;
};

struct QuestionSituation {
  std::vector<std::string> relation_notes;  // why the question cannot be read as written
  WordSet situation_tags;
  std::vector<StatedValue> stated_values;   // in question order
  std::vector<std::string> asked_words;     // lower case, as written
  WordSet asked_word_set;                   // their normal forms, stop words left out
  std::optional<AskedLabel> asked_label;
  std::vector<std::string> extra_asked_words;  // normal forms the label does not cover, byte order
};

// The question's situation against the model's terms, labels and kinds.
// Reads the model only.
QuestionSituation read_situation(const Model& model, std::span<const Token> tokens);

struct RelationReadings {
  std::vector<CandidateReading> readings;  // in hit order
  std::vector<std::string> notes;          // the relation notes of the question
};

// One reading per relation hit (at most RELATION_HIT_LIMIT hits looked at)
// that the question can be read against, with the question's relation notes.
RelationReadings apply_terms(const Model& model, const QuestionIndex& index, std::span<const Token> tokens,
                             std::span<const SearchHit> hits);

} // namespace zu
