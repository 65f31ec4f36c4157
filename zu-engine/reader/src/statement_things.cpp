//===- statement_things.cpp - The thing a statement is said of, its kinds, parts and places ---===//

#include "statement_shape.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "char_class.h"
#include "statement_words.h"
#include "zu/base/number_words.h"
#include "zu/base/utf8.h"
#include "zu/engine/units.h"
#include "zu/reader/binder.h"
#include "zu/reader/lexicon.h"
#include "zu/reader/unit_names.h"
#include "zu/reader/vocabulary.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"

namespace zu {

using namespace statement_words;

// The things a phrase of their words names whole, the most words first:
// "the intersection point" is no "point", "the nearer observation well" no
// "observation well"; a bit for each.
std::uint64_t exact_things(const std::vector<ThingNames>& things, const std::vector<std::string>& forms) {
  if (forms.empty()) return 0;
  const std::string& head = forms.back();
  std::uint64_t mask = 0;
  std::size_t longest = 0;
  for (std::size_t t = 0; t < things.size() && t < 64; ++t)
    for (const std::vector<std::string>& phrase : things[t].phrases) {
      if (phrase.back() != head || phrase.size() < longest) continue;
      const bool held = std::all_of(phrase.begin(), phrase.end(), [&](const std::string& w) {
        return std::find(forms.begin(), forms.end(), w) != forms.end();
      });
      if (!held) continue;
      if (phrase.size() > longest) mask = 0;
      longest = phrase.size();
      mask |= std::uint64_t{1} << t;
    }
  return mask;
}

std::uint64_t StatementShape::things_named(const std::string& form) const {
  constexpr std::size_t kMost = 64;
  const std::vector<ThingNames>& things = names_->things;
  std::uint64_t mask = 0;
  // (The last word of one of its names: "storm" of "storm sewer" names no
  // pipe by itself.)
  for (std::size_t t = 0; t < things.size() && t < kMost; ++t)
    if (things[t].heads.contains(form)) mask |= std::uint64_t{1} << t;
  if (mask != 0) return mask;
  // A kind of one, as English says: "canal" is a channel (never of its
  // other words: "sand" is a kind of soil, no clay); only its nearest kinds,
  // since the farther ones are loose ("rim": boundary, line, hoop, ...).
  constexpr std::size_t kNearest = 2;
  const std::vector<std::string_view> kinds = kinds_of(form);
  for (std::size_t k = 0; k < kinds.size() && k < kNearest; ++k)
    for (std::size_t t = 0; t < things.size() && t < kMost; ++t)
      if (!things[t].phrases.empty() && things[t].phrases.front().back() == kinds[k]) mask |= std::uint64_t{1} << t;
  return mask;
}

const StatementShape::FormFacts& StatementShape::facts(const std::string& form) const {
  if (const auto it = facts_.find(form); it != facts_.end()) return it->second;
  return facts_.emplace(form, facts_of(form)).first->second;
}

StatementShape::FormFacts StatementShape::facts_of(const std::string& form) const {
  FormFacts f;
  if (!(form.empty() || form.front() == '\x01' || is_cardinal_or_scale_word(form))) {
    f.things = things_named(form);
    // A thing of another capability ("foundation" beside a backfill), or an
    // object of the world, never a material it is made of or holds ("water",
    // "concrete").
    // (A part or place of a thing of the capability is none of its own:
    // "the backfill surface".)
    f.other = f.things == 0 && !names_->thing_parts.contains(form) &&
              (index_.quantities.names_thing(form) ||
               (reads_as_noun(form) && word_use(form).physical && !word_use(form).substance));
  }
  // What a result's name is a measure of is no modifier of an input's name
  // ("pipe radius" is no pipe diameter where the hydraulic radius is a
  // result), though the thing it is said of may be ("orifice diameter" of
  // an orifice discharge).
  const auto has = [&](const QuantityNames& q) { return q.own.contains(form); };
  const bool said_of = title_words_.contains(form) && !names_->output_heads.contains(form);
  f.result = !said_of && std::any_of(outputs_.begin(), outputs_.end(), has) &&
             !std::any_of(inputs_.begin(), inputs_.end(), has);
  f.state = state_word(form);
  // A generic word ("sample") that is another capability's thing ("sample
  // diameter") names that thing where this capability does not know it.
  const bool generic = is_generic_or_list_word(form) && !(index_.quantities.knows(form) && !knows_form(form));
  f.modifier = generic || method_words_.contains(form) || one_of(form, kPeriodic) || abbreviates_title(form) || f.state;
  // What the capability is about names an input whose meaning does not
  // name what it belongs to: "channel width", "sewer diameter" (a sewer is
  // a pipe), never "storm duration" of a "duration of one interval".
  f.object = object_words_.contains(form) || kind_in(form, names_->titles.heads);
  f.plain = plain_noun(form);
  return f;
}

StatementShape::Fit StatementShape::fit_word(const QuantityNames& n, const std::string& form) const {
  const FormFacts& f = facts(form);
  if (f.things != 0) return n.thing == QuantityNames::kAnyThing || (f.things & n.things) != 0 ? Fit::own : Fit::capability;
  return f.other ? Fit::other : Fit::none;
}

bool StatementShape::state_word(const std::string& form) const {
  if (utf8_length(form) < 3) return false;  // a letter is a symbol, no word of English here
  // (A symbol of the model spelled as a word is that quantity: "beta".)
  if (index_.quantities.has_symbol(form)) return false;
  const WordUse u = word_use(form);
  // "measured", "given", "observed", "known": a participle of knowing,
  // telling or perceiving; "actual", "existing", "current": an adjective
  // no quantity of the model is named with, and no thing.
  if (u.telling && u.participle) return !reads_as_noun(form);
  // (A participle English uses more as the verb says which one it is:
  // "closing", not "existing"; so does an adjective of a noun's kind:
  // "residual", "nominal".)
  if ((u.participle && u.verb >= u.adjective) || u.relational) return false;
  return u.is_adjective() && !index_.quantities.knows(form) && !index_.quantities.thing_word(form) &&
         !(u.physical && reads_as_noun(form));
}

StatementShape::Fit StatementShape::fit_forms(const QuantityNames& n, const std::vector<std::string>& forms,
                                              bool noun_place) const {
  if (forms.empty()) return Fit::none;
  const std::string& head = forms.back();
  // A name of one of the capability's things, whole ("nearer observation
  // well", "point" and not "intersection point"), or by its last noun.
  const std::uint64_t exact = exact_things(names_->things, forms);
  const std::uint64_t mask = exact != 0 ? exact : things_named(head);
  if (mask == 0) {
    if (index_.quantities.names_thing(head)) return Fit::other;
    const WordUse u = word_use(head);
    if (u.substance) return Fit::none;  // "the water is 0.9 m deep"
    // In a thing's place ("the crane is 5 m high", "a 3 m wide road"), a
    // noun is a thing unless the capability names a quantity or itself
    // with it ("the flow is 0.9 m deep").
    if (noun_place) return u.is_noun() && !knows_form(head) && !is_generic_or_list_word(head) ? Fit::other : Fit::none;
    return reads_as_noun(head) && u.physical ? Fit::other : Fit::none;
  }
  if (!(n.thing == QuantityNames::kAnyThing || (mask & n.things) != 0)) return Fit::capability;
  // A word before it that names a thing of no concern here makes it that
  // thing's: "the foundation soil" beside a wall's backfill, "the sand
  // layer" beside a clay layer.
  // (A thing of the model no name of which is one of this kind says what
  // this one is made of: "earth channel", though earth is a soil.)
  for (std::size_t k = 0; k + 1 < forms.size(); ++k)
    if (!names_->thing_words.contains(forms[k]) && fit_word(n, forms[k]) == Fit::other &&
        !(index_.quantities.names_thing(forms[k]) && !index_.quantities.one_thing(forms[k], head)))
      return Fit::other;
  return Fit::own;
}

StatementShape::Fit StatementShape::fit_phrase(const QuantityNames& n, std::size_t first, std::size_t last) const {
  // The phrase ends on its last noun ("a 15 m thick warehouse nearby").
  const auto noun = [&](const Token& t) {
    if (t.text.ends_with("'s")) return true;
    for (const std::string& f : word_forms(t))
      if (names_->thing_words.contains(f) || index_.quantities.names_thing(f) || word_use(f).is_noun()) return true;
    return false;
  };
  while (last > first && last < tokens_.size() && !(tokens_[last].kind == TokenKind::word && noun(tokens_[last]))) --last;
  std::vector<std::string> forms;
  for (std::size_t k = first; k <= last && k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.kind != TokenKind::word || one_of(t.text, kDeterminers) || one_of(t.text, kNameConnectors) || t.text == "in")
      continue;
    for (std::string& f : word_forms(t)) forms.push_back(std::move(f));
  }
  return fit_forms(n, forms, true);
}

