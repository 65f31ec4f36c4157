//===- intent_on_screen_test.cpp - Tests of questions about what the window shows --===//
//
// Questions about what the window shows, answered word for word from small
// contexts written as plain data (and, for an output that a refused answer
// lacks, the civil model's card).
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "intent/context.h"
#include "intent/on_screen.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

// Flattens an outcome to one string, so that the tests below compare plain text. An empty outcome,
// a clause the reader leaves alone, becomes "-", and a refusal gets the prefix "message: ". These
// questions are meant to be answered in words, so "actions!" and "(no say)" match no expected text
// here, and a plan that does something or says nothing fails its row.
std::string outcome_text(const ReaderOutcome& r) {
  // The emptiness test has to come first: the lines below dereference the optional.
  if (!r) return "-";
  if (const auto* m = std::get_if<SentenceMessage>(&*r)) return "message: " + m->text;
  const auto& plan = std::get<SentencePlan>(*r);
  // Actions are looked at before the words, so a plan with the right sentence and a stray action
  // still fails.
  if (!plan.actions.empty()) return "actions!";
  return plan.say.value_or("(no say)");
}

// A clause and the text outcome_text must give for it. The left side of the comparison is a
// std::string, so EXPECT_EQ compares characters, not pointers.
struct Row {
  const char* clause;
  const char* outcome;
};

// The four strings fill ValueView by position, so two swapped arguments would still compile. The
// number is text too: "0.71" comes back in the answer exactly as written here.
ValueView value(std::string symbol, std::string meaning, std::string v, std::string unit) {
  return ValueView{std::move(symbol), std::move(meaning), std::move(v), std::move(unit)};
}

InputView input(std::string symbol, std::string meaning, std::string v, std::string unit) {
  InputView in;
  in.symbol = std::move(symbol);
  in.meaning = std::move(meaning);
  in.value = std::move(v);
  // This must be read before the next line moves the unit away. An empty unit gives false, as for
  // "n", whose answer ends "is set to 3." with no unit.
  in.has_unit = !unit.empty();
  in.unit = std::move(unit);
  in.type = "number";
  return in;
}

// A solved capability page with two velocities, a discharge and a Froude
// number on the answer card.
SentenceContext channel_page() {
  // Returned by value, so a test can change the view, the theme or the answer in its own copy.
  SentenceContext c;
  c.view = "capability";
  c.path_names = {"Civil Engineering", "Open-channel hydraulics", "Channel flow"};
  c.answer_state = "solved";
  // Order matters: "what is the answer" is answered with the first value, V1. Two meanings hold
  // the word "velocity", which makes that word alone ambiguous.
  c.answer_values = {value("V1", "mean velocity", "1.2", "m/s"), value("V2", "flow velocity", "2.4", "m/s"),
                     value("Q", "discharge", "3.5", "m^3/s"), value("Fr", "Froude number", "0.71", "")};
  // The meaning of "b" is also the beginning of the meaning of "bw", so the rows can show that a
  // full match wins over a longer meaning that merely contains the words.
  c.inputs = {input("R1", "resistance of the first resistor", "120", "ohm"), input("n", "number of turns", "3", ""),
              input("b", "bottom width", "2", "m"), input("bw", "bottom width of the weir", "1", "m")};
  return c;
}

// The same phrases are asked on two pages, so the page and not the wording decides the answer.
// Case, a final question mark and a leading "tell me" make no difference.
TEST(IntentOnScreen, WhereAmI) {
  SentenceContext page = channel_page();
  SentenceContext home;
  home.view = "home";
  const char* same[] = {"where am i ?", "where am i", "what is open", "what is on screen", "what's open",
                        "tell me where am i", "what is this page", "what is this", "which capability is this",
                        "What Is Open"};
  for (const char* s : same) {
    EXPECT_EQ(outcome_text(describe_on_screen(clause(s), page)),
              "On screen: Civil Engineering / Open-channel hydraulics / Channel flow.")
        << s;
    EXPECT_EQ(outcome_text(describe_on_screen(clause(s), home)), "On screen: the home page.") << s;
  }
  // Close to "what is on screen", yet not one of the phrases, so it is left to other readers even
  // on an open page.
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what is shown"), page)), "-");
}

// The dark page relies on the default of SentenceContext, since channel_page does not set the
// theme.
TEST(IntentOnScreen, Theme) {
  SentenceContext dark = channel_page();
  SentenceContext light = channel_page();
  light.dark = false;
  // A view other than a capability page shows that the theme question, unlike those about values,
  // is answered there too.
  light.view = "model";
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what is the theme"), dark)), "The dark theme.");
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what is the theme"), light)), "The light theme.");
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what mode"), light)), "The light theme.");
  // The subject is "mode is it": no theme question.
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what mode is it"), dark)), "-");
}

