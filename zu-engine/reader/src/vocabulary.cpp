//===- vocabulary.cpp - Every quantity the model knows, by its whole names ---===//

#include "zu/reader/vocabulary.h"

#include <algorithm>

#include "char_class.h"
#include "statement_words.h"
#include "zu/base/utf8.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"

namespace zu {

using namespace statement_words;

namespace {

// Whether the symbol token at `k` of a meaning opens a bracket whose words
// only note the meaning; `close` is set to its closing bracket.
bool note_bracket(std::span<const Token> t, std::size_t k, std::size_t& close) {
  if (t[k].raw != "(") return false;
  // "(at the end of primary consolidation)": a phrase of its own.
  bool note = k + 1 < t.size() && t[k + 1].kind == TokenKind::word &&
              (is_stop_word(t[k + 1].text) || one_of(t[k + 1].text, kNamePrepositions));
  std::size_t j = k + 1;
  for (; j < t.size() && t[j].raw != ")"; ++j) {
    if (t[j].kind == TokenKind::number || t[j].kind == TokenKind::list) note = true;
    if (t[j].kind == TokenKind::symbol && t[j].raw != "-" && t[j].raw != ",") note = true;
    if (t[j].kind == TokenKind::word && one_of(t[j].text, kMeaningNotes)) note = true;
  }
  close = j;
  return note;
}

// The words an input or a result is named with, from its meaning and
// symbol: every word of the meaning but those of a bracket that notes it;
// the words before the first "(" or "," are its whole name, and a bracket
// of plain words a second one ("storativity (storage coefficient)"). Only
// the whole names where `whole_only`.
enum class Names : bool { all, whole_only };
MeaningNames meaning_names_of(std::string_view meaning, std::string_view symbol, Names names = Names::all) {
  MeaningNames out;
  const std::vector<Token> t = tokenize_question(meaning);
  WordSet head, bracket;
  bool in_head = true;
  bool named = false;  // a preposition has closed what the name measures
  for (std::size_t k = 0; k < t.size(); ++k) {
    std::size_t close = k;
    if (note_bracket(t, k, close)) {
      k = close;
      in_head = false;
      continue;
    }
    if (t[k].kind == TokenKind::symbol && (t[k].raw == "(" || t[k].raw == ",")) {
      if (!bracket.empty()) out.whole.push_back(std::move(bracket));
      bracket.clear();
      in_head = false;
      continue;
    }
    if (t[k].kind == TokenKind::symbol && t[k].raw == ")") {
      if (!bracket.empty()) out.whole.push_back(std::move(bracket));
      bracket.clear();
      continue;
    }
    // "hydraulic depth A/T", "specific energy y + V^2/2g": a formula ends
    // the name.
    // ("modified secondary compression index C_alpha/(1 + e_p)": a symbol
    // with its "_" is the formula's.)
    // ("overconsolidation ratio sp/s0": a word glued to an operator is a
    // symbol of the formula.)
    // (Never two words as alternatives: "highest/lowest".)
    constexpr std::size_t kSymbolLength = 3;
    const bool operand = t[k].kind == TokenKind::word && k + 1 < t.size() && t[k + 1].kind == TokenKind::symbol &&
                         !t[k + 1].spaced &&
                         (t[k + 1].raw == "/" || t[k + 1].raw == "*" || t[k + 1].raw == "^" || t[k + 1].raw == "+") &&
                         (utf8_length(t[k].raw) <= kSymbolLength ||
                          std::any_of(t[k].raw.begin(), t[k].raw.end(), [](char c) { return c >= '0' && c <= '9'; }));
    if (in_head && ((t[k].kind == TokenKind::symbol && t[k].raw != "-") ||
                    (t[k].kind == TokenKind::word && utf8_length(t[k].raw) == 1 && t[k].text != "a") ||
                    (t[k].kind == TokenKind::word && t[k].raw.find('_') != std::string::npos) || operand ||
                    (t[k].kind == TokenKind::word && t[k].raw == symbol && k > 0 &&
                     std::any_of(symbol.begin(), symbol.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))))
      in_head = false;  // (and "bearing capacity factor Nc": its own symbol after its name)
    if (t[k].kind != TokenKind::word) continue;
    if (in_head && t[k].text == "of") out.owned = true;
    if (in_head && one_of(t[k].text, kNamePrepositions)) named = true;
    std::vector<std::string> forms = word_forms(t[k]);
    if (in_head && !named && !forms.empty()) out.measure = forms;
    for (std::string& f : forms) {
      if (names == Names::all) out.own.insert(f);
      (in_head ? head : bracket).insert(std::move(f));
    }
  }
  if (!head.empty()) out.whole.insert(out.whole.begin(), std::move(head));
  const std::string lower = lower_text(symbol);
  WordSet symbol_name;
  symbol_name.insert(normalize_word(lower));
  if (names == Names::whole_only) {
    out.whole.push_back(std::move(symbol_name));
    return out;
  }
  out.own.insert(normalize_word(lower));
  for (std::string& p : symbol_part_forms(lower)) out.own.insert(std::move(p));
  // "gam" is written "γ", read as "gamma".
  if (const std::optional<std::string_view> greek = greek_name_of_symbol(lower)) out.own.insert(std::string(*greek));
  out.whole.push_back(std::move(symbol_name));
  // Its ordinal: h1 is the first head, y2 the second depth.
  const char last = symbol.empty() ? '\0' : symbol.back();
  if (last == '1' || out.own.contains("first")) out.own.insert({"1", "first"});
  if (last == '2' || out.own.contains("second")) out.own.insert({"2", "second"});
  return out;
}

} // namespace

const MeaningNames& meaning_names(std::string_view meaning, std::string_view symbol) {
  return remembered<MeaningNames>(std::string(meaning) + '\x1f' + std::string(symbol),
                                  [&] { return meaning_names_of(meaning, symbol); });
}


ModelVocabulary::ModelVocabulary(
    const Model& model,
    const std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::vector<std::string>>>>&
        documented,
    WordSet words)
    : words_(std::move(words)) {
  const auto add = [&](const Capability& c, std::string_view symbol, std::string_view meaning, const CapabilityInput* in) {
    const bool input = in != nullptr;
    ModelQuantity q;
    q.capability = c.key;
    if (in) {
      q.kind = in->kind;
      q.thing = in->thing;
    }
    q.symbol = std::string(symbol);
    symbols_.insert(q.symbol);
    q.input = input;
    const auto add_name = [&](WholeName name) {
      std::sort(name.begin(), name.end());
      name.erase(std::unique(name.begin(), name.end()), name.end());
      if (!name.empty()) q.names.push_back(std::move(name));
    };
    // Read here once each, not remembered: a question reads only the few
    // capabilities it may be about.
    for (const WordSet& whole : meaning_names_of(meaning, symbol, Names::whole_only).whole)
      add_name(WholeName(whole.begin(), whole.end()));
    if (input) {
      for (std::string& f : meaning_names_of(meaning, symbol).measure) {
        measure_kinds_[f].insert(in->kind);
        measures_.insert(std::move(f));
      }
      // The word the meaning ends on before a comma or a preposition, its
      // notes in brackets left out ("channel (energy) slope, m/m": slope).
      std::string last;
      int depth = 0;
      for (const Token& t : tokenize_question(meaning)) {
        if (t.raw == "(") ++depth;
        if (t.raw == ")") --depth;
        if (depth > 0 || t.raw == ")") continue;
        if (t.raw == "," || (t.kind == TokenKind::word && one_of(t.text, kNamePrepositions))) break;
        if (t.kind == TokenKind::word)
          for (std::string& f : word_forms(t)) last = std::move(f);
      }
      if (!last.empty()) {
        measure_kinds_[last].insert(in->kind);
        measures_.insert(std::move(last));
      }
    }
    if (const auto cap = documented.find(c.key); input && cap != documented.end())
      if (const auto names = cap->second.find(q.symbol); names != cap->second.end())
        for (const std::vector<std::string>& phrase : names->second) {
          WholeName whole;
          for (const std::string& w : phrase)
            if (!is_stop_word(w)) whole.push_back(w);
          add_name(std::move(whole));
        }
    // The words of its name before the one it ends on, up to a bracket, a
    // comma, a symbol or a preposition.
    std::vector<std::string> head;
    std::string measured;
    for (const Token& t : tokenize_question(meaning)) {
      if (t.kind != TokenKind::word || one_of(t.text, kNamePrepositions) || utf8_length(t.raw) == 1) break;
      for (std::string& f : word_forms(t)) {
        if (!measured.empty()) head.push_back(std::move(measured));
        measured = std::move(f);
      }
    }
    for (std::string& f : head) qualifiers_.insert(std::move(f));
    for (const Token& t : tokenize_question(meaning))
      if (t.kind == TokenKind::word)
        for (std::string& f : word_forms(t)) q.written.push_back(std::move(f));
    std::sort(q.written.begin(), q.written.end());
    q.written.erase(std::unique(q.written.begin(), q.written.end()), q.written.end());
    const auto at = static_cast<std::uint32_t>(quantities_.size());
    for (const std::string& w : q.written) written_by_word_[w].push_back(at);
    for (std::size_t n = 0; n < q.names.size(); ++n)
      for (const std::string& w : q.names[n]) by_word_[w].emplace_back(at, static_cast<std::uint32_t>(n));
    quantities_.push_back(std::move(q));
  };
  std::uint32_t next_thing = 0;
  for (const Capability& c : model.procedures) {
    for (const CapabilityInput& in : c.inputs) add(c, in.symbol, in.meaning, &in);
    for (const CapabilityOutput& o : c.outputs) {
      add(c, o.symbol, o.meaning, nullptr);
      // (A result named by one noun alone is a quantity of its kind: a
      // "T-year flood" is a discharge.)
      for (std::string& f : meaning_names_of(o.meaning, o.symbol).measure) result_kinds_[f].insert(o.kind);
    }
    // The noun each name of a thing ends on ("table" of "water table"): the
    // words before it only say which one ("water" is no thing of its own).
    std::uint32_t number = 0;
    const auto add_thing = [&](std::string_view phrase) {
      std::string head;
      for (const Token& t : tokenize_question(phrase))
        if (t.kind == TokenKind::word)
          for (std::string& f : word_forms(t)) {
            all_thing_words_.insert(f);
            std::vector<std::uint32_t>& things = thing_of_word_[f];
            if (things.empty() || things.back() != number) things.push_back(number);
            head = std::move(f);
          }
      if (!head.empty()) thing_words_.insert(std::move(head));
    };
    for (const CapabilityThing& thing : c.things) {
      number = next_thing++;
      add_thing(thing.name);
      for (const std::string& w : thing.words) add_thing(w);
    }
  }
  // Two kinds of one dimension measure the same: a kind's name may stand
  // for the other's ("pressure" for a stress). (A kind of differences,
  // "temperature_difference", is no temperature.)
  for (const auto& [name, kind] : model.kinds)
    for (const auto& [other, alike] : model.kinds)
      if (name != other && !kind.difference && !alike.difference && kind.dimension == alike.dimension)
        kinds_alike_[name].insert(other);
}

bool ModelVocabulary::one_thing(std::string_view a, std::string_view b) const {
  const auto x = thing_of_word_.find(a);
  const auto y = thing_of_word_.find(b);
  if (x == thing_of_word_.end() || y == thing_of_word_.end()) return false;
  return std::any_of(x->second.begin(), x->second.end(), [&](std::uint32_t t) {
    return std::find(y->second.begin(), y->second.end(), t) != y->second.end();
  });
}

std::vector<NameFound> ModelVocabulary::longest_names(std::span<const std::string> forms) const {
  std::vector<NameFound> found;
  std::size_t longest = 0;
  for (const std::string& f : forms) {
    const auto it = by_word_.find(f);
    if (it == by_word_.end()) continue;
    for (const auto& entry : it->second) {
      const std::uint32_t quantity = entry.first, name = entry.second;
      const WholeName& words = quantities_[quantity].names[name];
      if (words.size() < longest) continue;
      const bool held = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
        return std::find(forms.begin(), forms.end(), w) != forms.end();
      });
      if (!held) continue;
      if (words.size() > longest) {
        longest = words.size();
        found.clear();
      }
      const bool seen = std::any_of(found.begin(), found.end(), [&](const NameFound& n) { return n.quantity == quantity; });
      if (!seen) found.push_back({quantity, words.size()});
    }
  }
  return found;
}

bool ModelVocabulary::written_with(std::string_view word, const WordSet& words) const {
  const auto it = written_by_word_.find(word);
  if (it == written_by_word_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](std::uint32_t q) {
    const WholeName& written = quantities_[q].written;
    return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return holds(written, w); });
  });
}

std::vector<const WholeName*> ModelVocabulary::names_alike(std::span<const std::string> forms, std::string_view symbol,
                                                           std::string_view kind, std::string_view thing) const {
  std::vector<const WholeName*> found;
  if (thing.empty()) return found;
  for (const std::string& f : forms) {
    const auto it = by_word_.find(f);
    if (it == by_word_.end()) continue;
    for (const auto& [quantity, name] : it->second) {
      const ModelQuantity& q = quantities_[quantity];
      if (!q.input || q.symbol != symbol || q.kind != kind || q.thing != thing) continue;
      const WholeName& words = q.names[name];
      const bool held = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
        return std::find(forms.begin(), forms.end(), w) != forms.end();
      });
      if (held && std::find(found.begin(), found.end(), &words) == found.end()) found.push_back(&words);
    }
  }
  return found;
}

} // namespace zu
