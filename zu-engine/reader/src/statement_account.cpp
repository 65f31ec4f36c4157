//===- statement_account.cpp - Every word of a statement accounted for by its input --===//
//
// A value lands on an input only where every word of its statement is
// accounted for by that input. The statement's words run from where its
// clause begins (a clause mark, a conjunction, the end of the statement
// before it) to where it ends, and on to the end of its clause. A word is
// the input's when it is a word of one of its names or of a name the model
// gives the same quantity elsewhere; its thing, another name of it or a
// kind of it; a part or place of that thing where the input is taken; what
// the thing holds; a word the model data says keeps its meaning; a word
// that only says how the value stands or was got; a link, a unit, a
// determiner or a preposition joining these; a word of the capability's
// title; the verb of the clause; the asked result or another statement's
// name before a preposition that opens this one; a word that points back
// to the input's own thing. Any other word - another thing, a word of a
// quantity the input is not, a pointer back to another thing, a relation
// after the value, a label - keeps the value off, and the doubt names it.
// The rule is closed: a word the reader does not know is never let pass.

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

bool StatementShape::accounts_verb(std::size_t k, const Accounting& a) const {
  const std::size_t input = a.input, start = a.start;
  const Token& t = tokens_[k];
  const WordUse u = word_use(without_apostrophes(t.text));
  if (!u.is_verb() || one_of(t.text, kNoteWords) || one_of(t.text, kTurning) || one_of(t.text, kCorrections))
    return false;
  if (!(is_verb_word(t.text) || u.verb_inflection || reads_as_verb(t.text))) return false;
  // "a building": after a determiner, or a thing of its own, a noun; so
  // is a bare lemma English uses more otherwise ("the wall back"), except
  // as an order that opens its clause.
  // ("A weir measures a head", "a jump forms in a channel", "5 m^3/s
  // flows in": an inflected word before a determiner, or after a thing or
  // a value and before a word of place, is the verb, though English has
  // the noun too.)
  const bool next_word = k + 1 < tokens_.size() && !tokens_[k + 1].line_start && tokens_[k + 1].kind == TokenKind::word;
  const bool before_determiner =
      u.verb_inflection && next_word &&
      (one_of(tokens_[k + 1].text, kDeterminers) ||
       (((k > start && tokens_[k - 1].kind == TokenKind::word &&
          (noun_at(k - 1) || word_use(tokens_[k - 1].text).is_noun())) ||
         (k > 0 && !tokens_[k].line_start && (in_value(k - 1) || is_value_token(tokens_[k - 1])))) &&
        (one_of(tokens_[k + 1].text, kPlaces) || one_of(tokens_[k + 1].text, kTailRelations))));
  if ((noun_at(k) && !before_determiner) ||
      (k > 0 && tokens_[k - 1].kind == TokenKind::word && one_of(tokens_[k - 1].text, kDeterminers)))
    return false;
  if (!(u.verb_inflection || reads_as_verb(t.text) || k == start)) return false;
  // A participle right before a word of the input's name says which one it
  // is, as an adjective does ("closing head"): no verb there.
  const QuantityNames& named = inputs_[input];
  if (u.participle && k + 1 < tokens_.size() && !tokens_[k + 1].line_start && tokens_[k + 1].kind == TokenKind::word) {
    const std::vector<std::string>& next = forms_at(k + 1);
    if (!next.empty() && std::all_of(next.begin(), next.end(), [&](const std::string& f) {
          return named.own.contains(f) || named.kept.contains(f);
        }))
      return false;
    if (tokens_[k + 1].raw == capability_.inputs[input].symbol) return false;
  }
  // Its subject, where the clause has one before it: a thing of the
  // capability, never another ("the road carries"); or, after a word that
  // asks, the result asked ("what return period gives 5 % risk").
  const QuantityNames& n = inputs_[input];
  const auto asked = [&](const std::vector<std::string>& forms) {
    return a.asking && !forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return std::any_of(outputs_.begin(), outputs_.end(), [&](const QuantityNames& o) { return o.own.contains(f); });
    });
  };
  for (std::size_t j = k; j-- > start;) {
    if (!noun_at(j)) continue;
    if (asked(forms_at(j))) return true;
    for (const std::string& f : forms_at(j)) {
      const Fit fit = fit_word(n, f);
      if (fit == Fit::other) return false;
      if (fit == Fit::own && another_of_kind(j, input)) return false;
    }
    return true;
  }
  return true;
}