bool StatementShape::describes_thing(const std::string& form) const {
  // "an urban catchment", "a large tank": an adjective before the noun of a
  // thing says what kind it is, where no quantity of the model is named
  // with it.
  if (form.empty() || form.front() == '\x01' || utf8_length(form) < 3) return false;
  const WordUse u = word_use(form);
  return u.is_adjective() && !reads_as_noun(form) && !reads_as_verb(form) && !index_.quantities.knows(form);
}

bool StatementShape::plain_noun(const std::string& form) const {
  // (Never what an input of the model measures: "pressure", "angle".)
  if (form.empty() || form.front() == '\x01' || utf8_length(form) < 3) return false;
  const WordUse u = word_use(form);
  return u.is_noun() && reads_as_noun(form) && !u.physical && !index_.quantities.measures(form) &&
         !index_.quantities.thing_word(form) && !title_words_.contains(form);
}

bool StatementShape::of_values(const QuantityNames& n, const std::string& form) const {
  // An input of values of any quantity ("observed values (any unit)") is
  // named by the quantity it holds ("observed flows").
  if (!n.list || !n.values) return false;
  return index_.quantities.knows(form) && reads_as_noun(form) && !index_.quantities.names_thing(form);
}

bool StatementShape::qualifies(const QuantityNames& n, const std::string& form) const {
  // The thing the name is said of ("canal width", "the river's depth",
  // "the width of the flume"): the input's own, or a kind of it; another
  // thing's ("tank diameter", "the road's width") makes it no name of
  // this input.
  switch (fit_word(n, form)) {
    case Fit::own: return true;
    case Fit::capability:
    case Fit::other: return false;
    case Fit::none: break;
  }
  const FormFacts& f = facts(form);
  if (f.result) return false;
  return f.modifier || (!n.owned && f.object);
}

