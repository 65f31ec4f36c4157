//===- statement_ends.cpp - Where a statement of a value ends, read as its start is --===//
//
// The end of a statement is read with the same care as its name: clause
// marks, separators, notes in brackets, the next statement, a result's
// name, a new clause's verb (from English's lexicon), a distribution, a
// relation to another quantity, a number said of a quantity's symbol, and
// the marks that only format a statement. The name is read in
// statement_shape.cpp.

#include "statement_shape.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "char_class.h"
#include "statement_words.h"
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

// -- The end, read as the start is.

// After a name that follows its value, a phrase of place or time with a
// number of its own ("a 5 % risk over 20 years") is another statement, and
// so is one whose number was read apart ("a 5 % risk over"): the name has
// closed the value before it.
std::optional<Stray> StatementShape::stray_after_name(std::size_t name_last) const {
  // "a 750 mm diameter sewer laid at ...": the thing the value measures,
  // after its name; a thing another quantity of the model belongs to
  // ("a 30 m long pipe" on a weir) leaves the value that quantity's.
  const std::size_t thing = thing_end(name_last);
  if (thing > name_last) {
    if (const std::optional<Stray> other = thing_of_another(name_last + 1, thing)) return other;
    name_last = thing;
  }
  const std::size_t k = name_last + 1;
  if (k < tokens_.size() && !tokens_[k].line_start && tokens_[k].kind == TokenKind::word &&
      one_of(tokens_[k].text, kPlaces)) {
    const bool ends = k + 1 >= tokens_.size() || tokens_[k + 1].line_start || ends_clause(tokens_[k + 1]);
    // "a 5 % risk over 20 years", "over a 30 yr design life".
    const bool determiner = k + 2 < tokens_.size() && tokens_[k + 1].kind == TokenKind::word &&
                            one_of(tokens_[k + 1].text, kDeterminers) && is_value_token(tokens_[k + 2]);
    if (ends || is_value_token(tokens_[k + 1]) || determiner) return std::nullopt;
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

// " - ", "->", "→", "=>", "⇒", " | ": a mark between a statement and what
// follows it.
bool StatementShape::ends_at_separator(std::size_t k) const {
  const Token& t = tokens_[k];
  if (t.kind != TokenKind::symbol) return false;
  // "[..] - 1": a number after the mark is arithmetic, no separator.
  const std::size_t after = k + 1 < tokens_.size() && tokens_[k + 1].raw == ">" && !tokens_[k + 1].spaced ? k + 2 : k + 1;
  if (after < tokens_.size() && is_value_token(tokens_[after])) return false;
  const bool spaced_after = k + 1 >= tokens_.size() || tokens_[k + 1].spaced;
  const bool arrow_after = k + 1 < tokens_.size() && tokens_[k + 1].raw == ">" && !tokens_[k + 1].spaced;
  if (t.raw == "-") return t.spaced && (spaced_after || arrow_after);
  if (t.raw == "=") return arrow_after;
  static constexpr std::string_view kArrows[] = {"\u2192", "\u21D2", "\u27F6", "\u27F9", "\u21A6", "\u2794", "|"};
  return one_of(t.raw, kArrows) && t.spaced;
}

// A note in brackets after a value ends its statement when it says nothing
// of the value: no number, no input named, no hedge, multiple or relation
// ("(sewer line 2)"); otherwise ("(estimated)", "(double drainage)",
// "(sorry, 7)") the words stand where the statement has none.
std::optional<Stray> StatementShape::note_after(std::size_t open) const {
  constexpr std::size_t kNoteLimit = 12;
  std::size_t close = open + 1;
  while (close < tokens_.size() && close < open + kNoteLimit && !tokens_[close].line_start &&
         tokens_[close].raw != ")" && tokens_[close].raw != "(")
    ++close;
  const bool closed = close < tokens_.size() && tokens_[close].raw == ")" && !tokens_[close].line_start;
  bool plain = closed && close > open + 1;
  for (std::size_t k = open + 1; plain && k < close; ++k) {
    const Token& t = tokens_[k];
    if (is_value_token(t)) plain = false;
    if (t.kind == TokenKind::symbol && t.raw != "-" && t.raw != "," && t.raw != "'") plain = false;
    if (t.kind == TokenKind::word && (one_of(t.text, kNoteWords) || names_any(t) || one_of(t.text, kCorrections)))
      plain = false;
  }
  if (plain) return std::nullopt;
  // "(n = 0.013)": a statement of its own in brackets.
  if (closed && open + 1 < close && ends_at_next_statement(open + 1)) return std::nullopt;
  if (closed && quantity_note(open, close)) return std::nullopt;
  return Stray{open, clause_end(open)};
}

// "(porosity 0.501)": words that are a whole name of a quantity of the
// model, then its value, alone in brackets: a statement of its own, of
// whatever it names.
bool StatementShape::quantity_note(std::size_t open, std::size_t close) const {
  std::size_t v = open + 1;
  std::size_t words = 0;
  for (; v < close && tokens_[v].kind == TokenKind::word; ++v) words += forms_at(v).size();
  if (v == open + 1 || v >= close || !is_value_token(tokens_[v]) || value_end(v) + 1 != close) return false;
  return words > 0 && longest_model_name(open + 1, v - 1) == words;
}

// Whether the tokens from `k` open another statement: a name read whole,
// then its links and its value ("at r2 = 80 m", "at a distance of 80 m").
bool StatementShape::ends_at_next_statement(std::size_t k) const {
  constexpr std::size_t kLookLimit = 10;
  if (k >= tokens_.size() || tokens_[k].line_start) return false;
  if (names_next_statement(tokens_, tokens_.size(), k) && !unit_then_equals(k)) return true;
  for (std::size_t v = k; v < tokens_.size() && v < k + kLookLimit; ++v) {
    const Token& t = tokens_[v];
    if (v > k && t.line_start) return false;
    if (is_value_token(t)) {
      const NameRead name = name_before(v);
      if (!name.names_quantity() || name.first < k) return false;
      for (std::size_t j = k; j < name.first; ++j)
        if (tokens_[j].kind != TokenKind::word || !one_of(tokens_[j].text, kDeterminers)) return false;
      return true;
    }
    if (t.kind == TokenKind::symbol && t.raw != "=" && t.raw != ":" && t.raw != "(" && t.raw != ")") return false;
  }
  return false;
}

// Whether the words from `k` to the end of the clause name a result or the
// capability ("sequent depth", "wetted perimeter", "find the flow area"):
// the question's own words after its last value.
bool StatementShape::ends_at_result_name(std::size_t k) const {
  bool named = false;
  std::size_t j = k;
  for (; j < tokens_.size(); ++j) {
    const Token& t = tokens_[j];
    if (j > k && t.line_start) break;
    if (t.kind == TokenKind::symbol) {
      if (t.raw == "," || t.raw == ";" || t.raw == "." || t.raw == "?" || t.raw == "!") break;
      return false;
    }
    if (t.kind != TokenKind::word) return false;
    if (one_of(t.text, kResultTailWords) || is_question_verb(t.text) || choice_word(t)) continue;
    // "stress below a circular load", "infiltration under ponding": a
    // preposition of a name, once the name has begun (never "0.3 m below
    // the critical depth").
    if (named && one_of(t.text, kNamePrepositions)) continue;
    if (!title_word(t)) return false;
    named = true;
  }
  return named;
}

std::optional<Stray> StatementShape::stray_after(std::size_t last) const {
  if (last < after_.size() && after_[last]) return *after_[last];
  const std::optional<Stray> stray = stray_after_value(last);
  if (last < after_.size()) after_[last] = stray;
  return stray;
}

std::optional<Stray> StatementShape::stray_after_value(std::size_t last) const {
  std::size_t k = last + 1;
  if (measure_at(k)) {
    const std::size_t thing = thing_end(measure_end(k));
    if (const std::optional<Stray> other = thing_of_another(measure_end(k) + 1, thing)) return other;
    k = thing + 1;
  } else if (const std::size_t v = in_value(last) ? value_of_[last] : last;
             k < tokens_.size() && v < tokens_.size() && is_value_token(tokens_[v]) && !multiple_of_quantity(k) &&
             (opens_phrase(v) || of_link(v))) {
    // "a culvert of 1.2 m diameter and 25 m length": the value's own name
    // after it.
    // (Never the next statement's name: "width: 3 m depth [m] 1.2"; nor the
    // verb of a new clause: "is 3 m flows downstream".)
    if (const NameRead after = name_after(last);
        names_an_input(after) && after.first == k && !ends_at_next_statement(k) && !verb_opens_clause(k))
      k = after.last + 1;
  } else if (k + 1 < tokens_.size() && is_word(tokens_[k], "of") && !tokens_[k + 1].line_start) {
    // "after 2 h of ponding": an input's own words after "of" name the
    // value, whatever opens its phrase.
    if (const NameRead after = name_after(last); after.kind == NameRead::Kind::input && !after.thing_only)
      k = after.last + 1;
  }
  if (k >= tokens_.size() || tokens_[k].line_start) return std::nullopt;
  const Token& t = tokens_[k];
  if (ends_at_separator(k)) return std::nullopt;
  // "a 400 mm diameter main 2 km long": after the thing, the thing's next
  // value, with its own measure word.
  if ((k > last + 1 || !(in_value(last) || is_value_token(tokens_[last]))) && is_value_token(t) &&
      measure_at(value_end(k) + 1))
    return std::nullopt;
  if (t.kind == TokenKind::symbol && t.raw == "(") return note_after(k);
  if (t.kind == TokenKind::symbol && ends_clause(t)) return correction_after(k);
  if (t.kind == TokenKind::list) return std::nullopt;  // lists side by side, placed in order
  // "a channel 3 m wide: what is ...", never the "3:1" of a ratio.
  if (t.raw == ":" && (k + 1 >= tokens_.size() || tokens_[k + 1].kind == TokenKind::word)) return std::nullopt;
  if (t.kind == TokenKind::word) {
    if (times_at(k)) return Stray{k, std::max(k + 1, clause_end(k))};
    // "[1, 2.5, 0.8] at least": a bound on the value, never "at" before the
    // next statement or a word of the capability's name ("least-squares").
    if (t.text == "at" && k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
        (tokens_[k + 1].text == "least" || tokens_[k + 1].text == "most"))
      return Stray{k, std::max(k + 1, clause_end(k))};
    // "2 m on each side", "100 mm per side", "40 m in total": the value is
    // shared out or summed, no value of one input.
    if (const std::optional<std::size_t> end = distribution_end(last, k)) return Stray{k, *end};
    // "[..] and [..] respectively": lists placed in turn.
    if (t.text == "respectively" && (k + 1 >= tokens_.size() || tokens_[k + 1].line_start || ends_clause(tokens_[k + 1])))
      return std::nullopt;
    if (names_next_statement(tokens_, tokens_.size(), k) && !unit_then_equals(k)) return std::nullopt;
    // "a drainage path of 4 m to reach 90 % consolidation": "to" before a
    // verb opens a clause of purpose, never a place the value is said of.
    // ("to be checked" is a link, saying the value is not sure yet.)
    if (t.text == "to" && k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
        tokens_[k + 1].kind == TokenKind::word && tokens_[k + 1].text != "be" && word_use(tokens_[k + 1].text).is_verb() &&
        !word_use(tokens_[k + 1].text).verb_inflection && !reads_as_noun(tokens_[k + 1].text) && !input_word(k + 1))
      return std::nullopt;
    // "h2 = 30.2 m at r2 = 80 m", "5 m^3/s over a crest width of 2 m":
    // another statement after "at" or a word of place.
    if (one_of(t.text, kNamePrepositions) && ends_at_next_statement(k + 1)) return std::nullopt;
    // "30, 42, 38 m2 at 15 m spacing", "sizes 10, 5, 2 mm with 100, 90,
    // 70 % passing": another value, named after it.
    // ("8, 22, 30 and 12 mm over 1 h intervals": so after "over".)
    if ((t.text == "at" || t.text == "with" || t.text == "over") && k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
        is_value_token(tokens_[k + 1])) {
      // (The last number of a run of them: "100, 90, 70 %".)
      std::size_t run = k + 1;
      for (std::size_t j = run + 1; j + 1 < tokens_.size() && !tokens_[j + 1].line_start &&
                                    tokens_[run].kind == TokenKind::number;) {
        const bool joined = tokens_[j].raw == "," || is_word(tokens_[j], "and");
        if (!joined || tokens_[j + 1].kind != TokenKind::number) break;
        run = j + 1;
        j = run + 1;
      }
      // ("0.45, 0.72 and 0.98 m at 10, 30 and 100 min respectively": lists
      // side by side.)
      const std::size_t end = value_end(run);
      if (names_an_input(name_after(end)) || (end + 1 < tokens_.size() && is_word(tokens_[end + 1], "respectively")))
        return std::nullopt;
    }
    // "20 yr after the end of primary", "0.3 m below the critical depth":
    // the value is measured from something else.
    // ("3 m below centre": where the input is measured from, with or
    // without its article.)
    // ("190 mm over the head": a relation to another quantity of the
    // capability, though the input's meaning is measured over something.)
    if (one_of(t.text, kRelations)) {
      std::size_t object = k + 1;
      if (object < tokens_.size() && !tokens_[object].line_start && tokens_[object].kind == TokenKind::word &&
          one_of(tokens_[object].text, kDeterminers))
        ++object;
      if (!relation_of_input(k) || names_quantity(object)) return Stray{k, std::max(k, clause_end(k))};
      return std::nullopt;
    }
    if (one_of(t.text, kConjunctions)) return stray_after_conjunction(k);
    if (one_of(t.text, kCourtesy)) return std::nullopt;
    // "a friction angle of 25° is tested at ...": the verb of a new clause.
    if (opens_predicate(k)) return std::nullopt;
    // "with a pumping rate of 0.025 m³/s the water table heights above the
    // base are ...": "the" opens the subject of a new clause, whose form of
    // "be" follows before any value.
    if (opens_subject_clause(k)) return std::nullopt;
    // "2 blows", "0.5 sp": a multiple of a quantity, whatever verb the
    // symbol spells.
    if (multiple_of_quantity(k)) return Stray{k, k};
    // "a 5 m wall retaining sand", "15 m3/s flows in a channel": a verb
    // opens a new clause.
    if (verb_opens_clause(k)) return std::nullopt;
    // "2.0 m across all layers": where the input's own meaning says it is
    // ("head difference across all layers").
    if (one_of(t.text, kPlaces) && place_of_input(k)) return std::nullopt;
    // "in a channel", "for the tank": a phrase saying where, which names
    // no quantity.
    if (one_of(t.text, kPlaces) && k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
        tokens_[k + 1].kind == TokenKind::word && one_of(tokens_[k + 1].text, kDeterminers) &&
        (!one_of(t.text, kRelations) || !names_quantity(k + 2)))
      return std::nullopt;
    // "founded at 1 m depth in soil with c = 10 kPa": so without its article
    // before a thing of the capability.
    if (one_of(t.text, kPlaces) && !one_of(t.text, kRelations) && k + 1 < tokens_.size() &&
        !tokens_[k + 1].line_start && tokens_[k + 1].kind == TokenKind::word) {
      const std::vector<std::string>& forms = forms_at(k + 1);
      if (!forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
            return names_->thing_heads.contains(f);
          }))
        return std::nullopt;
    }
    // The next statement named without a mark: "width 3 m depth 1.2 m";
    // never a unit's word after the value ("10 years = 7").
    if (ends_at_next_statement(k)) return std::nullopt;
    // "2 n", "0.5 LL", "0.5 sp": a multiple of another quantity.
    if (multiple_of_quantity(k)) return Stray{k, k};
    if (ends_at_result_name(k)) return std::nullopt;
  }
  return Stray{k, std::max(k, clause_end(k))};
}

