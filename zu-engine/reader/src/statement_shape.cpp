//===- statement_shape.cpp - A statement's words: the capability's names and things, the words names are written with ---===//
//
// The parts of a statement are read in files of their own: its layout in
// statement_layout.cpp, its link and value in statement_link.cpp, its name in
// statement_name.cpp and statement_name_before.cpp, its thing in
// statement_things.cpp, its end in statement_ends.cpp.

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

// The normal forms of a word token: its "-"-parts, apostrophes removed, no
// stop words.
std::vector<std::string> statement_words::word_forms(const Token& t) {
  std::vector<std::string> out;
  // "φ", "γ": the letter a symbol is written with, by its name.
  if (const std::optional<std::string_view> greek = greek_letter_name(t.text)) {
    out.emplace_back(*greek);
    return out;
  }
  // "Cα": a symbol written with a Greek letter glued to Latin ones, as the
  // model writes it, each letter by its name after an underscore
  // ("C_alpha").
  {
    std::string spelled;
    bool greek_part = false, latin_part = false;
    for (std::size_t i = 0; i < t.text.size();) {
      const unsigned char c = static_cast<unsigned char>(t.text[i]);
      if (c < 0x80) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
          spelled.clear();
          break;
        }
        if (greek_part && !spelled.empty() && spelled.back() != '_' && !latin_part) spelled += '_';
        spelled += static_cast<char>(c);
        latin_part = true;
        ++i;
        continue;
      }
      const std::optional<std::string_view> name = i + 2 <= t.text.size() ? greek_letter_name(t.text.substr(i, 2)) : std::nullopt;
      if (!name) {
        spelled.clear();
        break;
      }
      if (!spelled.empty()) spelled += '_';
      spelled += *name;
      greek_part = true;
      latin_part = false;
      i += 2;
    }
    if (greek_part && spelled.find('_') != std::string::npos) {
      out.push_back(std::move(spelled));
      return out;
    }
  }
  for (std::string& f : hyphen_part_forms(without_apostrophes(t.text)))
    if (!f.empty() && !is_stop_word(f)) out.push_back(std::move(f));
  return out;
}

namespace {

TitleWords title_words_of(const Capability& capability) {
  TitleWords out;
  std::vector<std::string> texts{capability.name};
  texts.insert(texts.end(), capability.keywords.begin(), capability.keywords.end());
  for (const std::string& text : texts) {
    bool object = false;
    std::string last;  // the last word of the phrase read so far
    const auto close_phrase = [&] {
      if (object && !last.empty()) out.heads.insert(last);
      last.clear();
    };
    for (const Token& t : tokenize_question(text)) {
      if (t.kind == TokenKind::symbol) {
        close_phrase();
        if (t.raw == ":" || t.raw == "(" || t.raw == ";") object = true;
        continue;
      }
      if (t.kind != TokenKind::word) continue;
      if (one_of(t.text, kNamePrepositions) || t.text == "and") {
        close_phrase();
        object = object || t.text != "and";
        continue;
      }
      for (std::string& f : word_forms(t)) {
        out.title.insert(f);
        last = f;
        (object ? out.object : out.method).insert(std::move(f));
      }
    }
    close_phrase();
  }
  for (const Token& t : tokenize_question(capability.topic))
    if (t.kind == TokenKind::word)
      for (std::string& f : word_forms(t)) out.title.insert(std::move(f));
  // The first letters of each word, of four letters or more, with the
  // length of the longest word they begin.
  for (const std::string& w : out.title)
    for (std::size_t n = 4; n + 2 <= w.size(); ++n) {
      std::size_t& longest = out.prefixes[w.substr(0, n)];
      longest = std::max(longest, w.size());
    }
  return out;
}

} // namespace

// Whether the text reads as one unit and nothing else ("m", "m3/s", "%").
bool reads_as_unit(const std::string& text) {
  const std::vector<Token> alone = tokenize_question("1 " + text);
  const std::optional<UnitReading> unit = read_unit_after(alone, alone.size(), 0);
  return unit && unit->token_count + 1 == alone.size();
}