bool StatementShape::abbreviates(const std::string& form) const {
  // "rect", "trap", "circ": the first letters of a word of the title;
  // "ftg", "sq": a word English does not know whose letters, in order,
  // spell a title word's from its first.
  if (abbreviates_title(form)) return true;
  if (form.size() < 2 || form.size() > 4 || word_use(form).known() || index_.quantities.knows(form)) return false;
  if (!std::all_of(form.begin(), form.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
  const auto spelled = [&](std::string_view word) {
    if (word.size() <= form.size() || word.front() != form.front()) return false;
    std::size_t at = 0;
    for (char c : word)
      if (at < form.size() && c == form[at]) ++at;
    return at == form.size();
  };
  for (const std::string& w : title_words_)
    if (spelled(w)) return true;
  for (const std::string& w : names_->thing_words)
    if (spelled(w)) return true;
  for (const CapabilityInput& in : capability_.inputs)
    for (const std::string& choice : in.choices)
      if (spelled(choice)) return true;
  return false;
}

bool StatementShape::accounts_form(const std::string& form, Side side, const Accounting& a) const {
  const QuantityNames& n = inputs_[a.input];
  if (n.own.contains(form) || n.kept.contains(form) || a.alike.contains(form)) return true;
  // "sectional" of "cross-sectional area": the noun an adjective of
  // relation pertains to.
  if (const std::string_view noun = pertained_noun(form); !noun.empty() && n.own.contains(noun)) return true;
  // A place its meaning names by a word English says it is a kind of
  // ("base" for "bottom").
  for (std::string_view p : places_of(form))
    if (n.places.contains(p)) return true;
  if (n.holds.contains(form)) return true;
  // "3 m wide", "150 mm long": the measure word of what it measures.
  for (const Measure& m : kMeasures)
    if (m.word == form)
      for (std::string_view name : m.names)
        if (!name.empty() && (n.measure.contains(name) || n.own.contains(name))) return true;
  if (title_words_.contains(form) || abbreviates(form)) return true;
  // (A part of its thing its meaning does not name makes another quantity:
  // "the base friction angle" is no wall friction angle.)
  const Fit fit = fit_word(n, form);
  if (fit == Fit::own) return true;
  // ("the flood discharge": when the value is met, though another
  // capability's thing.)
  if (one_of(form, kPeriodic) && !facts(form).result) return true;
  if (fit == Fit::other) return false;
  // (Never a part of a compound: the "free" of "free-surface".)
  // (A gerund says which one, as "the closing error", unless it follows
  // the input's name: accounts_word.)
  const bool state = facts(form).state && !word_use(form).gerund;
  if (state && !a.compound) return true;
  // "duration of pumping", "preconsolidation pressure": a measure the
  // model names quantities of its kind with stands for its own.
  const std::string& kind = capability_.inputs[a.input].kind;
  if (a.event && index_.quantities.measures_kind(form, kind)) return true;
  if (a.kind_named && index_.quantities.names_kind_alike(form, kind)) return true;
  // "benchmark RL": the first letters of its name; "HW C": of the parts of
  // a compound of it ("Hazen-Williams").
  if (!word_use(form).known() && spells_initials(form, a.input)) return true;
  if (form.size() >= 2 && !word_use(form).known())
    for (const Token& m : tokenize_question(capability_.inputs[a.input].meaning)) {
      if (m.kind != TokenKind::word || m.text.find('-') == std::string::npos) continue;
      std::string initials;
      for (std::size_t at = 0; at < m.text.size(); at = m.text.find('-', at) + 1) {
        initials += m.text[at];
        if (m.text.find('-', at) == std::string::npos) break;
      }
      if (initials == form) return true;
    }
  // "uniform", "total": a word that says which one a quantity is and
  // makes no other quantity of the model with its words.
  // "uniform", "total": a word that says which one a quantity is, which
  // the model writes before what this input measures, and which makes no
  // other quantity of the model with its words ("closing", "residual" do).
  if (only_qualifies(n, form, a.forms) && a.before_own &&
      std::any_of(n.measure.begin(), n.measure.end(), [&](const std::string& m) {
        WordSet measured;
        measured.insert(m);
        return index_.quantities.written_with(form, measured);
      }))
    return true;
  // A generic word or a word of how values are taken ("sample", "design",
  // "annual").
  if (facts(form).modifier && !facts(form).result && !(facts(form).state && (a.compound || !state))) return true;
  // A thing of the capability that is not the input's: the clause's
  // subject or object beside it ("the wall retains a backfill with ..."),
  // never what follows the value ("3 m for the wall").
  if (fit == Fit::capability) return side == Side::head;
  // "a rough vertical back", "an urban catchment", "parallel to the
  // slope": an adjective no quantity of the model is named with.
  if (side == Side::head && !a.compound && describes(form)) return true;
  return false;
}

bool StatementShape::describes(const std::string& form) const {
  if (form.empty() || form.front() == '\x01' || utf8_length(form) < 3) return false;
  const WordUse u = word_use(form);
  // (Never an adjective of relation, which names a kind as a noun does:
  // "residual".)
  return u.is_adjective() && !u.relational && !reads_as_noun(form) && !reads_as_verb(form) &&
         !index_.quantities.knows(form) && !knows_form(form) && !index_.quantities.thing_word(form);
}

namespace {

// "Δσ" as "ds", "γsub" as "gsub": a word with Greek letters, each by the
// first Latin letter of its name; empty for a word with none.
std::string spelled_in_latin(const Token& t) {
  std::string spelled;
  const std::string s = without_apostrophes(t.text);
  bool greek = false;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      spelled += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::optional<std::string_view> name = i + 2 <= s.size() ? greek_letter_name(s.substr(i, 2)) : std::nullopt;
    if (!name || name->empty()) return {};
    spelled += name->front();
    greek = true;
    i += 2;
  }
  return greek ? spelled : std::string();
}

} // namespace

bool StatementShape::spells_symbol(const Token& t, std::size_t input) const {
  const std::string spelled = spelled_in_latin(t);
  return !spelled.empty() && spelled == lower_text(capability_.inputs[input].symbol);
}

bool StatementShape::in_thing_phrase(std::size_t k, const QuantityNames& n) const {
  // "car park", "failure plane": a word of a thing's name of two words or
  // more, written whole around it.
  const std::vector<std::string>& here = forms_at(k);
  if (here.size() != 1) return false;
  for (const ThingNames& thing : names_->things)
    for (const std::vector<std::string>& phrase : thing.phrases) {
      if (phrase.size() < 2) continue;
      for (std::size_t at = 0; at < phrase.size(); ++at) {
        if (phrase[at] != here.front() || at > k) continue;
        const std::size_t from = k - at;
        bool whole = from + phrase.size() <= tokens_.size();
        for (std::size_t i = 0; whole && i < phrase.size(); ++i) {
          const std::vector<std::string>& f = forms_at(from + i);
          whole = f.size() == 1 && f.front() == phrase[i];
        }
        if (whole) {
          const std::vector<std::string> head{phrase.back()};
          return fit_forms(n, head) != Fit::other;
        }
      }
    }
  return false;
}

bool StatementShape::context_word(std::size_t k, const Accounting& a) const {
  // Before the statement's own words, the name of the asked result or of
  // another statement of the capability, a preposition between it and this
  // one: "peak runoff from a 25 ha catchment", "Drawdowns in an
  // observation well 50 m away", "Rankine Ka for phi = 36".
  if (k >= a.name_first) return false;
  const Token& t = tokens_[k];
  for (const std::string& f : word_forms(t))
    if (fit_word(inputs_[a.input], f) == Fit::other) return false;
  bool known = known_word(k) || choice_word(t);
  if (!known)
    if (const std::optional<std::string> measure = letter_measure(t)) known = knows_form(*measure);
  if (!known)
    if (const std::string spelled = spelled_in_latin(t); !spelled.empty())
      for (const CapabilityOutput& o : capability_.outputs) known = known || lower_text(o.symbol).starts_with(spelled);
  if (!known)
    for (const CapabilityOutput& o : capability_.outputs) known = known || t.raw == o.symbol;
  if (!known)
    for (const CapabilityInput& in : capability_.inputs) known = known || t.raw == in.symbol;
  if (!known) return false;
  for (std::size_t j = k + 1; j < a.name_first; ++j)
    if (tokens_[j].kind == TokenKind::word && (one_of(tokens_[j].text, kNamePrepositions) ||
                                               one_of(tokens_[j].text, kPlaces) || one_of(tokens_[j].text, kHave)))
      return true;
  return false;
}

bool StatementShape::accounts_word(std::size_t k, Side side, Accounting& a) const {
  const Token& t = tokens_[k];
  const QuantityNames& n = inputs_[a.input];
  if (t.kind == TokenKind::symbol) return one_of(t.raw, kJoiningMarks);
  if (t.kind != TokenKind::word) return t.kind == TokenKind::number && n.own.contains(t.text);
  const std::string w = without_apostrophes(t.text);
  // The input's symbol, in any case or by its letter's name.
  const std::string& symbol = capability_.inputs[a.input].symbol;
  if (t.raw == symbol || t.text == lower_text(symbol) || spells_symbol(t, a.input)) return true;
  if (in_thing_phrase(k, n)) return true;
  // "σ'v at the top of the clay": a Greek letter most quantities so
  // written measure with its word ("stress").
  if (const std::optional<std::string> measure = letter_measure(t); measure && n.own.contains(*measure)) return true;
  // (After the relation its meaning writes, where it is measured from: a
  // thing of the capability, "2 m below its corner".)
  if (one_of(w, kRelativePointers) || one_of(w, kPersonalPointers))
    return accounts_pointer(k, a.input, side == Side::tail && a.related);
  if (side == Side::head) {
    if (one_of(w, kJoining) || one_of(w, kDeterminers)) return true;
    if (one_of(w, kNamePrepositions) || one_of(w, kPlaces) || one_of(w, kPositions)) return true;
    if (one_of(w, kAsking) || is_question_verb(w) || one_of(w, kSettingVerbs) || one_of(w, kChoosingVerbs) ||
        one_of(w, kHeadings) || one_of(w, kCourtesy)) {
      a.asking = a.asking || one_of(w, kAsking) || is_question_verb(w);
      return true;
    }
    // "a 300 mm main and two 150 mm ones": a number's word.
    if (is_cardinal_or_scale_word(w)) return true;
  } else {
    if (one_of(w, kDeterminers) || one_of(w, kCourtesy) || w == "all" || w == "both" || w == "every") return true;
    if (one_of(w, kTailRelations) || one_of(w, kRelations)) {
      // The relation the input's own meaning writes: "head over the
      // crest", "depth below the surface", "distance from the pumped well";
      // what follows it names where it is measured from, a thing of the
      // capability or a part of one ("below the centre of the tank").
      for (const Token& m : tokenize_question(capability_.inputs[a.input].meaning))
        if (m.kind == TokenKind::word && (m.text == w || same_relation(m.text, w))) {
          a.related = true;
          return true;
        }
      if (!one_of(w, kTailPlaces)) return false;
    }
    if (one_of(w, kTailPlaces)) {
      // "in a soil", "to the soil": a thing of the capability after a word
      // of place says where the input's thing stands; "to a Chezy C": the
      // result asked.
      return true;
    }
  }
  // (A word that says which one a quantity is stands right before a word
  // of its own: "the total head loss", never "the depth at critical flow".)
  // (Before the input's own words up to what it measures: "the total
  // head loss", "a uniform initial excess pore pressure".)
  a.before_own = false;
  for (std::size_t j = k + 1; j < tokens_.size() && !tokens_[j].line_start && tokens_[j].kind == TokenKind::word; ++j) {
    const std::vector<std::string>& next = forms_at(j);
    if (next.empty() || !std::all_of(next.begin(), next.end(), [&](const std::string& f) { return n.own.contains(f); }))
      break;
    if (std::any_of(next.begin(), next.end(), [&](const std::string& f) { return n.measure.contains(f); })) {
      a.before_own = true;
      break;
    }
  }
  // "the initial head reading": a gerund of knowing after the input's own
  // words names the observation of it.
  if (k > 0 && word_use(w).gerund && facts(w).state && tokens_[k - 1].kind == TokenKind::word &&
      !tokens_[k].line_start) {
    const std::vector<std::string>& before = forms_at(k - 1);
    if (!before.empty() && std::all_of(before.begin(), before.end(), [&](const std::string& f) { return n.own.contains(f); }))
      return true;
  }
  // "Wall–soil": the parts of a compound joined by a dash of any kind.
  std::vector<std::string> forms = word_forms(t);
  if (t.raw.find("\u2013") != std::string::npos || t.raw.find("\u2014") != std::string::npos) {
    forms.clear();
    std::string part;
    for (std::size_t i = 0; i <= t.text.size(); ++i) {
      const bool dash = i + 3 <= t.text.size() && (t.text.compare(i, 3, "\u2013") == 0 || t.text.compare(i, 3, "\u2014") == 0);
      if (i == t.text.size() || dash) {
        Token p = t;
        p.text = part;
        p.raw = part;
        for (std::string& f : word_forms(p)) forms.push_back(std::move(f));
        part.clear();
        if (dash) i += 2;
        continue;
      }
      part += t.text[i];
    }
  }
  // "not", "than", "about": no word of a name; a verb only, where its
  // subject lets it ("what return period gives 5 % risk").
  if (forms.empty()) return side == Side::head && accounts_verb(k, a);
  a.compound = forms.size() > 1;
  bool all = true;
  for (const std::string& f : forms) {
    bool ok = accounts_form(f, side, a);
    // After a word of place: a thing of the capability says where the
    // input's own thing stands ("in a soil with c = 10 kPa").
    if (!ok && side == Side::tail && (fit_word(n, f) == Fit::capability || names_->thing_parts.contains(f)) && k > 0) {
      // (Back through the phrase: "on the ground surface", "in the side of
      // a tank".)
      for (std::size_t j = k; j-- > 0;) {
        if (tokens_[j].kind != TokenKind::word) break;
        if (one_of(tokens_[j].text, kDeterminers)) continue;
        if (is_word(tokens_[j], "of") && j > 0 && tokens_[j - 1].kind == TokenKind::word &&
            names_->thing_parts.contains(without_apostrophes(tokens_[j - 1].text)))
          continue;
        const std::vector<std::string>& before = forms_at(j);
        if (!before.empty() && (fit_word(n, before.back()) != Fit::other || names_->thing_parts.contains(before.back())) &&
            !one_of(tokens_[j].text, kNamePrepositions) && !one_of(tokens_[j].text, kPlaces))
          continue;
        // ("for a tank?": what the whole question is for, at its end.)
        const bool last_words = k + 1 >= tokens_.size() || tokens_[k + 1].line_start ||
                                ((tokens_[k + 1].raw == "?" || tokens_[k + 1].raw == ".") &&
                                 (k + 2 >= tokens_.size() || tokens_[k + 2].line_start));
        ok = one_of(tokens_[j].text, kLocative) || (tokens_[j].text == "for" && last_words);
        break;
      }
    }
    // After the relation its meaning writes: where it is measured from.
    if (!ok && side == Side::tail && a.related)
      ok = fit_word(n, f) == Fit::capability || names_->thing_parts.contains(f) || title_words_.contains(f);
    // After the value, the asked result: "convert Manning n 0.014 to a
    // Chezy C".
    if (!ok && side == Side::tail && converted_to(k))
      ok = std::any_of(outputs_.begin(), outputs_.end(), [&](const QuantityNames& o) { return o.own.contains(f); });
    all = all && ok;
  }
  if (all) return true;
  if (side == Side::tail) {
    if (t.raw.size() <= 3 && converted_to(k))
      for (const CapabilityOutput& o : capability_.outputs)
        if (t.raw == o.symbol) return true;
    return false;
  }
  // "an orifice in the side of a tank runs under a head": a part of a
  // thing of the capability, said with that thing, says where another
  // stands.
  if (forms.size() == 1 && names_->thing_parts.contains(forms.back()) && k + 1 < tokens_.size() &&
      is_word(tokens_[k + 1], "of")) {
    std::size_t j = k + 2;
    while (j < tokens_.size() && !tokens_[j].line_start && tokens_[j].kind == TokenKind::word &&
           one_of(tokens_[j].text, kDeterminers))
      ++j;
    if (j < tokens_.size() && !tokens_[j].line_start && noun_at(j)) {
      const std::vector<std::string>& of = forms_at(j);
      const Fit fit = of.empty() ? Fit::none : fit_word(n, of.back());
      if (fit == Fit::own || fit == Fit::capability) return true;
    }
  }
  // The asked result, before the statement it asks about: "what's the
  // total active thrust per metre on a 3 m wall".
  if (a.asking) {
    const bool asked = std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return title_words_.contains(f) || abbreviates_title(f) || knows_form(f) || reads_as_unit(f) ||
             index_.quantities.knows(f) ||
             std::any_of(outputs_.begin(), outputs_.end(), [&](const QuantityNames& o) { return o.own.contains(f); });
    });
    if (asked) return true;
  }
  if (context_word(k, a)) return true;
  // "the factors from the chart", "recharge from rainfall": where a value
  // comes from, no thing and no label (never "Table 2.1").
  {
    std::size_t j = k;
    while (j > a.start && tokens_[j - 1].kind == TokenKind::word && one_of(tokens_[j - 1].text, kDeterminers)) --j;
    const bool from = j > a.start && is_word(tokens_[j - 1], "from");
    const bool labelled = k + 1 < tokens_.size() && tokens_[k + 1].kind == TokenKind::number;
    if (from && !labelled &&
        std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
          return facts(f).things == 0 && !index_.quantities.names_thing(f) && word_use(f).is_noun();
        }))
      return true;
  }
  // "laboratory tests give a minimum dry unit weight of", "the survey
  // shows": the subject of a verb that tells the value is where it comes
  // from, no thing (never "the pump gives").
  for (std::size_t j = k + 1; j < a.name_first && j <= k + 3 && !tokens_[j].line_start; ++j) {
    if (tokens_[j].kind != TokenKind::word) break;
    const WordUse u = word_use(tokens_[j].text);
    if (u.telling && u.is_verb() && !u.gerund && !u.participle && is_verb_word(tokens_[j].text) && j + 1 < tokens_.size() &&
        tokens_[j + 1].kind == TokenKind::word && one_of(tokens_[j + 1].text, kDeterminers)) {
      const auto source = [&](std::size_t i) {
        const std::vector<std::string>& fs = forms_at(i);
        return !fs.empty() && std::all_of(fs.begin(), fs.end(), [&](const std::string& f) {
          return facts(f).things == 0 && !index_.quantities.names_thing(f) && !index_.quantities.measures(f) &&
                 !n.own.contains(f) && (word_use(f).is_noun() || word_use(f).is_adjective());
        });
      };
      bool all_source = true;
      for (std::size_t i = k; i < j && all_source; ++i) all_source = source(i);
      if (all_source) return true;
      break;
    }
    // ("tests give": a noun of the subject first.)
  }
  // "a cohesionless sand backfill", "a concrete channel", "a fully
  // penetrating well": a noun of no thing, or an adverb, before the input's
  // own thing says what it is or is made of.
  for (std::size_t j = k + 1; j < tokens_.size() && j <= k + 3 && !tokens_[j].line_start; ++j) {
    if (tokens_[j].kind != TokenKind::word) break;
    const std::vector<std::string>& next = forms_at(j);
    if (next.empty()) break;
    if (fit_word(n, next.back()) == Fit::own || fit_word(n, next.back()) == Fit::capability) {
      // (Never before what the input measures, though a thing too: in
      // "the deviator interval" the word says which interval it is.)
      if (n.measure.contains(next.back())) break;
      // (Never before a name of the input that opens with its thing: in
      // "the closing notch angle" the word says which angle it is.)
      // (A possessive ends the thing's phrase: "the service pipe's diameter".)
      const std::string& raw = tokens_[j].raw;
      const bool possessive = raw.ends_with("'s") || raw.ends_with("\u2019s") || raw.ends_with("s'");
      if (!possessive && j + 1 < tokens_.size() && !tokens_[j + 1].line_start && tokens_[j + 1].kind == TokenKind::word) {
        const std::vector<std::string>& after = forms_at(j + 1);
        if (!after.empty() && std::all_of(after.begin(), after.end(), [&](const std::string& f) {
              return n.own.contains(f) && !names_->thing_words.contains(f);
            }))
          break;
      }
      const bool modifier = std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
        const WordUse u = word_use(f);
        const bool adverb = u.adverb != WordUse::kNone && !u.is_noun() && !u.is_verb() && !one_of(f, kNoteWords);
        return fit_word(n, f) == Fit::none && !index_.quantities.measures(f) && !knows_form(f) && !facts(f).result &&
               (adverb || u.is_adjective() || u.is_noun() || u.participle || !u.known());
      });
      if (modifier) return true;
      break;
    }
  }
  // "lies parallel to the slope": an adjective after the verb it says
  // how of, no word of a quantity.
  if (k > a.start && tokens_[k - 1].kind == TokenKind::word && !one_of(tokens_[k - 1].text, kBe) &&
      is_verb_word(tokens_[k - 1].text) &&
      std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
        return word_use(f).is_adjective() && !index_.quantities.measures(f) && facts(f).things == 0;
      }))
    return true;
  return accounts_verb(k, a);
}

