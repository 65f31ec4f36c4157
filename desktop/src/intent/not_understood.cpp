#include "intent/not_understood.h"

#include <algorithm>
#include <optional>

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

std::string stopped_at(Words clause, std::size_t position, std::string_view expected) {
  const std::string after =
      position == 0 ? std::string() : fmt::format(" after \"{}\"", join_typed(clause.first(position)));
  return fmt::format("it could not follow \"{}\"{}, where it expected {}", clause[position].typed, after, expected);
}

} // namespace

std::string could_not_follow(Words clause, const ClauseFollowed& followed) {
  if (clause.empty()) return "it found no command in it";
  // The first word without which the clause reads.
  const std::size_t tried = std::min(clause.size(), kWordsTried);
  for (std::size_t i = 0; i < tried && clause.size() > 1; ++i) {
    Clause without(clause.begin(), clause.end());
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    if (followed(without)) return stopped_at(clause, i, expected_at(clause, i));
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