bool names_an_input(const NameRead& name) {
  return name.kind == NameRead::Kind::input || name.kind == NameRead::Kind::inputs;
}

bool NameRead::reads(std::size_t input) const {
  return (kind == Kind::input || kind == Kind::inputs) &&
         std::find(inputs.begin(), inputs.end(), input) != inputs.end();
}

bool is_measure_word(std::string_view lower) {
  return std::any_of(std::begin(kMeasures), std::end(kMeasures), [&](const Measure& m) { return m.word == lower; });
}

namespace {

// A link, a word that ends a statement or opens the next, a verb that
// orders an input set, a determiner, a measure word.
bool joins_statements(std::string_view lower) {
  return one_of(lower, kLinkWords) || one_of(lower, kConjunctions) || one_of(lower, kPlaces) ||
         one_of(lower, kCourtesy) || one_of(lower, kSettingVerbs) || one_of(lower, kDeterminers) ||
         is_measure_word(lower) || lower == "equal" || lower == "taken" || lower == "which" || lower == "to" ||
         lower == "respectively";
}

} // namespace

bool is_statement_word(std::string_view lower) {
  if (joins_statements(lower)) return true;
  // An inflected verb ends a statement or opens one, unless it doubts or
  // turns the value ("estimated", "neglecting").
  return is_verb_word(lower) && word_use(lower).verb_inflection && !one_of(lower, kNoteWords) &&
         !one_of(lower, kCorrections) && !one_of(lower, kTurning);
}

namespace {

// The words of a meaning before what it measures ("initial", "excess",
// "pore" of "initial excess pore pressure").
WordSet words_before_measure(std::string_view meaning, const WordSet& measure) {
  WordSet out;
  std::vector<std::string> seen;
  for (const Token& t : tokenize_question(meaning)) {
    if (t.kind == TokenKind::symbol) break;
    if (t.kind != TokenKind::word) continue;
    if (one_of(t.text, kNamePrepositions)) break;
    const std::vector<std::string> forms = word_forms(t);
    if (std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return measure.contains(f); })) {
      for (std::string& w : seen) out.insert(std::move(w));
      return out;
    }
    seen.insert(seen.end(), forms.begin(), forms.end());
  }
  return {};
}

// The parts of the hyphened compounds of a meaning ("in", "place" of
// "in-place dry unit weight"): a place there says how, not where, it is
// measured.
WordSet compound_parts(std::string_view meaning) {
  WordSet out;
  for (const Token& t : tokenize_question(meaning)) {
    if (t.kind != TokenKind::word || t.text.find('-') == std::string::npos) continue;
    for (std::size_t at = 0; at <= t.text.size();) {
      const std::size_t end = std::min(t.text.find('-', at), t.text.size());
      out.insert(t.text.substr(at, end - at));
      at = end + 1;
    }
  }
  return out;
}

