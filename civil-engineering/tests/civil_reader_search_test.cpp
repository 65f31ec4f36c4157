//===- civil_reader_search_test.cpp - Tests of the civil question index and capability search --===//
//
// The question index of the civil model and the capability search over it:
// the index's shape, its sharing between calls and threads, and the search
// results for typed prefixes, finished words and misspellings.
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/base/utf8.h"
#include "zu/reader/index.h"
#include "zu/reader/scoring.h"
#include "zu/reader/search.h"
#include "zu/reader/word_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// These tests share one civil model and work at three levels: the index that question_index builds
// from it, match_word run on that index's vocabulary, and rank_capabilities, which takes the
// model, a text and a limit and returns JSON as text. Search results are compared either as raw
// strings, where two calls must agree exactly, or through parsed, where single members matter. The
// expected counts and scores belong to the current model data, so a change to its procedures,
// forms or wording can move them.
const zu::Model& model() { return zu::civil::civil_model(); }

// A parse failure is recorded but does not stop the test: the caller gets a default value, so
// callers that go on to index the items assert is_array first.
zu::JsonValue parsed(const std::string& text) {
  zu::JsonRead r = zu::json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? r.value() : zu::JsonValue();
}

// The scores expected here are all positive, so -1 can stand for a word that was not matched at
// all.
float match_score(const std::vector<zu::WordMatch>& ms, std::string_view word) {
  for (const zu::WordMatch& m : ms)
    if (m.word == word) return m.score;
  return -1.0f;
}

TEST(CivilQuestionIndex, ShapeAndWeights) {
  auto ix = zu::question_index(model());
  ASSERT_EQ(ix->entries.size(), 88u);
  // Asserted rather than expected, because the loop below uses one index for both lists; entries
  // keep the order of the procedures.
  ASSERT_EQ(ix->entries.size(), model().procedures.size());
  for (std::size_t i = 0; i < ix->entries.size(); ++i) {
    EXPECT_EQ(ix->entries[i].key, model().procedures[i].key);
    EXPECT_EQ(ix->entries[i].groups.size(), 7u);
    EXPECT_EQ(ix->entries[i].kind, "procedure");
  }
  EXPECT_EQ(ix->documented.size(), 390u);
  // Only solved questions carry a key, so this counts the solved forms among the 390.
  EXPECT_EQ(std::count_if(ix->documented.begin(), ix->documented.end(), [](const auto& d) { return !d.key.empty(); }),
            176);
  // The binary searches in the word match test rely on this order.
  EXPECT_TRUE(std::is_sorted(ix->vocabulary.begin(), ix->vocabulary.end()));
  EXPECT_EQ(ix->vocabulary.size(), ix->word_weight.size());
  // ln(1 + 88/df) in 32-bit floats (data/search_cases.py).
  bool saw_every = false, saw_one = false;
  for (const auto& [w, weight] : ix->word_weight) {
    // A word found in all 88 entries weighs ln(1 + 88/88) = ln 2, the lowest weight; one found in
    // a single entry weighs ln 89, the highest.
    if (weight == 0.693147182f) saw_every = true;
    if (weight == 4.48863649f) saw_one = true;
    EXPECT_GE(weight, 0.693147182f) << w;
    EXPECT_LE(weight, 4.48863649f) << w;
  }
  EXPECT_TRUE(saw_one);
  (void)saw_every;  // whether some word sits in every entry is the data's business
}

TEST(CivilQuestionIndex, SecondCallReturnsTheSharedIndex) {
  auto a = zu::question_index(model());
  auto b = zu::question_index(model());
  // Addresses are compared, not contents, so an equal index rebuilt by the second call would fail.
  EXPECT_EQ(a.get(), b.get());
}

TEST(CivilQuestionIndex, SiblingsIncludeTheCapabilityItself) {
  auto ix = zu::question_index(model());
  for (const zu::Capability& c : model().procedures) {
    std::vector<std::string> s = zu::sibling_capabilities(*ix, c);
    EXPECT_NE(std::find(s.begin(), s.end(), c.key), s.end()) << c.key;
    // adjacent_find sees only neighbouring duplicates, hence the sorted copy.
    std::vector<std::string> sorted = s;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.key;
  }
}

TEST(CivilWordMatch, ScoresOnTheCivilVocabulary) {
  auto ix = zu::question_index(model());
  const auto& v = ix->vocabulary;
  // Without this, the -1 expected below for "dpeth" would also pass if "depth" were simply missing
  // from the vocabulary.
  ASSERT_TRUE(std::binary_search(v.begin(), v.end(), "depth"));
  // The flag says whether the word is still being typed; the same prefix scores less once the word
  // is finished.
  EXPECT_EQ(match_score(zu::match_word(v, "dep", true), "depth"), 0.85f);
  EXPECT_EQ(match_score(zu::match_word(v, "dep", false), "depth"), 0.7f);
  EXPECT_EQ(match_score(zu::match_word(v, "dpeth", false), "depth"), -1.0f);  // 5 letters allow one edit
  ASSERT_TRUE(std::binary_search(v.begin(), v.end(), "infiltration"));
  // Swapped letters cost two edits, which a word this long may have, at a lower score than the
  // single wrong letter on the next line.
  EXPECT_EQ(match_score(zu::match_word(v, "infiltraiton", false), "infiltration"), 0.5f);
  EXPECT_EQ(match_score(zu::match_word(v, "infiltratien", false), "infiltration"), 0.65f);
  for (const char* w : {"c", "co", "con", "s", "st", "pre"}) EXPECT_LE(zu::match_word(v, w, true).size(), 40u) << w;
  // Two letters while typing: every word that begins with them, at most 40.
  for (const char* w : {"co", "pr", "st", "re", "ca", "de", "in", "fl"}) {
    const auto begins = static_cast<std::size_t>(
        std::count_if(v.begin(), v.end(), [&](const std::string& x) { return x.starts_with(w); }));
    // With 55 words beginning so the result must hold 40, with 12 exactly 12, so near spellings
    // may not add to the count.
    EXPECT_EQ(zu::match_word(v, w, true).size(), std::min<std::size_t>(begins, 40)) << w;
  }
}

