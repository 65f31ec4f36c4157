//===- statement_name.cpp - A statement's name read whole against the model's vocabulary ----===//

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

NameRead StatementShape::read_words(std::size_t first, std::size_t last) const {
  // "depth at the spillway toe": where it was taken is no word of its name.
  for (std::size_t k = first + 1; k < last && k < tokens_.size(); ++k)
    if (where_taken(k, last)) {
      last = k - 1;
      break;
    }
  std::vector<std::string> forms;
  for (std::size_t k = first; k <= last && k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.kind != TokenKind::word || one_of(t.text, kDeterminers) || one_of(t.text, kNameConnectors)) continue;
    // A symbol written in its own case is that input's ("D" of the sample,
    // "d" of the standpipe).
    bool exact = false;
    for (const CapabilityInput& in : capability_.inputs)
      if (t.raw == in.symbol) {
        forms.push_back("\x01" + in.symbol);
        exact = true;
        break;
      }
    if (exact) continue;
    // "σ'v at the top of the clay", "sigma'v": the letter the model writes
    // the symbols of one measure with ("sigma", "sigma_eff", "sigma_f": most
    // of them a stress), with a subscript, stands for that measure.
    if (std::optional<std::string> measure = letter_measure(t)) {
      forms.push_back(std::move(*measure));
      continue;
    }
    // "a sharp-edged orifice", "a thin-walled tube": a compound the model
    // does not know whose last part is a participle English uses as an
    // adjective, or a noun's with "-ed", says what kind the noun after it
    // is, no word of a name.
    if (const std::size_t dash = t.text.rfind('-'); dash != std::string::npos && dash > 0 && k < last &&
                                                     tokens_[k + 1].kind == TokenKind::word &&
                                                     !index_.quantities.knows(t.text) && !title_words_.contains(t.text)) {
      const std::string tail = t.text.substr(dash + 1);
      const WordUse use = word_use(tail);
      const auto noun_ed = [&] {
        return tail.ends_with("ed") && (word_use(tail.substr(0, tail.size() - 2)).is_noun() ||
                                        word_use(tail.substr(0, tail.size() - 1)).is_noun());
      };
      if (use.participle && !use.gerund && (use.is_adjective() || noun_ed())) continue;
    }
    // "benchmark RL": a result's symbol among other words stands for what
    // the result measures ("reduced level"), which an input of the thing
    // named beside it may measure too.
    const auto thing_beside = [&] {
      for (std::size_t j = first; j <= last && j < tokens_.size(); ++j)
        if (j != k && tokens_[j].kind == TokenKind::word)
          for (const std::string& f : forms_at(j))
            if (names_->thing_words.contains(f)) return true;
      return false;
    };
    if (last > first && !plain_word(t.raw) && thing_beside()) {
      const auto result = std::find_if(capability_.outputs.begin(), capability_.outputs.end(),
                                        [&](const CapabilityOutput& o) { return o.symbol == t.raw; });
      const bool input_symbol = std::any_of(capability_.inputs.begin(), capability_.inputs.end(), [&](const CapabilityInput& in) {
        return lower_text(in.symbol) == lower_text(t.raw);
      });
      if (result != capability_.outputs.end() && !input_symbol) {
        const QuantityNames& n = outputs_[static_cast<std::size_t>(result - capability_.outputs.begin())];
        if (!n.measure.empty()) {
          for (const std::string& w : n.pre) forms.push_back(w);
          for (const std::string& w : n.measure) forms.push_back(w);
          continue;
        }
      }
    }
    for (std::string& f : word_forms(t)) {
      // "fines": a plural is a noun, though its one is an adjective more
      // ("fine"), where the model names nothing with either.
      if (t.text.size() == f.size() + 1 && t.text.starts_with(f) && t.text.back() == 's' &&
          word_use(f).is_adjective() && !word_use(t.text).is_adjective() && !index_.quantities.knows(f) &&
          !knows_form(f) && !names_->thing_words.contains(f))
        f = t.text;
      // "cross-sectional": an adjective of relation stands for its noun
      // where the capability names something with the noun and not with it.
      if (const std::string_view noun = pertained_noun(f); !noun.empty() && !knows_form(f) &&
                                                          !index_.quantities.knows(f) && knows_form(std::string(noun)))
        f = std::string(noun);
      // "base width": a noun of a place on a thing stands for the place
      // English says it is a kind of ("bottom") where an input's name says
      // that place before what it measures, and nothing here is named with
      // the noun itself. (Never a thing of the model: a surface is a kind
      // of layer, no clay layer.)
      // ("bed width" beside a "bed slope": a noun the capability names
      // another quantity with stands for the place where what follows it is
      // measured of that place and of nothing named with the noun.)
      else if (!f.empty() && f.front() != '\x01' && !names_->thing_words.contains(f) &&
               (!knows_form(f) || measured_of_place_only(f, k, last)))
        for (std::string_view place : places_of(f))
          if (!index_.quantities.thing_word(place) &&
              std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return n.place_before_measure(place); })) {
            if (knows_form(f) && !std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) {
                  return n.place_before_measure(place) && next_measured(n, k, last);
                }))
              continue;
            f = std::string(place);
            break;
          }
      forms.push_back(std::move(f));
    }
  }
  return read_forms(forms, first, last);
}