CapabilityNames capability_names_of(const Capability& capability, const QuestionIndex& index) {
  CapabilityNames out;
  // Each thing by the forms of its names, the thing's own first.
  for (const CapabilityThing& thing : capability.things) {
    ThingNames names;
    const auto add = [&](std::string_view phrase) {
      std::vector<std::string> forms;
      for (const Token& t : tokenize_question(phrase))
        if (t.kind == TokenKind::word)
          for (std::string& f : word_forms(t)) forms.push_back(std::move(f));
      if (forms.empty()) return;
      names.heads.insert(forms.back());
      out.thing_heads.insert(forms.back());
      for (const std::string& f : forms) {
        names.words.insert(f);
        out.thing_words.insert(f);
      }
      names.phrases.push_back(std::move(forms));
    };
    add(thing.name);
    for (const std::string& w : thing.words) add(w);
    for (const std::string& w : thing.parts)
      for (const Token& t : tokenize_question(w))
        for (std::string& f : word_forms(t)) {
          out.thing_parts.insert(f);
          names.parts.insert(std::move(f));
        }
    for (const std::string& w : thing.holds)
      for (const Token& t : tokenize_question(w))
        for (std::string& f : word_forms(t)) names.holds.insert(std::move(f));
    out.things.push_back(std::move(names));
  }
  const auto documented = index.documented_names.find(capability.key);
  const auto phrases = index.documented_name_phrases.find(capability.key);
  for (const CapabilityInput& in : capability.inputs) {
    out.input_words.push_back(input_words(in));
    MeaningNames m = meaning_names(in.meaning, in.symbol);  // a copy: documented names join it
    if (documented != index.documented_names.end()) {
      // The names the model's own questions give it are its names too.
      if (const auto names = documented->second.find(in.symbol); names != documented->second.end())
        for (const std::string& w : names->second) {
          out.input_words.back().insert(w);
          m.own.insert(w);
        }
    }
    if (phrases != index.documented_name_phrases.end()) {
      if (const auto names = phrases->second.find(in.symbol); names != phrases->second.end()) {
        out.documented_phrases[in.symbol] = names->second;
        for (const std::vector<std::string>& phrase : names->second) {
          WordSet whole;
          for (const std::string& w : phrase)
            if (!is_stop_word(w)) whole.insert(w);
          if (!whole.empty()) m.whole.push_back(std::move(whole));
        }
      }
    }
    if (m.own.contains("first")) m.own.insert("1");
    if (m.own.contains("second")) m.own.insert("2");
    QuantityNames q;
    q.own = std::move(m.own);
    q.whole = std::move(m.whole);
    q.owned = m.owned;
    q.measure.insert(m.measure.begin(), m.measure.end());
    q.list = is_list_input_type(in.type);
    {
      std::string last;
      for (const Token& t : tokenize_question(in.meaning)) {
        if (t.kind == TokenKind::symbol && (t.raw == "(" || t.raw == ",")) break;
        if (t.kind == TokenKind::word && one_of(t.text, kNamePrepositions)) break;
        if (t.kind == TokenKind::word) last = normalize_word(t.text);
      }
      q.values = !last.empty() && (is_generic_or_list_word(last) || last == "value");
    }
    q.pre = words_before_measure(in.meaning, q.measure);
    q.compound_parts = compound_parts(in.meaning);
    // The nouns before what it measures in its meaning ("water" of "natural
    // water content").
    if (!q.whole.empty()) {
      for (const std::string& w : q.whole.front()) {
        if (q.pre.contains(w) && !q.measure.contains(w) && reads_as_noun(w) && !word_use(w).is_adjective() &&
            !is_cardinal_or_scale_word(w)) {
          q.qualifiers.push_back(w);
        }
      }
    }
    // The participles of its name or of what it is "of" ("starting" of
    // "easting of the starting station"), never of a relation ("pumped" of
    // "distance from the pumped well").
    bool related = false;
    for (const Token& t : tokenize_question(in.meaning)) {
      if (t.kind == TokenKind::symbol && (t.raw == "(" || t.raw == ",")) break;
      if (t.kind != TokenKind::word) continue;
      if (one_of(t.text, kNamePrepositions)) {
        related = t.text != "of";
        continue;
      }
      const WordUse u = word_use(t.text);
      if (!related && u.participle && u.verb_inflection && !u.telling)
        for (std::string& f : word_forms(t))
          if (!q.measure.contains(f)) q.participles.push_back(std::move(f));
    }
    if (const auto named = out.documented_phrases.find(in.symbol); named != out.documented_phrases.end())
      for (const std::vector<std::string>& phrase : named->second)
        for (auto w = phrase.rbegin(); w != phrase.rend(); ++w)
          if (!is_stop_word(*w)) {
            q.measure.insert(*w);
            break;
          }
    {
      // (No word of a thing it names: "pumped" of "distance from the pumped
      // well" is no event.)
      std::vector<std::string> after;
      bool past = false;
      for (const Token& t : tokenize_question(in.meaning)) {
        if (t.kind == TokenKind::symbol && (t.raw == "(" || t.raw == ",")) break;
        if (t.kind != TokenKind::word) continue;
        for (std::string& f : word_forms(t)) {
          if (past && !is_stop_word(f) && !one_of(f, kNamePrepositions) && !q.measure.contains(f)) after.push_back(f);
          past = past || q.measure.contains(f);
        }
      }
      for (std::size_t k = 0; k < after.size(); ++k) {
        const bool of_thing = out.thing_words.contains(after[k]) &&
                              std::any_of(after.begin() + static_cast<std::ptrdiff_t>(k), after.end(),
                                          [&](const std::string& w) { return out.thing_heads.contains(w); });
        if (!of_thing) q.event.insert(after[k]);
      }
    }
    for (std::size_t t = 0; t < capability.things.size() && t < 64; ++t) {
      if (!in.thing.empty() && capability.things[t].name == in.thing) {
        q.thing = static_cast<int>(t);
        q.things |= std::uint64_t{1} << t;
        q.holds = out.things[t].holds;
        q.parts = out.things[t].parts;
      }
    }
    // (A quantity of no thing in particular, a depth below a load, is
    // taken at the parts of any of them: "below the centreline".)
    if (q.thing < 0)
      for (const ThingNames& t : out.things) q.parts.insert(t.parts.begin(), t.parts.end());
    for (const std::vector<std::string>* words : {&in.qualifiers, &in.names})
      for (const std::string& w : *words)
        for (const Token& t : tokenize_question(w))
          for (std::string& f : word_forms(t)) q.kept.insert(std::move(f));
    // (Its meaning's words that are its thing's parts, or places English
    // knows: "bottom" of "bottom width", "top" of "at the top of the clay".)
    for (const Token& t : tokenize_question(in.meaning)) {
      if (t.kind == TokenKind::symbol && t.raw == "(") break;
      if (t.kind != TokenKind::word) continue;
      for (std::string& f : word_forms(t))
        if (!q.measure.contains(f) && !q.compound_parts.contains(f) && !out.thing_words.contains(f) &&
            (q.parts.contains(f) || (word_use(f).place && reads_as_noun(f))))
          q.places.insert(std::move(f));
    }
    // A thing its meaning names ("distance from the pumped well").
    std::vector<std::string> named;
    for (const Token& t : tokenize_question(in.meaning))
      if (t.kind == TokenKind::word)
        for (std::string& f : word_forms(t))
          if (out.thing_words.contains(f)) named.push_back(std::move(f));
    q.things |= exact_things(out.things, named);
    out.inputs.push_back(std::move(q));
  }
  for (const CapabilityOutput& o : capability.outputs) {
    const MeaningNames& m = meaning_names(o.meaning, o.symbol);
    QuantityNames q;
    q.own = m.own;
    q.whole = m.whole;
    q.owned = m.owned;
    q.measure.insert(m.measure.begin(), m.measure.end());
    q.pre = words_before_measure(o.meaning, q.measure);
    q.thing = QuantityNames::kAnyThing;  // a result is the capability's, of any of its things
    out.outputs.push_back(std::move(q));
    out.output_heads.insert(m.measure.begin(), m.measure.end());
  }
  out.titles = title_words_of(capability);
  return out;
}

