//===- statement_link.cpp - A statement's link and value, and the name a value is named by after it ---===//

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

namespace {

// Whether the word at `k` is a participle of knowing, telling or measuring
// that links a name to its value with the words after it, as English
// reads it: "is given as", "was measured at", "is found to be", "assumed
// to be"; "as" and "at" after a form of "be" only ("estimated at" alone
// hedges). Never one that says the value was taken wrongly ("misread").
bool telling_link(std::span<const Token> tokens, std::size_t k) {
  const Token& t = tokens[k];
  if (t.kind != TokenKind::word || k + 1 >= tokens.size() || tokens[k + 1].line_start || t.text.starts_with("mis"))
    return false;
  const WordUse u = word_use(t.text);
  if (!u.telling || !u.participle || u.gerund) return false;
  const std::string& next = tokens[k + 1].text;
  if (next == "to") return k + 2 < tokens.size() && tokens[k + 2].text == "be" && !tokens[k + 2].line_start;
  if (next != "as" && next != "at") return false;
  return k > 0 && !t.line_start && tokens[k - 1].kind == TokenKind::word && one_of(tokens[k - 1].text, kBe);
}

} // namespace

std::size_t link_start(std::span<const Token> tokens, std::size_t value) {
  std::size_t s = std::min(value, tokens.size());
  for (std::size_t links = 0; links < kLinkLimit && s > 0; ++links) {
    const Token& t = tokens[s - 1];
    if (t.kind == TokenKind::symbol && (t.raw == "=" || t.raw == ":") && !tokens[s].line_start) {
      --s;
      continue;
    }
    if (t.kind != TokenKind::word || (s < tokens.size() && tokens[s].line_start)) break;
    if (s >= 2 && tokens[s - 2].kind == TokenKind::word &&
        std::any_of(std::begin(kLinkPairs), std::end(kLinkPairs),
                    [&](const auto& p) { return tokens[s - 2].text == p.first && t.text == p.second; })) {
      s -= 2;
      continue;
    }
    if (s < value && telling_link(tokens, s - 1)) {
      --s;
      continue;
    }
    if (!one_of(t.text, kLinkWords)) break;
    --s;
  }
  return s;
}

std::optional<std::string_view> StatementShape::measure_noun_in(std::size_t k) const {
  // "300 mm in diameter", "4 m in width": "in" and the noun of what it
  // measures, where an input measures it and nothing of a name follows.
  static constexpr std::string_view kMeasureNouns[] = {"diameter", "radius", "width", "breadth", "depth",
                                                       "length",   "height", "thickness"};
  if (k + 1 >= tokens_.size() || !is_word(tokens_[k], "in") || tokens_[k + 1].line_start ||
      tokens_[k + 1].kind != TokenKind::word)
    return std::nullopt;
  const std::string noun = normalize_word(tokens_[k + 1].text);
  const auto it = std::find(std::begin(kMeasureNouns), std::end(kMeasureNouns), noun);
  if (it == std::end(kMeasureNouns)) return std::nullopt;
  if (k + 2 < tokens_.size() && !tokens_[k + 2].line_start && name_word(k + 2)) return std::nullopt;
  if (std::none_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return n.own.contains(*it); }))
    return std::nullopt;
  return *it;
}

std::size_t StatementShape::measure_end(std::size_t k) const { return measure_noun_in(k) ? k + 1 : k; }

bool StatementShape::measure_at(std::size_t k) const {
  if (measure_noun_in(k)) return true;
  if (k >= tokens_.size() || tokens_[k].line_start || tokens_[k].kind != TokenKind::word ||
      !is_measure_word(tokens_[k].text))
    return false;
  // "0.6 m broad crested weir discharge": a word of the capability's name
  // that opens it measures nothing.
  return !(title_word(tokens_[k]) && k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
           title_word(tokens_[k + 1]));
}

