//===- statement_shape.h - A statement of a value parsed whole, from its name to its end --===//
//
// A value is placed only where its statement is parsed whole: every token
// of it has a part. The name is read whole against one input's whole name
// (its symbol, the words of its meaning, the names the documented questions
// give it, its ordinal), with the capability's own words beside it ("Manning
// n", "channel width"); a word of the name that is none of these names
// another quantity ("tank diameter", "storm duration"), and a name that is
// a result's whole name names that result. Where a name is whole for one
// input and part of another's, the longest whole name wins ("side slope"
// and "slope"). The link is one the reader knows as "is", or none; the
// value is a number with its unit; the end is read as the start is: a
// clause boundary, a separator (" - ", "->", "→", "=>"), a note in brackets
// that says nothing of the value, the start of the next statement (after
// "at" too), the name of a result or of the capability, a verb that opens a
// new clause. A word or a sign with no part leaves the value unplaced, and
// the doubt quotes what stands there ("0.8 m is written after 'increased
// by' ..."). Positions are those of the written-form tokens, where each
// value is one token. The name and the value are read in statement_shape.cpp,
// the end in statement_ends.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zu/engine/model.h"
#include "zu/reader/index.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_sets.h"
#include "zu/reader/written_values.h"
#include "zu/reader/lexicon.h"

namespace zu {

// The tokens [first, last] that stand where a statement has none.
struct Stray {
  std::size_t first = 0;
  std::size_t last = 0;
};

// What the name of a statement reads as on one capability.
struct NameRead {
  enum class Kind : unsigned char {
    none,    // nothing is named: no name, or words of the capability's only
    input,   // one input's name, read whole
    inputs,  // the name of two inputs or more alike ("saturated thickness")
    output,  // a result's name ("critical depth", "elevation at the station")
    other,   // another quantity's name ("tank diameter", "water table depth")
  };
  Kind kind = Kind::none;
  std::vector<std::size_t> inputs;  // declared positions: one for `input`, several for `inputs`
  std::size_t hits = 0;             // words of the input's own in the name
  std::size_t whole = 0;            // the words of the longest whole name it holds, 0 for none
  std::string words;                // `other`: the words no input is named with; `output`: its symbol
  bool shares = false;              // `other`: a word of it is one of an input's or a result's
  bool model_name = false;          // `other`: a whole name of another quantity of the model
  bool thing = false;               // `other`: said of a thing no input it names belongs to ("the road")
  bool place = false;               // `input`: read through a symbol its meaning names a place by ("head at r1")
  bool thing_only = false;          // `input(s)`: named by their thing alone ("wall 4.5 m": the wall's quantities)
  std::size_t first = 0;            // the name's tokens
  std::size_t last = 0;

