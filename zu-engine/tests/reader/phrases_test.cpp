//===- phrases_test.cpp - Tests of noun phrases, question clauses, asked phrase --===//
//
// Noun phrases, question clauses and the asked phrase.
#include "zu/reader/phrases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zu {
namespace {

using Words = std::vector<std::string>;

TEST(ReaderPhrases, AskedPhrase) {
  const struct {
    const char* question;
    Words asked;
  } cases[] = {
      {"What is the critical depth of the channel?", {"critical", "depth"}},
      {"How many piles are needed", {"piles"}},
      {"Find the flow per unit width", {"flow"}},
      // "what's" is no question verb; the phrase is read from the first
      // word, and "the" is taken once a head word exists.
      {"What's the void ratio", {"whats", "the", "void", "ratio"}},
      {"Compute e for a sample with w = 0.2. Then what is the unit weight?", {"unit", "weight"}},
      {"Verify that the slope is stable", {}},
      {"Critical depth for a discharge of 6 m3/s in a 2 m wide channel", {"critical", "depth"}},
      // Numbers and "%" before the first head word are read past; a list
      // or another symbol there ends the phrase empty.
      {"What is 5 % the flow", {"flow"}},
      {"What is [1, 2] flow", {}},
      {"What is (flow)", {}},
      {"", {}},
      {"5 m", {}},
      {"Given depth 2 m", {}},
      // Fillers only before the first head word: "much" is a word inside.
      {"find much flow much", {"flow", "much"}},
      {"find the Manning's n", {"mannings", "n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(asked_phrase(tokenize_question(c.question)), c.asked) << c.question;
}

TEST(ReaderPhrases, NounPhrase) {
  const struct {
    const char* text;
    std::size_t start, end;
    Words head, of_part;
  } cases[] = {
      {"What is the critical depth of the channel?", 1, 8, {"critical", "depth"}, {"channel"}},
      {"in situ density", 0, 3, {"in", "situ", "density"}, {}},
      {"flow per unit width", 0, 4, {"flow"}, {}},
      // Eight head words at most; the ninth token is then tested as a
      // connector: a word is none, "of" is one.
      {"a1 a2 a3 a4 a5 a6 a7 a8 a9 of x", 0, 11, {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}, {}},
      {"a1 a2 a3 a4 a5 a6 a7 a8 of the x y", 0, 12, {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}, {"x", "y"}},
      // Six of-part words at most; fillers passed over, a boundary ends it.
      {"depth of p q r s t u v w", 0, 10, {"depth"}, {"p", "q", "r", "s", "t", "u"}},
      {"depth of the channel with", 0, 5, {"depth"}, {"channel"}},
      {"depth of for a the channel", 0, 6, {"depth"}, {"channel"}},
      {"depth of 5 m", 0, 4, {"depth"}, {}},
      // The end index bounds both parts; it may exceed the token count.
      {"critical depth of channel", 0, 2, {"critical", "depth"}, {}},
      {"critical depth of channel", 0, 3, {"critical", "depth"}, {}},
      {"critical depth of channel", 0, 99, {"critical", "depth"}, {"channel"}},
      {"critical depth", 2, 2, {}, {}},
      {"critical depth", 7, 3, {}, {}},
      // The connector is tested on the token's lower-case text: "OF" counts.
      {"Depth OF channel", 0, 3, {"depth"}, {"channel"}},
      {"the % 5 ' depth", 0, 5, {"depth"}, {}},
  };
  for (const auto& c : cases) {
    const NounPhrase p = read_noun_phrase(tokenize_question(c.text), c.start, c.end);
    EXPECT_EQ(p.head, c.head) << c.text;
    EXPECT_EQ(p.of_part, c.of_part) << c.text;
  }
}

TEST(ReaderPhrases, QuestionClause) {
  const struct {
    const char* text;
    QuestionClause clause;
  } cases[] = {
      {"", {0, 0}},
      {"What is the critical depth of the channel?", {0, 8}},
      {"Compute e for a sample with w = 0.2. Then what is the unit weight?", {11, 16}},
      // Without a verb the search for the end starts at 1: token 0 is never
      // the end.
      {". depth", {0, 2}},
      {"depth. flow", {0, 1}},
      {"find depth", {0, 2}},
      {"depth find", {1, 2}},
      {"find; what", {2, 3}},
      {"find it; flow.", {0, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(question_clause(tokenize_question(c.text)), c.clause) << c.text;
}

} // namespace
} // namespace zu
