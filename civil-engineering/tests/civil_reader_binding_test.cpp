//===- civil_reader_binding_test.cpp - Tests of question values placed on the civil inputs --===//
//
// The values of typed questions placed on the civil capabilities' inputs,
// with the civil question index's word weights.
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/reader/binder.h"
#include "zu/reader/index.h"
#include "zu/reader/read_question.h"
#include "zu/reader/written_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Looks a procedure up by exact key with a linear scan and returns a reference into the model's
// own list, not a copy. A key that is not found fails the running test but still has to yield some
// capability, so the first procedure is handed back; this needs the list to hold at least one
// entry.
const zu::Capability& capability(const std::string& key) {
  for (const zu::Capability& c : zu::civil::civil_model().procedures)
    if (c.key == key) return c;
  // The failure is non-fatal on purpose: the fatal GoogleTest macros return without a value, so
  // they cannot be used in a function that returns a reference. The message names the wrong key,
  // which explains any mismatch that follows from the fallback.
  ADD_FAILURE() << "no capability " << key;
  // After a miss the caller goes on with an unrelated capability. Its comparison may then fail as
  // well, so read the "no capability" message first.
  return zu::civil::civil_model().procedures.front();
}

// "Q=\"8 m^3/s\" b=\"3 m\" | doubt... | unread N", inputs in declared order.
std::string bound(const std::string& key, const std::string& question) {
  // The capability is given by the test and not chosen from the question, so a mismatch here
  // points at how values were placed, not at how a capability was picked.
  const zu::Capability& cap = capability(key);
  // The index comes back through a pointer-like handle. Keeping it in a local holds it for the
  // whole binding call below, which takes it by dereference.
  const auto index = zu::question_index(zu::civil::civil_model());
  const zu::StatedValues s =
      zu::bind_stated_values(zu::civil::civil_model(), *index, cap, zu::tokenize_question(question));
  std::string out;
  // Walking the declared inputs instead of the bindings fixes the order of the output whatever
  // order the question states its values in. For example, a question giving C factors, then
  // diameters, then lengths still prints L, D, C.
  for (const zu::CapabilityInput& in : cap.inputs) {
    auto it = s.bindings.find(in.symbol);
    // An input without a binding leaves no trace in the text. An expected string that lacks "D="
    // therefore asserts that D was left unplaced.
    if (it == s.bindings.end()) continue;
    // The separator goes before each item except the first, so skipped inputs cause no double or
    // leading spaces that would break the exact comparisons.
    if (!out.empty()) out += ' ';
    // Writing the value as JSON keeps its kind visible: a value carried as text with its unit is
    // quoted, as in Q="8 m^3/s", while a plain number is bare, as in n=0.013. A change from one
    // kind to the other fails the test.
    out += in.symbol + "=" + zu::json_write(zu::engine_value_to_json(it->second));
  }
  // Doubts follow in the order the binder reports them, so a test with several of them would pin
  // that order too.
  for (const std::string& d : s.doubt) out += " | " + d;
  // The count is printed only when it is not zero. An expected string without this tail asserts
  // that no value of the question was left unread.
  if (s.unread) out += " | unread " + std::to_string(s.unread);
  return out;
}

// Each row compares the complete text from bound(), so an extra binding, an unexpected doubt or a
// non-zero unread count fails it just as a wrong value does. In the last row the 8 m^3/s belongs
// to the result, which leaves b="3 m", one doubt and "unread 1".
TEST(CivilBinding, TypedQuestions) {
  const struct {
    const char* key;
    const char* question;
    const char* expected;
  } cases[] = {
      {"critical_depth_rectangular", "What is the critical depth in the rectangular channel for Q = 8 m^3/s and b = 3 m?",
       R"(Q="8 m^3/s" b="3 m")"},
      {"critical_depth_rectangular", "Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel?",
       R"(Q="8 m^3/s" b="3 m")"},
      {"chezy_from_manning", "What is the Chezy coefficient for n = 0.013 and R = 0.75 m?", R"(n=0.013 R="0.75 m")"},
      // Free numbers go by the words around them.
      {"critical_depth_rectangular", "A discharge of 8 m^3/s in a channel 3 m wide: what is the critical depth?",
       R"(Q="8 m^3/s" b="3 m")"},
      // The result's words before "for" are no part of the statement: its
      // name, "a discharge", is the discharge's whole name.
      {"critical_depth_rectangular", "Critical depth for a discharge of 8 m^3/s in a channel 3 m wide",
       R"(Q="8 m^3/s" b="3 m")"},
      // A result's name is the value's own name: no input takes it.
      {"critical_depth_rectangular", "Critical depth = 8 m^3/s in a channel 3 m wide",
       R"(b="3 m" | 8 m^3/s is stated for 'Critical depth', the result yc, not an input | unread 1)"},
  };
  // A non-fatal check, so one mismatching row does not hide the rows after it.
  for (const auto& c : cases) EXPECT_EQ(bound(c.key, c.question), c.expected) << c.question;
}