bool StatementShape::next_measured(const QuantityNames& n, std::size_t k, std::size_t last) const {
  if (k + 1 > last || k + 1 >= tokens_.size() || tokens_[k + 1].kind != TokenKind::word) return false;
  const std::vector<std::string>& next = forms_at(k + 1);
  return std::any_of(next.begin(), next.end(), [&](const std::string& m) { return n.measure.contains(m); });
}

bool StatementShape::measured_of_place_only(const std::string& form, std::size_t k, std::size_t last) const {
  const auto named_with = [&](const QuantityNames& n) { return n.own.contains(form) || n.pre.contains(form); };
  return std::none_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) {
    return named_with(n) && next_measured(n, k, last);
  }) && std::none_of(outputs_.begin(), outputs_.end(), [&](const QuantityNames& n) {
    return named_with(n) && next_measured(n, k, last);
  });
}

std::optional<std::string> StatementShape::other_quantity(const std::vector<std::string>& forms,
                                                         const std::vector<std::size_t>& inputs, std::size_t whole) const {
  std::vector<std::string> plain;
  plain.reserve(forms.size());
  for (const std::string& f : forms)
    plain.push_back(!f.empty() && f.front() == '\x01' ? normalize_word(lower_text(f.substr(1))) : f);
  const std::vector<NameFound> found = index_.quantities.longest_names(plain);
  if (found.empty() || found.front().words <= whole) return std::nullopt;
  const auto held = [&](const WholeName& name) {
    return std::all_of(name.begin(), name.end(), [&](const std::string& w) {
      return std::find(plain.begin(), plain.end(), w) != plain.end();
    });
  };
  for (const NameFound& n : found) {
    const ModelQuantity& q = index_.quantities.quantity(n.quantity);
    // (The same quantity of the same thing in another capability: "bed
    // slope" is a channel's slope S wherever it is written.)
    for (std::size_t c : inputs) {
      const CapabilityInput& in = capability_.inputs[c];
      if (q.input && !q.thing.empty() && q.symbol == in.symbol && q.kind == in.kind && q.thing == in.thing)
        return std::nullopt;
    }
    // The same quantity, here or written so in another capability: a name
    // every word of which the input is named with ("runoff depth" of an
    // observed direct runoff depth).
    for (const WholeName& name : q.names) {
      if (name.size() != n.words || !held(name)) continue;
      // (Its thing's words are its own: "soil unit weight" is the unit
      // weight of the backfill where the backfill is a soil.)
      for (std::size_t c : inputs)
        if (std::all_of(name.begin(), name.end(), [&](const std::string& w) {
              return inputs_[c].own.contains(w) ||
                     (names_->thing_words.contains(w) && fit_forms(inputs_[c], {w}) == Fit::own);
            }))
          return std::nullopt;
    }
  }
  const ModelQuantity& q = index_.quantities.quantity(found.front().quantity);
  for (const WholeName& name : q.names) {
    if (name.size() != found.front().words || !held(name)) continue;
    // A name that shares no word with the inputs' stands beside theirs (a
    // title: "phi index rain = [..]"), not in their place.
    const bool competes = std::any_of(name.begin(), name.end(), [&](const std::string& w) {
      return std::any_of(inputs.begin(), inputs.end(), [&](std::size_t c) { return inputs_[c].own.contains(w); });
    });
    if (!competes) continue;
    // In the phrase's order, as written.
    std::string words;
    for (const std::string& f : plain) {
      if (!holds(name, f) || words.find(f) != std::string::npos) continue;
      if (!words.empty()) words += ' ';
      words += f;
    }
    return words;
  }
  return std::nullopt;
}

