//===- statement_pointers.cpp - The words that point back, and the things they stand for ----===//

#include "statement_shape.h"

#include <algorithm>
#include <string_view>
#include "char_class.h"
#include "statement_account_words.h"
#include "statement_words.h"
#include "zu/base/number_words.h"
#include "zu/base/utf8.h"
#include "zu/reader/lexicon.h"
#include "zu/reader/unit_names.h"
#include "zu/reader/vocabulary.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"
#include "written_labels.h"

namespace zu {

using namespace statement_words;

bool StatementShape::noun_at(std::size_t k) const {
  if (k >= tokens_.size() || tokens_[k].kind != TokenKind::word || in_value(k)) return false;
  const std::string w = without_apostrophes(tokens_[k].text);
  if (is_stop_word(w) || one_of(w, kDeterminers)) return false;
  const std::vector<std::string>& forms = forms_at(k);
  if (forms.empty()) return false;
  // The noun a phrase ends on: a thing of the capability or of the model,
  // or a noun of the world ("crane", "sketch"); never a word of a
  // quantity, a unit, a generic word or a part or place of a thing
  // ("depth", "surface", "value").
  const std::string& f = forms.back();
  if (facts(f).things != 0) return true;
  // ("slope" of a channel's bed slope: what an input measures here, though
  // a thing of another capability.)
  if (std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& q) { return q.measure.contains(f); }))
    return false;
  if (index_.quantities.names_thing(f)) return true;
  // ("carries", "adds", "run": the verb of a clause, where it reads so.)
  const std::string written = without_apostrophes(tokens_[k].text);
  const WordUse as_written = word_use(written);
  if (reads_as_verb(written) || (as_written.verb_inflection && !reads_as_noun(written))) return false;
  const WordUse u = word_use(f);
  if (!u.is_noun()) return false;
  if (index_.quantities.knows(f) || knows_form(f) || is_generic_or_list_word(f) || u.place ||
      names_->thing_parts.contains(f) || reads_as_unit(f) || u.substance || is_cardinal_or_scale_word(f))
    return false;
  return true;
}

std::size_t StatementShape::sentence_start(std::size_t k) const {
  std::size_t s = std::min(k, tokens_.size());
  while (s > 0 && !(s < tokens_.size() && tokens_[s].line_start) && !is_sentence_mark(tokens_[s - 1])) --s;
  return s;
}

std::vector<std::size_t> StatementShape::things_before(std::size_t k) const {
  std::vector<std::size_t> out;
  const std::size_t from = sentence_start(k);
  for (std::size_t j = from; j < k; ++j)
    if (noun_at(j)) out.push_back(j);
  // Said first in its sentence ("It is 3 m wide."): the things of the one
  // before, or of the one before that where that one only points back too
  // ("The soil has ... It has ... The void ratio of it is ...").
  constexpr std::size_t kSentencesBack = 6;
  for (std::size_t back = 0, to = from; out.empty() && to > 0 && back < kSentencesBack; ++back) {
    const std::size_t before = sentence_start(to - 1);
    bool points = false;
    for (std::size_t j = before; j + 1 < to; ++j) {
      if (noun_at(j)) out.push_back(j);
      points = points || (tokens_[j].kind == TokenKind::word && one_of(tokens_[j].text, kPersonalPointers));
    }
    if (!points) break;
    to = before;
  }
  return out;
}

std::optional<Stray> StatementShape::antecedent(std::size_t pointer) const {
  if (pointer == 0 || tokens_[pointer].line_start) return std::nullopt;
  std::size_t end = pointer;
  if (tokens_[end - 1].raw == ",") {
    --end;
    if (end == 0 || tokens_[end].line_start) return std::nullopt;
  }
  std::size_t first = end;
  while (first > 0 && !tokens_[first].line_start && tokens_[first - 1].kind == TokenKind::word &&
         !one_of(tokens_[first - 1].text, kDeterminers) && !is_stop_word(tokens_[first - 1].text) && !in_value(first - 1))
    --first;
  if (first == end) return std::nullopt;
  return Stray{first, end - 1};
}