  bool reads(std::size_t input) const;
  bool names_something() const { return kind != Kind::none; }
  // An input, a result, or another quantity by a word of an input's or a
  // result's ("tank diameter"); not a name of words unknown here only.
  bool names_quantity() const { return kind != Kind::none && (kind != Kind::other || shares); }
};

// The words of a capability's name, keywords and topic: what it computes
// (its name and keywords before their first preposition), what it is about
// (the rest of them), and all of them.
struct TitleWords {
  WordSet method, object, title;
  WordSet heads;  // the last word of each phrase of what it is about: "pipe", "channel", "wall"
  // The first letters of a word (four or more, two short of it at least),
  // with the length of the longest word they begin: "rect" of "rectangular".
  std::unordered_map<std::string, std::size_t, WordHash, std::equal_to<>> prefixes;
};

// The words an input or a result is named with, and its whole names.
struct QuantityNames {
  WordSet own;
  std::vector<WordSet> whole;
  bool owned = false;  // the meaning names what it belongs to ("duration of one interval")
  // The word each of its names ends on before any preposition, what it
  // measures ("width" of "channel width", "distance" of "distance of the
  // nearer observation well"): never a word of its thing only.
  WordSet measure;
  int thing = -1;  // an input's thing, by its place among the capability's things; -1 for none
  static constexpr int kAnyThing = -2;  // a result's: of any thing of the capability
  // Its thing and those its meaning names ("distance from the pumped
  // well"), a bit for each.
  std::uint64_t things = 0;
  // The nouns its meaning qualifies what it measures with ("water" of
  // "natural water content").
  std::vector<std::string> qualifiers;
  // The participles that say which one it is ("starting" of "easting of
  // the starting station"): an adjective in their place names another.
  std::vector<std::string> participles;
  bool list = false;  // an input of a list
  // Its name says only that it holds values, of any quantity: "observed
  // values", "simulated data".
  bool values = false;
  WordSet pre;        // the words of its meaning before what it measures
  WordSet compound_parts;  // the parts of its meaning's hyphened compounds ("place" of "in-place")
  // Whether its name says `place` before what it measures ("bottom" of
  // "bottom width"), not inside a compound.
  bool place_before_measure(std::string_view place) const {
    return pre.contains(place) && !compound_parts.contains(place);
  }
  // The words its meaning writes after a word of relation, no thing's:
  // the event a time counts from ("pumping" of "time since pumping began").
  WordSet event;
  // The words the model data says keep its meaning beside its own
  // ("inside" of a pipe's diameter).
  WordSet kept;
  // What its thing holds ("water" of a channel), and its thing's parts and
  // places ("bed", "crest").
  WordSet holds;
  WordSet parts;
  // The parts and places of its thing its meaning names ("bottom" of a
  // "bottom width"): a name of it at another place names another quantity.
  WordSet places;
};

// A thing of the capability, by the words of each of its names ("nearer
// observation well", "canal").
struct ThingNames {
  std::vector<std::vector<std::string>> phrases;  // each name's forms, in order; the first is the thing's own
  WordSet words;  // every form of every name
  WordSet heads;  // the form each name ends on
  WordSet parts;  // its parts and places, as the model data names them
  WordSet holds;  // what it holds or carries
};

// What a capability's texts name its quantities with.
struct CapabilityNames {
  std::vector<WordSet> input_words;  // input_words of each input, with the names documented questions give it
  std::vector<QuantityNames> inputs;
  std::vector<QuantityNames> outputs;
  WordSet output_heads;  // the word each result's name ends on: "radius", "discharge"
  std::vector<ThingNames> things;  // the capability's things, in the data's order
  WordSet thing_words;             // every form of every name of every thing of it
  WordSet thing_heads;             // the form each of those names ends on: "well", not "nearer"
  WordSet thing_parts;             // the parts and places of its things ("bed", "crest", "surface")
  // The names the documented questions give each input, word by word.
  std::unordered_map<std::string, std::vector<std::vector<std::string>>> documented_phrases;
  TitleWords titles;
};

// Whether the text reads as one unit and nothing else ("m", "m3/s", "%").
bool reads_as_unit(const std::string& text);

// Whether the name reads one input or several.
bool names_an_input(const NameRead& name);

// Whether a token stands where an item of a list or a part of a question
// may begin: the start of the text or of a line, or after ";" or a
// sentence's end.
bool item_start(std::span<const Token> t, std::size_t i);

// The things a phrase of their words names whole, the most words first
// ("the intersection point" is no "point"); a bit for each.
std::uint64_t exact_things(const std::vector<ThingNames>& things, const std::vector<std::string>& forms);

// Words that say where a value before them was taken: "5 m upstream", "20
// m away".
bool place_word(const Token& t);

// "an orifice of 50 mm diameter discharges water": the verb of the clause
// of a name or a thing, in "-s" before what it takes, though a quantity's
// noun too; or a participle in "-ing" English uses mostly as the verb.
bool verb_of_clause(std::span<const Token> t, std::size_t k);

// The first token of the links written right before the token at `value`:
// "=", ":", "is", "are", "was", "were", "be", "of", "as", "at", "being", "equals", "equal
// to", "set to", "which is", "taken as", "to be", at most three in a row
// ("is equal to", "is taken as"); `value` itself when none is written.
std::size_t link_start(std::span<const Token> tokens, std::size_t value);

// The whole words "wide", "deep", "long", ...: a value before one is named
// by the measure it says ("3 m wide").
bool is_measure_word(std::string_view lower);

// Whether the word is one a plain statement is written with: a link, a
// word that ends a statement or opens the next ("and", "in a", "flows",
// "has", "please"), a verb that orders an input set, a determiner, a
// measure word.
bool is_statement_word(std::string_view lower);

// A verb in any inflection, as English reads it ("retaining", "carries",
// "laid"), or the inflection of one that is a noun's plural too ("flows").
bool is_verb_word(std::string_view lower);

// The statements of one question read against one capability.
class StatementShape {
 public:
  // `index` gives the words the capability is written with (its name,
  // keywords, inputs, outputs and documented questions).
  StatementShape(std::span<const Token> tokens, const Capability& capability, const QuestionIndex& index);

