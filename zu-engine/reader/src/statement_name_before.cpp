//===- statement_name_before.cpp - Where a value's name stands: before it, after a symbol, in turn, of a place ---===//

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

// A symbol of an input right before the links, with the words of its
// meaning before it ("Manning n", "Chezy C"); the words before those are
// no part of its name.
std::optional<NameRead> StatementShape::symbol_name(std::size_t p, std::size_t value) const {
  const Token& t = tokens_[p];
  if (t.kind != TokenKind::word) return std::nullopt;
  std::optional<std::size_t> input;
  for (std::size_t c = 0; c < capability_.inputs.size() && !input; ++c)
    if (t.raw == capability_.inputs[c].symbol) input = c;
  for (std::size_t c = 0; c < capability_.inputs.size() && !input; ++c)
    if (t.text == lower_text(capability_.inputs[c].symbol)) input = c;
  if (!input) return std::nullopt;
  // A symbol that is a word ("blows", "peaks", "offsets") is read as one,
  // with the words before it, where the word alone names something here;
  // one that names nothing of the capability is the symbol it spells ("rain
  // [45, 60, 38]" on the rainfall at the gauges).
  if (plain_word(t.raw)) {
    const NameRead alone = read_words(p, p);
    if (alone.kind != NameRead::Kind::other || alone.thing || alone.model_name) return std::nullopt;
  }
  // "A 35 ha catchment": a common word is a symbol only before a link.
  if ((is_stop_word(t.text) || one_of(t.text, kDeterminers)) && link_start(tokens_, value) == value) return std::nullopt;
  NameRead r;
  r.kind = NameRead::Kind::input;
  r.inputs = {*input};
  r.hits = 1;
  r.first = r.last = p;
  while (r.first > 0 && !tokens_[r.first].line_start && name_word(r.first - 1)) {
    const std::vector<std::string>& forms = forms_at(r.first - 1);
    const bool own = !forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return inputs_[*input].own.contains(f);
    });
    if (!own) break;
    --r.first;
    ++r.hits;
  }
  // "saturated thickness at r1 = 18.2 m": a symbol inside another input's
  // whole name belongs to that name.
  {
    std::size_t q = p;
    while (q > 0 && !tokens_[q].line_start) {
      std::size_t k = q - 1;
      // "at the PVI": a determiner after the connector.
      if (k > 0 && q == p && tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kDeterminers) &&
          !tokens_[k].line_start && tokens_[k - 1].kind == TokenKind::word &&
          (one_of(tokens_[k - 1].text, kNameConnectors) || tokens_[k - 1].text == "in"))
        --k;
      if (name_word(k)) {
        q = k;
      } else if (k > 0 && !tokens_[k].line_start && tokens_[k].kind == TokenKind::word &&
                 (one_of(tokens_[k].text, kNameConnectors) || (q == p && tokens_[k].text == "in")) &&
                 name_word(k - 1)) {
        q = k - 1;
      } else {
        break;
      }
    }
    if (q < p) {
      // ("head at r1": the symbol is a place its meaning names, "saturated
      // thickness at r1".)
      NameRead wide = read_words(q, p);
      wide.place = !wide.inputs.empty() &&
                   inputs_[wide.inputs.front()].own.contains(normalize_word(lower_text(t.raw)));
      if (wide.kind == NameRead::Kind::input && wide.inputs.front() != *input && (wide.whole >= 2 || wide.place))
        return wide;
      // "the reduced level at the PVI": after "at", "of" or "in" the symbol
      // says where, and the name is the words before it.
      std::size_t before = p - 1;
      if (before > q && tokens_[before].kind == TokenKind::word && one_of(tokens_[before].text, kDeterminers)) --before;
      // (Never a statement by symbol: "Δσ at z=3m" states z.)
      const bool by_symbol = p + 1 < tokens_.size() && (tokens_[p + 1].raw == "=" || tokens_[p + 1].raw == ":");
      if (!by_symbol && tokens_[before].kind == TokenKind::word &&
          (one_of(tokens_[before].text, kNameConnectors) || tokens_[before].text == "in") &&
          !(wide.kind == NameRead::Kind::input && wide.inputs.front() == *input))
        return wide;
    }
  }
  // The words before it are a title's ("Froude number Q = 12 m^3/s"); a
  // word right before it that no text of the capability holds makes it
  // another quantity's ("residual Manning n", "tank d").
  // (Its own thing, a word that says how the value stands, or a word
  // English and the model do not know ("ftg B") leaves it the input's:
  // "sand phi".)
  const auto before_ok = [&](std::size_t k) {
    const std::vector<std::string>& forms = forms_at(k);
    if (forms.empty()) return true;
    return std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
      if (names_->thing_words.contains(f)) return fit_forms(inputs_[*input], {f}) == Fit::own;
      if (facts(f).state && !index_.quantities.knows(f)) return true;
      // "Taking Cd = 0.62", "using n = 0.013": the verb that opens its
      // clause.
      const WordUse u = word_use(f);
      const bool opens = k == 0 || tokens_[k].line_start ||
                         (tokens_[k - 1].kind == TokenKind::symbol && (ends_clause(tokens_[k - 1]) || tokens_[k - 1].raw == "("));
      // (Never another verb: "closing Nq".)
      if (opens && one_of(tokens_[k].text, kChoosingVerbs)) return true;
      // (Only a short one, as an abbreviation is, or one right after a
      // number, as its unit is: "5 cumec b"; "deviator" is a word.)
      constexpr std::size_t kAbbreviation = 4;
      return !u.known() && !index_.quantities.knows(f) && !index_.quantities.names_thing(f) &&
             (utf8_length(f) <= kAbbreviation || (k > 0 && tokens_[k - 1].kind == TokenKind::number));
    });
  };
  if (r.first > 0 && !tokens_[r.first].line_start && name_word(r.first - 1) && !title_word(tokens_[r.first - 1]) &&
      !known_word(r.first - 1) && !before_ok(r.first - 1)) {
    NameRead other;
    other.kind = NameRead::Kind::other;
    other.shares = true;
    other.first = r.first - 1;
    other.last = p;
    other.words = tokens_[r.first - 1].raw;
    return other;
  }
  return r;
}