bool StatementShape::another_of_kind(std::size_t k, std::size_t input) const {
  const QuantityNames& n = inputs_[input];
  const std::vector<std::string>& forms = forms_at(k);
  if (forms.empty()) return false;
  const std::string& form = forms.back();
  // Contrasted: "Unlike the outlet pipe, ...".
  for (std::size_t j = k, steps = 0; j-- > 0 && steps < 4; ++steps) {
    if (tokens_[j + 1].line_start || tokens_[j].kind != TokenKind::word) break;
    if (tokens_[j].text == "unlike") return true;
  }
  if (n.thing < 0 || static_cast<std::size_t>(n.thing) >= names_->things.size()) return false;
  const std::vector<std::vector<std::string>>& phrases = names_->things[static_cast<std::size_t>(n.thing)].phrases;
  const std::string primary = phrases.empty() || phrases.front().empty() ? std::string() : phrases.front().back();
  // Another noun of the same kind in the sentence, with a verb between
  // them: "The drain, whose width is 2 m, joins the channel" names two.
  const std::size_t from = sentence_start(k);
  for (std::size_t j = from; j < tokens_.size(); ++j) {
    if (j > from && (tokens_[j].line_start || is_sentence_mark(tokens_[j - 1]))) break;
    if (j == k || !noun_at(j)) continue;
    const std::vector<std::string>& other = forms_at(j);
    if (other.empty() || other.back() == form || fit_word(n, other.back()) != Fit::own) continue;
    // (A verb between them, or a preposition that places one by the
    // other: "joins", "lies next to", "beside", "under".)
    static constexpr std::string_view kBeside[] = {"beside", "along", "alongside", "under", "beneath", "near",
                                                   "next", "behind", "across", "into", "above", "below", "over"};
    bool related = false;
    for (std::size_t v = std::min(j, k) + 1; v < std::max(j, k) && !related; ++v) {
      const Token& t = tokens_[v];
      related = t.kind == TokenKind::word && !one_of(t.text, kBe) && !one_of(t.text, kJoining) &&
                !one_of(t.text, kHave) && !word_use(t.text).telling &&
                (one_of(t.text, kBeside) || (is_verb_word(t.text) && !index_.quantities.knows(t.text)));
    }
    if (!related) continue;
    if (form != primary || other.back() == primary) return true;
  }
  return false;
}

bool StatementShape::accounts_pointer(std::size_t k, std::size_t input, bool of_capability) const {
  const QuantityNames& n = inputs_[input];
  const std::string& w = tokens_[k].text;
  const auto own_at = [&](std::size_t j) {
    const std::vector<std::string>& forms = forms_at(j);
    if (of_capability && !forms.empty() && fit_word(n, forms.back()) == Fit::capability) return true;
    const bool own = !forms.empty() && fit_word(n, forms.back()) == Fit::own;
    const bool kin = own && another_of_kind(j, input);
    return own && !kin;
  };
  if (one_of(w, kRelativePointers)) {
    const std::optional<Stray> phrase = antecedent(k);
    if (!phrase) return w == "which" || w == "that";  // a question's "which", a clause's "that"
    // The phrase it stands for: its things the input's own, its other
    // words the input's too ("the discharge, which is ...").
    Accounting words;
    words.input = input;
    words.start = phrase->first;
    words.name_first = phrase->first;
    // ("curve number which is 80": the input's own name is its.)
    const auto named = [&](std::size_t j) {
      const std::vector<std::string>& forms = forms_at(j);
      return !forms.empty() &&
             std::all_of(forms.begin(), forms.end(), [&](const std::string& f) { return n.own.contains(f); });
    };
    for (std::size_t j = phrase->first; j <= phrase->last; ++j) {
      if (noun_at(j) && !named(j)) {
        if (!own_at(j)) return false;
      } else if (!accounts_word(j, Side::head, words)) {
        return false;
      }
    }
    return true;
  }
  // A determiner before its noun ("this canal", "that pipe"): the noun says.
  if ((w == "this" || w == "that" || w == "these" || w == "those") && k + 1 < tokens_.size() &&
      !tokens_[k + 1].line_start && tokens_[k + 1].kind == TokenKind::word && !is_stop_word(tokens_[k + 1].text) &&
      !one_of(tokens_[k + 1].text, kBe))
    return true;
  // "It", "its": the subject of the clause before, the first thing named in
  // its sentence ("A footpath runs along the channel; its width ..." is the
  // footpath's).
  const std::vector<std::size_t> things = things_before(k);
  if (things.empty()) return false;
  // "The soil in front of a wall is in contact with it": after a verb or a
  // preposition of the clause its subject opens, "it" is never that
  // subject (that would be "itself"), but the thing named last before it.
  if ((w == "it" || w == "them") && k > 0 && things.size() >= 2 && things.front() >= sentence_start(k) &&
      tokens_[k - 1].kind == TokenKind::word &&
      (one_of(tokens_[k - 1].text, kNamePrepositions) || one_of(tokens_[k - 1].text, kPlaces) ||
       one_of(tokens_[k - 1].text, kTailRelations) || (is_verb_word(tokens_[k - 1].text) && !one_of(tokens_[k - 1].text, kBe))))
    return own_at(things.back());
  return own_at(things.front());
}

