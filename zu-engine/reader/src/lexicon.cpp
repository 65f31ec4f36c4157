//===- lexicon.cpp - How English uses a written word: noun, verb, adjective ---===//

#include "zu/reader/lexicon.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "zu/reader/words.h"

namespace zu::embedded {
std::string_view english_lexicon();
} // namespace zu::embedded

namespace zu {

namespace {

enum Part : std::size_t { kNoun = 0, kVerb = 1, kAdjective = 2, kAdverb = 3 };

// One line of the table: the tagged uses of the word as each part of
// speech's lemma, and the lemmas it is an irregular form of.
struct Entry {
  int uses[4] = {WordUse::kNone, WordUse::kNone, WordUse::kNone, WordUse::kNone};
  std::string_view irregular;  // "v=lay\tn=..." as written, or empty
};

// The line of `word` in the table, by a binary search of the text itself:
// lines are sorted by bytes, and each step backs up to the start of the
// line it lands in.
std::optional<std::string_view> find_line(std::string_view table, std::string_view word) {
  std::size_t lo = 0;
  std::size_t hi = table.size();
  while (lo < hi) {
    std::size_t start = lo + (hi - lo) / 2;
    while (start > lo && table[start - 1] != '\n') --start;
    std::size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    const std::string_view line = table.substr(start, end - start);
    const std::string_view key = line.substr(0, line.find('\t'));
    if (key == word) return line;
    if (key < word) {
      lo = end + 1;
    } else {
      hi = start;
    }
  }
  return std::nullopt;
}

std::optional<Entry> entry_of(std::string_view word) {
  if (word.empty()) return std::nullopt;
  const std::optional<std::string_view> line = find_line(embedded::english_lexicon(), word);
  if (!line) return std::nullopt;
  Entry e;
  std::size_t at = line->find('\t');
  for (std::size_t part = 0; part < 4 && at != std::string_view::npos; ++part) {
    const std::size_t from = at + 1;
    at = line->find('\t', from);
    const std::string_view field = line->substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    int n = 0;
    if (field != "-" && std::from_chars(field.data(), field.data() + field.size(), n).ec == std::errc()) e.uses[part] = n;
  }
  if (at != std::string_view::npos) e.irregular = line->substr(at + 1);
  return e;
}

int uses_as(std::string_view lemma, Part part) {
  const std::optional<Entry> e = entry_of(lemma);
  return e ? e->uses[part] : WordUse::kNone;
}

// Whether the lemma's line carries the mark: "s=v" for a verb of knowing,
// telling or perceiving, "m=s" for a noun of a substance.
bool marked(std::string_view lemma, std::string_view mark) {
  const std::optional<Entry> e = entry_of(lemma);
  if (!e) return false;
  for (std::size_t at = 0; at < e->irregular.size();) {
    std::size_t end = e->irregular.find('\t', at);
    if (end == std::string_view::npos) end = e->irregular.size();
    if (e->irregular.substr(at, end - at) == mark) return true;
    at = end + 1;
  }
  return false;
}

bool tells(std::string_view lemma) { return marked(lemma, "s=v"); }

// WordNet's rules of detachment: the endings an inflection adds to its
// lemma, and what the lemma ends with instead.
struct Detachment {
  std::string_view ending;
  std::string_view lemma_ending;
};
constexpr Detachment kNounEndings[] = {{"s", ""},     {"ses", "s"},   {"xes", "x"}, {"zes", "z"},
                                       {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
constexpr Detachment kVerbEndings[] = {{"s", ""},  {"ies", "y"}, {"es", "e"},  {"es", ""},
                                       {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
constexpr Detachment kAdjectiveEndings[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

void raise(int& to, int uses) { to = std::max(to, uses); }

} // namespace

namespace {

// Words are asked about again and again while a question is read: each
// thread remembers what it found, starting afresh when it has seen many.
template <class Value, class Find>
const Value& remembered_word(std::string_view word, Find find) {
  constexpr std::size_t kRemembered = 16384;
  thread_local std::unordered_map<std::string, Value, WordHash, std::equal_to<>> found;
  if (const auto it = found.find(word); it != found.end()) return it->second;
  if (found.size() >= kRemembered) found.clear();
  return found.emplace(std::string(word), find(word)).first->second;
}

WordUse word_use_of(std::string_view lower);
std::vector<std::string_view> kinds_of_word(std::string_view lower);

} // namespace

WordUse word_use(std::string_view lower) { return remembered_word<WordUse>(lower, word_use_of); }

std::vector<std::string_view> kinds_of(std::string_view lower) {
  return remembered_word<std::vector<std::string_view>>(lower, kinds_of_word);
}

namespace {

WordUse word_use_of(std::string_view lower) {
  WordUse u;
  if (const std::optional<Entry> e = entry_of(lower)) {
    u.noun = e->uses[kNoun];
    u.verb = e->uses[kVerb];
    u.adjective = e->uses[kAdjective];
    u.adverb = e->uses[kAdverb];
    // "laid v=lay", "men n=man", "better a=good".
    for (std::size_t at = 0; at < e->irregular.size();) {
      std::size_t end = e->irregular.find('\t', at);
      if (end == std::string_view::npos) end = e->irregular.size();
      const std::string_view item = e->irregular.substr(at, end - at);
      at = end + 1;
      if (item.size() < 3 || item[1] != '=') continue;
      const std::string_view lemma = item.substr(2);
      switch (item[0]) {
        case 'n': raise(u.noun, uses_as(lemma, kNoun)); break;
        case 'a': raise(u.adjective, uses_as(lemma, kAdjective)); break;
        case 'r': raise(u.adverb, uses_as(lemma, kAdverb)); break;
        case 'k': break;  // the kinds of thing a noun names: kinds_of
        case 'l': break;  // the places a noun is a kind of: places_of
        case 'w': u.place = u.place || item == "w=p"; break;
        case 'm': u.substance = u.substance || item == "m=s"; break;
        case 'o': u.physical = u.physical || item == "o=p"; break;
        case 'j': u.relational = u.relational || item == "j=p"; break;
        case 's': u.telling = u.telling || (u.verb != WordUse::kNone && item == "s=v"); break;
        case 'v': {
          const int uses = uses_as(lemma, kVerb);
          if (uses == WordUse::kNone) break;
          raise(u.verb, uses);
          u.verb_inflection = true;
          u.telling = u.telling || tells(lemma);
          // "laid", "built", "ran": a past; "goes", "has": a third person.
          u.participle = u.participle || lower.back() != 's';
          // "running", "swimming": WordNet lists a doubled consonant's "-ing"
          // as irregular, a gerund all the same.
          u.gerund = u.gerund || lower.ends_with("ing");
          break;
        }
        default: break;
      }
    }
  }
  const auto detach = [&](std::span<const Detachment> rules, Part part, auto&& found) {
    for (const Detachment& r : rules) {
      if (lower.size() <= r.ending.size() + 1 || !lower.ends_with(r.ending)) continue;
      std::string lemma(lower.substr(0, lower.size() - r.ending.size()));
      lemma += r.lemma_ending;
      const int uses = uses_as(lemma, part);
      if (uses != WordUse::kNone) found(r, uses);
    }
  };
  detach(kNounEndings, kNoun, [&](const Detachment& r, int uses) {
    raise(u.noun, uses);
    const std::string lemma = std::string(lower.substr(0, lower.size() - r.ending.size())) + std::string(r.lemma_ending);
    u.substance = u.substance || marked(lemma, "m=s");
    u.physical = u.physical || marked(lemma, "o=p");
    u.place = u.place || marked(lemma, "w=p");
  });
  detach(kAdjectiveEndings, kAdjective,
         [&](const Detachment&, int uses) { raise(u.adjective, uses); });
  detach(kVerbEndings, kVerb, [&](const Detachment& r, int uses) {
    raise(u.verb, uses);
    u.verb_inflection = true;
    u.telling = u.telling || tells(std::string(lower.substr(0, lower.size() - r.ending.size())) +
                                   std::string(r.lemma_ending));
    if (r.ending == "ing") u.participle = u.gerund = true;
    if (r.ending == "ed") u.participle = true;
  });
  return u;
}

} // namespace

bool reads_as_verb(std::string_view lower) {
  const WordUse u = word_use(lower);
  if (!u.is_verb()) return false;
  if (u.participle) {
    // "retaining", "laid", "measured": the verb, unless the form is a noun
    // or an adjective of its own used more ("footing", "bearing").
    return u.verb >= std::max(u.noun, u.adjective);
  }
  // "runs", "carries": the verb where English uses it more as one;
  // "flows", "heads" are nouns first.
  if (u.verb_inflection) return u.verb > std::max(u.noun, u.adjective);
  // A bare word before a noun is as often a noun of a compound ("tunnel
  // depth"): the verb only where English uses it at least twice as often
  // so ("take", "turn", "reach"), and often.
  constexpr int kOften = 5;
  return u.verb >= kOften && u.verb >= 2 * std::max(u.noun, u.adjective);
}

bool reads_as_noun(std::string_view lower) {
  const WordUse u = word_use(lower);
  return u.is_noun() && u.noun >= std::max(u.verb, u.adjective);
}

namespace {

std::vector<std::string_view> kinds_of_word(std::string_view lower) {
  std::vector<std::string_view> out;
  const auto read = [&](std::string_view word) {
    const std::optional<std::string_view> line = find_line(embedded::english_lexicon(), word);
    if (!line) return false;
    const std::size_t at = line->find("\tk=");
    if (at == std::string_view::npos) return false;
    std::string_view list = line->substr(at + 3);
    list = list.substr(0, list.find('\t'));  // the marks after the kinds
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      out.push_back(list.substr(0, comma));
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
    return true;
  };
  if (read(lower)) return out;
  // "sewers", "boxes": the noun's lemma.
  for (const Detachment& r : kNounEndings) {
    if (lower.size() <= r.ending.size() + 1 || !lower.ends_with(r.ending)) continue;
    std::string lemma(lower.substr(0, lower.size() - r.ending.size()));
    lemma += r.lemma_ending;
    if (read(lemma)) return out;
  }
  return out;
}

} // namespace

std::string_view pertained_noun(std::string_view lower) {
  const std::optional<std::string_view> line = find_line(embedded::english_lexicon(), lower);
  if (!line) return {};
  const std::size_t at = line->find("\tp=");
  if (at == std::string_view::npos) return {};
  const std::string_view noun = line->substr(at + 3);
  return noun.substr(0, noun.find('\t'));
}

namespace {

std::vector<std::string_view> places_of_word(std::string_view lower) {
  std::vector<std::string_view> out;
  const std::optional<std::string_view> line = find_line(embedded::english_lexicon(), lower);
  if (!line) return out;
  const std::size_t at = line->find("\tl=");
  if (at == std::string_view::npos) return out;
  std::string_view list = line->substr(at + 3);
  list = list.substr(0, list.find('\t'));
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    out.push_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

} // namespace

// (Asked about again and again while a question is read, as the others;
// the lambda's own type keeps its memory apart from kinds_of's, whose
// answers are of the same type.)
std::vector<std::string_view> places_of(std::string_view lower) {
  return remembered_word<std::vector<std::string_view>>(lower, [](std::string_view w) { return places_of_word(w); });
}

std::size_t lexicon_size() {
  const std::string_view table = embedded::english_lexicon();
  return static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n'));
}

} // namespace zu
