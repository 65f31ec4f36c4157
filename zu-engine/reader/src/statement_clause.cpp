//===- statement_clause.cpp - Where a statement's clause begins and where its words end -----===//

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

bool StatementShape::converted_to(std::size_t k) const {
  std::size_t j = k;
  while (j > 0 && tokens_[j - 1].kind == TokenKind::word && !tokens_[j].line_start) {
    const std::string& w = tokens_[j - 1].text;
    if (w == "to" || w == "into") return true;
    if (!one_of(w, kDeterminers) && !title_words_.contains(w)) return false;
    --j;
  }
  return false;
}

bool StatementShape::telling_participle(std::size_t k) const {
  // "measured from the bank", "taken as", "given by the survey": a past
  // participle of knowing or telling before its preposition.
  if (k + 1 >= tokens_.size() || tokens_[k].kind != TokenKind::word || tokens_[k + 1].line_start ||
      tokens_[k + 1].kind != TokenKind::word)
    return false;
  const WordUse u = word_use(tokens_[k].text);
  if (!(u.telling && u.participle && !u.gerund)) return false;
  const std::string& next = tokens_[k + 1].text;
  return next == "as" || one_of(next, kNamePrepositions) || one_of(next, kPlaces);
}

bool StatementShape::ends_question(std::size_t k) const {
  // (The words of a name, two or more, and at most the mark that ends it.)
  std::size_t words = 0;
  for (std::size_t j = k; j < tokens_.size(); ++j) {
    if (j > k && tokens_[j].line_start) return false;
    if (tokens_[j].kind == TokenKind::word) {
      ++words;
      continue;
    }
    return j + 1 == tokens_.size() && (tokens_[j].raw == "." || tokens_[j].raw == "?") && words >= 2;
  }
  return words >= 2;
}

bool StatementShape::tail_ends(std::size_t k) const {
  if (k >= tokens_.size() || tokens_[k].line_start) return true;
  const Token& t = tokens_[k];
  if (t.kind == TokenKind::symbol) return opens_clause_mark(t) || ends_at_separator(k);
  if (is_value_token(t)) return true;
  if (t.kind != TokenKind::word) return true;
  if (one_of(t.text, kConjunctions) || t.text == "or" || t.text == "then" || one_of(t.text, kChoosingVerbs))
    return true;
  // ("of blows": a symbol of the capability's written as a word names its
  // quantity, whatever verb it spells.)
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c)
    if (const CapabilityInput& in = capability_.inputs[c]; t.raw == in.symbol || t.text == lower_text(in.symbol)) {
      // (Unless it opens the next statement: "b 3m q 100kPa", "PI chainage
      // 3420.5 m", "PVI station (m) = 820", its name's words between.)
      // ("Nc is 57.75", "PVI elevation is 120 m": linked by a verb, or
      // with the words of another input's name.)
      std::size_t j = k + 1;
      while (j < tokens_.size() && j <= k + 3 && !tokens_[j].line_start && (names(tokens_[j], c) || names_any(tokens_[j])))
        ++j;
      const bool linked = j < tokens_.size() && !tokens_[j].line_start &&
                          (tokens_[j].raw == "=" || tokens_[j].raw == ":" || one_of(tokens_[j].text, kBe));
      if (linked) ++j;
      // (Or a choice stated by its word: "position = centre".)
      return j < tokens_.size() && !tokens_[j].line_start &&
             (is_value_token(tokens_[j]) || (linked && tokens_[j].kind == TokenKind::word));
    }
  // The next statement, with its value ("of CN." names a quantity and
  // states nothing of it).
  const auto next_statement = [&](std::size_t at) {
    if (at >= tokens_.size() || !ends_at_next_statement(at)) return false;
    for (std::size_t j = at + 1; j < tokens_.size() && j <= at + 6 && !tokens_[j].line_start; ++j) {
      if (is_value_token(tokens_[j])) return true;
      if (tokens_[j].kind == TokenKind::symbol && tokens_[j].raw != "=" && tokens_[j].raw != ":") return false;
    }
    return false;
  };
  // (The question's own words after its last value, "... y=1.2m wetted
  // perimeter"; never a relation, "of H".)
  if (next_statement(k) || opens_predicate(k) || opens_subject_clause(k) ||
      (!one_of(t.text, kNamePrepositions) && (!names_any(t) || ends_question(k)) && ends_at_result_name(k)))
    return true;
  // "to y2 1.5 m", "to a +2% grade", "after 200 days": a preposition
  // before the next statement, or before a value of its own.
  if (one_of(t.text, kNamePrepositions) || one_of(t.text, kPlaces)) {
    if (k + 1 < tokens_.size() && is_value_token(tokens_[k + 1])) return true;
    if (next_statement(k + 1)) return true;
  }
  // A verb that opens a clause of its own ("15 m3/s flows in a channel",
  // "a wall 2.5 m high retaining sand"), never a participle saying how the
  // value was taken ("measured from the bank"), which the statement goes
  // on with.
  // (A past participle before a preposition only: "retaining" says nothing
  // of how it was known, and "retained sand" is the verb of a clause.)
  const WordUse u = word_use(t.text);
  if (telling_participle(k)) return false;
  if (u.is_verb() && u.verb_inflection && (u.gerund || !u.participle) && reads_as_verb(t.text)) return true;
  // "0.002 settled over the years": the past of a verb that tells nothing
  // of the value opens a clause of its own.
  if (u.is_verb() && u.verb_inflection && u.participle && !u.gerund && !u.telling && reads_as_verb(t.text)) return true;
  // "2.5 m high retaining sand": a verb's inflection before what it takes.
  if (u.is_verb() && u.verb_inflection && k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
      tokens_[k + 1].kind == TokenKind::word && !one_of(tokens_[k + 1].text, kNamePrepositions) &&
      !one_of(tokens_[k + 1].text, kPlaces) && !one_of(tokens_[k + 1].text, kConjunctions))
    return true;
  return verb_opens_clause(k);
}

