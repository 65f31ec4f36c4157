//===- intent_civil_statements_test.cpp - Tests of value phrases and statements on the civil pages --===//
//
// Sentences on the civil pages, opened by key with the user's hand edits
// typed in first: a value phrase is read whole (its arithmetic computed as
// written or refused), "that" is the value said last, a statement about the
// open page sets its values there and keeps the edits, and a what-if
// question makes its change and says so. None of them sets another number,
// opens another page or says an answer for something not done. The answers
// said come from data/intent_page_answers.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "intent/interpret.h"
#include "intent/unit_words.h"
#include "zu/base/num.h"
#include "intent_civil_pages.h"
#include "intent_civil_support.h"
#include "intent_screen_readers_support.h"

namespace zu::desktop::intent {
namespace {

using testing::civil_page;
using testing::for_every_page;
using testing::leaves_the_page;
using testing::outcome_text;
using testing::said_meaning;
using testing::sayable_meaning;
using testing::takes_a_number;

using Edits = std::vector<std::pair<std::string, std::string>>;

// The user's edits typed into the page, which then computed: the sentence
// reader sees the values and no earlier clause.
void type_in(SentenceContext& page, const Edits& edits) {
  for (const auto& [symbol, value] : edits) play_action(page, action::Set{symbol, value, std::nullopt});
  page.last_set_input.reset();
  page.answer_stale = false;
}

SentenceContext edited_page(std::string_view key, const Edits& edits = {}) {
  SentenceContext page;
  resolve_capability_path(page, kCivilModelId, key);
  type_in(page, edits);
  return page;
}

struct EditedSentence {
  const char* key;
  Edits edits;
  const char* sentence;
  std::string plan;
};

void expect_rows(std::initializer_list<EditedSentence> rows) {
  for (const EditedSentence& r : rows)
    EXPECT_EQ(outcome_text(interpret_sentence(r.sentence, edited_page(r.key, r.edits))), r.plan)
        << r.key << ": " << r.sentence;
}

constexpr const char* kManning = "manning_rectangular_discharge";

// Arithmetic in a value phrase is computed as written, never applied to
// the value on screen (b is 3 m, L 1000 m); what is no value is refused by
// name and nothing is set.
TEST(IntentCivilSentences, AValuePhraseIsReadWhole) {
  expect_rows({
      {kManning, {}, "set b to 3 m plus 50 cm", "set b 3.5 m"},
      {kManning, {{"b", "2.5"}}, "set b to 2 m times 1.5", "set b 3 m"},
      {"hazen_williams_head_loss", {}, "set L to 2 km divided by 4", "set L 0.5 km"},
      {kManning, {}, "set b to half of 3 m", "set b 1.5 m"},
      {kManning, {}, "make b a bit more than 3 m",
       "! \"a bit more than\" says no value: say the value itself, or the change with \"by\"; nothing was set"},
      {"consolidation_time", {}, "set Hdr to 2 m (double drainage)",
       "! \"(double drainage)\" after 2 m is a note this program does not read: say the value alone; nothing was set"},
      {kManning, {}, "widen b by 50 cm", "set b 3.5 m"},
      {kManning, {}, "set y to 1 m and b to twice that", "set y 1 m; set b 2 m"},
      {"hazen_williams_head_loss", {}, "set D to 0.25 m and L to 4000 times that", "set D 0.25 m; set L 1000 m"},
      {kManning, {}, "set n to 0,015", "set n 0.015"},
      {kManning, {}, "reduce b to one third", "set b 1 m"},
      {kManning, {{"b", "2.5"}}, "reduce b to a third of its value", "set b 0.8333333333333334 m"},
      {kManning, {}, "embiggen b by 50 cm",
       "! \"embiggen\" is no change this program knows, and \"by 50 cm\" is an amount of change, not a value: say "
       "\"increase\" or \"reduce\", the input and \"by 50 cm\"; nothing was changed"},
      {"design_return_period_for_risk", {}, "set n to 20 years", "set n 20"},
  });
}

// A sentence about the open page that states its values, in words the
// question reader or the page's own forms read, sets them there, keeps the
// edits, computes and says the answer; what fits no input is refused with
// the page kept.
TEST(IntentCivilSentences, AStatementAboutThePageStaysOnIt) {
  const std::string q_wide = "Discharge (m^3/s) Q is 5.29441 m^3/s.";
  expect_rows({
      {kManning, {{"n", "0.02"}}, "my channel is 3.5 m wide", "set b 3.5 m; compute | say: " + q_wide},
      {kManning, {{"n", "0.02"}}, "we have a 3.5 m wide channel", "set b 3.5 m; compute | say: " + q_wide},
      {kManning, {{"b", "2.5"}, {"y", "1.5"}}, "y is wrong, it should be 1.8 m",
       "set y 1.8 m; compute | say: Discharge (m^3/s) Q is 8.93698 m^3/s."},
      {kManning, {{"b", "2.5"}, {"y", "1.5"}}, "the depth is wrong, it should be 1.8 m",
       "set y 1.8 m; compute | say: Discharge (m^3/s) Q is 8.93698 m^3/s."},
      {"theis_drawdown", {{"r", "50"}}, "what is the drawdown if t is 2 days",
       "set t 2 day; compute | say: Drawdown (m) s is 3.34627 m."},
      {"design_return_period_for_risk", {}, "what return period for a 5% risk over a design life of 20 years",
       "set R 0.05; set n 20; compute | say: Required return period (years) T is 390.415."},
      // A value the question reader does not place is never placed by the
      // page's side, by the one input of its unit's kind or where it
      // stands: refused naming it, the page as it was.
      {"theis_drawdown", {{"r", "50"}}, "what is the drawdown after 2 days",
       "! \"2 days\" fits no input of this page: its inputs are Q, T, S, r, t; name the input each value is for, or "
       "the page it belongs to; the page and its values are kept"},
      {"design_return_period_for_risk", {}, "what return period for a 5% risk over 20 years",
       "! 20 years is written after 'over', which this reader does not read as stating it: this page's inputs are R, "
       "n; nothing was changed"},
      {kManning, {}, "it should be 1.8 m",
       "! \"it\" in \"it should be 1.8 m\" names no input said before it in this sentence: name the input; nothing "
       "was changed"},
      {kManning, {}, "set it to 1.8 m", "! which input? The inputs are b, y, S, n"},
      {kManning, {{"n", "0.02"}}, "S is wrong, it should be 0.002",
       "set S 0.002; compute | say: Discharge (m^3/s) Q is 6.14318 m^3/s."},
      {"theis_drawdown", {{"r", "50"}}, "we have a 3.5 m wide channel",
       "! 3.5 m is stated for 'wide channel', and 'channel' names no input of this capability: this page's inputs "
       "are Q, T, S, r, t; nothing was changed"},
  });
  // The width goes on the width, never on the depth, where the question
  // reader places it; which answer it says is its own to choose.
  for (const char* sentence : {"how much flow would a 5 m wide channel carry", "how much would a 5 m wide channel carry?"}) {
    const std::string wide = outcome_text(interpret_sentence(sentence, edited_page(kManning)));
    EXPECT_TRUE(wide.starts_with("set b 5 m; compute | say: ") || (wide.starts_with("! ") && wide.find("5 m") != std::string::npos))
        << sentence << " -> " << wide;
  }
  EXPECT_TRUE(outcome_text(interpret_sentence("how much would a 5 m wide channel carry?", edited_page(kManning)))
                  .starts_with("set b 5 m; compute | say: "));
}

// A what-if question makes its change as its own command would, computes
// and says the new value beside the answer; a change it cannot make is
// refused, never answered with today's value.
TEST(IntentCivilSentences, AWhatIfQuestionMakesItsChange) {
  expect_rows({
      {"orifice_discharge", {}, "if d were doubled what would Q be",
       "set d 100 mm; compute | say: d (orifice diameter) changed from 50 mm to 100 mm. Discharge (m^3/s) Q is "
       "0.0367561 m^3/s."},
      {kManning, {}, "what happens to Q if I double b",
       "set b 6 m; compute | say: b (bottom width) changed from 3 m to 6 m. Discharge (m^3/s) Q is 15.8037 m^3/s."},
      {kManning, {}, "what is Q if b is increased by 10%",
       "set b 3.3 m; compute | say: b (bottom width) changed from 3 m to 3.3 m. Discharge (m^3/s) Q is 7.55612 "
       "m^3/s."},
      {kManning, {}, "if the width were halved, what would the discharge be",
       "set b 1.5 m; compute | say: b (bottom width) changed from 3 m to 1.5 m. Discharge (m^3/s) Q is 2.61498 "
       "m^3/s."},
      {kManning, {}, "what happens to Q if b is doubled and y is halved",
       "set b 6 m; set y 0.6 m; compute | say: b (bottom width) changed from 3 m to 6 m; y (flow depth) changed from "
       "1.2 m to 0.6 m. Discharge (m^3/s) Q is 5.51661 m^3/s."},
      {kManning, {{"n", "0.02"}}, "what happens to Q when b is cut in half",
       "set b 1.5 m; compute | say: b (bottom width) changed from 3 m to 1.5 m. Discharge (m^3/s) Q is 1.69973 "
       "m^3/s."},
      {kManning, {}, "what happens to the Froude number if I double b",
       "! \"Froude number\" is no result of this page: it gives Q, V, A, R; nothing was changed"},
      {kManning, {}, "what happens to Q if I embiggen b",
       "! \"I embiggen b\" is no change this program can make on this page: say it as a command of its own "
       "(\"double\" or \"increase\", the input and the amount); nothing was changed"},
      {kManning, {}, "what is Q if H is doubled",
       "! the open capability has no input \"H\": its inputs are b, y, S, n"},
  });
}

// A what-if that states a value sets it on the open page, as "set X to V"
// would, computes and says the change with the answer: never the question
// reader, another page or today's value. A part it cannot read is refused
// by the input it names. The values from data/intent_what_if_answers.py.
TEST(IntentCivilSentences, AWhatIfStatesItsValueOnThePage) {
  const std::string n_to = "n (Manning roughness coefficient) changed from 0.013 to ";
  const std::string b_to = "b (bottom width) changed from 3 m to ";
  const std::string y_to = "y (flow depth) changed from 1.2 m to ";
  const std::string q = ". Discharge (m^3/s) Q is ";
  expect_rows({
      {kManning, {}, "what if n were 0.02", "set n 0.02; compute | say: " + n_to + "0.02" + q + "4.34389 m^3/s."},
      {kManning, {}, "what if the width were 4 m", "set b 4 m; compute | say: " + b_to + "4 m" + q + "9.63841 m^3/s."},
      {kManning, {}, "what if b were 4 m wide", "set b 4 m; compute | say: " + b_to + "4 m" + q + "9.63841 m^3/s."},
      {kManning, {}, "suppose b is 4 m", "set b 4 m; compute | say: " + b_to + "4 m" + q + "9.63841 m^3/s."},
      {kManning, {}, "what if y were 1.5 m", "set y 1.5 m; compute | say: " + y_to + "1.5 m" + q + "9.03601 m^3/s."},
      {kManning, {{"n", "0.02"}}, "what if y were 1.5 m",
       "set y 1.5 m; compute | say: " + y_to + "1.5 m" + q + "5.87341 m^3/s."},
      {kManning, {}, "what if the slope were 0.002",
       "set S 0.002; compute | say: S (bed slope, m/m) changed from 0.001 to 0.002" + q + "9.45105 m^3/s."},
      {kManning, {}, "what would Q be with n = 0.02", "set n 0.02; compute | say: " + n_to + "0.02" + q + "4.34389 m^3/s."},
      {kManning, {}, "with n = 0.02", "set n 0.02; compute | say: " + n_to + "0.02" + q + "4.34389 m^3/s."},
      {kManning, {}, "if y were 2 m what would Q be", "set y 2 m; compute | say: " + y_to + "2 m" + q + "13.1697 m^3/s."},
      {kManning, {}, "what if b were 2,25 m", "set b 2.25 m; compute | say: " + b_to + "2.25 m" + q + "4.57117 m^3/s."},
      {kManning, {}, "what if the roughness were 0.015 and the slope 0.002",
       "set n 0.015; set S 0.002; compute | say: " + n_to +
           "0.015; S (bed slope, m/m) changed from 0.001 to 0.002" + q + "8.19091 m^3/s."},
      {kManning, {}, "what if b were 3 m³/s", "! b (bottom width) is in m; 3 m³/s is another quantity"},
      {kManning, {}, "what if b were about 3 m",
       "! \"b were about 3 m\" gives b (bottom width) no value this program reads: it could not follow \"about\"; "
       "nothing was changed"},
      {kManning, {}, "what if the temperature were 20",
       "! \"the temperature\" names no input of this page: its inputs are b, y, S, n; nothing was changed"},
      {kManning, {}, "what if b were 1e400 m",
       "! \"1e400\" is beyond the numbers this program computes with; nothing was set"},
      {"hazen_williams_head_loss", {}, "what if D were 0.4 m",
       "set D 0.4 m; compute | say: D (pipe diameter) changed from 300 mm to 0.4 m. Friction head loss (m) hf is "
       "0.508452 m."},
      {"mohr_coulomb_failure_stress", {}, "what if phi were 35",
       "set phi 35; compute | say: phi (friction angle (degrees)) changed from 28 to 35. Major principal stress at "
       "failure (Pa) s1 is 426647 Pa."},
      {"hydraulic_jump_rectangular", {}, "what would y2 be if y1 were 0.5 m",
       "set y1 0.5 m; compute | say: y1 (upstream (supercritical) depth) changed from 0.4 m to 0.5 m. Sequent depth "
       "after the jump (m) y2 is 2.95253 m."},
      {"flood_exceedance_risk", {}, "what if the design life were 100 years",
       "set n 100; compute | say: n (design life or period (whole years)) changed from 50 to 100. Probability of at "
       "least one exceedance in n years risk is 0.633968."},
      {"rectangular_weir_discharge", {}, "what if contractions were 2",
       "set contractions 2; compute | say: contractions (number of end contractions (0, 1 or 2; default 0)) set to "
       "2. Discharge (m^3/s) Q is 0.73166 m^3/s."},
  });
}

// A what-if that changes a value said with a comparative and its amount is
// the change the command says ("make the pipe 500 m longer"); the measure
// names the input among those the words fit.
TEST(IntentCivilSentences, AWhatIfComparesOnThePage) {
  expect_rows({
      {kManning, {}, "what if b were 10% wider",
       "set b 3.3 m; compute | say: b (bottom width) changed from 3 m to 3.3 m. Discharge (m^3/s) Q is 7.55612 "
       "m^3/s."},
      {"hazen_williams_head_loss", {}, "what if the pipe were 500 m longer",
       "set L 1500 m; compute | say: L (pipe length) changed from 1000 m to 1500 m. Friction head loss (m) hf is "
       "3.09683 m."},
      {"critical_depth_rectangular", {}, "what if the channel were twice as wide",
       "set b 6 m; compute | say: b (channel width) changed from 3 m to 6 m. Critical depth (m) yc is 0.565895 m."},
      {kManning, {}, "what if b were increased by 10% and y by 20%",
       "set b 3.3 m; set y 1.44 m; compute | say: b (bottom width) changed from 3 m to 3.3 m; y (flow depth) changed "
       "from 1.2 m to 1.44 m. Discharge (m^3/s) Q is 9.70194 m^3/s."},
  });
}

// A value stated for a result of the page is refused as the page's result:
// the page computes it and cannot solve for an input that gives it, and no
// other input is set in its place.
TEST(IntentCivilSentences, AResultIsNoInput) {
  const std::string manning_q = "Q (discharge) is a result of this page, computed from its inputs b, y, S, n; the page "
                                "cannot solve for an input that gives it a value; nothing was changed";
  expect_rows({
      {kManning, {}, "what b gives Q = 5 m³/s", "! \"Q = 5 m³/s\": " + manning_q},
      {kManning, {}, "Q should be 5 m³/s", "! \"Q should be 5 m³/s\": " + manning_q},
      {kManning, {}, "what if Q were 5", "! \"Q were 5\": " + manning_q},
      {kManning, {}, "what if the discharge were doubled", "! \"the discharge were doubled\": " + manning_q},
      {kManning, {}, "what depth gives a velocity of 2 m/s",
       "! \"a velocity of 2 m/s\": V (mean velocity) is a result of this page, computed from its inputs b, y, S, n; "
       "the page cannot solve for an input that gives it a value; nothing was changed"},
      {"theis_drawdown", {{"r", "50"}}, "the drawdown should be 2 m",
       "! \"the drawdown should be 2 m\": s (drawdown) is a result of this page, computed from its inputs Q, T, S, r, "
       "t; the page cannot solve for an input that gives it a value; nothing was changed"},
      // An input of the page with the same words is the input's statement.
      {"critical_depth_rectangular", {}, "the discharge should be 10 m3/s", "set Q 10 m3/s"},
  });
}

// A condition said in the present about an input of the page is read as
// its setting; a value it cannot take is refused by that input, never as a
// value that fits no input.
TEST(IntentCivilSentences, AConditionNamesItsInput) {
  expect_rows({
      {kManning, {{"n", "0.02"}}, "if y is 2 m what is Q", "set y 2 m; compute | say: Discharge (m^3/s) Q is 8.56032 m^3/s."},
      {kManning, {}, "what is Q if y is 2 kN", "! y (flow depth) is in m; 2 kN is another quantity"},
      {kManning, {}, "Q for b = 3 m³/s", "! b (bottom width) is in m; 3 m³/s is another quantity"},
      {kManning, {}, "what is Q if y is 2 furlongs",
       "! \"furlongs\" after 2 is not a unit this program reads: y (flow depth) is in m"},
  });
}

// A change reads all its words: a fraction after "by" is that share of the
// value, an amount said with "half a metre" is an amount, a change said
// "twice" or "three times" after its amount or factor is made that often
// (a "twice" with nothing else to repeat is the factor), a comparative with its
// amount changes by it, and a change that goes on without its verb takes
// the verb before it. Larger than the doubles is refused when read.
TEST(IntentCivilSentences, AChangeReadsEveryWord) {
  expect_rows({
      {kManning, {}, "reduce n by a tenth", "set n 0.0117"},
      {kManning, {}, "reduce n by a third", "set n 0.00866667"},
      {kManning, {}, "shrink b by a quarter", "set b 2.25 m"},
      {kManning, {}, "increase b by half a metre", "set b 3.5 m"},
      {kManning, {}, "increase b by half", "set b 4.5 m"},
      {kManning, {}, "reduce b by half", "set b 1.5 m"},
      {kManning, {}, "increase b by 10% twice", "set b 3.63 m"},
      {kManning, {}, "increase b by 0.5 m twice", "set b 4 m"},
      {kManning, {}, "increase b by 10% three times", "set b 3.993 m"},
      {kManning, {}, "make b 20% narrower twice", "set b 1.92 m"},
      {kManning, {}, "make b 20% narrower three times", "set b 1.536 m"},
      {kManning, {}, "make b 50 cm wider twice", "set b 4 m"},
      {kManning, {}, "double b twice", "set b 12 m"},
      {kManning, {}, "halve b twice", "set b 0.75 m"},
      {kManning, {}, "make b twice", "set b 6 m"},
      {kManning, {}, "make b 50 cm wider", "set b 3.5 m"},
      {kManning, {}, "make y 10% deeper", "set y 1.32 m"},
      {kManning, {}, "increase b by 10% and y by 20%", "set b 3.3 m; set y 1.44 m"},
      {"hazen_williams_head_loss", {}, "make the pipe 20% longer", "set L 1200 m"},
      {kManning, {}, "increase b by 10% 200 times",
       "! \"200 times\" repeats the change more often than this program does (at most 100 times); nothing was set"},
      {kManning, {}, "set b to 2,25 m", "set b 2.25 m"},
      {kManning, {}, "set b to two and a quarter metres", "set b 2.25 m"},
      {kManning, {}, "set b to three and three quarters metres", "set b 3.75 m"},
      {kManning, {}, "set b to 1e400 m", "! \"1e400\" is beyond the numbers this program computes with; nothing was set"},
  });
}

// An ordinal with "one" names a figure after a figure verb; "one third"
// after a change is a fraction, never a figure.
TEST(IntentCivilSentences, OrdinalsAndFractions) {
  const SentenceContext horton = read_sentence_context(civil_page("horton"));
  const auto plan = [&](std::string_view sentence) { return outcome_text(interpret_sentence(sentence, horton)); };
  EXPECT_EQ(plan("enlarge the second one"), "enlarge 2");
  EXPECT_EQ(plan("enlarge the third one"), "! there are 2 figures, not 3");
  EXPECT_EQ(plan("zoom into the last one"), "enlarge 2");
  EXPECT_EQ(plan("reduce k to one third"), "set k 0.00037037");
  EXPECT_EQ(plan("cut t to a quarter"), "set t 0.25 h");
  EXPECT_FALSE(plan("reduce the third one").starts_with("enlarge")) << plan("reduce the third one");
}

// [SECTION] Over every page

// The value texts the sentences say: for a whole-number input, whole.
struct SaidValues {
  std::string a, b, sum, product, quotient, half;
};
SaidValues said_values(const InputView& in) {
  if (in.type == "integer") return {"2", "3", "5", "6", "2", "1"};
  return {"2", "0.5", "2.5", "3", "0.5", "1"};
}

// A unit of another kind than the input's, for a sum that cannot be made.
std::string other_kind(const InputView& in) {
  const std::optional<Unit> own = unit_of(in.unit);
  const std::optional<Unit> second = unit_of("s");
  return own && second && same_quantity(*own, *second) ? "m" : "s";
}

// Over every number input of every page: arithmetic in the value is
// computed as written, a note in brackets and a mixed sum are refused, "0,5"
// is one half, "1,5" one and a half and "1,2,3" no number, "that" is the
// value said last or refused. Nothing leaves the page.
TEST(IntentCivilSentences, EveryInputReadsItsValuePhraseWhole) {
  std::size_t inputs = 0;
  for_every_page([&](const std::string& cap, const SentenceContext& page) {
    for (const InputView& in : page.inputs) {
      if (!takes_a_number(in)) continue;
      ++inputs;
      const std::string u = in.has_unit ? " " + in.unit : std::string();
      const SaidValues v = said_values(in);
      const auto plan = [&](const std::string& sentence) {
        const SentenceOutcome o = interpret_sentence(sentence, page);
        EXPECT_FALSE(leaves_the_page(o)) << cap << ": " << sentence << " -> " << outcome_text(o);
        return outcome_text(o);
      };
      const auto expect = [&](const std::string& sentence, const std::string& value) {
        EXPECT_EQ(plan(sentence), fmt::format("set {} {}{}", in.symbol, value, u)) << cap << ": " << sentence;
      };
      const auto refused = [&](const std::string& sentence, std::string_view named) {
        const std::string got = plan(sentence);
        EXPECT_TRUE(got.starts_with("! ") && got.find(named) != std::string::npos)
            << cap << ": " << sentence << " -> " << got;
      };
      const std::string& s = in.symbol;
      // "4 times 2", not "2 times 2": the value "2" of another input is
      // never what a product of the numbers said sets.
      const std::string a = in.type == "integer" ? "4" : v.a;
      expect(fmt::format("set {} to {}{} plus {}{}", s, v.a, u, v.b, u), v.sum);
      expect(fmt::format("set {} to {}{} times {}", s, v.a, u, in.type == "integer" ? "3" : "1.5"), v.product);
      expect(fmt::format("{} = {}{} divided by {}", s, a, u, in.type == "integer" ? "2" : "4"), v.quotient);
      expect(fmt::format("set {} to half of {}{}", s, v.a, u), v.half);
      refused(fmt::format("set {} to {}{} (measured twice)", s, v.a, u), "(measured twice)");
      if (in.has_unit) refused(fmt::format("set {} to 3{} plus 2 {}", s, u, other_kind(in)), "\"plus\" joins");
      refused(fmt::format("set {} to twice that", s), "\"that\" names no value");
      if (in.type == "number") expect(fmt::format("set {} to 0,5{}", s, u), "0.5");
      if (in.type == "number") expect(fmt::format("set {} to 1,5{}", s, u), "1.5");
      // A list for an input of one value is refused by name, never read as one of its numbers.
      refused(fmt::format("set {} to 1,2,3{}", s, u), fmt::format("is a list of values: {} (", s));
      // "that" after another input of the same unit is the value said there;
      // values the page's rules refuse (a friction angle of 2 degrees) make
      // the sentence refused whole, naming the page's reason.
      for (const InputView& other : page.inputs) {
        if (other.symbol == in.symbol || !takes_a_number(other) || other.unit != in.unit ||
            other.has_unit != in.has_unit || other.type != in.type)
          continue;
        const std::string sentence = fmt::format("set {} to 2{} and {} to twice that", other.symbol, u, s);
        const std::string got = plan(sentence);
        EXPECT_TRUE(got == fmt::format("set {} 2{}; set {} 4{}", other.symbol, u, s, u) ||
                    (got.starts_with("! ") && got.find("which this page refuses") != std::string::npos))
            << cap << ": " << sentence << " -> " << got;
        break;
      }
    }
  });
  EXPECT_GT(inputs, 250u);
}

// The output the page is asked about in the what-if sentences.
std::string first_output(const SentenceContext& page) {
  const auto parts = split_open_path(*page.open_path);
  const CapData* card = find_cap_data(parts->first, parts->second);
  return card == nullptr || card->outputs.empty() ? std::string("it") : card->outputs.front().symbol;
}

// Whether the plan is the refusal of a change whose value the page cannot
// take.
bool page_refuses(const std::string& plan) {
  return plan.starts_with("! ") && plan.find(", which this page refuses: ") != std::string::npos;
}

// The first set in a plan of the input, and its value; or the value a
// change comes to that the page refuses, as its refusal names it.
std::optional<double> value_set(const std::string& plan, const std::string& symbol, const std::string& unit) {
  const std::string head = fmt::format("set {} ", symbol);
  if (page_refuses(plan) && plan.find(fmt::format(" would make {} (", symbol)) != std::string::npos) {
    std::string said = plan.substr(0, plan.find(", which this page refuses: "));
    if (!unit.empty() && said.ends_with(" " + unit)) said.resize(said.size() - unit.size() - 1);
    return parse_float_text(said.substr(said.rfind(' ') + 1));
  }
  if (!plan.starts_with(head)) return std::nullopt;
  const std::size_t end = plan.find_first_of(";|", head.size());
  std::string value = plan.substr(head.size(), end == std::string::npos ? std::string::npos : end - head.size());
  value = std::string(trim_white_space(value));
  if (!unit.empty() && value.ends_with(" " + unit)) value.resize(value.size() - unit.size() - 1);
  return parse_float_text(value);
}

// Over every page, after a hand edit of one input: the statement forms
// about another input set it on this page and keep the edit; a what-if
// question doubles or halves it and says the change; none of them opens,
// asks, resets or sets the edited input.
TEST(IntentCivilSentences, StatementsAfterAHandEditStayOnThePage) {
  std::size_t pages = 0;
  std::size_t statements = 0;
  for_every_page([&](const std::string& cap, SentenceContext page) {
    std::vector<const InputView*> numbers;
    for (const InputView& in : page.inputs)
      if (in.type == "number" && parse_float_text(in.value).value_or(0.0) != 0.0) numbers.push_back(&in);
    if (numbers.size() < 2) return;
    ++pages;
    const std::string edited = numbers.back()->symbol;
    const std::string out = first_output(page);
    type_in(page, {{edited, "7.25"}});
    for (const InputView& in : page.inputs) {
      if (in.symbol == edited || std::find(numbers.begin(), numbers.end(), &in) == numbers.end()) continue;
      const std::string u = in.has_unit ? " " + in.unit : std::string();
      const double v = *parse_float_text(in.value);
      const auto check = [&](const std::string& sentence) {
        const SentenceOutcome o = interpret_sentence(sentence, page);
        const std::string text = outcome_text(o);
        EXPECT_FALSE(leaves_the_page(o)) << cap << ": " << sentence << " -> " << text;
        EXPECT_EQ(text.find(fmt::format("set {} ", edited)), std::string::npos) << cap << ": " << sentence << " -> "
                                                                                << text;
        ++statements;
        return text;
      };
      const std::string wrong = check(fmt::format("{} is wrong, it should be 1.75{}", in.symbol, u));
      EXPECT_TRUE(wrong.starts_with(fmt::format("set {} 1.75{}; compute", in.symbol, u))) << cap << ": " << wrong;
      const std::string doubled = check(fmt::format("what happens to {} if I double {}", out, in.symbol));
      EXPECT_NEAR(value_set(doubled, in.symbol, in.unit).value_or(NAN), 2.0 * v, std::fabs(v) * 2e-5)
          << cap << ": " << doubled;
      EXPECT_TRUE(page_refuses(doubled) || doubled.find(fmt::format("; compute | say: {} (", in.symbol)) !=
                                                 std::string::npos)
          << cap << ": " << doubled;
      const std::string halved = check(fmt::format("if {} were halved what would {} be", in.symbol, out));
      EXPECT_NEAR(value_set(halved, in.symbol, in.unit).value_or(NAN), 0.5 * v, std::fabs(v) * 1e-5)
          << cap << ": " << halved;
      // A measure word names the one input that it measures.
      if (in.has_unit && said_meaning(in.meaning).ends_with("width") && sayable_meaning(in.meaning)) {
        // Where the question reader places it: a width said of "one" it
        // may refuse, never put on another input.
        const std::string wide = check(fmt::format("we have a 1.75{} wide one", u));
        EXPECT_TRUE(wide.starts_with(fmt::format("set {} 1.75{}; compute", in.symbol, u)) ||
                    wide.find("fits more than one input") != std::string::npos || wide.starts_with("! "))
            << cap << ": " << wide;
      }
    }
  });
  EXPECT_GT(pages, 60u);
  EXPECT_GT(statements, 300u);
}

} // namespace
} // namespace zu::desktop::intent
