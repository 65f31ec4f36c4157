//===- figure_record_test.cpp - Tests of the figure record and its answer readings --===//

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/solve_model.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/engine/quantity_messages.h"
#include "zu/engine/units.h"
#include "zu/figures/figure.h"
#include "zu/figures/figure_numbers.h"

namespace zu::figures {
namespace {

using testing::parse_svg;

// Turns a JSON literal into an engine value for the tables below. A literal that does not parse is
// reported with its text through EXPECT_TRUE, since a fatal ASSERT cannot stand in a function that
// returns a value.
EngineValue json_of(const char* text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  // The value is read only after a good parse; otherwise a default JsonValue stands in, so the
  // test goes on and reports its other rows too.
  return EngineValue(r.ok() ? r.value() : JsonValue());
}

// Which values have a text of their own: a text, an integer, a float, and a JSON string or
// boolean. A JSON null, number, list or object has none, so the integer -12 gives "-12" while a
// JSON 3 gives nothing.
TEST(FigureRecord, EngineValueTextTable) {
  struct Case {
    EngineValue v;
    // An expected nullopt means no text at all, which is not the same as an empty text.
    std::optional<std::string> text;
  } cases[] = {
      {EngineValue::text("2.5 m"), "2.5 m"},
      {EngineValue::int_value(-12), "-12"},
      {EngineValue::float_value(1.0), "1.0"},
      {EngineValue::float_value(1e-5), "1e-05"},
      {EngineValue::float_value(1e16), "1e+16"},
      {json_of("\"word\""), "word"},
      {json_of("true"), "true"},
      {json_of("null"), std::nullopt},
      {json_of("3"), std::nullopt},
      {json_of("[1]"), std::nullopt},
      {json_of("{}"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine_value_text(c.v), c.text);
}

TEST(FigureRecord, InputsCaption) {
  // Without inputs the sentence is empty. With inputs it starts with a space, so it can be
  // appended straight after another sentence.
  EXPECT_EQ(inputs_caption({}), "");
  const std::vector<GivenInput> one = {{"b", EngineValue::text("2.5 m")}};
  EXPECT_EQ(inputs_caption(one), " Your inputs: b = 2.5 m.");
  std::vector<GivenInput> ten;
  // Ten inputs go in and eight come out: x8 and x9 are dropped, with no sign in the sentence that
  // more were given.
  for (int i = 0; i < 10; ++i) ten.emplace_back("x" + std::to_string(i), EngineValue::int_value(i));
  EXPECT_EQ(inputs_caption(ten),
            " Your inputs: x0 = 0, x1 = 1, x2 = 2, x3 = 3, x4 = 4, x5 = 5, x6 = 6, x7 = 7.");
  const std::vector<GivenInput> odd = {{"v", json_of("[1,2]")}, {"t", EngineValue::text(std::string(40, 'a'))}};
  // The 40 letters are cut to 25 and get three dots; the fourth dot is the sentence's own full
  // stop. A list is named by a placeholder instead of being written out.
  EXPECT_EQ(inputs_caption(odd), " Your inputs: v = (list), t = " + std::string(25, 'a') + "....");
  // With the model: a number given as a number with its input's unit, by
  // the figure's rule; a text as typed, each number in it as typed.
  const Model m = solve_test::test_model();
  // Four significant digits turn 7.99999 into 8 and 20000.0 into 2e+04. Q shows that a JSON number
  // is written here although it has no engine value text, and r that an input may come out without
  // a unit.
  const std::vector<GivenInput> given = {{"x", EngineValue::float_value(7.99999)},
                                         {"Q", json_of("20000.0")},
                                         {"r", EngineValue::float_value(0.25)},
                                         {"b", EngineValue::text("45, 45.0000045 cm")}};
  EXPECT_EQ(inputs_caption(given, &m, "probe"), " Your inputs: x = 8 m, Q = 2e+04 m^3/s, r = 0.25, b = 45, 45.0000045 cm.");
  std::string title, body, caption;
  {
    // The marks object must be alive while the numbers are put into the caption; the rewrite
    // follows after its scope has closed.
    const NumberMarks marks;
    // By four digits alone the last number would read 45, which is the other item of b's list. The
    // typed text inside b gives it 45.0000045 instead.
    caption = inputs_caption(given, &m, "probe") + " your b = " + figure_number(45.0000045);
  }
  // The array holds pointers in the order title, caption, body, so the second rewrite below works
  // on whatever the caption holds by then.
  std::string* const texts[] = {&title, &caption, &body};
  (void)write_figure_numbers(texts);
  EXPECT_EQ(caption, " Your inputs: x = 8 m, Q = 2e+04 m^3/s, r = 0.25, b = 45, 45.0000045 cm. your b = 45.0000045");
  // A unit's numbers are the unit's: "m^3/s" beside a b typed "3.0", and a
  // tick of 3 keeps its own text.
  const std::vector<GivenInput> typed = {{"Q", EngineValue::text("20 m^3/s")}, {"b", EngineValue::text("3.0 m")}};
  {
    const NumberMarks marks;
    caption = inputs_caption(typed) + " ticks " + kept_figure_number(3, "3") + ", " + kept_figure_number(4, "4");
  }
  (void)write_figure_numbers(texts);
  EXPECT_EQ(caption, " Your inputs: Q = 20 m^3/s, b = 3.0 m. ticks 3, 4");
}

// Three readers of an answer's fields: one number, a list of numbers, and a display text. Each
// gives nothing for a field it cannot read, and the fields are chosen to separate the three.
TEST(FigureRecord, ReadingTheAnswer) {
  Answer a;
  a.outcome = Outcome::Solved;
  a.solved_for = "q";
  // The primary value 2.0 belongs to q, which the list below also holds as the string "1.5".
  // Reading q as a number gives nothing, so the primary value does not stand in for a listed field
  // of the wrong type.
  a.value = 2.0;
  a.values = {{"q", json_of("\"1.5\""), "m^3/s"},
              {"h", json_of("0.25"), "m"},
              {"list", json_of("[1, 2.5, 3]"), "m"},
              {"bad", json_of("[1, \"x\"]"), ""},
              {"empty", json_of("[]"), ""},
              {"ok", json_of("true"), ""},
              {"pi", json_of("3.14159265"), ""},
              {"arr", json_of("[1, 2]"), ""},
              {"nul", json_of("null"), ""},
              {"big", json_of("1e400"), ""}};
  EXPECT_EQ(answer_number(a, "q"), std::nullopt);  // only JSON numbers count
  EXPECT_EQ(answer_number(a, "h"), 0.25);
  EXPECT_EQ(answer_number(a, "missing"), std::nullopt);
  // 1e400 is valid JSON but exceeds the range of a double, so it has neither a number nor, further
  // down, a text.
  EXPECT_EQ(answer_number(a, "big"), std::nullopt);
  EXPECT_EQ(answer_number_list(a.values, "list"), (std::vector<double>{1, 2.5, 3}));
  // One item that is no number rejects the whole list. An empty list and a single number count as
  // no list either.
  EXPECT_EQ(answer_number_list(a.values, "bad"), std::nullopt);
  EXPECT_EQ(answer_number_list(a.values, "empty"), std::nullopt);
  EXPECT_EQ(answer_number_list(a.values, "h"), std::nullopt);
  // Display texts differ from engine value texts: true reads "yes" here and "true" there. Numbers
  // get six significant digits, lists compact JSON, and strings lose their quotes.
  EXPECT_EQ(answer_field_text(a.values, "ok"), "yes");
  EXPECT_EQ(answer_field_text(a.values, "pi"), "3.14159");
  EXPECT_EQ(answer_field_text(a.values, "arr"), "[1,2]");
  EXPECT_EQ(answer_field_text(a.values, "nul"), std::nullopt);
  EXPECT_EQ(answer_field_text(a.values, "big"), std::nullopt);
  EXPECT_EQ(answer_field_text(a.values, "q"), "1.5");

  Answer r;  // no values list: the primary value under its name
  r.outcome = Outcome::Solved;
  r.target = "x";
  r.value = 4.0;
  EXPECT_EQ(answer_number(r, "x"), 4.0);
  // The primary value answers only to its own name; another name does not fall back to it.
  EXPECT_EQ(answer_number(r, "y"), std::nullopt);

  // The name a is given twice, first finite and then NaN, and still counts as finite. A name that
  // is not in the list does not.
  const std::vector<SiInput> si = {{"a", 1.0}, {"b", std::nan("")}, {"a", std::nan("")}};
  EXPECT_TRUE(named_number_is_finite(si, "a"));
  EXPECT_FALSE(named_number_is_finite(si, "b"));
  EXPECT_FALSE(named_number_is_finite(si, "c"));
}

TEST(FigureRecord, FinishModelFigure) {
  Answer a;
  a.outcome = Outcome::Solved;
  // Six significant digits, so that the card's form 1.23456 and the four-digit form 1.235 can be
  // told apart in the captions below.
  a.value = 1.23456;
  a.solved_for = "Q";
  a.unit = "m^3/s";
  FigureContext ctx;
  ctx.key = "manning_flow";
  // The context points at the answer, so the later changes to its unit, target and value reach the
  // following calls without rebuilding the context.
  ctx.answer = &a;
  ctx.inputs = {{"n", EngineValue::float_value(0.013)}};
  // The title holds angle brackets on purpose: written unescaped, "<section>" would open an
  // element that is never closed and the parse below would fail. CLIPID is a placeholder that the
  // figure's own id ending in "-k" replaces.
  const Figure f = finish_model_figure(ctx, "section", "Cross <section>", 412.5, "The channel.",
                                       "<clipPath id=\"CLIPID\"/><path class=\"zup-k\" d=\"M1.0,1.0 L2.0,2.0\"/>");
  EXPECT_EQ(f.slug, "manning-flow-section");
  EXPECT_EQ(f.kind, "section");
  // The answer's value as its card writes it.
  EXPECT_EQ(f.caption, "The channel. In SI units: Q = 1.23456 m^3/s. Your inputs: n = 0.013.");
  const auto facts = parse_svg(f.svg);
  ASSERT_TRUE(facts.well_formed);
  EXPECT_TRUE(facts.unknown_classes.empty());
  EXPECT_EQ(facts.ids, (std::set<std::string>{"zum-manning-flow-section-t", "zum-manning-flow-section-d",
                                              "zum-manning-flow-section-k"}));
  // The fractional height 412.5 is written as the whole number 413.
  EXPECT_NE(f.svg.find("height=\"413\""), std::string::npos);

  // The value already in the alt text as the card writes it: no SI
  // sentence; in four digits, the sentence; unit "1": no unit.
  EXPECT_EQ(finish_model_figure(ctx, "k", "", 300, "Q is 1.23456.", "").caption,
            "Q is 1.23456. Your inputs: n = 0.013.");
  EXPECT_EQ(finish_model_figure(ctx, "k", "", 300, "Q is 1.235.", "").caption,
            "Q is 1.235. In SI units: Q = 1.23456 m^3/s. Your inputs: n = 0.013.");
  a.unit = "1";
  EXPECT_EQ(finish_model_figure(ctx, "k", "", 300, "", "").caption,
            " In SI units: Q = 1.23456. Your inputs: n = 0.013.");
  // A target with a non-finite value: no sentence, even with a solved_for.
  a.target = "Q";
  a.value = std::nan("");
  EXPECT_EQ(finish_model_figure(ctx, "k", "", 300, "", "").caption, " Your inputs: n = 0.013.");
}

TEST(FigureRecord, PushFigureKeepsFourGenericFigures) {
  std::vector<Figure> figs;
  // A missing draft adds nothing, so a caller can pass on the result of a builder that drew no
  // figure.
  push_figure(" Your inputs: a = 1.", "pipe-flow", figs, "curve", std::nullopt, {});
  EXPECT_TRUE(figs.empty());
  // Five drafts are pushed and the fifth is dropped without an error; the first four stay in
  // order.
  for (int i = 0; i < 5; ++i)
    push_figure(" Your inputs: a = 1.", "pipe-flow", figs, "curve",
                FigureDraft{"Flow & head", "<rect class=\"zup-b\" x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>",
                            "Caption " + std::to_string(i) + "."},
                {});
  // Fatal, because the loop below indexes four figures.
  ASSERT_EQ(figs.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(figs[i].slug, "pipe-flow-live-" + std::to_string(i + 1));
    EXPECT_EQ(figs[i].caption, "Caption " + std::to_string(i) + ". Your inputs: a = 1.");
    const auto facts = parse_svg(figs[i].svg);
    ASSERT_TRUE(facts.well_formed);
    // The ids carry the figure's number, so two figures of the same key in one list do not share
    // an id.
    EXPECT_TRUE(facts.ids.count("zur-pipe-flow-" + std::to_string(i + 1) + "-t"));
  }
  // The list as JSON: keys in order, every text a JSON string.
  const std::string json = figures_json(figs);
  JsonRead r = json_parse(json);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.value().items().size(), 4u);
  const auto& m = r.value().items()[0].members();
  ASSERT_EQ(m.size(), 5u);
  const char* keys[] = {"slug", "kind", "title", "svg", "caption"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m[i].key, keys[i]);
  // The SVG is full of double quotes, so getting it back unchanged shows that the writer escapes
  // it properly.
  EXPECT_EQ(r.value().items()[3].find("svg")->as_string(), figs[3].svg);
  EXPECT_EQ(figures_json({}), "[]");
}

} // namespace
} // namespace zu::figures

namespace zu::figures {
namespace {

TEST(FigureRecord, TypedInputsThroughTheDeclaration) {
  Model model;
  Capability cap;
  cap.key = "mix";
  // Adds an input to the capability, which is captured by reference. The kind is "number"
  // throughout, so only the declared type and the choices differ.
  auto add = [&](const char* symbol, const char* type, std::vector<std::string> choices = {}) {
    CapabilityInput in;
    in.symbol = symbol;
    in.kind = "number";
    in.type = type;
    in.choices = std::move(choices);
    cap.inputs.push_back(in);
  };
  add("n", "integer");
  add("v", "vector");
  add("c", "choice", {"steel", "concrete"});
  add("flag", "boolean");
  // This stores a copy, so the inputs must all be added before it.
  model.procedures.push_back(cap);
  FigureContext ctx;
  ctx.model = &model;
  ctx.key = "mix";
  ctx.inputs = {{"n", EngineValue::int_value(3)},
                {"v", EngineValue::text("1, 2.5, 4")},
                {"c", EngineValue::text("steel")},
                {"flag", EngineValue::text("yes")},
                {"undeclared", EngineValue::text("1")}};
  // An integer reads as a list of one and a vector's text splits at its commas, while a choice has
  // no numbers. Only the choice has a text: "yes" given for a boolean has none, nor has an input
  // that is given but not declared.
  EXPECT_EQ(number_list_input(ctx, "n"), (std::vector<double>{3.0}));
  EXPECT_EQ(number_list_input(ctx, "v"), (std::vector<double>{1, 2.5, 4}));
  EXPECT_EQ(number_list_input(ctx, "c"), std::nullopt);
  EXPECT_EQ(text_input(ctx, "c"), "steel");
  EXPECT_EQ(text_input(ctx, "flag"), std::nullopt);
  EXPECT_EQ(text_input(ctx, "undeclared"), std::nullopt);
  EXPECT_EQ(typed_input(ctx, "missing"), std::nullopt);
  ctx.inputs[1].second = EngineValue::text("1, x");
  EXPECT_EQ(number_list_input(ctx, "v"), std::nullopt);  // a coercion error gives nothing
  // No capability has this key, so n has no declaration and gives nothing although it is still
  // among the inputs.
  ctx.key = "other";
  EXPECT_EQ(number_list_input(ctx, "n"), std::nullopt);
}

// A number input reads as the solve reads it: a quantity in the kind's unit
// (a bare number already in it) converted to SI, a plain number unconverted;
// what the solve would refuse gives nothing.
TEST(FigureRecord, NumberInputsReadAsTheSolveReadsThem) {
  Model model;
  QuantityKind length;
  length.name = "length";
  length.unit = "m";
  // Taking the dimension from a parse of the unit itself keeps the kind's unit and dimension in
  // agreement.
  length.dimension = parse_quantity("m").value().dimension;
  model.kinds.emplace("length", length);
  Capability cap;
  cap.key = "pipe";
  // Both inputs have the type "number"; the kind alone makes D a length and k a plain number.
  for (const char* kind : {"length", "number"}) {
    CapabilityInput in;
    in.symbol = std::string(kind) == "length" ? "D" : "k";
    in.kind = kind;
    in.type = "number";
    cap.inputs.push_back(in);
  }
  model.procedures.push_back(cap);
  FigureContext ctx;
  ctx.model = &model;
  ctx.key = "pipe";
  // The refusals have different causes: 3 kg has the wrong dimension, abc is no number, 1e999
  // overflows a double, and k takes no unit. In "1 000" the space groups digits, giving 1000.
  const struct {
    const char* symbol;
    EngineValue given;
    std::optional<std::vector<double>> expected;
  } rows[] = {
      {"D", EngineValue::text("300 mm"), std::vector<double>{0.3}},
      {"D", EngineValue::int_value(2), std::vector<double>{2.0}},
      {"D", EngineValue::text("0.5"), std::vector<double>{0.5}},
      {"D", EngineValue::text("3 kg"), std::nullopt},
      {"D", EngineValue::text("abc"), std::nullopt},
      {"D", EngineValue::text("1e999 m"), std::nullopt},
      {"k", EngineValue::text("1 000"), std::vector<double>{1000.0}},
      {"k", EngineValue::text("2 m"), std::nullopt},
  };
  for (const auto& r : rows) {
    ctx.inputs = {{r.symbol, r.given}};
    EXPECT_EQ(number_list_input(ctx, r.symbol), r.expected) << r.symbol << " = " << given_value_text(r.given);
  }
}

TEST(FigureRecord, ResolveOverriddenRefusals) {
  Model model;  // no capabilities: every solve is refused
  Answer a;
  FigureContext ctx;
  ctx.model = &model;
  ctx.key = "nothing";
  ctx.answer = &a;
  // Room for two solves, which the calls below use up one by one.
  ctx.solve_limit = 2;
  const std::vector<std::pair<std::string, double>> bad = {{"q", std::numeric_limits<double>::infinity()}};
  EXPECT_EQ(resolve_overridden(ctx, bad), std::nullopt);
  // An infinite override is turned down before any solve, so it costs nothing.
  EXPECT_EQ(ctx.solves_used, 0u);
  const std::vector<std::pair<std::string, double>> ok = {{"q", 1.0}};
  EXPECT_EQ(resolve_overridden(ctx, ok), std::nullopt);  // refused, still counted
  EXPECT_EQ(ctx.solves_used, 1u);
  const std::vector<GivenInput> in = {{"x", EngineValue::int_value(1)}};
  EXPECT_EQ(solve_other(ctx, "nothing", in), std::nullopt);
  // Both ways of solving again draw on the same count, which goes from 1 to 2 here and so reaches
  // the limit.
  EXPECT_EQ(ctx.solves_used, 2u);
  EXPECT_EQ(resolve_overridden(ctx, ok), std::nullopt);  // at the limit: not counted
  EXPECT_EQ(ctx.solves_used, 2u);
}

} // namespace
} // namespace zu::figures