TEST(IntentOnScreen, ValuesAndInputsOnACapabilityPage) {
  // Symbols match in either case, and a meaning that fits two values brings a question back. In
  // "mean velocity V2" the three words together fit no meaning, so the symbol decides and V2 is
  // given, not the mean velocity V1. The limit on length lies between the last two V1 rows: V1
  // with five more words is six and is answered, with six more it is seven and is left.
  const Row rows[] = {
      {"what is the answer", "Mean velocity V1 is 1.2 m/s."},
      {"what is the result ?", "Mean velocity V1 is 1.2 m/s."},
      {"what is Q", "Discharge Q is 3.5 m^3/s."},
      {"what is q", "Discharge Q is 3.5 m^3/s."},
      {"what is the flow velocity", "Flow velocity V2 is 2.4 m/s."},
      {"what is the froude number", "Froude number Fr is 0.71."},
      {"how much is the discharge", "Discharge Q is 3.5 m^3/s."},
      {"what is the velocity", "Which one: mean velocity (V1), flow velocity (V2)?"},
      // A symbol among the words answers when the words fit no meaning.
      {"what is the velocity V2", "Flow velocity V2 is 2.4 m/s."},
      {"what is the mean velocity V2", "Flow velocity V2 is 2.4 m/s."},
      // Inputs: by symbol or meaning, with the unit when there is one.
      {"what is R1", "R1 (resistance of the first resistor) is set to 120 ohm."},
      {"what is n", "n (number of turns) is set to 3."},
      {"what is the bottom width of the weir", "bw (bottom width of the weir) is set to 1 m."},
      {"what is the bottom width", "b (bottom width) is set to 2 m."},
      // Several inputs fit "width": not a question about an input.
      {"what is the width", "-"},
      {"what is 2 + 2", "-"},
      {"what is x = 3", "-"},
      // Seven content words: a question for the engine.
      {"what is the flow velocity in the wide channel for the given depth of water over the crest", "-"},
      {"what is V1 alpha beta gamma delta epsilon zeta", "-"},
      {"what is V1 alpha beta gamma delta epsilon", "Mean velocity V1 is 1.2 m/s."},
      {"what is the weather", "-"},
      {"what", "-"},
      {"open the weir", "-"},
  };
  const SentenceContext c = channel_page();
  for (const Row& r : rows) EXPECT_EQ(outcome_text(describe_on_screen(clause(r.clause), c)), r.outcome) << r.clause;
}

// The values stay in place on the model page, so the view alone turns the answers off. With no
// values on a solved page the outcome is "-", not a message.
TEST(IntentOnScreen, AnswerQuestionsNeedACapabilityPage) {
  SentenceContext model = channel_page();
  model.view = "model";
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what is the answer"), model)), "-");
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what is Q"), model)), "-");
  SentenceContext empty = channel_page();
  empty.answer_values.clear();
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what is the answer"), empty)), "-");
}

// A refused answer is explained in two ways. While the page still lists values, the name comes
// from them and the sentence says "now"; once they are cleared, it comes from the outputs of the
// card at open_path and the sentence says "for these inputs". Inputs are answered as before,
// because a refusal does not change what they are set to.
TEST(IntentOnScreen, RefusedAnswer) {
  SentenceContext c = channel_page();
  c.answer_state = "refused";
  c.answer_message = "the flow depth must be positive";
  c.open_path = "civil_engineering/rectangular_weir_discharge";
  const Row rows[] = {
      {"what is the answer", "There is no number: the flow depth must be positive"},
      {"what is the flow velocity", "There is no flow velocity now: the flow depth must be positive"},
      {"what is Q", "There is no discharge now: the flow depth must be positive"},
      {"what is the velocity", "Which one: mean velocity (V1), flow velocity (V2)?"},
      {"what is R1", "R1 (resistance of the first resistor) is set to 120 ohm."},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome_text(describe_on_screen(clause(r.clause), c)), r.outcome) << r.clause;

  // No values at all: the card's outputs say what would have been computed.
  c.answer_values.clear();
  // L_eff is not among the values of channel_page, so this name can come only from the card. The
  // card's meanings carry their unit, hence "discharge (m^3/s)" where the first table has
  // "discharge".
  const Row from_card[] = {
      {"what is the effective crest length",
       "There is no effective crest length (m) for these inputs: the flow depth must be positive"},
      {"what is L_eff", "There is no effective crest length (m) for these inputs: the flow depth must be positive"},
      {"what is the discharge", "There is no discharge (m^3/s) for these inputs: the flow depth must be positive"},
      {"what is R1", "R1 (resistance of the first resistor) is set to 120 ohm."},
      {"what is the weather", "-"},
  };
  for (const Row& r : from_card)
    EXPECT_EQ(outcome_text(describe_on_screen(clause(r.clause), c)), r.outcome) << r.clause;

  // A path with no card behind it gives no outputs to name, and the question is left alone.
  c.open_path = "civil_engineering/no_such_capability";
  EXPECT_EQ(outcome_text(describe_on_screen(clause("what is the discharge"), c)), "-");
}

// Checks the two lookups directly. output_named returns a pointer, null when nothing fits;
// value_named_by_symbol returns an optional.
TEST(IntentOnScreen, OutputNamed) {
  const std::vector<CardOutput> outputs = {{"Q", "discharge (m^3/s)", "m^3/s"},
                                           {"L_eff", "effective crest length (m)", "m"}};
  EXPECT_EQ(output_named(outputs, {"crest"}, clause("crest"))->symbol, "L_eff");
  // With no content words to look for in the meanings, the symbol in the clause is what finds the
  // output, whatever its case.
  EXPECT_EQ(output_named(outputs, {}, clause("l_eff"))->symbol, "L_eff");
  EXPECT_EQ(output_named(outputs, {"flow"}, clause("flow")), nullptr);
  // Card order decides: "m" is in both meanings.
  EXPECT_EQ(output_named(outputs, {"m"}, clause("m"))->symbol, "Q");
  EXPECT_EQ(value_named_by_symbol(channel_page().answer_values, clause("the fr"))->symbol, "Fr");
  // "froude" is a word of the meaning and merely starts like the symbol: a symbol has to match a
  // whole word.
  EXPECT_FALSE(value_named_by_symbol(channel_page().answer_values, clause("froude")).has_value());
}

} // namespace
} // namespace zu::desktop::intent