StatementShape::Accounting StatementShape::accounting_for(std::size_t input, std::size_t start, std::size_t name_first,
                                                          const NameRead& name) const {
  Accounting a;
  a.input = input;
  a.start = start;
  a.name_first = name_first;
  if (name.names_something() && name.first <= name.last && name.last < tokens_.size())
    for (std::size_t k = name.first; k <= name.last; ++k)
      if (tokens_[k].kind == TokenKind::word)
        for (const std::string& f : forms_at(k)) a.forms.push_back(f);
  const QuantityNames& n = inputs_[input];
  const CapabilityInput& in = capability_.inputs[input];
  for (const WholeName* alike : index_.quantities.names_alike(a.forms, in.symbol, in.kind, in.thing))
    if (std::any_of(alike->begin(), alike->end(), [&](const std::string& w) { return n.measure.contains(w); }))
      a.alike.insert(alike->begin(), alike->end());
  const auto measured = [&](const std::string& f) { return n.measure.contains(f); };
  a.event = std::none_of(a.forms.begin(), a.forms.end(), measured) &&
            std::any_of(a.forms.begin(), a.forms.end(), [&](const std::string& f) { return n.event.contains(f); });
  a.kind_named = n.measure.contains(in.kind) && std::none_of(a.forms.begin(), a.forms.end(), measured);
  return a;
}