  // Whether the token names the input at `input` (declared order): its
  // symbol, or a word of its meaning.
  bool names(const Token& t, std::size_t input) const;
  // Whether the word at `k` ends the unit of the value right before it
  // ("m" of "2 m = 7"): that value's, never a name.
  bool unit_of_value_before(std::size_t k) const;

  // Whether the token names any input of the capability.
  bool names_any(const Token& t) const;

  // The name written right before the value at `value`, through its links,
  // read whole: "width 3 m", "the width is 3 m", "a width of 3 m", "take
  // the width as 3 m", "the width of the channel is 3 m", "width (b) = 3
  // m", "set the width to 3 m", "Manning n = 0.013".
  NameRead name_before(std::size_t value) const;

  // The name written right after a value whose last token is `last`, read
  // whole: "3 m wide channel", "a 300 mm pipe" (its diameter), "2 end
  // contractions", "0.6 m of head".
  NameRead name_after(std::size_t last) const;

  // The name a value is stated with where it names no input of this
  // capability: another quantity's, a result's, or none.
  NameRead name_of(std::size_t value, std::size_t last) const;

  // Whether the unit read at `k` after a value is rather the first word of
  // the next statement's name, with the word after it: "[..] C factors
  // [..]", "[..] percent passing [..]" (an input's symbol or word, then
  // another word of the same input's name).
  bool unit_opens_name(std::size_t k) const;

  // The last token of a list or number at `last` with the unit read after
  // it, unless that unit opens the next statement's name.
  std::size_t value_last(std::size_t last, const std::optional<UnitReading>& unit) const {
    return unit && !unit_opens_name(last + 1) ? last + unit->token_count : last;
  }

  // Whether the input's name stands right before the value at `value`,
  // through the links only, read whole as that input's (alone or with
  // others alike).
  bool named_before(std::size_t value, std::size_t input) const;

  // Whether the word right after `last` is a measure word of the input
  // ("wide" of a width).
  bool measured_by(std::size_t last, std::size_t input) const;
  // Whether the name of the value at `value` is only the name of a thing
  // ("a 50 mm orifice"), no quantity of it.
  bool named_by_thing_only(std::size_t value, std::size_t last) const;
  // Whether the word right after the value ending at `last` is the input's
  // own thing and the input that thing's one diameter: the size a round
  // thing is given by ("a 50 mm orifice", "a 300 mm main").
  bool sizes_thing(std::size_t last, std::size_t input) const;

  // Whether the value from `value` to `last` is a statement of the input:
  // named before it with nothing after it but the end of its statement, or
  // named right after it, then the end.
  bool states(std::size_t value, std::size_t last, std::size_t input) const;

  // Whether the value is stated by a name read whole as this one input's
  // alone.
  bool states_alone(std::size_t value, std::size_t last, std::size_t input) const;

  // None when what follows the token at `last` ends a statement: the end
  // of the text, its line or its clause (",", ";", ".", "?", "!", a closing
  // bracket), a separator (" - ", "->", "→", "=>"), a note in brackets that
  // names no input and holds no value, hedge or multiple, "and" or "with"
  // opening another statement, the name of the next statement ("S = ...",
  // "at r2 = 80 m"), the name of a result or of the capability ("sequent
  // depth"), a verb that opens a new clause ("has", "carries"), a measure
  // word ("wide"), a phrase saying where ("in a channel"). Otherwise the
  // words and signs that stand there, up to the end of the clause; and the
  // value said again after a comma (", later 3 yr", ", 140 kPa"), which
  // ends nothing.
  std::optional<Stray> stray_after(std::size_t last) const;