bool StatementShape::place_of_input(std::size_t k) const {
  std::vector<std::string> forms;
  for (std::size_t j = k + 1; j < tokens_.size() && !tokens_[j].line_start && tokens_[j].kind == TokenKind::word &&
                              !one_of(tokens_[j].text, kConjunctions);
       ++j)
    for (const std::string& f : forms_at(j)) forms.push_back(f);
  // (A noun says where: "at first" says when a value held.)
  if (std::none_of(forms.begin(), forms.end(), [](const std::string& f) { return reads_as_noun(f); })) return false;
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c) {
    bool placed = false;
    for (const Token& m : tokenize_question(capability_.inputs[c].meaning))
      placed = placed || (m.kind == TokenKind::word && m.text == tokens_[k].text);
    if (placed && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) { return inputs_[c].own.contains(f); }))
      return true;
  }
  return false;
}

bool is_verb_word(std::string_view lower) {
  if (reads_as_verb(lower)) return true;
  const WordUse u = word_use(lower);
  // (A word English uses as a verb only, however seldom: "two tangents
  // intersect at [..]".)
  return u.is_verb() && (u.verb_inflection || (!u.is_noun() && !u.is_adjective() && u.adverb == WordUse::kNone));
}

bool StatementShape::verb_opens_clause(std::size_t k) const {
  const Token& t = tokens_[k];
  if (t.kind != TokenKind::word) return false;
  const std::string w = without_apostrophes(t.text);
  // A word that doubts or corrects the value ("3 m estimated", "later")
  // is none.
  if (one_of(w, kNoteWords) || one_of(w, kCorrections) || one_of(w, kTurning)) return false;
  const bool next_word = k + 1 < tokens_.size() && !tokens_[k + 1].line_start;
  // "0.8 m increased by 10 %", "2 m rising to 3 m": the value changed.
  if (next_word && tokens_[k + 1].kind == TokenKind::word &&
      (tokens_[k + 1].text == "by" || tokens_[k + 1].text == "to" || tokens_[k + 1].text == "from"))
    return false;
  // "0.25 saturated hydraulic conductivity": the name of a quantity of the
  // model after the value, no verb.
  if (model_name_from(k)) return false;
  if (reads_as_verb(w)) return true;
  // "flows", "discharges": a noun's plural too, the verb where what a verb
  // takes follows it ("flows in a channel", "discharges 3 m3/s").
  const WordUse u = word_use(w);
  if (!u.is_verb() || !u.verb_inflection || u.participle || !next_word) return false;
  const Token& n = tokens_[k + 1];
  return is_value_token(n) || (n.kind == TokenKind::word && (one_of(n.text, kDeterminers) || one_of(n.text, kPlaces) ||
                                                              one_of(n.text, kNamePrepositions)));
}

