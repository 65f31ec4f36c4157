//===- statement_shape.cpp - The words that make a plain statement of a value --===//

#include "statement_shape.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "char_class.h"
#include "zu/base/utf8.h"
#include "zu/engine/units.h"
#include "zu/reader/unit_names.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"

namespace zu {

namespace {

template <std::size_t N>
bool one_of(std::string_view w, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// The links a statement joins its name and its value with.
constexpr std::string_view kLinkWords[] = {"is", "are", "be", "of", "as", "at", "being", "equals"};
constexpr std::pair<std::string_view, std::string_view> kLinkPairs[] = {
    {"equal", "to"}, {"set", "to"}, {"which", "is"}, {"taken", "as"}, {"to", "be"}};
constexpr std::size_t kLinkLimit = 3;

// Verbs that order an input set: "set the width to 3 m", "adjust H to 0.3 m".
constexpr std::string_view kSettingVerbs[] = {"set", "adjust", "change", "make", "put", "take", "use"};
// Words of time or of correction before a value said again: ", later 13
// m", ", or rather 5 m".
constexpr std::string_view kCorrections[] = {"later", "then", "now", "afterwards", "subsequently", "eventually",
                                             "finally", "or", "rather", "actually", "correction", "sorry", "no",
                                             "instead", "previously", "formerly", "originally", "initially"};
// Courtesy after a statement: "a head of 0.3 m please".
constexpr std::string_view kCourtesy[] = {"please", "thanks", "thx", "cheers"};

constexpr std::string_view kDeterminers[] = {"a", "an", "the", "this", "that", "its", "their", "each", "every"};

// Words that open another statement after a value ("and a depth of 1.2 m").
constexpr std::string_view kConjunctions[] = {"and", "with", "where", "when", "while", "whereas",
                                              "if",  "given", "using", "assuming"};
// Words that open a phrase saying where or for what ("in a channel", "for
// the tank"), never a number ("in 1955", "over 3 h").
constexpr std::string_view kPlaces[] = {"in",     "on",    "for",   "through", "across", "into",    "at",
                                        "along",  "inside", "within", "from",  "over",   "under",   "below",
                                        "above",  "beneath", "behind", "near", "upstream", "downstream"};
// Verbs of a flow that end its value ("15 m3/s flows in a channel", "a 3 m
// wide channel carrying ...").
constexpr std::string_view kFlowVerbs[] = {"flows",  "flowing",  "passes",  "passing",     "carrying",   "carries",
                                           "conveying", "conveys", "enters", "entering", "discharging", "discharges"};
// Words that open a value's phrase named after it: "a 3 m wide channel",
// "with 2 end contractions".
constexpr std::string_view kPhraseLeads[] = {"a",  "an",   "the",     "and",  "with", "in",    "for",
                                             "on", "into", "through", "its", "their", "each", "carrying"};
// A statement of a value with no name opens its clause: "with [..]".
constexpr std::string_view kClauseOpeners[] = {"with", "and", "for", "given", "using", "where", "when", "if", "of"};

// Words that bound or date what follows them, never a word of a name.
constexpr std::string_view kBounds[] = {"above", "below", "since", "until", "till"};

struct Measure {
  std::string_view word;
  std::string_view names[2];
};
constexpr Measure kMeasures[] = {
    {"wide", {"width", "breadth"}},     {"broad", {"width", "breadth"}}, {"deep", {"depth", ""}},
    {"long", {"length", ""}},           {"high", {"height", ""}},        {"tall", {"height", ""}},
    {"thick", {"thickness", ""}},       {"far", {"distance", ""}},       {"apart", {"distance", "spacing"}},
};

bool is_word(const Token& t, std::string_view text) { return t.kind == TokenKind::word && t.text == text; }

// A mark that ends a clause ("," ";" "." "?" "!") or closes a bracket,
// written right after what it ends: "observed ! [..]" ends nothing. (A
// line break stands as a ";" of its own.)
bool ends_clause(const Token& t) {
  static constexpr std::string_view kMarks[] = {",", ";", ".", "?", "!", ")", "]", "}"};
  return t.kind == TokenKind::symbol && one_of(t.raw, kMarks) && (!t.spaced || t.raw == ";" || t.raw == ",");
}

bool stops_clause(const Token& t) {
  if (t.kind == TokenKind::number || t.kind == TokenKind::list) return true;
  if (t.kind == TokenKind::symbol)
    return t.raw == "," || t.raw == ";" || ((t.raw == "." || t.raw == "?" || t.raw == "!") && !t.spaced);
  return t.text == "and";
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
    if (!one_of(t.text, kLinkWords)) break;
    --s;
  }
  return s;
}

bool is_measure_word(std::string_view lower) {
  return std::any_of(std::begin(kMeasures), std::end(kMeasures), [&](const Measure& m) { return m.word == lower; });
}

StatementShape::StatementShape(std::span<const Token> tokens, const Capability& capability,
                               const QuestionIndex& index)
    : tokens_(tokens), capability_(capability), index_(index) {
  const auto documented = index.documented_names.find(capability.key);
  for (const CapabilityInput& in : capability.inputs) {
    input_words_.push_back(input_words(in));
    if (documented == index.documented_names.end()) continue;
    // The names the model's own questions give it are its names too.
    if (const auto names = documented->second.find(in.symbol); names != documented->second.end())
      for (const std::string& w : names->second) input_words_.back().insert(w);
  }
  for (const IndexEntry& e : index.entries) {
    if (e.key == capability.key && e.kind == "procedure") {
      entry_ = &e;
      break;
    }
  }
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
    if (tokens_[v].kind == TokenKind::number || tokens_[v].kind == TokenKind::list) return value_end(v) + 1 == k;
  return false;
}

bool StatementShape::unit_of_value_before(std::size_t k) const {
  constexpr std::size_t kUnitLimit = 8;
  if (tokens_[k].kind != TokenKind::word) return false;
  for (std::size_t v = k, looked = 0; v-- > 0 && looked < kUnitLimit; ++looked) {
    if (tokens_[v].kind != TokenKind::number && tokens_[v].kind != TokenKind::list) continue;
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

bool StatementShape::named_before(std::size_t value, std::size_t input) const {
  const std::size_t s = link_start(tokens_, value);
  if (s == 0) return false;
  const std::size_t p = s - 1;
  if (times_at(p)) return false;
  // The unit of the value before ("50 years = 7"), or a name after a link
  // ("later time = later 20 yr"), names nothing.
  if (p > 0 && (tokens_[p - 1].kind == TokenKind::number || tokens_[p - 1].kind == TokenKind::list) &&
      unit_then_equals(p))
    return false;
  if (p > 0 && (tokens_[p - 1].raw == "=" || tokens_[p - 1].raw == ":") && tokens_[p].kind == TokenKind::word)
    return false;
  // The unit of the value before ("3 m 14", "0.8 m = 7") is that value's,
  // never the name of the number after it, though it spells a symbol or a
  // word of a meaning ("m/m").
  if (unit_of_value_before(p) || says_again(p)) return false;
  if (names(tokens_[p], input)) return true;
  // "width (b) = 3 m": the symbol in brackets after the name.
  if (tokens_[p].raw == ")" && p >= 2 && tokens_[p - 2].raw == "(" && names(tokens_[p - 1], input)) return true;
  if (is_word(tokens_[p], "to") && p > 0) return ordered_to(p - 1, input);
  return named_by_words(p, input) || named_through_of(p, input);
}

// "set the width to 3 m", "adjust H to 0.3 m": a verb that orders the
// input set, its name, then "to".
bool StatementShape::ordered_to(std::size_t at, std::size_t input) const {
  if (!named_by_words(at, input)) return false;
  std::size_t q = at;
  while (q > 0 && !tokens_[q].line_start &&
         (names(tokens_[q], input) || capability_word(tokens_[q]) || one_of(tokens_[q].text, kDeterminers)))
    --q;
  if (tokens_[q].kind == TokenKind::word && one_of(tokens_[q].text, kSettingVerbs)) return true;
  return continues_order(q);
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
    for (std::size_t c = 0; c < capability_.inputs.size(); ++c)
      if (ordered_to(v - 2, c)) return true;
    return false;
  }
  return false;
}

// "stress increase = 60 kPa": words of the capability back from the links,
// one of them the input's.
bool StatementShape::named_by_words(std::size_t at, std::size_t input) const {
  constexpr std::size_t kWordLimit = 5;
  bool named = false;
  std::size_t q = at;
  for (std::size_t steps = 0; steps < kWordLimit; ++steps) {
    const Token& t = tokens_[q];
    if (!names(t, input) && !name_word(t)) {
      ++q;
      break;
    }
    named = named || names(t, input);
    if (q == 0 || tokens_[q].line_start) break;
    --q;
  }
  // A name comes before its link: in "later time = later 20 yr" the second
  // "later" is no name of the value after it.
  const bool after_link = q > 0 && q <= at && (tokens_[q - 1].raw == "=" || tokens_[q - 1].raw == ":");
  return named && !after_link;
}

std::size_t StatementShape::name_hits(std::size_t value, std::size_t input) const {
  constexpr std::size_t kWordLimit = 5;
  std::size_t hits = 0;
  std::size_t q = link_start(tokens_, value);
  if (q > 0 && is_word(tokens_[q - 1], "to")) --q;  // "set the distances to [..]"
  for (std::size_t steps = 0; q > 0 && steps < kWordLimit; ++steps) {
    const Token& t = tokens_[--q];
    if (!names_any(t) && !name_word(t)) break;
    hits += names(t, input) ? 1 : 0;
    if (t.line_start) break;
  }
  return hits;
}

// A word of the capability that may stand in a name of several words: no
// preposition or bound ("around" of "drawdown around a well", "above").
bool StatementShape::name_word(const Token& t) const {
  return t.kind == TokenKind::word && !is_stop_word(t.text) && !is_phrase_boundary(t.text) &&
         !one_of(t.text, kBounds) && !is_generic_word(t.text) && capability_word(t);
}

// "the width of the channel is 3 m": the name, "of", then words of the
// capability (and a determiner) before the links.
bool StatementShape::named_through_of(std::size_t at, std::size_t input) const {
  constexpr std::size_t kWordLimit = 4;
  std::size_t q = at;
  std::size_t steps = 0;
  const auto joins = [&](const Token& t) {
    return one_of(t.text, kDeterminers) || (capability_word(t) && !one_of(t.text, kBounds));
  };
  while (steps < kWordLimit && q > 0 && tokens_[q].kind == TokenKind::word && tokens_[q].text != "of" &&
         joins(tokens_[q])) {
    --q;
    ++steps;
  }
  return steps > 0 && q > 0 && is_word(tokens_[q], "of") && names(tokens_[q - 1], input);
}

// The last of the words of the capability right after `at` ("wide
// rectangular channel"), `at` itself when none follows.
std::size_t StatementShape::phrase_end(std::size_t at) const {
  std::size_t j = at;
  while (j + 1 < tokens_.size() && !tokens_[j + 1].line_start && capability_word(tokens_[j + 1]) &&
         !names_next_statement(tokens_, tokens_.size(), j + 1))
    ++j;
  return j;
}

// Whether the value at `value` opens its phrase: "a 3 m wide channel",
// "with 2 end contractions", the start of a clause.
bool StatementShape::opens_phrase(std::size_t value) const {
  if (value == 0 || tokens_[value].line_start) return true;
  const Token& lead = tokens_[value - 1];
  if (lead.kind == TokenKind::symbol) return ends_clause(lead) || lead.raw == "(" || lead.raw == ":";
  return lead.kind == TokenKind::word && one_of(lead.text, kPhraseLeads);
}

// The last token of the input's name right after `last` ("wide channel",
// "of head"); none when the input is not named there.
std::optional<std::size_t> StatementShape::name_after(std::size_t last, std::size_t input) const {
  std::size_t k = last + 1;
  if (k < tokens_.size() && is_word(tokens_[k], "of")) {
    ++k;
    if (k < tokens_.size() && tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kDeterminers)) ++k;
  }
  if (k >= tokens_.size() || tokens_[k].line_start || tokens_[k].kind != TokenKind::word) return std::nullopt;
  if (!names(tokens_[k], input) && !(k == last + 1 && measured_by(last, input))) return std::nullopt;
  return phrase_end(k);
}

bool StatementShape::measured_by(std::size_t last, std::size_t input) const {
  const std::size_t k = last + 1;
  if (k >= tokens_.size() || tokens_[k].kind != TokenKind::word || tokens_[k].line_start) return false;
  for (const Measure& m : kMeasures)
    if (m.word == tokens_[k].text)
      for (std::string_view n : m.names)
        if (!n.empty() && input_words_[input].contains(n)) return true;
  return false;
}

std::optional<std::size_t> StatementShape::named_after(std::size_t value, std::size_t last, std::size_t input) const {
  if (!opens_phrase(value)) return std::nullopt;
  return name_after(last, input);
}

bool StatementShape::states(std::size_t value, std::size_t last, std::size_t input) const {
  const std::optional<std::size_t> after = name_after(last, input);
  if (named_before(value, input)) {
    // "approach velocity 3 m/s", or its name said again after it
    // ("velocity 3 m/s approach").
    if (!stray_after(last) || (after && !stray_after(*after))) return true;
  }
  return after && opens_phrase(value) && !stray_after_name(*after);
}

// After a name that follows its value, a phrase of place or time with a
// number of its own ("a 5 % risk over 20 years") is another statement, and
// so is one whose number was read apart ("a 5 % risk over"): the name has
// closed the value before it.
std::optional<Stray> StatementShape::stray_after_name(std::size_t name_last) const {
  const std::size_t k = name_last + 1;
  if (k < tokens_.size() && !tokens_[k].line_start && tokens_[k].kind == TokenKind::word &&
      one_of(tokens_[k].text, kPlaces)) {
    const bool ends = k + 1 >= tokens_.size() || tokens_[k + 1].line_start || ends_clause(tokens_[k + 1]);
    if (ends || tokens_[k + 1].kind == TokenKind::number || tokens_[k + 1].kind == TokenKind::list)
      return std::nullopt;
  }
  return stray_after(name_last);
}

std::size_t StatementShape::clause_end(std::size_t from) const {
  constexpr std::size_t kQuoteLimit = 6;
  std::size_t j = from;
  while (j + 1 < tokens_.size() && j + 1 < from + kQuoteLimit && !tokens_[j + 1].line_start &&
         !stops_clause(tokens_[j + 1]) && !ends_clause(tokens_[j + 1]))
    ++j;
  return j;
}

std::optional<Stray> StatementShape::stray_after(std::size_t last) const {
  std::size_t k = last + 1;
  if (k < tokens_.size() && !tokens_[k].line_start && tokens_[k].kind == TokenKind::word &&
      is_measure_word(tokens_[k].text))
    k = phrase_end(k) + 1;
  if (k >= tokens_.size() || tokens_[k].line_start) return std::nullopt;
  const Token& t = tokens_[k];
  if (t.kind == TokenKind::symbol && ends_clause(t)) return correction_after(k);
  if (t.kind == TokenKind::list) return std::nullopt;  // lists side by side, placed in order
  // "a channel 3 m wide: what is ...", never the "3:1" of a ratio.
  if (t.raw == ":" && (k + 1 >= tokens_.size() || tokens_[k + 1].kind == TokenKind::word)) return std::nullopt;
  if (t.kind == TokenKind::word) {
    if (times_at(k)) return Stray{k, std::max(k + 1, clause_end(k))};
    if (names_next_statement(tokens_, tokens_.size(), k) && !unit_then_equals(k)) return std::nullopt;
    if (one_of(t.text, kConjunctions)) return stray_after_conjunction(k);
    if (one_of(t.text, kFlowVerbs) || one_of(t.text, kCourtesy)) return std::nullopt;
    if (one_of(t.text, kPlaces) && k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
        tokens_[k + 1].kind == TokenKind::word && one_of(tokens_[k + 1].text, kDeterminers))
      return std::nullopt;
    // The next statement named without a mark: "width 3 m depth 1.2 m";
    // never a unit's word after the value ("10 years = 7").
    if (names_any(t) && !unit_then_equals(k)) {
      const std::size_t name_end = phrase_end(k) + 1;
      std::size_t v = name_end;
      while (v < tokens_.size() && v < name_end + kLinkLimit && tokens_[v].kind != TokenKind::number) ++v;
      if (v < tokens_.size() && tokens_[v].kind == TokenKind::number && link_start(tokens_, v) == name_end)
        return std::nullopt;
    }
  }
  return Stray{k, std::max(k, clause_end(k))};
}

// Whether the words ending at `k` are those of a correction after a value
// (", later" of "1 yr, later 3 yr"), though one of them is a word of a
// name ("later time"): the number after them says that value again.
bool StatementShape::says_again(std::size_t k) const {
  std::size_t q = k;
  while (q > 0 && tokens_[q].kind == TokenKind::word && one_of(tokens_[q].text, kCorrections)) --q;
  if (q == k || tokens_[q].raw != "," || q == 0) return false;
  const Token& before = tokens_[q - 1];
  return before.kind == TokenKind::number || before.kind == TokenKind::list || unit_of_value_before(q - 1);
}

// ", later 13 m", ", then 2.8 m", ", or rather 5 m": after the mark that
// ends a value, a word of time or of correction and a number of its own
// says the value again, otherwise; the first is no value of its input.
std::optional<Stray> StatementShape::correction_after(std::size_t mark) const {
  constexpr std::size_t kWordLimit = 2;
  if (tokens_[mark].raw != ",") return std::nullopt;
  std::size_t j = mark + 1;
  for (std::size_t words = 0; j < tokens_.size() && !tokens_[j].line_start && words < kWordLimit; ++j, ++words)
    if (tokens_[j].kind != TokenKind::word || !one_of(tokens_[j].text, kCorrections)) break;
  if (j == mark + 1 || j >= tokens_.size() || tokens_[j].line_start) return std::nullopt;
  if (tokens_[j].kind != TokenKind::number && tokens_[j].kind != TokenKind::list) return std::nullopt;
  return Stray{mark, value_end(j)};
}

// After "and" or "with": another statement, or more of this one: a second
// value ("0.46 and 0.69"), or a value the words before it do not name ("and
// then 0.5 m", "with a tolerance of 0.1 m").
std::optional<Stray> StatementShape::stray_after_conjunction(std::size_t k) const {
  bool named = false;
  std::size_t j = k + 1;
  for (; j < tokens_.size() && !tokens_[j].line_start; ++j) {
    const Token& t = tokens_[j];
    if (t.kind == TokenKind::number || t.kind == TokenKind::list || stops_clause(t) || ends_clause(t)) break;
    named = named || names_any(t) || names_next_statement(tokens_, tokens_.size(), j);
  }
  if (j >= tokens_.size() || tokens_[j].line_start || tokens_[j].kind != TokenKind::number)
    return std::nullopt;  // no value follows in the clause, or a list of its own
  if (named) return std::nullopt;
  const std::size_t last = value_end(j);
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c)
    if (name_after(last, c)) return std::nullopt;
  return Stray{k, last};
}

// The last token of the value at `j`: its unit's, or a ratio's ("3:1",
// "1.5H : 1V", "1 in 50").
std::size_t StatementShape::value_end(std::size_t j) const {
  if (tokens_[j].kind == TokenKind::list || tokens_[j].kind == TokenKind::number) {
    if (const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), j))
      return j + unit->token_count;
  }
  if (tokens_[j].kind != TokenKind::number) return j;
  const auto part = [&](std::size_t at) {
    return at < tokens_.size() && tokens_[at].kind == TokenKind::word && (tokens_[at].text == "h" || tokens_[at].text == "v");
  };
  std::size_t k = j + 1;
  if (part(k)) ++k;
  if (k + 1 < tokens_.size() && is_word(tokens_[k], "in") && is_word(tokens_[k + 1], "every")) ++k;
  static constexpr std::string_view kRatioWords[] = {"in", "on", "every", "per", "over"};
  const bool mark = k + 1 < tokens_.size() && tokens_[k + 1].kind == TokenKind::number &&
                    (tokens_[k].raw == ":" || tokens_[k].raw == "/" ||
                     (tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kRatioWords)));
  if (!mark) return j;
  return part(k + 2) ? k + 2 : k + 1;
}

