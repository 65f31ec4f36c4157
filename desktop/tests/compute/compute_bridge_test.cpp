//===- compute_bridge_test.cpp - Tests of the capability form and the compute bridge --===//
//
// The capability form and the compute bridge: the request a form sends, the
// values an answer shows, and the explanation filled from the model card.
#include "compute/capability_form.h"
#include "compute/compute_bridge.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"

namespace zu::desktop {
namespace {

TEST(CapabilityForm, OpensWithTheWorkedExample) {
  EXPECT_FALSE(capability_info("no_such_capability").has_value());
  const std::optional<CapabilityForm> form = capability_info("manning_velocity");
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->key, "manning_velocity");
  EXPECT_FALSE(form->target.has_value());
  EXPECT_FALSE(form->relation);
  ASSERT_EQ(form->fields.size(), 3u);
  const struct {
    const char* symbol;
    const char* si_unit;
    const char* value;
    const char* unit;
  } expected[] = {{"R", "m", "0.8", "m"}, {"S", "", "0.0005", ""}, {"n", "", "0.015", ""}};
  for (std::size_t i = 0; i < 3; ++i) {
    const FormField& f = form->fields[i];
    EXPECT_EQ(f.symbol, expected[i].symbol);
    EXPECT_EQ(f.si_unit, expected[i].si_unit) << f.symbol;
    EXPECT_EQ(f.value, expected[i].value) << f.symbol;
    EXPECT_EQ(f.unit, expected[i].unit) << f.symbol;
    EXPECT_EQ(f.example_value, f.value);
    EXPECT_EQ(f.example_unit, f.unit);
    EXPECT_EQ(f.type, "number");
    EXPECT_TRUE(f.required);
  }
  EXPECT_EQ(kind_si_unit(civil::civil_model(), "length"), "m");
  EXPECT_EQ(kind_si_unit(civil::civil_model(), "no_such_kind"), "");
}

TEST(ComputeBridge, RequestText) {
  CapabilityForm form = *capability_info("manning_velocity");
  EXPECT_EQ(request_text(form), R"({"key":"manning_velocity","inputs":{"R":"0.8 m","S":"0.0005","n":"0.015"},"target":null})");
  // Blanks trimmed; a dimensionless kind sends no unit; a blank value is not sent.
  form.fields[0].value = " 2.5 ";
  form.fields[0].unit = " m ";
  form.fields[1].value = "  ";
  form.fields[2].si_unit = "1";
  form.fields[2].unit = "m";
  EXPECT_EQ(request_text(form), R"({"key":"manning_velocity","inputs":{"R":"2.5 m","n":"0.015"},"target":null})");
  // The target's own field is never sent.
  form.target = "n";
  EXPECT_EQ(request_text(form), R"({"key":"manning_velocity","inputs":{"R":"2.5 m"},"target":"n"})");
}

TEST(ComputeBridge, ExplanationValues) {
  const struct {
    const char* text;
    const char* type;
    const char* json;
  } cases[] = {
      {"TRUE", "boolean", "true"}, {"false", "boolean", "false"}, {"true", "number", R"("true")"},
      {"007", "number", "7"},      {"+3", "number", "3"},         {"-0", "number", "-0"},
      {"-00", "number", "-0"},     {"000", "number", "0"},        {"1.50", "number", "1.5"},
      {"2e3", "number", "2000.0"}, {".5", "number", "0.5"},       {"-1.5e-7", "number", "-1.5e-7"},
      {"1e999", "number", R"("1e999")"}, {"abc", "number", R"("abc")"}, {"e5", "number", R"("e5")"},
      {"1_000", "number", R"("1_000")"}, {"+", "number", R"("+")"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_write(explanation_value(c.text, c.type)), c.json) << c.text;
}

TEST(ComputeBridge, SolvedAndUnsolvedForms) {
  const ModelEntry& entry = built_in_models().front();
  const CapabilityForm form = *capability_info("manning_velocity");
  const ComputeResult r = compute_request(entry, form);
  EXPECT_EQ(r.outcome, Outcome::Solved);
  EXPECT_TRUE(r.solved);
  EXPECT_EQ(r.message, "");
  ASSERT_EQ(r.values.size(), 1u);
  EXPECT_EQ(r.values[0].name, "V");
  EXPECT_EQ(r.values[0].unit, "m/s");
  // V = 0.8^(2/3) * 0.0005^(1/2) / 0.015 = 1.284656645331995 (CPython).
  EXPECT_EQ(r.values[0].raw.substr(0, 10), "1.28465664");
  EXPECT_FALSE(r.values[0].meaning.empty());
  EXPECT_EQ(r.equation.find("Manning velocity from hydraulic radius: "), 0u) << r.equation;
  EXPECT_FALSE(r.assumptions.empty());
  EXPECT_TRUE(r.explanation.has_value());
  EXPECT_GE(r.elapsed_ms, 0.0);
  EXPECT_TRUE(AnswerCache::current().find(
      R"(["manning_velocity",{"R":"0.8 m","S":"0.0005","n":"0.015"},null])").has_value());

  CapabilityForm missing = form;
  missing.fields[0].value = "";
  const ComputeResult n = compute_request(entry, missing);
  EXPECT_EQ(n.outcome, Outcome::NeedsInput);
  EXPECT_FALSE(n.solved);
  EXPECT_FALSE(n.message.empty());
  EXPECT_TRUE(n.values.empty());
  EXPECT_EQ(n.equation, "");
  EXPECT_FALSE(n.explanation.has_value());
  EXPECT_FALSE(AnswerCache::current().find(
      R"(["manning_velocity",{"R":"0.8 m","S":"0.0005","n":"0.015"},null])").has_value());  // emptied
}

// The card's texts: a curve's three elevations at 1e9 m told apart (six
// digits would write them all as 1e+09; tests/base/data's
// distinct_digits_expected.py finds these), and an answer beyond the range
// its method holds for carries its warning, which an answer within it does
// not.
TEST(ComputeBridge, ValuesToldApartAndWarnings) {
  const ModelEntry& entry = built_in_models().front();
  CapabilityForm curve = *capability_info("vertical_parabolic_curve");
  auto set = [](CapabilityForm& form, const std::string& symbol, const std::string& value) {
    for (FormField& f : form.fields)
      if (f.symbol == symbol) f.value = value;
  };
  set(curve, "elev_PVI", "1e9");
  const ComputeResult r = compute_request(entry, curve);
  ASSERT_TRUE(r.solved) << r.message;
  std::map<std::string, std::string> texts;
  for (const ComputeValue& v : r.values) texts[v.name] = v.text;
  EXPECT_EQ(texts["elev"], "999999998");
  EXPECT_EQ(texts["elev_turn"], "999999999");
  EXPECT_EQ(texts["elev_BVC"], "999999997");
  EXPECT_TRUE(r.warnings.empty());
  // Hazen-Williams at 300 L/s in a 300 mm pipe: 4.24 m/s (CPython, Q / (pi D^2 / 4)).
  CapabilityForm pipe = *capability_info("hazen_williams_head_loss");
  set(pipe, "Q", "300");
  const ComputeResult fast = compute_request(entry, pipe);
  ASSERT_TRUE(fast.solved) << fast.message;
  ASSERT_EQ(fast.warnings.size(), 1u);
  EXPECT_EQ(fast.warnings[0].find("The water runs at 4.24 m/s, faster than"), 0u) << fast.warnings[0];
}

// Every value a card shows beside another it differs from reads as another
// text, plain numbers too, whatever their names; the explanation writes them
// as the card does (data/card_digits_expected.py).
TEST(ComputeBridge, EveryValueOfACardToldApart) {
  const ModelEntry& entry = built_in_models().front();
  auto set = [](CapabilityForm& form, const std::string& symbol, const std::string& value) {
    for (FormField& f : form.fields)
      if (f.symbol == symbol) f.value = value;
  };
  auto texts_of = [](const ComputeResult& r) {
    std::map<std::string, std::string> texts;
    for (const ComputeValue& v : r.values) texts[v.name] = v.text;
    return texts;
  };
  // The Kling-Gupta page with sim = obs x 1.0000001.
  CapabilityForm kge = *capability_info("kling_gupta_efficiency");
  set(kge, "obs", "12, 30, 55, 41, 22, 15");
  set(kge, "sim", "12.0000012, 30.000003000000003, 55.0000055, 41.000004100000005, 22.0000022, 15.000001500000002");
  const ComputeResult k = compute_request(entry, kge);
  ASSERT_TRUE(k.solved) << k.message;
  std::map<std::string, std::string> t = texts_of(k);
  EXPECT_EQ(t["KGE"], "0.9999999");
  EXPECT_EQ(t["r"], "1");
  EXPECT_EQ(t["alpha"], "1.0000001");
  EXPECT_EQ(t["beta"], "1.0000001");
  ASSERT_TRUE(k.explanation);
  EXPECT_NE(k.explanation->find("r = 1; its spread is 1.0000001 times and its mean 1.0000001 times"), std::string::npos)
      << *k.explanation;
  EXPECT_NE(k.explanation->find("is 0.9999999."), std::string::npos) << *k.explanation;
  // The Thiessen page with rain = 45, 45.0001, 45.0002 mm.
  CapabilityForm thiessen = *capability_info("thiessen_polygon_rainfall");
  set(thiessen, "rain", "45, 45.0001, 45.0002");
  const ComputeResult th = compute_request(entry, thiessen);
  ASSERT_TRUE(th.solved) << th.message;
  t = texts_of(th);
  EXPECT_EQ(t["mean"], "45.00011");
  EXPECT_EQ(t["arithmetic_mean"], "45.0001");
  ASSERT_TRUE(th.explanation);
  EXPECT_NE(th.explanation->find("mean rainfall is 45.00011 mm, against an arithmetic mean of 45.0001 mm"),
            std::string::npos)
      << *th.explanation;
}

// A reduced level formed by adding and subtracting readings, smaller than
// their rounding, reads as 0 on the card, in the explanation and in every
// figure; the engine's own value stays as computed
// (data/card_digits_expected.py).
TEST(ComputeBridge, RoundingIsShownAsZero) {
  const ModelEntry& entry = built_in_models().front();
  CapabilityForm form = *capability_info("levelling_rise_and_fall");
  for (FormField& f : form.fields)
    if (f.symbol == "RL0") f.value = "0.58";
  const ComputeResult r = compute_request(entry, form);
  ASSERT_TRUE(r.solved) << r.message;
  ASSERT_FALSE(r.values.empty());
  EXPECT_EQ(r.values[0].name, "RL");
  EXPECT_EQ(r.values[0].text, "[0.58, 0, 0.465, -0.87]");
  EXPECT_NE(r.values[0].raw.find("-1.11022302463e-16"), std::string::npos) << r.values[0].raw;
  ASSERT_TRUE(r.explanation);
  EXPECT_NE(r.explanation->find("the reduced levels [0.58, 0, 0.465, -0.87] m."), std::string::npos) << *r.explanation;
  const JsonRead list = json_parse(figures::figure_request(civil::civil_model(), r.request));
  ASSERT_TRUE(list.ok() && list.value().is_array() && !list.value().items().empty());
  for (const JsonValue& f : list.value().items()) {
    for (const char* member : {"svg", "caption", "title"}) {
      const std::string text = f.string_member(member);
      EXPECT_EQ(text.find("e-16"), std::string::npos) << f.string_member("slug") << " " << member << ": " << text;
      EXPECT_EQ(text.find("e-17"), std::string::npos) << f.string_member("slug") << " " << member;
    }
  }
}

// The figures of the worked example, right after computing it on the same
// thread: each with its texts and its pixels.
TEST(ComputeBridge, FiguresOfAResult) {
  const ModelEntry& entry = built_in_models().front();
  const ComputeResult r = compute_request(entry, *capability_info("manning_velocity"));
  ASSERT_TRUE(r.solved);
  const std::vector<FigureRecord> figures = figures_for_result(entry.model, r.request, false, 1.0f);
  ASSERT_FALSE(figures.empty());
  for (const FigureRecord& f : figures) {
    EXPECT_FALSE(f.slug.empty());
    EXPECT_FALSE(f.title.empty());
    EXPECT_FALSE(f.kind.empty()) << f.slug;
    EXPECT_EQ(f.svg.rfind("<svg", 0), 0u);
    ASSERT_NE(f.raster, nullptr) << f.slug;
    EXPECT_EQ(f.raster->width, 520u);  // the figure sheet's width at scale 1
  }
  EXPECT_TRUE(figures_for_result(entry.model, "not json", false, 1.0f).empty());
}

TEST(ComputeBridge, OutcomeLabels) {
  const struct {
    const char* code;
    const char* label;
  } cases[] = {{"SOLVED", "Answer"},
               {"AMBIGUOUS", "More than one reading"},
               {"NO_SOLUTION", "No admissible answer"},
               {"OUT_OF_SCOPE", "Outside this model"},
               {"MISSING_INPUT", "A value is missing"},
               {"INVALID_INPUT", "An input cannot be used"},
               {"UNRECOGNIZED_FORMAT", "Not understood"},
               {"NEEDS_INPUT", "Not computed"},
               {"INTERNAL_ERROR", "Not computed"},
               {"solved", "Not computed"}};
  for (const auto& c : cases) EXPECT_EQ(outcome_label(parse_outcome(c.code)), c.label) << c.code;
}

// The titles and captions of a request's figures, as the window would show
// them, up to the inputs they repeat as typed.
std::vector<std::string> figure_texts(std::string_view request) {
  std::vector<std::string> out;
  JsonRead list = json_parse(figures::figure_request(civil::civil_model(), request));
  if (!list.ok() || !list.value().is_array()) return out;
  for (const JsonValue& f : list.value().items()) {
    const std::string caption = f.string_member("caption");
    out.push_back(f.string_member("title") + " | " + caption.substr(0, caption.find(" Your inputs:")));
  }
  return out;
}

// One reading of a field's text: the compute and the figures see one
// number, the same as when it is written plainly, or the text is refused
// with the field named and nothing reads it at all. Over a field with a
// unit box (b, a length) and fields without one (z, n).
TEST(ComputeBridge, FieldTextsReadAsOneNumberOrNone) {
  const ModelEntry& entry = built_in_models().front();
  const struct {
    const char* symbol;
    const char* text;
    const char* unit;   // the unit box, for b
    const char* plain;  // the same number written plainly; null: refused
  } cases[] = {
      {"z", "1.5", "", "1.5"},
      {"z", " 1.5 ", "", "1.5"},
      {"z", "3/2", "", "1.5"},
      {"z", "3 / 2", "", "1.5"},
      {"z", "15e-1", "", "1.5"},
      {"z", "3 4", "", nullptr},
      {"z", "1 000", "", nullptr},
      {"z", "1.5 0", "", nullptr},
      {"z", "15 e-1", "", nullptr},
      {"z", "3,4", "", nullptr},
      {"n", "0.0 15", "", nullptr},
      {"b", "3", "m", "3"},
      {"b", "300", "cm", "3"},
      {"b", "3 m", "", "3"},
      {"b", "3", "", "3"},
      {"b", "3 4", "m", nullptr},
      {"b", "4 000", "m", nullptr},
      {"b", "4 000 m", "", nullptr},
      {"b", "3 .5", "m", nullptr},
      {"b", "3 m", "m", nullptr},
      {"b", "three", "m", nullptr},
  };
  const CapabilityForm example = *capability_info("manning_trapezoidal_discharge");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + "='" + c.text + "' " + c.unit);
    CapabilityForm form = example;
    FormField* f = find_field(form, c.symbol, false);
    ASSERT_NE(f, nullptr);
    f->value = c.text;
    f->unit = c.unit;
    const ComputeResult r = compute_request(entry, form);
    if (c.plain == nullptr) {
      EXPECT_EQ(r.outcome, Outcome::InvalidInput);
      EXPECT_FALSE(r.solved);  // so the window asks for no figures
      EXPECT_NE(r.message.find(std::string(c.symbol) + "="), std::string::npos) << r.message;
      EXPECT_EQ(field_text_refusal(*f, c.text).has_value(), r.message.find("not one number") != std::string::npos);
      continue;
    }
    EXPECT_FALSE(field_text_refusal(*f, c.text).has_value());
    ASSERT_TRUE(r.solved) << r.message;
    CapabilityForm plain = example;
    FormField* p = find_field(plain, c.symbol, false);
    p->value = c.plain;
    p->unit = f->si_unit;
    const ComputeResult expected = compute_request(entry, plain);
    ASSERT_TRUE(expected.solved);
    ASSERT_EQ(r.values.size(), expected.values.size());
    for (std::size_t i = 0; i < r.values.size(); ++i) EXPECT_EQ(r.values[i].raw, expected.values[i].raw);
    const std::vector<std::string> shown = figure_texts(r.request);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown, figure_texts(expected.request));
  }
}