bool StatementShape::only_qualifies(const QuantityNames& n, const std::string& form,
                                    const std::vector<std::string>& forms) const {
  // (A word the model writes before what its quantities measure, to say
  // which one ("total vertical stress", "uniform surcharge"), and English
  // uses as an adjective at least as often as otherwise; never a noun of
  // its own ("reservoir", "storm", "surface"), an adverb ("well"), a name of
  // a thing of the model ("main"), nor a word the model never writes so
  // ("primary" of "end of primary", "attic").)
  const WordUse u = word_use(form);
  if (!u.is_adjective() || u.adjective < std::max({u.noun, u.verb, u.adverb}) || knows_form(form) ||
      index_.quantities.thing_word(form) || !index_.quantities.qualifier(form))
    return false;
  // "initial" with "water content" names the water content at another
  // time where the model writes it so (a moisture deficit's "porosity
  // minus initial water content"), however the input is named.
  // (A name that is one of the capability's things, a thing that is what
  // an input measures, is that thing's: "residual station" is another.)
  for (const WordSet& whole : n.whole) {
    const bool held = !whole.empty() && std::all_of(whole.begin(), whole.end(), [&](const std::string& w) {
      return std::find(forms.begin(), forms.end(), w) != forms.end() && !names_->thing_words.contains(w);
    });
    if (held && !index_.quantities.written_with(form, whole)) return true;
  }
  return false;
}