// A capability's names, read once for each of its texts: its key, its
// inputs' and outputs' symbols and meanings, its name, keywords and topic,
// and the names its documented questions give its inputs. Shared, so that
// a reading keeps them when the memory starts afresh.
// Every text a capability's names and things are read from.
std::string content_key(const Capability& capability, const QuestionIndex& index) {
  std::string key = capability.key + '\x1f' + capability.name + '\x1f' + capability.topic;
  for (const std::string& k : capability.keywords) key += '\x1e' + k;
  for (const CapabilityInput& in : capability.inputs) key += '\x1d' + in.symbol + '\x1f' + in.meaning;
  for (const CapabilityOutput& o : capability.outputs) key += '\x1c' + o.symbol + '\x1f' + o.meaning;
  for (const CapabilityInput& in : capability.inputs) {
    key += '\x1a' + in.thing;
    for (const std::string& w : in.qualifiers) key += '\x1f' + w;
    for (const std::string& w : in.names) key += '\x1e' + w;
  }
  for (const CapabilityThing& t : capability.things) {
    key += '\x19' + t.name;
    for (const std::string& w : t.words) key += '\x1f' + w;
    key += '\x18';
    for (const std::string& w : t.parts) key += '\x1f' + w;
    key += '\x17';
    for (const std::string& w : t.holds) key += '\x1f' + w;
  }
  if (const auto phrases = index.documented_name_phrases.find(capability.key);
      phrases != index.documented_name_phrases.end())
    for (const CapabilityInput& in : capability.inputs)
      if (const auto names = phrases->second.find(in.symbol); names != phrases->second.end())
        for (const std::vector<std::string>& phrase : names->second) {
          key += '\x1b' + in.symbol;
          for (const std::string& w : phrase) key += '\x1f' + w;
        }
  return key;
}

