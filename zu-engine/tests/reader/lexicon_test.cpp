//===- lexicon_test.cpp - Tests of the reader's English lexicon ------------===//
//
// The embedded table is searched in place, so a fault in its order or its
// fields shows as a word found under another's line: each word's parts of
// speech and inflections, and a few kinds of thing, are checked against what
// WordNet's own files say (lexicon_expected.py reads them without the
// build's table).
#include "zu/reader/lexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace zu {
namespace {

struct LexiconCase {
  std::string_view word;
  bool noun, verb, adjective, verb_inflection, participle, gerund;
};

const LexiconCase kCases[] = {
#include "data/lexicon_expected.inc"
};

struct KindCase {
  std::string_view noun, kind;
  bool is_kind;
};

const KindCase kKinds[] = {LEXICON_KINDS};

TEST(Lexicon, PartsOfSpeechAndInflectionsAreWordNets) {
  for (const LexiconCase& c : kCases) {
    SCOPED_TRACE(std::string(c.word));
    const WordUse u = word_use(c.word);
    EXPECT_EQ(u.is_noun(), c.noun);
    EXPECT_EQ(u.is_verb(), c.verb);
    EXPECT_EQ(u.is_adjective(), c.adjective);
    EXPECT_EQ(u.verb_inflection, c.verb_inflection);
    EXPECT_EQ(u.participle, c.participle);
    EXPECT_EQ(u.gerund, c.gerund);
    EXPECT_EQ(u.known(), c.noun || c.verb || c.adjective || u.adverb != WordUse::kNone);
  }
}

TEST(Lexicon, KindsOfThingAreTheNounsHypernyms) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(std::string(c.noun) + " / " + std::string(c.kind));
    const auto kinds = kinds_of(c.noun);
    EXPECT_EQ(std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end(), c.is_kind);
  }
  // A quantity is no thing, and a word English does not know has no kind.
  EXPECT_TRUE(kinds_of("velocity").empty());
  EXPECT_TRUE(kinds_of("kpa").empty());
}

TEST(Lexicon, PlacesANounIsAKindOfAreWordNetsLocations) {
  // WordNet 3: base (a flat bottom on which something sits) is a kind of
  // bottom (the lower side of anything), the foot of anything a bottom, a
  // crest a top; a well and a tank are no kind of place, and "top" is a
  // side only in a sense beyond side's first two.
  const auto is_place = [](std::string_view noun, std::string_view place) {
    const auto places = places_of(noun);
    return std::find(places.begin(), places.end(), place) != places.end();
  };
  EXPECT_TRUE(is_place("base", "bottom"));
  EXPECT_TRUE(is_place("foot", "bottom"));
  EXPECT_TRUE(is_place("crest", "top"));
  EXPECT_FALSE(is_place("top", "side"));
  EXPECT_FALSE(is_place("bottom", "base"));
  // A place or object shared in one of the noun's three commonest senses:
  // bed and bottom (the ground under a body of water) are one; "side" is a
  // slope only in a sense beyond its third.
  EXPECT_TRUE(is_place("bed", "bottom"));
  EXPECT_TRUE(is_place("middle", "centre"));
  EXPECT_FALSE(is_place("side", "slope"));
  for (std::string_view w : {"well", "tank", "velocity", "kpa"}) EXPECT_TRUE(places_of(w).empty()) << w;
  // A place or a part of a thing in one of its first four senses: the toe
  // of a golf club's head is a part, a crest a location; a well, a tank, a
  // pipe never.
  for (std::string_view w : {"toe", "toes", "crest", "section", "station", "foot", "bottom"})
    EXPECT_TRUE(word_use(w).place) << w;
  for (std::string_view w : {"well", "tank", "pipe", "road", "head", "kpa"}) EXPECT_FALSE(word_use(w).place) << w;
}

TEST(Lexicon, VerbsThatOpenAClauseAndNounsThatNameAThing) {
  // How often WordNet's concordance uses each reading decides: a verb's
  // inflection that is no noun ends a statement, a noun used mostly as one
  // does not.
  for (std::string_view w : {"retaining", "retained", "laid", "carries"}) EXPECT_TRUE(reads_as_verb(w)) << w;
  for (std::string_view w : {"flows", "tunnel", "discharge", "wall", "kpa"}) EXPECT_FALSE(reads_as_verb(w)) << w;
  for (std::string_view w : {"wall", "pipe", "sewer", "footing"}) EXPECT_TRUE(reads_as_noun(w)) << w;
  for (std::string_view w : {"retaining", "rectangular", "gsub"}) EXPECT_FALSE(reads_as_noun(w)) << w;
  // A physical thing in its first two senses, or in half of all the senses
  // of a noun English uses ("pile": a heap first, a driven column later);
  // never where its physical senses are few ("head", "level") or where no
  // sense is tagged, so that their order says nothing ("cutter").
  for (std::string_view w : {"tower", "road", "bed", "crest", "pile"}) EXPECT_TRUE(word_use(w).physical) << w;
  for (std::string_view w : {"head", "level", "velocity", "cutter"}) EXPECT_FALSE(word_use(w).physical) << w;
  // The whole database, not a sample: WordNet 3 holds over 80,000 single
  // words of these parts of speech with their irregular forms.
  EXPECT_GT(lexicon_size(), 80000u);
}

} // namespace
} // namespace zu
