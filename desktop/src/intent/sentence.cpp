//===- sentence.cpp - Words of a command sentence and what a reader makes of them --===//

#include "intent/sentence.h"

#include <utility>

#include "zu/base/text.h"

namespace zu::desktop::intent {

SentenceWord sentence_word(std::string typed) {
  SentenceWord w;
  w.lower = unicode_lower(typed);
  w.typed = std::move(typed);
  return w;
}

std::string clause_text(Words words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) out += ' ';
    out += words[i].lower;
  }
  return out;
}

std::string join_typed(Words words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) out += ' ';
    out += words[i].typed;
  }
  return out;
}

} // namespace zu::desktop::intent