std::optional<Stray> StatementShape::stray_before(std::size_t value) const {
  constexpr std::size_t kLookLimit = 8;
  const std::size_t s = link_start(tokens_, value);
  for (std::size_t p = s, looked = 0; p-- > 0 && looked < kLookLimit; ++looked) {
    if (stops_clause(tokens_[p]) || tokens_[p + 1].line_start) return std::nullopt;
    if (!names_any(tokens_[p])) continue;
    if (p + 1 >= s) return std::nullopt;
    return Stray{p + 1, s - 1};
  }
  return std::nullopt;
}

bool StatementShape::unnamed(std::size_t value) const {
  const std::size_t s = link_start(tokens_, value);
  if (s == 0 || tokens_[s].line_start) return true;
  const Token& t = tokens_[s - 1];
  if (t.kind == TokenKind::symbol) return ends_clause(t) || t.raw == "(" || t.raw == "[" || t.raw == ":";
  if (t.kind == TokenKind::number || t.kind == TokenKind::list) return true;
  if (!one_of(t.text, kClauseOpeners)) return false;
  // "Thiessen polygon rainfall with [..]": before the opener, only the
  // question's own words ("compared with [..]" opens nothing).
  for (std::size_t q = s - 1; q-- > 0;) {
    const Token& w = tokens_[q];
    if (stops_clause(w) || ends_clause(w) || tokens_[q + 1].line_start) return true;
    if (w.kind != TokenKind::word) return false;
    if (!(is_stop_word(w.text) || is_question_verb(w.text) || capability_word(w))) return false;
  }
  return true;
}

bool is_statement_word(std::string_view lower) {
  return one_of(lower, kLinkWords) || one_of(lower, kConjunctions) || one_of(lower, kPlaces) ||
         one_of(lower, kFlowVerbs) || one_of(lower, kCourtesy) || one_of(lower, kSettingVerbs) ||
         one_of(lower, kDeterminers) || is_measure_word(lower) || lower == "equal" || lower == "taken" ||
         lower == "which" || lower == "to";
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
