//===- intent_value_phrases_test.cpp - Tests of value phrases read whole -------===//
//
// The words after "to", "=", "as" or "be" are one value: a number and its
// unit, or arithmetic written with numbers, computed exactly as written
// (data/intent_value_phrases.py computes the expected values with
// fractions.Fraction). Words no value reads, notes in brackets, "that" with
// nothing before it and numbers with a comma that is no thousands separator
// refuse the sentence by name, and nothing is set.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "intent/interpret.h"
#include "intent/value_phrase.h"
#include "zu/base/num.h"
#include "intent_screen_readers_support.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;
using testing::outcome_text;

using testing::input;

// A page with one input of each kind the rows speak of.
SentenceContext page() {
  SentenceContext c;
  c.view = "capability";
  c.inputs = {input("L", "pipe length", "1000", "m", "number"),   input("t", "time since pumping began", "24", "h", "number"),
              input("p", "pore pressure", "50", "kPa", "number"),  input("Q", "discharge", "0.5", "m^3/s", "number"),
              input("n", "roughness coefficient", "0.013", "", "number"), input("N", "number of piles", "4", "", "integer"),
              input("b", "bottom width", "3", "m", "number"),      input("y", "flow depth", "1.2", "m", "number")};
  return c;
}

std::string plan_of(std::string_view sentence, const SentenceContext& context = page()) {
  return outcome_text(interpret_sentence(sentence, context));
}

struct PhraseCase {
  const char* input;
  const char* phrase;
  const char* expected;  // the plan, or "! " and a word of the refusal
};
#include "data/intent_value_phrases.inc"

// Arithmetic written in the value is computed as written, in the unit of
// its first term; never applied to the value on screen.
TEST(IntentValuePhrases, ArithmeticIsComputedExactly) {
  for (const PhraseCase& row : kPhraseCases) {
    const std::string sentence = fmt::format("set {} to {}", row.input, row.phrase);
    const std::string got = plan_of(sentence);
    const std::string_view expected = row.expected;
    if (expected.starts_with("! ")) {
      EXPECT_TRUE(got.starts_with("! ")) << sentence << " -> " << got;
      EXPECT_NE(got.find(expected.substr(2)), std::string::npos) << sentence << " -> " << got;
    } else {
      EXPECT_EQ(got, expected) << sentence;
    }
  }
}

struct Row {
  const char* sentence;
  std::string plan;
};

// The separators a value follows, and the forms that are no arithmetic.
TEST(IntentValuePhrases, EverySeparatorReadsTheWholeValue) {
  const Row rows[] = {
      {"set b to 3 m plus 50 cm", "set b 3.5 m"},
      {"b = 3 m plus 50 cm", "set b 3.5 m"},
      {"take b as 3 m plus 50 cm", "set b 3.5 m"},
      {"let b be 3 m plus 50 cm", "set b 3.5 m"},
      {"b is 3 m plus 50 cm", "set b 3.5 m"},
      {"set b to 3 m plus 50 cm please", "set b 3.5 m"},
      {"set b to 3 m plus 50 cm and compute", "set b 3.5 m; compute"},
      {"set b to half of 3 m", "set b 1.5 m"},
      {"set b to twice 1.5 m", "set b 3 m"},
      {"set b to minus 3 m plus 5 m", "set b 2 m"},
      {"set b to 0.1 m plus 0.2 m", "set b 0.3 m"},
      {"set L to 2 km divided by 4", "set L 0.5 km"},
      {"set N to 40 divided by 2", "set N 20"},
      // After a stating verb and the name, a value that reads whole is
      // stated (y is 1.2 m on screen); one that does not is a change.
      {"make y 3 m plus 50 cm", "set y 3.5 m"},
      {"make y twice 2 m", "set y 4 m"},
      {"set y 3 m plus 50 cm", "set y 3.5 m"},
      {"make b 3 times bigger", "set b 9 m"},
      // One number said plainly is set as typed, as it always was.
      {"set b to 3.50 m", "set b 3.50 m"},
      {"set L to 1e3 m", "set L 1e3 m"},
  };
  for (const Row& r : rows) EXPECT_EQ(plan_of(r.sentence), r.plan) << r.sentence;
}