bool StatementShape::model_name_from(std::size_t k) const {
  constexpr std::size_t kNameLimit = 5;
  std::vector<std::string> forms;
  for (std::size_t j = k; j < tokens_.size() && j < k + kNameLimit && tokens_[j].kind == TokenKind::word &&
                          (j == k || (!tokens_[j].line_start && name_word(j)));
       ++j)
    for (const std::string& f : forms_at(j)) forms.push_back(f);
  if (forms.empty()) return false;
  // "3 simulated values", "2 reduced levels": a participle the model names
  // a quantity with, before a noun.
  if (word_use(without_apostrophes(tokens_[k].text)).participle && model_word(k) && k + 1 < tokens_.size() &&
      !tokens_[k + 1].line_start && tokens_[k + 1].kind == TokenKind::word &&
      (reads_as_noun(tokens_[k + 1].text) || (!word_use(tokens_[k + 1].text).known() && model_word(k + 1))))
    return true;
  const std::string first = forms_at(k).empty() ? std::string() : forms_at(k).front();
  for (const NameFound& n : index_.quantities.longest_names(forms)) {
    if (n.words < 2) return false;
    for (const WholeName& name : index_.quantities.quantity(n.quantity).names)
      if (name.size() == n.words && holds(name, first)) return true;
  }
  return false;
}