std::size_t StatementShape::longest_model_name(std::size_t first, std::size_t last) const {
  std::vector<std::string> forms;
  for (std::size_t k = first; k <= last && k < tokens_.size(); ++k)
    if (tokens_[k].kind == TokenKind::word)
      for (const std::string& f : forms_at(k)) forms.push_back(f);
  const std::vector<NameFound> found = index_.quantities.longest_names(forms);
  return found.empty() ? 0 : found.front().words;
}

// Whether `form` (a symbol, lower case) is the first letters of the words
// the input's meaning opens with, before any word that relates it ("rl"
// of "reduced level of the first station").
bool StatementShape::spells_initials(const std::string& form, std::size_t c) const {
  if (form.size() < 2) return false;
  std::string letters;
  for (const Token& t : tokenize_question(capability_.inputs[c].meaning)) {
    if (t.kind != TokenKind::word || is_stop_word(t.text) || one_of(t.text, kNamePrepositions)) break;
    letters += t.text.front();
    if (letters.size() == form.size()) return letters == form;
  }
  return false;
}

NameRead StatementShape::read_forms(const std::vector<std::string>& forms, std::size_t first, std::size_t last) const {
  NameRead r;
  r.first = first;
  r.last = last;
  if (forms.empty()) return r;
  struct Candidate {
    bool output = false;
    std::size_t at = 0;
    std::size_t own = 0;
    std::size_t whole = 0;  // the words of the longest whole name the phrase holds
    bool weak = false;      // a result named without what it measures ("end areas")
  };
  // Whether a form is a word of a result's name before what it measures
  // ("end" of "volume by end areas").
  const auto result_qualifier = [&](const std::string& f) {
    return std::any_of(outputs_.begin(), outputs_.end(),
                       [&](const QuantityNames& o) { return o.own.contains(f) && !o.measure.contains(f); });
  };
  std::vector<Candidate> candidates;
  bool overlap = false;
  const auto form_of = [&](const std::string& f, std::size_t c, bool output) -> std::string {
    if (f.empty() || f.front() != '\x01') return f;
    // A symbol in its own case: the lower form for the input of that
    // symbol, nothing for any other.
    // `c` counts the results where `output` is set, never the inputs.
    const std::string symbol = f.substr(1);
    if (!output) {
      const std::string& own = capability_.inputs[c].symbol;
      if (own != symbol && lower_text(own) == lower_text(symbol)) return "\x01";
    }
    return normalize_word(lower_text(symbol));
  };
  const auto weigh = [&](const QuantityNames& n, std::size_t c, bool output) {
    std::size_t own = 0;
    std::size_t measured = 0;  // own words that name the quantity, not only its thing
    bool extra = false;
    std::vector<std::string> thing;  // words of the capability's things the name says beside its own
    bool loose = false;              // a noun of no thing and no quantity beside its words ("natural moisture")
    bool result_word = false;        // a word of a result's name beside its own ("end areas")
    bool which = false;              // an adjective beside its words ("existing", "closing")
    bool measure = false;            // the name holds what it measures, or its symbol
    // The words of a name the same quantity has in another capability, with
    // what it measures: "bed slope" is the slope S of the channel where
    // this capability calls it the "channel (energy) slope".
    // "duration of pumping": a word the model measures quantities of its
    // kind with stands for what it measures, beside the event it counts
    // from ("time since pumping began").
    const bool event = !output && std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return n.measure.contains(f); }) &&
                       std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return n.event.contains(f); });
    bool stood = false;
    // "preconsolidation pressure": the name of a kind alike stands for what
    // an input measures where that is its own kind's name ("preconsolidation
    // stress").
    const std::string kind = output ? std::string() : capability_.inputs[c].kind;
    const bool kind_named = !output && n.measure.contains(kind) &&
                            std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return n.measure.contains(f); });
    WordSet alike;
    if (!output)
      for (const WholeName* name : index_.quantities.names_alike(forms, capability_.inputs[c].symbol,
                                                                 capability_.inputs[c].kind, capability_.inputs[c].thing))
        if (std::any_of(name->begin(), name->end(), [&](const std::string& w) { return n.measure.contains(w); }))
          alike.insert(name->begin(), name->end());
    bool initials = false;           // a symbol spelling the first letters of the input's name ("RL": reduced level)
    // The one quantity of its kind here, among inputs and results alike.
    const bool sole_of_kind =
        !output &&
        std::count_if(capability_.inputs.begin(), capability_.inputs.end(), [&](const CapabilityInput& i) { return i.kind == kind; }) == 1 &&
        std::none_of(capability_.outputs.begin(), capability_.outputs.end(), [&](const CapabilityOutput& o) { return o.kind == kind; });
    bool kind_word = false;
    for (std::size_t at = 0; at < forms.size(); ++at) {
      const std::string& raw = forms[at];
      const std::string f = form_of(raw, c, output);
      if (!output && !raw.empty() && raw.front() != '\x01' && !n.own.contains(f) && !word_use(f).known() &&
          spells_initials(f, c)) {
        initials = true;
        continue;
      }
      // (What it measures is no word of its thing: the "station" of "PVI
      // station".)
      if (names_->thing_words.contains(f) && !n.measure.contains(f)) thing.push_back(f);
      // (A symbol in its own case is an input's: no result is named by it.)
      if (n.measure.contains(f) || (!output && !raw.empty() && raw.front() == '\x01')) measure = true;
      if (n.own.contains(f)) {
        ++own;
        if (!names_->thing_heads.contains(f) || n.measure.contains(f)) ++measured;
      } else if (alike.contains(f)) {
        continue;
      } else if (event && !stood && index_.quantities.measures_kind(f, capability_.inputs[c].kind)) {
        stood = true;
        measure = true;
      } else if (kind_named && !stood && index_.quantities.names_kind_alike(f, kind)) {
        stood = true;
        measure = true;
      } else if (sole_of_kind && !names_->thing_words.contains(f) && !knows_form(f) &&
                 index_.quantities.names_thing(f) && index_.quantities.measures_result_kind(f, kind)) {
        // "flood discharge": a thing of the model that names a result of
        // the input's kind by itself alone says which one it is, where
        // nothing else of that kind is the capability's. (A word of no
        // thing says which value of it: "peak pumping rate" is another
        // quantity.)
        kind_word = true;
      } else if (!output && !names_->thing_words.contains(f) && stands_beside(n, forms, at)) {
        // What the model data says may stand beside its own words: what it
        // keeps its meaning with ("inside"), what its thing holds
        // ("water"), a part of its thing it is taken at ("bed", "throat"),
        // a word that says what its thing is ("feeder canal").
      } else if (!names_->thing_words.contains(f) && (qualifies(n, f) || (at + 1 == forms.size() && of_values(n, f)))) {
        // A word that says which one it is in the place of its own ("the
        // closing easting" beside "the easting of the starting station").
        if (facts(f).state && !(word_use(f).telling && word_use(f).participle)) which = true;
      } else if (!names_->thing_words.contains(f)) {
        // (A word of another quantity's name before its words makes the name
        // that quantity's: "peak discharge coefficient"; as the word the name
        // ends on it only stands for what it measures: "natural moisture".)
        if (facts(f).plain && (!index_.quantities.knows(f) || f == forms.back())) {
          loose = true;
        } else if (!output && result_qualifier(f)) {
          result_word = true;
        } else if (output || !only_qualifies(n, f, forms)) {
          extra = true;
        }
      }
    }
    // "end areas": an input's name with a word of a result's, which names
    // that result only with what the result measures.
    if (result_word && !measure) extra = true;
    if (kind_word && !measure) extra = true;
    if (which)
      for (const std::string& w : n.participles)
        if (std::find(forms.begin(), forms.end(), w) == forms.end()) extra = true;
    // A result is named by what it measures ("end areas" are no volume by
    // end areas).
    const bool weak = output && !measure && !n.measure.empty() &&
                      !std::any_of(forms.begin(), forms.end(), [&](const std::string& f) {
                        return f == normalize_word(lower_text(capability_.outputs[c].symbol));
                      });
    // A noun in the place of a word of its own name before what it
    // measures makes it another quantity ("fines content" is no water
    // content), though beside it it only says more ("natural moisture").
    // (A qualifier of no physical kind only says what the value is for:
    // "design" of "design life" leaves "service life" its own.)
    if (loose && measure)
      for (const std::string& q : n.qualifiers)
        if (std::find(forms.begin(), forms.end(), q) == forms.end() && word_use(q).physical) extra = true;
    // The thing it is said of, read whole: "drawdown in the nearer well" is
    // s1's, no drawdown of the farther one.
    if (!thing.empty()) {
      const Fit fit = fit_forms(n, thing);
      // (Its whole name with its own thing in it stays its own beside
      // another thing of the capability: "wall-soil friction angle" is the
      // wall friction angle.)
      const auto whole_with_thing = [&] {
        return std::any_of(n.whole.begin(), n.whole.end(), [&](const WordSet& w) {
          bool thing_in = false;
          for (const std::string& x : w) {
            if (std::none_of(forms.begin(), forms.end(), [&](const std::string& raw) { return form_of(raw, c, output) == x; }))
              return false;
            thing_in = thing_in || (names_->thing_words.contains(x) && fit_forms(n, {x}) == Fit::own);
          }
          return thing_in && w.size() >= 2;
        });
      };
      if (fit == Fit::other || (fit == Fit::capability && !whole_with_thing())) {
        extra = true;
      } else if (fit == Fit::own) {
        // Its own thing named beside its own words names it the more.
        // (Only the words of that thing: "wall" of "wall-soil" names no
        // backfill.)
        for (const std::string& f : thing) own += n.own.contains(f) || fit_forms(n, {f}) != Fit::own ? 0 : 1;
        // "benchmark RL": the first letters of what it measures, said of
        // its own thing.
        if (initials) {
          ++own;
          ++measured;
          measure = true;
        }
      }
    }
    if (own > 0) overlap = true;
    // "the nearer well" names a thing, no distance of it.
    if (own == 0 || measured == 0 || extra) return;
    std::size_t whole = 0;
    for (const WordSet& w : n.whole) {
      const bool held = !w.empty() && std::all_of(w.begin(), w.end(), [&](const std::string& x) {
        return std::any_of(forms.begin(), forms.end(), [&](const std::string& raw) { return form_of(raw, c, output) == x; }) ||
               place_named(x, forms);
      });
      if (held) whole = std::max(whole, w.size());
    }
    if (stood) whole = std::max<std::size_t>(whole, 1);
    candidates.push_back({output, c, own, whole, weak});
  };
  for (std::size_t c = 0; c < inputs_.size(); ++c) weigh(inputs_[c], c, false);
  for (std::size_t o = 0; o < outputs_.size(); ++o) weigh(outputs_[o], o, true);
  if (std::any_of(candidates.begin(), candidates.end(), [](const Candidate& x) { return !x.output; }))
    std::erase_if(candidates, [](const Candidate& x) { return x.weak; });
  if (candidates.empty()) {
    // A thing named alone ("wall 4.5 m", "a 600 mm pipe", "a 60 mm
    // storm"): the quantities of that thing, which of them the value's
    // kind and words tell.
    std::vector<std::string> thing;
    bool only = true;
    bool described = false;  // an adjective says what kind of thing it is: only of a physical thing
    for (std::size_t at = 0; at < forms.size(); ++at) {
      const std::string& raw = forms[at];
      if (!raw.empty() && raw.front() == '\x01') {
        only = false;
      } else if (names_->thing_words.contains(raw)) {
        thing.push_back(raw);
      } else if (!facts(raw).state && !is_generic_or_list_word(raw) && !abbreviates_title(raw) &&
                 !(title_words_.contains(raw) && word_use(raw).is_adjective() && !reads_as_noun(raw))) {
        // (A noun of no physical thing and no quantity before the thing's
        // own noun says what kind it is too: "core cutter sample".)
        if (describes_thing(raw))
          described = true;
        else if (!(facts(raw).plain && at + 1 < forms.size() && names_->thing_heads.contains(forms.back())))
          only = false;
      }
    }
    if (described && (thing.empty() || !word_use(thing.back()).physical)) only = false;
    const std::uint64_t named = only && !thing.empty() && names_->thing_heads.contains(thing.back())
                                    ? exact_things(names_->things, thing)
                                    : 0;
    if (named != 0) {
      for (std::size_t c = 0; c < inputs_.size(); ++c) {
        if (!(inputs_[c].thing >= 0 && inputs_[c].thing < 64 && ((named >> inputs_[c].thing) & 1))) continue;
        // A thing that is what one of its inputs measures ("station") is
        // named as that quantity: an adjective no text of the capability
        // uses before it makes it another's ("residual station"), as it
        // does "residual elevation".
        if (described && inputs_[c].measure.contains(thing.back())) {
          r.inputs.clear();
          break;
        }
        r.inputs.push_back(c);
      }
      if (!r.inputs.empty()) {
        r.kind = r.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
        r.thing_only = true;
        return r;
      }
    }
  }
  if (candidates.empty()) {
    // Words of the capability only name nothing; a word it does not know
    // names something else ("initial water content").
    const bool unknown = std::any_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return f.front() != '\x01' && !title_words_.contains(f) && !is_generic_or_list_word(f);
    });
    if (!overlap && !unknown) return r;
    // The words that name no input here: another quantity's name.
    r.kind = NameRead::Kind::other;
    r.shares = overlap;
    for (const std::string& raw : forms) {
      if (raw.front() == '\x01') continue;
      const bool named = std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) {
        return n.own.contains(raw) || qualifies(n, raw);
      });
      if (named) continue;
      if (!r.words.empty()) r.words += ' ';
      r.words += raw;
    }
    if (r.words.empty()) r.words = written(first, last);
    return r;
  }
  // The name whose own words the phrase holds most ("equivalent
  // conductivity" is a result's, though "conductivity" is an input's whole
  // name), then the longest whole name ("dry unit weight" is gd's, not
  // gd_min's).
  const auto better = [](const Candidate& a, const Candidate& b) {
    if (a.own != b.own) return a.own > b.own;
    return a.whole > b.whole;
  };
  std::stable_sort(candidates.begin(), candidates.end(), better);
  const Candidate top = candidates.front();
  // Among names held alike, each with what it measures, the one whose
  // words before that the phrase leaves out the fewest of: "the pore
  // pressure" is no initial excess pore pressure where a result is the
  // excess pore pressure.
  const auto holds_measure = [&](const QuantityNames& q) {
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return q.measure.contains(f); });
  };
  const auto missing = [&](const QuantityNames& q) {
    std::size_t n = 0;
    for (const std::string& w : q.pre)
      if (std::find(forms.begin(), forms.end(), w) == forms.end()) ++n;
    return n;
  };
  std::size_t fewest_input = static_cast<std::size_t>(-1);
  std::optional<std::size_t> closer_result;
  std::size_t fewest_result = static_cast<std::size_t>(-1);
  bool all_measured = true;
  for (const Candidate& c : candidates) {
    if (better(top, c)) break;
    const QuantityNames& q = c.output ? outputs_[c.at] : inputs_[c.at];
    all_measured = all_measured && holds_measure(q);
    if (!c.output) {
      r.inputs.push_back(c.at);
      fewest_input = std::min(fewest_input, missing(q));
    } else if (missing(q) < fewest_result) {
      fewest_result = missing(q);
      closer_result = c.at;
    }
  }
  if (all_measured && closer_result && !r.inputs.empty() && fewest_result < fewest_input) {
    r.inputs.clear();
    r.kind = NameRead::Kind::output;
    r.words = capability_.outputs[*closer_result].symbol;
    r.hits = top.own;
    return r;
  }
  r.hits = top.own;
  r.whole = top.whole;
  if (!r.inputs.empty()) {
    // A longer whole name of another quantity of the model than any of
    // these inputs' makes the phrase that quantity's: "critical depth" is
    // no flow depth, "wall friction angle" no friction angle of the
    // backfill.
    if (std::optional<std::string> other = other_quantity(forms, r.inputs, top.whole)) {
      NameRead o;
      o.kind = NameRead::Kind::other;
      o.shares = true;
      o.model_name = true;
      o.words = std::move(*other);
      o.first = first;
      o.last = last;
      return o;
    }
    r.kind = r.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
    return r;
  }
  r.kind = NameRead::Kind::output;
  r.words = capability_.outputs[top.at].symbol;
  return r;
}

bool StatementShape::named_before(std::size_t value, std::size_t input) const {
  return name_before(value).reads(input);
}

bool StatementShape::measured_by(std::size_t last, std::size_t input) const {
  const std::size_t k = last + 1;
  if (!measure_at(k)) return false;
  if (const std::optional<std::string_view> noun = measure_noun_in(k)) return inputs_[input].own.contains(*noun);
  for (const Measure& m : kMeasures)
    if (m.word == tokens_[k].text)
      for (std::string_view n : m.names)
        if (!n.empty() && inputs_[input].own.contains(n)) return true;
  return false;
}

std::size_t StatementShape::name_hits(std::size_t value, std::size_t input) const {
  const NameRead name = name_before(value);
  return name.reads(input) ? name.hits : 0;
}

bool StatementShape::named_short_of(std::size_t value, std::size_t input) const {
  const NameRead name = name_before(value);
  if (!name.reads(input) || name.whole > 0) return false;
  return longest_model_name(name.first, name.last) >= 2;
}

} // namespace zu