std::optional<Stray> StatementShape::unaccounted_tail(std::size_t end, Accounting& a) const {
  bool circumstance = false;
  for (std::size_t k = end + 1; k < tokens_.size() && !tail_ends(k); ++k) {
    // "at the toe": where a value was taken.
    if (is_word(tokens_[k], "at")) {
      std::size_t last = k;
      while (last + 1 < tokens_.size() && !tail_ends(last + 1) && tokens_[last + 1].kind == TokenKind::word) ++last;
      if (last > k && where_taken(k, last)) {
        k = last;
        continue;
      }
    }
    // "from a survey line to an irregular boundary": the two ends of what
    // the values span, things of the capability both.
    if (is_word(tokens_[k], "from")) {
      const auto thing_phrase_end = [&](std::size_t from) -> std::optional<std::size_t> {
        std::size_t j = from;
        bool thing = false;
        for (; j < tokens_.size() && !tokens_[j].line_start && tokens_[j].kind == TokenKind::word &&
               !is_word(tokens_[j], "to") && !one_of(tokens_[j].text, kBe);
             ++j) {
          const std::vector<std::string>& forms = forms_at(j);
          if (forms.empty()) continue;
          const Fit fit = fit_word(inputs_[a.input], forms.back());
          if (fit == Fit::own || fit == Fit::capability || in_thing_phrase(j, inputs_[a.input])) thing = true;
          else if (!word_use(forms.back()).is_adjective() || index_.quantities.measures(forms.back())) return std::nullopt;
        }
        if (!thing || j == from) return std::nullopt;
        return j;
      };
      if (const std::optional<std::size_t> to = thing_phrase_end(k + 1); to && is_word(tokens_[*to], "to"))
        if (const std::optional<std::size_t> end = thing_phrase_end(*to + 1)) {
          k = *end - 1;
          continue;
        }
    }
    // "measured in the field", "given in the report", "settled over the
    // years": how and where the value was got, never a relation that
    // makes it another ("measured at 4 m from the left bank").
    if (telling_participle(k) && !noun_at(k)) {
      circumstance = true;
      continue;
    }
    if (circumstance && tokens_[k].kind == TokenKind::word) {
      static constexpr std::string_view kCircumstances[] = {"in", "on", "at", "by", "during", "over", "under", "with",
                                                            "through", "after", "before", "since", "for"};
      const std::vector<std::string>& forms = forms_at(k);
      const bool circumstantial =
          one_of(tokens_[k].text, kCircumstances) || one_of(tokens_[k].text, kDeterminers) ||
          (!forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
            const WordUse u = word_use(f);
            return facts(f).things == 0 && !index_.quantities.measures(f) &&
                   !inputs_[a.input].own.contains(f) && !names_->thing_parts.contains(f) &&
                   (u.is_noun() || u.is_adjective() || u.adverb != WordUse::kNone);
          }));
      if (circumstantial) continue;
    }
    circumstance = false;
    if (tokens_[k].text == "respectively") continue;
    // "5 % risk over a 30 yr design life": the span the value holds over,
    // another statement of the capability, which ends this one.
    if (tokens_[k].kind == TokenKind::word && (tokens_[k].text == "over" || tokens_[k].text == "during" ||
                                               tokens_[k].text == "within" || tokens_[k].text == "for")) {
      std::size_t v = k + 1;
      while (v < tokens_.size() && !tokens_[v].line_start && tokens_[v].kind == TokenKind::word &&
             one_of(tokens_[v].text, kDeterminers))
        ++v;
      if (v < tokens_.size() && !tokens_[v].line_start && is_value_token(tokens_[v])) {
        const NameRead span = name_of(v, value_end(v));
        if (names_an_input(span) &&
            std::none_of(span.inputs.begin(), span.inputs.end(), [&](std::size_t c) { return c == a.input; }))
          return std::nullopt;
      }
    }
    const bool ok = accounts_word(k, Side::tail, a);
    if (!ok) return Stray{k, k};
  }
  return std::nullopt;
}

