//===- search_test.cpp - Tests of the question index, word match and search --===//
//
// The question index, word matching, capability scoring and the search's
// number and snippet rules, on small hand-made vocabularies, indexes and
// models. Expected values of the tables come from data/search_cases.py.
#include "zu/base/utf8.h"
#include "zu/reader/index.h"
#include "zu/reader/scoring.h"
#include "zu/reader/search.h"
#include "zu/reader/word_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct MatchCase {
  std::string word;
  bool typing;
  std::vector<std::pair<std::string, float>> expected;
};
struct WeightCase {
  int entries;
  int df;
  float weight;
};
struct ScoreTextCase {
  float score;
  const char* text;
};
struct HashCase {
  std::string bytes;
  std::uint64_t hash;
};

#include "reader/data/search_cases.inc"

TEST(WordMatch, TableOfCases) {
  // Word by word over the whole vocabulary, and through the prepared table.
  const zu::VocabularyTable table = zu::prepare_vocabulary(kMatchVocabulary);
  for (const MatchCase& c : kMatchCases)
    for (bool prepared : {false, true}) {
      std::vector<zu::WordMatch> got = prepared ? zu::match_word(kMatchVocabulary, table, c.word, c.typing)
                                                : zu::match_word(kMatchVocabulary, c.word, c.typing);
      ASSERT_EQ(got.size(), c.expected.size()) << c.word << " typing " << c.typing << " prepared " << prepared;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].word, c.expected[i].first) << c.word << " #" << i << " prepared " << prepared;
        EXPECT_EQ(got[i].score, c.expected[i].second) << c.word << " #" << i << " prepared " << prepared;
      }
    }
}

TEST(WordMatch, PreparedTableAgreesWithTheWholeScan) {
  // A vocabulary of words that share beginnings and differ by an edit or
  // two, with multi-byte characters and a word beyond 40 characters;
  // searched with prefixes, misspellings, and words of 0 to 3 characters,
  // still being typed or not.
  std::vector<std::string> vocabulary = {
      "aquifer", "aquifers", "channel", "chanel", "coefficient", "coefficients", "consolidation", "critical",
      "criticality", "crest", "depth", "depths", "drawdown", "draw", "energy", "hydrograph", "hydrographs",
      "infiltration", "manning", "mannings", "rectangular", "rect", "table", "tables", "the", "thiessen", "water",
      "waters", "wat", "ab", "abc", "q", "\u00e9nergie", "d\u00e9bit", "\u00fcber", std::string(43, 'e'),
      std::string(41, 'e') + "x"};
  std::sort(vocabulary.begin(), vocabulary.end());
  const zu::VocabularyTable table = zu::prepare_vocabulary(vocabulary);
  const std::vector<std::string> words = {
      "", "c", "cr", "cri", "crit", "critcal", "critical", "dpeth", "rectangluar", "infiltraiton", "aquifr",
      "water", "table", "drawdwon", "manning", "mannnig", "hydrograph", "hydrogrpah", "consolidation",
      "consolidaton", "thiessen", "ab", "the", "q", std::string(45, 'e'), "coefficient", "coeficient", "zzzz",
      "\u00e9nergi", "energie", "debit", "uber", "tabel", "watr", "chanell", "aquifier"};
  for (const std::string& w : words)
    for (bool typing : {false, true}) {
      const std::vector<zu::WordMatch> plain = zu::match_word(vocabulary, w, typing);
      const std::vector<zu::WordMatch> fast = zu::match_word(vocabulary, table, w, typing);
      ASSERT_EQ(fast.size(), plain.size()) << w << " typing " << typing;
      for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(fast[i].word, plain[i].word) << w << " #" << i;
        EXPECT_EQ(fast[i].score, plain[i].score) << w << " #" << i;
      }
    }
}

TEST(WordMatch, EmptyVocabularyMatchesNothing) {
  EXPECT_TRUE(zu::match_word({}, "depth", true).empty());
  EXPECT_TRUE(zu::match_word({}, "", false).empty());
}

TEST(WordMatch, OnlyTheFirstFortyCharactersAreEdited) {
  // Equal in their first 40 characters: distance 0 on what is compared.
  const std::string base(40, 'a');
  const std::vector<std::string> vocab = {base + "xyz"};
  std::vector<zu::WordMatch> got = zu::match_word(vocab, base + "b", false);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].score, zu::MATCH_ONE_EDIT);
  got = zu::match_word(vocab, zu::prepare_vocabulary(vocab), base + "b", false);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].score, zu::MATCH_ONE_EDIT);
}

