//===- answer_facts_test.cpp - Tests of the answer facts that figures read --===//

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/figures/answer_facts.h"

namespace zu::figures {
namespace {

// A text that does not parse is reported as a failure but does not end the test: the value falls
// back to a default JsonValue, so the remaining rows of a table still run.
EngineValue json_of(const std::string& text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return EngineValue(r.ok() ? r.value() : JsonValue());
}

// Builds the list 1 to n, so numbers_json(3) is [1,2,3]. The rows use it to test list lengths on
// both sides of a limit.
std::string numbers_json(int n) {
  std::string s = "[";
  for (int i = 1; i <= n; ++i) s += (i > 1 ? "," : "") + std::to_string(i);
  return s + "]";
}

TEST(FigureAnswerFacts, EntryLabelTable) {
  // A label of nullopt means that the entry gets no label at all, as for an empty list, a list
  // with a word in it, or a number without a finite double.
  struct Case {
    const char* name;
    const char* unit;
    std::string json;
    std::optional<std::string> label;
  } cases[] = {
      {"q", "m^3/s", "0.5", "q = 0.5 m^3/s"},
      {"q", "1", "0.5", "q = 0.5"},
      // As the answer card writes them: a whole number with its digits, a
      // float in six digits, or more where two items would read alike.
      {"q", "", "123456", "q = 123456"},
      {"q", "", "123456.7", "q = 123457"},
      {"v", "m", "[100.0, 100.0000015]", "v = [100, 100.000001] m"},
      {"v", "m", numbers_json(6), "v = [1, 2, 3, 4, ...] m"},
      {"v", "m", numbers_json(4), "v = [1, 2, 3, 4] m"},
      {"v", "m", numbers_json(401), std::nullopt},
      {"v", "m", "[]", std::nullopt},
      {"v", "m", "[1,\"a\"]", std::nullopt},
      {"s", "", "\"ok\"", "s = ok"},
      {"b", "", "false", "b = no"},
      {"z", "V", R"({"re":3,"im":4})", "z = 3 + 4i"},
      {"x", "m", "1e400", std::nullopt},
      {"n", "", "null", std::nullopt},
      {"s", "", "\"" + std::string(49, 'w') + "\"", std::nullopt},
  };
  // In six digits 100.0 and 100.0000015 would both read 100, and eight digits still do not part
  // them, so the second is written with nine. A list of four is shown whole, one of six stops
  // after four with "...", and one of 401 gets no label.
  for (const Case& c : cases) {
    const OutputEntry e{c.name, c.unit, "", json_of(c.json)};
    // The entry is handed over as a list of one, so no other output can influence its label.
    EXPECT_EQ(entry_label(std::span<const OutputEntry>(&e, 1), e), c.label) << c.json;
  }
}

// The meanings a model writes for whoever enters a value, as a figure
// writes them: the notes on how to write it, what a blank gives, its sign,
// order, count and range go; its words, descriptive brackets and unit stay.
TEST(FigureAnswerFacts, FigureWordsDropEntryNotes) {
  // Each pair is a meaning and the words expected from it. A bracket can lose just a part:
  // "(m^2/s, positive toward x = L)" becomes "(m^2/s)". A comma alone is no sign of a note, as
  // "(Darcy velocity, m/s)" stays whole.
  const std::pair<const char*, const char*> rows[] = {
      {"acceptable risk of exceedance (fraction, or % in a question)", "acceptable risk of exceedance"},
      {"entering grade (fraction, or %)", "entering grade"},
      {"discharge coefficient (stated, e.g. 0.62)", "discharge coefficient"},
      {"bearing capacity factor Nc (stated)", "bearing capacity factor Nc"},
      {"footing shape: strip, square or circular (default strip)", "footing shape: strip, square or circular"},
      {"number of end contractions (0, 1 or 2; default 0)", "number of end contractions"},
      {"aquifer thickness (optional)", "aquifer thickness"},
      {"pumping rates in m^3/day (negative for injection)", "pumping rates in m^3/day"},
      {"flow in each pipe, positive from its first to its second node (m^3/s)", "flow in each pipe (m^3/s)"},
      {"flow per unit width at x = 0 (m^2/s, positive toward x = L)", "flow per unit width at x = 0 (m^2/s)"},
      {"distance from section 1 to section 2, positive downstream (m)", "distance from section 1 to section 2 (m)"},
      {"position of the groundwater divide (m); outside 0..L means no divide", "position of the groundwater divide (m)"},
      {"pipe diameters in mm (in pipe order)", "pipe diameters in mm"},
      {"pipe lengths in m (three)", "pipe lengths in m"},
      {"design life or period (whole years)", "design life or period"},
      {"annual maxima (any unit; the ranking keeps it)", "annual maxima"},
      {"runoff coefficient (0 to 1)", "runoff coefficient"},
      {"curve number (30 to 100)", "curve number"},
      {"demand at nodes 1..N in m^3/s (node 1, the source, takes 0)", "demand at nodes 1..N in m^3/s"},
      {"staff readings in m, in reading order", "staff readings in m"},
      {"simulated values, same unit and order", "simulated values"},
      // Words and brackets that describe the quantity stay.
      {"specific discharge (Darcy velocity, m/s)", "specific discharge (Darcy velocity, m/s)"},
      {"final (constant) infiltration capacity", "final (constant) infiltration capacity"},
      {"flow regime: subcritical, critical or supercritical", "flow regime: subcritical, critical or supercritical"},
      {"layer thicknesses in m, from the surface down", "layer thicknesses in m, from the surface down"},
      {"unit-hydrograph ordinates (m^3/s per cm)", "unit-hydrograph ordinates (m^3/s per cm)"},
      {"bearing capacity factor Ngamma (Vesic)", "bearing capacity factor Ngamma (Vesic)"},
      {"Horton decay constant", "Horton decay constant"},
      {"", ""},
  };
  for (const auto& [meaning, want] : rows) EXPECT_EQ(figure_words(meaning), want) << meaning;
}

TEST(FigureAnswerFacts, ChoiceWordTable) {
  // The limit lies between 48 and 49 characters; a longer text gives no word at all instead of a
  // shortened one.
  EXPECT_EQ(choice_word(json_of("\"" + std::string(48, 'a') + "\"")), std::string(48, 'a'));
  EXPECT_EQ(choice_word(json_of("\"" + std::string(49, 'a') + "\"")), std::nullopt);
  // 48 two-byte characters are 48 characters, not 96.
  std::string omegas;
  for (int i = 0; i < 48; ++i) omegas += "\xce\xa9";
  EXPECT_EQ(choice_word(json_of("\"" + omegas + "\"")), omegas);
  // An empty string counts as no word, so a caller never gets an empty label from it.
  EXPECT_EQ(choice_word(json_of("\"\"")), std::nullopt);
  EXPECT_EQ(choice_word(json_of("false")), "no");
  EXPECT_EQ(choice_word(json_of("true")), "yes");
  EXPECT_EQ(choice_word(json_of("1")), std::nullopt);
  // The word is held here as engine text, not as a JSON string, and gives nothing, although the
  // same letters in JSON would be accepted.
  EXPECT_EQ(choice_word(EngineValue::text("word")), std::nullopt);
}

TEST(FigureAnswerFacts, PlottedValueAndValueLabel) {
  const std::vector<OutputEntry> entries = {
      {"h", "m", "the head loss", json_of("[1.5, 2.5, 3.5]")},
      {"q", "1", "", json_of("2")},
      {"long", "Pa", std::string(60, 'p'), json_of("1")},
  };
  // The index counts from 0, so 2 picks the third item, 3.5, and 3 is already past the end. A list
  // without an index has no single value to plot, while the scalar q needs none.
  EXPECT_EQ(plotted_value(entries, {"h", 2}), 3.5);
  EXPECT_EQ(plotted_value(entries, {"h", 3}), std::nullopt);
  EXPECT_EQ(plotted_value(entries, {"h", std::nullopt}), std::nullopt);
  EXPECT_EQ(plotted_value(entries, {"q", std::nullopt}), 2.0);
  EXPECT_EQ(plotted_value(entries, {"missing", std::nullopt}), std::nullopt);
  // Labels count from 1, so index 2 is written as "entry 3".
  EXPECT_EQ(value_label(entries, {"h", 2}), "The head loss, entry 3 (m)");
  // With no meaning the name stands in, capitalised, and the unit "1" is not written.
  EXPECT_EQ(value_label(entries, {"q", std::nullopt}), "Q");
  // The meaning of 60 letters is cut to 45 and closed with three dots, which makes 48 characters;
  // the unit is added after that and does not count towards the cut.
  EXPECT_EQ(value_label(entries, {"long", std::nullopt}), "P" + std::string(44, 'p') + "... (Pa)");
  // A name that matches no output still gets a label, built from the name and the index, without a
  // unit.
  EXPECT_EQ(value_label(entries, {"none", 0}), "None, entry 1");
}

// Meanings that already close with their unit get it once, at the very end.
TEST(FigureAnswerFacts, ValueLabelWritesTheUnitOnce) {
  const std::vector<OutputEntry> entries = {
      {"Q", "m^3/s", "discharge (m^3/s)", json_of("1")},
      {"h", "m", "head along the pipes (m)", json_of("[1, 2]")},
      {"s", "Pa", "stress (kPa)", json_of("1")},
      {"w", "m", "width (m) of the strip, measured across the footing (m)", json_of("1")},
  };
  EXPECT_EQ(value_label(entries, {"Q", std::nullopt}), "Discharge (m^3/s)");
  // The entry number goes between the meaning and the unit, so the closing "(m)" has to come off
  // first and be written again at the end.
  EXPECT_EQ(value_label(entries, {"h", 1}), "Head along the pipes, entry 2 (m)");
  // kPa is not the output's unit Pa, so the bracket is kept as part of the meaning and the unit
  // follows it.
  EXPECT_EQ(value_label(entries, {"s", std::nullopt}), "Stress (kPa) (Pa)");
  // Just the closing "(m)" is taken off; the one inside the text stays. The cut ends on a whole
  // word after 39 characters, whereas the unbroken run of letters in the test above is cut at 45.
  EXPECT_EQ(value_label(entries, {"w", std::nullopt}),
            "Width (m) of the strip, measured across... (m)");
}

TEST(FigureAnswerFacts, TextShapers) {
  const std::vector<std::string> names = {"a", "b", "c"};
  const std::vector<std::optional<double>> values = {1.23456, std::nullopt};
  // Three names but two values: the lines stop with the shorter list and c gets none. 1.23456 is
  // rounded to four digits, and a missing value reads "no answer".
  EXPECT_EQ(answer_lines(names, values), (std::vector<std::string>{"a: 1.235", "b: no answer"}));
  // One letter may become two (sharp s gives "SS"), and U+01C6 becomes the full capital U+01C4,
  // not the title-case form. The literal before "a" is split because "a" is a hex digit and would
  // otherwise be read into the escape.
  struct Case {
    const char* in;
    const char* cap;
  } caps[] = {{"flow rate", "Flow rate"}, {"", ""}, {"\xc3\x9f" "a", "SSa"}, {"\xc7\x86x", "\xc7\x84x"},
              {"\xce\xb1\xce\xb2", "\xce\x91\xce\xb2"}, {"1st", "1st"}};
  for (const Case& c : caps) EXPECT_EQ(capitalise_first(c.in), c.cap) << c.in;
  // Takes off the last bracket group that follows a space, so "a (b) (c)" keeps "(b)". A bracket
  // joined to its word, as in "f(x)", is not taken for a unit.
  struct Strip {
    const char* in;
    const char* out;
  } strips[] = {{"Flow (m^3/s)", "Flow"}, {"a (b) (c)", "a (b)"}, {"f(x)", "f(x)"}, {" (m)", ""}, {"plain", "plain"}};
  for (const Strip& s : strips) EXPECT_EQ(strip_unit(s.in), s.out) << s.in;
}

TEST(FigureAnswerFacts, RecordDefaults) {
  const InputSpec spec;
  EXPECT_EQ(spec.type, "number");
  const SweepVariable v;
  EXPECT_EQ(v.element, 0);
  // The flags are joined with "or", so one that defaults to true is enough to fail the check.
  EXPECT_FALSE(v.symmetric || v.log || v.walk);
}

} // namespace
} // namespace zu::figures