TEST(CivilSearch, CriticalDepthRectangular) {
  const std::string text = zu::rank_capabilities(model(), "critical depth rectangular", 3);
  zu::JsonValue r = parsed(text);
  ASSERT_TRUE(r.is_array());
  ASSERT_GE(r.items().size(), 1u);
  ASSERT_LE(r.items().size(), 3u);
  const zu::JsonValue& first = r.items()[0];
  std::vector<std::string> keys;
  for (const zu::JsonMember& m : first.members()) keys.push_back(m.key);
  // Comparing a vector makes the order of the members part of the check.
  EXPECT_EQ(keys, (std::vector<std::string>{"key", "name", "kind", "topic", "score", "snippet"}));
  EXPECT_EQ(first.find("key")->as_string(), "critical_depth_rectangular");
  EXPECT_EQ(first.find("kind")->as_string(), "procedure");
  EXPECT_EQ(first.find("topic")->as_string(), "open-channel hydraulics");
  // The key bonus of 10 lifts it clear of its neighbours.
  if (r.items().size() > 1) {
    // The margin is 9, not 10, because a neighbour may win back up to a point on the rest of its
    // score: 14.2 against 4.9 passes, against 5.5 fails.
    EXPECT_GT(std::stod(first.find("score")->number_text()), std::stod(r.items()[1].find("score")->number_text()) + 9.0);
  }
}

TEST(CivilSearch, EdgeTexts) {
  // The trailing space marks the word as finished; without it the same letters count as a prefix,
  // as tested further down.
  EXPECT_EQ(zu::rank_capabilities(model(), "the ", 10), "[]");
  EXPECT_EQ(zu::rank_capabilities(model(), "", 10), "[]");
  EXPECT_EQ(zu::rank_capabilities(model(), "   \t", 10), "[]");
  EXPECT_EQ(zu::rank_capabilities(model(), "energy", 0), "[]");
  EXPECT_EQ(zu::rank_capabilities(model(), "zzzzqqqq ", 10), "[]");
  EXPECT_LE(parsed(zu::rank_capabilities(model(), "energy", 1)).items().size(), 1u);
  EXPECT_NE(zu::rank_capabilities(model(), "the", 10), "[]");  // still being typed: a prefix
  // Only the first 12 words count: more words after them change nothing.
  const std::string twelve = "critical depth rectangular channel flow discharge width water open channel flow depth ";
  // Repeated words use up places too: the text has twelve words but only nine different ones. Its
  // trailing space keeps "depth" apart from what is appended.
  EXPECT_EQ(zu::rank_capabilities(model(), twelve, 5), zu::rank_capabilities(model(), twelve + "pump weir soil ", 5));
  // Only the first 200 characters are read.
  const std::string padded = "critical depth" + std::string(190, ' ');
  // The padded text is 14 + 190 = 204 characters long, so "weir" starts beyond the limit.
  EXPECT_EQ(zu::rank_capabilities(model(), padded, 5), zu::rank_capabilities(model(), padded + "weir", 5));
}

TEST(CivilSearch, EverySnippetIsShortAndEveryListSorted) {
  for (const char* t : {"c", "cr", "crit", "critical de", "critical depth rectangular", "critcal dpeth", "infiltraiton",
                        "water-table", "what's the flow", "pipe friction", "soil"}) {
    zu::JsonValue r = parsed(zu::rank_capabilities(model(), t, 20));
    ASSERT_TRUE(r.is_array()) << t;
    // Starts above any real score so that the first result passes; equal neighbours are allowed.
    double previous = 1e300;
    for (const zu::JsonValue& o : r.items()) {
      const double s = std::stod(o.find("score")->number_text());
      EXPECT_LE(s, previous) << t;
      EXPECT_GT(s, 0.0) << t;
      previous = s;
      EXPECT_LE(zu::utf8_length(o.find("snippet")->as_string()), 161u) << t;
    }
  }
}

TEST(CivilSearch, SixteenThreadsGetIdenticalResults) {
  const std::vector<std::string> texts = {"c", "cr", "crit", "critical de", "critical depth rectangular",
                                          "critcal dpeth", "manning", "pipe fricton", "soil setl", "weir "};
  std::vector<std::string> expected;
  // Computed before any thread starts, so whatever the first search builds already exists and the
  // threads exercise concurrent reading, not a concurrent first build.
  for (const std::string& t : texts) expected.push_back(zu::rank_capabilities(model(), t, 8));
  // Sized up front: each thread appends only to its own element, so no lock is needed.
  std::vector<std::vector<std::string>> got(16);
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round)
        for (std::size_t k = 0; k < texts.size(); ++k) {
          // Shifts the starting text by thread, so different searches overlap: thread 3 begins at
          // text 3, thread 12 at text 2.
          const std::size_t j = (k + i) % texts.size();
          std::string r = zu::rank_capabilities(model(), texts[j], 8);
          if (r != expected[j]) got[i].push_back(texts[j]);
        }
    });
  // All threads must finish before their results are read below.
  for (std::thread& t : threads) t.join();
  // The streamed message is evaluated only on failure, so front() is never called on an empty
  // list.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(got[i].empty()) << "thread " << i << " differed on " << got[i].front();
}

} // namespace