// Every value a question states reaches the reading as written, or not at
// all: read through read_question, as the window reads a question. Values by
// hand: 1/50 = 0.02, 2 % = 0.02, 15 % = 0.15, 0.3 m = 300 mm.
TEST(CivilBinding, StatedValuesAsWritten) {
  // A marker, not a quantity. It is compared with == below, which is exact because the rows use
  // this same constant; a row that truly expects -1 would be taken for an unplaced input, so it
  // would need another marker.
  constexpr double kAbsent = -1.0;  // the input is left unplaced
  // Each row checks one input, named by its symbol; the question's other values are there to let
  // the capability be chosen and are not compared. The value is a plain double, so the table suits
  // inputs that are reported as bare numbers, not ones reported as text with a unit such as "0.75
  // m".
  const struct {
    const char* question;
    const char* key;
    const char* symbol;
    double value;            // kAbsent when unplaced
    const char* doubt;       // a text among the reading's doubts, or ""
  } cases[] = {
      {"Kirpich time of concentration with flow length = 1500 m and slope = 1 in 50.",
       "kirpich_time_of_concentration", "S", 0.02, ""},
      {"Kirpich time of concentration with flow length = 1500 m and slope = 1/50.", "kirpich_time_of_concentration",
       "S", 0.02, ""},
      {"Kirpich time of concentration with flow length = 1500 m and slope = 1:50.", "kirpich_time_of_concentration",
       "S", 0.02, ""},
      {"Kirpich time of concentration with flow length = 1500 m and slope = 2 percent.",
       "kirpich_time_of_concentration", "S", 0.02, ""},
      {"Kirpich time of concentration with flow length = 1500 m and slope = 2 per cent.",
       "kirpich_time_of_concentration", "S", 0.02, ""},
      {"Soil phase relations with specific gravity = 2.7, void ratio = 0.65 and water content = 15 percent.",
       "soil_phase_relations", "w", 0.15, ""},
      {"Discharge in a trapezoidal channel with bottom width 3 m, depth 1.2 m, side slopes 1 on 2, bed slope 0.001 "
       "and n 0.015?",
       "manning_trapezoidal_discharge", "z", kAbsent, "does not say which part is horizontal"},
      {"Discharge in a trapezoidal channel with bottom width 3 m, depth 1.2 m, side slopes 1V on 2H, bed slope "
       "0.001 and n 0.015?",
       "manning_trapezoidal_discharge", "z", 2.0, ""},
      {"Discharge in a trapezoidal channel with bottom width 3 m, depth 1.2 m, side slopes 1V on 2H, bed slope "
       "1 in 1000 and n 0.015?",
       "manning_trapezoidal_discharge", "S", 0.001, ""},
      {"Horton infiltration rate with f0 = 80 mm/h, fc = 12 mm/h, k = 4 and t = 1 h.", "horton_infiltration", "k",
       kAbsent, "k needs a unit, for example 1/h or 1/s"},
      {"Design return period for a risk with risk = 0.1 and design life n = 2^3 years.",
       "design_return_period_for_risk", "n", kAbsent, "2^3 is not a number this reader reads whole"},
      {"Design return period for a risk with risk = 0.1 and design life = 8 thousand years.",
       "design_return_period_for_risk", "n", kAbsent, "8 thousand is not a number this reader reads whole"},
      {"Design return period for a risk with risk = 0.1 and design life = 1e400 years.",
       "design_return_period_for_risk", "n", kAbsent, "1e400 is not a finite number"},
      {"Design return period for a risk with risk = 5e5e5 and design life = 50 years.",
       "design_return_period_for_risk", "R", kAbsent, "5e5e5 is not a number this reader reads whole"},
      {"Design return period for a risk with risk = 10 percent and design life = 50 years.",
       "design_return_period_for_risk", "R", 0.1, ""},
      // The unit after a value not read whole goes with it: the 1 of "1/h"
      // is no rate of its own.
      {"Horton infiltration with initial rate = 75 mm/h, final rate = 10 mm/h, decay constant = 4k 1/h and time = 1 h.",
       "horton_infiltration", "k", kAbsent, "4k is not a number this reader reads whole"},
  };
  for (const auto& c : cases) {
    // Unlike bound(), this takes the whole path from text to outcome object, so the choice of
    // capability is under test together with the placing of values.
    const zu::JsonValue o = zu::read_question(zu::civil::civil_model(), c.question);
    const zu::JsonValue* key = o.find("capability");
    // Fatal, because the pointer is dereferenced on the next line, and a symbol has no meaning for
    // the row until a capability is known. It also ends the test, so later rows do not run.
    ASSERT_TRUE(key && key->is_string()) << c.question << "\n" << zu::json_write(o);
    EXPECT_EQ(key->as_string(), c.key) << c.question;
    const zu::JsonValue* inputs = o.find("inputs");
    // A missing "inputs" object and a missing symbol both end up as a null pointer, which is what
    // the two branches below tell apart from a placed value.
    const zu::JsonValue* value = inputs ? inputs->find(c.symbol) : nullptr;
    if (c.value == kAbsent) {
      EXPECT_EQ(value, nullptr) << c.question << "\n" << zu::json_write(o);
      // Leaving the input out is not enough: the question must not count as solved without it.
      // json_write keeps the quotes around a string, hence the escaped quotes in the expected
      // text.
      EXPECT_NE(o.find("outcome") ? zu::json_write(*o.find("outcome")) : "", "\"SOLVED\"") << c.question;
    } else {
      // Only a JSON number is converted. A value reported as text gives an empty optional, and so
      // fails the row below instead of being read for its leading digits.
      const std::optional<double> x =
          value && value->is_number() ? zu::json_number_to_double(value->number_text()) : std::nullopt;
      // The optional is tested before it is dereferenced, since reading an empty one is undefined.
      // For "slope = 1 in 50" x must match 0.02, and the same holds for 1/50, 1:50 and 2 percent.
      EXPECT_TRUE(x && zu::numbers_match(*x, c.value)) << c.question << "\n" << zu::json_write(o);
    }
    // The search covers the whole written object, so the doubt is found whichever member carries
    // it. An empty text skips the check; it does not assert that there are no doubts.
    if (*c.doubt) {
      EXPECT_NE(zu::json_write(o).find(c.doubt), std::string::npos) << c.question << "\n" << zu::json_write(o);
    }
  }
}