std::shared_ptr<const CapabilityNames> capability_names(const Capability& capability, const QuestionIndex& index) {
  // (By the index that read the capability's model and the capability's
  // key and symbols: every reading of a question asks for it, and a key of
  // all the texts the names are read from cost more than the reading.)
  std::string key = std::to_string(index.serial) + '\x1f' + capability.key;
  for (const CapabilityInput& in : capability.inputs) key += '\x1d' + in.symbol;
  // (An index made by hand, no build's, is known by all its texts.)
  if (index.serial == 0) key += content_key(capability, index);
  return remembered<std::shared_ptr<const CapabilityNames>>(
      std::move(key), [&] { return std::make_shared<const CapabilityNames>(capability_names_of(capability, index)); });
}

} // namespace

StatementShape::StatementShape(std::span<const Token> tokens, const Capability& capability,
                               const QuestionIndex& index)
    : tokens_(tokens),
      capability_(capability),
      index_(index),
      names_(capability_names(capability, index)),
      input_words_(names_->input_words),
      inputs_(names_->inputs),
      outputs_(names_->outputs),
      documented_phrases_(names_->documented_phrases),
      method_words_(names_->titles.method),
      object_words_(names_->titles.object),
      title_words_(names_->titles.title) {
  for (const IndexEntry& e : index.entries) {
    if (e.key == capability.key && e.kind == "procedure") {
      entry_ = &e;
      break;
    }
  }
  forms_.resize(tokens_.size());
  value_of_.assign(tokens_.size(), kNoValue);
  for (std::size_t j = 0; j < tokens_.size(); ++j) {
    if (value_of_[j] != kNoValue || !is_value_token(tokens_[j])) continue;
    const std::size_t end = value_end(j);
    for (std::size_t k = j + 1; k <= end && k < tokens_.size(); ++k) value_of_[k] = j;
  }
  value_ends_.assign(tokens_.size(), kNoValue);
  in_turn_.resize(tokens_.size());
  before_.resize(tokens_.size());
  of_.resize(tokens_.size());
  after_.resize(tokens_.size());
}

const std::vector<std::string>& StatementShape::forms_at(std::size_t k) const {
  if (!forms_[k]) forms_[k] = word_forms(tokens_[k]);
  return *forms_[k];
}

bool StatementShape::names(const Token& t, std::size_t input) const {
  // A symbol written as a common word ("by", "a") names its input only in a
  // statement by symbol ("by = [..]"), never as the word ("decreased by").
  if (t.kind != TokenKind::word || input >= capability_.inputs.size() || is_stop_word(t.text)) return false;
  const std::string& symbol = capability_.inputs[input].symbol;
  if (t.raw == symbol || t.text == lower_text(symbol)) return true;
  // "above" of "head above the orifice centre" names no head, "since" of
  // "time since loading" no time.
  if (is_phrase_boundary(t.text) || one_of(t.text, kBounds)) return false;
  for (const std::string& form : hyphen_part_forms(without_apostrophes(t.text)))
    if (!form.empty() && !is_stop_word(form) && input_words_[input].contains(form)) return true;
  return false;
}