TEST(QuestionIndex, WeightsInThirtyTwoBitFloats) {
  // Entries of three capabilities: "alpha" in one, "beta" in two, "gamma" in all.
  for (const WeightCase& c : kWeightCases) {
    zu::Model m;
    for (int i = 0; i < c.entries; ++i) {
      zu::Capability cap;
      cap.key = "k" + std::to_string(i);
      cap.name = i < c.df ? "gauge" : "meter";
      m.procedures.push_back(cap);
    }
    zu::QuestionIndex ix = zu::build_question_index(m);
    EXPECT_EQ(ix.weight_of("gauge"), c.weight) << c.entries << "/" << c.df;
  }
}

TEST(QuestionIndex, TopicsGroupsAndSignatures) {
  zu::Model m;
  zu::Capability a;
  a.key = "flow_rate";
  a.name = "Flow rate";
  for (const auto& [symbol, kind, meaning, type] :
       {std::array<const char*, 4>{"Q", "discharge", "discharge", ""}, {"n", "number", "roughness", "number"}}) {
    zu::CapabilityInput in;
    in.symbol = symbol;
    in.kind = kind;
    in.meaning = meaning;
    in.type = type;
    a.inputs.push_back(in);
  }
  a.inputs[1].required = false;
  zu::Capability b;
  b.key = "pipe_rate";
  b.name = "Pipe rate";
  b.topic = "pipe_flow";
  zu::CapabilityInput q;
  q.symbol = "q";
  q.kind = "discharge";
  q.meaning = "discharge";
  q.type = "number";
  b.inputs.push_back(q);
  zu::Capability c;
  c.key = "constants";
  c.name = "the of";  // stop words only
  m.procedures = {a, b, c};
  zu::QuestionIndex ix = zu::build_question_index(m);
  ASSERT_EQ(ix.entries.size(), 3u);
  EXPECT_EQ(ix.entries[0].topic, "other");
  EXPECT_TRUE(ix.entries[0].groups[3].words.empty());
  EXPECT_EQ(ix.entries[1].topic, "pipe flow");
  EXPECT_TRUE(ix.name_words[2].words.empty());
  EXPECT_EQ(ix.name_words[2].weight, 0.0f);
  EXPECT_TRUE(ix.known_symbols.contains("q"));
  EXPECT_EQ(ix.known_symbols.size(), 2u);  // "Q" and "q" are one lower-case symbol; "n"
  // a's required inputs and b's: the same (number, discharge) signature.
  EXPECT_EQ(zu::input_signature(a.inputs, true), zu::input_signature(b.inputs, true));
  EXPECT_EQ(zu::sibling_capabilities(ix, a), (std::vector<std::string>{"flow_rate", "pipe_rate"}));
  EXPECT_EQ(zu::sibling_capabilities(ix, b), (std::vector<std::string>{"pipe_rate", "flow_rate"}));
  EXPECT_EQ(zu::sibling_capabilities(ix, c), (std::vector<std::string>{"constants"}));
  EXPECT_EQ(ix.capabilities_by_inputs.at(zu::InputSignature{{"*", "all"}}), (std::vector<std::string>{"constants"}));
}

TEST(QuestionIndex, SharedPerModelAndRebuiltWhenTheModelChanges) {
  zu::Model m;
  zu::Capability a;
  a.key = "flow_rate";
  a.name = "Flow rate";
  m.procedures = {a};
  auto first = zu::question_index(m);
  EXPECT_EQ(first.get(), zu::question_index(m).get());
  m.procedures[0].name = "Flow speed";
  auto second = zu::question_index(m);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(second->entries[0].name, "Flow speed");
}

TEST(QuestionIndex, SipHashOneThreeWithZeroKey) {
  for (const HashCase& c : kHashCases) EXPECT_EQ(zu::siphash13_zero_key(c.bytes), c.hash) << c.bytes;
}

// A hand-made index: entry 0 "b_key" and entry 1 "a_key", weights chosen so
// that the sums are exact in 32-bit floats.
zu::QuestionIndex small_index() {
  zu::QuestionIndex ix;
  zu::IndexEntry e0;
  e0.key = "b_key";
  e0.name = "depth";
  e0.topic = "t";
  e0.groups = {{4.0f, {"depth"}}, {1.5f, {"depth", "flow"}}, {1.0f, {"zero"}}};
  zu::IndexEntry e1;
  e1.key = "a_key";
  e1.name = "flow";
  e1.topic = "t";
  e1.groups = {{4.0f, {"flow"}}, {2.0f, {"depth"}}};
  ix.entries = {e0, e1};
  ix.word_weight = {{"depth", 2.0f}, {"flow", 1.0f}, {"zero", 0.0f}};
  ix.name_words = {{{"depth"}, 2.0f}, {{"flow"}, 1.0f}};
  zu::fill_search_tables(ix);
  return ix;
}