std::size_t StatementShape::previous_statement_end(std::size_t p) const {
  const std::size_t v0 = in_value(p) ? value_of_[p] : p;
  std::size_t e = value_end(v0);
  if (measure_at(e + 1)) return thing_end(measure_end(e + 1));
  if (const NameRead after = name_after(e); after.names_something() && after.first == e + 1) return after.last;
  return e;
}

std::size_t StatementShape::statement_start(std::size_t first) const {
  constexpr std::size_t kClauseLimit = 40;
  std::size_t k = first;
  for (std::size_t steps = 0; k > 0 && steps < kClauseLimit; ++steps) {
    if (tokens_[k].line_start) return k;
    const std::size_t p = k - 1;
    const Token& t = tokens_[p];
    if (in_value(p) || is_value_token(t) ||
        (t.kind == TokenKind::word && is_cardinal_or_scale_word(t.text) && !one_of(t.text, kDeterminers) &&
         t.text != "one"))
      return std::min(first, previous_statement_end(p) + 1);
    if (t.kind == TokenKind::symbol) {
      // "a culvert under the road (6 m wide)": a value alone in brackets is
      // said of the phrase before them.
      if (t.raw == "(" && k == first && is_value_token(tokens_[k])) {
        k = p;
        continue;
      }
      if (opens_clause_mark(t) || ends_at_separator(p)) return k;
      k = p;
      continue;
    }
    if (t.kind == TokenKind::word &&
        (one_of(t.text, kConjunctions) || one_of(t.text, kChoosingVerbs) || t.text == "or" || t.text == "x"))
      return k;
    // "65 m^½/s at a ...": the last word of a unit written with signs.
    if (t.kind == TokenKind::word && p > 0 && tokens_[p - 1].kind == TokenKind::symbol && !t.spaced &&
        reads_as_unit(t.text))
      return k;
    // "an embankment crest approximated as a strip 6 m wide": a
    // participle and "as" say what the thing before is taken to be.
    if (is_word(t, "as") && p > 0 && tokens_[p - 1].kind == TokenKind::word &&
        word_use(tokens_[p - 1].text).participle && !tokens_[p].line_start)
      return k;
    k = p;
  }
  return k;
}

} // namespace zu