namespace zu::figures {
namespace {

TEST(FigureAnswerFacts, LowerFirstWordTable) {
  // The first word is lowered when a capital is followed by small letters alone. Abbreviations,
  // single letters and words with a digit, such as "NPSH", "Q" and "Ab1", stay as they are, and
  // leading blanks are kept.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Flow rate", "flow rate"}, {"NPSH margin", "NPSH margin"}, {"Q", "Q"},
               {"pH value", "pH value"},   {"  Head loss", "  head loss"}, {"", ""},
               {"\xce\xa9mega x", "\xcf\x89mega x"}, {"Ab1 c", "Ab1 c"}};
  for (const Case& c : cases) EXPECT_EQ(lower_first_word(c.in), c.out) << c.in;
}

TEST(FigureAnswerFacts, LowercaseFirstTable) {
  // Unlike lower_first_word, this lowers the first character without looking at the rest, so
  // "NPSH" becomes "nPSH".
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Velocity", "velocity"}, {"Cross-section shape", "cross-section shape"}, {"NPSH", "nPSH"},
               {"", ""},                 {"\xce\xa9mega", "\xcf\x89mega"},           {"1st", "1st"}};
  for (const Case& c : cases) EXPECT_EQ(lowercase_first(c.in), c.out) << c.in;
}

