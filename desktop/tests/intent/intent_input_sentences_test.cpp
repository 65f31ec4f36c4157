//===- intent_input_sentences_test.cpp - Tests of setting and changing an input by sentence --===//
//
// Setting an input ("set R1 to 2 k", "mode = laminar") and changing one from
// its value on screen ("double R1", "increase VCC by 10 %"), over a small
// amplifier page written as plain data: R1, VCC, n, mode and check.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "action/action.h"
#include "intent/change_input.h"
#include "intent/context.h"
#include "intent/input_sentences.h"
#include "intent/words.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

using testing::input;

SentenceContext amplifier() {
  SentenceContext c;
  c.view = "capability";
  c.inputs = {input("R1", "resistance of the first resistor", "120", "ohm", "number"),
              input("VCC", "supply voltage", "12", "V", "number"),
              input("n", "number of turns", "3", "", "integer"),
              input("mode", "flow regime", "laminar", "", "choice", {"laminar", "turbulent"}),
              input("check", "run the checks", "true", "", "boolean")};
  return c;
}

std::string outcome_text(const ReaderOutcome& r) {
  if (!r) return "-";
  if (const auto* m = std::get_if<SentenceMessage>(&*r)) return "message: " + m->text;
  const auto& plan = std::get<SentencePlan>(*r);
  std::string out;
  for (const std::string& a : action::describe_step(plan.actions)) out += (out.empty() ? "" : "; ") + a;
  if (plan.say) out += " say: " + *plan.say;
  return out;
}

struct Row {
  const char* clause;
  std::string outcome;
};

constexpr const char* kNoXY = "message: the open capability has no input \"XY\": its inputs are R1, VCC, n, mode, check";
constexpr const char* kWhichInput = "message: which input? The inputs are R1, VCC, n, mode, check";

// [SECTION] Setting an input