  // As stray_after, for the name written after its value ("a 5 % risk"): a
  // phrase of place or time with its own number after it ends the
  // statement too ("over 20 years").
  std::optional<Stray> stray_after_name(std::size_t name_last) const;

  // The words and signs between the nearest name before the value at
  // `value` (a word of an input) and the value's links ("increased by" of
  // "hydraulic radius increased by 0.8 m", "≠" of "R ≠ 0.8 m"); none when
  // nothing stands there, or nothing is named before it in its clause.
  std::optional<Stray> stray_before(std::size_t value) const;
  // Whether [at, last] is "at" and a phrase that says where a value was
  // taken, a place on or along a thing ("at the toe", "at the crest"):
  // its last noun a place in English, none of its words one the
  // capability names anything with or a thing of the model ("at the
  // well", "at the tank bottom" are another thing's).
  bool where_taken(std::size_t at, std::size_t last) const;

  // How many words of the name right before `value` (through its links)
  // are the input's own: "shear stresses [..]" names tau by two, sigma by
  // none.
  std::size_t name_hits(std::size_t value, std::size_t input) const;

  // Whether the token before `value`, through its links, opens a clause
  // ("with [..]", ", [..]", the start of the text): a value with no name.
  bool unnamed(std::size_t value) const;

  // The `count` names written in turn before the link of the value at
  // `value` ("the lengths and diameters are [..]"), each read whole, in
  // order; none when so many are not written there.
  std::vector<NameRead> names_in_turn(std::size_t value, std::size_t count) const;

  // The tokens [first, last] as written, a blank where the question has one.
  std::string written(std::size_t first, std::size_t last) const;

  // Whether the name before the value at `value` is a whole name of another
  // quantity of the model that holds none of the input's whole names: "the
  // compression index" beside "the secondary compression index".
  bool named_short_of(std::size_t value, std::size_t input) const;

  // How the name before the value at `value`, read as the input's, names
  // the input's thing: not at all, by a name the model gives it alone ("the
  // main's diameter"), or with a noun before it that names no thing and no
  // quantity ("the service pipe's diameter"): one thing of that kind among
  // others.
  enum class ThingNaming : unsigned char { none, listed, qualified };
  // Whether `form` is the last word of a name of the quantity's own thing,
  // and no word of what it measures ("main" of a pipe's diameter).
  bool own_thing_head(const QuantityNames& n, const std::string& form) const;
  // Whether the word after `k` (up to `last`) is what the quantity `n`
  // measures ("width" of "bottom width").
  bool next_measured(const QuantityNames& n, std::size_t k, std::size_t last) const;
  // Whether no quantity named with `form` measures what the word after `k`
  // says: "bed width" beside a "bed slope".
  bool measured_of_place_only(const std::string& form, std::size_t k, std::size_t last) const;
  ThingNaming thing_naming(std::size_t value, std::size_t input) const;

