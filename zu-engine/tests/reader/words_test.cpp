//===- words_test.cpp - Tests of normal forms, content words and word lists --===//
//
// Normal forms, content words, question words and the fixed word lists.
#include "zu/reader/words.h"
#include "zu/reader/word_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zu {
namespace {

using Words = std::vector<std::string>;

struct WordCase {
  std::string_view text;
  std::vector<std::string_view> content;
  std::vector<std::string_view> question;
};

#include "data/word_cases.inc"

Words words_of(const std::vector<std::string_view>& v) { return Words(v.begin(), v.end()); }

// Content words and question words of the tokenizer's table of texts,
// against the CPython implementation beside it.
TEST(ReaderWords, TableOfTexts) {
  for (const WordCase& c : kWordCases) {
    EXPECT_EQ(content_words(c.text), words_of(c.content)) << c.text;
    EXPECT_EQ(question_words(tokenize_question(c.text)), words_of(c.question)) << c.text;
  }
}

TEST(ReaderWords, NormalForms) {
  const struct {
    const char* word;
    const char* normal;
  } cases[] = {
      {"velocities", "velocity"}, {"properties", "property"}, {"series", "sery"}, {"ties", "tie"},
      {"lies", "lie"}, {"flows", "flow"}, {"mass", "mass"}, {"stress", "stress"}, {"radius", "radius"},
      {"basis", "basis"}, {"analysis", "analysis"}, {"gas", "gas"}, {"bus", "bus"}, {"times", "times"},
      {"ies", "ies"}, {"\u03BC", "mu"}, {"\u00B5", "mu"}, {"\u0394", "delta"}, {"\u03B4", "delta"},
      {"\u03C3", "sigma"}, {"\u03BB", "lambda"}, {"\u03B1", "alpha"}, {"\u03B2", "beta"}, {"\u03C1", "rho"},
      {"\u03B8", "theta"}, {"\u03C9", "omega"}, {"\u03C0", "pi"}, {"\u03A9", "\u03A9"}, {"\u03C4", "\u03C4"},
      {"\u03BD", "\u03BD"}, {"\u03C2", "\u03C2"}, {"", ""}, {"s", "s"}, {"piles", "pile"},
      // Characters, not bytes: "μss" has three characters (four bytes) and
      // stays; "αies" has four, so only the final "s" goes.
      {"\u03BCss", "\u03BCss"}, {"\u03B1ies", "\u03B1ie"}, {"\u03B1\u03B2ies", "\u03B1\u03B2y"},
      // Case is not changed: "Times" is no exception, "FLOWS" keeps its capitals.
      {"Times", "Time"}, {"FLOWS", "FLOWS"}, {"Flows", "Flow"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_word(c.word), c.normal) << c.word;
}

TEST(ReaderWords, ContentWords) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"What's the Flow-Rate of 5 pipes?", {"flow-rate", "flow", "rate", "pipe"}},
      {"it's o'clock", {"oclock"}},
      {"the of 5 ? and [1, 2]", {}},
      {"", {}},
      {"Critical depths of channels", {"critical", "depth", "channel"}},
      // A hyphenated word whose whole form is no stop word still drops its
      // stop-word parts; a part is not tested again after normalising, so
      // "values" gives "value".
      {"out-of-plane", {"out-of-plane", "plane"}},
      {"the-is", {"the-is"}},
      {"values-used", {"values-used", "value", "used"}},
  };
  for (const auto& c : cases) EXPECT_EQ(content_words(c.text), c.words) << c.text;
}

TEST(ReaderWords, QuestionWords) {
  EXPECT_EQ(question_words(tokenize_question("Counter-clockwise, isn't it?")),
            (Words{"counter", "clockwise", "isnt", "it"}));
  EXPECT_EQ(question_words(tokenize_question("What's the 5 m")), (Words{"whats", "the", "m"}));
  EXPECT_EQ(question_words({}), Words{});
}