// Each clause on the page as it opened (no input set by an earlier clause).
TEST(IntentSetInput, ClausesOnTheAmplifierPage) {
  // The refusal of a percentage offers no sentence: "increase R1 by 10%"
  // would multiply R1 instead.
  const char* const kNotAPercentage =
      "message: R1 (resistance of the first resistor) takes a value, not a percentage: say the value itself";
  const Row rows[] = {
      // Number and unit; the input's own unit fills in a bare number.
      {"set R1 to 150 ohm", "set R1 150 ohm"},
      {"set r1 150", "set R1 150 ohm"},
      {"R1 150", "set R1 150 ohm"},
      {"R1 = 150", "set R1 150 ohm"},
      {"set R1 to 150 ohm now", "set R1 150 ohm"},
      {"set R1 to two hundred", "set R1 200 ohm"},
      {"set n to five", "set n 5"},
      {"set n to 5", "set n 5"},
      // A lone prefix takes the input's unit; a unit of the same kind is
      // kept as said, not converted.
      {"set R1 to 2 k", "set R1 2 kohm"},
      {"set R1 to 1.5 M", "set R1 1.5 Mohm"},
      {"set VCC to 5 k", "set VCC 5 kV"},
      {"set VCC to 12 mV", "set VCC 12 mV"},
      {"set R1 to 5 kohm", "set R1 5 kohm"},
      // A unit of the engine's table for another quantity is refused, with
      // any symbol, name or plural of the table's units.
      {"set R1 to 5 kN", "message: R1 (resistance of the first resistor) is in ohm; 5 kN is another quantity"},
      {"set R1 to 5 kilohms", "set R1 5 kohm"},
      {"set R1 to minus 5", "set R1 -5 ohm"},
      {"set R1 to negative 5 kohm", "set R1 -5 kohm"},
      {"set n to 5 k", "message: n has no unit to put \"k\" in front of"},
      {"set n to 5 ohm", "message: n is a pure number: it takes no unit (ohm)"},
      {"set R1 to 10 per cent", kNotAPercentage},
      {"set R1 to 10 percent", kNotAPercentage},
      {"set R1 to 10 %", kNotAPercentage},
      {"set R1 to 5 V",
       "message: R1 (resistance of the first resistor) is in ohm; 5 V is another quantity"},
      // By meaning.
      {"set supply voltage to 9", "set VCC 9 V"},
      {"set the supply voltage to 9", "set VCC 9 V"},
      // The "for" form.
      {"use 150 for R1", "set R1 150 ohm"},
      {"150 for R1", "set R1 150 ohm"},
      {"set 150 for R1 please", "set R1 150 ohm"},
      {"use 150 for XY", kNoXY},
      {"150 for XY", "-"},
      // Choices and booleans.
      {"mode = laminar", "set mode laminar"},
      {"set mode to turbulent", "set mode turbulent"},
      {"set mode turbulent", "set mode turbulent"},
      {"set mode to banana", "message: mode is one of: laminar, turbulent"},
      {"set mode to 5", "message: mode is one of: laminar, turbulent"},
      {"set check to yes", "set check true"},
      {"check should be false", "set check false"},
      {"set check to banana", "message: check is one of: true, false"},
      {"set check to 1", "message: check is one of: true, false"},
      {"set check on", "message: check is one of: true, false"},
      // A number input given words is no setting.
      {"set R1 to high", "-"},
      // "it" with nothing set before.
      {"set it to 150", kWhichInput},
      {"set to 150", "-"},
      {"150", "-"},
      // Inputs that do not exist, with a verb: refused with the inputs
      // there are; with "=" alone only a name that looks like a symbol is
      // one ("foo = 5" is for the readers after this one, a question's
      // statement as much as a setting); a name of the window is left to
      // its readers, an input named with a word more to the refusal that
      // names the word.
      {"set XY to 5", kNoXY},
      {"XY = 5", kNoXY},
      {"set foo to 5", "message: the open capability has no input \"foo\": its inputs are R1, VCC, n, mode, check"},
      {"foo = 5", "-"},
      {"the supply voltage of the foo = 5", "-"},
      {"set the zoom to 2", "-"},
      {"set R1 about to 5", "-"},
      {"foo 5", "-"},
      // A word where the unit stands, in a clause that sets an input.
      {"set R1 to 150 bananas",
       "message: \"bananas\" after 150 is not a unit this program reads: R1 (resistance of the first resistor) is "
       "in ohm"},
      {"set n to 5 inches", "message: \"inches\" after 5 is not a unit this program reads: n (number of turns) is a "
                            "pure number"},
      {"R1 150 bananas", "-"},
      // Not settings.
      {"what R1 150", "-"},
      {"compute R1 150", "-"},
      {"put 150 in R1", "-"},
      {"R1 x 3", "-"},
      {"", "-"},
  };
  const SentenceContext c = amplifier();
  for (const Row& r : rows) EXPECT_EQ(outcome_text(set_input_sentence(clause(r.clause), c)), r.outcome) << r.clause;
}

