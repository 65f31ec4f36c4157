//===- asked_output.cpp - Which output of a capability a question asks for --===//

#include "zu/reader/asked_output.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "char_class.h"
#include "statement_words.h"
#include "zu/base/utf8.h"
#include "zu/reader/phrases.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/word_sets.h"
#include "zu/reader/words.h"

namespace zu {
namespace {

// Finds the one output of a capability that a question asks for, or none when the choice stays
// ambiguous. The words of the asked phrase become target words, and one of them is picked as the
// target. Outputs whose words hold the target are ranked by how many target words they share, and
// a tie goes to the one output that says nothing extra. Without a target the whole question clause
// is compared instead, and when no output holds the target the capability's own name is tried.
bool is_left_out(std::string_view w) { return is_stop_word(w) || is_generic_or_list_word(w); }

// Collects the normalized words an output can be recognized by: those of its meaning and its whole
// symbol. The parts of the symbol are added only on request, so by_clause matches more strictly
// than the scoring in asked_output.
WordSet output_words(const CapabilityOutput& o, bool with_parts) {
  WordSet set;
  for (std::string& w : content_words(o.meaning)) set.insert(std::move(w));
  const std::string lower = lower_text(o.symbol);
  if (with_parts)
    for (std::string& p : symbol_part_forms(lower)) set.insert(std::move(p));
  set.insert(normalize_word(lower));
  return set;
}

// "how long is the curve" asks for the curve's length, not for an output
// whose name holds the word "long" (a long chord): a measure word right
// after "how" stands for the quantity it measures. "how long" asks a time
// where the capability answers one, and is then left to the words as before.
std::vector<std::string> measured_phrase(const Capability& capability, std::span<const Token> tokens) {
  static constexpr std::pair<std::string_view, std::string_view> kMeasures[] = {
      {"long", "length"}, {"far", "distance"}, {"deep", "depth"}, {"high", "height"}, {"tall", "height"},
      {"wide", "width"}, {"thick", "thickness"}};
  std::vector<std::string> head = asked_phrase(tokens);
  const QuestionClause c = question_clause(tokens);
  // The bounds check comes before the token reads, so a clause that ends at its verb keeps the
  // phrase unchanged.
  if (head.empty() || c.verb + 1 >= tokens.size() || tokens[c.verb].text != "how") return head;
  const Token& next = tokens[c.verb + 1];
  const std::string first = lower_text(head.front());
  if (next.kind != TokenKind::word || lower_text(next.text) != first) return head;
  const bool answers_a_time = std::any_of(capability.outputs.begin(), capability.outputs.end(),
                                          [](const CapabilityOutput& o) { return o.kind == "time"; });
  if (first == "long" && answers_a_time) return head;
  const auto measure = std::find_if(std::begin(kMeasures), std::end(kMeasures),
                                    [&](const auto& m) { return m.first == first; });
  if (measure == std::end(kMeasures)) return head;
  // "how long is the curve": the thing measured names whose length it is.
  std::vector<std::string> words;
  const std::size_t after = c.verb + 2;
  static constexpr std::string_view kCopulas[] = {"is", "are", "was", "were", "will", "would", "should"};
  if (head.size() == 1 && after < tokens.size() &&
      std::find(std::begin(kCopulas), std::end(kCopulas), tokens[after].text) != std::end(kCopulas))
    words = read_noun_phrase(tokens, after + 1, c.end).head;
  // The measure goes after the thing measured because target_word searches from the end: "how long
  // is the curve" gives "curve", "length", and "length" is tried first.
  words.emplace_back(measure->second);
  for (std::size_t i = 1; i < head.size(); ++i) words.push_back(head[i]);
  return words;
}

// Normalizes the asked phrase and drops stop, generic and list words. A hyphenated word
// contributes its whole form and its parts, so an output may match on either. Order is kept, since
// target_word depends on it.
std::vector<std::string> target_words(const Capability& capability, std::span<const Token> tokens) {
  std::vector<std::string> w;
  for (const std::string& h : measured_phrase(capability, tokens)) {
    std::string form = normalize_word(h);
    if (!is_left_out(form)) w.push_back(std::move(form));
    if (h.find('-') == std::string::npos) continue;
    for (std::string& p : hyphen_part_forms(h))
      if (!p.empty() && !is_left_out(p)) w.push_back(std::move(p));
  }
  return w;
}

// A lone word is taken whatever its length. Among several, the last one with at least two
// characters wins, so a trailing one-letter symbol does not hide the noun before it. An empty list
// gives no target.
std::optional<std::string> target_word(const std::vector<std::string>& w) {
  if (w.size() == 1) return w.front();
  for (std::size_t i = w.size(); i-- > 0;)
    if (utf8_length(w[i]) >= 2) return w[i];
  return std::nullopt;
}

// "point B" says more than "point": a single capital letter is a label.
std::size_t extra_count(const CapabilityOutput& o, const std::vector<std::string>& w) {
  // A set, so a word repeated in the meaning counts once.
  WordSet extras;
  for (std::string& c : content_words(o.meaning))
    if (std::find(w.begin(), w.end(), c) == w.end() && !is_generic_or_list_word(c)) extras.insert(std::move(c));
  for (const Token& t : tokenize_question(o.meaning)) {
    if (t.kind != TokenKind::word || utf8_length(t.raw) != 1) continue;
    std::size_t at = 0;
    // The prefix keeps the label "B" apart from ordinary words in the same set.
    if (is_upper_char(utf8_next(t.raw, at))) extras.insert("label " + t.raw);
  }
  return extras.size();
}

// Last resort when no output holds the target: if the target is the head noun of the capability's
// name, the primary output answers. When the primary is not among the outputs, a sole output is
// accepted, but several leave the question open.
std::optional<std::string> by_name(const Capability& capability, const std::string& t) {
  const std::optional<std::string> head = head_noun_form(capability.name);
  if (!head || *head != t || capability.outputs.empty()) return std::nullopt;
  for (const CapabilityOutput& o : capability.outputs)
    if (o.symbol == capability.primary) return o.symbol;
  if (capability.outputs.size() == 1) return capability.outputs.front().symbol;
  return std::nullopt;
}

// Compares all words of the question clause with each output and accepts only a clear leader.
// Shared counts of 3 and 2 choose the first output, while 2 and 2 choose none.
std::optional<std::string> by_clause(const Capability& capability, std::span<const Token> tokens) {
  const QuestionClause c = question_clause(tokens);
  WordSet q;
  for (std::size_t i = c.verb; i < c.end && i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::word) continue;
    std::string form = normalize_word(without_apostrophes(tokens[i].text));
    if (!is_left_out(form)) q.insert(std::move(form));
  }
  struct ClauseScore {
    std::size_t count;
    const std::string* symbol;
  };
  std::vector<ClauseScore> scores;
  for (const CapabilityOutput& o : capability.outputs) scores.push_back({common_count(q, output_words(o, false)), &o.symbol});
  if (scores.empty()) return std::nullopt;
  // A single output has no rival to beat, but it must still share a word. Returning here also
  // keeps scores[1] below within bounds.
  if (scores.size() == 1) return scores[0].count > 0 ? std::optional<std::string>(*scores[0].symbol) : std::nullopt;
  std::stable_sort(scores.begin(), scores.end(), [](const ClauseScore& a, const ClauseScore& b) { return a.count > b.count; });
  if (scores[0].count > 0 && scores[0].count > scores[1].count) return *scores[0].symbol;
  return std::nullopt;
}

} // namespace