std::optional<std::size_t> StatementShape::distribution_end(std::size_t last, std::size_t k) const {
  // A list is shared out item by item: "[2, 3] m each" says so.
  const std::size_t value = in_value(last) ? value_of_[last] : last;
  if (value < tokens_.size() && tokens_[value].kind == TokenKind::list) return std::nullopt;
  const auto word = [&](std::size_t at) -> std::string_view {
    return at < tokens_.size() && !tokens_[at].line_start && tokens_[at].kind == TokenKind::word
               ? std::string_view(tokens_[at].text)
               : std::string_view();
  };
  const std::string_view w = word(k);
  // "each", "each way", "apiece", "altogether", "respectively".
  if (one_of(w, kShares)) return std::max(k, clause_end(k));
  // "per side", "per bank": no unit the value reads.
  if (w == "per" && !word(k + 1).empty()) return std::max(k + 1, clause_end(k));
  // "on each side", "for both banks", "in total", "in all".
  if ((w == "on" || w == "at" || w == "for" || w == "in" || w == "to") &&
      (one_of(word(k + 1), kShares) || word(k + 1) == "both" || word(k + 1) == "either" || word(k + 1) == "every" ||
       word(k + 1) == "total" || word(k + 1) == "all"))
    return std::max(k + 1, clause_end(k));
  return std::nullopt;
}

