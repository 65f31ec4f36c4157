//===- intent_number_words_test.cpp - Both readers read the one list of number words ===//
//
// The sentence reader and the question reader read numbers said in words by
// rules of their own, from the one list of number words: every word of it
// is a number word to both. The sentence reader reads each with its value;
// the question reader reads no number in words, and no number a scale or a
// fraction word follows, so it quotes each as not read. (A command reads no
// further than the number: "set R1 to three thousands ohm" is refused.)
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "intent/words.h"
#include "intent_support.h"
#include "zu/base/number_words.h"
#include "zu/reader/tokens.h"
#include "zu/reader/written_values.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

// The value the sentence reader reads from the start of a text, and how
// many words it took; nothing when it reads no number there.
std::optional<std::pair<double, std::size_t>> sentence_reads(const std::string& text) {
  const Clause c = clause(text);
  const std::optional<SpokenNumber> n = spoken_number(c, 0);
  if (!n) return std::nullopt;
  return std::make_pair(n->value, n->words);
}

// Whether the question reader reads a value in the text whole: every
// number token of its written forms has a value.
bool question_reads(const std::string& text) {
  const WrittenForms forms = read_written_forms(tokenize_question(text));
  bool any = false;
  for (const Token& t : forms.tokens) {
    if (t.kind != TokenKind::number) continue;
    if (std::isnan(t.value)) return false;
    any = true;
  }
  return any;
}

TEST(IntentNumberWords, BothReadersReadEveryWordOfTheList) {
  for (const NumberWord& n : number_words()) {
    const std::string w(n.word);
    std::optional<std::pair<double, std::size_t>> read;
    double value = n.value;
    std::string said = w;
    if (n.kind == NumberWordKind::cardinal) {
      read = sentence_reads(w);
    } else if (n.kind == NumberWordKind::scale && !n.plural) {
      said = "three " + w;
      value = 3 * n.value;
    } else if (n.kind == NumberWordKind::share) {
      // "two and a half", "two and one thirds": the whole and its share.
      said = std::string("two and ") + (n.plural ? "one " : "a ") + w;
      value = 2 + 1 / n.value;
    } else {
      // "three thousands" is no number to either: the sentence reader's
      // number ends before the plural, which no command reads on from.
      said = "three " + w;
      EXPECT_EQ(sentence_reads(said), std::make_pair(3.0, std::size_t{1})) << said;
      EXPECT_FALSE(question_reads("h = 3 " + w + " m")) << w;
      continue;
    }
    read = sentence_reads(said);
    ASSERT_TRUE(read.has_value()) << said;
    EXPECT_EQ(read->first, value) << said;
    EXPECT_EQ(read->second, clause(said).size()) << said;
    // The question reader quotes it: a number in words, or a number made
    // another by the word after it.
    const std::string question = n.kind == NumberWordKind::cardinal ? "h = " + w + " m" : "h = 3 " + w + " m";
    EXPECT_FALSE(question_reads(question)) << question;
  }
  // A number the reader reads whole stays read: the tests above ask of the
  // words, not of every number.
  EXPECT_TRUE(question_reads("h = 3 m"));
}

} // namespace
} // namespace zu::desktop::intent