TEST(FigureAnswerFacts, SetSweepValueTable) {
  const std::vector<GivenInput> in = {{"b", EngineValue::text("1 m")}, {"k", EngineValue::int_value(2)},
                                      {"v", EngineValue::text("1, 2, 3")}, {"s", EngineValue::text("x")}};
  // Finds an input by name and returns its text. The "?" for a missing name makes the comparison
  // fail with something readable.
  auto text_of = [](const std::vector<GivenInput>& g, const char* name) {
    for (const auto& [n, v] : g)
      if (n == name) return v.as_text();
    return std::string("?");
  };
  SweepVariable num;
  num.input_name = "b";
  num.unit = "m";
  // The new value replaces the whole entry and is written as a float with its unit, "2.0 m".
  EXPECT_EQ(text_of(set_sweep_value(in, num, 2.0), "b"), "2.0 m");
  SweepVariable integer;
  integer.input_name = "k";
  integer.integer = true;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would give
  // 2 and -2. The input k held an integer and holds a text afterwards.
  EXPECT_EQ(text_of(set_sweep_value(in, integer, 2.5), "k"), "3");
  EXPECT_EQ(text_of(set_sweep_value(in, integer, -2.5), "k"), "-3");
  SweepVariable vec;
  vec.input_name = "v";
  vec.element = 1;
  vec.flat_index = 1;
  // The list is written afresh from these numbers with the one at flat_index replaced, which is
  // why 1 and 3 come out as "1.0" and "3.0".
  vec.whole = {1, 2, 3};
  EXPECT_EQ(text_of(set_sweep_value(in, vec, 5), "v"), "1.0, 5.0, 3.0");
  SweepVariable mat = vec;
  mat.matrix = true;
  mat.columns = 2;
  mat.whole = {1, 2, 3, 4};
  // Cells are counted row by row: with two columns, index 3 is row 1, column 1, both from 0, so
  // the 4 becomes 9. The element copied from vec is still 1 and does not decide the place.
  mat.flat_index = 3;
  EXPECT_EQ(text_of(set_sweep_value(in, mat, 9), "v"), "1.0 2.0; 3.0 9.0");
  SweepVariable inside;
  inside.input_name = "s";
  inside.holding_text = "take 12 steps";
  // The span is half open: characters 5 and 6 of "take 12 steps" are the "12". The value 13.4 goes
  // in as 13 and the words around it are kept.
  inside.span = {5, 7};
  EXPECT_EQ(text_of(set_sweep_value(in, inside, 13.4), "s"), "take 13 steps");
  // Every other input is an exact copy.
  const auto out = set_sweep_value(in, inside, 13.4);
  // Input k is compared as a whole value, so it must still be an integer and not a text that reads
  // the same.
  EXPECT_EQ(out[1].second, in[1].second);
}

