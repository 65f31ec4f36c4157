//===- intent_input_names_test.cpp - Tests of naming an input by symbol or meaning --===//
//
// Naming an input of the open page by its symbol or the words of its meaning,
// over a pipe page written as plain data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intent/context.h"
#include "intent/input_names.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

InputView named(std::string symbol, std::string meaning) {
  InputView in;
  in.symbol = std::move(symbol);
  in.meaning = std::move(meaning);
  in.type = "number";
  return in;
}

const std::vector<InputView>& pipe_inputs() {
  static const std::vector<InputView> inputs = {
      named("d1", "diameter of pipe 1"), named("d2", "diameter of pipe 2"), named("L", "pipe length"),
      named("Q", "flow rate"),           named("Q_design", "design flow rate"), named("k_s", "wall roughness"),
      named("time-step", "time step"),
  };
  return inputs;
}

// The symbol found, "-" for nothing, or the message.
std::string named_by(const std::vector<InputView>& inputs, const char* phrase) {
  const InputMatch m = match_input(inputs, clause(phrase));
  if (m.fits_several()) return m.message;
  return m.found() ? m.input->symbol : "-";
}

constexpr const char* kDiameters =
    "fits more than one input: d1 (diameter of pipe 1), d2 (diameter of pipe 2); name it by its symbol";

// Every phrase of the table names what its row says, and nothing else.
TEST(IntentInputNames, PhrasesOfThePipePage) {
  struct Row {
    const char* phrase;
    std::string named;
  };
  const Row rows[] = {
      // Several meanings and no exact one: the user is asked for the symbol.
      {"diameter", std::string("\"diameter\" ") + kDiameters},
      {"diameters", std::string("\"diameters\" ") + kDiameters},
      {"pipe diameter", std::string("\"pipe diameter\" ") + kDiameters},
      {"pipe",
       "\"pipe\" fits more than one input: d1 (diameter of pipe 1), d2 (diameter of pipe 2), L (pipe length); "
       "name it by its symbol"},
      {"flow", "\"flow\" fits more than one input: Q (flow rate), Q_design (design flow rate); name it by its symbol"},
      {"rate", "\"rate\" fits more than one input: Q (flow rate), Q_design (design flow rate); name it by its symbol"},
      // By meaning.
      {"pipe 1", "d1"},
      {"diameter of pipe 1", "d1"},
      {"length of pipe", "L"},
      {"pipe lengths", "L"},
      {"the pipe length please", "L"},
      {"flow rate", "Q"},  // exact beats "design flow rate"
      {"(flow rate)", "Q"},
      {"design", "Q_design"},
      {"design flow", "Q_design"},
      {"walls roughness", "k_s"},
      {"wall-roughness", "k_s"},
      {"time step", "time-step"},
      // By symbol: one letter as typed, longer ones in any case.
      {"L", "L"},
      {"l", "-"},
      {"q_design", "Q_design"},
      {"Q_DESIGN", "Q_design"},
      {"k_s", "k_s"},
      {"ks", "-"},
      {"time-step", "time-step"},
      {"d1 diameter", "d1"},
      {"d1 input", "d1"},
      // A symbol with words that belong to another input names nothing.
      {"d1 length", "-"},
      {"Q design", "-"},
      {"R1", "-"},
      {"bananas", "-"},
      // Filler words only.
      {"the value", "-"},
      {"", "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(named_by(pipe_inputs(), r.phrase), r.named) << r.phrase;
}

// The phrase is quoted as typed, whatever case its words were matched in.
TEST(IntentInputNames, MessageQuotesThePhraseAsTyped) {
  EXPECT_EQ(named_by(pipe_inputs(), "The PIPE"),
            "\"The PIPE\" fits more than one input: d1 (diameter of pipe 1), d2 (diameter of pipe 2), L (pipe "
            "length); name it by its symbol");
}

TEST(IntentInputNames, NoInputsNamesNothing) {
  EXPECT_EQ(named_by({}, "pipe 1"), "-");
  EXPECT_EQ(named_by({}, "d1"), "-");
}

// The first word that names a symbol decides, in phrase order, and the
// first input in form order wins for that word.
TEST(IntentInputNames, FirstSymbolWordDecides) {
  const std::vector<InputView> inputs = {named("n", "number of turns"), named("N", "axial force"),
                                         named("RC", "collector resistance"), named("rc", "load resistance")};
  struct Row {
    const char* phrase;
    const char* named;
  };
  const Row rows[] = {
      {"n", "n"}, {"N", "N"}, {"turns n", "n"}, {"RC", "RC"}, {"rc", "RC"},
      // "N" first: "turns" does not belong to the axial force.
      {"N turns", "-"},
      {"force", "N"},
      {"resistance", "\"resistance\" fits more than one input: RC (collector resistance), rc (load resistance); name "
                     "it by its symbol"},
  };
  for (const Row& r : rows) EXPECT_EQ(named_by(inputs, r.phrase), r.named) << r.phrase;
}

} // namespace
} // namespace zu::desktop::intent