// What cannot be computed, or is no value, is refused naming the words;
// nothing is set and no earlier clause runs.
TEST(IntentValuePhrases, WhatIsNoValueIsRefusedByName) {
  const Row rows[] = {
      {"set b to 2 m (double drainage)",
       "! \"(double drainage)\" after 2 m is a note this program does not read: say the value alone; nothing was set"},
      {"set b to 3 m (measured", "! \"(measured\" after 3 m is a note this program does not read: say the value alone; "
                                 "nothing was set"},
      {"set y to 1 m and b to 2 m (double drainage)",
       "! \"(double drainage)\" after 2 m is a note this program does not read: say the value alone; nothing was set"},
      {"make b a bit more than 3 m",
       "! \"a bit more than\" says no value: say the value itself, or the change with \"by\"; nothing was set"},
      {"set b to more than 3 m",
       "! \"more than\" says no value: say the value itself, or the change with \"by\"; nothing was set"},
      {"set b to 3 m plus", "! \"plus\" has no value after it in \"3 m plus\"; nothing was set"},
      {"set b to 3 m plus about 2 m", "! \"about\" after \"3 m plus\" is no value to compute with; nothing was set"},
      {"set b to 3 m plus 2 m high", "! \"high\" after \"3 m plus 2 m\" is no part of a value this program computes; "
                                     "nothing was set"},
      {"set b to 3 m plus 2 s", "! \"plus\" joins 3 m and 2 s, which are different quantities; nothing was set"},
      {"set b to 2 m times 3 m",
       "! \"2 m times 3 m\" is a product of two quantities, no value in one unit; nothing was set"},
      {"set b to 2 m divided by 0", "! dividing by zero is not a value"},
      {"set b to 1e400000 m plus 1 m", "! \"1e400000\" is beyond the numbers this program computes with; nothing was set"},
      {"set b to 1e308 m times 10",
       "! \"1e308 m times 10\" comes to a number beyond those this program computes with; nothing was set"},
      {"set N to 20 divided by 3",
       "! \"20 divided by 3\" comes to 6.666666666666667, which is no whole number for N (number of piles); nothing was "
       "set"},
      {"set b to that", "! \"that\" names no value said before it in this sentence: say the value; nothing was set"},
      {"set b to twice that", "! \"that\" names no value said before it in this sentence: say the value; nothing was set"},
      {"set y to the same", "! \"the same\" names no value said before it in this sentence: say the value; nothing was "
                            "set"},
  };
  for (const Row& r : rows) EXPECT_EQ(plan_of(r.sentence), r.plan) << r.sentence;
}

// "that", "it" and "the same" are the value the sentence named last, never
// another input's value on screen (b is 3 m, y 1.2 m here).
TEST(IntentValuePhrases, ThatIsTheValueSaidLast) {
  const Row rows[] = {
      {"set y to 1 m and b to twice that", "set y 1 m; set b 2 m"},
      {"set y to 1 m and b to 3 times it", "set y 1 m; set b 3 m"},
      {"set b to 2 m and y to half that", "set b 2 m; set y 1 m"},
      {"set b to 3 m and y to the same", "set b 3 m; set y 3 m"},
      {"set L to 0.25 km and b to that", "set L 0.25 km; set b 0.25 km"},
      {"set y to 1 m, b to that plus 50 cm", "set y 1 m; set b 1.5 m"},
      {"double b and set y to half that", "set b 6 m; set y 3 m"},
      // Another kind than the input's is refused as any value of it is.
      {"set t to 2 h and b to twice that", "! b (bottom width) is in m; 4 h is another quantity"},
  };
  for (const Row& r : rows) EXPECT_EQ(plan_of(r.sentence), r.plan) << r.sentence;
}