  // -- Every word of a statement accounted for.
  // The first word of the statement of the value [value, last] that the
  // input at `input` does not account for, where the value would be that
  // input's; none when every word is the input's. A statement's words are
  // those of its clause from where the clause begins (a clause mark, a
  // conjunction, the end of the statement before it) to where the
  // statement ends, and what follows the value to the end of its clause.
  // A word is accounted for by a word of the input's name or of a name the
  // model gives it; its thing, another name of it or a kind of it; a part
  // or place its meaning names, or of its thing where its meaning names
  // none; what its thing holds; a word that only says how the value stands
  // or was got; a link, a unit, a number's word, a determiner or a
  // preposition joining these; a word of the capability's title; the verb
  // of a clause whose subject is a thing of the capability; the asked
  // result before the preposition that opens the statement; a pointer back
  // to the input's own thing. Any other word keeps the value off.
  std::optional<Stray> unaccounted(std::size_t value, std::size_t last, std::size_t input) const;
  // The things named in turn before the values written in turn ("the
  // channel and the culvert are 0.9 m and 1.4 m deep", "have widths of 4 m
  // and 2 m respectively"): for the value at `value`, the phrase of its
  // own thing, and the whole statement's first and last tokens.
  struct InTurn {
    Stray thing;          // the phrase of the thing this value is said of
    std::size_t first = 0;  // the statement's first token: the first thing's
    std::size_t last = 0;   // its last: the last value's, or the word after it
    std::size_t measure = 0;  // the measure word after the last value, or 0
  };
  std::optional<InTurn> in_turn(std::size_t value) const;
  std::optional<InTurn> in_turn_read(std::size_t value) const;  // in_turn, read afresh
  // Whether the question names the input's thing, outside the name before
  // the value, by another name the model gives it ("the main" beside "the
  // service pipe's diameter"): two things of that kind.
  bool thing_named_apart(std::size_t value, std::size_t input) const;

 private:

  NameRead name_of_value(std::size_t value, std::size_t last) const;
  NameRead name_before_value(std::size_t value) const;
  // Whether the place after the word of relation at `relation`, up to
  // `last`, is one the result `result` (its symbol) is written at after
  // another word of relation ("before the jump" beside "after the jump").
  bool other_relation(const std::string& result, std::size_t relation, std::size_t last) const;
  // Whether the value at `value` is a number with a unit of time.
  bool span_of_time(std::size_t value) const;
  bool abbreviates_title(const std::string& form) const;
  // Whether the word is a kind of thing the set names ("sewer": a pipe).
  bool kind_in(const std::string& form, const WordSet& words) const;
  // Whether the capability's name or a quantity of it is named with the form.
  bool knows_form(const std::string& form) const;
  // Whether the form at `at` of a name may stand beside the quantity's own
  // words, as the model data says (what keeps its meaning, what its thing
  // holds, a part of its thing), or says what its thing is.
  bool stands_beside(const QuantityNames& n, const std::vector<std::string>& forms, std::size_t at) const;
  // Whether the word at `k` names a thing this capability is about, or a
  // kind of one.
  bool object_here(std::size_t k) const;
  // Whether the word at `k` names a thing: a word of the model's, or a noun
  // of a physical thing.
  bool object_word(std::size_t k) const;
  // The words [first, last] of the thing a value measures, as a stray when
  // one of them is a word of the model this capability does not know: the
  // thing of another quantity ("a 30 m long pipe" on a weir).
  std::optional<Stray> thing_of_another(std::size_t first, std::size_t last) const;
  std::optional<Stray> stray_after_value(std::size_t last) const;
  NameRead read_words(std::size_t first, std::size_t last) const;
  // The one word most quantities of the model whose symbol is the Greek
  // letter the token opens with ("σ'v", "sigma'v") are named with, where a
  // subscript of a letter or two follows it: "stress".
  std::optional<std::string> letter_measure(const Token& t) const;
  bool spells_initials(const std::string& form, std::size_t c) const;
  NameRead read_forms(const std::vector<std::string>& forms, std::size_t first, std::size_t last) const;
  // How many words the longest whole name of the model's quantities has
  // that the words of [first, last] hold.
  std::size_t longest_model_name(std::size_t first, std::size_t last) const;
  // The words of the longest whole name of another quantity of the model
  // the forms hold, where it is longer than `whole`, the longest whole name
  // of the inputs they read; none when that name is one of theirs.
  std::optional<std::string> other_quantity(const std::vector<std::string>& forms,
                                            const std::vector<std::size_t>& inputs, std::size_t whole) const;
  bool qualifies(const QuantityNames& n, const std::string& form) const;
  bool of_values(const QuantityNames& n, const std::string& form) const;
  // An adjective before a whole name of the input that only says how the
  // quantity stands ("the total head loss", "a uniform initial excess pore
  // pressure"): no quantity of the capability is written with it, and no
  // quantity of the model is named with it and those words.
  bool only_qualifies(const QuantityNames& n, const std::string& form, const std::vector<std::string>& forms) const;
  // A noun of no thing, no measure of an input of the model and no title:
  // "moisture", "service".
  bool plain_noun(const std::string& form) const;
  // An adjective that says what kind of thing the noun after it is ("an
  // urban catchment"): no word of any quantity of the model.
  bool describes_thing(const std::string& form) const;
  std::optional<NameRead> symbol_name(std::size_t p, std::size_t value) const;
  NameRead ordered_name(std::size_t to) const;
  // The value whose place is written between it and the link at `link`
  // ("at 5 m upstream is"); none when no place stands there.
  std::optional<std::size_t> place_before(std::size_t link) const;
  // The end (past its last token) of the words from `from` that say where
  // a value before them was taken ("upstream", "20 m away", "from the left
  // bank"); none when none stand there.
  std::optional<std::size_t> place_tail(std::size_t from) const;
  bool opens_place(std::size_t value) const;
  // The place of the value at `value` where the next statement's value
  // follows it ("at 5 m upstream is 2 m"): it names nothing of its own.
  std::optional<NameRead> place_of_next(std::size_t value) const;
  // The name of another quantity whose place a name starting at
  // `name_first` gives ("the velocity at a depth of"); none otherwise.
  std::optional<NameRead> place_of_other(std::size_t name_first) const;
  NameRead measured_name(std::size_t k) const;
  bool name_word(std::size_t k) const;
  bool title_word(const Token& t) const;
  bool capability_word(const Token& t) const;
  bool times_at(std::size_t k) const;
  bool unit_then_equals(std::size_t k) const;
  bool opens_phrase(std::size_t value) const;
  bool of_link(std::size_t value) const;
  std::size_t thing_end(std::size_t at) const;
  std::optional<Stray> stray_after_conjunction(std::size_t k) const;
  std::optional<Stray> correction_after(std::size_t mark) const;
  std::optional<Stray> note_after(std::size_t open) const;
  bool ends_at_separator(std::size_t k) const;
  bool ends_at_next_statement(std::size_t k) const;
  bool ends_at_result_name(std::size_t k) const;
  bool says_again(std::size_t k) const;
  bool opens_predicate(std::size_t k) const;
  // Whether a whole name of two words or more of a quantity of the model
  // starts at `k` ("saturated hydraulic conductivity").
  bool model_name_from(std::size_t k) const;
  // Whether the word at `k`, after a value, is the verb of a new clause.
  bool verb_opens_clause(std::size_t k) const;
  // The last token of a phrase at `k` that shares the value ending at `last`
  // out or sums it ("on each side", "per side", "in total").
  std::optional<std::size_t> distribution_end(std::size_t last, std::size_t k) const;
  // Whether the relation at `k` ("above the crest") says where an input of
  // the capability is measured from.
  bool relation_of_input(std::size_t k) const;
  // Whether the words after the preposition at `k` are those after the
  // same preposition in an input's meaning ("across all layers").
  bool place_of_input(std::size_t k) const;
  // The one input whose meaning relates it as the relation at `k` does
  // ("below its centre" of a "depth below the surface"); none otherwise.
  std::optional<std::size_t> relation_input(std::size_t k) const;
  // Whether the clause before `first` asks ("give their return periods").
  bool asked_at(std::size_t first) const;
  // Whether the word at `k`, right after a value, is a symbol of the
  // capability: the value is a multiple of that quantity ("2 n").
  bool multiple_of_quantity(std::size_t k) const;
  bool measure_at(std::size_t k) const;
  // The noun of "in diameter", "in width" at `k`; none for any other words.
  std::optional<std::string_view> measure_noun_in(std::size_t k) const;
  // The last token of the measure at `k`: itself, or the noun after "in".
  std::size_t measure_end(std::size_t k) const;
  bool known_word(std::size_t k) const;
  bool model_word(std::size_t k) const;
  bool names_quantity(std::size_t k) const;
  bool choice_word(const Token& t) const;
  bool input_word(std::size_t k) const;
  bool stray_before_value_first(std::size_t value) const;
  bool is_symbol(const Token& t) const;