std::optional<StatementShape::InTurn> StatementShape::in_turn(std::size_t value) const {
  if (value >= in_turn_.size()) return std::nullopt;
  if (!in_turn_[value]) in_turn_[value] = in_turn_read(value);
  return *in_turn_[value];
}

std::optional<StatementShape::InTurn> StatementShape::in_turn_read(std::size_t value) const {
  constexpr std::size_t kMostInTurn = 6;
  if (value >= tokens_.size() || tokens_[value].kind != TokenKind::number) return std::nullopt;
  // The values joined by "," and "and" around this one.
  const auto next_value = [&](std::size_t v) -> std::optional<std::size_t> {
    std::size_t j = value_end(v) + 1;
    if (j < tokens_.size() && tokens_[j].raw == ",") ++j;
    if (j < tokens_.size() && is_word(tokens_[j], "and")) ++j;
    if (j == value_end(v) + 1 || j >= tokens_.size() || tokens_[j].line_start || tokens_[j].kind != TokenKind::number)
      return std::nullopt;
    return j;
  };
  std::size_t first = value;
  for (std::size_t steps = 0; steps < kMostInTurn; ++steps) {
    // (Back to the value before: its end right before the joining words.)
    std::size_t j = first;
    if (j == 0 || tokens_[j].line_start) break;
    --j;
    if (is_word(tokens_[j], "and") && j > 0) --j;
    if (tokens_[j].raw == "," && j > 0) --j;
    const std::size_t prior = in_value(j) ? value_of_[j] : j;
    if (prior >= first || tokens_[prior].kind != TokenKind::number || next_value(prior) != first) break;
    first = prior;
  }
  std::vector<std::size_t> values{first};
  while (values.size() < kMostInTurn)
    if (const std::optional<std::size_t> v = next_value(values.back())) values.push_back(*v);
    else break;
  if (values.size() < 2) return std::nullopt;
  const auto at = std::find(values.begin(), values.end(), value);
  if (at == values.end()) return std::nullopt;
  const std::size_t index = static_cast<std::size_t>(at - values.begin());
  InTurn turn;
  std::size_t last = value_end(values.back());
  if (measure_at(last + 1)) {
    turn.measure = last + 1;
    last = measure_end(last + 1);
  }
  if (last + 1 < tokens_.size() && is_word(tokens_[last + 1], "respectively")) ++last;
  turn.last = last;
  // Before the first value: its link, a name and "have", then the things
  // in turn ("the channel and the culvert are", "X and Y have widths of").
  std::size_t s = link_start(tokens_, first);
  if (s == first && turn.measure == 0) return std::nullopt;
  if (s >= 1 && turn.measure == 0) {
    std::size_t h = s;
    while (h > 0 && !tokens_[h].line_start && tokens_[h - 1].kind == TokenKind::word &&
           !one_of(tokens_[h - 1].text, kHave) && h + 4 > s)
      --h;
    if (h == 0 || !one_of(tokens_[h - 1].text, kHave)) return std::nullopt;
    s = h - 1;
  }
  if (s == 0 || tokens_[s].line_start) return std::nullopt;
  std::vector<Stray> things;
  std::size_t end = s;  // past the last thing's phrase
  for (std::size_t steps = 0; steps < kMostInTurn && end > 0; ++steps) {
    std::size_t b = end;
    while (b > 0 && !tokens_[b].line_start && tokens_[b - 1].kind == TokenKind::word &&
           !is_word(tokens_[b - 1], "and") && !one_of(tokens_[b - 1].text, kConjunctions) && !in_value(b - 1))
      --b;
    if (b == end) break;
    things.insert(things.begin(), Stray{b, end - 1});
    if (b == 0 || tokens_[b].line_start) break;
    if (is_word(tokens_[b - 1], "and") || tokens_[b - 1].raw == ",") {
      end = b - 1;
      if (end > 0 && tokens_[end].raw == "," && is_word(tokens_[end - 1], "and")) --end;
      if (end > 0 && is_word(tokens_[end], "and") && tokens_[end - 1].raw == ",") --end;
      continue;
    }
    break;
  }
  if (things.size() != values.size()) return std::nullopt;
  // Each a thing: a noun of one ends every phrase.
  for (const Stray& th : things)
    if (!noun_at(th.last)) return std::nullopt;
  turn.thing = things[index];
  turn.first = things.front().first;
  return turn;
}

} // namespace zu