bool StatementShape::names_any(const Token& t) const {
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c)
    if (names(t, c)) return true;
  return false;
}

// A word of the capability's name, keywords, topic, inputs, outputs or
// documented questions; its method's formula is no text of a statement.
bool StatementShape::capability_word(const Token& t) const {
  if (t.kind != TokenKind::word) return false;
  if (names_any(t)) return true;
  if (!entry_) return false;
  const std::size_t texts = entry_->groups.size() - (entry_->groups.empty() ? 0 : 1);
  for (const std::string& form : hyphen_part_forms(without_apostrophes(t.text))) {
    if (form.empty() || is_stop_word(form)) continue;
    for (std::size_t g = 0; g < texts; ++g)
      if (entry_->groups[g].words.contains(form)) return true;
  }
  return false;
}

// A word of the capability's name, keywords or topic, or of a result's name.
bool StatementShape::title_word(const Token& t) const {
  if (t.kind != TokenKind::word) return false;
  const std::vector<std::string> forms = word_forms(t);
  if (forms.empty()) return false;
  return std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
    if (title_words_.contains(f) || abbreviates_title(f)) return true;
    // An ordinal of a result's symbol ("s1") names no result by itself:
    // "at first" is no result's name.
    if (f == "first" || f == "second" || f == "1" || f == "2") return false;
    return std::any_of(outputs_.begin(), outputs_.end(), [&](const QuantityNames& o) { return o.own.contains(f); });
  });
}

// "10 years = 7", "0.3 m = 300 mm": a unit's word before "=" that is no
// symbol of this capability is the value's own unit, said equal to more.
bool StatementShape::unit_then_equals(std::size_t k) const {
  const Token& t = tokens_[k];
  // A letter or two before "=" is a symbol ("S=0.001"), of this
  // capability or another.
  if (utf8_length(t.raw) <= 2 || index_.known_symbols.contains(t.text)) return false;
  const std::vector<Token> alone = tokenize_question("1 " + t.raw);
  return read_unit_after(alone, alone.size(), 0).has_value();
}

// "[..] x 2", "3 m x 2": an "x" between a value and a number multiplies,
// whatever input the letter names.
bool StatementShape::times_at(std::size_t k) const {
  constexpr std::size_t kUnitLimit = 8;
  if (k == 0 || k + 1 >= tokens_.size() || tokens_[k].text != "x" || tokens_[k + 1].kind != TokenKind::number)
    return false;
  for (std::size_t v = k, looked = 0; v-- > 0 && looked < kUnitLimit; ++looked)
    if (is_value_token(tokens_[v])) return value_end(v) + 1 == k;
  return false;
}

bool StatementShape::unit_of_value_before(std::size_t k) const {
  constexpr std::size_t kUnitLimit = 8;
  if (tokens_[k].kind != TokenKind::word) return false;
  for (std::size_t v = k, looked = 0; v-- > 0 && looked < kUnitLimit; ++looked) {
    if (!is_value_token(tokens_[v])) continue;
    if (value_end(v) == k) return true;
    // Read alone, since a unit's word before "=" may be taken for the
    // next statement's name where the value is read ("0.8 m = 7"); a
    // symbol of this capability right after a number names its statement
    // ("n=0.013 S=0.001"), never the end of a unit of several tokens
    // ("2.5 m^3/s = 7").
    if (k == v + 1 && is_symbol(tokens_[k])) return false;
    const std::vector<Token> alone = tokenize_question("1 " + written(v + 1, k));
    const std::optional<UnitReading> unit = read_unit_after(alone, alone.size(), 0);
    return unit && unit->token_count + 1 == alone.size();
  }
  return false;
}

bool StatementShape::is_symbol(const Token& t) const {
  return std::any_of(capability_.inputs.begin(), capability_.inputs.end(), [&](const CapabilityInput& in) {
    return t.raw == in.symbol || t.text == lower_text(in.symbol);
  });
}