  // -- Accounting (statement_account.cpp).
  enum class Side : unsigned char { head, tail };
  // What the words of a statement are read against for one input: the
  // name the statement reads, and what may stand in its words.
  struct Accounting {
    std::size_t input = 0;
    std::size_t start = 0;       // where the clause begins
    std::size_t name_first = 0;  // the statement's own words: its name, or its value
    WordSet alike;               // a name the same quantity has in another capability
    bool event = false;          // a measure of its kind may stand for what it measures
    bool kind_named = false;     // a name of a kind alike may stand for its kind's
    std::vector<std::string> forms;  // the forms of its name
    bool asking = false;         // after a word that asks, before the statement's words
    bool related = false;        // after the relation its meaning writes ("below")
    bool before_own = false;     // the word at hand stands right before a word of its own
    bool compound = false;       // the word at hand is a compound of parts ("free-surface")
  };
  Accounting accounting_for(std::size_t input, std::size_t start, std::size_t name_first,
                            const NameRead& name) const;
  std::size_t statement_start(std::size_t first) const;
  std::size_t previous_statement_end(std::size_t value_last) const;
  bool accounts_word(std::size_t k, Side side, Accounting& a) const;
  bool accounts_form(const std::string& form, Side side, const Accounting& a) const;
  bool accounts_pointer(std::size_t k, std::size_t input, bool of_capability = false) const;
  bool accounts_verb(std::size_t k, const Accounting& a) const;
  bool context_word(std::size_t k, const Accounting& a) const;
  std::optional<Stray> unaccounted_tail(std::size_t end, Accounting& a) const;
  bool tail_ends(std::size_t k) const;
  // Whether the words from `k` end the question: "... drainage path = 1.5 m
  // excess pore pressure during consolidation", the question's own name
  // after its last value, though its words name an input too.
  bool ends_question(std::size_t k) const;
  bool telling_participle(std::size_t k) const;
  // Whether the words before `k`, back through determiners and title words,
  // open with "to" or "into": what a value is converted to.
  bool converted_to(std::size_t k) const;
  bool another_of_kind(std::size_t k, std::size_t input) const;
  std::size_t sentence_start(std::size_t k) const;
  std::optional<Stray> antecedent(std::size_t pointer) const;
  std::vector<std::size_t> things_before(std::size_t k) const;
  bool noun_at(std::size_t k) const;
  bool abbreviates(const std::string& form) const;
  std::optional<Stray> unaccounted_words(std::size_t value, std::size_t last, std::size_t input) const;
  bool describes(const std::string& form) const;
  bool spells_symbol(const Token& t, std::size_t input) const;
  bool in_thing_phrase(std::size_t k, const QuantityNames& n) const;