bool StatementShape::stands_beside(const QuantityNames& n, const std::vector<std::string>& forms, std::size_t at) const {
  const std::string& f = forms[at];
  if (f.empty() || f.front() == '\x01') return false;
  if (n.kept.contains(f) || n.holds.contains(f)) return true;
  // A word English says is a kind of a place of its thing its meaning
  // names ("base" for "bottom"); never a kind of a word of its name only:
  // "top" is a kind of peak, though "top annual maxima" are no peaks.
  for (std::string_view p : places_of(f))
    if (n.places.contains(p)) return true;
  if (n.parts.contains(f)) return n.places.contains(f);
  // A noun or an adjective of no quantity right before its own thing's
  // name ("feeder canal", "drainage ditch", "soil deposit").
  // (Never before a name of it that opens with its thing: "the closing
  // notch angle".)
  const bool names_on = at + 2 < forms.size() && n.own.contains(forms[at + 2]) &&
                        !names_->thing_words.contains(forms[at + 2]);
  // (A word English does not know says no kind of thing: "deviator
  // catchment".)
  if (at + 1 < forms.size() && !names_on && fit_word(n, f) == Fit::none && !facts(f).result &&
      !index_.quantities.measures(f) && !knows_form(f) && fit_forms(n, {forms[at + 1]}) == Fit::own) {
    // (Never a word that says which one a quantity is: "residual",
    // "closing".)
    const WordUse u = word_use(f);
    if (u.relational || (u.participle && u.verb >= u.adjective)) return false;
    return u.is_noun() || u.is_adjective();
  }
  return false;
}

bool StatementShape::knows_form(const std::string& form) const {
  if (title_words_.contains(form)) return true;
  const auto has = [&](const QuantityNames& n) { return n.own.contains(form); };
  return std::any_of(inputs_.begin(), inputs_.end(), has) || std::any_of(outputs_.begin(), outputs_.end(), has);
}

bool StatementShape::kind_in(const std::string& form, const WordSet& words) const {
  for (std::string_view kind : kinds_of(form))
    if (words.contains(kind)) return true;
  return false;
}

bool StatementShape::object_here(std::size_t k) const {
  if (known_word(k)) return true;
  for (const std::string& f : forms_at(k))
    if (kind_in(f, names_->titles.heads) || things_named(f) != 0) return true;
  return false;
}

bool StatementShape::place_named(const std::string& word, const std::vector<std::string>& forms) const {
  // "drawdown at r1" is also the drawdown in the nearer well: the symbol
  // of another input, said by the words of that input's thing.
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c) {
    if (inputs_[c].thing < 0 || normalize_word(lower_text(capability_.inputs[c].symbol)) != word) continue;
    std::vector<std::string> thing;
    for (const std::string& f : forms)
      if (!f.empty() && f.front() != '\x01' && names_->thing_words.contains(f)) thing.push_back(f);
    return !thing.empty() && fit_forms(inputs_[c], thing) == Fit::own;
  }
  return false;
}

bool StatementShape::object_word(std::size_t k) const {
  if (tokens_[k].kind != TokenKind::word) return false;
  if (model_word(k)) return true;
  const std::vector<std::string>& forms = forms_at(k);
  return forms.size() == 1 && reads_as_noun(tokens_[k].text) && !kinds_of(forms.front()).empty();
}

