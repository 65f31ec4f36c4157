//===- unit_words.cpp - The unit said after a number ----------------------===//

#include "intent/unit_words.h"

#include <algorithm>
#include <string>
#include <vector>

#include "intent/reader_word_sets.h"
#include "zu/base/text.h"
#include "zu/reader/tokens.h"
#include "zu/reader/unit_names.h"
#include "zu/reader/written_values.h"

namespace zu::desktop::intent {
namespace {

// The words handed to the question reader's unit reader: its longest unit
// takes seven tokens, never more words.
constexpr std::size_t kUnitWordsLooked = UNIT_TOKEN_LIMIT;

// "ohm", "ohms" or the ohm sign (lower-cased, "ω") after a prefix word.
bool ohm_word_at(Words words, std::size_t position) {
  if (position >= words.size()) return false;
  const std::string_view w = words[position].lower;
  return w == "ohm" || w == "ohms" || w == "\u03c9";
}

// A prefix said alone, or apart from the ohm word after it: "2 k", "2 kilo
// ohms", "1 M ohm". A lower-case "m" is metres, which the table reads.
std::optional<UnitReading> spoken_prefix(Words words, std::size_t position) {
  const SentenceWord& w = words[position];
  // A capital "K" is the kelvin.
  const bool kilo = w.typed == "k" || w.lower == "kilo";
  const bool mega = w.typed == "M";
  if (!kilo && !mega) return std::nullopt;
  if (ohm_word_at(words, position + 1)) return UnitReading{kilo ? "kohm" : "Mohm", 2};
  return UnitReading{kilo ? "k" : "M", 1};
}

// Words that begin a unit without naming one ("per hour", "a day", "cubic
// metres"), and the words that go on a unit begun before them as well
// ("per cent", "seconds squared", "degrees Celsius", "millimetres of
// mercury").
constexpr std::string_view kUnitLeadWords[] = {"per", "a", "an", "square", "sq", "cubic", "cu"};
constexpr std::string_view kUnitTailWords[] = {"cent", "squared", "cubed", "of", "mercury", "celsius", "centigrade"};

bool may_go_on_unit(const SentenceWord& w) {
  return is_one_of(kUnitLeadWords, w.lower) || is_one_of(kUnitTailWords, w.lower);
}

// Whether a word can begin a unit at all: most words after a number are
// turned away here, before the question reader's tokens are made.
bool may_begin_unit(const SentenceWord& w) {
  if (is_one_of(kUnitLeadWords, w.lower) || w.lower == "%" || w.lower.starts_with("/")) return true;
  if (unit_word_symbol(w.lower)) return true;
  // The table's own symbols and the units built of them ("kN/m^3"), read
  // from the word's letters: a word the tokens would cut ("m/s") is
  // judged by its first piece.
  const std::size_t cut = w.typed.find_first_of("/*^(0123456789");
  const std::string_view first = std::string_view(w.typed).substr(0, cut);
  return first.empty() || parse_quantity(first).ok() || unit_word_symbol(unicode_lower(first)).has_value();
}

} // namespace

std::optional<UnitReading> unit_word(Words words, std::size_t position) {
  if (position >= words.size()) return std::nullopt;
  if (std::optional<UnitReading> prefix = spoken_prefix(words, position)) return prefix;
  if (!may_begin_unit(words[position])) return std::nullopt;
  // The words from the position, as typed, after a number: the question
  // reader's tokens of "1 kN per cubic metre".
  // Only the words that may belong to the unit are handed over.
  const std::size_t last = std::min(words.size(), position + kUnitWordsLooked);
  std::string text = "1 " + words[position].typed;
  for (std::size_t i = position + 1; i < last && (may_go_on_unit(words[i]) || may_begin_unit(words[i])); ++i)
    text += " " + words[i].typed;
  const std::vector<Token> tokens = tokenize_question(text);
  const std::optional<zu::UnitReading> read = read_unit_after(tokens, tokens.size(), 0);
  if (!read) return std::nullopt;
  // Whole words only: the unit must end where a word ends.
  const std::size_t after = read->token_count + 1;
  if (after < tokens.size() && !tokens[after].spaced) return std::nullopt;
  std::size_t used = 0;
  for (std::size_t k = 1; k < after; ++k)
    if (tokens[k].spaced) ++used;
  return UnitReading{read->unit_text, used};
}

std::optional<Unit> unit_of(std::string_view text) {
  TextResult<Unit> read = parse_quantity(text);
  if (!read.ok()) return std::nullopt;
  return read.value();
}

bool same_quantity(const Unit& a, const Unit& b) { return a.dimension == b.dimension; }

} // namespace zu::desktop::intent