std::optional<std::size_t> StatementShape::place_tail(std::size_t from) const {
  std::size_t k = from;
  for (;;) {
    if (k < tokens_.size() && !tokens_[k].line_start && place_word(tokens_[k])) {
      ++k;
      continue;
    }
    // "from the left bank", "from the inlet".
    if (k + 1 < tokens_.size() && !tokens_[k].line_start && is_word(tokens_[k], "from")) {
      std::size_t j = k + 1;
      if (tokens_[j].kind == TokenKind::word && one_of(tokens_[j].text, kDeterminers)) ++j;
      const std::size_t words = j;
      while (j < tokens_.size() && !tokens_[j].line_start && name_word(j)) ++j;
      if (j > words) {
        k = j;
        continue;
      }
    }
    break;
  }
  return k > from ? std::optional<std::size_t>(k) : std::nullopt;
}

// Whether the value at `value` follows what opens a place: "at", "from",
// "at a point".
bool StatementShape::opens_place(std::size_t value) const {
  if (value == 0) return false;
  if (is_word(tokens_[value - 1], "at") || is_word(tokens_[value - 1], "from")) return true;
  return value >= 3 && is_word(tokens_[value - 1], "point") && is_word(tokens_[value - 3], "at") &&
         tokens_[value - 2].kind == TokenKind::word && one_of(tokens_[value - 2].text, kDeterminers);
}

std::optional<std::size_t> StatementShape::place_before(std::size_t link) const {
  // The value before the link whose place runs up to the link.
  for (std::size_t k = link; k-- > 0 && link - k <= 8;) {
    if (tokens_[k].line_start && k != link) break;
    if (!is_value_token(tokens_[k])) continue;
    const std::size_t end = value_end(k) + 1;
    if (place_tail(end) == link && opens_place(k)) return k;
    break;
  }
  return std::nullopt;
}

std::optional<NameRead> StatementShape::place_of_next(std::size_t value) const {
  if (!opens_place(value) || !is_value_token(tokens_[value])) return std::nullopt;
  const std::size_t first = value_end(value) + 1;
  const std::optional<std::size_t> k = place_tail(first);
  if (!k || *k >= tokens_.size()) return std::nullopt;
  // A link and the name's own value after the place.
  std::size_t v = *k;
  while (v < tokens_.size() && v < *k + kLinkLimit && !is_value_token(tokens_[v])) ++v;
  if (v >= tokens_.size() || !is_value_token(tokens_[v]) || link_start(tokens_, v) != *k) return std::nullopt;
  NameRead r;
  r.kind = NameRead::Kind::other;
  r.first = value - 1;
  r.last = *k - 1;
  r.words = written(first, *k - 1);
  return r;
}

std::optional<NameRead> StatementShape::place_of_other(std::size_t name_first) const {
  // "[the velocity] at a depth of": the determiner, "at", and the name of
  // what is asked there.
  std::size_t k = name_first;
  if (k > 0 && tokens_[k - 1].kind == TokenKind::word && one_of(tokens_[k - 1].text, kDeterminers)) --k;
  if (k < 2 || tokens_[k].line_start || !is_word(tokens_[k - 1], "at")) return std::nullopt;
  std::size_t e = k - 2;
  if (!name_word(e)) return std::nullopt;
  std::size_t b = e;
  while (b > 0 && !tokens_[b].line_start && name_word(b - 1)) --b;
  // ("the elevation at the station at a depth of": the name's own place
  // before it, whose head is the name's.)
  std::size_t head = e;
  if (b >= 3 && !tokens_[b].line_start && !tokens_[b - 1].line_start && !tokens_[b - 2].line_start &&
      tokens_[b - 1].kind == TokenKind::word && one_of(tokens_[b - 1].text, kDeterminers) &&
      tokens_[b - 2].kind == TokenKind::word && one_of(tokens_[b - 2].text, kNameConnectors) && name_word(b - 3)) {
    head = b - 3;
    b = head;
    while (b > 0 && !tokens_[b].line_start && name_word(b - 1)) --b;
  }
  const NameRead owner = read_words(b, e);
  // A result's place is where it is computed ("the stress increase at a
  // depth of 2 m"); only another quantity's is no value here, never a
  // thing's ("water at a depth of 0.9 m").
  if (owner.kind != NameRead::Kind::other || owner.shares) return std::nullopt;
  const std::vector<std::string>& last = forms_at(head);
  // (A thing of the model is one only where English knows it as a physical
  // thing too: "the return period at a depth of 6.5 m" is asked there.)
  const WordUse use = last.empty() ? WordUse{} : word_use(last.back());
  if (last.empty() || use.substance ||
      (index_.quantities.thing_word(last.back()) && (use.physical || !use.known())))
    return std::nullopt;
  NameRead r = owner;
  r.last = name_first;
  return r;
}