// "set the width to 3 m", "adjust H to 0.3 m": a verb that orders the
// input set, its name, then "to".
NameRead StatementShape::ordered_name(std::size_t to) const {
  if (to == 0) return {};
  std::size_t q = to - 1;
  while (q > 0 && !tokens_[q].line_start && (name_word(q) || one_of(tokens_[q].text, kDeterminers))) --q;
  if (q + 1 >= to) return {};
  const bool ordered = tokens_[q].kind == TokenKind::word && one_of(tokens_[q].text, kSettingVerbs);
  if (!ordered && !continues_order(q)) return {};
  if (const std::optional<NameRead> symbol = symbol_name(to - 1, to + 1); symbol && symbol->first == q + 1)
    return *symbol;
  return read_words(q + 1, to - 1);
}

// "set the width to 3 m and the discharge to 8 m3/s": after "and" or ",",
// the order goes on when the value before it was set by one.
bool StatementShape::continues_order(std::size_t at) const {
  constexpr std::size_t kUnitLimit = 8;
  if (at == 0 || tokens_[at].line_start || !(is_word(tokens_[at], "and") || tokens_[at].raw == ",")) return false;
  for (std::size_t v = at, looked = 0; v-- > 0 && looked < kUnitLimit; ++looked) {
    if (tokens_[v].kind != TokenKind::number) continue;
    if (value_end(v) + 1 != at) return false;
    const std::size_t s = link_start(tokens_, v);
    if (s < 2 || s != v || !is_word(tokens_[v - 1], "to")) return false;
    return ordered_name(v - 1).names_something();
  }
  return false;
}

// Words that say where a value before them was taken: "5 m upstream", "20
// m away".
bool place_word(const Token& t) {
  return t.kind == TokenKind::word && (t.text == "upstream" || t.text == "downstream" || t.text == "away");
}

std::vector<NameRead> StatementShape::names_in_turn(std::size_t value, std::size_t count) const {
  const std::size_t s = link_start(tokens_, value);
  if (s == value || s == 0 || tokens_[s].line_start) return {};
  // Back from the link, one name between each "and" or ",".
  std::vector<NameRead> names;
  std::size_t end = s - 1;
  std::size_t k = s;
  while (k > 0 && names.size() < count) {
    const Token& t = tokens_[k - 1];
    const bool separator = t.raw == "," || is_word(t, "and");
    const bool boundary = t.raw == ";" || t.raw == "." || t.raw == ":" || is_value_token(t) || in_value(k - 1) ||
                          (t.kind == TokenKind::word && one_of(t.text, kConjunctions) && t.text != "and");
    if (separator || boundary || tokens_[k - 1].line_start) {
      const std::size_t first = separator || boundary ? k : k - 1;
      if (first > end) return {};
      names.push_back(read_words(first, end));
      if (boundary || tokens_[first].line_start) break;
      end = k - 2;
      --k;
      continue;
    }
    --k;
  }
  if (names.size() != count) return {};
  std::reverse(names.begin(), names.end());
  return names;
}