std::optional<std::string> StatementShape::letter_measure(const Token& t) const {
  constexpr std::size_t kSubscript = 2;
  const std::string s = without_apostrophes(t.text);
  if (s.size() < 2) return std::nullopt;
  std::string letter;
  std::string rest;
  if (const std::optional<std::string_view> greek = greek_letter_name(s.substr(0, 2))) {
    letter = std::string(*greek);
    rest = s.substr(2);
  } else {
    for (std::size_t n = s.size() - 1; n >= 3 && s.size() - n <= kSubscript; --n)
      if (greek_name_of_symbol(s.substr(0, 3)) == s.substr(0, n) && index_.quantities.has_symbol(s.substr(0, n))) {
        letter = s.substr(0, n);
        rest = s.substr(n);
        break;
      }
  }
  if (letter.empty() || rest.empty() || rest.size() > kSubscript ||
      !std::all_of(rest.begin(), rest.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
    return std::nullopt;
  for (const CapabilityInput& in : capability_.inputs)
    if (lower_text(in.symbol) == s) return std::nullopt;
  // The words most quantities so written are named with.
  std::unordered_map<std::string, std::size_t> counts;
  std::size_t written = 0;
  for (std::size_t q = 0; q < index_.quantities.size(); ++q) {
    const ModelQuantity& m = index_.quantities.quantity(q);
    const std::string symbol = lower_text(m.symbol);
    if (symbol != letter && !symbol.starts_with(letter + "_")) continue;
    ++written;
    WordSet words;
    // (Names of more than one word: never its symbol, or the "(Pa)" after
    // a meaning.)
    for (const WholeName& name : m.names)
      if (name.size() > 1)
        for (const std::string& w : name) words.insert(w);
    for (const std::string& w : words) ++counts[w];
  }
  std::vector<std::string> most;
  for (const auto& [w, n] : counts)
    if (2 * n > written) most.push_back(w);
  if (most.size() != 1) return std::nullopt;
  return most.front();
}

std::optional<Stray> StatementShape::thing_of_another(std::size_t first, std::size_t last) const {
  // The thing is its last word ("rectangular concrete channel"): a thing of
  // the model or the world this capability is not about, and no kind of
  // one it is ("a sewer" is a pipe), is another quantity's.
  if (last < first || last >= tokens_.size() || tokens_[last].kind != TokenKind::word) return std::nullopt;
  if (forms_at(last).empty() || object_here(last)) return std::nullopt;
  // Only a noun names a thing ("throughout" does not); a word English does
  // not know may.
  const WordUse use = word_use(without_apostrophes(tokens_[last].text));
  if (use.known() && !use.is_noun()) return std::nullopt;
  return Stray{first, last};
}

// The words of the thing a measure word measures, right after it: "wide
// rectangular concrete channel", "high retaining wall".
// "an orifice of 50 mm diameter discharges water": the verb of the clause
// of a name or a thing, in "-s" before what it takes, though a quantity's
// noun too.
// ("a 2 m wide footing supporting the load": so is a participle in "-ing"
// English uses mostly as the verb, before what it takes.)
bool verb_of_clause(std::span<const Token> t, std::size_t k) {
  const WordUse u = word_use(t[k].text);
  if (!u.is_verb() || !u.verb_inflection || k + 1 >= t.size() || t[k + 1].line_start) return false;
  if (u.participle && !(u.gerund && reads_as_verb(t[k].text))) return false;
  const Token& n = t[k + 1];
  return is_value_token(n) || (n.kind == TokenKind::word && (one_of(n.text, kDeterminers) || word_use(n.text).substance));
}

std::size_t StatementShape::thing_end(std::size_t at) const {
  std::size_t j = at;
  while (j + 1 < tokens_.size() && !tokens_[j + 1].line_start && name_word(j + 1) &&
         !names_next_statement(tokens_, tokens_.size(), j + 1) && !verb_of_clause(tokens_, j + 1))
    ++j;
  // "a 4 m thick layer of normally consolidated clay": what the thing is
  // of, where that is a thing of the capability, is of its phrase still.
  constexpr std::size_t kOfLimit = 5;
  if (j > at && j + 2 < tokens_.size() && is_word(tokens_[j + 1], "of") && !tokens_[j + 1].line_start)
    for (std::size_t k = j + 2; k < tokens_.size() && k <= j + 1 + kOfLimit && !tokens_[k].line_start &&
                                tokens_[k].kind == TokenKind::word && !one_of(tokens_[k].text, kConjunctions);
         ++k) {
      const std::vector<std::string>& forms = forms_at(k);
      if (!forms.empty() && things_named(forms.back()) != 0) return k;
      // (Only through the words that say what kind it is: "normally
      // consolidated", "soft"; never another noun or a verb's clause.)
      const WordUse u = word_use(tokens_[k].text);
      if (reads_as_noun(tokens_[k].text) || (u.verb_inflection && !u.participle) || !u.known()) break;
    }
  return j;
}

std::optional<Stray> StatementShape::noun_phrase_before(std::size_t end, bool subject) const {
  // Before "is" or "has", a noun is one of the phrase though English uses
  // it more as a verb ("the fill is 3 m thick").
  const auto noun = [&](std::size_t k) {
    const Token& t = tokens_[k];
    if (name_word(k)) return true;
    return t.kind == TokenKind::word && !in_value(k) && !is_stop_word(t.text) && !one_of(t.text, kDeterminers) &&
           !one_of(t.text, kNamePrepositions) && !one_of(t.text, kConjunctions) && word_use(t.text).is_noun();
  };
  // "the sand above it is", "the sand above the clay is": the phrase is
  // the one before the preposition, whose object the nearer words are.
  const auto preposition = [&](std::size_t k) {
    return tokens_[k].kind == TokenKind::word && !tokens_[k].line_start &&
           (one_of(tokens_[k].text, kNamePrepositions) || one_of(tokens_[k].text, kRelations));
  };
  if (subject && end >= 2 && tokens_[end - 1].kind == TokenKind::word && is_stop_word(tokens_[end - 1].text) &&
      !one_of(tokens_[end - 1].text, kDeterminers) && preposition(end - 2) && !tokens_[end - 1].line_start)
    return noun_phrase_before(end - 2, subject);
  // "the fill above is", "the sand below has": a word of place after the
  // noun, with no object, says where the thing lies.
  if (subject && end >= 2 && !tokens_[end - 1].line_start && tokens_[end - 1].kind == TokenKind::word &&
      (one_of(tokens_[end - 1].text, kRelations) || one_of(tokens_[end - 1].text, kPlaces)) &&
      !one_of(tokens_[end - 1].text, kPositions) && noun(end - 2))
    return noun_phrase_before(end - 1, subject);
  std::size_t first = end;
  while (first > 0 && !tokens_[first].line_start && noun(first - 1) && !one_of(tokens_[first - 1].text, kDeterminers))
    --first;
  if (first == end) return std::nullopt;
  if (subject) {
    std::size_t k = first;
    if (k > 0 && !tokens_[k].line_start && one_of(tokens_[k - 1].text, kDeterminers)) --k;
    if (k > 0 && !tokens_[k].line_start && preposition(k - 1) && tokens_[k - 1].text != "of")
      if (const std::optional<Stray> before = noun_phrase_before(k - 1, subject)) return before;
    // "an orifice in the side of the tank has": the part of a thing after a
    // preposition says where the phrase before it stands.
    if (k > 1 && !tokens_[k].line_start && is_word(tokens_[k - 1], "of") && !tokens_[k - 1].line_start &&
        tokens_[k - 2].kind == TokenKind::word && names_->thing_parts.contains(without_apostrophes(tokens_[k - 2].text))) {
      std::size_t j = k - 2;
      if (j > 0 && !tokens_[j].line_start && one_of(tokens_[j - 1].text, kDeterminers)) --j;
      if (j > 0 && !tokens_[j].line_start && preposition(j - 1) && tokens_[j - 1].text != "of")
        if (const std::optional<Stray> before = noun_phrase_before(j - 1, subject)) return before;
    }
  }
  // Whole only where it opens its phrase: after a determiner, a clause's
  // mark or "and", or at the start ("a soil sampled at 4 m depth has" is
  // no depth's).
  const auto opens_at = [&](std::size_t at) {
    if (at == 0 || tokens_[at].line_start) return true;
    const Token& t = tokens_[at - 1];
    return (t.kind == TokenKind::word && (one_of(t.text, kDeterminers) || t.text == "and")) ||
           (t.kind == TokenKind::symbol && (ends_clause(t) || t.raw == ":"));
  };
  // ("a 50 mm orifice in a tank has": a size before the noun is of its
  // phrase, where a determiner opens it; "a soil sampled at 4 m depth"
  // opens none.)
  const bool sized = in_value(first - 1) && opens_at(value_of_[first - 1]);
  if (!opens_at(first) && !sized) return std::nullopt;
  return Stray{first, end - 1};
}

std::optional<Stray> StatementShape::subject_of(std::size_t value, std::size_t last, const NameRead& name) const {
  // Named by the measure word after it: the thing that word qualifies ("a
  // 3 m wide road"), or the words before the value ("the road is 7 m
  // wide", "a canal 4.5 m wide").
  if (name.first == last + 1 && measure_at(last + 1)) {
    const std::size_t k = last + 1;
    const std::size_t end = thing_end(measure_end(k));
    if (end > measure_end(k)) return Stray{measure_end(k) + 1, end};
    if (value == 0 || tokens_[value].line_start) return std::nullopt;
    const std::size_t s = link_start(tokens_, value);
    if (s < value && !std::all_of(tokens_.begin() + static_cast<std::ptrdiff_t>(s),
                                  tokens_.begin() + static_cast<std::ptrdiff_t>(value),
                                  [](const Token& t) { return t.kind == TokenKind::word && one_of(t.text, kBe); }))
      return std::nullopt;
    if (s == 0 || tokens_[s].line_start) return std::nullopt;
    return noun_phrase_before(s, s < value);
  }
  // Named after it, before the thing it measures: "a 900 mm diameter
  // sewer", "a 0.5 m diameter highway".
  if (name.first > last) {
    const std::size_t end = thing_end(name.last);
    if (end > name.last) return Stray{name.last + 1, end};
    return std::nullopt;
  }
  // Named before it, after what its thing is or has: "the water table is
  // at a depth of 2 m", "the tank has a diameter of 1.5 m".
  if (name.last >= value || name.first == 0 || tokens_[name.first].line_start) return std::nullopt;
  std::size_t k = name.first;
  if (!one_of(tokens_[k].text, kDeterminers) && k > 0 && !tokens_[k].line_start &&
      tokens_[k - 1].kind == TokenKind::word && one_of(tokens_[k - 1].text, kDeterminers))
    --k;
  if (k == 0 || tokens_[k].line_start || tokens_[k - 1].kind != TokenKind::word) return std::nullopt;
  const std::string& verb = tokens_[k - 1].text;
  std::size_t end = k - 1;  // the verb's position: the phrase ends before it
  if (verb == "at" && end > 0 && !tokens_[end].line_start && tokens_[end - 1].kind == TokenKind::word &&
      one_of(tokens_[end - 1].text, kBe)) {
    --end;
  } else if (!(verb == "has" || verb == "have" || verb == "had")) {
    return std::nullopt;
  }
  if (end == 0 || tokens_[end].line_start) return std::nullopt;
  return noun_phrase_before(end, true);
}

NameRead StatementShape::judge_things(NameRead name, std::size_t value, std::size_t last) const {
  if (!names_an_input(name)) return name;
  const std::optional<Stray> subject = subject_of(value, last, name);
  if (!subject) return name;
  return said_of(std::move(name), subject->first, subject->last);
}

NameRead StatementShape::said_of(NameRead name, std::size_t first, std::size_t last) const {
  std::vector<std::size_t> kept;
  for (std::size_t c : name.inputs) {
    const Fit f = fit_phrase(inputs_[c], first, last);
    if (f == Fit::own || f == Fit::none) kept.push_back(c);
  }
  if (kept.size() == name.inputs.size()) return name;
  if (!kept.empty()) {
    name.inputs = std::move(kept);
    name.kind = name.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
    return name;
  }
  NameRead other;
  other.kind = NameRead::Kind::other;
  other.thing = true;
  other.shares = true;
  other.first = first;
  other.last = last;
  other.words = written(first, last);
  return other;
}

NameRead StatementShape::judge_in_turn(std::size_t value) const {
  const std::optional<InTurn> turn = in_turn(value);
  // The name: the measure after the last value ("are 0.9 m and 1.4 m
  // deep"), or the name before the first ("have widths of 4 m and 2 m").
  std::size_t first = value;
  while (first > 0 && (in_value(first - 1) || tokens_[first - 1].raw == "," || is_word(tokens_[first - 1], "and") ||
                       is_value_token(tokens_[first - 1])) &&
         first > turn->thing.last + 1)
    --first;
  while (first < tokens_.size() && !is_value_token(tokens_[first])) ++first;
  NameRead name = turn->measure != 0 ? measured_name(turn->measure) : name_before(first);
  if (!names_an_input(name)) return name;
  return said_of(std::move(name), turn->thing.first, turn->thing.last);
}

bool StatementShape::named_by_thing_only(std::size_t value, std::size_t last) const {
  const NameRead name = name_of(value, last);
  if (!name.names_something() || name.first > name.last) return false;
  bool thing = false;
  for (std::size_t k = name.first; k <= name.last && k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.kind != TokenKind::word) return false;
    if (one_of(t.text, kDeterminers) || is_stop_word(t.text)) continue;
    const std::vector<std::string> forms = word_forms(t);
    if (!std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return names_->thing_words.contains(f); }))
      return false;
    thing = true;
  }
  return thing;
}

