//===- civil_statements_test.cpp - Tests of statements read whole, from the name to the end --===//
//
// A value is placed only where its statement reads whole: the input's name,
// a link the reader knows as "is" (or none), the value with its unit, and
// the end of its clause. The cases users wrote that once carried another
// number; the plain statements that read; and properties over every
// documented question: each statement written with every link the reader
// knows (it reads) and with words and signs it does not (it stays
// unplaced), a label number before the question (never placed), each input
// stated twice (unplaced), a value in other digits or in words (never
// solved as if it were not written), and a fuzz of generated questions in
// which no SOLVED reply carries a value the text does not state.
// And a statement parsed whole: a name that holds a word of another
// quantity's, or a result's whole name, never reaches an input; the end
// of a statement is read as its start (separators, notes, "at", the next
// statement, a result's name, a new clause's verb).
// Expected ratios, angles and percents: data/statements_expected.py.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "civil_reading_checks.h"
#include "civil_stated_values.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/base/utf8.h"
#include "zu/civil/model.h"
#include "zu/reader/read_question.h"
#include "zu/reader/tokens.h"

namespace {

using civil_reading::ask;
using civil_reading::member_text;
using civil_reading::placed;
using civil_reading::same_value;
using zu::civil::civil_model;

// [SECTION] The cases users wrote

using StatementCase = civil_reading::ReadCase;

void expect_statements(std::initializer_list<StatementCase> cases) { civil_reading::expect_read(cases, false); }

constexpr const char* kChezyN = "Chezy coefficient from manning with Manning n = 0.013 and ";
constexpr const char* kChezyV = "Chezy velocity with Chezy C = 55 m^0.5/s, hydraulic radius = 1.1 m and ";

std::string with(const char* head, const char* tail) { return std::string(head) + tail; }

TEST(CivilStatements, WordsBetweenTheNameAndTheValueLeaveItUnplaced) {
  const std::string radius_ne = with(kChezyN, "hydraulic radius \xE2\x89\xA0 0.8 m.");
  const std::string radius_up = with(kChezyN, "hydraulic radius increased by 0.8 m.");
  const std::string radius_under = with(kChezyN, "R = just under 0.75 m.");
  const std::string slope_above = with(kChezyV, "S = above 0.0002.");
  const std::string slope_was = with(kChezyV, "slope used to be 0.0005.");
  expect_statements({
      {radius_ne.c_str(), "R", nullptr, "0.8 m is written after '\xE2\x89\xA0'"},
      {radius_up.c_str(), "R", nullptr, "0.8 m is written after 'increased by'"},
      {radius_under.c_str(), "R", nullptr, "0.75 m is written after '= just under'"},
      {"Chezy coefficient from manning with Manning n \xE2\xA9\xBE 0.013 and hydraulic radius = 0.8 m.", "n", nullptr,
       "0.013 is written after '\xE2\xA9\xBE'"},
      {"Chezy coefficient from manning with Manning n \xE2\xA9\xBE 0.013 and hydraulic radius = 0.8 m.", "R", "\"0.8 m\"",
       ""},
      {slope_above.c_str(), "S", nullptr, "above"},
      {slope_was.c_str(), "S", nullptr, "0.0005 is written after 'used'"},
      {"Kirpich time of concentration with flow length capped at 1500 m and slope = 0.02.", "L", nullptr,
       "1500 m is written after 'capped'"},
      // A bound before a list, where the capability's name has "least".
      {"Unit hydrograph derivation with direct runoff at least [2, 20, 70, 105, 85, 50, 25, 9, 2] and excess "
       "rainfall = [1, 2.5, 0.8].",
       "dro", nullptr, "is written after 'at least'"},
      {"Unit hydrograph derivation with direct runoff = [0, 15, 61, 77, 52, 29, 11, 3] and excess rainfall at least "
       "[1.5, 2].",
       "excess", nullptr, "[1.5, 2] is written after 'at least'"},
  });
}

TEST(CivilStatements, WordsAfterTheValueLeaveItUnplaced) {
  const std::string slope_year = with(kChezyV, "slope = 0.001 in 1955.");
  const std::string radius_sorry = with(kChezyN, "R = 1.12 m (sorry, 0.75 m).");
  expect_statements({
      {slope_year.c_str(), "S", nullptr, "0.001 is written before 'in 1955'"},
      {"Plasticity and liquidity index with liquid limit = 45 %, PL = 3 x w and water content = 30 %.", "PL", nullptr,
       "3 is written before 'x w'"},
      {"Flood exceedance risk with T = 3 * a and design life = 50 years.", "T", nullptr, "3 is written before '* a'"},
      {"Chezy velocity with Chezy C = 55 m^0.5/s, hydraulic radius = 1.1 m and S = 10% of n.", "S", nullptr,
       "10% is written before 'of n'"},
      {"Rectangular channel section with width = 3 m% and depth = 1.2 m.", "b", nullptr, "3 m is written before '%'"},
      {radius_sorry.c_str(), "R", nullptr, "1.12 m is written before '(sorry'"},
      {"Broad crested weir discharge with discharge coefficient = 0.95, crest width = 5 m and head = 2 m 40.", "H",
       nullptr, "2 m is written before '40'"},
      {"Broad crested weir discharge with discharge coefficient = 0.95, crest width = 10 ft 6 and head = 0.6 m.", "b",
       nullptr, "10 ft is written before '6'"},
      // "m = 300 mm" states another value: the 0.3 has no unit of its own.
      {"Rectangular channel section with width = 3 m and depth = 0.3 m = 300 mm.", "y", nullptr, ""},
      {"Flood exceedance risk with return period = 100 years and design life = 50.years.", "n", nullptr,
       "50.years is not a number this reader reads whole"},
      // A bound after a list, where the capability's name has "least".
      {"Unit hydrograph derivation with direct runoff = [2, 20, 70, 105, 85, 50, 25, 9, 2] and excess rainfall = "
       "[1, 2.5, 0.8] at least?",
       "excess", nullptr, "[1, 2.5, 0.8] is written before 'at least'"},
      {"Unit hydrograph derivation by least squares with direct runoff = [2, 20, 70, 105, 85, 50, 25, 9, 2] at most "
       "and excess rainfall = [1, 2.5, 0.8].",
       "dro", nullptr, "is written before 'at most'"},
  });
}

// A number bound to one statement (the second part of a compound, a
// value said "= 7" after a unit, a value corrected ", later ...") never
// moves to another input, and a unit's word ("m" of "m/m", of the symbol
// m) names none.
TEST(CivilStatements, ANumberOfOneStatementNeverMovesToAnother) {
  expect_statements({
      {"Manning discharge in a rectangular channel with width = 3 m 14 and Manning n equals 0.013.", "S", nullptr,
       "3 m is written before '14'"},
      {"Manning discharge in a rectangular channel with width = 3 m 14 and Manning n equals 0.013.", "n", "0.013", ""},
      {"Manning velocity with hydraulic radius = 0.8 m = 7 and Manning n = 0.015.", "S", nullptr, ""},
      {"Manning velocity with hydraulic radius = 0.8 m = 7 and Manning n = 0.015.", "R", nullptr, ""},
      // The symbol m after a value: "m = 7" states m, and the depth has no
      // unit of its own.
      {"Infinite slope factor of safety with cohesion = 5 kPa, friction angle = 30 degrees, unit weight = 18 kN/m^3, "
       "depth = 3 m = 7 and slope angle = 25 degrees.",
       "z", nullptr, ""},
      {"Infinite slope factor of safety with cohesion = 5 kPa, friction angle = 30 degrees, unit weight = 18 kN/m^3, "
       "depth = 2 m, m = 1 and slope angle = 20 degrees.",
       "m", "1", ""},
      {"Stress below a circular load with pressure = 100 kPa, radius = 2 m and z = 2 k.", "z", nullptr, ""},
      {"Area from offsets with offsets = [0, 2.5, 3.5, 5, 4.6] and interval is 10 m/2.", "d", nullptr,
       "10 m is written before '/2'"},
      {"Darcy flow through layered soil with thicknesses = [1.5, 2, 1], conductivities = [2e-05, 5e-07, 0.0001], area "
       "= 50 m^2 and head difference = 3 m, later 7 m.",
       "dh", nullptr, "3 m is written before ', later 7 m'"},
      {"Secondary compression settlement with secondary compression index = 0.02, thickness = 5 m, void ratio = 1.1 "
       "and end of primary = 1 yr, later 3 yr.",
       "t1", nullptr, "1 yr is written before ', later 3 yr'"},
      {"Secondary compression settlement with secondary compression index = 0.02, thickness = 5 m, void ratio = 1.1 "
       "and end of primary = 1 yr, later 3 yr.",
       "t2", nullptr, ""},
      // A second statement that does not read still states the input again.
      {"Green ampt infiltration with a hydraulic conductivity of 10.9 mm/h, suction head = 110.1 mm, moisture deficit "
       "= 0.247 and time = 1 h, time = 3 h See figure 70.",
       "t", nullptr, "t is given twice: 3 h is written again where it does not read"},
      {"Dupuit recharge flow with first head = 12 m, second head = 9 m, distance = 600 m and recharge = 601 mm/yr; "
       "ignore recharge = 300 mm/yr Question 26)",
       "W", nullptr, "W is given twice"},
      {"Traverse bowditch adjustment with azimuths = [30.5, 112.25, 201.75, 290.1], distances = [250.4, 310.25, "
       "280.9, 240.55], start easting = 1000 m and start northing = 2000 m, start northing = 4001 m Per equation 66.2,",
       "N0", nullptr, "N0 is given twice"},
      {"Traverse bowditch adjustment with azimuths = [30.5, 112.25, 201.75, 290.1], distances = [250.4, 310.25, "
       "280.9, 240.55], start easting = 1000 m and start northing = 2000 m, start northing = 4001 m Per equation 66.2,",
       "E0", "\"1000 m\"", ""},
      {"Normal depth in a rectangular channel with discharge = 2.5 m^3/s = 7, width being 1.5 m and Manning n = 0.025.",
       "S", nullptr, ""},
      {"Critical depth in a trapezoidal channel with discharge of 0.8 m^3/s, width = 1 m and side slope = 1, z = 3 "
       "Exercise 82.2 (from 1914):",
       "z", nullptr, ""},
      // Words that bound or date what follows them name nothing.
      {"Excess pore pressure during consolidation with initial excess pore pressure = 80 kPa, coefficient of "
       "consolidation below 5 m^2/yr, time = 0.25 yr, drainage path = 2 m and depth = 2 m.",
       "cv", nullptr, "5 m^2/yr is written after 'below'"},
      {"Theis drawdown with pumping rate = 2500 m^3/d, transmissivity = 500 m^2/d, storativity = 0.0002, distance "
       "since 60 m and time = 24 h.",
       "r", nullptr, "60 m is written after 'since'"},
  });
}

TEST(CivilStatements, LabelNumbersAreNeverPlaced) {
  expect_statements({
      {"Question 37) Coefficient of consolidation with drainage path = 9.5 mm, time = 48 min and degree of "
       "consolidation = 90 %.",
       "U", "0.9", ""},
      {"Question 37) Coefficient of consolidation with drainage path = 9.5 mm and time = 48 min.", "U", nullptr, ""},
      {"Design return period for a risk with design life = 50 years. Question 12)", "R", nullptr, ""},
      {"Near route 66: Scs curve number runoff with rainfall = 100 mm and curve number = 80.", "CN", "80", ""},
      {"In layer 2: Design return period for a risk with risk = 0.1 and design life = 50 years.", "n", "50", ""},
      {"In layer 2: Design return period for a risk with risk = 0.1.", "n", nullptr, ""},
      {"See figure 4: V notch weir discharge with discharge coefficient = 0.58 and head = 0.25 m.", "theta", nullptr,
       ""},
      {"On 12/03/2024: Chezy coefficient from manning with hydraulic radius = 0.75 m.", "n", nullptr, ""},
      {"Table 2.1: Chezy coefficient from manning with Manning n = 0.013 and hydraulic radius = 0.75 m.", "n", "0.013",
       ""},
      {"Borehole BH-3, contract 7, case 3: Rectangular channel section with depth = 1.2 m.", "b", nullptr, ""},
      {"Our firm (est. 1987, 45 staff) has done contract 7 for the council. Direct shear strength parameters with "
       "normal stresses = [50, 100, 200] and shear stresses = [45, 73, 131].",
       "sigma", "[50, 100, 200]", ""},
      {"Our firm (est. 1987, 45 staff) has done contract 7 for the council. Direct shear strength parameters with "
       "normal stresses = [50, 100, 200] and shear stresses = [45, 73, 131].",
       "tau", "[45, 73, 131]", ""},
  });
}

TEST(CivilStatements, OneValuePerInput) {
  expect_statements({
      {"Rectangular channel section with width = 3 m and depth was 0.4 m, now 0.5 m.", "y", nullptr, ""},
      {"Theis drawdown with pumping rate = 2500 m^3/d, transmissivity = 500 m^2/d, storativity = 0.0002, distance = "
       "100 m and time = 2 h; ignore t = 4 h.",
       "t", nullptr, "t is given twice: 4 h is written again where it does not read"},
      {"Consolidation settlement of a normally consolidated clay with compression index = 0.32, initial void ratio = "
       "0.46 and 0.69, thickness = 4 m, initial effective stress = 80 kPa and stress increase = 60 kPa.",
       "e0", nullptr, "0.46 is written before 'and 0.69'"},
      {"Chezy velocity with Chezy C in steps of 13.8 from 27.5 to 82.5, hydraulic radius = 1.1 m and slope = 0.0004.",
       "C", nullptr, ""},
      {"Rectangular channel section with width = 3 m, depth = 4 m and y = 0.5 m.", "y", nullptr,
       "y is given twice: 0.5 m and 4 m"},
      {"Rectangular channel section with width and depth = 4 m and 0.5 m respectively.", "y", nullptr, ""},
      {"Rectangular channel section with width and depth = 4 m and 0.5 m respectively.", "b", nullptr, ""},
      {"Flood exceedance risk with return period = 100 years. Also, compute the manning discharge with width = 3 m, "
       "depth = 1 m, slope = 0.001 and n = 0.025.",
       "n", nullptr, "n = 0.025 is written among values this capability does not take"},
      {"V notch weir discharge with discharge coefficient = 0.6, notch angle is \xE2\x88\x92 60 \xCB\x9A and head = "
       "0.15 m.",
       "theta", nullptr, ""},
      {"V notch weir discharge with discharge coefficient = 0.6, notch angle is \xE2\x88\x92 60 \xCB\x9A and head = "
       "0.15 m.",
       "Cd", "0.6", ""},
      // An input found stated twice (D, then h2 by its symbol) while the
      // other numbers are weighed keeps every other statement with its own
      // input: the initial head stays 100 cm.
      {"Falling head permeability with standpipe diameter \xE2\x9F\x96 10 mm\nsample diameter = 75 mm, D = 151 mm\ntake "
       "the sample length as 150 mm; initial head = 100 cm\nfinal head = 60 cm, h2 = 121 cm and time = 600 s x 2. "
       "Thanks.",
       "h1", "\"100 cm\"", ""},
  });
}

TEST(CivilStatements, ValuesNotInDigitsAreCountedAndQuoted) {
  expect_statements({
      {"Scs curve number runoff with rainfall = 60 mm, curve number = 70 and lam = \xE0\xA5\xA6.\xE0\xA5\xA6\xE0\xA5\xAB.",
       "lam", nullptr, "\xE0\xA5\xA6.\xE0\xA5\xA6\xE0\xA5\xAB is written in digits this reader does not read"},
      {"Horizontal circular curve with radius = 300 m, deflection angle = 40 degrees and PI = "
       "\xD9\xA1\xD9\xA2\xD9\xA5\xD9\xA0 m.",
       "PI", nullptr, "1 stated value(s) could not be placed"},
      {"Design return period for a risk with risk = 0.1 and design life = fifty years.", "n", nullptr,
       "fifty is written in words, which this reader does not read as a number"},
      {"Scs curve number runoff with rainfall = 60 mm, curve number = 70 and lam = zero point zero five.", "lam",
       nullptr, "zero point zero five is written in words"},
  });
  // Never solved as if the value were not written.
  for (const char* q : {"Scs curve number runoff with rainfall = 60 mm, curve number = 70 and lam = "
                        "\xE0\xA5\xA6.\xE0\xA5\xA6\xE0\xA5\xAB.",
                        "Scs curve number runoff with rainfall = 60 mm, curve number = 70 and lam = five."})
    EXPECT_NE(member_text(ask(q), "outcome"), "SOLVED") << q;
}

// The SI values: 1/500, 1/20, 1/3333, 1/50, 20 + 30/60 degrees, 60 %,
// 18 % and 5 % (data/statements_expected.py).
TEST(CivilStatements, RatiosAnglesAndPercentsReadExactly) {
  const std::string every = with(kChezyV, "slope = 1 in every 500.");
  const std::string per = with(kChezyV, "slope = 1 per 20.");
  const std::string over = with(kChezyV, "slope = 1 over 3333.");
  const std::string one_in = with(kChezyV, "the slope is one in 50.");
  expect_statements({
      {every.c_str(), "S", "0.002", ""},
      {per.c_str(), "S", "0.05", ""},
      {over.c_str(), "S", "0.00030003000300030005", ""},
      {one_in.c_str(), "S", "0.02", ""},
      {"V notch weir discharge with discharge coefficient = 0.6, notch angle = 20\xC2\xB0 30\xE2\x80\xB2 and head = "
       "0.15 m.",
       "theta", "20.5", ""},
      {"V notch weir discharge with discharge coefficient = 0.6, notch angle = 20\xC2\xB0 30' and head = 0.15 m.",
       "theta", "20.5", ""},
      {"V notch weir discharge with discharge coefficient = 0.6, notch angle = 20\xC2\xB0 75\xE2\x80\xB2 and head = "
       "0.15 m.",
       "theta", nullptr, ""},
      {"Soil phase relations with specific gravity = 2.7, void ratio = 0.65 and water content = 60. %.", "w", "0.6",
       ""},
      {"Soil phase relations with specific gravity = 2.7, void ratio = 0.65 and water content = 18. per cent.", "w",
       "0.18", ""},
      // The name after its value closes it: a phrase of time after it is
      // another statement.
      {"what return period for a 5% risk over 20 years", "R", "0.05", ""},
      {"Design return period for a risk with a 5% risk over 20 years.", "R", "0.05", ""},
  });
}

// [SECTION] Names read whole

// A value stated for another quantity (a word of its name no input is
// named with) or for a result is never placed on the input whose name
// shares a word with it, and never solved with.
TEST(CivilStatements, AValueForAnotherQuantityOrAResultStaysUnplaced) {
  const StatementCase cases[] = {
      {"Orifice discharge with tank diameter = 2 m, discharge coefficient = 0.62 and head = 2.5 m.", "d", nullptr,
       "2 m is stated for 'tank diameter', and 'tank' names no input"},
      {"Critical depth in a trapezoidal channel with top width = 7 m, discharge = 15 m^3/s and side slope = 2.", "b",
       nullptr, "7 m is stated for 'top width'"},
      {"Phi index with rainfall = [4, 9, 18, 12, 3, 1] and runoff = 20 mm. Storm duration = 5 h.", "dt", nullptr,
       "5 h is stated for 'Storm duration'"},
      {"Design return period for a risk with probability of non-exceedance = 0.95 and design life = 50 years.", "R",
       nullptr, "0.95 is stated for 'probability of non-exceedance'"},
      {"Stress below a circular load with pressure = 150 kPa, radius = 2 m and water table depth = 2 m.", "z", nullptr,
       "2 m is stated for 'water table depth'"},
      {"Specific energy and alternate depth with discharge = 6 m^3/s, width = 2 m and critical depth = 0.86 m.", "y",
       nullptr, "0.86 m is stated for 'critical depth', the result yc, not an input"},
      {"Secondary compression settlement with secondary compression index = 0.02, Primary settlement = 90 mm, void "
       "ratio = 1.1, end of primary = 1 yr and later time = 20 yr.",
       "H", nullptr, ""},
      {"Unit hydrograph convolution with excess rainfall = [1.5, 2.5, 1], unit hydrograph = [0, 10, 30, 22, 12, 5, 0] "
       "and Peak flow = 50 m^3/s.",
       "baseflow", nullptr, "50 m^3/s is stated for 'Peak flow', the result peak"},
      {"Traverse bowditch adjustment with azimuths = [45, 135.01, 225, 315], distances = [100, 100.02, 99.98, 100] and "
       "closing easting = 1000 m.",
       "E0", nullptr, "1000 m is stated for 'closing easting'"},
      {"Green ampt infiltration with hydraulic conductivity = 10.9 mm/h, suction head = 110.1 mm, initial water content "
       "= 0.247 and time = 1 h.",
       "dtheta", nullptr, "0.247 is stated for 'initial water content'"},
      {"Mohr coulomb failure stress with deviator stress = 100 kPa, cohesion = 15 kPa and friction angle = 28 degrees.",
       "s3", nullptr, "100 kPa is stated for 'deviator stress'"},
      // A relation after the value changes it.
      {"Gradually varied flow length with discharge = 20 m^3/s, width = 5 m, slope = 0.0004, Manning n = 0.015, the "
       "upstream depth is 0.3 m below the critical depth and second depth = 3 m.",
       "y1", nullptr, ""},
      {"Hydraulic jump in a rectangular channel with discharge = 10 m^3/s, width = 2 m and the upstream depth is 0.3 m "
       "below the critical depth.",
       "y1", nullptr, "0.3 m is written before 'below the critical depth'"},
      {"Consolidation settlement of an overconsolidated clay with compression index = 0.4, swelling index = 0.06, "
       "initial void ratio = 1.1, thickness = 5 m, initial effective stress = 90 kPa, stress increase = 150 kPa and the "
       "preconsolidation stress is 60 kPa above the initial effective stress.",
       "sp", nullptr, "60 kPa is written before 'above the initial effective stress'"},
      // A list on an input that takes one value.
      {"Stress below a circular load with Pressure = 100 kPa, 140 kPa, radius = 2 m and depth = 3 m.", "q", nullptr,
       "100 kPa is written before ', 140 kPa'"},
      // An output's value stated as a given.
      {"Vertical parabolic curve with entering grade = 3 %, curve length = 200 m, PVI station = 1500 m, PVI elevation "
       "= 120 m, station = 1450 m. Elevation at the station = 5.5 m, find the leaving grade.",
       "elev_PVI", "\"120 m\"", "5.5 m is stated for 'Elevation at the station', the result elev, not an input"},
      {"Hazen williams head loss with discharge = 50 L/s, diameter = 300 mm, length = 1000 m, Hazen-Williams C = 120 "
       "and friction head loss = 4 m.",
       "Q", "\"50 L/s\"", "4 m is stated for 'friction head loss', the result hf, not an input"},
  };
  for (const StatementCase& c : cases) {
    expect_statements({c});
    const zu::JsonValue o = ask(c.question);
    if (!c.read) EXPECT_NE(member_text(o, "outcome"), "SOLVED") << c.question << "\n" << zu::json_write(o);
  }
}

// A name is read whole: the input whose whole name it is takes it, the
// longest whole name winning; a unit in brackets after a name is the
// value's, and formatting around a statement is none of it.
TEST(CivilStatements, ANameIsReadWholeAndTheLongestWholeNameWins) {
  expect_statements({
      {"Manning discharge in a trapezoidal channel with width = 4 m, depth = 1.5 m, side slope = 2, Slope = 0.0008 "
       "and Manning n = 0.025.",
       "S", "0.0008", ""},
      {"Manning discharge in a trapezoidal channel with width = 4 m, depth = 1.5 m, side slope = 2, Slope = 0.0008 "
       "and Manning n = 0.025.",
       "z", "2", ""},
      {"Vertical parabolic curve with entering grade = 3 %, leaving grade = -2 %, curve length = 200 m, PVI station = "
       "1500 m, PVI elevation = 120 m and Station = 1413 m.",
       "x", "\"1413 m\"", ""},
      {"Vertical parabolic curve with entering grade = 3 %, leaving grade = -2 %, curve length = 200 m, PVI station = "
       "1500 m, PVI elevation = 120 m and Station = 1413 m.",
       "PVI", "\"1500 m\"", ""},
      {"Effective stress at depth with thicknesses = [3, 5], unit weights = [17.5, 19.5], water table depth = 3 m. The "
       "depth is 7.8 m.",
       "z", "\"7.8 m\"", ""},
      {"Effective stress at depth with thicknesses = [3, 5], unit weights = [17.5, 19.5], water table depth = 3 m. The "
       "depth is 7.8 m.",
       "zw", "\"3 m\"", ""},
      {"Thiem unconfined conductivity with pumping rate = 1500 m^3/d. First distance = 20 m. Second distance = 80 m. "
       "First head = 18.2 m. Second head = 19.6 m.",
       "r1", "\"20 m\"", ""},
      {"Thiem unconfined conductivity with pumping rate = 1500 m^3/d. First distance = 20 m. Second distance = 80 m. "
       "First head = 18.2 m. Second head = 19.6 m.",
       "h1", "\"18.2 m\"", ""},
      {"Relative density from unit weights. Dry unit weight = 16.2 kN/m^3. Minimum dry unit weight = 14.5 kN/m^3. "
       "Maximum dry unit weight = 17.8 kN/m^3.",
       "gd", "\"16.2 kN/m^3\"", ""},
      {"Relative density from unit weights. Dry unit weight = 16.2 kN/m^3. Minimum dry unit weight = 14.5 kN/m^3. "
       "Maximum dry unit weight = 17.8 kN/m^3.",
       "gd_min", "\"14.5 kN/m^3\"", ""},
      {"Coulomb active thrust on a wall: friction angle 30 degrees, wall friction angle 20 degrees, backfill slope "
       "angle 0 degrees, unit weight 18 kN/m^3, wall height 4 m.",
       "phi", "30", ""},
      {"Coulomb active thrust on a wall: friction angle 30 degrees, wall friction angle 20 degrees, backfill slope "
       "angle 0 degrees, unit weight 18 kN/m^3, wall height 4 m.",
       "delta", "20", ""},
      // A unit in brackets after a name, and a value in brackets.
      {"b (m) = 3; depth (cm) = 120; n = 0.015; slope = 0.0008 -> Manning discharge in the rectangular channel", "b",
       "\"3 m\"", ""},
      {"b (m) = 3; depth (cm) = 120; n = 0.015; slope = 0.0008 -> Manning discharge in the rectangular channel", "y",
       "\"120 cm\"", ""},
      {"b (m) = 3; depth (cm) = 120; n = 0.015; slope = 0.0008 -> Manning discharge in the rectangular channel", "S",
       "0.0008", ""},
      {"Plasticity and liquidity index with liquid limit (%) = 50, plastic limit = 25 % and water content = 30 %.",
       "LL", "50", ""},
      {"Plasticity and liquidity index with liquid limit (%) = 50, plastic limit = 25 % and water content = 30 %.",
       "PL", "25", ""},
      {"Flood exceedance risk with return period = (50 years) and design life = 20 years.", "T", "50", ""},
      {"Rectangular channel section with b [m]: 3 and y [m]: 1.2.", "b", "\"3 m\"", ""},
      {"Critical depth in a circular pipe with D (mm) = 300 and Q (m3/s) = 0.1.", "D", "\"300 mm\"", ""},
      {"Critical depth in a circular pipe with D (mm) = 300 and Q (m3/s) = 0.1.", "Q", "\"0.1 m^3/s\"", ""},
      {"Manning velocity with R (m) = 0.8 m, S = 0.001 and n = 0.015.", "R", "\"0.8 m\"", ""},
      {"Cooper jacob analysis with times (min): [10, 20, 50, 100], drawdowns (m): [0.62, 0.79, 1.02, 1.19], pumping "
       "rate = 2000 m^3/d and distance = 50 m.",
       "times", "[10, 20, 50, 100]", ""},
      // Formatting around a statement.
      {"`b = 3 m` and `y = 1 m`: flow area of the rectangular channel section", "b", "\"3 m\"", ""},
      {"`b = 3 m` and `y = 1 m`: flow area of the rectangular channel section", "y", "\"1 m\"", ""},
      {"Design return period for a risk with 'risk = 0.1' and design life = 50 years.", "R", "0.1", ""},
      {"Design return period for a risk with \"risk = 0.1\" and $n = 50$.", "R", "0.1", ""},
      {"Rectangular channel section with **width = 3 m** and depth = 1 m.", "b", "\"3 m\"", ""},
      {"Data: discharge = 10 m^3/s; width = 4 m; slope = 0.0005; Manning n = 0.015. Normal depth in the rectangular "
       "channel?",
       "Q", "\"10 m^3/s\"", ""},
  });
}

// [SECTION] Ends read as starts

// A statement ends at a separator, a note in brackets that says nothing of
// its value, another statement (after "at" too), a result's or the
// capability's name, a new clause's verb; a measure noun after a value
// names the input it measures.
TEST(CivilStatements, AStatementEndsWhereItsStartSays) {
  expect_statements({
      {"hydraulic jump in a rectangular channel Q=6m3/s b=2.5m y1=0.35m sequent depth", "y1", "\"0.35 m\"", ""},
      {"rectangular section b=3m y=1.2m wetted perimeter", "y", "\"1.2 m\"", ""},
      {"trapezoidal section b=2m y=0.8m z=1.5 flow area", "z", "1.5", ""},
      {"S = 0.03, L = 1200 m -> Kirpich time of concentration", "L", "\"1200 m\"", ""},
      {"D = 0.9 m, Q = 0.8 m3/s - critical depth in the circular culvert", "Q", "\"0.8 m^3/s\"", ""},
      {"D = 0.9 m, Q = 0.8 m3/s \xE2\x80\x94 critical depth in the circular culvert", "Q", "\"0.8 m^3/s\"", ""},
      {"D = 0.9 m, Q = 0.8 m3/s \xE2\x86\x92 critical depth in the circular culvert", "Q", "\"0.8 m^3/s\"", ""},
      {"D = 0.9 m, Q = 0.8 m3/s => critical depth in the circular culvert", "Q", "\"0.8 m^3/s\"", ""},
      {"w = 25 %, PL = 20 %, LL = 40 % - liquidity index", "LL", "40", ""},
      {"Manning flow in a partially full pipe with diameter 0.6 m, depth 0.3 m, slope 0.003, n 0.013 (sewer line 2)",
       "n", "0.013", ""},
      {"Manning flow in a partially full pipe with diameter 0.6 m, depth 0.3 m, slope 0.003, n 0.013 (sewer line 2)",
       "D", "\"0.6 m\"", ""},
      {"h2 = 30.2 m at r2 = 80 m, h1 = 28.1 m at r1 = 20 m, Q = 1200 m3/d - unconfined steady pumping test", "h2",
       "\"30.2 m\"", ""},
      {"h2 = 30.2 m at r2 = 80 m, h1 = 28.1 m at r1 = 20 m, Q = 1200 m3/d - unconfined steady pumping test", "h1",
       "\"28.1 m\"", ""},
      {"A circular curve of radius 800 m has a deflection angle of 30 degrees. Find the tangent length.", "R",
       "\"800 m\"", ""},
      {"Rankine active thrust with friction angle = 30 degrees and unit weight = 18 kN/m^3: the active thrust on a 5 "
       "metre wall",
       "H", "\"5 m\"", ""},
      {"What is the critical depth for a discharge of 1.5 m3/s in a 1200 mm pipe?", "D", "\"1200 mm\"", ""},
      {"A strip footing 2 m wide is founded at a depth of 1.2 m in a soil with cohesion 15 kPa, friction angle 28 "
       "degrees and unit weight 18.5 kN/m^3. Find the ultimate bearing capacity.",
       "Df", "\"1.2 m\"", ""},
      // A note that names an input, a multiple or a relation, or that holds
      // a value, changes it.
      {"Coefficient of consolidation with drainage path = 10 mm (double drainage), time = 12.5 min and degree of "
       "consolidation = 50 %.",
       "Hdr", nullptr, "10 mm is written before '(double drainage'"},
      {"Rectangular channel section with width = 3 m (estimated) and depth = 1.2 m.", "b", nullptr,
       "3 m (estimated) is not a number this reader reads whole"},
      {"Rectangular channel section with width = 3 m (sorry, 4 m) and depth = 1.2 m.", "b", nullptr,
       "3 m is written before '(sorry'"},
  });
}

// [SECTION] Names resolved against the whole model; places, relations,
// distributions, labels, lists and the parts of a question

// Another quantity's name made of the capability's own words, or the same
// quantity of another thing, never lands on an input.
TEST(CivilStatements, ANameOfAnotherQuantityOfTheModelNeverLandsOnAnInput) {
  expect_statements({
      {"Froude number in a rectangular channel with critical depth = 0.94 m, discharge = 9 m^3/s and width = 3 m.",
       "y", nullptr, "0.94 m is stated for 'critical depth'"},
      {"Froude number in a rectangular channel with critical depth = 0.94 m, discharge = 9 m^3/s and width = 3 m.",
       "Q", "\"9 m^3/s\"", ""},
      {"Rankine active thrust with wall friction angle = 15 degrees, unit weight = 18 kN/m^3 and wall height = 6 m.",
       "phi", nullptr, "15 degrees is stated for 'wall friction angle'"},
      {"Rankine active thrust with wall friction angle = 15 degrees, friction angle = 30 degrees, unit weight = 18 "
       "kN/m^3 and wall height = 6 m.",
       "phi", "30", ""},
      {"Thick clay layer settlement with thickness = 8 m and saturated unit weight = 18.5 kN/m^3.", "gsub", nullptr,
       "saturated unit weight"},
      {"Part-full circular conduit with pipe radius = 0.4 m and flow depth = 0.3 m", "D", nullptr, ""},
      {"Critical depth in a circular culvert: a pipe of radius 0.4 m carries 0.5 m^3/s.", "D", nullptr, ""},
      {"Phi index of a storm with rainfall = [10, 25, 15, 5] mm, storm duration = 6 h and runoff depth = 20 mm.", "dt",
       nullptr, ""},
      {"Phi index of a storm with rainfall = [10, 25, 15, 5] mm, storm duration = 6 h and runoff depth = 20 mm.", "R",
       "\"20 mm\"", ""},
      {"Rectangular weir discharge: discharge coefficient 0.62, head over the crest 0.3 m, water is led away in a 30 m "
       "long pipe.",
       "b", nullptr, ""},
      {"Trapezoidal channel section with bottom width = 3 m, flow depth = 1 m and width at the top = 1.5 m.", "z",
       nullptr, ""},
      // A thing the capability is not about, before or after the value,
      // or owning its name; a kind of its own thing ("a sewer" is a pipe)
      // is its own.
      {"Critical depth in a rectangular channel with discharge = 0.5 m^3/s and a building of width 1.86 m.", "b",
       nullptr, "building"},
      {"Infinite slope factor of safety with cohesion = 5 kPa, friction angle = 30 degrees, unit weight = 18 kN/m^3, "
       "slope angle = 25 degrees and a building 9.3 m deep.",
       "z", nullptr, ""},
      {"A 750 mm diameter sewer laid at 1 in 300 flows at a depth of 0.3 m with n = 0.013. What is the discharge in "
       "the part-full pipe?",
       "D", "\"750 mm\"", ""},
      {"A 750 mm diameter sewer laid at 1 in 300 flows at a depth of 0.3 m with n = 0.013. What is the discharge in "
       "the part-full pipe?",
       "S", "0.0033333333333333335", ""},
      // A number followed by a quantity's symbol or name multiplies it.
      {"Liquid limit from cup tests with number of blows = [15, 22, 30, 38], water contents = [42.1, 40.3, 38.7, "
       "37.6] and the plastic limit is 2 PL.",
       "PL", nullptr, "2 is written before 'PL'"},
      {"Chezy coefficient from manning with the Manning n is 0.25 saturated hydraulic conductivity and hydraulic "
       "radius = 0.75 m.",
       "n", nullptr, ""},
  });
}

// A word after the value that shares it out, relates it to something else
// or says where it was taken leaves it unplaced; a place before the next
// statement's value is no value of that statement.
TEST(CivilStatements, DistributionsRelationsAndPlacesAreNoValues) {
  expect_statements({
      {"Rectangular weir discharge with discharge coefficient 0.62 and head over the crest 0.3 m; take the crest "
       "length as 2 m on each side.",
       "b", nullptr, "on each side"},
      {"SCS curve number runoff: curve number 75, the rainfall is 100 mm on each side.", "P", nullptr, ""},
      {"Secondary compression settlement with C_alpha 0.02, layer thickness 4 m, void ratio at the end of primary "
       "0.9, time at the end of primary 1 yr; the later time is 20 yr above the end of primary.",
       "t2", nullptr, "above the end of primary"},
      {"Strip footing bearing capacity with cohesion 10 kPa, friction angle 30 degrees, unit weight 18 kN/m^3 and "
       "footing width 2 m. The velocity at a depth of 9 m is wanted.",
       "Df", nullptr, ""},
      {"Broad crested weir discharge: discharge coefficient 0.95, the crest width at 5 m upstream is 2 m, upstream "
       "head over the crest 0.4 m.",
       "b", "\"2 m\"", ""},
      {"Manning discharge in a rectangular channel with width = 3 m, the depth at 0.8 m from the left bank is 1.2 m, "
       "slope = 0.001 and Manning n = 0.013.",
       "y", "\"1.2 m\"", ""},
      {"Thiem unconfined conductivity: pumping rate 0.05 m^3/s, r1 = 20 m, r2 = 60 m, saturated thickness at r1 = "
       "18.2 m, saturated thickness at r2 = 19.5 m.",
       "h1", "\"18.2 m\"", ""},
      {"Thiem unconfined conductivity: pumping rate 0.05 m^3/s, r1 = 20 m, r2 = 60 m, saturated thickness at r1 = "
       "18.2 m, saturated thickness at r2 = 19.5 m.",
       "r1", "\"20 m\"", ""},
      // Where the input itself is measured from reads.
      {"A 12 m diameter oil tank applies a uniform pressure of 90 kPa to the ground. What is the vertical stress "
       "increase 5 m below its centre?",
       "z", "\"5 m\"", ""},
  });
}

// A list is every item of its run, however written, and goes on the input
// its own name names; item labels are no values; a question in parts is
// read for its first part.
TEST(CivilStatements, ListsLabelsAndPartsReadWhole) {
  expect_statements({
      {"Cooper-Jacob analysis: pumping rate 2000 m^3/d, observation well 50 m away, times 10, 20, 50, 100, 200, 500 "
       "min, drawdowns 0.62, 0.79, 1.02, 1.19, 1.36, 1.59 m.",
       "times", "[10, 20, 50, 100, 200, 500]", ""},
      {"Cooper jacob analysis with times 30, 60, 120, 240, 480, drawdowns = 1.1, 1.32, 1.55, 1.77, 2 m, pumping "
       "rate 1500 m^3/d and distance = 30 m",
       "times", "[30, 60, 120, 240, 480]", ""},
      {"Muskingum routing with K = 12 h, X = 0.2, dt = 6 h and inflow 20,50,110,90,60,40,30 m^3/s.", "inflow",
       "[20, 50, 110, 90, 60, 40, 30]", ""},
      {"Cooper-Jacob analysis with a pumping rate of 2000 m^3/d and r = 50 m. The times were [10, 20, 50, 100] min "
       "and the drawdowns at those times = [0.6, 0.8, 1.0, 1.2] m.",
       "times", "[10, 20, 50, 100]", ""},
      {"Cooper-Jacob analysis with a pumping rate of 2000 m^3/d and r = 50 m. The times were [10, 20, 50, 100] min "
       "and the drawdowns at those times = [0.6, 0.8, 1.0, 1.2] m.",
       "drawdowns", "[0.6, 0.8, 1.0, 1.2]", ""},
      {"Thiessen polygon rainfall. boundary x (km): 0, 8, 8, 0; boundary y (km): 0, 0, 6, 6; gauge x (km): 2, 6, 4; "
       "gauge y (km): 2, 2, 5; rainfall (mm): 30, 45, 38.",
       "bx", "[0, 8, 8, 0]", ""},
      {"Thiessen polygon rainfall. boundary x (km): 0, 8, 8, 0; boundary y (km): 0, 0, 6, 6; gauge x (km): 2, 6, 4; "
       "gauge y (km): 2, 2, 5; rainfall (mm): 30, 45, 38.",
       "gx", "[2, 6, 4]", ""},
      {"Cooper-Jacob analysis\n- pumping rate: 1500 m^3/d\n- distance: 40 m\n- times (min): 4, 8, 16, 40, 80\n- "
       "drawdowns (m): 0.3, 0.5, 0.7, 0.9, 1.1",
       "times", "[4, 8, 16, 40, 80]", ""},
      {"cooper jacob analysis\ntimes:\n- 30\n- 60\n- 120\n- 240\n- 480\ndrawdowns (m):\n1.1, 1.32, 1.55, 1.77, 2\n"
       "pumping rate = 1500 m^3/d\n- distance: 30 m",
       "times", "[30, 60, 120, 240, 480]", ""},
      {"Liquid limit from cup tests with plastic limit = 21, the number of blows and water contents are [15, 22, 30, "
       "38] and [42.1, 40.3, 38.7, 37.6] % respectively.",
       "blows", "[15, 22, 30, 38]", ""},
      {"Direct shear strength parameters with the shear stresses and normal stresses are [45, 73, 131] kPa and [50, "
       "100, 200] kPa.",
       "sigma", "[50, 100, 200]", ""},
      {"pipe Q 0.3m^3/s L [800, 1200] D [300, 400] C [120, 110] parallel pipes", "D", "[300, 400]", ""},
      {"Manning discharge in a rectangular channel: (1) width 3 m (2) depth 1 m (3) slope 0.001 (4) n 0.013", "b",
       "\"3 m\"", ""},
      {"Manning discharge in a rectangular channel: (1) width 3 m (2) depth 1 m", "S", nullptr, ""},
      {"manning discharge in a rectangular channel: [1] width 3 m [2] depth: 1.2 m [3] slope: 0.001 [4] Manning n "
       "0.013",
       "y", "\"1.2 m\"", ""},
      {"(a) Gumbel design flood with annual maxima = [420, 380, 510, 290, 640, 455, 370, 520, 600, 330]. Find the "
       "sample standard deviation. (b) Now take the return period as 310 years.",
       "T", nullptr, ""},
      {"Part (a): Chezy coefficient from manning with Manning n = 0.03. Find the Chezy coefficient. Part (b): Repeat "
       "the first part with a hydraulic radius of 3.1 m.",
       "R", nullptr, ""},
      {"(a) A clay specimen 20 mm thick, drained top and bottom, reaches 50% consolidation in 12 min. Find the "
       "coefficient of consolidation. (b) How long would 90% consolidation take?",
       "U", nullptr, ""},
  });
}

// Forms earlier readers read, and the program's own units.
TEST(CivilStatements, AbbreviationsVerbsAndTheProgramsOwnUnitsRead) {
  expect_statements({
      {"GVF length: rect b 3m, Q 10 m3/s, S0 0.001, n 0.015, y1 2.5m, y2 2.0m", "b", "\"3 m\"", ""},
      {"manning partially full pipe, circ pipe D 1.0m, y 0.3m, S 0.002, n 0.013", "D", "\"1.0 m\"", ""},
      {"trapezoidal channel section trap b 3m z 1.5 y 1.0m", "b", "\"3 m\"", ""},
      {"how do I turn Manning n 0.012 into a Chezy C for a hydraulic radius of 0.9 m?", "n", "0.012", ""},
      {"Strip footing bearing capacity: cohesion 10 kPa, friction angle 30 degrees, unit weight 18 kN/m^3, footing "
       "width 2 m, founding depth 1.5 m.",
       "Df", "\"1.5 m\"", ""},
      {"Muskingum routing, reach K = 18 h, X = 0.25, routing interval 6 h, inflow [10, 30, 60, 45, 25, 15] m^3/s",
       "K", "\"18 h\"", ""},
      {"Rankine active thrust on a 5 metre wall retaining sand with a friction angle of 32 degrees and a unit weight "
       "of 18 kN/m^3.",
       "H", "\"5 m\"", ""},
      {"Chezy velocity with C = 50 m^(1/2)/s, R = 1.2 m and S = 0.0004", "C", "\"50 m^(1/2)/s\"", ""},
      {"rectangular channel section b [m] 3, y [m] 1.2", "b", "\"3 m\"", ""},
      {"what design return period gives only 5% risk over a 30 yr design life?", "n", "30", ""},
  });
}

// Plain statements read as before: the name, a link or none, the value,
// the end.
TEST(CivilStatements, PlainStatementsRead) {
  constexpr const char* kCritical = "What is the critical depth in a rectangular channel ";
  const char* forms[] = {
      "where the width is 3 m and the discharge is 8 m3/s?",
      "with a width of 3 m and a discharge of 8 m3/s?",
      "with width 3 m and discharge 8 m3/s?",
      "with width = 3 m and discharge = 8 m3/s?",
      "with width: 3 m and discharge: 8 m3/s?",
      "where the width of the channel is 3 m and the discharge is 8 m3/s?",
      "with width (b) = 3 m and discharge (Q) = 8 m3/s?",
      "with width equal to 3 m and discharge equals 8 m3/s?",
      "with width set to 3 m and discharge taken as 8 m3/s?",
      "3 m wide, when a discharge of 8 m3/s flows in it?",
      "if we take the width as 3 m and the discharge as 8 m3/s?",
      "if we set the width to 3 m and the discharge to 8 m3/s?",
  };
  for (const char* form : forms) {
    const std::string q = std::string(kCritical) + form;
    const zu::JsonValue o = ask(q);
    EXPECT_EQ(member_text(o, "inputs"), R"({"Q":"8 m3/s","b":"3 m"})") << q << "\n" << member_text(o, "message");
  }
  // A width before its measure word, with what it measures after it.
  const zu::JsonValue o = ask("What is the critical depth in a 3 m wide rectangular channel carrying 8 m3/s?");
  EXPECT_EQ(member_text(*o.find("inputs"), "b"), "3 m") << zu::json_write(o);
}

} // namespace