std::optional<Stray> StatementShape::unaccounted(std::size_t value, std::size_t last, std::size_t input) const {
  // (One value's statement is asked about for each input its unit fits,
  // by more than one step of the binding.)
  const std::size_t key = (value * tokens_.size() + last) * (inputs_.size() + 1) + input;
  if (const auto it = unaccounted_.find(key); it != unaccounted_.end()) return it->second;
  return unaccounted_.emplace(key, unaccounted_words(value, last, input)).first->second;
}

std::optional<Stray> StatementShape::unaccounted_words(std::size_t value, std::size_t last, std::size_t input) const {
  if (input >= inputs_.size() || value >= tokens_.size()) return std::nullopt;
  // "Table 2.1", "Example 7": a number that labels the noun written with a
  // capital right before it is no value of any input.
  if (value > 0 && tokens_[value - 1].kind == TokenKind::word && !tokens_[value].line_start &&
      tokens_[value].kind == TokenKind::number && value == last && tokens_[value - 1].raw != tokens_[value - 1].text &&
      labels_number(tokens_[value - 1].text))
    return Stray{value - 1, value - 1};
  // Things and values in turn: each value is its own thing's, the others'
  // words the statement's.
  if (const std::optional<InTurn> turn = in_turn(value)) {
    const std::size_t start = statement_start(turn->first);
    Accounting a = accounting_for(input, start, turn->first, name_of(value, last));
    for (std::size_t k = start; k < turn->first; ++k)
      if (!accounts_word(k, Side::head, a)) return Stray{k, k};
    for (std::size_t k = turn->thing.first; k <= turn->thing.last; ++k)
      if (!accounts_word(k, Side::head, a)) return Stray{k, k};
    if (fit_phrase(inputs_[input], turn->thing.first, turn->thing.last) != Fit::own)
      return Stray{turn->thing.first, turn->thing.last};
    return unaccounted_tail(turn->last, a);
  }
  const NameRead name = name_of(value, last);
  std::size_t first = value;
  std::size_t end = last;
  if (name.names_something() && name.first <= name.last && name.last < tokens_.size()) {
    first = std::min(first, name.first);
    end = std::max(end, name.last);
  }
  // The thing a measure or a name after the value is said of ("3 m wide
  // channel"), up to its noun: "2.5 m high retaining sand" says no thing.
  std::size_t thing = end;
  if (measure_at(end + 1)) {
    end = measure_end(end + 1);
    thing = thing_end(end);
  }
  else if (name.first > last && end + 1 < tokens_.size()) thing = std::max(end, thing_end(end));
  while (thing > end && !noun_at(thing)) --thing;
  end = thing;
  // "a culvert under the road (6 m wide)", "a large tank, 3 m in
  // diameter,": a value alone in brackets or after a comma, named by its
  // measure, is said of the thing right before them, which must be the
  // input's own.
  if (first == value && value >= 2 &&
      (tokens_[value - 1].raw == "(" || (tokens_[value - 1].raw == "," && name.first > last && measure_at(last + 1)))) {
    for (std::size_t j = value - 1; j-- > 0 && tokens_[j].kind == TokenKind::word;) {
      if (!noun_at(j)) continue;
      const std::vector<std::string>& forms = forms_at(j);
      if (forms.empty() || fit_word(inputs_[input], forms.back()) != Fit::own || another_of_kind(j, input))
        return Stray{j, j};
      break;
    }
  }
  // The thing the statement is said of, where its link names one ("the
  // fill above is 3 m thick", "the tank has a diameter of"): the input's
  // own or none, never another of the capability's.
  // (Where it is the input's own, a phrase of place after it says where
  // it lies: "a 300 mm pipe in a trench has a length of".)
  std::size_t lies_first = tokens_.size(), lies_last = tokens_.size();
  if (const std::optional<Stray> subject = subject_of(value, last, name)) {
    const Fit fit = fit_phrase(inputs_[input], subject->first, subject->last);
    if (fit != Fit::own && fit != Fit::none) return subject;
    std::size_t j = subject->last + 1;
    if (fit == Fit::own && j < value && tokens_[j].kind == TokenKind::word && !tokens_[j].line_start &&
        one_of(tokens_[j].text, kPlaces) && tokens_[j].text != "of") {
      while (j + 1 < value && !tokens_[j + 1].line_start && tokens_[j + 1].kind == TokenKind::word &&
             !one_of(tokens_[j + 1].text, kBe) && !one_of(tokens_[j + 1].text, kHave))
        ++j;
      if (j + 1 < value && (one_of(tokens_[j + 1].text, kBe) || one_of(tokens_[j + 1].text, kHave))) {
        lies_first = subject->last + 1;
        lies_last = j;
      }
    }
  }
  const std::size_t start = statement_start(first);
  Accounting a = accounting_for(input, start, first, name);
  // "The head at 7.951 m upstream is 1.229 m": where the value was taken,
  // a value of its own between the name and the link, names nothing.
  // (From its "at" to the link: "at a point 35 m from the inlet".)
  std::size_t place_first = tokens_.size(), place_last = tokens_.size();
  if (const std::size_t s = link_start(tokens_, value); s > 0)
    if (const std::optional<std::size_t> place = place_before(s)) {
      place_first = *place;
      for (std::size_t j = *place; j-- > 0 && j + 4 > *place;)
        if (is_word(tokens_[j], "at")) {
          place_first = j;
          break;
        }
      place_last = s - 1;
    }
  for (std::size_t k = start; k <= end; ++k) {
    if ((k >= value && k <= last) || (k >= place_first && k <= place_last) || (k >= lies_first && k <= lies_last))
      continue;
    // "the times at those drawdowns =": a pointer back to the values of
    // another input of the capability says which of its own they are.
    if (k + 2 < value && tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kNamePrepositions) &&
        (is_word(tokens_[k + 1], "those") || is_word(tokens_[k + 1], "these"))) {
      std::size_t j = k + 2;
      bool other = false;
      while (j < value && tokens_[j].kind == TokenKind::word && !tokens_[j].line_start) {
        const std::vector<std::string>& forms = forms_at(j);
        bool of_another = !forms.empty();
        for (const std::string& f : forms) {
          bool any = false;
          for (std::size_t c = 0; c < inputs_.size() && !any; ++c) any = c != input && inputs_[c].own.contains(f);
          of_another = of_another && any;
        }
        if (!of_another) break;
        other = true;
        ++j;
      }
      if (other) {
        k = j - 1;
        continue;
      }
    }
    // "the depth at the toe is": where the value was taken, up to the link.
    if (k < value && is_word(tokens_[k], "at")) {
      std::size_t j = k;
      while (j + 1 < value && !tokens_[j + 1].line_start && tokens_[j + 1].kind == TokenKind::word &&
             !one_of(tokens_[j + 1].text, kBe) && !one_of(tokens_[j + 1].text, kHave))
        ++j;
      if (j > k && where_taken(k, j)) {
        k = j;
        continue;
      }
    }
    if (!accounts_word(k, Side::head, a)) return Stray{k, k};
  }
  return unaccounted_tail(end, a);
}

} // namespace zu