// A comma in a number separates thousands only in a grouped number; one
// comma in any other number is a decimal comma ("0,015", "2,25 m"); every
// other comma separates clauses, and the sentence never reads a number the
// user did not write.
TEST(IntentValuePhrases, CommasInNumbers) {
  const Row rows[] = {
      {"set n to 0,015", "set n 0.015"},
      {"set n to 0,5", "set n 0.5"},
      {"set L to 1,500 m", "set L 1500 m"},
      {"set L to 1,234,567.5 m", "set L 1234567.5 m"},
      {"set L to 12,500", "set L 12500 m"},
      {"set n to 1,5", "set n 1.5"},
      {"set L to 1,50 m", "set L 1.50 m"},
      {"set L to 2,25 m", "set L 2.25 m"},
      {"set L to 1234,567 m", "set L 1234.567 m"},
      {"set L to 1,2345 m", "set L 1.2345 m"},
  };
  for (const Row& r : rows) EXPECT_EQ(plan_of(r.sentence), r.plan) << r.sentence;
  // Never 10005 or 1000.5: the sentence is refused as a list of values for
  // an input of one.
  EXPECT_EQ(plan_of("set n to 1,000,5"),
            "! \"1 , 000 , 5\" is a list of values: n (roughness coefficient) takes one; nothing was set");
  EXPECT_EQ(plan_of("set L to 1,2,3 m"),
            "! \"1 , 2 , 3 m\" is a list of values: L (pipe length) takes one; nothing was set");
}

// The words of a sentence: the comma rule as the words show it.
TEST(IntentValuePhrases, CommaWords) {
  const struct {
    const char* text;
    const char* words;
  } rows[] = {
      {"0,015", "0.015"},          {"12,500 kg", "12500 kg"},     {"1,5", "1.5"},
      {"1234,567", "1234.567"},    {"R1,500", "R1 , 500"},       {"1,2,3", "1 , 2 , 3"},
      {"2,25 m", "2.25 m"},        {"1,000,5", "1 , 000 , 5"},    {"x1,5", "x1 , 5"},
      {"-0,25 m", "-0.25 m"},      {"1,234,567", "1234567"},      {"0,015,5", "0 , 015 , 5"},
  };
  for (const auto& r : rows) EXPECT_EQ(join_typed(sentence_words(r.text)), r.words) << r.text;
}

// A change reads its "to" and "by" phrases whole: a fraction said alone
// after "to" is that share of the value on screen; arithmetic after "by" is
// the amount; a verb of one measure is the change it names.
TEST(IntentValuePhrases, ChangesReadTheirPhrasesWhole) {
  const Row rows[] = {
      {"reduce b to one third", "set b 1 m"},
      {"reduce b to a third of its value", "set b 1 m"},
      {"reduce b to half", "set b 1.5 m"},
      {"cut b to two thirds", "set b 2 m"},
      {"increase b to 3 m plus 50 cm", "set b 3.5 m"},
      {"increase b by 50 cm plus 10 cm", "set b 3.6 m"},
      {"reduce b by 2 m times 3 m",
       "! \"2 m times 3 m\" is a product of two quantities, no value in one unit; nothing was set"},
      {"widen b by 50 cm", "set b 3.5 m"},
      {"deepen y by 30 cm", "set y 1.5 m"},
      {"narrow b by 1 m", "set b 2 m"},
      {"lengthen L by 10 %", "set L 1100 m"},
      {"shorten L by a quarter of 1 km", "set L 750 m"},
      // As before: a percentage after "to" changes by it, a factor word
      // scales whatever follows.
      {"increase L to 10 %", "set L 1100 m"},
      {"double b to 5", "set b 6 m"},
      {"increase b by 5 cm to 4 m", "set b 4 m"},
  };
  for (const Row& r : rows) EXPECT_EQ(plan_of(r.sentence), r.plan) << r.sentence;
}

