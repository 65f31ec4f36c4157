//===- input_names.cpp - The input of the open page that a phrase names ---===//

#include "intent/input_names.h"

#include <algorithm>

#include <fmt/format.h>

#include "intent/word_filters.h"
#include "intent/words.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A one-letter symbol is compared as typed: "n" (turns) and "N" (a force)
// may both be inputs of one page, and "a" or "s" said in a sentence is far
// more often a word than a symbol.
bool names_symbol(const SentenceWord& word, const InputView& input) {
  if (utf8_length(input.symbol) == 1) return word.typed == input.symbol;
  return unicode_lower(input.symbol) == word.lower;
}

} // namespace

InputMatch match_input(const std::vector<InputView>& inputs, Words phrase) {
  if (inputs.empty() || phrase.empty()) return {};
  const std::vector<std::string> stems = flat_hyphen_stems(content_words(word_texts(phrase)));
  // By symbol. The first word that names a symbol decides; the other words
  // must then describe that input, or the phrase names something else:
  // another input whose meaning says every word, the symbol's among them
  // ("the interval between offsets" beside the input "offsets"), else none.
  bool symbol_named = false;
  for (const SentenceWord& word : phrase) {
    for (const InputView& input : inputs) {
      if (!names_symbol(word, input)) continue;
      const std::string own = word_stem(input.symbol);
      const std::vector<std::string> meaning = name_stems(input.meaning);
      const bool belongs = std::all_of(stems.begin(), stems.end(), [&](const std::string& s) {
        return s == own || s == "input" || s == "value" || contains(meaning, s);
      });
      if (belongs) return {&input, {}};
      symbol_named = true;
      break;
    }
    if (symbol_named) break;
  }
  // By meaning, from the content words; filler words alone name nothing.
  if (stems.empty()) return {};
  std::vector<const InputView*> fitting;
  const InputView* exact = nullptr;
  std::size_t exact_count = 0;
  for (const InputView& input : inputs) {
    const std::vector<std::string> meaning = name_stems(input.meaning);
    if (!std::all_of(stems.begin(), stems.end(), [&](const std::string& s) { return contains(meaning, s); }))
      continue;
    fitting.push_back(&input);
    if (meaning == stems) {
      exact = &input;
      ++exact_count;
    }
  }
  // One meaning that fits, else the one that fits exactly, else a question.
  if (fitting.empty()) return {};
  if (symbol_named) {
    if (fitting.size() == 1) return {fitting.front(), {}};
    if (exact_count == 1) return {exact, {}};
    return {};
  }
  if (fitting.size() == 1) return {fitting.front(), {}};
  if (exact_count == 1) return {exact, {}};
  std::vector<std::string> labels;
  labels.reserve(fitting.size());
  for (const InputView* input : fitting) labels.push_back(fmt::format("{} ({})", input->symbol, input->meaning));
  return {nullptr, fmt::format("\"{}\" fits more than one input: {}; name it by its symbol", join_typed(phrase),
                               join(labels, ", "))};
}

bool names_input_symbol(const std::vector<InputView>& inputs, const SentenceWord& word) {
  for (const InputView& in : inputs)
    if (in.symbol == word.typed) return true;
  return false;
}

} // namespace zu::desktop::intent
