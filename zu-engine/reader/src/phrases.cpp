//===- phrases.cpp - Noun phrases and question clauses --------------------===//

#include "zu/reader/phrases.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"

namespace zu {

// Finds the words that name what a question asks for. question_clause locates the question verb
// and the end of its sentence, asked_phrase reads the noun phrase after that verb, and
// read_noun_phrase gathers the head words and the words of a following "of" part. Without a
// question verb, the phrase is read from the first token instead.
NounPhrase read_noun_phrase(std::span<const Token> tokens, std::size_t start, std::size_t end) {
  const std::size_t stop = std::min(end, tokens.size());
  NounPhrase p;
  std::size_t i = start;
  while (i < stop) {
    const Token& t = tokens[i];
    // Numbers, apostrophes and percent signs are passed over only while the head is empty; after
    // its first word, any token that is not a word ends it.
    if (t.kind != TokenKind::word) {
      if (!p.head.empty()) break;
      if (t.kind == TokenKind::number || t.raw == "'" || t.raw == "%") {
        ++i;
        continue;
      }
      break;
    }
    std::string w = without_apostrophes(t.text);
    // The test changes with the state: lead fillers are skipped until the head has a word, and
    // from then on a boundary word closes it.
    if (p.head.empty() ? is_lead_filler(w) : is_phrase_boundary(w)) {
      if (!p.head.empty()) break;
      ++i;
      continue;
    }
    p.head.push_back(std::move(w));
    ++i;
    if (p.head.size() == NOUN_PHRASE_HEAD_LIMIT) break;
  }
  if (i < stop && is_of_connector(tokens[i].text)) {
    // Fillers are tested first: "of" and "for" are boundaries too.
    for (std::size_t k = i + 1; k < stop && p.of_part.size() < NOUN_PHRASE_OF_PART_LIMIT; ++k) {
      if (tokens[k].kind != TokenKind::word) break;
      std::string w = without_apostrophes(tokens[k].text);
      if (is_of_filler(w)) continue;
      if (is_phrase_boundary(w)) break;
      p.of_part.push_back(std::move(w));
    }
  }
  return p;
}

QuestionClause question_clause(std::span<const Token> tokens) {
  QuestionClause c;
  // There is no break, so the last question verb in the tokens wins. With none, verb keeps its
  // default, which is why asked_phrase tests the token again.
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].kind == TokenKind::word && is_question_verb(tokens[i].text)) c.verb = i;
  c.end = tokens.size();
  for (std::size_t i = std::max<std::size_t>(c.verb + 1, 1); i < tokens.size(); ++i) {
    if (is_sentence_end(tokens[i])) {
      c.end = i;
      break;
    }
  }
  return c;
}

namespace {

// Verbs that end the quantity named right after "what" or "which": "what
// discharge flows in ...", "which depth occurs ...".
constexpr std::array<std::string_view, 30> QUANTITY_VERBS = {
    "is",    "are",   "was",    "were",  "will",    "would",  "can",    "could",  "does",   "do",
    "did",   "should", "must",  "has",   "have",    "flows",  "passes", "occurs", "results", "develops",
    "enters", "leaves", "gives", "reaches", "acts", "goes",   "runs",   "falls",  "rises",  "spills",
};

} // namespace

std::vector<std::string> asked_phrase(std::span<const Token> tokens) {
  const QuestionClause c = question_clause(tokens);
  if (c.verb < tokens.size() && tokens[c.verb].kind == TokenKind::word && is_question_verb(tokens[c.verb].text)) {
    std::vector<std::string> head = read_noun_phrase(tokens, c.verb + 1, c.end).head;
    // A quantity named right after "what" is the one asked: the verb after
    // it is no part of its name.
    if (tokens[c.verb].text == "what" || tokens[c.verb].text == "which") {
      // Starting at 1 keeps at least one word: a head of "discharge", "flows" is cut at i = 1 to
      // "discharge".
      for (std::size_t i = 1; i < head.size(); ++i) {
        if (std::find(QUANTITY_VERBS.begin(), QUANTITY_VERBS.end(), head[i]) != QUANTITY_VERBS.end()) {
          head.resize(i);
          break;
        }
      }
    }
    return head;
  }
  if (tokens.empty() || tokens[0].kind != TokenKind::word || is_statement_opener(tokens[0].text)) return {};
  return read_noun_phrase(tokens, 0, c.end).head;
}

} // namespace zu
