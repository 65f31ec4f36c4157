//===- intent_support.h - What the sentence tests share: clauses from text --===//
//
// What the sentence tests share: clauses written as text, split at spaces,
// and inputs written as plain data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent::testing {

// The clause of a text split at single spaces; empty stretches are skipped.
inline Clause clause(std::string_view text) {
  Clause out;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t space = text.find(' ', from);
    if (space == std::string_view::npos) space = text.size();
    if (space > from) out.push_back(sentence_word(std::string(text.substr(from, space - from))));
    from = space + 1;
  }
  return out;
}

// An input of a page written as plain data: it has a unit when one is given.
inline InputView input(std::string symbol, std::string meaning, std::string value, std::string unit,
                       std::string type, std::vector<std::string> choices = {}) {
  InputView in;
  in.symbol = std::move(symbol);
  in.meaning = std::move(meaning);
  in.value = std::move(value);
  in.has_unit = !unit.empty();
  in.unit = std::move(unit);
  in.type = std::move(type);
  in.choices = std::move(choices);
  return in;
}

} // namespace zu::desktop::intent::testing