// The input a measure word names ("3 m wide": a width), by what it
// measures where the capability has several ("3 m wide crest").
NameRead StatementShape::measured_name(std::size_t k) const {
  NameRead r;
  r.first = k;
  r.last = thing_end(measure_end(k));
  // ("in diameter": the noun itself.)
  const std::optional<std::string_view> noun = measure_noun_in(k);
  const Measure in_noun{"in", {noun ? *noun : std::string_view(), ""}};
  const auto found = std::find_if(std::begin(kMeasures), std::end(kMeasures),
                                  [&](const Measure& x) { return x.word == tokens_[k].text; });
  if (!noun && found == std::end(kMeasures)) return r;
  const Measure* m = noun ? &in_noun : &*found;
  // "a 30 m long pipe" on a weir: the length of another thing; so is "a
  // footing 1.2 m deep" on a channel, the thing before the value.
  std::optional<Stray> other;
  if (r.last > measure_end(k)) {
    other = thing_of_another(measure_end(k) + 1, r.last);
  } else if (k >= 2 && in_value(k - 1)) {
    const std::size_t value = value_of_[k - 1];
    if (value > 0 && value < tokens_.size() && !tokens_[value].line_start && tokens_[value - 1].kind == TokenKind::word &&
        !forms_at(value - 1).empty() && value >= 2 && tokens_[value - 2].kind == TokenKind::word &&
        one_of(tokens_[value - 2].text, kDeterminers))
      other = thing_of_another(value - 1, value - 1);
  }
  if (other) {
    r.kind = NameRead::Kind::other;
    r.words = written(other->first, other->last);
    return r;
  }
  // The measure's noun in the input's meaning, one or many ("layer
  // thicknesses" are what "[3, 6] m thick" states).
  const auto measures = [&](std::size_t c, std::string_view n) {
    if (inputs_[c].own.contains(n)) return true;
    const bool sibilant = n.ends_with("s") || n.ends_with("x") || n.ends_with("ch") || n.ends_with("sh");
    return inputs_[c].list && inputs_[c].own.contains(normalize_word(std::string(n) + (sibilant ? "es" : "s")));
  };
  for (std::size_t c = 0; c < inputs_.size(); ++c)
    for (std::string_view n : m->names)
      if (!n.empty() && measures(c, n)) {
        r.inputs.push_back(c);
        break;
      }
  // "A thick clay layer 12 m deep": where no input measures a depth, "deep"
  // right after the noun of the thing says how far down it extends, its
  // thickness. (A layer that lies somewhere is written with "at" or
  // "below" before the value, and names none of its inputs.)
  if (r.inputs.empty() && m->word == "deep" && r.last == measure_end(k) && k >= 2 && in_value(k - 1)) {
    const std::size_t value = value_of_[k - 1];
    const auto thick = std::find_if(std::begin(kMeasures), std::end(kMeasures),
                                    [](const Measure& x) { return x.word == "thick"; });
    if (value > 0 && !tokens_[value].line_start)
      if (const std::optional<Stray> thing = noun_phrase_before(value, false))
        for (std::size_t c = 0; c < inputs_.size(); ++c)
          if (measures(c, thick->names[0]) && fit_phrase(inputs_[c], thing->first, thing->last) == Fit::own)
            r.inputs.push_back(c);
  }
  if (r.inputs.size() > 1) {
    std::vector<std::size_t> named;
    for (std::size_t c : r.inputs)
      for (std::size_t j = measure_end(k) + 1; j <= r.last; ++j) {
        const std::vector<std::string>& forms = forms_at(j);
        if (std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return inputs_[c].own.contains(f); })) {
          named.push_back(c);
          break;
        }
      }
    if (named.size() == 1) r.inputs = named;
  }
  if (!r.inputs.empty()) {
    r.kind = r.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
    r.hits = 1;
  }
  return r;
}