// Gives the normalized last word of the noun phrase at the start of the text, or nothing when no
// such phrase is read.
std::optional<std::string> head_noun_form(std::string_view text) {
  // The model's names and meanings are asked about for every candidate
  // reading of every question.
  return statement_words::remembered<std::optional<std::string>>(std::string(text), [&]() -> std::optional<std::string> {
    const std::vector<Token> tokens = tokenize_question(text);
    const NounPhrase p = read_noun_phrase(tokens, 0, tokens.size());
    if (p.head.empty()) return std::nullopt;
    return normalize_word(p.head.back());
  });
}

std::optional<std::string> asked_output(const Capability& capability, std::span<const Token> tokens) {
  const std::vector<std::string> w = target_words(capability, tokens);
  const std::optional<std::string> t = target_word(w);
  if (!t) return by_clause(capability, tokens);

  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < capability.outputs.size(); ++i) {
    const CapabilityOutput& o = capability.outputs[i];
    // A meaning without a head noun gives an empty optional, which never equals the target; the
    // parts of the symbol can still name it.
    bool names = head_noun_form(o.meaning) == t;
    if (!names)
      for (const std::string& p : symbol_part_forms(lower_text(o.symbol))) names = names || p == *t;
    if (names) candidates.push_back(i);
  }
  // With no output named by the target, all of them compete, but the loop below still drops those
  // whose words lack it.
  if (candidates.empty())
    for (std::size_t i = 0; i < capability.outputs.size(); ++i) candidates.push_back(i);

  struct OutputScore {
    std::size_t matches;
    std::size_t extras;
    const std::string* symbol;
  };
  std::vector<OutputScore> scored;
  for (std::size_t i : candidates) {
    const CapabilityOutput& o = capability.outputs[i];
    const WordSet words = output_words(o, true);
    if (words.empty() || !words.contains(*t)) continue;
    std::size_t matches = 0;
    // Counts entries of the list, so a target word listed twice weighs twice.
    for (const std::string& x : w) matches += words.contains(x) ? 1 : 0;
    scored.push_back({matches, extra_count(o, w), &o.symbol});
  }
  if (scored.empty()) return by_name(capability, *t);

  std::size_t best = 0;
  for (const OutputScore& s : scored) best = std::max(best, s.matches);
  const OutputScore* only = nullptr;
  std::size_t at_best = 0;
  // Counts the outputs at the best score and keeps the first. With matches 2, 2, 1 two are tied,
  // and extras of 0 and 1 then settle it for the first; extras of 1 and 1, or 0 and 0, give no
  // answer.
  for (const OutputScore& s : scored)
    if (s.matches == best && at_best++ == 0) only = &s;
  if (at_best == 1) return *only->symbol;
  const OutputScore* plain = nullptr;
  std::size_t plain_count = 0;
  for (const OutputScore& s : scored)
    if (s.matches == best && s.extras == 0 && plain_count++ == 0) plain = &s;
  if (plain_count == 1) return *plain->symbol;
  return std::nullopt;
}

} // namespace zu