bool StatementShape::asked_at(std::size_t first) const {
  for (std::size_t k = first; k-- > 0;) {
    const Token& t = tokens_[k];
    if (t.kind == TokenKind::symbol && (ends_clause(t) || t.raw == ":")) return false;
    if (tokens_[k + 1].line_start || is_value_token(t)) return false;
    if (t.kind == TokenKind::word && (is_question_verb(t.text) || t.text == "give" || t.text == "rank")) return true;
  }
  return false;
}

std::optional<std::size_t> StatementShape::relation_input(std::size_t k) const {
  if (k >= tokens_.size() || tokens_[k].line_start || tokens_[k].kind != TokenKind::word ||
      !one_of(tokens_[k].text, kRelations))
    return std::nullopt;
  std::vector<std::string> forms;
  for (std::size_t j = k + 1; j < tokens_.size() && !tokens_[j].line_start && tokens_[j].kind == TokenKind::word &&
                              !one_of(tokens_[j].text, kConjunctions);
       ++j)
    for (const std::string& f : forms_at(j)) forms.push_back(f);
  std::optional<std::size_t> found;
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c) {
    // The input's meaning holds the same relation: "depth below the surface".
    bool related = false;
    for (const Token& m : tokenize_question(capability_.inputs[c].meaning))
      related = related || (m.kind == TokenKind::word && m.text == tokens_[k].text);
    if (!related) continue;
    const bool fits = std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return inputs_[c].own.contains(f) || title_words_.contains(f);
    });
    if (!fits) continue;
    if (found) return std::nullopt;
    found = c;
  }
  return found;
}

bool StatementShape::relation_of_input(std::size_t k) const {
  std::vector<std::string> forms;
  for (std::size_t j = k + 1; j < tokens_.size() && !tokens_[j].line_start; ++j) {
    const Token& t = tokens_[j];
    if (t.kind != TokenKind::word || one_of(t.text, kConjunctions)) break;
    for (std::string& f : word_forms(t)) forms.push_back(std::move(f));
  }
  if (forms.empty()) return false;
  // "a head of 0.3 m above the crest", "4 m below the surface": where the
  // input itself is measured from ("head over the crest", "depth below the
  // surface"), or the capability says ("stress below the centre").
  // (A thing of the capability is one of its words here: "below the centre
  // of the tank" where a tank is the load.)
  const auto title = [&](const std::string& f) { return title_words_.contains(f) || names_->thing_words.contains(f); };
  // Only where the capability's name relates them so too ("Vertical
  // stress below the centre of ...").
  const auto relates = [&](const std::string& text) {
    for (const Token& w : tokenize_question(text))
      if (w.kind == TokenKind::word && w.text == tokens_[k].text) return true;
    return false;
  };
  bool titled = relates(capability_.name);
  for (const std::string& keyword : capability_.keywords) titled = titled || relates(keyword);
  if (titled && std::all_of(forms.begin(), forms.end(), title)) return true;
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c) {
    const std::vector<Token> meaning = tokenize_question(capability_.inputs[c].meaning);
    const bool related = std::any_of(meaning.begin(), meaning.end(), [](const Token& m) {
      return m.kind == TokenKind::word && one_of(m.text, kRelations);
    });
    if (related && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
          return inputs_[c].own.contains(f) || title(f);
        }))
      return true;
  }
  return false;
}

bool StatementShape::multiple_of_quantity(std::size_t k) const {
  const Token& t = tokens_[k];
  if (t.kind != TokenKind::word || is_stop_word(t.text) || one_of(t.text, kDeterminers)) return false;
  // The symbol alone: "n = 0.013" after it is the next statement, "phi
  // index" a name.
  if (k + 1 < tokens_.size() && !tokens_[k + 1].line_start && !ends_clause(tokens_[k + 1]) &&
      !(tokens_[k + 1].kind == TokenKind::word && one_of(tokens_[k + 1].text, kConjunctions)))
    return false;
  for (const CapabilityInput& in : capability_.inputs)
    if (t.raw == in.symbol) return true;
  for (const CapabilityOutput& o : capability_.outputs)
    if (t.raw == o.symbol) return true;
  // Another capability's symbol, where a letter alone is no symbol's.
  return utf8_length(t.raw) >= 2 && index_.quantities.has_symbol(t.raw);
}

