//===- intent_civil_sentences_test.cpp - Tests of user sentences on the civil pages --===//
//
// Sentences as a user writes them on the civil pages, read against the
// program's own state reports: each either plans what it says, with its
// values and units as said, or is refused naming the word or the input it
// could not take. The capabilities are searched in the built-in model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "data/model_card.h"
#include "intent/capability_lookups.h"
#include "intent/interpret.h"
#include "intent/reader_word_sets.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "intent_civil_pages.h"
#include "intent_civil_support.h"
#include "intent_screen_readers_support.h"

namespace zu::desktop::intent {
namespace {

using testing::civil_page;
using testing::for_every_page;
using testing::leaves_the_page;
using testing::said_meaning;
using testing::sayable_meaning;
using testing::takes_a_number;
using testing::outcome_text;

struct CivilSentence {
  const char* page;
  const char* sentence;
  std::string plan;  // as outcome_text writes it
};

#include "data/intent_civil_conversions.inc"

std::string plan_on(std::string_view page, std::string_view sentence) {
  const JsonValue report = civil_page(page);
  EXPECT_FALSE(report.is_null()) << page;
  return outcome_text(interpret_sentence(sentence, report));
}

std::string not_understood(std::string_view sentence, std::string_view why) {
  return fmt::format("! Not understood: \"{}\": {}. {}", sentence, why, kSentenceHelp);
}

// A value with its unit is the value of the input the clause names, in any
// unit of the engine's table, by symbol, name or plural; no phrase of the
// program takes a word of it.
TEST(IntentCivilSentences, ValuesWithTheirUnits) {
  const CivilSentence rows[] = {
      {"theis", "set t to 1 day and compute", "set t 1 day; compute"},
      {"theis", "set t to one day", "set t 1 day"},
      {"theis", "set t to a day", "set t 1 day"},
      {"theis", "increase t by an hour", "set t 25 h"},
      {"theis", "set t to 2 hours and compute", "set t 2 h; compute"},
      {"theis", "set t to 2 h", "set t 2 h"},
      // A capital H is the hour for a time, the henry only for an inductance.
      {"theis", "set t to 2 H", "set t 2 h"},
      {"theis", "set r to 2 H", "! r (distance from the pumped well) is in m; 2 H is another quantity"},
      {"theis", "set r to 300 feet", "set r 300 ft"},
      {"theis", "set r to 100 metres and compute", "set r 100 m; compute"},
      {"theis", "set Q to 20 litres per second", "set Q 20 L/s"},
      {"theis", "set Q to 0.02 cubic metres per second and compute", "set Q 0.02 m^3/s; compute"},
      {"theis", "set T to 500 square metres per day", "set T 500 m^2/day"},
      {"theis", "set r to 100 m and t to 2 days, then compute", "set r 100 m; set t 2 day; compute"},
      {"theis", "switch to day mode", "theme light"},
      {"weir", "set b to 2 metres", "set b 2 m"},
      {"weir", "set the head to 30 cm and compute", "set H 30 cm; compute"},
      {"weir", "set H to 0.3 m and switch to light mode", "set H 0.3 m; theme light"},
      {"weir", "set H to 0.3 m and b to 2 m and compute", "set H 0.3 m; set b 2 m; compute"},
      {"rational", "set A to 5 hectares and compute", "set A 5 ha; compute"},
      {"rational", "set i to 50 mm/h", "set i 50 mm/h"},
      {"rational", "set i to 50 millimetres per hour and compute", "set i 50 mm/h; compute"},
      {"rankine", "set c to 10 kilopascals", "set c 10 kPa"},
      {"rankine", "set c to 10 KPA", "set c 10 kPa"},
      {"rankine", "set the unit weight to 18 kN per cubic metre", "set gam 18 kN/m^3"},
      // An angle counted in degrees takes degrees as said.
      {"rankine", "set phi to 30 degrees", "set phi 30"},
      {"rankine", "set phi to 32\u00b0", "set phi 32"},
      {"slope", "set beta to 25 degrees and compute", "set beta 25; compute"},
      {"manning", "set b to 3 m, y to 1.2 m and compute", "set b 3 m; set y 1.2 m; compute"},
      {"manning", "set n to 0.015 and S to 0.002", "set n 0.015; set S 0.002"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// Units converted to the input's own (CPython, data/intent_civil_conversions.py).
TEST(IntentCivilSentences, ConvertedUnits) {
  for (const CivilSentence& r : kCivilConversions)
    EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// "minus" states a negative value after "to" or "="; it subtracts only in a
// change from the value on screen (H is 0.35 m).
TEST(IntentCivilSentences, SignsAndSubtractions) {
  const CivilSentence rows[] = {
      {"weir", "set H to minus 0.3", "set H -0.3 m"},
      {"weir", "set H to negative 0.3", "set H -0.3 m"},
      {"weir", "set H to -0.3 m", "set H -0.3 m"},
      {"weir", "set H to minus 0.3 m", "set H -0.3 m"},
      {"weir", "H = minus 0.3", "set H -0.3 m"},
      // Read as -0.1 m, which the weir refuses: a change that leaves the
      // page a value it cannot take is refused before anything changes.
      {"weir", "reduce H to minus 0.1 m",
       "! \"reduce H to minus 0.1 m\" would make H (head over the crest) -0.1 m, which this page refuses: "
       "Sharp-crested rectangular weir discharge: H must be positive; nothing was changed"},
      {"weir", "H minus 0.1", "set H 0.25 m"},
      {"weir", "take 0.1 from H", "set H 0.25 m"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// A number means what the sentence says: "take" states a value unless it
// takes an amount from or off an input, "make X minus v" states -v, "N times
// smaller" divides by N, number words joined by "and" are one number, a
// percentage is a fraction only where the input takes one, and a lone "M"
// is no unit. A result outside the double range, or one a non-zero value
// comes to 0 by, is refused naming the word (S is 0.0005 on
// manning_velocity, H 0.35 m on the weir).
TEST(IntentCivilSentences, NumbersMeanWhatTheSentenceSays) {
  const std::string lone_m = "is no unit: H (head over the crest) is in m; say \"m\" for metres or the whole unit with "
                             "its prefix";
  const CivilSentence rows[] = {
      {"manning_velocity", "take S = 0.002", "set S 0.002"},
      {"manning_velocity", "take S as 0.002", "set S 0.002"},
      {"manning_velocity", "take S to be 0.002", "set S 0.002"},
      {"manning_velocity", "make the slope ten times smaller", "set S 5e-5"},
      {"manning_velocity", "make the slope 10 times less", "set S 5e-5"},
      {"manning_velocity", "make S 2 times larger", "set S 0.001"},
      {"parabolic", "take g1 = 0.04", "set g1 0.04"},
      {"parabolic", "make g1 minus 0.01", "set g1 -0.01"},
      {"parabolic", "make g1 negative 0.01", "set g1 -0.01"},
      {"parabolic", "set g1 to minus 0.01", "set g1 -0.01"},
      {"theis", "make the distance minus 5 m", "set r -5 m"},
      {"theis", "take the distance as 80 m", "set r 80 m"},
      {"weir", "take b = 2.5 m and H = 1 m", "set b 2.5 m; set H 1 m"},
      {"manning", "take b = 2.5 m and y = 1 m", "set b 2.5 m; set y 1 m"},
      {"weir", "take 0.05 m off H", "set H 0.3 m"},
      {"weir", "take 0.05 from H", "set H 0.3 m"},
      {"weir", "set H to 0.3 M", "! \"M\" after 0.3 " + lone_m},
      {"weir", "SET H TO 2 M", "! \"M\" after 2 " + lone_m},
      {"weir", "open the sharp crested weir, set H to 0.3 M and compute", "! \"M\" after 0.3 " + lone_m},
      {"manning", "set b to 1.5 M",
       "! \"M\" after 1.5 is no unit: b (bottom width) is in m; say \"m\" for metres or the whole unit with its prefix"},
      {"weir", "set H to 0.3 Mm", "set H 0.3 Mm"},
      {"weir", "multiply b by 1e308",
       "! \"1e308\" would make b larger than any number this program computes with; nothing was set"},
      {"weir", "divide b by 1e309", "! \"1e309\" is beyond the numbers this program computes with; nothing was set"},
      {"weir", "multiply b by 1e-330", "! \"1e-330\" is beyond the numbers this program computes with; nothing was set"},
      {"weir", "set b to 1e400 m", "! \"1e400\" is beyond the numbers this program computes with; nothing was set"},
      {"weir", "multiply b by 1e-300", "set b 2e-300 m"},
      {"parabolic", "set g1 to 3%", "set g1 0.03"},
      {"parabolic", "set g1 to 18 percent", "set g1 0.18"},
      {"weir", "set H to 10%", "! H (head over the crest) takes a value, not a percentage: say the value itself"},
      {"weir", "set H to three hundred and fifty millimetres", "set H 350 mm"},
      {"weir", "set b to a hundred and twenty cm", "set b 120 cm"},
      {"weir", "set b to two and a half metres", "set b 2.5 m"},
      {"weir", "set b to two and a half metres and H to 0.3 m", "set b 2.5 m; set H 0.3 m"},
      {"weir", "set b to 2 m and H to three hundred and fifty mm and compute", "set b 2 m; set H 350 mm; compute"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// The page of a capability as it opens, its worked example on screen.
std::string plan_on_key(std::string_view key, std::string_view sentence) {
  SentenceContext page;
  resolve_capability_path(page, kCivilModelId, key);
  page.answer_stale = false;
  return outcome_text(interpret_sentence(sentence, page));
}

// The same on pages opened by key: a lone "M" after a width or a length in
// capitals, and a percentage for a fraction.
TEST(IntentCivilSentences, NumbersMeanWhatTheSentenceSaysOnMorePages) {
  const struct {
    const char* key;
    const char* sentence;
    const char* plan;
  } rows[] = {
      {"strip_footing_bearing_capacity", "SET B TO 2 M",
       "! \"M\" after 2 is no unit: B (footing width) is in m; say \"m\" for metres or the whole unit with its prefix"},
      {"hazen_williams_head_loss", "set L to 1.5 M",
       "! \"M\" after 1.5 is no unit: L (pipe length) is in m; say \"m\" for metres or the whole unit with its prefix"},
      {"design_return_period_for_risk", "set R to 10%", "set R 0.1"},
      {"soil_phase_relations", "set w to 18 percent", "set w 0.18"},
      {"horizontal_circular_curve", "set R to 10%",
       "! R (curve radius) takes a value, not a percentage: say the value itself"},
  };
  for (const auto& r : rows) EXPECT_EQ(plan_on_key(r.key, r.sentence), r.plan) << r.key << ": " << r.sentence;
}

// An on-screen question names an input or a value of the answer by its
// symbol in its exact case first, and without its case only when one of
// them fits; by its meaning, an input named exactly wins over an output
// whose meaning only holds the words.
TEST(IntentCivilSentences, OnScreenQuestionsAnswerTheSymbolAsked) {
  const CivilSentence rows[] = {
      {"critical", "what is Q?", " | say: Q (discharge) is set to 8 m^3/s."},
      {"critical", "what is the discharge", " | say: Q (discharge) is set to 8 m^3/s."},
      {"critical", "what is q?", " | say: Discharge per unit width (m^2/s) q is 2.66667 m^2/s."},
      {"theis", "what is S?", " | say: S (storativity (storage coefficient)) is set to 0.0002."},
      {"theis", "what is s?", " | say: Drawdown (m) s is 2.51924 m."},
      {"theis", "what is w?", " | say: Well function W(u) W is 6.33154."},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// A sentence about the open page, its values all for the page's inputs,
// sets them there, keeps the user's other values (b = 3 m on weir_b3) and
// computes; the answer is said as the page will give it (the values from
// data/intent_page_answers.py). A question about the answer alone is said
// from the page as it stands. A value no input of the page takes, a word
// that names another page, or no page open, sends it to the question
// reader.
TEST(IntentCivilSentences, PageQuestionsStayOnThePage) {
  const CivilSentence rows[] = {
      {"weir_b3", "can you tell me the discharge if the head is 0.4 m",
       "set H 0.4 m; compute | say: Discharge (m^3/s) Q is 1.38951 m^3/s."},
      {"weir_b3", "a head of 0.3 m please", "set H 0.3 m; compute | say: Discharge (m^3/s) Q is 0.902512 m^3/s."},
      {"weir_b3", "compute the discharge for b = 2.5 m and H = 0.3 m",
       "set b 2.5 m; set H 0.3 m; compute | say: Discharge (m^3/s) Q is 0.752093 m^3/s."},
      {"weir_b3", "what is Q if H is 0.3 m", "set H 0.3 m; compute | say: Discharge (m^3/s) Q is 0.902512 m^3/s."},
      {"weir_b3", "take the crest length as 2.5 m", "set b 2.5 m"},
      {"froude_b3", "what is the froude number if the depth is 0.8 m?",
       "set y 0.8 m; compute | say: Froude number Fr is 1.7848."},
      {"froude_b3", "find the flow velocity", " | say: Mean velocity (m/s) V is 8 m/s."},
      {"froude_y15", "is the flow subcritical?",
       " | say: Flow regime: subcritical, critical or supercritical regime is subcritical."},
      {"critical_b4", "calculate the critical depth for Q = 10 m3/s",
       "set Q 10 m3/s; compute | say: Critical depth (m) yc is 0.860473 m."},
      {"section_b5", "what is the area if y is 2 m", "set y 2 m; compute | say: Flow area (m^2) A is 10 m^2."},
      {"weir_b3", "what is the flow over the weir if H is 0.4 m",
       "set H 0.4 m; compute | say: Discharge (m^3/s) Q is 1.38951 m^3/s."},
      // A question for another page that states values leaves this one only
      // where that page places them all and answers with them: else it is
      // refused here, saying what that page would need besides.
      {"weir_b3", "what is the head loss in a pipe with D = 300 mm",
       "! \"300 mm\" fits no input of this page: its inputs are Cd, b, H, contractions; name the input each value is "
       "for, or the page it belongs to; the page and its values are kept (as a question for \"Hazen-Williams head loss "
       "in a pipe\" it needs Q, L, C as well: open that page, or say them)"},
      // Another page named, though its values fit this one's inputs.
      {"weir_b3", "what is the discharge through an orifice with h = 2 m",
       "! this page does not compute \"discharge through an orifice\": it computes Q, L_eff from its inputs Cd, b, H, "
       "contractions; nothing was changed (as a question for \"Discharge through a small orifice under a head\" it "
       "needs Cd, d as well: open that page, or say them)"},
      {"weir_b3", "what is the discharge over a broad crested weir with b = 2 m and H = 0.3 m",
       "! this page does not compute \"discharge over a broad crested weir\": it computes Q, L_eff from its inputs Cd, "
       "b, H, contractions; nothing was changed (as a question for \"Broad-crested weir discharge\" it needs Cd as "
       "well: open that page, or say them)"},
      {"weir_b3", "find the flow in a v-notch weir with H = 0.3 m",
       "! this page does not compute \"flow in a v-notch weir\": it computes Q, L_eff from its inputs Cd, b, H, "
       "contractions; nothing was changed (as a question for \"V-notch (triangular) weir discharge\" it needs Cd, "
       "theta as well: open that page, or say them)"},
      {"weir_b3", "what is the discharge over a broad crested weir with Cd = 0.95, b = 2 m and H = 0.3 m",
       "ask what is the discharge over a broad crested weir with Cd = 0.95, b = 2 m and H = 0.3 m"},
      {"home", "what is the flow for b 2 m and y 0.5 m", "ask what is the flow for b 2 m and y 0.5 m"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
  // A question about the answer never puts a value back: R stays 400 m,
  // and "how long" asks the curve's length, not the long chord.
  EXPECT_EQ(plan_on("curve_R400", "how long is the curve?"), " | say: Curve length (m) L is 279.253 m.");
}

// Lists of commands stay commands; an open that finds several pages stops
// the whole sentence and names them.
TEST(IntentCivilSentences, CommandListsRunWholeOrNotAtAll) {
  const std::string several =
      "Several capabilities match \"weir\": Broad-crested weir discharge; Sharp-crested rectangular weir discharge; "
      "V-notch (triangular) weir discharge.";
  const CivilSentence rows[] = {
      {"home", "open manning discharge in a rectangular channel, set b to 3 m and y to 1.2 m and compute",
       "open civil_engineering/manning_rectangular_discharge; set b 3 m; set y 1.2 m; compute"},
      {"home",
       "open rankine active thrust, set c to 10 kilopascals and the unit weight to 18 kN per cubic metre, and compute",
       "open civil_engineering/rankine_active_thrust; set c 10 kPa; set gam 18 kN/m^3; compute"},
      {"home", "open the sharp crested weir, set H to 0.3 m and compute",
       "open civil_engineering/rectangular_weir_discharge; set H 0.3 m; compute"},
      {"home", "what is the flow for b 2 m and y 0.5 m", "ask what is the flow for b 2 m and y 0.5 m"},
      {"orifice", "open the weir and set h to 0.3 m", "! " + several + " Nothing was done: name one of them."},
      {"orifice", "open the weir",
       "search weir | say: " + several + " The search shows them; say \"choose 1\" (or another number)."},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// With a page open, what names nothing of it is refused with what it has,
// never read as a question that would open another page; a unit outside
// the table is refused by name.
TEST(IntentCivilSentences, RefusalsNameWhatCouldNotBeTaken) {
  const CivilSentence rows[] = {
      {"weir", "set Z to 5 m and compute", "! the open capability has no input \"Z\": its inputs are Cd, b, H, contractions"},
      {"weir", "set H to minus minus 3", "! \"minus minus\" says a sign twice: say the value with one sign"},
      {"weir", "double Z", "! the open capability has no input \"Z\": its inputs are Cd, b, H, contractions"},
      {"weir", "set H to 30 cm and the width to 2 feet",
       "! the open capability has no input \"width\": its inputs are Cd, b, H, contractions"},
      {"weir", "set H to 30 cm and the crest length to 2 feet and compute", "set H 30 cm; set b 2 ft; compute"},
      {"weir", "solve for the head",
       "! H (head over the crest) is an input of this page, which computes its answer from its inputs and cannot "
       "solve for one of them"},
      {"weir", "solve for Z",
       "! this page has no quantity \"Z\" to solve for: its inputs are Cd, b, H, contractions and it computes Q, L_eff"},
      {"weir", "calculate the discharge", "compute"},
      {"weir", "set H to 12 inches",
       "! \"inches\" after 12 is not a unit this program reads: H (head over the crest) is in m"},
      {"weir", "set H to 2 furlongs",
       "! \"furlongs\" after 2 is not a unit this program reads: H (head over the crest) is in m"},
      {"weir", "set Cd to 0.6 exactly",
       "! \"exactly\" after 0.6 is not a unit this program reads: Cd (discharge coefficient (stated, e.g. 0.62)) is a "
       "pure number"},
      {"weir", "set H to 2 kN", "! H (head over the crest) is in m; 2 kN is another quantity"},
      {"theis", "set t to 3 weeks",
       "! \"weeks\" after 3 is not a unit this program reads: t (time since pumping began) is in h"},
      {"theis", "set S to 5 m", "! S is a pure number: it takes no unit (m)"},
      {"rational", "set A to 3 acres",
       "! \"acres\" after 3 is not a unit this program reads: A (catchment area) is in ha"},
      {"slope", "set m to 5 degrees", "! m is a pure number: it takes no unit (deg)"},
      {"slope", "set phi to 2 m",
       "! phi (effective friction angle (degrees)) is an angle in degrees; 2 m is another quantity"},
      {"home", "set H to 0.3 m", "! no capability is open, so there is no input \"H\" (open one first)"},
      {"home", "go to the explanation tab", "! no capability is open (open one first)"},
      {"weir", "go to the explanation tab", "tab explanation"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// A sentence no reader follows is refused with the first word it could not
// follow and what it expected there; the help text follows as before.
TEST(IntentCivilSentences, NotUnderstoodNamesTheWord) {
  const struct {
    const char* page;
    const char* sentence;
    const char* why;
  } rows[] = {
      {"weir", "go home quickly",
       "it could not follow \"quickly\" after \"go home\", where it expected the end of the command"},
      {"home", "sing me a song",
       "it could not follow \"sing\", where it expected a command such as open, set, compute, search or go home"},
      {"weir", "set H to 0.3 m high",
       "it could not follow \"high\" after \"set H to 0.3 m\", where it expected the end of the command"},
      {"weir", "compute and go home quickly",
       "it could not follow \"quickly\" after \"go home\", where it expected the end of the command"},
      {"weir", "set H to about 0.3 m", "it could not follow \"about\" after \"set H to\", where it expected a number"},
      {"weir", "please", "it found no command in it"},
      {"weir", "set H to minus", "the command ends at \"minus\", where it expected a number"},
      {"weir", "set H to - m", "it could not follow \"m\" after \"set H to -\", where it expected a number"},
      {"weir", "set H to 1/3 m", "it could not follow \"1/3\" after \"set H to\", where it expected a number"},
      {"theis", "increase t by 2 weeks",
       "it could not follow \"weeks\" after \"increase t by 2\", where it expected a unit such as m, kPa, h or "
       "m^3/s, or the end of the command"},
      // The words of the longest beginning read stay read: leaving out one
      // of them never wins, though another reader would take the rest.
      {"weir", "set H to 0.3 m in dark mode",
       "it could not follow \"in\" after \"set H to 0.3 m\", where it expected the end of the command"},
      {"weir", "set the zoom to 2",
       "it could not follow \"2\" after \"set the zoom to\", where it expected the end of the command"},
      {"manning", "set the width to 4 m instead of 3 m",
       "it could not follow \"of\" after \"set the width to 4 m instead\", where it expected the end of the command"},
      {"manning", "change the width from 3 m to 4 m",
       "it could not follow \"from\" after \"change the width\", where it expected a number"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(plan_on(r.page, r.sentence), not_understood(r.sentence, r.why)) << r.page << ": " << r.sentence;
}

// With a page open, a value for one of its inputs after a word that is no
// setting verb is refused naming that word, with the setting verb it most
// likely meant; the sentence is never asked, so the page and its edits
// stay. A question with values for the page's inputs sets them there and
// computes, saying the answer (from data/intent_page_answers.py).
TEST(IntentCivilSentences, AValueForThePageNeverLeavesIt) {
  const std::string weir_q = "Discharge (m^3/s) Q is 0.601675 m^3/s.";
  const std::string command = "where it expected a command such as open, set, compute, search or go home";
  const auto refused = [&](std::string_view sentence, std::string_view word, std::string_view verb) {
    return not_understood(sentence, fmt::format("it could not follow \"{}\" (did you mean {}?), {}", word, verb, command));
  };
  const CivilSentence rows[] = {
      {"theis", "sett t to 3 hours", refused("sett t to 3 hours", "sett", "set")},
      {"theis", "set Q to 3000 cubic metres per day, r to 80 m and sett t to 3 hours",
       refused("set Q to 3000 cubic metres per day, r to 80 m and sett t to 3 hours", "sett", "set")},
      {"manning", "seet b to 3 m and y to 1.2 m", refused("seet b to 3 m and y to 1.2 m", "seet", "set")},
      {"weir", "adjust H to 0.3 m", refused("adjust H to 0.3 m", "adjust", "set")},
      {"manning", "modify y to 1.5 m", refused("modify y to 1.5 m", "modify", "set")},
      {"weir", "please sett H to 0.3 m thanks", refused("please sett H to 0.3 m thanks", "sett", "set")},
      {"manning", "chnage the flow depth to 1.5 m", refused("chnage the flow depth to 1.5 m", "chnage", "change")},
      {"weir", "sett H to 0.3 m and compute", refused("sett H to 0.3 m and compute", "sett", "set")},
      {"rational", "modify A = 30 hectares", refused("modify A = 30 hectares", "modify", "set")},
      {"weir", "seet b to 3 m and H to 0.3 m, find Q", refused("seet b to 3 m and H to 0.3 m, find Q", "seet", "set")},
      {"weir", "Q for b = 2 m and H = 0.3 m", "set b 2 m; set H 0.3 m; compute | say: " + weir_q},
      {"manning", "discharge with b at 2 m and y = 0.5 m",
       "set b 2 m; set y 0.5 m; compute | say: Discharge (m^3/s) Q is 1.16943 m^3/s."},
      {"weir", "what is Q if H is 0.3 m", "set H 0.3 m; compute | say: " + weir_q},
      {"weir", "adjust H to 0.3 m, what is Q?", "set H 0.3 m; compute | say: " + weir_q},
      {"weir", "if H is 0.3 m, what is Q", "set H 0.3 m; compute | say: " + weir_q},
      {"weir", "H is 0.3 m", "set H 0.3 m"},
      {"weir", "let H be 0.3 m", "set H 0.3 m"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// A number the figure reader cannot use is named, never dropped: a figure
// is enlarged to fit the window, and the program has no window zoom.
TEST(IntentCivilSentences, ANumberNoActionUsesIsNamed) {
  const auto refused = [](std::string_view sentence, std::string_view after) {
    return not_understood(
        sentence, fmt::format("it could not follow \"150\" after \"{}\", where it expected the end of the command", after));
  };
  const CivilSentence rows[] = {
      {"horton", "zoom", "enlarge 1"},
      {"horton", "enlarge figure 2", "enlarge 2"},
      {"horton", "enlarge the 2nd figure", "enlarge 2"},
      {"horton", "enlarge 2",
       not_understood("enlarge 2", "it could not follow \"2\" after \"enlarge\", where it expected the end of the command")},
      {"horton", "zoom 150", refused("zoom 150", "zoom")},
      {"horton", "zoom 150 percent", refused("zoom 150 percent", "zoom")},
      {"horton", "zoom the figure to 150 percent", refused("zoom the figure to 150 percent", "zoom the figure to")},
      {"weir", "zoom 150", refused("zoom 150", "zoom")},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// A symbol that is also a word ("A", "a") names its input wherever a name
// is expected, after a comma or "and" as much as after a verb.
TEST(IntentCivilSentences, SymbolsThatAreWords) {
  const CivilSentence rows[] = {
      {"rational", "set C to 0.6 and A to 20 hectares", "set C 0.6; set A 20 ha"},
      {"rational", "set C to 0.6, A to 20 hectares and compute", "set C 0.6; set A 20 ha; compute"},
      {"circle", "set q to 150 kPa, a to 2 m and z to 3 m", "set q 150 kPa; set a 2 m; set z 3 m"},
      {"circle", "a = 2.5 m", "set a 2.5 m"},
      {"circle", "double a", "set a 4 m"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// Horton's k is a plain number counted in 1/s, which the form shows: a rate
// said in another unit is converted to it (the rows of ConvertedUnits), and
// a refusal says the unit it takes.
TEST(IntentCivilSentences, ARateCountedInOneUnit) {
  const CivilSentence rows[] = {
      {"horton", "set k to 0.002", "set k 0.002"},
      {"horton", "set k to 2 m", "! k (Horton decay constant) is in 1/s; 2 m is another quantity"},
      {"horton", "set k to 4 furlongs",
       "! \"furlongs\" after 4 is not a unit this program reads: k (Horton decay constant) is in 1/s"},
      // 3 per hour as ConvertedUnits writes it.
      {"horton", "set fc to 12 mm/h and k to 3 per hour", "set fc 12 mm/h; set k 0.0008333333333333333"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// The words of one page's whole title, or its key, open that page, however
// many other titles share them.
TEST(IntentCivilSentences, AWholeTitleOpensItsPage) {
  const CivilSentence rows[] = {
      {"home", "open hazen williams head loss in a pipe and set D to 300 mm",
       "open civil_engineering/hazen_williams_head_loss; set D 300 mm"},
      {"home", "open the Hazen-Williams head loss in a pipe", "open civil_engineering/hazen_williams_head_loss"},
      {"weir", "open hazen_williams_head_loss", "open civil_engineering/hazen_williams_head_loss"},
      {"home", "open broad crested weir discharge", "open civil_engineering/broad_crested_weir_discharge"},
  };
  for (const CivilSentence& r : rows) EXPECT_EQ(plan_on(r.page, r.sentence), r.plan) << r.page << ": " << r.sentence;
}

// On every page, a value said for each of its inputs after a setting verb
// or after a word in its place is about that page: never asked as a
// question, never an open of another page. A misspelt verb is refused by
// name; a setting verb sets each number input that has a unit.
TEST(IntentCivilSentences, EveryInputOfEveryPageStaysOnItsPage) {
  const std::string_view verbs[] = {"set", "change", "put", "sett", "seet", "adjust", "modify", "chnage", "st"};
  std::size_t pages = 0;
  for (const IndexModel& model : load_model_index()) {
    for (const IndexTopic& topic : model.topics) {
      for (const IndexEntry& cap : topic.caps) {
        SentenceContext page;
        resolve_capability_path(page, model.id, cap.id);
        page.answer_stale = false;
        ++pages;
        for (const InputView& input : page.inputs) {
          const std::string unit = input.has_unit ? " " + input.unit : std::string();
          for (std::string_view verb : verbs) {
            const std::string sentence = fmt::format("{} {} to 3{}", verb, input.symbol, unit);
            const SentenceOutcome o = interpret_sentence(sentence, page);
            const std::string text = outcome_text(o);
            if (const auto* plan = std::get_if<SentencePlan>(&o)) {
              for (const action::Action& a : plan->actions) {
                EXPECT_FALSE(std::holds_alternative<action::Ask>(a)) << cap.id << ": " << sentence << " -> " << text;
                EXPECT_FALSE(std::holds_alternative<action::Open>(a)) << cap.id << ": " << sentence << " -> " << text;
              }
            }
            if (!is_one_of(kSettingVerbs, verb)) {
              EXPECT_TRUE(text.find(fmt::format("could not follow \"{}\"", verb)) != std::string::npos)
                  << cap.id << ": " << sentence << " -> " << text;
            } else if (input.has_unit && input.type == "number") {
              EXPECT_EQ(text, fmt::format("set {} 3{}", input.symbol, unit)) << cap.id << ": " << sentence;
            } else {
              // A set of that input, or a refusal that names it.
              EXPECT_TRUE(text.starts_with(fmt::format("set {} ", input.symbol)) ||
                          (text.starts_with("! ") && text.find(input.symbol) != std::string::npos))
                  << cap.id << ": " << sentence << " -> " << text;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(pages, 88u);
}

// Over every number input of every page, the value said is the value set,
// as said: stated with "take", stated negative with "make ... minus",
// divided by "N times smaller", and an on-screen question by the symbol in
// its case answers that input.
TEST(IntentCivilSentences, EveryInputTakesTheNumberSaid) {
  std::size_t inputs = 0;
  std::size_t meanings = 0;
  for_every_page([&](const std::string& cap, const SentenceContext& page) {
    for (const InputView& in : page.inputs) {
      if (!takes_a_number(in)) continue;
      ++inputs;
      const std::string unit = in.has_unit ? " " + in.unit : std::string();
      const auto plan = [&](const std::string& sentence) { return outcome_text(interpret_sentence(sentence, page)); };
      const std::string take = fmt::format("take {} = 7{}", in.symbol, unit);
      EXPECT_EQ(plan(take), fmt::format("set {} 7{}", in.symbol, unit)) << cap << ": " << take;
      const std::string minus = fmt::format("make {} minus 7{}", in.symbol, unit);
      EXPECT_EQ(plan(minus), fmt::format("set {} -7{}", in.symbol, unit)) << cap << ": " << minus;
      const std::string asked = fmt::format("what is {}?", in.symbol);
      EXPECT_EQ(plan(asked), fmt::format(" | say: {} ({}) is set to {}{}.", in.symbol, in.meaning, in.value, unit))
          << cap << ": " << asked;
      // By the words of its meaning, where no other input of the page says
      // the same words.
      const std::string meaning = said_meaning(in.meaning);
      const bool shared = std::any_of(page.inputs.begin(), page.inputs.end(), [&](const InputView& other) {
        return other.symbol != in.symbol && said_meaning(other.meaning) == meaning;
      });
      if (sayable_meaning(meaning) && !shared) {
        ++meanings;
        const std::string as = fmt::format("take the {} as 7{}", meaning, unit);
        const SentenceOutcome o = interpret_sentence(as, page);
        EXPECT_FALSE(leaves_the_page(o)) << cap << ": " << as << " -> " << outcome_text(o);
        EXPECT_TRUE(outcome_text(o).starts_with(fmt::format("set {} 7{}", in.symbol, unit)))
            << cap << ": " << as << " -> " << outcome_text(o);
      }
      // A value on screen, divided: within the six digits a plan writes.
      // "times" is an input of some pages: "Q 4 times smaller" names it.
      const bool times_input = std::any_of(page.inputs.begin(), page.inputs.end(),
                                           [](const InputView& other) { return other.symbol == "times"; });
      const std::optional<double> v = parse_float_text(in.value);
      if (in.type != "number" || !v || *v == 0.0 || times_input) continue;
      const std::string smaller = fmt::format("{} 4 times smaller", in.symbol);
      const std::string text = plan(smaller);
      // Set, or refused before anything changes where the page cannot take
      // the value it comes to, which the refusal names.
      const std::string head = fmt::format("set {} ", in.symbol);
      const std::string refused = fmt::format("! \"{}\" would make {} ({}) ", smaller, in.symbol, in.meaning);
      const std::size_t page_reason = text.find(", which this page refuses: ");
      std::string said;
      if (text.starts_with(head)) said = text.substr(head.size(), text.size() - head.size() - unit.size());
      else if (text.starts_with(refused) && page_reason != std::string::npos)
        said = text.substr(refused.size(), page_reason - refused.size() - unit.size());
      ASSERT_FALSE(said.empty()) << cap << ": " << smaller << " -> " << text;
      const std::optional<double> set = parse_float_text(said);
      ASSERT_TRUE(set.has_value()) << cap << ": " << smaller << " -> " << text;
      EXPECT_NEAR(*set, *v / 4.0, std::fabs(*v / 4.0) * 1e-5) << cap << ": " << smaller << " -> " << text;
    }
  });
  EXPECT_GT(inputs, 250u);
  EXPECT_GT(meanings, 200u);
}

// On every page, after an edit of one input, a question about an output
// with a new value for another input, named by its meaning, stays on the
// page: it opens nothing, asks nothing, puts nothing back, keeps the edit
// and sets the value said.
TEST(IntentCivilSentences, AQuestionAboutThePageKeepsItsEdits) {
  std::size_t pages = 0;
  for_every_page([&](const std::string& cap, SentenceContext page) {
    const auto parts = split_open_path(*page.open_path);
    const CapData* card = find_cap_data(parts->first, parts->second);
    ASSERT_NE(card, nullptr) << cap;
    if (card->outputs.empty()) return;
    // The asked input: a number with a unit whose meaning no other input
    // shares; the edited one: another number input.
    const InputView* asked = nullptr;
    const InputView* edited = nullptr;
    for (const InputView& in : page.inputs) {
      if (!takes_a_number(in)) continue;
      const std::string meaning = said_meaning(in.meaning);
      const bool shared = std::any_of(page.inputs.begin(), page.inputs.end(), [&](const InputView& other) {
        return other.symbol != in.symbol && said_meaning(other.meaning) == meaning;
      });
      if (asked == nullptr && in.has_unit && !shared && sayable_meaning(meaning)) {
        asked = &in;
      } else if (edited == nullptr) {
        edited = &in;
      }
    }
    if (asked == nullptr || edited == nullptr) return;
    ++pages;
    const std::string edited_symbol = edited->symbol;
    const std::string asked_symbol = asked->symbol;
    const std::string unit = asked->unit;
    const std::string sentence = fmt::format("what is {} if the {} is 7 {}", card->outputs.front().symbol,
                                             said_meaning(asked->meaning), unit);
    play_action(page, action::Set{edited_symbol, "3", std::nullopt});
    const SentenceOutcome o = interpret_sentence(sentence, page);
    const std::string text = outcome_text(o);
    EXPECT_FALSE(leaves_the_page(o)) << cap << ": " << sentence << " -> " << text;
    EXPECT_NE(text.find(fmt::format("set {} 7 {}", asked_symbol, unit)), std::string::npos)
        << cap << ": " << sentence << " -> " << text;
    EXPECT_EQ(text.find(fmt::format("set {} ", edited_symbol)), std::string::npos)
        << cap << ": " << sentence << " -> " << text;
  });
  EXPECT_GT(pages, 60u);
}

} // namespace
} // namespace zu::desktop::intent