// The reader on its own: where a phrase starts, where one plain number
// stops, and what it reads of each.
TEST(IntentValuePhrases, ReaderOnItsOwn) {
  const InputView metres = input("b", "bottom width", "3", "m", "number");
  PhraseReferences refs;
  refs.own = NamedValue{"3", "m", "b"};
  const auto read = [&](std::string_view text) { return read_value_phrase(clause(text), 0, &metres, refs); };
  for (const char* start : {"3", "minus 2", "half of 3 m", "a third", "two thirds", "twice that", "that", "the same",
                            "its value"})
    EXPECT_TRUE(starts_value_phrase(clause(start), 0)) << start;
  for (const char* no_start : {"more than 3 m", "about 3", "double", "twice", "the width", "(3 m)", ""})
    EXPECT_FALSE(starts_value_phrase(clause(no_start), 0)) << no_start;
  // One number said plainly, then a word: where it stopped.
  const PhraseRead stopped = read("12 inches");
  ASSERT_TRUE(std::holds_alternative<PhraseStopped>(stopped));
  EXPECT_EQ(std::get<PhraseStopped>(stopped).at, 1u);
  // A plain number keeps its text as typed; a computed one is marked.
  const PhraseRead plain = read("3.50 m now");
  ASSERT_TRUE(std::holds_alternative<PhraseValue>(plain));
  EXPECT_EQ(std::get<PhraseValue>(plain).number.text, "3.50");
  EXPECT_FALSE(std::get<PhraseValue>(plain).computed);
  const PhraseRead own = read("half of its value");
  ASSERT_TRUE(std::holds_alternative<PhraseValue>(own));
  EXPECT_EQ(std::get<PhraseValue>(own).number.text, "1.5");
  EXPECT_EQ(std::get<PhraseValue>(own).number.unit, std::optional<std::string>("m"));
  const PhraseRead share = read("one third");
  ASSERT_TRUE(std::holds_alternative<PhraseValue>(share));
  EXPECT_TRUE(std::get<PhraseValue>(share).share);
  EXPECT_EQ(std::get<PhraseValue>(share).number.text, "0.3333333333333333");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(read("the width")));
}

// Chains of multiples and shares are read in a loop: thousands of them
// come to a refusal past the doubles, never to a deep recursion.
TEST(IntentValuePhrases, LongChainsAreRefusedNotRecursed) {
  std::string twice;
  std::string halves;
  for (int i = 0; i < 5000; ++i) {
    twice += "twice ";
    halves += "half of ";
  }
  const std::string up = plan_of("set b to " + twice + "1 m");
  EXPECT_TRUE(up.starts_with("! ") && up.find("beyond those this program computes with") != std::string::npos)
      << up.substr(0, 80);
  const std::string down = plan_of("set b to " + halves + "1 m");
  EXPECT_TRUE(down.starts_with("! ") && down.find("beyond those this program computes with") != std::string::npos)
      << down.substr(0, 80);
  std::string sum = "set b to 1 m";
  for (int i = 0; i < 3000; ++i) sum += " plus 1 cm";
  EXPECT_EQ(plan_of(sum), "set b 31 m");
}

// Random phrases of numbers, units, operations, shares and references:
// the reader reads each whole, stops after a plain number, refuses it or
// finds no value there; a value it computes is finite and carries the text
// it says.
TEST(IntentValuePhrases, RandomPhrasesReadWholeOrRefused) {
  const std::vector<std::string> pool = {
      "3",    "0.5", "-2",     "1e308", "0",       "two",   "hundred", "m",     "cm",  "km",    "s",    "h",
      "%",    "plus", "minus", "-",     "+",       "times", "x",       "divided", "by",  "/",     "half", "of",
      "a",    "third", "thirds", "twice", "double", "that",  "it",      "the",   "same", "its",   "value", "(",
      ")",    "note", "than",  "more",  "please",  "now",   "and",     "k",     "M",   "ohm",   "",     "\xff",
  };
  std::mt19937 rng(129);
  const InputView metres = input("b", "bottom width", "3", "m", "number");
  PhraseReferences refs;
  refs.own = NamedValue{"3", "m", "b"};
  refs.earlier = NamedValue{"1.2", "m", "y"};
  std::size_t computed = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const std::size_t n = 1 + rng() % 9;
    for (std::size_t i = 0; i < n; ++i) text += (i ? " " : "") + pool[rng() % pool.size()];
    const Clause words = clause(text);
    const PhraseRead read = read_value_phrase(words, 0, &metres, refs);
    if (const auto* v = std::get_if<PhraseValue>(&read)) {
      EXPECT_TRUE(std::isfinite(v->number.value)) << text;
      if (!v->computed) continue;
      ++computed;
      const std::optional<double> said = parse_float_text(v->number.text);
      ASSERT_TRUE(said.has_value()) << text << " -> " << v->number.text;
      EXPECT_EQ(*said, v->number.value) << text;
    } else if (const auto* stopped = std::get_if<PhraseStopped>(&read)) {
      EXPECT_LT(stopped->at, words.size()) << text;
    } else if (const auto* m = std::get_if<SentenceMessage>(&read)) {
      EXPECT_FALSE(m->text.empty()) << text;
    }
  }
  EXPECT_GT(computed, 30u);
}

} // namespace
} // namespace zu::desktop::intent