NameRead StatementShape::name_before(std::size_t value) const {
  if (value < before_.size() && before_[value]) return *before_[value];
  NameRead r = name_before_value(value);
  if (r.kind == NameRead::Kind::output) {
    // "the stress increase 5 m below its centre": with no link, where the
    // result is, which an input says ("depth below the surface").
    std::optional<std::size_t> at;
    if (link_start(tokens_, value) == value && is_value_token(tokens_[value]))
      at = relation_input(value_end(value) + 1);
    if (at) {
      r.kind = NameRead::Kind::input;
      r.inputs = {*at};
      r.hits = 1;
      r.whole = 0;
    } else if (asked_at(r.first)) {
      // "give their return periods: 230, 310, ...": the result asked for,
      // no statement of it; the value is the question's data.
      r = NameRead{};
    }
  }
  const std::size_t s = link_start(tokens_, value);
  if (s > 0 && !(s < tokens_.size() && tokens_[s].line_start)) {
    // "the crest width at 5 m upstream is 2 m": the value is the name's
    // before the place, which only says where; the place itself names
    // nothing of its own.
    if (const std::optional<std::size_t> place = place_before(s)) {
      r = name_before_value(*place);
      // ("the pressure at a point 9 m from the inlet is 200 kPa": the name
      // before "at a point", which is the place's.)
      if (const std::size_t v = *place; v >= 4 && is_word(tokens_[v - 1], "point") && !tokens_[v - 3].line_start &&
                                        name_word(v - 4)) {
        std::size_t b = v - 4;
        while (b > 0 && !tokens_[b].line_start && name_word(b - 1)) --b;
        r = read_words(b, v - 4);
      }
    } else if (const std::optional<NameRead> place = place_of_next(value)) {
      r = *place;
    }
  }
  if (value < before_.size()) before_[value] = r;
  return r;
}

bool StatementShape::other_relation(const std::string& result, std::size_t relation, std::size_t last) const {
  // The place's words, each a word the result's meaning writes after a
  // word of relation other than this one.
  std::vector<std::string> place;
  for (std::size_t k = relation + 1; k <= last && k < tokens_.size(); ++k)
    if (tokens_[k].kind == TokenKind::word && !one_of(tokens_[k].text, kDeterminers))
      for (const std::string& f : forms_at(k)) place.push_back(f);
  if (place.empty()) return false;
  for (const CapabilityOutput& o : capability_.outputs) {
    if (o.symbol != result) continue;
    std::string word;  // the meaning's word of relation before the words
    WordSet after;
    for (const Token& t : tokenize_question(o.meaning)) {
      if (t.kind == TokenKind::symbol && t.raw == "(") break;
      if (t.kind != TokenKind::word) continue;
      if (one_of(t.text, kNamePrepositions)) {
        if (!word.empty()) break;
        word = t.text;
      } else if (!word.empty()) {
        for (std::string& f : word_forms(t)) after.insert(std::move(f));
      }
    }
    return !word.empty() && word != tokens_[relation].text &&
           std::all_of(place.begin(), place.end(), [&](const std::string& f) { return after.contains(f); });
  }
  return false;
}