TEST(FigureAnswerFacts, SweepVarAllowed) {
  const std::vector<std::string> nodes = {"1", "2", "3"};
  std::vector<InputSpec> specs(2);
  specs[0].symbol = "start";
  specs[1].symbol = "label";
  specs[1].type = "text";
  SweepVariable v;
  v.input_name = "start";
  v.entered = 2;
  // The entered 2 is also the name of a node, so a number input holding it may not be swept. 2.5
  // and 7 name no node and may.
  EXPECT_FALSE(sweep_var_allowed(nodes, specs, v));
  v.entered = 2.5;
  EXPECT_TRUE(sweep_var_allowed(nodes, specs, v));
  v.entered = 7;
  EXPECT_TRUE(sweep_var_allowed(nodes, specs, v));
  v.entered = 2;
  v.input_name = "label";
  // The value is 2 again, but the input is declared as text, so the match with a node does not
  // count. An input without a spec is allowed as well.
  EXPECT_TRUE(sweep_var_allowed(nodes, specs, v));
  v.input_name = "undeclared";
  EXPECT_TRUE(sweep_var_allowed(nodes, specs, v));
}

} // namespace
} // namespace zu::figures

namespace zu::figures {
namespace {

TEST(FigureAnswerFacts, OutputsAndInputSpecsFromTheModel) {
  Model model;
  QuantityKind length;
  length.name = "length";
  // The input d names the kind "length" and no unit of its own, so the "m" expected in its spec
  // has to come from here.
  length.unit = "m";
  model.kinds["length"] = length;
  Capability cap;
  cap.key = "pipe_flow";
  CapabilityInput d;
  d.symbol = "d";
  d.kind = "length";
  // An empty type must come out as "number" in the spec.
  d.type = "";
  d.min = Bound{0.01, "0.01"};
  cap.inputs.push_back(d);
  CapabilityInput flag;
  flag.symbol = "full";
  // No kind called "number" is registered in the model, so this input ends up with an empty unit.
  flag.kind = "number";
  flag.type = "boolean";
  // For a boolean input the declared choices are replaced by "true" and "false", whatever the
  // model wrote.
  flag.choices = {"yes", "no"};
  flag.required = false;
  cap.inputs.push_back(flag);
  CapabilityOutput q;
  q.symbol = "Q";
  q.meaning = "the flow rate";
  cap.outputs.push_back(q);
  model.procedures.push_back(cap);
  Relation rel;
  rel.key = "ohm";
  RelationSymbol v;
  v.name = "V";
  v.desc = "the voltage";
  rel.symbols.push_back(v);
  model.relations.push_back(rel);

  const auto specs = capability_input_specs(model, "pipe_flow");
  ASSERT_EQ(specs.size(), 2u);
  EXPECT_EQ(specs[0].type, "number");
  EXPECT_EQ(specs[0].unit, "m");
  EXPECT_EQ(specs[0].minimum, 0.01);
  EXPECT_EQ(specs[1].unit, "");
  EXPECT_EQ(specs[1].choices, (std::vector<std::string>{"true", "false"}));
  EXPECT_FALSE(specs[1].required);
  // "ohm" is the key of a relation, not of a procedure, so there are no input specs to give.
  EXPECT_TRUE(capability_input_specs(model, "ohm").empty());

  Answer a;
  a.outcome = Outcome::Solved;
  // The capability declares Q but not note. Both values are still listed, in the answer's order,
  // and note gets an empty meaning.
  a.values = {{"Q", json_of("0.5"), "m^3/s"}, {"note", json_of("\"ok\""), ""}};
  const auto outs = answer_outputs(model, "pipe_flow", a);
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_EQ(outs[0].meaning, "the flow rate");
  EXPECT_EQ(outs[1].meaning, "");
  EXPECT_EQ(entry_label(outs, outs[0]), "Q = 0.5 m^3/s");

  Answer r;
  r.outcome = Outcome::Solved;
  r.value = 12.0;
  // A relation's answer carries one value with its target and unit. The target picks the symbol
  // whose desc becomes the meaning; here symbol and unit are both written "V".
  r.target = "V";
  r.unit = "V";
  const auto rel_outs = answer_outputs(model, "ohm", r);
  ASSERT_EQ(rel_outs.size(), 1u);
  EXPECT_EQ(rel_outs[0].meaning, "the voltage");
  EXPECT_EQ(entry_label(rel_outs, rel_outs[0]), "V = 12 V");
  // The outcome still says Solved, but without a value there is nothing to list.
  r.value.reset();
  EXPECT_TRUE(answer_outputs(model, "ohm", r).empty());
}

// A meaning's closing bracket group comes off when it names the unit, in
// any spelling, so that a label writes the unit once.
TEST(AnswerFacts, UnitGroupTakenOffInAnySpelling) {
  struct Case {
    const char* meaning;
    const char* unit;
    const char* kept;
  };
  // Units are compared by what they mean, so "(m^(1/2)/s)" and "(m**3/s)" match m^0.5/s and m^3/s.
  // "(m)" alone stays, since taking it off would leave no meaning, and in "Rate (t (days))" the
  // closing group is the outer one, "t (days)", which is not the unit.
  const Case cases[] = {
      {"Chezy coefficient (m^(1/2)/s)", "m^0.5/s", "Chezy coefficient"},
      {"Chezy coefficient (m^0.5/s)", "m^0.5/s", "Chezy coefficient"},
      {"Flow (m**3/s)", "m^3/s", "Flow"},
      {"Ordinates (m^3/s per cm)", "m^3/s", "Ordinates (m^3/s per cm)"},
      {"Head (upstream)", "m", "Head (upstream)"},
      {"Depth", "m", "Depth"},
      {"(m)", "m", "(m)"},
      {"Count (1)", "1", "Count (1)"},
      {"Rate (t (days))", "days", "Rate (t (days))"},
  };
  for (const Case& c : cases) EXPECT_EQ(without_unit_group(c.meaning, c.unit), c.kept) << c.meaning;
}

} // namespace
} // namespace zu::figures
