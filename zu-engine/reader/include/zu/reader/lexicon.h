//===- lexicon.h - How English uses a written word: noun, verb, adjective ---===//
//
// The reader asks English, not a list of its own, what a word is: a verb in
// any of its inflections ("retaining", "retained", "retains", "laid") ends
// the statement of the value before it, and a noun after a value is a thing
// the value measures. The answers come from WordNet's database (the Debian
// package wordnet-base), turned at build time into a sorted table that is
// embedded and searched in place: nothing is parsed when the program
// starts. An inflected form is taken back to its lemmas by WordNet's own
// rules of detachment and its lists of irregular forms.
//
// Each reading carries how often the concordance that comes with WordNet
// uses the lemma so (its tagged senses): "flow" is a noun more often than a
// verb, "run" a verb more often than a noun. Words are given in lower case.
//
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zu {

// How a written form stands in English: for each part of speech, whether
// the form is one of that part's words (as a lemma or an inflection of
// one), and how often its lemma is used so.
struct WordUse {
  static constexpr int kNone = -1;
  int noun = kNone;  // tagged uses of its noun lemma; kNone when it is no noun
  int verb = kNone;
  int adjective = kNone;
  int adverb = kNone;
  // The form inflects a verb: a third person "-s", a past or participle
  // ("-ed", "laid"), a present participle ("-ing"); never the bare lemma.
  bool verb_inflection = false;
  bool participle = false;  // "-ing", "-ed" or an irregular past ("laid", "built")
  bool gerund = false;      // "-ing"
  // The verb (as written or as the lemma of an inflection) tells how
  // something is known: one of knowing, telling or perceiving ("measured",
  // "given", "stated", "found", "observed").
  bool telling = false;
  // The noun's commonest sense is a substance ("water", "concrete",
  // "sand"): a material a thing is made of or holds, no thing itself.
  bool substance = false;
  // The noun names a physical thing in its first two senses ("tower",
  // "road", "sand"), or in at least half of its senses ("pile"), whether or
  // not a narrow kind of it is known.
  bool physical = false;
  // The adjective's commonest sense relates to a noun ("residual" of
  // residue): it names a kind, as a noun does.
  bool relational = false;
  // The noun names a place on or of a thing, or a part of one, in one of
  // its first four senses ("toe", "crest", "section", "station"): where a
  // value may be taken, no thing of its own.
  bool place = false;

  bool known() const { return noun != kNone || verb != kNone || adjective != kNone || adverb != kNone; }
  bool is_noun() const { return noun != kNone; }
  bool is_verb() const { return verb != kNone; }
  bool is_adjective() const { return adjective != kNone; }
};

// The uses of a lower-case word; every member kNone for a word English does
// not know ("kpa", "gsub"). Never fails.
WordUse word_use(std::string_view lower);

// Whether the word is, where it stands first in a clause, the verb of that
// clause rather than a name: an inflected verb that is no noun or adjective
// as written ("retaining", "retained", "laid") or is one less often than a
// verb ("runs", "carries"); a bare verb used more as a verb than as a noun
// or an adjective, at least twice as often and often ("turn", "take").
// "flows", "heads", "tunnel", "discharge" are not.
bool reads_as_verb(std::string_view lower);

// Whether the word is a noun, and no verb or adjective more often than a
// noun: "wall", "pipe", "sewer", "footing".
bool reads_as_noun(std::string_view lower);

// The kinds of physical thing a noun (or its plural) names, nearest first,
// as WordNet's hypernyms in the noun's first two senses: "sewer" is a
// drain, a pipe, a tube, a conduit; "canal" a channel. Empty for a noun of
// no physical thing and for any other word. The views live as long as the
// program.
std::vector<std::string_view> kinds_of(std::string_view lower);

// The noun an adjective of relation pertains to, as WordNet says in the
// adjective's commonest sense: "section" for "sectional", "radius" for
// "radial". Empty for any other word. The view lives as long as the
// program.
std::string_view pertained_noun(std::string_view lower);

// The places on or of a thing a noun is a kind of in one of its senses,
// by the words that name them in their first two senses (WordNet's
// noun.location): "bottom" for "base" (a flat bottom on which something
// sits), "top" for "crest". Empty for any other word. The views live as
// long as the program.
std::vector<std::string_view> places_of(std::string_view lower);

// How many words the table holds (for its tests).
std::size_t lexicon_size();

} // namespace zu