NameRead StatementShape::name_before_value(std::size_t value) const {
  NameRead r;
  const std::size_t s = link_start(tokens_, value);
  const auto done = [](NameRead n) { return n; };
  if (s == 0 || (s < tokens_.size() && tokens_[s].line_start)) return done(r);
  const std::size_t p = s - 1;
  if (times_at(p) || in_value(p)) return done(r);
  // The unit of the value before ("50 years = 7"), or a name after a link
  // ("later time = later 20 yr"), names nothing.
  if (p > 0 && is_value_token(tokens_[p - 1]) && unit_then_equals(p)) return done(r);
  if (p > 0 && tokens_[p - 1].raw == "=" && tokens_[p].kind == TokenKind::word) return done(r);
  // The unit of the value before ("3 m 14", "0.8 m = 7") is that value's,
  // never the name of the number after it, though it spells a symbol or a
  // word of a meaning ("m/m").
  if (unit_of_value_before(p) || says_again(p)) return done(r);
  // "width (b) = 3 m": the symbol in brackets after the name.
  if (tokens_[p].raw == ")" && p >= 2 && tokens_[p - 2].raw == "(") {
    if (std::optional<NameRead> symbol = symbol_name(p - 1, value)) {
      symbol->first = p - 2;
      return done(*symbol);
    }
    return done(r);
  }
  // "t1 (end of primary): 1.5 years": the symbol, then a note in brackets
  // in the words of its own meaning.
  if (tokens_[p].raw == ")") {
    std::size_t open = p;
    while (open > 0 && !tokens_[open].line_start && tokens_[open - 1].raw != "(" && tokens_[open - 1].raw != ")") --open;
    if (open >= 2 && open < p && tokens_[open - 1].raw == "(" && !tokens_[open - 1].line_start) {
      std::optional<NameRead> symbol = symbol_name(open - 2, value);
      if (symbol && symbol->kind == NameRead::Kind::input && symbol->first == open - 2) {
        const QuantityNames& own = inputs_[symbol->inputs.front()];
        bool noted = false;
        bool all_own = true;
        for (std::size_t k = open; k < p && all_own; ++k) {
          if (tokens_[k].kind != TokenKind::word) {
            all_own = false;
          } else if (!one_of(tokens_[k].text, kDeterminers) && !one_of(tokens_[k].text, kNameConnectors)) {
            const std::vector<std::string>& forms = forms_at(k);
            all_own = std::all_of(forms.begin(), forms.end(), [&](const std::string& f) { return own.own.contains(f); });
            noted = noted || !forms.empty();
          }
        }
        if (noted && all_own) {
          symbol->last = p;
          return done(*symbol);
        }
      }
    }
  }
  if (is_word(tokens_[p], "to")) return done(ordered_name(p));
  if (std::optional<NameRead> symbol = symbol_name(p, value)) return done(*symbol);
  // "Water flows at 3 m3/s", "a strip load applies 180 kPa": a verb right
  // before the value names nothing.
  if (tokens_[p].kind == TokenKind::word && is_verb_word(tokens_[p].text) && !known_word(p) && !model_word(p) &&
      !is_generic_or_list_word(normalize_word(tokens_[p].text)) && !is_stop_word(normalize_word(tokens_[p].text)))
    return done(r);
  // "reaches the end of primary consolidation after 2 years": a time after
  // the event the meaning of an input of time places it at ("time at the
  // end of primary consolidation").
  if (is_word(tokens_[p], "after") && p > 0 && !tokens_[p].line_start) {
    std::size_t q = p;
    while (q > 0 && !tokens_[q].line_start &&
           (name_word(q - 1) || (tokens_[q - 1].kind == TokenKind::word && (one_of(tokens_[q - 1].text, kNameConnectors) ||
                                                                            one_of(tokens_[q - 1].text, kDeterminers)))))
      --q;
    while (q < p && tokens_[q].kind == TokenKind::word &&
           (one_of(tokens_[q].text, kNameConnectors) || one_of(tokens_[q].text, kDeterminers)))
      ++q;
    if (q < p) {
      NameRead event = read_words(q, p - 1);
      if (names_an_input(event)) {
        std::erase_if(event.inputs, [&](std::size_t c) { return capability_.inputs[c].kind != "time"; });
        if (event.inputs.size() == 1) {
          event.kind = NameRead::Kind::input;
          event.last = p;
          return done(event);
        }
      }
    }
  }
  if (!name_word(p)) return done(r);
  // "the stress increase at a depth of 2 m": after "of", the value is the
  // nearest name's, never joined with a name before it.
  const bool nearest = s + 1 == value && is_word(tokens_[s], "of");
  constexpr std::size_t kNameLimit = 8;
  std::size_t q = p;
  for (std::size_t steps = 0; q > 0 && !tokens_[q].line_start && steps < kNameLimit; ++steps) {
    const std::size_t k = q - 1;
    if (name_word(k)) {
      q = k;
      continue;
    }
    const bool determiner = tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kDeterminers);
    // A connector joins two parts of a name, the first a word the
    // capability names something with ("elevation at the station"), never
    // a verb ("founded at a depth").
    // ("a bridge of area 22 m^2": a thing the capability is not about owns
    // the name, and makes it another quantity's.)
    // "the drawdown in the nearer well": "in" joins the name to the
    // capability's thing it is said of.
    const auto in_thing = [&](std::size_t at) {
      if (!is_word(tokens_[at], "in")) return false;
      bool any = false;
      for (std::size_t j = at + 1; j <= p; ++j) {
        if (tokens_[j].kind != TokenKind::word || one_of(tokens_[j].text, kDeterminers)) continue;
        for (const std::string& f : forms_at(j)) {
          if (!names_->thing_words.contains(f)) return false;
          any = true;
        }
      }
      return any;
    };
    const auto connector = [&](std::size_t at) {
      return !nearest && at > 0 && tokens_[at].kind == TokenKind::word &&
             (one_of(tokens_[at].text, kNameConnectors) || in_thing(at)) && !tokens_[at].line_start &&
             name_word(at - 1) && !tokens_[at - 1].line_start;
    };
    // "the width of the channel": a determiner after a connector goes on
    // with the name before it; any other opens the name.
    if (determiner && k > 0 && connector(k - 1) && !tokens_[k].line_start) {
      q = k - 2;
      continue;
    }
    if (determiner) {
      q = k;
      break;
    }
    if (connector(k)) {
      q = k - 1;
      continue;
    }
    break;
  }
  // "the drawdowns at those times = [..]": the words after "at those" point
  // back to another statement; the name is the one before them.
  if (q >= 3 && !tokens_[q].line_start && tokens_[q - 1].kind == TokenKind::word &&
      (tokens_[q - 1].text == "those" || tokens_[q - 1].text == "these") && tokens_[q - 2].kind == TokenKind::word &&
      one_of(tokens_[q - 2].text, kNamePrepositions) && name_word(q - 3)) {
    std::size_t head = q - 3;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    return done(read_words(head, q - 3));
  }
  r = read_words(q, p);
  // "Offsets at 10 m intervals are 2.5, 3.8, ..": the words after the
  // value of a phrase of place name that value; the subject before the
  // phrase names this one.
  if (q >= 3 && !tokens_[q].line_start && (in_value(q - 1) || is_value_token(tokens_[q - 1]))) {
    const std::size_t v0 = in_value(q - 1) ? value_of_[q - 1] : q - 1;
    // ("at a 10 m interval": with its article.)
    std::size_t at = v0 >= 1 ? v0 - 1 : 0;
    if (at >= 1 && tokens_[at].kind == TokenKind::word && one_of(tokens_[at].text, kDeterminers) &&
        !tokens_[at].line_start)
      --at;
    if (at >= 1 && is_word(tokens_[at], "at") && !tokens_[v0].line_start && !tokens_[at].line_start &&
        !tokens_[at + 1].line_start && name_word(at - 1)) {
      std::size_t head = at - 1;
      while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
      const NameRead subject = read_words(head, at - 1);
      if (subject.kind == NameRead::Kind::input) return done(subject);
      // "Offsets to the boundary at a 10 m interval are ..": the subject
      // before its own phrase of place, where that phrase names no one
      // input.
      std::size_t lead = head;
      if (lead >= 1 && !tokens_[lead].line_start && tokens_[lead - 1].kind == TokenKind::word &&
          one_of(tokens_[lead - 1].text, kDeterminers))
        --lead;
      if (lead >= 2 && !tokens_[lead].line_start && tokens_[lead - 1].kind == TokenKind::word &&
          one_of(tokens_[lead - 1].text, kPlaces) && tokens_[lead - 1].text != "at" && !tokens_[lead - 1].line_start &&
          name_word(lead - 2)) {
        std::size_t first = lead - 2;
        while (first > 0 && !tokens_[first].line_start && name_word(first - 1)) --first;
        const NameRead owner = read_words(first, lead - 2);
        if (owner.kind == NameRead::Kind::input) return done(owner);
      }
      if (names_an_input(subject)) return done(subject);
    }
  }
  // "a coefficient of discharge of 0.59": a name that is an input's whole
  // name stays the input's, though "discharge" alone is a result's.
  if (nearest && !names_an_input(r) && q >= 2 && !tokens_[q].line_start && is_word(tokens_[q - 1], "of") &&
      !tokens_[q - 1].line_start && name_word(q - 2)) {
    std::size_t head = q - 2;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    const NameRead whole = read_words(head, p);
    if (whole.kind == NameRead::Kind::input && whole.whole >= 2) return done(whole);
  }
  // "the velocity at a depth of 9 m is wanted": where another quantity is
  // asked, no value of this capability's.
  if (nearest && names_an_input(r))
    if (std::optional<NameRead> asked = place_of_other(q)) return done(*asked);
  // "equivalent conductivity across the layers": a name whose last words
  // say what it belongs to, after a preposition, is read whole where those
  // words alone name no one input.
  if ((r.kind == NameRead::Kind::inputs || r.kind == NameRead::Kind::none) && q >= 2 &&
      tokens_[q].kind == TokenKind::word && one_of(tokens_[q].text, kDeterminers) && !tokens_[q].line_start &&
      tokens_[q - 1].kind == TokenKind::word && one_of(tokens_[q - 1].text, kNamePrepositions) &&
      !one_of(tokens_[q - 1].text, kNameConnectors) && !tokens_[q - 1].line_start && name_word(q - 2)) {
    std::size_t head = q - 2;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    const NameRead whole = read_words(head, p);
    if (whole.kind == NameRead::Kind::output || whole.kind == NameRead::Kind::input ||
        (whole.kind == NameRead::Kind::other && whole.shares))
      return done(whole);
  }
  // "the depth before the jump": a place after a word of relation that a
  // result's meaning writes with another ("sequent depth after the jump")
  // names no result; it only says where the name before it is taken.
  if (r.kind == NameRead::Kind::output && q >= 2 && !tokens_[q].line_start && !tokens_[q - 1].line_start &&
      tokens_[q - 1].kind == TokenKind::word && one_of(tokens_[q - 1].text, kNamePrepositions) &&
      !one_of(tokens_[q - 1].text, kNameConnectors) && name_word(q - 2) && other_relation(r.words, q - 1, p)) {
    std::size_t head = q - 2;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    const NameRead named = read_words(head, q - 2);
    if (named.kind == NameRead::Kind::input) return done(named);
  }
  // "recharge from rainfall": what a quantity comes from, where it is no
  // thing of the world or of the model, is no part of its name.
  if (r.kind == NameRead::Kind::other && !r.thing && q >= 2 && !tokens_[q].line_start &&
      is_word(tokens_[q - 1], "from") && !tokens_[q - 1].line_start && name_word(q - 2)) {
    bool thing = false;
    for (std::size_t j = q; j <= p; ++j)
      for (const std::string& f : forms_at(j))
        thing = thing || facts(f).things != 0 || facts(f).other;
    std::size_t head = q - 2;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    if (!thing) {
      const NameRead source = read_words(head, q - 2);
      if (source.kind == NameRead::Kind::input) return done(source);
    }
  }
  // "slope used to be", "flow length capped at": words after an input's
  // name that are no words of a name stand between it and the value.
  if (r.kind == NameRead::Kind::other && !known_word(p)) {
    for (std::size_t end = p; end-- > q;) {
      if (known_word(end)) {
        const NameRead head = read_words(q, end);
        if (head.kind == NameRead::Kind::input || head.kind == NameRead::Kind::inputs) return done(NameRead{});
        break;
      }
    }
  }
  // A title at the start of a line before the name, with no mark between
  // ("Manning discharge rectangular channel width 3 m").
  // (What stands before it is the title's too: its words, and the words
  // that join them, "liquid limit from cup tests blows = [..]".)
  bool opens_text = tokens_[q].line_start;
  for (std::size_t k = q; !opens_text; --k) {
    if (k == 0 || tokens_[k].line_start) {
      opens_text = true;
    } else {
      const Token& t = tokens_[k - 1];
      if (!(t.kind == TokenKind::word && (is_stop_word(t.text) || title_word(t)))) break;
    }
  }
  if (opens_text && (r.kind == NameRead::Kind::other || r.kind == NameRead::Kind::none) && !r.model_name) {
    // Never a title word cut off a whole name of the model ("Froude number
    // with critical depth": "critical" is no title word there).
    const std::size_t whole = longest_model_name(q, p);
    // (A word of the capability's things is no title word there: "storm
    // duration" is the storm's, no interval's.)
    // (Within the title it is one: "strip footing bearing capacity
    // cohesion 0 kPa".)
    const auto title_only = [&](std::size_t k) {
      if (!title_word(tokens_[k])) return false;
      if (k + 1 < p && title_word(tokens_[k + 1])) return true;
      const std::vector<std::string>& forms = forms_at(k);
      return std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return names_->thing_words.contains(f); });
    };
    for (std::size_t from = q + 1; from <= p && title_only(from - 1); ++from) {
      if (std::max(longest_model_name(q, from - 1), longest_model_name(from, p)) < whole) continue;
      const NameRead rest = read_words(from, p);
      if (rest.kind == NameRead::Kind::input || rest.kind == NameRead::Kind::inputs ||
          rest.kind == NameRead::Kind::output)
        return done(rest);
    }
  }
  return done(r);
}

