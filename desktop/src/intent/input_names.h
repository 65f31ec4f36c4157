//===- input_names.h - The input of the open page that a phrase names ----------===//
//
// "R1", "vcc", "k_s", "supply voltage", "the pipe length", "diameter of pipe
// 1": a phrase of a command sentence names an input by its symbol or by the
// words of its meaning. When the words fit several meanings equally well the
// user is told which and asked for the symbol, rather than given a guess.
//
#pragma once

#include <string>
#include <vector>

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// What a phrase names: one input (a pointer into the list that was
// searched), nothing, or a message when it fits several inputs.
struct InputMatch {
  const InputView* input = nullptr;
  std::string message;  // not empty: the phrase fits several inputs

  bool found() const { return input != nullptr; }
  bool fits_several() const { return !message.empty(); }
};

// The input that `phrase` names.
//  - By symbol: a one-character symbol only as typed ("n" names n, "N" does
//    not); a longer one in any case ("vcc" names VCC). The first word that
//    names a symbol decides, and every other content word must then belong
//    to it (its symbol's stem, its meaning, "input" or "value"): "R1
//    resistance" names R1, "R1 bananas" nothing.
//  - By meaning: every stem of the phrase's content words among the stems
//    of one meaning; of several such meanings, the one whose stems are
//    exactly the phrase's wins ("flow rate" over "design flow rate").
//  - Several meanings without such a winner: the message "\"{phrase}\" fits
//    more than one input: d1 (diameter of pipe 1), ...; name it by its
//    symbol".
// Nothing for no inputs, an empty phrase, or filler words only.
InputMatch match_input(const std::vector<InputView>& inputs, Words phrase);

// Whether the word as typed is exactly the symbol of one of the inputs:
// such a word is never an article or a filler, whatever its lower-case
// form ("A", the catchment area, is no "a").
bool names_input_symbol(const std::vector<InputView>& inputs, const SentenceWord& word);

} // namespace zu::desktop::intent