// Values written as engineers write them, each read to the value it states
// (in the input's SI number or unit text) or left unplaced with a doubt
// that quotes what was written; none solves with another number. Values by
// hand: 0.8 m/km = 0.0008; 0.5 per mille = 0.0005; 500 ppm = 0.0005; 2.64
// ft/mi = 0.804672 m / 1609.344 m = 0.0005; 1½ = 1 1/2 = 1.5; 2 horizontal
// to 1 vertical is z = 2.
TEST(CivilBinding, WrittenFormsReadWholeOrNotAtAll) {
  // These openings end just before the value under test, so the rows sharing one differ only in
  // how that value is written. Keep the trailing space: without it the last word would run into
  // the number.
  const char* normal = "Normal depth in a rectangular channel carrying 10 m^3/s, 4 m wide, with Manning n 0.015 and a "
                       "bed slope of ";
  const char* theis = "Theis drawdown with pumping rate 2500 m^3/d, transmissivity 500 m^2/d, distance 100 m, time 24 h "
                      "and storativity of ";
  const char* trapezoid = "Critical depth in a trapezoidal channel with discharge 15 m^3/s, width 3 m and side slope of ";
  const char* horton = "Horton infiltration with initial rate 75 mm/h, final rate 10 mm/h, time 1 h and k = ";
  const char* notch = "V notch weir discharge with discharge coefficient 0.58, head 0.25 m and notch angle ";
  // The leaving grade comes last here, although other values are listed before it, so that the
  // sign or bracket being tested can be appended directly.
  const char* curve = "Vertical parabolic curve with entering grade 3 %, curve length 200 m, PVI station = 1500 m, PVI "
                      "elevation = 120 m, station = 1450 m and leaving grade ";
  // Where a hex escape is followed by a digit, the literal is split in two, as in "\x89" "000". A
  // hex escape takes in every hex digit after it, so joining the pieces would change the character
  // or fail to compile.
  const struct {
    // Owned text, because most questions are built by joining an opening and a value; the other
    // fields can point at literals.
    std::string question;
    const char* key;
    const char* symbol;
    const char* value;  // as JSON; null when left unplaced
    const char* doubt;  // a text among the reading's doubts, or ""
  } cases[] = {
      {std::string(normal) + "0.8 m/km", "normal_depth_rectangular", "S", "0.0008", ""},
      {std::string(normal) + "0.5\xE2\x80\xB0", "normal_depth_rectangular", "S", "0.0005", ""},
      {std::string(normal) + "500 ppm", "normal_depth_rectangular", "S", "0.0005", ""},
      {std::string(normal) + "0.5 per mille", "normal_depth_rectangular", "S", "0.0005", ""},
      {std::string(normal) + "0.5 m per km", "normal_depth_rectangular", "S", "0.0005", ""},
      {std::string(normal) + "2.64 ft/mi", "normal_depth_rectangular", "S", "0.0005", ""},
      {std::string(normal) + "1 in 1,000", "normal_depth_rectangular", "S", "0.001", ""},
      {std::string(normal) + "1 in 1\xE2\x80\x89" "000", "normal_depth_rectangular", "S", "0.001", ""},
      {std::string(normal) + "0,002", "normal_depth_rectangular", "S", nullptr,
       "0,002 is not a number this reader reads whole"},
      {std::string(theis) + "2 \xC3\x97 10^-4", "theis_drawdown", "S", "0.0002", ""},
      {std::string(theis) + "5 x 10^-4", "theis_drawdown", "S", "0.0005", ""},
      {std::string(theis) + "2\xC3\x97" "10\xE2\x81\xBB\xE2\x81\xB4", "theis_drawdown", "S", "0.0002", ""},
      {std::string(trapezoid) + "1\xC2\xBD", "critical_depth_trapezoidal", "z", "1.5", ""},
      {std::string(trapezoid) + "1 1/2", "critical_depth_trapezoidal", "z", "1.5", ""},
      {std::string(trapezoid) + "1\xC2\xBD:1", "critical_depth_trapezoidal", "z", "1.5", ""},
      {std::string(trapezoid) + "l.5", "critical_depth_trapezoidal", "z", nullptr,
       "l.5 is not a number this reader reads whole"},
      {"Critical depth in a trapezoidal channel with discharge 15 m^3/s, width 3 m and 2 horizontal to 1 vertical "
       "side slope",
       "critical_depth_trapezoidal", "z", "2.0", ""},
      {"Critical depth in a trapezoidal channel with discharge 15 m^3/s, a bottom width of <3 m and side slope 2",
       "critical_depth_trapezoidal", "b", nullptr, "<3 is not a number this reader reads whole"},
      {"Critical depth in a trapezoidal channel with discharge 15 m^3/s, a bottom width of \xE2\x89\xA5 3 m and side "
       "slope 2",
       "critical_depth_trapezoidal", "b", nullptr, ">= 3 is not a number this reader reads whole"},
      {"Critical depth in a trapezoidal channel with discharge = 10,000 L/s, width 3 m and side slope 2",
       "critical_depth_trapezoidal", "Q", "\"10000 L/s\"", ""},
      {"Critical depth in a trapezoidal channel with discharge 15 m^3/s, width = 3 000 mm and side slope 2",
       "critical_depth_trapezoidal", "b", "\"3000 mm\"", ""},
      {std::string(horton) + "four 1/h", "horton_infiltration", "k", nullptr,
       "four 1/h is written in words, which this reader does not read as a number"},
      {std::string(horton) + "NaN 1/s", "horton_infiltration", "k", nullptr,
       "NaN 1/s is not a number this reader reads whole"},
      {std::string(notch) + "\xCF\x80/2 rad", "v_notch_weir_discharge", "theta", nullptr,
       "\xCF\x80/2 is not a number this reader reads whole"},
      {std::string(notch) + "90/2 degrees", "v_notch_weir_discharge", "theta", nullptr,
       "90/2 is not a number this reader reads whole"},
      {"Broad crested weir discharge with Cd = 1.#INF, crest width 5 m and head 0.6 m",
       "broad_crested_weir_discharge", "Cd", nullptr, "1.#INF is not a number this reader reads whole"},
      {std::string(curve) + "\xE2\x80\x90" "1.5 %", "vertical_parabolic_curve", "g2", "-0.015", ""},
      {std::string(curve) + "\xEF\xBC\x8D" "2 %", "vertical_parabolic_curve", "g2", "-0.02", ""},
      {std::string(curve) + "= (60) %", "vertical_parabolic_curve", "g2", nullptr,
       "(60) is not a number this reader reads whole"},
      {"Vertical parabolic curve with entering grade 3 %, leaving grade -1.5 %, curve length 200 m, PVI at 1500 m "
       "with elevation 120 m and station 1450 m",
       "vertical_parabolic_curve", "elev_PVI", "\"120 m\"", ""},
      {"Design return period for a risk of 0.1 and a design life of 1,050 years", "design_return_period_for_risk",
       "n", "1050", ""},
      {"Design return period for a risk of 0.1 and a design life of 1'050 years", "design_return_period_for_risk",
       "n", "1050", ""},
  };
  for (const auto& c : cases) {
    const zu::JsonValue o = zu::read_question(zu::civil::civil_model(), c.question);
    // A missing capability becomes an empty string, which fails the comparison instead of
    // dereferencing null. The check is fatal because the same symbol can name a different input in
    // another capability: S is a slope in one row and a storativity in another.
    ASSERT_EQ(o.find("capability") ? zu::json_write(*o.find("capability")) : "", "\"" + std::string(c.key) + "\"")
        << c.question << "\n" << zu::json_write(o);
    const zu::JsonValue* inputs = o.find("inputs");
    const zu::JsonValue* value = inputs ? inputs->find(c.symbol) : nullptr;
    if (c.value) {
      // Compares the written JSON exactly, which is stricter than numbers_match in the test above.
      // The form of the number counts: "1,050 years" must give 1050, "2 horizontal to 1 vertical"
      // must give 2.0, and "10,000 L/s" must give the quoted text "10000 L/s".
      EXPECT_EQ(value ? zu::json_write(*value) : "<unplaced>", c.value) << c.question << "\n" << zu::json_write(o);
    } else {
      EXPECT_EQ(value, nullptr) << c.question << "\n" << zu::json_write(o);
      // As in the test above, an input that was not read must also keep the question from being
      // solved, whatever the other values would allow.
      EXPECT_NE(zu::json_write(*o.find("outcome")), "\"SOLVED\"") << c.question;
    }
    if (*c.doubt) {
      // The doubt quotes the value as the reader holds it, which can differ from the typed
      // characters: the row typed with a single greater-or-equal sign expects ">= 3".
      EXPECT_NE(zu::json_write(o).find(c.doubt), std::string::npos) << c.question << "\n" << zu::json_write(o);
    }
  }
}