TEST(ReaderWordLists, CountsAndMembership) {
  EXPECT_EQ(STOP_WORDS.size(), 110u);
  EXPECT_EQ(GENERIC_WORDS.size(), 23u);
  EXPECT_EQ(QUESTION_VERBS.size(), 14u);
  EXPECT_EQ(STATEMENT_OPENERS.size(), 50u);
  EXPECT_EQ(PHRASE_BOUNDARY_WORDS.size(), 55u);
  EXPECT_EQ(LEAD_FILLERS.size(), 29u);
  EXPECT_EQ(OF_CONNECTORS.size(), 5u);
  EXPECT_EQ(OF_FILLERS.size(), 10u);
  // No entry twice: a repeat would hide a missing word behind the count.
  const auto distinct = [](const auto& list) { return std::set<std::string_view>(list.begin(), list.end()).size(); };
  EXPECT_EQ(distinct(STOP_WORDS), 110u);
  EXPECT_EQ(distinct(GENERIC_WORDS), 23u);
  EXPECT_EQ(distinct(QUESTION_VERBS), 14u);
  EXPECT_EQ(distinct(STATEMENT_OPENERS), 50u);
  EXPECT_EQ(distinct(PHRASE_BOUNDARY_WORDS), 55u);
  EXPECT_EQ(distinct(LEAD_FILLERS), 29u);
  for (std::string_view w : STOP_WORDS) EXPECT_TRUE(is_stop_word(w)) << w;
  for (std::string_view w : GENERIC_WORDS) EXPECT_TRUE(is_generic_word(w) && is_generic_or_list_word(w)) << w;
  for (std::string_view w : QUESTION_VERBS) EXPECT_TRUE(is_question_verb(w)) << w;
  for (std::string_view w : STATEMENT_OPENERS) EXPECT_TRUE(is_statement_opener(w)) << w;
  for (std::string_view w : PHRASE_BOUNDARY_WORDS) EXPECT_TRUE(is_phrase_boundary(w)) << w;
  for (std::string_view w : LEAD_FILLERS) EXPECT_TRUE(is_lead_filler(w)) << w;
  for (std::string_view w : OF_CONNECTORS) EXPECT_TRUE(is_of_connector(w)) << w;
  for (std::string_view w : OF_FILLERS) EXPECT_TRUE(is_of_filler(w)) << w;
  // Exact bytes only: no case folding, no trimming, no prefixes.
  for (const char* w : {"The", " the", "the ", "th", "thee", "WHATS", ""}) EXPECT_FALSE(is_stop_word(w)) << w;
  EXPECT_TRUE(is_stop_word("what's"));
  EXPECT_TRUE(is_stop_word("whats"));
  for (const char* w : {"value", "given", "these", "those", "result"})
    EXPECT_TRUE(is_stop_word(w) && is_generic_word(w)) << w;
  for (const char* w : {"data", "list", "item"}) EXPECT_TRUE(!is_generic_word(w) && is_generic_or_list_word(w)) << w;
  EXPECT_TRUE(is_generic_word("number"));
  EXPECT_TRUE(is_phrase_boundary("vs") && is_phrase_boundary("versus") && is_phrase_boundary("per"));
  EXPECT_FALSE(is_of_connector("per"));
}

TEST(ReaderWordLists, SentenceEndsAndInputTypes) {
  const std::vector<Token> t = tokenize_question(". ? ! ; , :");
  ASSERT_EQ(t.size(), 6u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(is_sentence_end(t[i])) << t[i].raw;
  EXPECT_FALSE(is_sentence_end(t[4]));
  EXPECT_FALSE(is_sentence_end(t[5]));
  EXPECT_FALSE(is_sentence_end(tokenize_question("[.]")[0]));  // a list, not a symbol

  for (const char* type : {"vector", "matrix", "edges"}) EXPECT_TRUE(is_list_input_type(type)) << type;
  for (const char* type : {"", "number", "integer"}) EXPECT_TRUE(is_number_input_type(type)) << type;
  EXPECT_TRUE(is_choice_input_type("choice"));
  for (const char* type : {"Number", "Vector", "Choice", "text", "boolean", " number"}) {
    EXPECT_FALSE(is_list_input_type(type) || is_number_input_type(type) || is_choice_input_type(type)) << type;
  }
}

} // namespace
} // namespace zu