// A word that may stand in a name: no link, no preposition, no verb, no
// bound, no word of a unit or of a value said again.
bool StatementShape::name_word(std::size_t k) const {
  const Token& t = tokens_[k];
  if (t.kind != TokenKind::word || in_value(k)) return false;
  const std::string w = without_apostrophes(t.text);
  if (is_stop_word(t.text) || is_stop_word(w) || is_phrase_boundary(w) || is_question_verb(w)) return false;
  if (one_of(w, kPositions)) return true;
  if (one_of(w, kBounds) || one_of(w, kTurning) || one_of(w, kNamePrepositions) || w == "respectively") return false;
  // "at least", "at most": a bound, though the capability's name has the
  // word ("least-squares").
  if ((w == "least" || w == "most") && k > 0 && tokens_[k - 1].text == "at") return false;
  // "produced", "founded", "founding", "turn", "reach": a verb that names
  // nothing here or anywhere in the model is no word of a name ("saturated"
  // is one, of the saturated unit weight); a participle English uses as an
  // adjective too ("closing", "observed") is one, and so is a word that
  // doubts the value ("estimated"): they make the name another quantity's.
  // A possessive ("the soil's") is a noun, whatever else English uses the
  // word as.
  const bool possessive = t.text.size() > 2 && t.text.ends_with("'s");
  // "Convolve excess rainfall of [..]": a word English uses only as a verb,
  // opening a sentence, is the question's order, never a word of a name.
  if (!possessive && item_start(tokens_, k) && !input_word(k)) {
    const WordUse u = word_use(w);
    if (u.is_verb() && !u.is_noun() && !u.is_adjective() && !u.verb_inflection) return false;
  }
  // (The noun a name of one of the capability's things ends on is that
  // noun: "a road cutting", never the "retaining" of a retaining wall.)
  const std::vector<std::string> own_forms = word_forms(t);
  const bool thing_noun = !own_forms.empty() && k > 0 && !t.line_start && tokens_[k - 1].kind == TokenKind::word &&
                          !is_stop_word(tokens_[k - 1].text) && !one_of(tokens_[k - 1].text, kNamePrepositions) &&
                          std::all_of(own_forms.begin(), own_forms.end(), [&](const std::string& f) {
                            return names_->thing_heads.contains(f);
                          });
  if (!possessive && !thing_noun && is_verb_word(w) && !own_forms.empty() && !is_generic_or_list_word(normalize_word(w)) && !known_word(k) &&
      !(word_use(w).participle && model_word(k)) && !one_of(w, kNoteWords)) {
    const bool before_word = k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
                             tokens_[k + 1].kind == TokenKind::word && !is_stop_word(tokens_[k + 1].text) &&
                             !one_of(tokens_[k + 1].text, kNamePrepositions);
    // ", turn width 2 m", "and convert depth 1.2 m": a bare word English
    // uses mostly as a verb, opening its clause before a word, is the
    // clause's order, and so is a verb that chooses a value (", taking
    // sample diameter 75 mm"); a noun of a physical thing is a thing still
    // (", fill depth 2 m"), and a participle English uses as an adjective
    // too makes the name another quantity's ("and closing height").
    const bool clause_opens =
        k == 0 || tokens_[k].line_start ||
        (tokens_[k - 1].kind == TokenKind::symbol &&
         (ends_clause(tokens_[k - 1]) || tokens_[k - 1].raw == "(" || tokens_[k - 1].raw == "-" ||
          tokens_[k - 1].raw == ":")) ||
        (tokens_[k - 1].kind == TokenKind::word && one_of(tokens_[k - 1].text, kConjunctions));
    if (before_word && clause_opens &&
        (one_of(w, kChoosingVerbs) ||
         (reads_as_verb(w) && !word_use(w).verb_inflection && !word_use(w).physical && kinds_of(w).empty())))
      return false;
    // "the gauges recorded rainfall": after a noun, the verb of its clause.
    const bool after_word = k > 0 && !tokens_[k].line_start && tokens_[k - 1].kind == TokenKind::word &&
                            !is_stop_word(tokens_[k - 1].text) && !one_of(tokens_[k - 1].text, kDeterminers) &&
                            !one_of(tokens_[k - 1].text, kConjunctions) && !one_of(tokens_[k - 1].text, kNamePrepositions);
    // "a building distance", "a building of width 2 m": a noun of a thing
    // in "-ing" is one anywhere.
    const WordUse use = word_use(w);
    const bool thing = use.gerund && use.is_noun() && !kinds_of(w).empty();
    // "the cover depth": between a determiner and a noun, a noun of its own;
    // so is a noun after a word that says how a value was got ("observed
    // flows").
    const std::vector<std::string> before_forms = k > 0 ? forms_at(k - 1) : std::vector<std::string>{};
    const bool after_state = k > 0 && !tokens_[k].line_start && tokens_[k - 1].kind == TokenKind::word &&
                             !before_forms.empty() &&
                             std::all_of(before_forms.begin(), before_forms.end(),
                                         [&](const std::string& f) {
                                           const WordUse b = word_use(f);
                                           return b.telling && b.participle && !reads_as_noun(f);
                                         });
    // "simulated flows": so is one after a participle an input is named
    // with.
    const auto after_participle_of_input = [&] {
      return k > 0 && !tokens_[k].line_start && tokens_[k - 1].kind == TokenKind::word && known_word(k - 1) &&
             word_use(without_apostrophes(tokens_[k - 1].text)).participle;
    };
    // "; fines content:": a noun before a noun at the start of a clause.
    const bool opens = k == 0 || tokens_[k].line_start ||
                       (tokens_[k - 1].kind == TokenKind::symbol &&
                        (tokens_[k - 1].raw == ";" || tokens_[k - 1].raw == "," || tokens_[k - 1].raw == "("));
    const bool modifier = use.is_noun() && ((before_word && k > 0 && !tokens_[k].line_start &&
                                             tokens_[k - 1].kind == TokenKind::word &&
                                             one_of(tokens_[k - 1].text, kDeterminers)) ||
                                            (before_word && opens && !use.participle) || after_state ||
                                            after_participle_of_input());
    // "the spillway toe is 0.4 m": before a form of "be", the noun its
    // subject ends on, never the verb of its clause.
    const bool before_be = k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
                           tokens_[k + 1].kind == TokenKind::word && one_of(tokens_[k + 1].text, kBe) &&
                           use.is_noun() && !use.verb_inflection;
    if (!thing && !modifier && !before_be && !(before_word && !after_word && use.is_adjective())) return false;
  }
  // A word a statement is written with, or of a correction, is a word of a
  // name only where an input is named with it ("entering grade", "later
  // time"), never said again after a comma (", later 3 yr").
  if (one_of(w, kCorrections) || joins_statements(w)) return !(k > 0 && tokens_[k - 1].raw == ",") && input_word(k);
  return true;
}

// A word every form of which is a word of an input's name ("passing",
// "entering").
bool StatementShape::input_word(std::size_t k) const {
  const std::vector<std::string>& forms = forms_at(k);
  return !forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
    return std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return n.own.contains(f); });
  });
}

bool StatementShape::abbreviates_title(const std::string& form) const {
  // "rect", "chan", "circ": the first letters of a longer word of the
  // capability's name or keywords; a word of English ("trap", "pond") only
  // where it is at most half of it ("pond" is no "ponding").
  constexpr std::size_t kShortest = 4;
  if (form.size() < kShortest || title_words_.contains(form)) return false;
  const auto it = names_->titles.prefixes.find(form);
  if (it == names_->titles.prefixes.end()) return false;
  const std::size_t longest = word_use(form).known() ? 2 * form.size() : form.size() + 2;
  return it->second >= longest;
}

std::string StatementShape::written(std::size_t first, std::size_t last) const {
  std::string out;
  for (std::size_t k = first; k <= last && k < tokens_.size(); ++k) {
    if (k > first && tokens_[k].spaced) out += ' ';
    out += tokens_[k].raw;
  }
  return out;
}

} // namespace zu