NameRead StatementShape::name_of(std::size_t value, std::size_t last) const {
  if (value < of_.size() && of_[value] && of_[value]->first == last) return of_[value]->second;
  NameRead name = in_turn(value) ? judge_in_turn(value) : judge_things(name_of_value(value, last), value, last);
  if (value < of_.size()) of_[value] = std::pair(last, name);
  return name;
}

NameRead StatementShape::name_of_value(std::size_t value, std::size_t last) const {
  // "a rectangular channel 4 m wide": the measure word names it, whatever
  // the words before are.
  if (measure_at(last + 1)) {
    NameRead m = measured_name(last + 1);
    if (m.names_something()) return m;
    // "the wall is 0.4 m thick": a measure no input is (a thickness, where
    // the wall's input is its height), unless an input is named before it
    // by its own words ("head 3 m deep").
    if (const NameRead before = name_before(value); names_an_input(before) && !before.thing_only) return before;
    m.kind = NameRead::Kind::other;
    m.shares = true;
    m.words = tokens_[last + 1].raw;
    return m;
  }
  const NameRead before = name_before(value);
  // "elevation at station 1450 m?": a result asked at a place an input
  // names, the value written right after that name: the place's value.
  if (before.kind == NameRead::Kind::output && link_start(tokens_, value) == value && before.last + 1 == value)
    for (std::size_t k = before.first; k < before.last; ++k)
      if (is_word(tokens_[k], "at") && !tokens_[k + 1].line_start) {
        std::size_t place = k + 1;
        if (tokens_[place].kind == TokenKind::word && one_of(tokens_[place].text, kDeterminers)) ++place;
        if (place > before.last) break;
        const NameRead at = read_words(place, before.last);
        if (at.kind == NameRead::Kind::input) return at;
        break;
      }
  // "infiltration after 2 h of ponding": a value in a phrase saying when,
  // named after it by an input's own words, is that input's whatever the
  // words before the phrase name.
  if (value >= 1 && is_word(tokens_[value - 1], "after") && !tokens_[value].line_start)
    if (const NameRead after = name_after(last); after.kind == NameRead::Kind::input && !after.thing_only) return after;
  // "a culvert of 1.2 m diameter": the measure named after the value says
  // which of the thing's quantities it is.
  if (before.thing_only && (opens_phrase(value) || of_link(value))) {
    const NameRead after = name_after(last);
    if (names_an_input(after)) return after;
  }
  // "Offsets at 10 m intervals are ..": a value in a phrase of place within
  // the subject of a statement is named after it.
  // (Never a place itself: "the head at 14 m upstream is 0.3 m", though an
  // input is named "upstream".)
  if (value >= 1 && is_word(tokens_[value - 1], "at") && !tokens_[value - 1].line_start && !place_of_next(value)) {
    const NameRead after = name_after(last);
    // ("a 650 m flow path at 3.5% slope": a phrase of its own.)
    if (names_an_input(after) && opens_phrase(value) && !stray_after_name(after.last)) return after;
    if (names_an_input(after)) {
      constexpr std::size_t kLinkLimit = 4;
      for (std::size_t j = after.last + 2; j < tokens_.size() && j <= after.last + kLinkLimit; ++j) {
        if (tokens_[j].line_start) break;
        if (!is_value_token(tokens_[j])) continue;
        if (link_start(tokens_, j) == after.last + 1) return after;
        break;
      }
    }
  }
  if (before.names_something()) return before;
  if (opens_phrase(value) || of_link(value)) return name_after(last);
  return before;
}

} // namespace zu
