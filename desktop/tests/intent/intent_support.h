//===- intent_support.h - What the sentence tests share: clauses from text --===//
//
// What the sentence tests share: clauses written as text, split at spaces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

} // namespace zu::desktop::intent::testing