// A list goes to the input whose words come with it, wherever another list
// input stands first: the diameters are D ([0.3, 0.25] m is [300, 250] mm,
// by hand), never the lengths.
TEST(CivilBinding, ListGoesToTheInputItsWordsName) {
  // Two of the lists are written without brackets and only the diameters have them. That makes the
  // diameters the list that could slip into the first list input, L, which is declared before D.
  const zu::JsonValue o = zu::read_question(
      zu::civil::civil_model(),
      "Flow division among parallel pipes: total flow 0.5 m3/s, lengths 400 and 600 m, diameters [0.3, 0.25] m, "
      "Hazen-Williams C 110 and 120");
  ASSERT_EQ(zu::json_write(*o.find("capability")), "\"parallel_pipes_hazen_williams\"") << zu::json_write(o);
  const zu::JsonValue* inputs = o.find("inputs");
  ASSERT_NE(inputs, nullptr);
  // The lengths are expected to stay unplaced in this wording, so anything found under L would be
  // a list that went to the wrong input.
  EXPECT_EQ(inputs->find("L"), nullptr) << zu::json_write(*inputs);
  ASSERT_NE(inputs->find("D"), nullptr) << zu::json_write(*inputs);
  // Compared as lists, not as text: converted diameters are written 300.0 and 250.0, as the next
  // check shows, so a text comparison with [300, 250] would fail.
  EXPECT_TRUE(zu::lists_equal(*inputs->find("D"), zu::json_parse("[300, 250]").value())) << zu::json_write(*inputs);
  // The question gives C, D and L in the reverse of their declared order. Getting each list under
  // its own symbol shows that words decide the placing, not position.
  EXPECT_EQ(bound("parallel_pipes_hazen_williams",
                  "Parallel pipes with total flow 0.3 m^3/s, C factors [120, 110], diameters [0.3, 0.25] m and "
                  "lengths [800, 1200] m."),
            R"(Q="0.3 m^3/s" L=[800,1200] D=[300.0,250.0] C=[120,110])");
}