bool StatementShape::sizes_thing(std::size_t last, std::size_t input) const {
  const std::size_t k = last + 1;
  if (k >= tokens_.size() || tokens_[k].kind != TokenKind::word || tokens_[k].line_start || input >= inputs_.size())
    return false;
  const std::vector<std::string>& forms = forms_at(k);
  const auto of_thing = [&](const QuantityNames& n) {
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return own_thing_head(n, f);
    });
  };
  const auto diameter = [](const QuantityNames& n) { return n.measure.contains("diameter"); };
  if (!diameter(inputs_[input]) || !of_thing(inputs_[input])) return false;
  return std::count_if(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return diameter(n) && of_thing(n); }) == 1;
}

bool StatementShape::own_thing_head(const QuantityNames& n, const std::string& form) const {
  return names_->thing_heads.contains(form) && !n.measure.contains(form) && fit_forms(n, {form}) == Fit::own;
}

StatementShape::ThingNaming StatementShape::thing_naming(std::size_t value, std::size_t input) const {
  const NameRead name = name_before(value);
  if (!name.reads(input) || input >= inputs_.size()) return ThingNaming::none;
  std::vector<std::string> forms;
  for (std::size_t k = name.first; k <= name.last && k < tokens_.size(); ++k)
    if (tokens_[k].kind == TokenKind::word && !one_of(tokens_[k].text, kDeterminers))
      for (const std::string& f : forms_at(k)) forms.push_back(f);
  const QuantityNames& n = inputs_[input];
  std::optional<std::size_t> head;
  for (std::size_t at = 0; at < forms.size(); ++at)
    if (own_thing_head(n, forms[at]))
      head = at;
  if (!head) return ThingNaming::none;
  for (std::size_t at = 0; at < *head; ++at)
    if (!names_->thing_words.contains(forms[at]) && !n.own.contains(forms[at]) && facts(forms[at]).plain &&
        !facts(forms[at]).state && !facts(forms[at]).modifier)  // ("the design crest length": how it stands)
      return ThingNaming::qualified;
  return ThingNaming::listed;
}

bool StatementShape::thing_named_apart(std::size_t value, std::size_t input) const {
  const NameRead name = name_before(value);
  if (!name.reads(input) || input >= inputs_.size()) return false;
  const QuantityNames& n = inputs_[input];
  const auto own_head = [&](const std::string& form) {
    return own_thing_head(n, form);
  };
  std::vector<std::string> heads;
  for (std::size_t k = name.first; k <= name.last && k < tokens_.size(); ++k)
    if (tokens_[k].kind == TokenKind::word)
      for (const std::string& f : forms_at(k))
        if (own_head(f)) heads.push_back(f);
  for (std::size_t k = 0; k < tokens_.size(); ++k) {
    if ((k >= name.first && k <= name.last) || tokens_[k].kind != TokenKind::word) continue;
    for (const std::string& f : forms_at(k))
      if (own_head(f) && std::find(heads.begin(), heads.end(), f) == heads.end()) return true;
  }
  return false;
}

} // namespace zu