  // -- Things: what a statement is said of.
  enum class Fit : unsigned char { none, own, capability, other };
  // What the capability makes of a word wherever it stands, read once for
  // each word a statement is read with: the names of several inputs ask
  // about the same words again and again.
  struct FormFacts {
    std::uint64_t things = 0;  // things_named; none for a symbol or a number's word
    bool other = false;        // no thing of the capability's, but a thing of no concern here
    bool result = false;       // a word a result is named with and no input: no modifier of an input's name
    bool modifier = false;     // a word that leaves any name as it is ("sample", "measured", "rect")
    bool object = false;       // what the capability is about, or a kind of it
    bool state = false;        // state_word
    bool plain = false;        // plain_noun
  };
  const FormFacts& facts(const std::string& form) const;
  FormFacts facts_of(const std::string& form) const;
  // The capability's things the word names: one of their words, or a kind
  // of one (WordNet's: "sewer" is a pipe); a bit for each.
  std::uint64_t things_named(const std::string& form) const;
  // What a word names beside a name of the input at `input`: its thing,
  // another thing of the capability, a thing this capability is not about
  // (a thing of another capability, an object of the world), or none.
  Fit fit_word(const QuantityNames& n, const std::string& form) const;
  // What the thing phrase [first, last] is for the input: its own thing
  // (its last noun the thing's, and no word before it another thing's),
  // another, or no thing at all ("the question", "the water").
  Fit fit_phrase(const QuantityNames& n, std::size_t first, std::size_t last) const;
  // `noun_place`: the words stand where a thing does (a subject, the noun a
  // measure qualifies), so their last noun is one.
  Fit fit_forms(const QuantityNames& n, const std::vector<std::string>& forms, bool noun_place = false) const;
  // Whether the word of a whole name is the symbol of another input whose
  // thing the forms name ("r1" of "drawdown at r1" by "the nearer well").
  bool place_named(const std::string& word, const std::vector<std::string>& forms) const;
  // A word that says how a value was got or stands, and leaves the name as
  // it is: "measured", "given", "observed", "actual", "existing".
  bool state_word(const std::string& form) const;
  // The phrase a statement is said of outside its name: the subject of its
  // "is" ("the road is 7 m wide", "the water table is at a depth of"), or
  // the thing its measure word qualifies ("a 3 m wide road"); none when the
  // statement has none.
  std::optional<Stray> subject_of(std::size_t value, std::size_t last, const NameRead& name) const;
  // The name with the inputs the thing it is said of does not belong to
  // left out; another thing's name when none is left.
  NameRead judge_things(NameRead name, std::size_t value, std::size_t last) const;
  // The name's inputs whose thing is the one said of at [first, last]
  // (their own, or none named); where none is, the value is that thing's.
  NameRead said_of(NameRead name, std::size_t first, std::size_t last) const;
  // The name of a value among values in turn, judged by its own thing.
  NameRead judge_in_turn(std::size_t value) const;
  // The words of a name right before `end`, back to a determiner; of a
  // `subject` ("the sand above the clay is"), the phrase before the
  // preposition whose object the nearer words are.
  std::optional<Stray> noun_phrase_before(std::size_t end, bool subject) const;
  bool continues_order(std::size_t at) const;
  std::size_t clause_end(std::size_t from) const;
  bool quantity_note(std::size_t open, std::size_t close) const;
  bool opens_subject_clause(std::size_t k) const;
  // The normal forms of the word at `k` (word_forms), read once.
  const std::vector<std::string>& forms_at(std::size_t k) const;
  std::size_t value_end(std::size_t j) const;
  std::size_t value_end_read(std::size_t j) const;  // value_end, read afresh
  bool in_value(std::size_t k) const { return k < value_of_.size() && value_of_[k] != kNoValue; }

  static constexpr std::size_t kNoValue = static_cast<std::size_t>(-1);

  std::span<const Token> tokens_;
  const Capability& capability_;
  const QuestionIndex& index_;
  std::shared_ptr<const CapabilityNames> names_;
  const std::vector<WordSet>& input_words_;
  const std::vector<QuantityNames>& inputs_;
  const std::vector<QuantityNames>& outputs_;
  const std::unordered_map<std::string, std::vector<std::vector<std::string>>>& documented_phrases_;
  const WordSet& method_words_;  // the capability's name and keywords before their first preposition
  const WordSet& object_words_;  // the rest of them: what the capability is about ("channel", "storm")
  const WordSet& title_words_;   // every word of its name, keywords and topic

  std::vector<std::size_t> value_of_;  // for each token, the value whose unit or ratio it writes
  const IndexEntry* entry_ = nullptr;
  // Each read once: name_before and name_of for each value, stray_after
  // for each last token.
  mutable std::vector<std::optional<NameRead>> before_;
  mutable std::vector<std::optional<std::pair<std::size_t, NameRead>>> of_;
  mutable std::vector<std::optional<std::optional<Stray>>> after_;
  mutable std::unordered_map<std::string, FormFacts, WordHash, std::equal_to<>> facts_;
  // What is read of a value again and again, for each of the inputs it may
  // state: where it ends, the values in turn it stands among, and the word
  // of its statement no input accounts for.
  mutable std::vector<std::size_t> value_ends_;
  mutable std::vector<std::optional<std::vector<std::string>>> forms_;
  mutable std::vector<std::optional<std::optional<InTurn>>> in_turn_;
  mutable std::unordered_map<std::size_t, std::optional<Stray>> unaccounted_;
};

} // namespace zu