// "set R1 to 5 and set it to 150": the second clause sets R1.
TEST(IntentSetInput, ItMeansTheInputSetBefore) {
  SentenceContext c = amplifier();
  const ReaderOutcome first = set_input_sentence(clause("set R1 to 5"), c);
  ASSERT_EQ(outcome_text(first), "set R1 5 ohm");
  play_action(c, std::get<SentencePlan>(*first).actions.front());
  const Row rows[] = {
      {"set it to 150", "set R1 150 ohm"},
      {"set that to 2 k", "set R1 2 kohm"},
      {"set to 150", "set R1 150 ohm"},
      // No verb and no word for the input: no setting.
      {"to 150", "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome_text(set_input_sentence(clause(r.clause), c)), r.outcome) << r.clause;
}

TEST(IntentSetInput, NoCapabilityOpen) {
  SentenceContext home;
  home.view = "home";
  const Row rows[] = {
      {"set R1 to 150", "message: no capability is open, so there is no input \"R1\" (open one first)"},
      {"R1 = 150", "message: no capability is open, so there is no input \"R1\" (open one first)"},
      {"use 150 for R1", "-"},
      {"set mode to laminar", "-"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(outcome_text(set_input_sentence(clause(r.clause), home)), r.outcome) << r.clause;
}

// A text input takes the words after the separator as typed.
TEST(IntentSetInput, TextInputTakesTheWords) {
  SentenceContext c;
  c.view = "capability";
  c.inputs = {input("label", "station label", "A", "", "text")};
  EXPECT_EQ(outcome_text(set_input_sentence(clause("set label to North Gate"), c)), "set label North Gate");
  EXPECT_EQ(outcome_text(set_input_sentence(clause("set label to"), c)), "-");
  EXPECT_EQ(outcome_text(set_input_sentence(clause("set label to 5 m"), c)), "set label 5 m");
}

// The unit check on its own: prefixes, percentages and quantities.
TEST(IntentSetInput, CheckUnitForInput) {
  struct UnitRow {
    InputView in;
    std::optional<std::string> unit;
    std::string result;
  };
  auto spoken = [](std::optional<std::string> unit) {
    SpokenNumber n;
    n.text = "2";
    n.value = 2.0;
    n.unit = std::move(unit);
    n.words = n.unit ? 2 : 1;
    return n;
  };
  const InputView mv = input("Vb", "bias", "1", "mV", "number");
  const InputView amps = input("I", "current", "1", "A", "number");
  const InputView metres = input("h", "head", "1", "m", "number");
  const InputView word = input("name", "label", "x", "", "text");
  const InputView hours = input("t", "time", "1", "h", "number");
  const InputView flow = input("Q", "flow", "1", "m^3/s", "number");
  const InputView coil = input("L", "inductance", "1", "mH", "number");
  const InputView angle = input("phi", "friction angle (degrees)", "30", "", "number");
  const UnitRow rows[] = {
      {mv, std::nullopt, "2 mV"},
      {mv, "k", "2 kV"},
      // A lone "M" is no unit but a resistance's: never mega of another.
      {mv, "M", "message: \"M\" after 2 is no unit: Vb (bias) is in mV; say the whole unit with its prefix"},
      {amps, "k", "2 kA"},
      {mv, "uV", "2 uV"},
      {mv, "A", "message: Vb (bias) is in mV; 2 A is another quantity"},
      // A lone prefix goes before the table unit of the input's unit.
      {metres, "k", "2 km"},
      {metres, "M",
       "message: \"M\" after 2 is no unit: h (head) is in m; say \"m\" for metres or the whole unit with its prefix"},
      {hours, "k", "message: kh is not a unit"},
      {flow, "k", "message: Q has no unit to put \"k\" in front of"},
      {metres, "ft", "2 ft"},
      {metres, "V", "message: h (head) is in m; 2 V is another quantity"},
      {flow, "L/s", "2 L/s"},
      {flow, "m/s", "message: Q (flow) is in m^3/s; 2 m/s is another quantity"},
      // A capital H is the hour for a time and the henry for an inductance.
      {hours, "H", "2 h"},
      {coil, "H", "2 H"},
      {metres, "H", "message: h (head) is in m; 2 H is another quantity"},
      // An angle counted in degrees: degrees as said, radians converted
      // (2 * 180 / pi, CPython: repr(2 * 1.0 / (math.pi / 180))).
      {angle, "deg", "2"},
      {angle, "rad", "114.59155902616465"},
      {angle, "m", "message: phi (friction angle (degrees)) is an angle in degrees; 2 m is another quantity"},
      {word, "m", "2 m"},
      {word, std::nullopt, "2"},
  };
  for (const UnitRow& r : rows) {
    const auto got = check_unit_for_input(r.in, spoken(r.unit));
    std::string text;
    if (const auto* m = std::get_if<SentenceMessage>(&got)) {
      text = "message: " + m->text;
    } else {
      const SetValue& v = std::get<SetValue>(got);
      text = v.unit ? v.value + " " + *v.unit : v.value;
    }
    EXPECT_EQ(text, r.result) << r.in.symbol << " " << r.unit.value_or("(none)");
  }
}

// [SECTION] Changing an input from its value

TEST(IntentChangeInput, ClausesOnTheAmplifierPage) {
  const Row rows[] = {
      // Factor words and half phrases.
      {"double R1", "set R1 240 ohm"},
      {"halve VCC", "set VCC 6 V"},
      {"triple R1", "set R1 360 ohm"},
      {"quadruple R1", "set R1 480 ohm"},
      {"cut R1 in half", "set R1 60 ohm"},
      {"R1 by half", "set R1 60 ohm"},
      {"double R1 to 5", "set R1 240 ohm"},
      // Up and down, a lot and a little.
      {"make R1 bigger", "set R1 240 ohm"},
      {"raise R1", "set R1 240 ohm"},
      {"up R1", "set R1 240 ohm"},
      {"make R1 smaller", "set R1 60 ohm"},
      {"lower R1", "set R1 60 ohm"},
      {"make R1 much bigger", "set R1 1200 ohm"},
      {"make R1 way bigger", "set R1 1200 ohm"},
      {"make R1 a lot smaller", "set R1 12 ohm"},
      {"make R1 a little bigger", "set R1 132 ohm"},
      {"make R1 somewhat bigger", "set R1 132 ohm"},
      {"make R1 a bit smaller", "set R1 108 ohm"},
      {"make R1 a little much bigger", "set R1 132 ohm"},
      // Percentages.
      {"increase R1 by 10 %", "set R1 132 ohm"},
      {"decrease R1 by 10 percent", "set R1 108 ohm"},
      {"R1 minus 10 %", "set R1 108 ohm"},
      {"add 10 % to R1", "set R1 132 ohm"},
      {"increase VCC by 10 %", "set VCC 13.2 V"},
      {"increase R1 to 10 %", "set R1 132 ohm"},
      // Amounts, converted to the input's unit, never bounded.
      {"increase R1 by 5", "set R1 125 ohm"},
      {"R1 plus 5", "set R1 125 ohm"},
      {"take 5 from R1", "set R1 115 ohm"},
      {"R1 plus minus 5", "set R1 125 ohm"},
      {"make R1 smaller by 5 kohm", "set R1 -4880 ohm"},
      {"increase VCC by 500 mV", "set VCC 12.5 V"},
      {"increase R1 by 5 V", "message: R1 is in ohm; V is another quantity"},
      {"increase R1 by 5 kN", "message: R1 is in ohm; kN is another quantity"},
      // A sign word after "to" is the sign of the new value; "minus"
      // elsewhere subtracts.
      {"increase R1 to minus 5", "set R1 -5 ohm"},
      {"R1 minus 5", "set R1 115 ohm"},
      // Times and division.
      {"R1 times 3", "set R1 360 ohm"},
      {"3 times R1", "set R1 360 ohm"},
      {"multiply R1 by 3", "set R1 360 ohm"},
      {"make R1 3 times bigger", "set R1 360 ohm"},
      {"make R1 3 times smaller", "set R1 40 ohm"},
      {"make R1 3 times less", "set R1 40 ohm"},
      {"divide R1 by 4", "set R1 30 ohm"},
      {"divide R1 by 0", "message: dividing by zero is not a value"},
      // "factor" and "fold" scale in the direction said.
      {"increase R1 by a factor of 3", "set R1 360 ohm"},
      {"increase R1 3 fold", "set R1 360 ohm"},
      {"reduce R1 by a factor of 4", "set R1 30 ohm"},
      {"reduce R1 4 fold", "set R1 30 ohm"},
      {"reduce R1 by a factor of 0", "message: dividing by zero is not a value"},
      // "to" and a number: the new value as said.
      {"increase R1 to 500", "set R1 500 ohm"},
      {"increase R1 to 5 kohm", "set R1 5 kohm"},
      {"increase R1 by 5 to 10", "set R1 10 ohm"},
      {"increase R1 to 5 V", "message: R1 (resistance of the first resistor) is in ohm; 5 V is another quantity"},
      // Integers are rounded half away from zero.
      {"increase n by 2.6", "set n 6"},
      {"make n bigger", "set n 6"},
      {"make n a little bigger", "set n 3"},
      {"increase n by 0.5", "set n 4"},
      // Only a number can change.
      {"double mode", "message: mode is \"laminar\" now: only a number can be made larger or smaller"},
      {"double it", kWhichInput},
      {"make it bigger", kWhichInput},
      {"make that bigger", "-"},
      {"make XY bigger", kNoXY},
      {"make foo bigger", "-"},
      // Not changes.
      {"R1 x 3", "-"},
      {"multiply R1", "-"},
      {"make R1 bigger or smaller", "-"},
      {"set R1 to 150", "-"},
      {"make it smaller", kWhichInput},
      {"", "-"},
  };
  const SentenceContext c = amplifier();
  for (const Row& r : rows) EXPECT_EQ(outcome_text(change_by_factor(clause(r.clause), c)), r.outcome) << r.clause;
}

// An integer value of 2 increased by 0.5 and -2 decreased by 0.5: halves go
// away from zero.
TEST(IntentChangeInput, IntegerHalvesGoAwayFromZero) {
  const Row rows[] = {
      {"2|increase n by 0.5", "set n 3"},  {"-2|decrease n by 0.5", "set n -3"},
      {"-2|increase n by 0.5", "set n -2"},
      // Past the whole numbers, past the doubles or from no number: refused,
      // never set as another number.
      {"1e300|make n much bigger",
       "message: \"make n much bigger\" would make n larger than a whole number this program counts; nothing was set"},
      {"1e308|double n",
       "message: \"double\" would make n larger than any number this program computes with; nothing was set"},
      {"3|make n a lot smaller", "message: \"make n a lot smaller\" would make n round to 0 from 3; nothing was set"},
      {"nan|double n", "message: n is \"nan\" now: only a number can be made larger or smaller"},
  };
  for (const Row& r : rows) {
    const std::string_view text = r.clause;
    const std::size_t bar = text.find('|');
    SentenceContext c = amplifier();
    c.inputs[2].value = std::string(text.substr(0, bar));
    EXPECT_EQ(outcome_text(change_by_factor(clause(text.substr(bar + 1)), c)), r.outcome) << r.clause;
  }
}

struct ChangeCase {
  const char* symbol;
  const char* value;
  const char* clause;
  const char* action;
};
#include "data/intent_change_values.inc"

// The arithmetic of every kind of change over values drawn at random, each
// expected action computed by CPython (data/intent_change_values.py).
TEST(IntentChangeInput, ValuesComputedByCPython) {
  for (const ChangeCase& row : kChangeCases) {
    SentenceContext c = amplifier();
    for (InputView& in : c.inputs)
      if (in.symbol == row.symbol) in.value = row.value;
    EXPECT_EQ(outcome_text(change_by_factor(clause(row.clause), c)), row.action)
        << row.symbol << " = " << row.value << ": " << row.clause;
  }
}

// "it" and "that" after a clause that set R1; a figure shown enlarged.
TEST(IntentChangeInput, ReferencesAndTheEnlargedFigure) {
  SentenceContext set_before = amplifier();
  set_before.last_set_input = "R1";
  const Row after_set[] = {
      {"double it", "set R1 240 ohm"},
      {"make that bigger", "set R1 240 ohm"},
      {"smaller", "set R1 60 ohm"},
      {"make it smaller", "set R1 60 ohm"},
      {"double VCC", "set VCC 24 V"},
      {"make it XY bigger", "set R1 240 ohm"},
  };
  for (const Row& r : after_set)
    EXPECT_EQ(outcome_text(change_by_factor(clause(r.clause), set_before)), r.outcome) << r.clause;

  SentenceContext enlarged = amplifier();
  enlarged.enlarged_figure = 2;
  const Row with_figure[] = {
      {"make it smaller", "close"},
      {"shrink it", "close"},
      {"make it bigger", kWhichInput},
      {"make it 2 smaller", kWhichInput},
      {"make R1 smaller", "set R1 60 ohm"},
  };
  for (const Row& r : with_figure)
    EXPECT_EQ(outcome_text(change_by_factor(clause(r.clause), enlarged)), r.outcome) << r.clause;

  // No page open: nothing to change and nobody to ask.
  SentenceContext home;
  home.view = "home";
  EXPECT_EQ(outcome_text(change_by_factor(clause("double it"), home)), "-");
  EXPECT_EQ(outcome_text(change_by_factor(clause("double R1"), home)), "-");
}

} // namespace
} // namespace zu::desktop::intent