// "is tested", "are founded", "was measured": "is" and a participle after a
// value open the clause's verb; a participle that doubts the value
// ("is estimated", "was assumed") does not.
bool StatementShape::opens_predicate(std::size_t k) const {
  if (k + 1 >= tokens_.size() || !one_of(tokens_[k].text, kBe) || tokens_[k + 1].kind != TokenKind::word ||
      tokens_[k + 1].line_start)
    return false;
  // ("a curve of radius 400 m is to be set out", "is to carry 3 m3/s": what
  // is to be done with it, a verb after "to" and "be".)
  std::size_t v = k + 1;
  const auto word_at = [&](std::size_t j, std::string_view text) {
    return j < tokens_.size() && !tokens_[j].line_start && is_word(tokens_[j], text);
  };
  if (word_at(v, "to") && v + 1 < tokens_.size() && !tokens_[v + 1].line_start && tokens_[v + 1].kind == TokenKind::word) {
    if (!word_at(v + 1, "be")) return reads_as_verb(tokens_[v + 1].text);
    v += 2;
    if (v >= tokens_.size() || tokens_[v].line_start || tokens_[v].kind != TokenKind::word) return false;
    // (A verb whose participle is its own form: "set", "cut", "put".)
    if (!one_of(tokens_[v].text, kNoteWords) && reads_as_verb(tokens_[v].text)) return true;
  }
  const std::string& w = tokens_[v].text;
  if (one_of(w, kNoteWords) || one_of(w, kCorrections)) return false;
  return word_use(w).participle && reads_as_verb(w);
}

// Whether the words from `k` name a quantity by its whole name, an input
// or a result ("the critical depth", "the initial effective stress"), or
// another quantity by a word of one: a phrase of place after a value ("0.3
// m below the critical depth") then relates it to that quantity rather
// than saying where it is ("in a soil", "for the tank").
bool StatementShape::names_quantity(std::size_t k) const {
  if (k >= tokens_.size() || tokens_[k].line_start || !name_word(k)) return false;
  std::size_t e = k;
  while (e + 1 < tokens_.size() && !tokens_[e + 1].line_start && name_word(e + 1)) ++e;
  const NameRead r = read_words(k, e);
  return r.kind == NameRead::Kind::other ? r.shares : r.kind != NameRead::Kind::none && r.whole > 0;
}

// A word of a choice of the capability's ("square" of a footing's shape):
// a statement of its own, read wherever it stands.
bool StatementShape::choice_word(const Token& t) const {
  if (t.kind != TokenKind::word) return false;
  for (const CapabilityInput& in : capability_.inputs)
    for (const std::string& choice : in.choices)
      for (const std::string& w : phrase_words(choice))
        if (w == t.text) return true;
  return false;
}

// A word the capability names something with: an input's, a result's, or
// one of its name's.
bool StatementShape::known_word(std::size_t k) const {
  const std::vector<std::string>& forms = forms_at(k);
  return !forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
    if (title_words_.contains(f) || abbreviates_title(f)) return true;
    const auto has = [&](const QuantityNames& n) { return n.own.contains(f); };
    return std::any_of(inputs_.begin(), inputs_.end(), has) || std::any_of(outputs_.begin(), outputs_.end(), has);
  });
}

// A word some quantity of the model or a capability's title is named
// with, in every form of it.
bool StatementShape::model_word(std::size_t k) const {
  const std::vector<std::string>& forms = forms_at(k);
  return !forms.empty() &&
         std::all_of(forms.begin(), forms.end(), [&](const std::string& f) { return index_.quantities.knows(f); });
}

// Whether the words ending at `k` are those of a correction after a value
// (", later" of "1 yr, later 3 yr"), though one of them is a word of a
// name ("later time"): the number after them says that value again.
bool StatementShape::says_again(std::size_t k) const {
  std::size_t q = k;
  while (q > 0 && tokens_[q].kind == TokenKind::word && one_of(tokens_[q].text, kCorrections)) --q;
  if (q == k || tokens_[q].raw != "," || q == 0) return false;
  const Token& before = tokens_[q - 1];
  return is_value_token(before) || unit_of_value_before(q - 1);
}