// A whole-number field (the design life n of the flood risk) reads its
// text as the number fields do: a comma only between thousands, no blank
// inside; any other text is refused naming the field, never read as
// another number ("1,5" is not 15).
TEST(ComputeBridge, AWholeNumberFieldReadsAsTheNumberFieldsDo) {
  const ModelEntry& entry = built_in_models().front();
  const struct {
    const char* text;
    const char* plain;  // the same number written plainly; null: refused
  } cases[] = {
      {"50", "50"},     {" 50 ", "50"},   {"1,000", "1000"}, {"1,5", nullptr},  {"15,00", nullptr},
      {"1,5000", nullptr}, {",500", nullptr}, {"1 5", nullptr},  {"1,000,0", nullptr},
  };
  const CapabilityForm example = *capability_info("flood_exceedance_risk");
  const FormField* n = find_field(example, "n", false);
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(n->type, "integer");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("n='") + c.text + "'");
    CapabilityForm form = example;
    find_field(form, "n", false)->value = c.text;
    const ComputeResult r = compute_request(entry, form);
    if (c.plain == nullptr) {
      EXPECT_EQ(r.outcome, Outcome::InvalidInput);
      EXPECT_FALSE(r.solved);
      EXPECT_NE(r.message.find("n='"), std::string::npos) << r.message;
      EXPECT_NE(r.message.find("not one number"), std::string::npos) << r.message;
      continue;
    }
    ASSERT_TRUE(r.solved) << r.message;
    CapabilityForm plain = example;
    find_field(plain, "n", false)->value = c.plain;
    const ComputeResult expected = compute_request(entry, plain);
    ASSERT_TRUE(expected.solved);
    ASSERT_EQ(r.values.size(), expected.values.size());
    for (std::size_t i = 0; i < r.values.size(); ++i) EXPECT_EQ(r.values[i].raw, expected.values[i].raw);
  }
}

} // namespace
} // namespace zu::desktop
