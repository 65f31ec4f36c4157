//===- word_sets_test.cpp - Tests of word sets and content-word filters ---===//
//
// Word sets, content-word filters and the iterators over choices, words and
// unbound inputs.
#include "zu/reader/word_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zu {
namespace {

using Words = std::vector<std::string>;

WordSet set_of(std::initializer_list<const char*> words) {
  WordSet s;
  for (const char* w : words) s.insert(w);
  return s;
}

TEST(ReaderWordSets, ContentWordTest) {
  for (const char* w : {"depth", "gap", "\u03BC\u03BC\u03BC", "flow-rate"}) EXPECT_TRUE(is_content_word(w)) << w;
  for (const char* w : {"ph", "e", "", "set", "value", "data", "list", "item", "the", "given", "number",
                        "\u03BC\u03BC"})
    EXPECT_FALSE(is_content_word(w)) << w;
}

TEST(ReaderWordSets, InputWords) {
  CapabilityInput in;
  in.symbol = "sigma_eff";
  in.meaning = "effective vertical stress (Pa)";
  EXPECT_EQ(input_words(in), set_of({"effective", "vertical", "stress", "pa", "sigma", "eff"}));
  in.symbol = "Q";
  in.meaning = "discharges of the channel";
  EXPECT_EQ(input_words(in), set_of({"discharge", "channel", "q"}));
  // Empty parts are dropped; each part takes its normal form.
  in.symbol = "_Loads__";
  in.meaning = "";
  EXPECT_EQ(input_words(in), set_of({"load"}));
}

TEST(ReaderWordSets, PhraseWordsAndHyphenParts) {
  EXPECT_EQ(phrase_words("Non-linear"), (Words{"non", "linear"}));
  EXPECT_EQ(phrase_words("t-test"), (Words{"t", "test"}));
  EXPECT_EQ(phrase_words("void_ratio"), (Words{"void", "ratio"}));
  EXPECT_EQ(phrase_words("Counter-clockwise"), (Words{"counter", "clockwise"}));
  EXPECT_EQ(phrase_words("Manning's n, 2 m"), (Words{"mannings", "n", "m"}));
  EXPECT_EQ(phrase_words("- _ 5"), Words{});

  EXPECT_EQ(hyphen_part_forms("x-y"), (Words{"x", "y"}));
  EXPECT_EQ(hyphen_part_forms("a--b"), (Words{"a", "", "b"}));
  EXPECT_EQ(hyphen_part_forms("flows-rates"), (Words{"flow", "rate"}));
  EXPECT_EQ(hyphen_part_forms("pipes"), (Words{"pipe"}));
  EXPECT_EQ(hyphen_part_forms(""), (Words{""}));
  EXPECT_EQ(hyphen_part_forms("-"), (Words{"", ""}));
}

TEST(ReaderWordSets, FindPhraseInWords) {
  const Words words = {"pressure", "at", "the", "corner", "of", "top", "widths"};
  const Words choices = {"corner", "centre", "Top width", "width top", "the-corner", "", "- _"};
  std::vector<std::string> found;
  PhraseInWords it = find_phrase_in_words(choices, words);
  while (const std::string* t = it.next()) found.push_back(*t);
  // "Top width" meets "top" "widths" only once both take their normal forms
  // on its side; the words are already normal forms, so "widths" stays and
  // the choice does not qualify.
  EXPECT_EQ(found, (Words{"corner", "the-corner"}));

  const Words normal = {"top", "width", "at", "centre"};
  PhraseInWords again = find_phrase_in_words(choices, normal);
  found.clear();
  while (const std::string* t = again.next()) found.push_back(*t);
  EXPECT_EQ(found, (Words{"centre", "Top width"}));
  EXPECT_EQ(again.next(), nullptr);
}

TEST(ReaderWordSets, SourcedContentWords) {
  const std::vector<SourcedWord> expected = {{"darcy", "darcy-weisbach"},
                                             {"weisbach", "darcy-weisbach"},
                                             {"friction", std::nullopt},
                                             {"factor", std::nullopt}};
  EXPECT_EQ(sourced_content_words("Darcy-Weisbach friction factor"), expected);
  // A plain word is tested as written and in normal form; a part only in
  // normal form, and the whole hyphenated word is never added. The source is
  // the word without its apostrophes.
  const std::vector<SourcedWord> mixed = {{"flow", "flow-rates"}, {"rate", "flow-rates"}, {"pile", std::nullopt}};
  EXPECT_EQ(sourced_content_words("the flow-rate's of piles, 5 m and values"), mixed);
  EXPECT_EQ(sourced_content_words("set-of-values ab"), std::vector<SourcedWord>{});
}

TEST(ReaderWordSets, AddContentWordAndCommonCount) {
  WordSet s;
  for (const char* w : {"pipes", "values", "data", "ph", "the", "series"}) add_content_word(s, w);
  EXPECT_EQ(s, set_of({"pipe", "ph", "sery"}));  // no length test here
  EXPECT_EQ(common_count(s, set_of({"pipe", "sery", "flow", "x"})), 2u);
  EXPECT_EQ(common_count(set_of({}), s), 0u);
  EXPECT_EQ(common_count(s, s), 3u);
}

TEST(ReaderWordSets, NewContentWords) {
  const WordSet seen = set_of({"depth"});
  NewContentWords it = new_content_words({"depth", "critical", "of", "ph", "critical"}, seen);
  Words got;
  while (const std::string* w = it.next()) got.push_back(*w);
  EXPECT_EQ(got, (Words{"critical", "critical"}));
  const WordSet none;
  NewContentWords all = new_content_words({"depth", "data"}, none);
  ASSERT_NE(all.next(), nullptr);
  EXPECT_EQ(all.next(), nullptr);
}

TEST(ReaderWordSets, UnboundInputs) {
  std::vector<CapabilityInput> inputs(7);
  const char* symbols[] = {"a", "b", "c", "d", "e", "f", "g"};
  const char* types[] = {"", "vector", "Number", "integer", "choice", "matrix", "number"};
  for (int i = 0; i < 7; ++i) inputs[i].symbol = symbols[i], inputs[i].type = types[i];
  const auto collect = [](UnboundInputs it) {
    std::string out;
    while (const CapabilityInput* in = it.next()) out += in->symbol;
    return out;
  };
  const WordSet none, bound = set_of({"a", "f"});
  EXPECT_EQ(collect(unbound_number_inputs(inputs, none)), "adg");
  EXPECT_EQ(collect(unbound_number_inputs(inputs, bound)), "dg");
  EXPECT_EQ(collect(unbound_list_inputs(inputs, none)), "bf");
  EXPECT_EQ(collect(unbound_list_inputs(inputs, bound)), "b");
  EXPECT_EQ(collect(unbound_choice_inputs(inputs, bound)), "e");
}

} // namespace
} // namespace zu