// ", later 13 m", ", then 2.8 m", ", or rather 5 m": after the mark that
// ends a value, a word of time or of correction and a number of its own
// says the value again, otherwise; the first is no value of its input. So
// does a second number with no name of its own (", 140 kPa"): one input
// takes one value.
std::optional<Stray> StatementShape::correction_after(std::size_t mark) const {
  constexpr std::size_t kWordLimit = 2;
  if (tokens_[mark].raw != ",") return std::nullopt;
  std::size_t j = mark + 1;
  for (std::size_t words = 0; j < tokens_.size() && !tokens_[j].line_start && words < kWordLimit; ++j, ++words)
    if (tokens_[j].kind != TokenKind::word || !one_of(tokens_[j].text, kCorrections)) break;
  if (j >= tokens_.size() || tokens_[j].line_start) return std::nullopt;
  if (j == mark + 1) {
    if (tokens_[j].kind != TokenKind::number) return std::nullopt;
    const std::size_t end = value_end(j);
    if (names_an_input(name_after(end))) return std::nullopt;
    // ", minimum 15.2 kN/m3": a number written after a word of an input's
    // name (read with it as a bound) states that input, no correction.
    if (const std::size_t blank = tokens_[j].raw.find(' '); blank != std::string::npos) {
      const std::vector<Token> lead = tokenize_question(tokens_[j].raw.substr(0, blank));
      if (lead.size() == 1 && lead.front().kind == TokenKind::word) {
        const std::vector<std::string> forms = word_forms(lead.front());
        if (!forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
              return std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return n.own.contains(f); });
            }))
          return std::nullopt;
      }
    }
    return Stray{mark, end};
  }
  if (!is_value_token(tokens_[j])) return std::nullopt;
  return Stray{mark, value_end(j)};
}

// Whether "the" at `k` opens the subject of a clause: words, then a form
// of "be" before any value ("the water table heights above the base are").
bool StatementShape::opens_subject_clause(std::size_t k) const {
  constexpr std::size_t kSubjectLimit = 10;
  if (k >= tokens_.size() || !is_word(tokens_[k], "the") || tokens_[k].line_start) return false;
  for (std::size_t j = k + 1; j < tokens_.size() && j <= k + kSubjectLimit && !tokens_[j].line_start; ++j) {
    if (tokens_[j].kind != TokenKind::word) return false;
    if (one_of(tokens_[j].text, kBe)) return j > k + 1;
  }
  return false;
}

// After "and" or "with": another statement, or more of this one: a second
// value ("0.46 and 0.69"), or a value the words before it do not name ("and
// then 0.5 m", "with a tolerance of 0.1 m").
std::optional<Stray> StatementShape::stray_after_conjunction(std::size_t k) const {
  // "and the pressure at A is 400 kPa": a clause of its own, whatever it
  // names; so is "and carries 9 m3/s", a verb of its thing's.
  if (is_word(tokens_[k], "and") && opens_subject_clause(k + 1)) return std::nullopt;
  if (is_word(tokens_[k], "and") && k + 1 < tokens_.size() && !tokens_[k + 1].line_start && verb_opens_clause(k + 1))
    return std::nullopt;
  bool named = false;
  std::size_t j = k + 1;
  for (; j < tokens_.size() && !tokens_[j].line_start; ++j) {
    const Token& t = tokens_[j];
    if (is_value_token(t) || stops_clause(t) || ends_clause(t)) break;
    named = named || names_any(t) || names_next_statement(tokens_, tokens_.size(), j);
  }
  if (j >= tokens_.size() || tokens_[j].line_start || tokens_[j].kind != TokenKind::number)
    return std::nullopt;  // no value follows in the clause, or a list of its own
  if (named || name_before(j).names_quantity()) return std::nullopt;
  // "and a time of concentration of 25 min": the whole name of a quantity
  // of the model, another statement.
  // (Read over every word up to the value: "of" joins it.)
  if (const NameRead other = name_before(j);
      other.names_something() && (longest_model_name(other.first, other.last) >= 2 || longest_model_name(k + 1, j - 1) >= 2))
    return std::nullopt;
  // "3, 4.5, 7.9 and 3.2, 4.1, 8.7": a list of its own after a list, the
  // two side by side.
  const bool after_list = k >= 2 && tokens_[k - 1].kind == TokenKind::number && tokens_[k - 2].raw == ",";
  if (after_list && j + 2 < tokens_.size() && tokens_[j + 1].raw == "," && tokens_[j + 2].kind == TokenKind::number)
    return std::nullopt;
  const std::size_t last = value_end(j);
  // "and 2 end contractions": a value named by an input's name after it; a
  // result's name there ("and then 7 m coulomb passive thrust") is none.
  // Nor is a whole name of another quantity of the model there: "and 25 m
  // length" is a statement of its own.
  const NameRead after = name_after(last);
  if (names_an_input(after)) return std::nullopt;
  if (after.kind == NameRead::Kind::other && longest_model_name(after.first, after.last) >= 1) return std::nullopt;
  // "18.2 m at r1 = 12 m and 19.6 m at r2 = 60 m": a value said at the
  // place the next statement names, as the one before it was.
  if (last + 2 < tokens_.size() && !tokens_[last + 1].line_start && tokens_[last + 1].kind == TokenKind::word &&
      one_of(tokens_[last + 1].text, kNamePrepositions) && ends_at_next_statement(last + 2))
    return std::nullopt;
  return Stray{k, last};
}

// The last token of the value at `j`: its unit's, or a ratio's ("3:1",
// "1.5H : 1V", "1 in 50").
std::size_t StatementShape::value_end(std::size_t j) const {
  if (j < value_ends_.size() && value_ends_[j] != kNoValue) return value_ends_[j];
  const std::size_t end = value_end_read(j);
  if (j < value_ends_.size()) value_ends_[j] = end;
  return end;
}