NameRead StatementShape::name_after(std::size_t last) const {
  std::size_t k = last + 1;
  if (k >= tokens_.size() || tokens_[k].line_start || tokens_[k].kind != TokenKind::word) return {};
  if (measure_at(k)) return measured_name(k);
  // "0.6 m of head", "0.6 m of the head".
  if (is_word(tokens_[k], "of")) {
    ++k;
    if (k < tokens_.size() && tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kDeterminers)) ++k;
  }
  if (k >= tokens_.size() || tokens_[k].line_start || !name_word(k) || names_next_statement(tokens_, tokens_.size(), k))
    return {};
  // A name holds a few words: a run of them ("m m m ...") is read no
  // further, so that the reading stays linear in its length.
  constexpr std::size_t kNameWordLimit = 8;
  std::size_t e = k;
  for (;;) {
    if (e + 1 < tokens_.size() && e + 1 < k + kNameWordLimit && !tokens_[e + 1].line_start && name_word(e + 1) &&
        !names_next_statement(tokens_, tokens_.size(), e + 1) && !verb_of_clause(tokens_, e + 1)) {
      ++e;
      continue;
    }
    // "a 10 % risk of exceedance": the name goes on after "of".
    std::size_t j = e + 1;
    if (j + 1 < tokens_.size() && is_word(tokens_[j], "of") && !tokens_[j + 1].line_start) {
      ++j;
      if (tokens_[j].kind == TokenKind::word && one_of(tokens_[j].text, kDeterminers)) ++j;
      if (j < tokens_.size() && !tokens_[j].line_start && name_word(j) && known_word(j) &&
          !names_next_statement(tokens_, tokens_.size(), j)) {
        e = j;
        continue;
      }
    }
    break;
  }
  // The name runs to the last word that names something ("2 end
  // contractions", "a 5 % risk over"): a name is read as long as it reads.
  for (std::size_t end = e + 1; end-- > k;) {
    const NameRead r = read_words(k, end);
    if (r.kind == NameRead::Kind::input || r.kind == NameRead::Kind::inputs) return r;
    if (end == k) return r;
  }
  return {};
}

bool StatementShape::opens_phrase(std::size_t value) const {
  if (value == 0 || tokens_[value].line_start) return true;
  // "the infiltration after 1 hour of ponding": a span of time after a
  // word of relation is a phrase of its own, named after it.
  if (tokens_[value - 1].kind == TokenKind::word && one_of(tokens_[value - 1].text, kNamePrepositions) &&
      !one_of(tokens_[value - 1].text, kNameConnectors) && span_of_time(value))
    return true;
  // "gives only 5 % risk": past an adverb that is no noun or verb.
  std::size_t at = value - 1;
  while (at > 0 && !tokens_[at].line_start && tokens_[at].kind == TokenKind::word) {
    const WordUse u = word_use(tokens_[at].text);
    if (!(u.adverb != WordUse::kNone && !u.is_noun() && !u.is_verb())) break;
    --at;
  }
  if (at != value - 1) return opens_phrase(at + 1);
  const Token& lead = tokens_[value - 1];
  if (lead.kind == TokenKind::symbol) return ends_clause(lead) || lead.raw == "(" || lead.raw == ":";
  // "30, 42, 38 m2 at 15 m spacing": "at" right after a value, the next
  // value named after it.
  // So does "at" after a participle that names nothing ("offsets taken at
  // 10 m intervals").
  // (Never where the word after it names the next value: "laid at 1 in
  // 300 flows 0.35 m deep".)
  const auto named_after = [&] {
    const std::size_t next = value_end(value) + 1;
    return next < tokens_.size() && tokens_[next].kind == TokenKind::word && !tokens_[next].line_start &&
           !word_use(tokens_[next].text).is_verb() && !(next + 1 < tokens_.size() && is_value_token(tokens_[next + 1]));
  };
  const auto noun_after = [&] {
    const std::size_t next = value_end(value) + 1;
    return next < tokens_.size() && tokens_[next].kind == TokenKind::word && !tokens_[next].line_start &&
           reads_as_noun(tokens_[next].text) && !reads_as_verb(tokens_[next].text) &&
           !(next + 1 < tokens_.size() && is_value_token(tokens_[next + 1]));
  };
  // So does "at" after the noun a phrase ends on or a clause mark, the
  // value named after it ("a 650 m flow path at 3.5% slope").
  // (So does "over": "12 mm over 1 h intervals".)
  if (lead.kind == TokenKind::word && value >= 2 && !lead.line_start &&
      (lead.text == "at" || (lead.text == "over" && (in_value(value - 2) || is_value_token(tokens_[value - 2])))) &&
      (in_value(value - 2) || is_value_token(tokens_[value - 2]) ||
       (tokens_[value - 2].kind == TokenKind::word && word_use(tokens_[value - 2].text).participle &&
        reads_as_verb(tokens_[value - 2].text) && !known_word(value - 2) && named_after()) ||
       (((tokens_[value - 2].kind == TokenKind::word && reads_as_noun(tokens_[value - 2].text) &&
          !reads_as_verb(tokens_[value - 2].text)) ||
         (tokens_[value - 2].kind == TokenKind::symbol && ends_clause(tokens_[value - 2]))) &&
        noun_after())))
    return true;
  // "a 40-year-old 400 mm diameter main": after a number glued to words,
  // an adjective of its own.
  if (lead.kind == TokenKind::number && std::any_of(lead.raw.begin(), lead.raw.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      }))
    return opens_phrase(value - 1);
  // "reaches 50 % consolidation": the value after a verb, named after it.
  // (A verb of the capability's title is one too: "to reach 50 %
  // consolidation"; a word an input is named with is no verb there.)
  return lead.kind == TokenKind::word &&
         (one_of(lead.text, kPhraseLeads) ||
          (reads_as_verb(lead.text) && (!known_word(value - 1) || (!input_word(value - 1) && title_word(lead)))));
}

