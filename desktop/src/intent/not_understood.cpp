//===- not_understood.cpp - Which word of a sentence could not be followed --===//

#include "intent/not_understood.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "intent/chars.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/words.h"
#include "zu/base/text.h"

namespace zu::desktop::intent {
namespace {

// Each word of a clause is left out in turn to find the one that stops the
// reading; a clause longer than this is judged by its first words.
constexpr std::size_t kWordsTried = 16;

constexpr std::string_view kCommandExpected = "a command such as open, set, compute, search or go home";
constexpr std::string_view kUnitExpected = "a unit such as m, kPa, h or m^3/s, or the end of the command";

// A setting verb mistyped by more than this many letters is no typo of it:
// "adjust" and "modify" are offered the plain "set".
constexpr std::size_t kTypoLetters = 2;

// The number that ends right before `position`, when it was said without
// a unit.
bool follows_bare_number(Words clause, std::size_t position) {
  for (std::size_t start = 0; start < position; ++start) {
    const std::optional<SpokenNumber> n = signed_number(clause, start);
    if (n && !n->unit && start + n->words == position) return true;
  }
  return false;
}

// What stood after the word left out, as the reading expected it there.
std::string expected_at(Words clause, std::size_t position) {
  if (position == 0) return std::string(kCommandExpected);
  if (follows_bare_number(clause, position)) return std::string(kUnitExpected);
  if (position + 1 >= clause.size()) return "the end of the command";
  if (spoken_number(clause, position + 1)) return "a number";
  if (unit_word(clause, position + 1)) return "a unit";
  return fmt::format("\"{}\"", clause[position + 1].typed);
}

std::string stopped_at(Words clause, std::size_t position, std::string_view expected, std::string_view offer = {}) {
  const std::string after =
      position == 0 ? std::string() : fmt::format(" after \"{}\"", join_typed(clause.first(position)));
  const std::string mean = offer.empty() ? std::string() : fmt::format(" (did you mean {}?)", offer);
  return fmt::format("it could not follow \"{}\"{}{}, where it expected {}", clause[position].typed, mean, after,
                     expected);
}

// The letters to change, add, drop or swap with the next to make one word
// of the other.
std::size_t typo_distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The setting verb a word in a verb's place most likely meant: the nearest
// by typing, the first of the list on a tie; "set" for a word that is no
// typo of any.
std::string_view closest_setting_verb(std::string_view lower) {
  std::string_view best = kSettingVerbs[0];
  std::size_t fewest = kTypoLetters + 1;
  for (std::string_view verb : kSettingVerbs) {
    const std::size_t d = typo_distance(lower, verb);
    if (d < fewest && d < verb.size()) {
      best = verb;
      fewest = d;
    }
  }
  return best;
}

// A word of letters that is no setting verb: "Q" or "2" in a verb's place
// is no verb mistyped.
bool may_be_a_verb(std::string_view lower) {
  return lower.size() > 1 && !is_one_of(kSettingVerbs, lower) &&
         std::all_of(lower.begin(), lower.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// What a beginning of the clause was found to go on with.
enum class GoesOn { Nothing, Itself, Number, ToAValue, InputName };

// Whether a reader makes a plan of the words with one of the endings
// tried, and which. A message does not count: "sett to 1" is refused as no
// input "sett", which says nothing of how "sett" goes on.
GoesOn goes_on(Words words, const ClauseRead& read, const FollowHints& hints) {
  const auto with = [&](std::initializer_list<std::string_view> ending) {
    Clause longer(words.begin(), words.end());
    for (std::string_view e : ending) longer.push_back(sentence_word(std::string(e)));
    return read(longer) == ClauseReading::Plan;
  };
  if (with({"1"})) return GoesOn::Number;
  if (with({"to", "1"})) return GoesOn::ToAValue;
  if (!hints.input_symbol.empty() && with({hints.input_symbol, "to", "1"})) return GoesOn::InputName;
  return GoesOn::Nothing;
}

std::string expected_after(GoesOn how, Words clause, std::size_t position, const FollowHints& hints) {
  switch (how) {
  case GoesOn::Nothing: return std::string(kCommandExpected);
  case GoesOn::Itself:
    return follows_bare_number(clause, position) ? std::string(kUnitExpected) : "the end of the command";
  case GoesOn::Number: return "a number";
  case GoesOn::ToAValue: return "\"to\" and a value";
  case GoesOn::InputName: return fmt::format("the name of an input ({})", hints.input_list);
  }
  return std::string(kCommandExpected);
}

// The first word after the longest beginning the readers claim past which
// no beginning goes on; nothing when each does.
std::optional<std::string> first_word_not_followed(Words clause, const ClauseRead& read, const FollowHints& hints) {
  const std::size_t tried = std::min(clause.size(), kWordsTried);
  // The longest beginning a reader claims, short of the whole clause,
  // which none does: its words are read, and leaving one out never wins.
  std::size_t claimed = 0;
  for (std::size_t n = std::min(tried, clause.size() - 1); n > 0 && claimed == 0; --n)
    if (read(clause.first(n)) != ClauseReading::None) claimed = n;
  GoesOn how = claimed > 0 ? GoesOn::Itself : GoesOn::Nothing;
  for (std::size_t i = claimed; i < tried; ++i) {
    const GoesOn next = goes_on(clause.first(i + 1), read, hints);
    if (next != GoesOn::Nothing) {
      how = next;
      continue;
    }
    std::string_view offer;
    const std::string& word = clause[i].lower;
    if (hints.name_start && i < *hints.name_start && may_be_a_verb(word)) offer = closest_setting_verb(word);
    return stopped_at(clause, i, expected_after(how, clause, i, hints), offer);
  }
  return std::nullopt;
}

} // namespace

std::string could_not_follow(Words clause, const ClauseRead& read, const FollowHints& hints) {
  if (clause.empty()) return "it found no command in it";
  if (std::optional<std::string> word = first_word_not_followed(clause, read, hints)) return *word;
  // The first word without which the clause reads.
  const std::size_t tried = std::min(clause.size(), kWordsTried);
  for (std::size_t i = 0; i < tried && clause.size() > 1; ++i) {
    Clause without(clause.begin(), clause.end());
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    if (read(without) == ClauseReading::Plan) return stopped_at(clause, i, expected_at(clause, i));
  }
  // A word where a number's unit would stand ("12 furlongs").
  for (std::size_t i = 1; i < clause.size(); ++i)
    if (has_letter(clause[i].lower) && follows_bare_number(clause, i)) return stopped_at(clause, i, kUnitExpected);
  // A sign with no number after it ("set H to minus", "to - m").
  for (std::size_t i = 1; i < clause.size(); ++i) {
    const bool sign = is_sign_word(clause[i].lower);
    if (i + 1 == clause.size() && (sign || clause[i].lower == "to" || clause[i].lower == "="))
      return fmt::format("the command ends at \"{}\", where it expected a number", clause[i].typed);
    if (sign && !spoken_number(clause, i + 1)) return stopped_at(clause, i + 1, "a number");
  }
  // A setting clause whose value is written with digits but reads as no
  // number ("set H to 1/3 m").
  if (is_one_of(kSettingVerbs, clause.front().lower))
    for (std::size_t i = 1; i + 1 < clause.size(); ++i)
      if ((clause[i].lower == "to" || clause[i].lower == "=") && std::ranges::any_of(clause[i + 1].lower, is_ascii_digit) &&
          !signed_number(clause, i + 1))
        return stopped_at(clause, i + 1, "a number");
  return stopped_at(clause, 0, kCommandExpected);
}

std::string not_understood_message(std::string_view sentence, std::string_view why) {
  return fmt::format("Not understood: \"{}\": {}. {}", sentence, why, kSentenceHelp);
}

} // namespace zu::desktop::intent
