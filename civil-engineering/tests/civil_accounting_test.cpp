//===- civil_accounting_test.cpp - A value lands only where every word of its statement is its input's --===//
//
// A statement's words run from where its clause begins to where it ends,
// the value and its unit among them. A value lands on an input only when
// the input accounts for every one: a word of one of its names, its thing
// or another name the model data gives the thing, a part or place its
// meaning names, what the data says its thing holds, a word of how the
// value was got, the link, the unit, determiners and prepositions between
// them, a word of the capability's title. Any other word keeps the value
// off, and the doubt names it: another thing's noun, a word of a quantity
// the input is not, a word that points back to another thing, a relation
// after the value, a label.
//
// The cases users wrote, word for word; the forms earlier readers read,
// read still; a run of unit words after a number; and two tables written
// by the scripts beside this file: data/accounting_natural.py (questions
// written by hand before the rule) and data/accounting_forms.py (a seeded
// sample of its generated statements, of the input's own thing and of
// others, in every form). Each table carries what the reader placed when
// it was written: the floor kept here.
#include <gtest/gtest.h>

#include <string>

#include "civil_reading_checks.h"
#include "zu/base/json.h"

namespace {

using civil_reading::ask;
using civil_reading::member_text;
using civil_reading::placed;

void expect_accounted(std::initializer_list<civil_reading::ReadCase> cases) { civil_reading::expect_read(cases, true); }

// [SECTION] The cases users wrote

// A word of a quantity the model does not name keeps the value off the
// input whose name shares the rest of its words.
TEST(CivilAccounting, AWordOfAnotherQuantityKeepsTheValueOff) {
  expect_accounted({
      {"Orifice discharge with diameter = 50 mm and head = 2.5 m. The coefficient of velocity of the orifice is 0.97.",
       "Cd", nullptr, "0.97 is said with 'velocity', which no word of Cd accounts for"},
      {"Rectangular weir discharge with crest length = 1.5 m and head = 0.3 m; the coefficient of contraction is 0.63.",
       "Cd", nullptr, "0.63 is said with 'contraction'"},
      {"Manning flow in a part-full circular pipe with diameter = 600 mm, slope = 0.002 and Manning n = 0.013; the "
       "depth at critical flow is 0.32 m.",
       "y", nullptr, "0.32 m is said with 'critical'"},
      {"A clay layer 10 m thick with Cc = 0.3, e0 = 0.9 and a stress increase of 60 kPa: the initial effective stress "
       "at mid-depth is 75 kPa. Find the settlement.",
       "s_top", nullptr, "75 kPa is said with 'mid-depth'"},
      {"Orifice discharge with diameter = 30 mm and Cd = 0.6; the velocity head is 0.4 m.", "h", nullptr,
       "0.4 m is said with 'velocity'"},
      {"Strip footing bearing capacity with cohesion = 10 kPa, unit weight = 18 kN/m^3, width = 2 m, depth = 1 m and "
       "factor of safety = 3; the base friction angle is 25 degrees.",
       "phi", nullptr, "25 degrees is stated for 'the base friction angle'"},
      {"Orifice discharge with Cd = 0.62 and head = 3 m; the jet's diameter is 38 mm.", "d", nullptr,
       "38 mm is said with 'jet's'"},
      {"Theis drawdown around a pumped well with pumping rate = 0.02 m^3/s, transmissivity = 0.001 m^2/s, "
       "storativity = 0.0002 and distance = 50 m; the recovery time is 2 h.",
       "t", nullptr, "2 h is said with 'recovery'"},
  });
}

// A word that points back ("whose", "which", "its", "it", "respectively")
// stands for the thing before it: the value is that thing's.
TEST(CivilAccounting, APointerBackToAnotherThingKeepsTheValueOff) {
  expect_accounted({
      {"The drain, whose width is 2 m, joins the channel. Manning discharge in a rectangular channel with depth = "
       "1.2 m, n = 0.02 and bed slope = 0.0005.",
       "b", nullptr, "2 m is said with 'whose'"},
      {"Unlike the outlet pipe, whose diameter is 150 mm, the main is 1500 m long with C = 110 and carries 40 L/s. "
       "Find the Hazen-Williams head loss.",
       "D", nullptr, "150 mm is said with 'whose'"},
      {"A footpath runs along the channel; its width is 1.5 m. Manning discharge in a rectangular channel with depth "
       "= 0.8 m, n = 0.015 and slope = 0.001.",
       "b", nullptr, "1.5 m is said with 'its'"},
      {"Critical depth in a rectangular channel with discharge = 6 m^3/s. The wall stands beside the channel. It is "
       "0.3 m wide.",
       "b", nullptr, "0.3 m is said with 'It'"},
      {"The pond, which is 12 m wide, feeds the weir. Rectangular weir discharge with Cd = 0.62 and head = 0.3 m.",
       "b", nullptr, "12 m"},
      {"Consolidation settlement of a normally consolidated clay with compression index = 0.3, initial void ratio = "
       "0.9, initial effective stress = 100 kPa and stress increase = 50 kPa. The clay is covered by gravel 2 m thick.",
       "H", nullptr, "2 m"},
      {"Critical depth in a rectangular channel with discharge = 8 m^3/s; a culvert under the road (6 m wide).", "b",
       nullptr, "6 m is said with 'road'"},
      {"Theis drawdown with pumping rate = 0.02 m^3/s, transmissivity = 0.001 m^2/s, storativity = 0.0002 and time = "
       "1 day. The pumped well is 300 m from the lake.",
       "r", nullptr, "300 m is said with 'lake'"},
      {"Find the Rankine active thrust on a 5 m high wall with phi = 30 degrees if the concrete of the wall has a unit "
       "weight of 24 kN/m3.",
       "gam", nullptr, "24 kN/m3 is said of 'wall'"},
      {"Consolidation settlement of a normally consolidated clay with compression index = 0.3, initial void ratio = "
       "0.9, initial effective stress = 100 kPa and stress increase = 50 kPa. The fill above is 3 m thick.",
       "H", nullptr, "3 m is said of 'fill'"},
  });
  // In turn: the channel's depth is the first value, the culvert's the
  // second, which stays unplaced.
  expect_accounted({
      {"The channel and the culvert are 0.9 m and 1.4 m deep. Manning discharge in a rectangular channel with width "
       "= 3 m, n = 0.015 and slope = 0.001.",
       "y", "\"0.9 m\"", "1.4 m is said of 'the culvert'"},
  });
}

// A relation after the value makes it a measure from something else; a
// number that labels a table is no value.
TEST(CivilAccounting, ARelationAfterTheValueOrALabelKeepsItOff) {
  expect_accounted({
      {"Manning discharge in a rectangular channel with depth = 1.2 m, n = 0.015 and bed slope = 0.0008. The bottom "
       "width was measured at 4 m from the left bank.",
       "b", nullptr, "4 m is said with 'from'"},
      {"Manning discharge in a rectangular channel with b = 3 m, y = 1 m, n = 0.02, slope = 10% of n.", "S", nullptr,
       "10% is said with 'n'"},
      {"Hazen-Williams head loss with discharge = 60 L/s, length = 1200 m and C = 120; the trench depth is D minus 1 "
       "m.",
       "D", nullptr, ""},
      {"Infinite slope factor of safety with c = 8 kPa, phi = 32 degrees, unit weight = 19 kN/m^3, depth = 4 m and "
       "slope angle = 25 degrees; from Table 2.1 the soil is a stiff clay.",
       "m", nullptr, "2.1 is said with 'Table'"},
  });
}

// [SECTION] Generated statements of another quantity, or of one input twice

// A word before an input's name that another quantity's name holds, or
// that English does not know, makes the statement another's; an input
// stated twice is placed with neither, whatever follows its second value
// (the question's own name, the next statement's symbol linked by "is").
// (Questions the statement fuzz wrote: data/statement_fuzz.py --names
// --seed 162.)
TEST(CivilAccounting, GeneratedStatementsOfAnotherQuantityOrTwice) {
  expect_accounted({
      {"Weibull plotting position with top annual maxima = [420, 380, 510, 290, 640] -> weibull plotting position",
       "peaks", nullptr, "'top' names no input of this capability"},
      {"Rational method peak runoff with runoff coefficient = 0.6, peak runoff = 50 mm/h and deviator catchment area = "
       "20 ha \u2192 rational method peak runoff",
       "A", nullptr, "'deviator'"},
      {"thicknesses=[2] free-surface conductivities=[1e-05] area 10 m^2 head difference=0.5 m darcy flow through "
       "layered soil",
       "K", nullptr, "'surface'"},
      {"Excess pore pressure during consolidation with initial excess pore pressure is 100 kPa, coefficient of "
       "consolidation = 2 m^2/yr, time = 1 yr, drainage path = 3 m and drainage path = 1.5 m excess pore pressure "
       "during consolidation",
       "Hdr", nullptr, "Hdr is given twice: 3 m and 1.5 m"},
      {"cohesion 0 kPa unit weight is 19 kN/m^3 width=1.5 m depth=1 m Nc is 57.75 Nc=41.44 Ngamma is 45.41 terzaghi "
       "bearing capacity",
       "Nc", nullptr, "Nc is given twice"},
      {"cohesion=20 kPa unit weight=18 kN/m^3 depth=2 m depth=1.5 m Nc is 37.16 Nq 22.46 Ngamma is 19.13 footing "
       "shape=square terzaghi bearing capacity",
       "Df", nullptr, "Df is given twice: 2 m and 1.5 m"},
      {"entering grade=3 % pier leaving grade=-2 % curve length 200 m curve length 1500 m PVI elevation is 120 m the "
       "station is 1450 m vertical parabolic curve",
       "L", nullptr, "L is given twice: 200 m and 1500 m"},
  });
  // A bound below, a value the input is said not to have, or one it had
  // once, states none.
  expect_accounted({
      {"Rankine passive thrust with friction angle = 32 degrees and unit weight of 18 kN/m^3 and height short of 2 m",
       "H", nullptr, "short of 2 is not a number this reader reads whole"},
      {"Flow from head loss by hazen williams with head loss 5 m, and diameter shy of 300 mm\nlength 1500 m and "
       "Hazen-Williams C equals 110?",
       "D", nullptr, "shy of 300"},
      {"Proctor compaction optimum with water contents = [8, 10, 12, 14, 16], dry densities = [1.72, 1.8, 1.84, 1.82, "
       "1.76] and specific gravity unlike 2.68",
       "Gs", nullptr, "unlike 2.68"},
      {"Phi index with rainfall used to be [4, 9, 18, 12, 3, 1], and interval = 1 h and runoff short of 20 mm. Thanks.",
       "rain", nullptr, "written after 'used'"},
  });
  // The statements around them still read.
  expect_accounted({
      {"cohesion 0 kPa unit weight is 19 kN/m^3 width=1.5 m depth=1 m Nc is 57.75 Nc=41.44 Ngamma is 45.41 terzaghi "
       "bearing capacity",
       "Df", "\"1 m\"", ""},
      {"Sharp-crested rectangular weir discharge: (1) a crest length of 2000 mm (2) discharge coefficient = 0.589 (3) "
       "head above the crest is 0.3325 m.",
       "H", "\"0.3325 m\"", ""},
  });
}

// [SECTION] The forms earlier readers read

// A part of the input's thing, another name of the thing, "in diameter",
// values in turn, what the thing holds, "has a ... of", "this", "the same":
// every word is the input's, and the value lands.
TEST(CivilAccounting, FormsEarlierReadersReadAreReadStill) {
  constexpr const char* kChannel = "Manning discharge in a rectangular channel with depth = 1.2 m, n = 0.015 and "
                                   "slope = 0.001";
  constexpr const char* kDeep = "Manning discharge in a rectangular channel with width = 3 m, n = 0.015 and slope = "
                                "0.001";
  const auto with = [](const char* head, const char* tail) { return std::string(head) + tail; };
  const std::string bed = with(kChannel, "; the channel bed width is 3 m.");
  const std::string headrace = with(kChannel, "; the headrace canal is 3 m wide.");
  const std::string tailrace = with(kChannel, "; the width of the tailrace is 3 m.");
  const std::string feeder = with(kChannel, "; the feeder canal is 3 m wide.");
  const std::string aqueduct = with(kChannel, "; the aqueduct is 3 m wide.");
  const std::string has = with(kChannel, "; the channel has a width of 3 m.");
  const std::string this_one = with(kChannel, ". This channel is 3 m wide.");
  const std::string same = "Consider a channel. The same channel is 3 m wide. " + with(kChannel, ".");
  const std::string water = with(kDeep, "; the water depth is 1.1 m.");
  const std::string of_water = with(kDeep, "; the depth of water is 1.1 m.");
  expect_accounted({
      {bed.c_str(), "b", "\"3 m\"", ""},
      {headrace.c_str(), "b", "\"3 m\"", ""},
      {tailrace.c_str(), "b", "\"3 m\"", ""},
      {feeder.c_str(), "b", "\"3 m\"", ""},
      {aqueduct.c_str(), "b", "\"3 m\"", ""},
      {has.c_str(), "b", "\"3 m\"", ""},
      {this_one.c_str(), "b", "\"3 m\"", ""},
      {same.c_str(), "b", "\"3 m\"", ""},
      {water.c_str(), "y", "\"1.1 m\"", ""},
      {of_water.c_str(), "y", "\"1.1 m\"", ""},
      {"Orifice discharge with Cd = 0.61 and head = 2 m; the orifice throat diameter is 50 mm.", "d", "\"50 mm\"", ""},
      {"Orifice discharge with Cd = 0.61 and diameter = 50 mm; the water head is 2 m.", "h", "\"2 m\"", ""},
      {"Consolidation settlement of a normally consolidated clay with compression index = 0.3, initial void ratio = "
       "0.9, initial effective stress = 100 kPa and stress increase = 50 kPa; the stratum is 4 m thick.",
       "H", "\"4 m\"", ""},
      {"Hazen-Williams head loss with discharge = 40 L/s, length = 1500 m and C = 110. The rising main is 250 mm in "
       "diameter.",
       "D", "\"250 mm\"", ""},
      {"The channel and the footbridge have widths of 4 m and 2 m respectively. Manning discharge in a rectangular "
       "channel with depth = 1 m, n = 0.015 and slope = 0.001.",
       "b", "\"4 m\"", "2 m is said of 'the footbridge'"},
      {"Rankine active thrust with friction angle = 30 degrees and unit weight = 18 kN/m^3 for a 6.3 m high "
       "cantilever wall.",
       "H", "\"6.3 m\"", ""},
      // How the value was got, and the span another statement gives it.
      {"A 90° V-notch weir measures a head of 0.18 m; Cd = 0.59. What is the discharge?", "H", "\"0.18 m\"", ""},
      {"what design return period gives only 5% risk over a 30 yr design life?", "R", "0.05", ""},
      {"(a) A sand fill has an in-place dry unit weight of 16.9 kN/m3; laboratory tests give a minimum dry unit weight "
       "of 14.8 kN/m3 and a maximum dry unit weight of 18.4 kN/m3. Find the relative density.",
       "gd_min", "\"14.8 kN/m3\"", ""},
      {"The soil in front of a wall is in contact with it over a height of 1.2 m. With phi = 34°, gamma = 19.5 kN/m³ "
       "and c = 0 kPa, what passive thrust (Rankine) can it develop?",
       "H", "\"1.2 m\"", ""},
  });
}

// [SECTION] A run of unit words

// "2 m m m …": a unit written after the one read is no unit this reader
// reads whole, however long the run; the reading still ends with a reply
// that says so (a benchmark times it: bench/reader_question_bench.cpp).
TEST(CivilAccounting, ARunOfUnitWordsAfterANumberIsRefused) {
  for (const std::size_t run : {2u, 3u, 370u}) {
    std::string q = "Critical depth in a rectangular channel with discharge = 8 m^3/s and width = 2";
    for (std::size_t k = 0; k < run; ++k) q += " m";
    const zu::JsonValue o = ask(q);
    EXPECT_EQ(placed(o, "b"), nullptr) << run << " unit words\n" << zu::json_write(o);
    EXPECT_NE(member_text(o, "outcome"), "SOLVED") << run << " unit words";
  }
}

// [SECTION] The tables of the scripts

constexpr civil_reading::NaturalQuestion kNatural[] = {
#include "data/accounting_natural.inc"
};

TEST(CivilAccounting, QuestionsAsEngineersWriteThem) { civil_reading::expect_natural(kNatural); }

constexpr civil_reading::FormQuestion kForms[] = {
#include "data/accounting_forms.inc"
};

TEST(CivilAccounting, GeneratedStatementsOfEveryForm) { civil_reading::expect_generated(kForms); }

} // namespace