TEST(CapabilityScoring, Rules) {
  const zu::QuestionIndex ix = small_index();
  using L = std::vector<std::vector<zu::WordMatch>>;
  struct Case {
    const char* what;
    L lists;
    std::vector<std::pair<std::uint64_t, float>> expected;
  };
  const std::vector<Case> cases = {
      {"no lists", {}, {}},
      {"an empty list", {{}}, {}},
      {"weight 0 gives no hit", {{{"zero", 1.0f}}}, {}},
      // b: max(4*1*2, 1.5*1*2) = 8, + bonus 2*4/2 = 12; a: 2*1*2 = 4, no name word met.
      {"exact depth", {{{"depth", 1.0f}}}, {{0, 12.0f}, {1, 4.0f}}},
      // Prefix matches earn no name bonus: b 4*0.5*2 = 4, a 2*0.5*2 = 2.
      {"fuzzy depth", {{{"depth", 0.5f}}}, {{0, 4.0f}, {1, 2.0f}}},
      // Best match of one word only: b max(1.5*1*1, 4*0.5*2) = 4, no name word met;
      // a max(4*1*1, 2*0.5*2) = 4, + 1*4/1 for its name word "flow".
      {"one word, two matches", {{{"flow", 1.0f}, {"depth", 0.5f}}}, {{1, 8.0f}, {0, 4.0f}}},
      // b max(1.5*0.5*1, 4*0.25*2) = 2, a max(4*0.5*1, 2*0.25*2) = 2: equal, by key.
      {"a tie", {{{"flow", 0.5f}, {"depth", 0.25f}}}, {{1, 2.0f}, {0, 2.0f}}},
      // Two words on the same vocabulary word count twice.
      {"twice", {{{"depth", 0.5f}}, {{"depth", 0.5f}}}, {{0, 8.0f}, {1, 4.0f}}},
  };
  for (const Case& c : cases) {
    std::vector<zu::SearchHit> got = zu::score_capabilities(ix, c.lists);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].entry, c.expected[i].first) << c.what;
      EXPECT_EQ(got[i].score, c.expected[i].second) << c.what;
    }
  }
}

TEST(Search, ScoreTexts) {
  for (const ScoreTextCase& c : kScoreTextCases) EXPECT_EQ(zu::score_text(c.score), c.text) << c.score;
}

TEST(Search, SnippetsLongerThan160CharactersAreCut) {
  const std::string s160 = std::string(159, 'a') + "\u00e9";
  EXPECT_EQ(zu::shorten_snippet(s160), s160);
  const std::string s161 = s160 + "b";
  EXPECT_EQ(zu::shorten_snippet(s161), s160 + "\u2026");
  EXPECT_EQ(zu::utf8_length(zu::shorten_snippet(std::string(500, 'x'))), 161u);
  EXPECT_EQ(zu::shorten_snippet(""), "");
}

TEST(Search, HandMadeModel) {
  zu::Model m;
  zu::Capability a;
  a.key = "water_table";
  a.name = "Water table depth";
  a.method = "Reads the water table.";
  a.templates = {"What is the water table depth for {h}?"};
  zu::Capability b;
  b.key = "pump_power";
  b.name = "Pump power";
  b.method = std::string(170, 'p');
  m.procedures = {a, b};
  const std::string r = zu::rank_capabilities(m, "water-table", 5);
  EXPECT_EQ(r.rfind("[{\"key\":\"water_table\",\"name\":\"Water table depth\",\"kind\":\"procedure\",\"topic\":\"other\","
                    "\"score\":",
                    0),
            0u)
      << r;
  EXPECT_NE(r.find("\"snippet\":\"What is the water table depth for {h}?\""), std::string::npos) << r;
  EXPECT_EQ(r.find("pump_power"), std::string::npos);
  // No snippet holds a matched word: the summary, cut to 160 characters.
  const std::string p = zu::rank_capabilities(m, "pump ", 5);
  EXPECT_NE(p.find("\"snippet\":\"" + std::string(160, 'p') + "\u2026\""), std::string::npos) << p;
  EXPECT_EQ(zu::rank_capabilities(m, "", 5), "[]");
}

} // namespace