std::size_t StatementShape::value_end_read(std::size_t j) const {
  if (is_value_token(tokens_[j])) {
    if (const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), j))
      return unit_opens_name(j + 1) ? j : j + unit->token_count;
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
  // ("0.92 H: 4 m": a symbol apart from the number, and a unit after the
  // next number where a ratio's second part would stand, names the next
  // statement.)
  if (part(j + 1) && tokens_[j + 1].spaced && !part(k + 2) && read_unit_after(tokens_, tokens_.size(), k + 1))
    return j;
  return part(k + 2) ? k + 2 : k + 1;
}

std::optional<Stray> StatementShape::stray_before(std::size_t value) const {
  constexpr std::size_t kLookLimit = 8;
  const std::size_t s = link_start(tokens_, value);
  // ("t1 (end of primary): 1.5 years": a note in brackets of the name.)
  if (s > 0 && tokens_[s - 1].raw == ")")
    if (const NameRead name = name_before(value); names_an_input(name) && name.last + 1 == s) return std::nullopt;
  for (std::size_t p = s, looked = 0; p-- > 0 && looked < kLookLimit; ++looked) {
    // A value before it, or its unit ("the s of 15 m3/s"), ends the scan;
    // so does a verb, which opens the value's own clause ("a sewer laid at
    // 1 in 300").
    if (stops_clause(tokens_[p]) || tokens_[p + 1].line_start || in_value(p)) return std::nullopt;
    if (tokens_[p].kind == TokenKind::word && is_verb_word(tokens_[p].text) && !known_word(p) && !model_word(p) &&
        p > 0 && tokens_[p - 1].kind == TokenKind::word && !is_stop_word(tokens_[p - 1].text) &&
        !names_any(tokens_[p - 1]))
      return std::nullopt;
    if (!names_any(tokens_[p])) continue;
    if (p + 1 >= s || where_taken(p + 1, s - 1)) return std::nullopt;
    return Stray{p + 1, s - 1};
  }
  return std::nullopt;
}

bool StatementShape::where_taken(std::size_t at, std::size_t last) const {
  if (last >= tokens_.size() || at >= last || !is_word(tokens_[at], "at")) return false;
  std::size_t j = at + 1;
  if (tokens_[j].kind == TokenKind::word && one_of(tokens_[j].text, kDeterminers)) ++j;
  if (j > last) return false;
  for (std::size_t k = j; k <= last; ++k) {
    if (tokens_[k].kind != TokenKind::word || tokens_[k].line_start || in_value(k)) return false;
    const std::vector<std::string>& forms = forms_at(k);
    if (forms.empty()) return false;
    for (const std::string& f : forms)
      if (knows_form(f) || names_->thing_words.contains(f) || index_.quantities.thing_word(f) ||
          index_.quantities.has_symbol(tokens_[k].raw))
        return false;
  }
  const std::string head = forms_at(last).back();
  return word_use(head).place && reads_as_noun(head);
}

// As stray_before, for a value its name follows: the words that open its
// phrase ("with a 5 % risk", "and 2 end contractions") stand where they
// may.
bool StatementShape::stray_before_value_first(std::size_t value) const {
  const std::optional<Stray> stray = stray_before(value);
  if (!stray) return false;
  // ("offsets taken at 10 m intervals": "at" opens its phrase.)
  if (value > 0 && is_word(tokens_[value - 1], "at") && opens_phrase(value)) return false;
  // "Peak runoff by the rational method for a 35 ha catchment": before the
  // phrase saying for what, the words of the capability's own name say
  // which question this is, no name of the value.
  std::size_t lead = stray->last;
  while (lead > stray->first && tokens_[lead].kind == TokenKind::word && one_of(tokens_[lead].text, kDeterminers)) --lead;
  // ("Green-Ampt infiltration after 2 h of ponding": so does one saying
  // when, named after the value.)
  const bool for_what = tokens_[lead].kind == TokenKind::word &&
                        (one_of(tokens_[lead].text, kPlaces) || tokens_[lead].text == "after");
  for (std::size_t k = stray->first; k <= stray->last; ++k) {
    const Token& t = tokens_[k];
    // ("over a 30 yr design life": a phrase saying for what opens it too.)
    const bool opens = t.kind == TokenKind::word &&
                       (one_of(t.text, kPhraseLeads) || one_of(t.text, kConjunctions) || one_of(t.text, kDeterminers) ||
                        one_of(t.text, kPlaces) || (for_what && k == lead) ||
                        (for_what && k < lead && (is_stop_word(t.text) || title_word(t))));
    if (!opens) return true;
  }
  return false;
}

bool StatementShape::unnamed(std::size_t value) const {
  const std::size_t s = link_start(tokens_, value);
  if (s == 0 || tokens_[s].line_start) return true;
  const Token& t = tokens_[s - 1];
  if (t.kind == TokenKind::symbol) return ends_clause(t) || t.raw == "(" || t.raw == "[" || t.raw == ":";
  if (is_value_token(t)) return true;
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

} // namespace zu

