//===- civil_things_test.cpp - A value lands only on an input of the thing it is said of --===//
//
// Every statement is said of a thing: the subject of its clause ("the road
// is 7 m wide"), its possessor ("the tank's diameter"), the object after
// "of" or "in" ("the drawdown in the pumped well"), the noun its measure
// qualifies ("a 900 mm diameter sewer"), or none. A value lands on an input
// only when that thing is the input's own (the model data names each
// capability's things and the other words they are called), a kind of it,
// or none; said of another thing, it stays unplaced with a doubt naming
// what it is said of.
//
// The cases users wrote, word for word; every link and every place of the
// capability's own thing read as before; and two tables written by scripts
// beside this file: data/things_forms.py (a seeded sample of its generated
// questions, statements said of the capability's own things and of others
// in every form) and data/things_natural.py (questions written as engineers
// write them, with values of other things). Each table carries what the
// reader placed when it was written: the floor kept here.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "civil_reading_checks.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/reader/read_question.h"

namespace {

using civil_reading::ask;
using civil_reading::member_text;
using civil_reading::placed;
using civil_reading::same_value;
using zu::civil::civil_model;

using ThingCase = civil_reading::ReadCase;

void expect_things(std::initializer_list<ThingCase> cases) { civil_reading::expect_read(cases, true); }

constexpr const char* kClay =
    "Consolidation settlement of a normally consolidated clay with compression index = 0.3, initial void ratio = 0.9, "
    "initial effective stress = 100 kPa and stress increase = 50 kPa. ";
constexpr const char* kTheis =
    "Theis drawdown around a pumped well with pumping rate = 0.02 m^3/s, transmissivity = 0.001 m^2/s, storativity = "
    "0.0002 and time = 1 day. ";

std::string with(const char* head, const char* tail) { return std::string(head) + tail; }

// [SECTION] The cases users wrote

TEST(CivilThings, AValueSaidOfAnotherThingStaysUnplaced) {
  const std::string fill = with(kClay, "The fill is 3 m thick.");
  const std::string sand = with(kClay, "The sand layer is 2.03 m thick.");
  const std::string pumped = with(kTheis, "The drawdown in the pumped well is 3 m.");
  const std::string deep = with(kTheis, "The well is 40 m deep.");
  expect_things({
      {"Critical depth in a rectangular channel with discharge = 8 m^3/s. The road is 7 m wide.", "b", nullptr,
       "7 m is said of 'road'"},
      {"Rankine active thrust with friction angle = 30 degrees and unit weight = 18 kN/m^3. The wall is 0.4 m thick.",
       "H", nullptr, "0.4 m"},
      {"Rankine active thrust with wall height = 5 m and unit weight = 18 kN/m^3. The foundation soil's friction "
       "angle is 36 degrees.",
       "phi", nullptr, "36 degrees is stated for 'The foundation soil's friction angle'"},
      {fill.c_str(), "H", nullptr, "3 m is said of 'fill'"},
      {sand.c_str(), "H", nullptr, "2.03 m is said of 'sand layer'"},
      {"Orifice discharge with discharge coefficient = 0.61 and head = 3 m. The tank's diameter is 1.5 m.", "d",
       nullptr, "1.5 m is stated for 'The tank's diameter'"},
      {"Orifice discharge with discharge coefficient = 0.61 and head = 3 m. The pipe's diameter is 295 mm.", "d",
       nullptr, "295 mm is stated for 'The pipe's diameter'"},
      {"Rectangular weir discharge with discharge coefficient = 0.62 and head = 0.3 m. The dam's length is 200 m.",
       "L", nullptr, "200 m is stated for 'The dam's length'"},
      {pumped.c_str(), "r", nullptr, "3 m is stated for 'The drawdown in the pumped well'"},
      {deep.c_str(), "r", nullptr, "40 m"},
      {"Part-full circular pipe section with diameter = 0.6 m. The cover depth is 0.4 m.", "y", nullptr,
       "0.4 m is stated for 'The cover depth'"},
      {"Strip footing bearing capacity with cohesion = 10 kPa, friction angle = 30 degrees, unit weight = 18 kN/m^3 "
       "and footing width = 1.5 m; the water table is at a depth of 2 m.",
       "Df", nullptr, "2 m is said of 'water table'"},
      // Whichever comes first, the storm's duration is no interval.
      {"Phi index with storm duration = 6 h, rainfall = [10, 25, 15, 5] and runoff = 9 mm.", "dt", nullptr,
       "6 h is stated for 'storm duration'"},
      {"Phi index with rainfall = [10, 25, 15, 5], storm duration = 6 h and runoff = 9 mm.", "dt", nullptr,
       "6 h is stated for 'storm duration'"},
      // Where a result is the excess pore pressure, "the pore pressure" is no
      // initial excess one.
      {"Excess pore pressure isochrone with coefficient of consolidation = 2 m^2/yr, time = 1 yr, drainage path = 5 m "
       "and depth = 2 m; the pore pressure is 100 kPa.",
       "u0", nullptr, "100 kPa is stated for 'the pore pressure'"},
      {"Orifice discharge with discharge coefficient = 0.61 and orifice diameter = 50 mm; the tank's depth is 3 m.", "H",
       nullptr, "3 m is stated for 'the tank's depth'"},
      {"Normal depth in a rectangular channel with discharge = 8 m^3/s, width = 3 m, slope = 0.001 and n = 0.013; the "
       "river's depth is 2 m.",
       "y", nullptr, "2 m is stated for 'the river's depth'"},
      // Numbers that label items and pieces of coordinate pairs are no values.
      {"Hazen williams head loss with discharge = 50 L/s, diameter = 300 mm and length = 1000 m; pipes 1, 2 and 3.",
       "C", nullptr, ""},
      {"Thiessen polygon rainfall with gauges at (0, 0), (10, 0), (10, 10) and rainfall [20, 30, 25] mm.", "x",
       nullptr, ""},
  });
}

TEST(CivilThings, AValueSaidOfTheInputsOwnThingOrOfNoneLands) {
  expect_things({
      // A symbol or a place inside an input's meaning names that input.
      {"Thiem unconfined conductivity with pumping rate = 0.05 m^3/s, r1 = 10 m, r2 = 50 m, head at r1 = 18.2 m and "
       "head at r2 = 19.5 m.",
       "h1", "\"18.2 m\"", ""},
      {"Thiem unconfined conductivity with pumping rate = 0.05 m^3/s, r1 = 10 m, r2 = 50 m, head at r1 = 18.2 m and "
       "head at r2 = 19.5 m.",
       "r1", "\"10 m\"", ""},
      {"Thiem confined transmissivity with pumping rate = 0.05 m^3/s, r1 = 10 m, r2 = 50 m, drawdown in the nearer "
       "well = 2.8 m and drawdown at r2 = 1.1 m.",
       "s1", "\"2.8 m\"", ""},
      {"Thiem confined transmissivity with pumping rate = 0.05 m^3/s, r1 = 10 m, r2 = 50 m, drawdown in the nearer "
       "well = 2.8 m and drawdown at r2 = 1.1 m.",
       "r1", "\"10 m\"", ""},
      {"Vertical parabolic curve with entering grade = 2 %, leaving grade = -1.5 %, curve length = 200 m, PVI station "
       "= 1500 m and station = 1450 m. The reduced level at the PVI is 120 m.",
       "elev_PVI", "\"120 m\"", ""},
      {"Vertical parabolic curve with entering grade = 2 %, leaving grade = -1.5 %, curve length = 200 m, PVI station "
       "= 1500 m and station = 1450 m. The reduced level at the PVI is 120 m.",
       "PVI", "\"1500 m\"", ""},
      // The capability's own thing under another of its words.
      {"Critical depth in a rectangular channel with discharge = 8 m^3/s; the river's width is 5 m.", "b", "\"5 m\"",
       ""},
      {"Normal depth in a rectangular channel with discharge = 8 m^3/s, the flume's width is 3 m, slope = 0.001 and n "
       "= 0.013.",
       "b", "\"3 m\"", ""},
      {"Manning flow in a part-full pipe: the culvert's diameter is 1.2 m, depth = 0.5 m, slope = 0.002, n = 0.013.",
       "D", "\"1.2 m\"", ""},
      {"A 900 mm diameter sewer runs at a depth of 0.4 m on a slope of 0.002 with n = 0.013; Manning flow in a "
       "part-full pipe?",
       "D", "\"900 mm\"", ""},
      {"A rectangular concrete channel 2.5 m wide carries water at a depth of 0.9 m on a slope of 0.0015. With n = "
       "0.014, what is the discharge?",
       "y", "\"0.9 m\"", ""},
      {"A rectangular concrete channel 2.5 m wide carries water at a depth of 0.9 m on a slope of 0.0015. With n = "
       "0.014, what is the discharge?",
       "b", "\"2.5 m\"", ""},
      // A noun in the place of a word of the input's name makes it another
      // quantity's; beside it, it only says more.
      {"Liquidity index with liquid limit = 60 % and plastic limit = 25 %; fines content: 88 %, natural moisture: "
       "48 %.",
       "w", "48", "88 % is stated for 'fines content'"},
      {"What is the liquidity index for LL = 62% and PL = 29%? natural moisture is 40%", "w", "40", ""},
      // An input's whole name, though a word of it is a result's.
      {"A 90 degree V-notch weir has a coefficient of discharge of 0.59. What is the discharge for a head of 0.3 m?",
       "Cd", "0.59", ""},
      {"A catchment has a runoff coefficient of 0.65, an area of 45 ha and a rainfall intensity of 60 mm/h. Peak "
       "runoff by the rational method?",
       "C", "0.65", ""},
      {"How long for a clay drained on one side, drainage path 3 m, to reach 50% consolidation if cv = 1.5e-7 m2/s?",
       "U", "0.5", ""},
  });
}

// Questions written by hand that an earlier reader read these values of,
// word for word; each value in SI as the question's label states it.
TEST(CivilThings, HandWrittenQuestionsKeepWhatAnEarlierReaderRead) {
  constexpr const char* kCulvert =
      "A culvert is to be designed for a service life of 25 years. If the acceptable risk of the design flood being "
      "exceeded during that life is 10%, what return period should be adopted? The culvert is 1.5 m in diameter.";
  constexpr const char* kSiltLoam =
      "A silt loam has a saturated hydraulic conductivity of 0.65 cm/h, a wetting-front suction head of 16.7 cm and a "
      "moisture deficit of 0.34 (porosity 0.501). Using the Green-Ampt model, compute the cumulative infiltration "
      "after 1 hour of ponding.";
  constexpr const char* kKirpich = "Kirpich tc for a 650 m flow path at 3.5% slope? catchment area is 12 ha.";
  constexpr const char* kChannelData =
      "Channel data\n  Bottom width       : 10 m\n  Side slope (H:V)   : 2\n  Manning n          : 0.03\n  "
      "Longitudinal slope : 0.0002\n  Design discharge   : 60 m3/s\n  Freeboard          : 0.5 m\nFind the normal "
      "depth.";
  constexpr const char* kRivers =
      "Two parallel rivers 1000 m apart fully penetrate an unconfined aquifer with a hydraulic conductivity of 10 "
      "m/day. The water level in the left river is 20 m and in the right river 18 m above the impervious base. "
      "Recharge from rainfall is 1 mm/day. Determine the flow per unit width at the left river.";
  constexpr const char* kThiem =
      "(a) A well fully penetrates an unconfined aquifer. At steady state with a pumping rate of 0.025 m³/s the "
      "water table heights above the impermeable base are 18.2 m and 19.5 m at 12 m and 50 m from the well; the "
      "well radius is 0.2 m. Find the hydraulic conductivity.\n(b) Estimate the radius of influence.";
  constexpr const char* kParallel =
      "Two pipes connect junctions A and B in parallel. Pipe 1 is 800 m long with a diameter of 300 mm; pipe 2 is 600 "
      "m long with a diameter of 200 mm. C = 120 for both. The total flow is 0.15 m³/s and the pressure at A is 400 "
      "kPa. Determine the head loss between A and B.";
  constexpr const char* kMain =
      "A 40-year-old 400 mm diameter cast-iron main 2 km long (C = 110) has a friction head loss of 8 m. Determine "
      "the flow rate.";
  expect_things({
      // A qualifier of its name that is no physical thing only says what
      // the value is for: a service life is the design life.
      {kCulvert, "n", "25", ""},
      // A bracket of another quantity's name and value ends the statement
      // before it, and stays unplaced itself.
      {kSiltLoam, "dtheta", "0.34", "0.501 is stated for 'porosity'"},
      {kSiltLoam, "psi", "\"0.167 m\"", ""},
      // A value after "at" named by the noun after it.
      {kKirpich, "S", "0.035", "12 ha is stated for 'catchment area'"},
      {kKirpich, "L", "\"650 m\"", ""},
      // "(H:V)": the order of a side slope's parts, as it is counted.
      {kChannelData, "z", "2", ""},
      {kChannelData, "b", "\"10 m\"", ""},
      // What a quantity comes from, no thing, is no part of its name.
      {kRivers, "W", "\"1.1574074074074074e-08 m/s\"", ""},
      {kRivers, "K", "\"0.00011574074074074075 m/s\"", ""},
      // "the" after a value opens the subject of the next clause.
      {kThiem, "Q", "\"0.025 m^3/s\"", ""},
      // "and the pressure at A is 400 kPa": a clause of its own after "and".
      {kParallel, "Q", "\"0.15 m^3/s\"", ""},
      // After the thing a measure qualifies, the thing's next value with its
      // own measure word is a statement of its own.
      {kMain, "D", "\"0.4 m\"", ""},
  });
}

// A value measured over, below or before another quantity of the
// capability is that relation's, though the input's own meaning is
// measured over something (the orifice's head "over the centre"); a place
// the input is measured from still ends its statement.
TEST(CivilThings, AValueRelatedToAnotherQuantityStaysUnplaced) {
  expect_things({
      {"Orifice discharge with discharge coefficient = 0.6, a diameter 190 mm over the head and head = 1.2 m.", "d",
       nullptr, ""},
      {"Orifice discharge with discharge coefficient = 0.6, the diameter is 310 mm below the head and head = 1.2 m.",
       "d", nullptr, ""},
      {"Infinite slope factor of safety with cohesion = 5 kPa, a friction angle 23.1 degrees before the unit weight, "
       "unit weight = 18 kN/m^3, depth = 3 m and slope angle = 25 degrees.",
       "phi", nullptr, ""},
      {"Rectangular weir discharge with discharge coefficient = 0.62, crest length = 2 m and a head of 0.3 m above the "
       "crest.",
       "H", "\"0.3 m\"", ""},
  });
}

TEST(CivilThings, ListsReadWholeOnTheirOwnInput) {
  expect_things({
      {"Earthwork volume by end areas: end areas 30, 42, 38 m2 at 15 m spacing.", "areas", "[30, 42, 38]", ""},
      {"Earthwork volume by end areas: end areas 30, 42, 38 m2 at 15 m spacing.", "d", "\"15 m\"", ""},
      {"Area from offsets: Offsets at 10 m intervals are 2.5, 3.8, 4.6, 5.2, 4.1, 3.3 and 2.0 m. Simpson's rule.",
       "offsets", "[2.5, 3.8, 4.6, 5.2, 4.1, 3.3, 2.0]", ""},
      {"Area from offsets: Offsets at 10 m intervals are 2.5, 3.8, 4.6, 5.2, 4.1, 3.3 and 2.0 m. Simpson's rule.", "d",
       "\"10 m\"", ""},
      {"Grain size coefficients for sizes 10, 5, 2, 1, 0.5, 0.1 mm with 100, 90, 70, 45, 20, 5 % passing.", "sizes",
       "[10, 5, 2, 1, 0.5, 0.1]", ""},
      {"Grain size coefficients for sizes 10, 5, 2, 1, 0.5, 0.1 mm with 100, 90, 70, 45, 20, 5 % passing.", "passing",
       "[100, 90, 70, 45, 20, 5]", ""},
      // A line set aside "(for reference)" is no statement of another question.
      {"Manning velocity:\n- Hydraulic radius R: 0.9 m\n- Energy gradient: 0.002\n- Manning n: 0.018\n- Channel top "
       "width: 7 m (for reference)\nMean velocity?",
       "R", "\"0.9 m\"", ""},
      {"Manning velocity:\n- Hydraulic radius R: 0.9 m\n- Energy gradient: 0.002\n- Manning n: 0.018\n- Channel top "
       "width: 7 m (for reference)\nMean velocity?",
       "n", "0.018", ""},
  });
}

// Questions written by hand, word for word, that an earlier reader read
// more of; each value as the question's label states it in SI.
TEST(CivilThings, HandWrittenQuestionsReadAsBefore) {
  constexpr const char* kCurve =
      "(a) Two tangents intersect at chainage 1250.00 m with a deflection angle of 36°. A circular curve of radius "
      "400 m is to be set out. Calculate the tangent length.\n(b) Calculate the chainages of the tangent points.";
  constexpr const char* kCreep =
      "A 5 m thick clay layer reaches the end of primary consolidation after 2 years, when its void ratio is 0.88. The "
      "secondary compression index is 0.012 and the compression index 0.3. Estimate the secondary compression "
      "settlement between 2 and 20 years.";
  constexpr const char* kCreepList =
      "- Cα: 0.02\n- H: 3 m\n- void ratio at end of primary: 1.1\n- t1 (end of primary): 1.5 years\n- t2: 10 "
      "years\nSecondary settlement in mm?";
  constexpr const char* kLayer =
      "A 4 m thick layer of normally consolidated clay has Cc = 0.32 and e0 = 0.95. The initial effective stress at "
      "the middle of the layer is 80 kPa and a building increases it by 45 kPa; the clay's saturated unit weight is "
      "18 kN/m³. Compute the primary consolidation settlement.";
  constexpr const char* kLevels =
      "- staff readings (m), in order: 1.320 (BS), 1.875 (IS), 2.410 (IS), 1.065 (FS)\n- benchmark RL: 45.250 m\nRL "
      "of the last station (rise and fall)?";
  constexpr const char* kCutter =
      "core cutter sample: 2.05 kg wet, 1.78 kg dry, cutter volume 1000 cm3, Gs 2.68 - degree of saturation?";
  constexpr const char* kOrifice =
      "(a) A sharp-edged orifice of 50 mm diameter discharges water from a large tank, 3 m in diameter, under a "
      "constant head of 2.5 m. Taking Cd = 0.62, calculate the discharge.\n(b) Find the time to lower the level by 1 "
      "m.";
  constexpr const char* kThickList =
      "- H = 8 m\n- σ'v at top of clay = 40 kPa\n- γsub = 9 kN/m³\n- Δσ = 70 kPa\n- Cc = 0.35, e0 = 1.0\nSettlement "
      "integrated over the layer?";
  constexpr const char* kThickTerse =
      "thick soft clay, 15 m, submerged unit weight 7 kN/m3, sigma'v at the top 30 kPa, Cc 0.6, e0 1.5, embankment "
      "load 80 kPa — settlement integrated over depth?";
  expect_things({
      // "so" opens a clause of its own.
      {"cup test: 16 blows at 61%, 24 at 58%, 33 at 55.5% — LL? PL was 28% so PI too pls", "PL", "28", ""},
      // "is to be set out": what is to be done with the curve; "intersect", a
      // verb only, opens the clause before "at chainage".
      {kCurve, "R", "400", ""},
      {kCurve, "PI", "1250", ""},
      {kCurve, "Delta", "36", ""},
      // The compression index is no secondary compression index named whole
      // beside it.
      {kCreep, "Ca", "0.012", "0.3 is stated for 'the compression index'"},
      // A time after the event an input of time is at.
      {kCreep, "t1", "63115200", ""},
      // A note in brackets after a symbol, in the words of its meaning.
      {kCreepList, "t1", "47336400", ""},
      // A symbol written with its Greek letter ("C_alpha" in the model).
      {kCreepList, "Ca", "0.02", ""},
      // What the measured thing is of, a thing of the capability's, is of
      // its phrase.
      {kLayer, "H", "4", ""},
      // A result's symbol beside the thing of an input that measures what
      // the result does.
      {kLevels, "RL0", "45.25", ""},
      // A noun beside what an input measures, in no place of its name's
      // own words before it.
      {kCutter, "V", "0.001", ""},
      // A noun of no thing and no quantity before the thing's own noun says
      // what kind of thing it is.
      {kCutter, "M", "2.05", ""},
      // A compound adjective in "-ed" says what kind of thing it is; the verb
      // of its clause ends the name ("discharges water"); the tank's diameter
      // stays the tank's.
      {kOrifice, "d", "0.05", ""},
      // A Greek letter most of the model's symbols of a stress are written
      // with, and a subscript: a stress.
      {kThickList, "s_top", "40000", ""},
      {kThickTerse, "s_top", "30000", ""},
      {"Orifice discharge: a thin-walled orifice of 40 mm diameter, Cd = 0.6, head = 2 m.", "d", "0.04", ""},
  });
}

// Questions an earlier reader read more of, word for word from
// data/things_natural.py with the values it states: a phrase saying for
// what or when ("for a 35 ha catchment", "after 2 h of ponding"), "to"
// before a verb, a ratio at a sentence's end, a measure word of a list,
// the first letters of a name ("benchmark RL"), a material before a thing.
TEST(CivilThings, QuestionsAnEarlierReaderReadStillRead) {
  expect_things({
      {"Effective stress at a depth of 8 m: layers [3, 6] m thick with unit weights [17, 20] kN/m3, water table 3 m "
       "below the surface. The building is 12 m high.",
       "H", "[3, 6]", ""},
      {"How long for a clay with cv = 3 m2/yr and a drainage path of 4 m to reach 90 % consolidation? The embankment "
       "is 5 m high.",
       "Hdr", "\"4 m\"", ""},
      {"A storm gave hourly rainfall depths of 8, 22, 30 and 12 mm over 1 h intervals, and the observed direct runoff "
       "depth was 28 mm. Find the phi index.",
       "rain", "[8, 22, 30, 12]", ""},
      {"A storm gave hourly rainfall depths of 8, 22, 30 and 12 mm over 1 h intervals, and the observed direct runoff "
       "depth was 28 mm. Find the phi index.",
       "dt", "\"1 h\"", ""},
      {"Peak runoff by the rational method for a 35 ha catchment with a runoff coefficient of 0.65 and a rainfall "
       "intensity of 60 mm/h. The car park is 2 ha.",
       "A", "\"35 ha\"", ""},
      {"Offsets to the boundary at a 10 m interval are 2.5, 3.8, 4.2, 3.6 and 2.9 m. Find the area. The survey line "
       "is 40 m long.",
       "offsets", "[2.5, 3.8, 4.2, 3.6, 2.9]", ""},
      {"Offsets to the boundary at a 10 m interval are 2.5, 3.8, 4.2, 3.6 and 2.9 m. Find the area. The survey line "
       "is 40 m long.",
       "d", "\"10 m\"", ""},
      {"Vertical curve: entering grade +2 %, leaving grade -1.5 %, length 200 m, PVI station 1500 m, PVI elevation "
       "120 m; elevation at station 1450 m? The culvert below is 1.2 m in diameter.",
       "x", "\"1450 m\"", ""},
      {"Rise and fall: staff readings [1.52, 2.34, 1.98, 0.87] m with sights BS, IS, IS, FS; benchmark RL 100.00 m. "
       "The instrument is 1.5 m tall.",
       "RL0", "\"100.00 m\"", ""},
      {"A strip footing 1.5 m wide is founded at 1 m depth in soil with c = 10 kPa, phi = 30 degrees and unit weight "
       "18 kN/m3; the water table is at a depth of 2 m. Find the ultimate bearing capacity.",
       "Df", "\"1 m\"", ""},
      {"Trapezoidal channel section: bed width 4 m, water depth 1.5 m, side slope 2:1. The lining is 0.1 m thick. "
       "What are the area and hydraulic radius?",
       "z", "2", ""},
      {"Relative density of a sand: in-place dry unit weight 16.8 kN/m3, minimum 15.2 kN/m3, maximum 18.4 kN/m3. The "
       "water table is 3 m deep.",
       "gd", "\"16.8 kN/m^3\"", ""},
      {"Unconfined aquifer pumped at 0.04 m3/s: saturated thickness 18.2 m at r1 = 12 m and 19.6 m at r2 = 60 m. The "
       "well screen is 6 m long. Hydraulic conductivity?",
       "r1", "\"12 m\"", ""},
      {"Convolve excess rainfall of [1.5, 2.5] cm with the unit hydrograph ordinates [0, 12, 30, 18, 6, 0] m3/s per "
       "cm; base flow 5 m3/s. The catchment is 85 km2.",
       "excess", "[1.5, 2.5]", ""},
      {"A trapezoidal earth channel has a bottom width of 5 m, side slopes of 1.5:1, a bed slope of 0.0004 and n = "
       "0.025, carrying 30 m3/s. The berm is 2 m wide. Normal depth?",
       "b", "\"5 m\"", ""},
      {"Green-Ampt infiltration after 2 h of ponding: saturated hydraulic conductivity 10 mm/h, wetting-front suction "
       "head 110 mm and moisture deficit 0.3. The pond is 50 mm deep.",
       "t", "\"2 h\"", ""},
  });
}

// Generated questions an earlier reader read more of, word for word from
// data/question_forms.py (seed 146) with the values they state: a verb
// that opens its clause before a name ("turn width", "convert first
// distance", "taking sample diameter") is the clause's order, no thing the
// value is said of; a noun of a thing there is one still ("fill depth");
// a pair in brackets a list's name states alone is that list, no point;
// a name after a value that names the next value is no name of this one;
// a symbol that is a word naming nothing else here is the symbol ("rain").
TEST(CivilThings, GeneratedFormsAnEarlierReaderReadStillRead) {
  expect_things({
      {"Can you do the critical depth in a trapezoidal channel - take the discharge 15 m^3/s, convert width 3 m and "
       "assuming side slope 2?",
       "b", "\"3 m\"", ""},
      {"How do I get the froude number in a rectangular channel? convert the discharge 3 m^3/s, turn width 2.5 m and "
       "take depth 1.4 m for the froude number in a rectangular channel?",
       "b", "\"2.5 m\"", ""},
      {"Can you do the thiem unconfined conductivity - suppose pumping rate 800 m^3/d, convert first distance 12 m, "
       "using the second distance 45 m, turn first head 9.5 m and assume the second head 11 m?",
       "r1", "\"12 m\"", ""},
      {"Can you do the thiem unconfined conductivity - suppose pumping rate 800 m^3/d, convert first distance 12 m, "
       "using the second distance 45 m, turn first head 9.5 m and assume the second head 11 m?",
       "h1", "\"9.5 m\"", ""},
      {"Can you do the falling head permeability - consider standpipe diameter 6 mm, taking sample diameter 100 mm, "
       "convert sample length 120 mm, with initial head 80 cm, with final head 40 cm and assume the time 1800 s?",
       "D", "\"100 mm\"", ""},
      {"Critical depth in a rectangular channel with discharge = 8 m^3/s, fill depth 2 m and width 3 m.", "b",
       "\"3 m\"", "2 m is stated for 'fill depth'"},
      {"Effective stress at depth with thicknesses (3, 5) m, unit weights: (17.5, 19.5) kN/m^3, water table depth = 3 "
       "m and depth: 8 m.",
       "H", "[3, 5]", ""},
      {"Effective stress at depth with thicknesses (3, 5) m, unit weights: (17.5, 19.5) kN/m^3, water table depth = 3 "
       "m and depth: 8 m.",
       "gam", "[17.5, 19.5]", ""},
      {"Triaxial strength parameters with confining stresses of (50, 150) and major principal stresses (210, 480) kPa.",
       "s1", "[210, 480]", ""},
      // The subject of "has" before a place ("in a trench") is the phrase a
      // size opens ("a 300 mm pipe"), not the place's object.
      {"Hazen-Williams head loss: a 300 mm pipe in a trench has a length of 500 m; Q = 0.05 m3/s, C = 120.", "L",
       "\"500 m\"", ""},
      {"Hazen-Williams head loss: Q = 0.05 m3/s, C = 120, D = 300 mm; a 2 m tank in the yard has a length of 500 m.",
       "L", nullptr, "500 m is said of 'tank'"},
      // A run after a unit in brackets ends with the number after its "and".
      {"proctor compaction optimum - water contents (%): 8, 10, 12, 14 and 16; dry densities (Mg/m^3): 1.72, 1.8, "
       "1.84, 1.82 and 1.76; specific gravity: 2.68.",
       "w", "[8, 10, 12, 14, 16]", ""},
      {"proctor compaction optimum - water contents (%): 8, 10, 12, 14 and 16; dry densities (Mg/m^3): 1.72, 1.8, "
       "1.84, 1.82 and 1.76; specific gravity: 2.68.",
       "rho_d", "[1.72, 1.8, 1.84, 1.82, 1.76]", ""},
      {"darcy flow through layered soil - thicknesses (m): 1.5, 2 and 1; conductivities: 2e-05, 5e-07, 0.0001; area: "
       "50 m^2; head difference: 3 m",
       "H", "[1.5, 2, 1]", ""},
      {"Manning discharge in a rectangular channel with width [m]: 3 depth [m] 1.2 slope = 0.001 Manning n = 0.013.",
       "b", "\"3 m\"", ""},
      {"Strip footing bearing capacity with c (kPa): 10 phi [degrees] 30 unit weight (kN/m^3): 18 width [m] = 1.5 "
       "depth (m) = 1.",
       "c", "\"10 kPa\"", ""},
      {"thiessen polygon rainfall: gx=[2, 8, 5], gy [2, 3, 9], rain [45, 60, 38], boundary x [0, 10, 10, 0], "
       "by=[0, 0, 10, 10]",
       "rain", "[45, 60, 38]", ""},
      // ("supporting" opens a clause after the thing, as "retaining" after a
      // value does.)
      {"Stress below a strip load with pressure = 100 kPa, a 2 m wide footing supporting the load and depth 3 m "
       "measures on site.",
       "B", "\"2 m\"", ""},
      {"Darcy flow through layered soil with thicknesses = [1.5, 2, 1], conductivities = [2e-05, 5e-07, 0.0001], a "
       "area of 50 m^2 given by the client and the head difference is 3 m flows downstream.",
       "dh", "\"3 m\"", ""},
      {"Froude number in a rectangular channel with the discharge is 3 m^3/s measuring in the field, a 2.5 m wide "
       "channel carried water and the depth is 1.4 m drains towards the outlet.",
       "y", "\"1.4 m\"", ""},
      {"Broad crested weir discharge with discharge coefficient = 1, crest width = 2 m and the head at 14 m upstream "
       "is 0.3 m.",
       "H", "\"0.3 m\"", ""},
      {"Hydraulic jump in a rectangular channel with discharge = 10 m^3/s, width = 2 m and the upstream depth at 75 m "
       "upstream is 0.4 m.",
       "y1", "\"0.4 m\"", ""},
      {"strip footing bearing capacity cohesion 0 kPa phi=35degrees unit weight 19 kN/m^3 width 2 m Df=1.5 m factor "
       "of safety 2.5",
       "c", "\"0 kPa\"", ""},
      {"Terzaghi bearing capacity with cohesion = 0 kPa, unit weight = 19 kN/m^3, width = 1.5 m, depth = 1 m, Nc = "
       "57.75, Nq = 41.44 and Ngamma = 45.41. The return period at a depth of 6.5 m is wanted.",
       "Df", "\"1 m\"", ""},
      {"Stress below a rectangular load with the pressure at a point 9 m from the inlet is 200 kPa, width = 2 m, "
       "length = 3 m and depth = 4 m.",
       "q", "\"200 kPa\"", ""},
      // (Where another quantity is asked, at a place of its own, the depth
      // is no value of any capability's: never a specific energy's y.)
      {"Critical depth in a rectangular channel with discharge = 0.5 m^3/s and width = 1.2 m. The elevation at the "
       "station at a depth of 48 m is wanted.",
       "y", nullptr, "48 m is stated for 'a depth'"},
      {"Critical depth in a rectangular channel with discharge = 0.5 m^3/s and width = 1.2 m. The reduced level of "
       "each station at a depth of 14 m is wanted.",
       "y", nullptr, "14 m is stated for 'a depth'"},
      // ("pile" is a thing: half of its senses in WordNet are physical.)
      {"Terzaghi bearing capacity with cohesion = 0 kPa, unit weight = 19 kN/m^3, width = 1.5 m, Nc = 57.75, Nq = "
       "41.44 and Ngamma = 45.41. (pile depth = 1.55 m)",
       "Df", nullptr, "1.55 m is stated for 'pile depth'"},
      {"Vertical parabolic curve with entering grade = -2.5 %, leaving grade = 1.5 %, PVI station = 820 m, PVI "
       "elevation = 64.2 m, station = 840 m and the length of the pile is 100.8 m.",
       "L", nullptr, ""},
      {"Excess pore pressure during consolidation with initial excess pore pressure = 100 kPa, coefficient of "
       "consolidation = 2 m^2/yr, time = 1 yr and drainage path = 3 m. It is fed by a pile depth of 2.325 m.",
       "z", nullptr, "2.325 m is stated for 'a pile depth'"},
  });
}

// Every link a statement is written with, and every place of the
// capability's own thing, reads: the forms an earlier reader read.
TEST(CivilThings, EveryLinkAndPlaceOfTheOwnThingReads) {
  constexpr const char* kHead = "Critical depth in a rectangular channel with discharge = 8 m^3/s";
  const char* const tails[] = {
      "; the width is given as 3 m.",     "; the measured width is 3 m.",  "; the channel's width is 3 m.",
      " and width = 3 m.",                " and width b = 3 m.",           ". Take a width of 3 m.",
      ". Assume a width of 3 m.",         "; the width was measured at 3 m.", "; the width is found to be 3 m.",
      "; the width is assumed to be 3 m.", "; the canal's width is 3 m.",   "; the width of the flume is 3 m.",
      "; the canal is 3 m wide.",         ". A 3 m wide canal.",
  };
  for (const char* tail : tails) {
    const std::string q = std::string(kHead) + tail;
    const zu::JsonValue o = ask(q);
    const zu::JsonValue* b = placed(o, "b");
    ASSERT_NE(b, nullptr) << q << "\n" << member_text(o, "message");
    EXPECT_TRUE(same_value(*b, zu::JsonValue::string("3 m"))) << q << "\n" << zu::json_write(*b);
  }
}

// More questions written by hand that an earlier reader read more of; each
// text word for word, each value the SI value the question's label gives.
TEST(CivilThings, HandWrittenQuestionsReadAsTheModelNamesTheirInputs) {
  constexpr const char* kChezy =
      "A channel has a Chezy coefficient of 55 m^½/s, a hydraulic radius of 1.5 m and a bed slope of 1 in 2500; it "
      "is 8 m wide. Find the mean velocity of flow.";
  constexpr const char* kJump =
      "A hydraulic jump occurs in a rectangular channel 4 m wide carrying 18 m³/s. The depth before the jump is 0.5 m "
      "and the channel slope is 0.001. Determine the sequent depth.";
  constexpr const char* kJumpHead = "A hydraulic jump occurs in a rectangular channel 4 m wide carrying 18 m³/s. ";
  constexpr const char* kPumping =
      "- Pumping rate: 25 L/s\n- Transmissivity: 1.2e-3 m²/s\n- Storativity: 5e-5\n- Radial distance: 30 m\n- Duration "
      "of pumping: 2 h\n- Well radius: 0.15 m\nRequired: well function W(u).";
  constexpr const char* kPreconsolidation =
      "A 5 m thick overconsolidated clay layer has Cc = 0.35, Cs = 0.06, e0 = 0.9 and a preconsolidation pressure of "
      "120 kPa. The current effective stress at mid-depth is 70 kPa and the foundation adds 90 kPa. cv = 2 m²/yr. "
      "Compute the consolidation settlement.";
  constexpr const char* kConfining =
      "- confining pressure: 100 kPa\n- cohesion: 25 kPa\n- friction angle: 20°\n- sample diameter: 38 mm\nRequired: "
      "angle of the failure plane to the major principal plane";
  constexpr const char* kPonding =
      "A silt loam has a saturated hydraulic conductivity of 0.65 cm/h, a wetting-front suction head of 16.7 cm and a "
      "moisture deficit of 0.34 (porosity 0.501). Using the Green-Ampt model, compute the cumulative infiltration "
      "after 1 hour of ponding.";
  expect_things({
      // A name the same quantity of the same thing has in another
      // capability is its name here: the "bed slope" of a channel is S.
      {kChezy, "S", "0.0004", "8 m"},
      {kChezy, "R", "\"1.5 m\"", ""},
      {"A channel has a Chezy coefficient of 55, a hydraulic radius of 1.5 m and a side slope of 0.0004. Find the "
       "mean velocity.",
       "S", nullptr, "0.0004 is stated for 'a side slope'"},
      // A place after a word of relation that a result writes with another
      // ("sequent depth after the jump") only says where the name before it
      // is taken; the result's own place leaves the value a result's.
      {kJump, "y1", "\"0.5 m\"", "0.001"},
      {kJump, "b", "\"4 m\"", ""},
      {with(kJumpHead, "The depth after the jump is 0.5 m.").c_str(), "y1", nullptr, "the result y2"},
      {with(kJumpHead, "The head lost before the jump is 0.5 m.").c_str(), "y1", nullptr, "0.5 m"},
      // A span of time after a word of relation is a phrase of its own,
      // named after it.
      {kPonding, "t", "\"3600 s\"", "0.501 is stated for 'porosity'"},
      {kPonding, "dtheta", "0.34", ""},
      // A word the model measures quantities of the kind with stands for
      // what the input measures beside the event it counts from; another
      // event leaves it another quantity's.
      {kPumping, "t", "\"7200 s\"", "0.15 m"},
      {kPumping, "Q", "\"0.025 m^3/s\"", ""},
      {with(kTheis, "The storm duration is 2 h.").c_str(), "t", "\"86400 s\"", "2 h"},
      {"Theis drawdown around a pumped well with pumping rate = 0.02 m^3/s, transmissivity = 0.001 m^2/s, "
       "storativity = 0.0002 and distance = 50 m. The storm duration is 2 h.",
       "t", nullptr, "2 h"},
      // A noun the model names a result of the input's kind by alone (the
      // T-year "flood", a discharge) only says which discharge it is where
      // nothing else of that kind is the capability's.
      {"The river's width at the gauging section is 18 m and the flood discharge is 95 m3/s; the bridge deck is 9 m "
       "wide. Find the critical depth.",
       "Q", "\"95 m^3/s\"", "9 m is said of 'bridge deck'"},
      {"The river's width at the gauging section is 18 m and the flood discharge is 95 m3/s; the bridge deck is 9 m "
       "wide. Find the critical depth.",
       "b", "\"18 m\"", ""},
      // Two values of one input, one said of the thing by a name the model
      // gives it, the other of a thing of that kind a noun says which one
      // is: the other is another pipe's; two of its names alike leave both.
      {"The main's diameter is 250 mm, its length 1.2 km, flow 60 L/s, C = 110; the service pipe's diameter is 25 mm. "
       "Find the head loss.",
       "D", "\"250 mm\"", "25 mm is said of 'the service pipe's diameter'"},
      {"The service pipe's diameter is 25 mm, the main's diameter is 250 mm, its length 1.2 km, flow 60 L/s, C = 110. "
       "Find the head loss.",
       "D", "\"250 mm\"", "25 mm"},
      {"The pipe's diameter is 250 mm, its length 1.2 km, flow 60 L/s, C = 110; the main's diameter is 300 mm. Find "
       "the head loss.",
       "D", nullptr, "D is given twice"},
      // Stated once, of a pipe a noun says which one is, where the question
      // names its pipe by another name: another pipe's. Alone, or as how a
      // value stands ("design"), it is the pipe's own.
      {"A 300 mm cast-iron main 800 m long carries 0.08 m3/s with C = 110. The service pipe's diameter is 25 mm. Find "
       "the head loss in the main.",
       "D", nullptr, "25 mm is said of 'The service pipe's diameter', another pipe than the one the question names"},
      {"A service pipe 20 m long carries 0.001 m3/s with C = 130. The service pipe's diameter is 25 mm. Find the head "
       "loss.",
       "D", "\"25 mm\"", ""},
      {"Rectangular weir discharge with discharge coefficient = 0.62, the design crest length is 2 m and head = 0.35 m.",
       "b", "\"2 m\"", ""},
      // A bed is a channel's bottom (one place in English), beside a bed
      // slope too; the road's bed width is another thing's.
      {"Trapezoidal channel section: bed width 4 m, water depth 1.5 m, side slope 2:1. The lining is 0.1 m thick. "
       "What are the area and hydraulic radius?",
       "b", "\"4 m\"", ""},
      {"A rectangular channel has a bed width of 3 m and carries water 1.2 m deep on a bed slope of 0.001 with n = "
       "0.015. Find the discharge.",
       "b", "\"3 m\"", ""},
      {"Trapezoidal canal section: bottom width 3 m, side slope 2H:1V, flow depth 1 m. The road's bed width is 20 m.",
       "b", "\"3 m\"", "20 m is stated for 'The road's bed width'"},
      // A size right before a round thing is its diameter; a value named by
      // its thing alone names none of its quantities where the thing has two
      // of its kind (so "a head of 2.5 m" is h, beside it).
      {"A 50 mm orifice (Cd 0.6) in the side of a tank discharges under a head of 2.5 m. The tank is 1.8 m in "
       "diameter.",
       "d", "\"50 mm\"", "1.8 m is said of 'tank'"},
      {"A 50 mm orifice (Cd 0.6) in the side of a tank discharges under a head of 2.5 m. The tank is 1.8 m in "
       "diameter.",
       "h", "\"2.5 m\"", ""},
      {"Hazen-Williams head loss, 250 mm pipe, 1 km long, C = 120?", "D", "\"250 mm\"", ""},
      {"Orifice discharge with Cd = 0.6 and a head of 2 m; a 1.8 m tank stands beside it.", "d", nullptr, ""},
      // A stilling basin is the jump's channel: its width is b; the depth
      // at the toe of another thing (the spillway) stays that thing's.
      {"Stilling basin check: depth at the spillway toe is 0.4 m, basin 10 m wide, Q 60 m3/s. How much power is "
       "dissipated in the jump? Spillway crest is at 25 m.",
       "b", "\"10 m\"", ""},
      // "deep" right after a thing of which no input measures a depth says
      // how far down it extends: its thickness; another thing's, or a layer
      // "at" a depth, names none of its inputs.
      {"A thick clay layer 12 m deep: stress at the top 60 kPa, submerged unit weight 8 kN/m3, added stress 50 kPa, "
       "Cc 0.5, e0 1.2. The sand above it is 4 m thick.",
       "H", "\"12 m\"", "4 m is said of 'sand'"},
      {"A thick sand layer 12 m deep: stress at the top 60 kPa, submerged unit weight 8 kN/m3, added stress 50 kPa, "
       "Cc 0.5, e0 1.2.",
       "H", nullptr, "12 m"},
      {"Thick clay layer settlement: a clay layer at 12 m deep, stress at the top 60 kPa, submerged unit weight 8 "
       "kN/m3, added stress 50 kPa, Cc 0.5, e0 1.2.",
       "H", nullptr, "12 m"},
      // The name of a kind of the same dimension stands for what an input
      // measures where that is its kind's own name: a pressure for a
      // stress; another quantity's word beside it keeps it that one's.
      {kPreconsolidation, "sp", "120000", ""},
      {kConfining, "s3", "100000", "38 mm"},
      {"- confining pressure: 100 kPa\n- pore pressure: 40 kPa\n- cohesion: 25 kPa\n- friction angle: 20°\nRequired: "
       "angle of the failure plane to the major principal plane",
       "s3", "100000", "40 kPa is stated for 'pore pressure'"},
  });
}

// A thing that is what an input of it measures (the station where the
// elevation is wanted) is named as that quantity: an adjective no text of
// the capability uses before it makes it another's.
TEST(CivilThings, AnAdjectiveBeforeAThingThatIsAQuantityMakesItAnothers) {
  constexpr const char* kCurve =
      "Vertical parabolic curve with entering grade = 3 %, leaving grade = -2 %, the curve length is 200 m, PVI "
      "station = 1500 m, PVI elevation is 120 m and ";
  expect_things({
      {with(kCurve, "residual station = 1450 m.").c_str(), "x", nullptr, "1450 m is stated for 'residual station'"},
      {with(kCurve, "residual elevation = 1450 m.").c_str(), "x", nullptr, "1450 m"},
      {with(kCurve, "the station is 1450 m.").c_str(), "x", "\"1450 m\"", ""},
      {with(kCurve, "the given station is 1450 m.").c_str(), "x", "\"1450 m\"", ""},
  });
}

// A word the model writes other quantities' names with only says how this
// one stands where no quantity of the capability is written with it and no
// quantity of the model with it and the input's whole name ("the total
// head loss", "a uniform initial excess pore pressure"); "initial water
// content" is the water content a moisture deficit is taken from, no
// natural one. Each value as the question's label states it in SI.
TEST(CivilThings, AnAdjectiveOfNoQuantityHereOnlyQualifies) {
  constexpr const char* kLayers =
      "Water flows vertically downward through three soil layers of thicknesses 1.0 m, 1.5 m and 2.0 m with "
      "hydraulic conductivities of 2e-5, 5e-6 and 1e-4 m/s respectively. The total head loss across the layers is 3 "
      "m and the cross-sectional area is 10 m². The soils have a porosity of 0.35. Find the flow rate.";
  constexpr const char* kIsochrone =
      "A 10 m clay layer drained at top and bottom (drainage path 5 m) is subjected to a uniform initial excess pore "
      "pressure of 100 kPa. With cv = 3e-8 m²/s, determine the excess pore water pressure at a depth of 2 m below "
      "the top after 200 days.";
  expect_things({
      {kLayers, "dh", "3", "0.35 is stated for 'a porosity'"},
      {kLayers, "A", "10", ""},
      {kIsochrone, "u0", "100000", ""},
      {kIsochrone, "Hdr", "5", ""},
      {"Liquidity index with liquid limit = 60 % and plastic limit = 25 %; the initial water content is 48 %.", "w",
       nullptr, "48 % is stated for 'the initial water content'"},
      {"Soil phase relations with specific gravity = 2.7, void ratio = 0.8; the initial water content is 20 %.", "w",
       nullptr, "20 % is stated for 'the initial water content'"},
  });
}

// A noun of a place on a thing stands for the place English says it is a
// kind of (WordNet: a base is a flat bottom) where an input's name says
// that place before what it measures.
TEST(CivilThings, APlaceWordStandsForThePlaceItIsAKindOf) {
  constexpr const char* kDrain =
      "Drain design:\n- Q = 1.5 m³/s\n- base width = 1.0 m\n- side slopes 1V:1.5H\n- n = 0.028\n- gradient = "
      "0.2%\nOutput: Froude number at normal depth";
  constexpr const char* kSection =
      "(a) For a trapezoidal section with base width 6 m, side slopes 1:1 and depth 2.5 m, determine the hydraulic "
      "radius.\n(b) Compare it with a rectangular section of the same area.";
  expect_things({
      {kDrain, "b", "1", ""},
      {kDrain, "z", "1.5", ""},
      {kSection, "b", "6", ""},
      {kSection, "y", "2.5", ""},
      // A place inside a compound of the input's name ("in-place") says
      // how it is measured, no place a top or a crest stands for.
      {"Relative density from unit weights with top dry unit weight = 16.2 kN/m^3, minimum dry unit weight = 14.5 "
       "kN/m^3 and storm maximum dry unit weight = 17.8 kN/m^3 - relative density from unit weights",
       "gd", nullptr, "16.2 kN/m^3 is stated for 'top dry unit weight'"},
  });
}

// After "at", a place on or along a thing (WordNet: a location, or a kind
// of part) that no thing of the model is named with says where the value
// was taken; a thing there, or a place of another thing, makes it that
// thing's. A noun before a form of "be" is its subject's, no verb.
TEST(CivilThings, APlaceAfterAtSaysWhereTheValueWasTaken) {
  constexpr const char* kJump = "Hydraulic jump in a rectangular channel with discharge = 18 m^3/s and width = 4 m; ";
  expect_things({
      {with(kJump, "the depth at the toe is 0.5 m.").c_str(), "y1", "0.5", ""},
      {with(kJump, "the depth at the foot is 0.5 m.").c_str(), "y1", "0.5", ""},
      {with(kJump, "the depth at the well is 0.5 m.").c_str(), "y1", nullptr, "0.5 m is written after 'at the well'"},
      {with(kJump, "the depth at the tank bottom is 0.5 m.").c_str(), "y1", nullptr,
       "0.5 m is written after 'at the tank bottom'"},
      {"Critical depth in a rectangular channel with discharge = 8 m^3/s; the width at the road edge is 7 m.", "b",
       nullptr, "7 m is written after 'at the road edge'"},
  });
}

// [SECTION] The tables of the scripts

constexpr civil_reading::FormQuestion kForms[] = {
#include "data/things_forms.inc"
};

TEST(CivilThings, GeneratedStatementsOfOwnAndOtherThings) { civil_reading::expect_generated(kForms); }

constexpr civil_reading::NaturalQuestion kNatural[] = {
#include "data/things_natural.inc"
};

TEST(CivilThings, QuestionsAsEngineersWriteThemAmongOtherThings) { civil_reading::expect_natural(kNatural); }

} // namespace