// "what discharge" asks for the discharge, whatever the verb after it.
TEST(CivilBinding, QuantityNamedAfterWhatIsTheTarget) {
  const zu::JsonValue o = zu::read_question(zu::civil::civil_model(),
                                            "Using Manning, what discharge flows in a rectangular channel with width 4 "
                                            "m, depth 1.5 m, slope 0.0008 and n 0.025?");
  EXPECT_EQ(zu::json_write(*o.find("capability")), "\"manning_rectangular_discharge\"");
  // The target is reported by the output's symbol, not by the word used in the question.
  EXPECT_EQ(zu::json_write(*o.find("target")), "\"Q\"") << zu::json_write(o);
}

// A list written in another unit of its dimension is converted to the one
// its input counts in; one of another dimension is left unplaced.
TEST(CivilBinding, ListsInAnotherUnit) {
  // Only the diameters change here: metres become millimetres, 0.3 to 300.0, and the conversion
  // makes them print with a decimal point. The lengths are already in their input's unit and keep
  // the integers as typed.
  EXPECT_EQ(bound("parallel_pipes_hazen_williams",
                  "Parallel pipes with total flow = 0.3 m^3/s, lengths = [800, 1200] m, diameters = [0.3, 0.25] m "
                  "and C factors = [120, 110]."),
            R"(Q="0.3 m^3/s" L=[800,1200] D=[300.0,250.0] C=[120,110])");
  // Seconds cannot be converted to a length, so D is missing from the output and accounts for the
  // one doubt and the one unread value. The lengths carry no unit this time and are taken as they
  // stand.
  EXPECT_EQ(bound("parallel_pipes_hazen_williams",
                  "Parallel pipes with total flow = 0.3 m^3/s, lengths = [800, 1200], diameters = [0.3, 0.25] s "
                  "and C factors = [120, 110]."),
            R"(Q="0.3 m^3/s" L=[800,1200] C=[120,110] | the list of D is written in a unit that is not the one it is counted in | unread 1)");
  // Square feet to square metres (0.3048^2 = 0.09290304 m^2 a square foot;
  // CPython: [x * 0.09290304 for x in (120, 185, 240)]).
  const std::string areas = bound("earthwork_volume_end_areas",
                                  "areas = [120, 185, 240] ft^2 and d = 20 m. What is the volume by average end areas?");
  // Only the list is searched for, so the rest of the reading may change freely. The digits are
  // those of the double products, for example 120 * 0.09290304, so another way of multiplying
  // could alter the last digit and fail this.
  EXPECT_NE(areas.find("areas=[11.148364800000001,17.187062400000002,22.296729600000003]"), std::string::npos) << areas;
  // The unit a meaning counts a list in keeps its case: Mg/m^3 is no mg/m^3
  // (1620 kg/m^3 is 1.62 Mg/m^3, 1.71 g/cm^3 is 1.71 Mg/m^3).
  const std::string densities = bound("proctor_compaction_optimum",
                                      "Proctor compaction with water contents [8, 10, 12] and dry densities "
                                      "[1620, 1710, 1750] kg/m^3.");
  // From kg/m^3 to Mg/m^3 is a division by 1000. Were the unit's case lost, Mg would be taken for
  // mg and the factor would be wrong by many powers of ten.
  EXPECT_NE(densities.find("rho_d=[1.62,1.71,1.75]"), std::string::npos) << densities;
  const std::string in_grams = bound("proctor_compaction_optimum",
                                     "Proctor compaction with water contents [8, 10, 12] and dry densities 1.62, 1.71 "
                                     "and 1.75 g/cm3.");
  // The same densities, now without brackets and with the unit typed as g/cm3, must give the
  // identical list, since the two units are equal in size and the numbers pass through unchanged.
  EXPECT_NE(in_grams.find("rho_d=[1.62,1.71,1.75]"), std::string::npos) << in_grams;
}

} // namespace