bool StatementShape::span_of_time(std::size_t value) const {
  if (value >= tokens_.size() || tokens_[value].kind != TokenKind::number) return false;
  const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), value);
  if (!unit) return false;
  Dimension time;
  time.exp[static_cast<std::size_t>(BaseDim::Time)] = Rational64{1, 1};
  return unit->unit.dimension == time;
}

// "a pipe of 900 mm diameter": the value's only link is "of".
bool StatementShape::of_link(std::size_t value) const {
  return value > 0 && link_start(tokens_, value) == value - 1 && is_word(tokens_[value - 1], "of");
}

bool StatementShape::unit_opens_name(std::size_t k) const {
  if (k + 1 >= tokens_.size() || tokens_[k + 1].line_start || !tokens_[k + 1].spaced || !name_word(k + 1))
    return false;
  const std::vector<std::string>& unit = forms_at(k);
  const std::vector<std::string>& next = forms_at(k + 1);
  if (unit.size() != 1 || next.empty()) return false;
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c) {
    const QuantityNames& n = inputs_[c];
    const auto own = [&](const std::string& f) { return n.own.contains(f); };
    // "C factors": the input's symbol, then a word of its name.
    if (tokens_[k].raw == capability_.inputs[c].symbol && std::all_of(next.begin(), next.end(), own)) return true;
    // "percent passing": the first two words of a name the documented
    // questions give it.
    const auto phrases = documented_phrases_.find(capability_.inputs[c].symbol);
    if (phrases == documented_phrases_.end()) continue;
    for (const std::vector<std::string>& phrase : phrases->second)
      if (phrase.size() >= 2 && phrase[0] == unit.front() && phrase[1] == next.front()) return true;
  }
  return false;
}

bool StatementShape::states(std::size_t value, std::size_t last, std::size_t input) const {
  const NameRead name = name_of(value, last);
  if (!name.reads(input)) return false;
  // Values in turn end where the last of them and its measure end.
  if (const std::optional<InTurn> turn = in_turn(value)) return !stray_after(turn->last);
  // Named after it: no name of an input stands before it with other words
  // between ("recharge mistaken for 300 mm/yr dupuit recharge flow").
  if (name.first > last) return !stray_before_value_first(value) && !stray_after_name(name.last);
  if (!stray_after(last)) return true;
  // "approach velocity 3 m/s", or its name said again after it ("velocity
  // 3 m/s approach"); never its symbol alone, which multiplies ("the
  // plastic limit is 2 PL").
  if (last + 1 < tokens_.size() && multiple_of_quantity(last + 1)) return false;
  const NameRead again = name_after(last);
  return again.reads(input) && !stray_after(again.last);
}

bool StatementShape::states_alone(std::size_t value, std::size_t last, std::size_t input) const {
  return states(value, last, input) && name_of(value, last).kind == NameRead::Kind::input;
}

} // namespace zu
