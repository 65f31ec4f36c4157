//===- documented_test.cpp - Tests of loading and reading by documented questions --===//
//
// Documented questions: loading a form into a template (ties, unique ties,
// checks) and reading typed questions by it.
#include "zu/reader/documented.h"

#include <gtest/gtest.h>

#include "base/test_json.h"

#include <optional>
#include <string>
#include <vector>

#include "zu/reader/written_values.h"

namespace zu {
namespace {

using test::J;

// A model without relations: every form takes the plain rules.
const Model& plain_model() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid in
  // every test that loads a form with it.
  static const Model m;
  return m;
}

// Builds a dimension from pairs of exponent index and whole exponent; indexes that are not named
// keep the default of Dimension. The kinds below show how the indexes are used: dim({{1, 3}, {2,
// -1}}) goes with m^3/s, so index 1 is length and index 2 is time, and index 4 goes with K.
Dimension dim(std::initializer_list<std::pair<int, std::int64_t>> exps) {
  Dimension d;
  for (auto [i, n] : exps) d.exp[static_cast<std::size_t>(i)] = {n, 1};
  return d;
}

// A model with one relation, whose documented values are in SI units.
const Model& relation_model() {
  // The lambda runs once, on the first call, because a Model with kinds and a relation cannot be
  // written as one plain initializer here. Tests share the finished model and cannot change it.
  static const Model m = [] {
    Model model;
    // Each map key repeats the name inside the kind, and the relation's symbols refer to kinds by
    // that same text. The two temperature kinds share unit and dimension and differ in name and
    // last field; the degC rows depend on that difference, since 20 degC is 293.15 for one and 20
    // for the other.
    model.kinds["flow_rate"] = {"flow_rate", "m^3/s", dim({{1, 3}, {2, -1}}), false};
    model.kinds["temperature"] = {"temperature", "K", dim({{4, 1}}), false};
    model.kinds["temperature_difference"] = {"temperature_difference", "K", dim({{4, 1}}), true};
    model.kinds["ratio"] = {"ratio", "1", Dimension{}, false};
    Relation r;
    // A form is held to the SI rules when its "key" equals this text. Forms in the tests below use
    // "flow_rel" for that reason, and changing it here would turn them into plain forms.
    r.key = "flow_rel";
    // The first element spells out std::pair so that the type of the whole list can be deduced;
    // the other braced pairs are converted to it. The kind of "z" is left out of model.kinds on
    // purpose, for the row that expects a symbol of unknown kind to tie nothing.
    for (auto [name, kind] : {std::pair{"Q", "flow_rate"}, {"T", "temperature"}, {"dT", "temperature_difference"},
                              {"n", "ratio"}, {"z", "no_such_kind"}}) {
      RelationSymbol s;
      s.name = name;
      s.kind = kind;
      r.symbols.push_back(s);
    }
    model.relations.push_back(r);
    return model;
  }();
  return m;
}

// Loads a form that is expected to be usable. A failure is recorded with the form's text, but the
// test goes on with an empty question instead of reading an empty optional, so later comparisons
// of the same row may fail as well.
DocumentedQuestion load(const Model& model, std::string_view form) {
  std::optional<DocumentedQuestion> d = load_documented_question(model, J(form));
  EXPECT_TRUE(d.has_value()) << form;
  return d ? *d : DocumentedQuestion{};
}

// The inputs of a documented question as one line: "b@4:plain(float) y=0.5".
std::string describe_form(const ValueForm& f) {
  using namespace value_form;
  // The alternatives are tested one after another and list_text is taken last without a test. A
  // new alternative of ValueForm therefore needs its own line above the last return, or std::get
  // throws std::bad_variant_access.
  if (auto* p = std::get_if<plain>(&f)) return p->integer ? "plain(int)" : "plain(float)";
  if (std::holds_alternative<percent>(f)) return "percent";
  // The sign change is written out when it is set, so a tie that flips the sign cannot pass for
  // one that does not. A tie without a unit shows as "with_unit()".
  if (auto* w = std::get_if<with_unit>(&f)) return "with_unit(" + w->unit_text + (w->negated ? ",negated)" : ")");
  if (auto* c = std::get_if<converted>(&f)) return "converted(" + c->unit_text + ")";
  // The index counts from 0 inside the list: in "areas [1, 2, 3]" the value 2 is shown as
  // list_element(1,int).
  if (auto* e = std::get_if<list_element>(&f))
    return "list_element(" + std::to_string(e->index) + (e->integer ? ",int)" : ",float)");
  if (std::holds_alternative<same_list>(f)) return "same_list";
  return std::get<list_text>(f).bracketed ? "list_text(bracketed)" : "list_text";
}

// Writes the inputs in the order they are stored, so the expected texts also fix that order. An
// input that kept its documented value becomes "y=0.5"; one tied to a token becomes "b@4:...",
// with tokens counted from 0: in "Flow for b = 2 m" the 2 is token 4.
std::string describe(const DocumentedQuestion& d) {
  std::string out;
  for (const DocumentedInput& in : d.inputs) {
    if (!out.empty()) out += ' ';
    if (auto* g = std::get_if<input_source::given>(&in.source)) {
      out += in.symbol + "=" + json_write(g->value);
    } else {
      // Whatever is not given must be a position; std::get would throw on a third kind of source.
      const auto& p = std::get<input_source::position>(in.source);
      out += in.symbol + "@" + std::to_string(p.index) + ":" + describe_form(p.form);
    }
  }
  return out;
}

// Writes one character for each mark, so comparing with an expected text checks the number of
// marks as well as their places: "0001" means four tokens of which the last belongs to a unit.
std::string marks(const DocumentedQuestion& d) {
  std::string out;
  for (bool m : d.unit_marks) out += m ? '1' : '0';
  return out;
}

// What a typed question reads as: "b=Float(4) y=Float(0.5)", or "none".
std::string show(const EngineValue& v) {
  // The type is part of the text because Int(3) and Float(3.0) would otherwise look alike, and the
  // tests must tell them apart. The JSON case comes last, after text, integer and float have been
  // ruled out.
  if (v.is_text()) return "Text(" + v.as_text() + ")";
  if (v.is_int()) return "Int(" + std::to_string(v.as_int()) + ")";
  if (v.is_float()) return "Float(" + json_write(engine_value_to_json(v)) + ")";
  return "Json(" + json_write(v.json()) + ")";
}

// Reads a question by one documented question and puts the result on one line. "none" means that
// the question does not fit; an empty text means that it fits and there are no inputs to report,
// so the two must not be mixed up. The true token count is passed here, and wrong counts are tried
// in NegatedValuesAndCounts.
std::string read(const DocumentedQuestion& d, std::string_view question) {
  const std::vector<Token> tokens = core_tokens(question);
  const auto values = read_documented_values(d, tokens, tokens.size());
  if (!values) return "none";
  std::string out;
  for (const auto& [symbol, value] : *values) out += (out.empty() ? "" : " ") + symbol + "=" + show(value);
  return out;
}

// [SECTION] Loading

TEST(ReaderDocumentedLoad, FormsThatAreNotSolved) {
  // A form with another outcome than SOLVED keeps its question and outcome, while its key, inputs
  // and target are dropped even though they are written. The marks still have one entry for each
  // core token, all unset.
  const DocumentedQuestion needs = load(plain_model(), R"({"q": "Flow for b = 2 m?", "outcome": "NEEDS_INPUT",
      "key": "flow", "inputs": {"b": 2}, "target": "Q"})");
  EXPECT_EQ(needs.outcome, "NEEDS_INPUT");
  EXPECT_EQ(needs.key, "");
  EXPECT_TRUE(needs.inputs.empty());
  EXPECT_FALSE(needs.target.has_value());
  EXPECT_EQ(needs.tokens.size(), 6u);  // the "?" is no part of the core
  EXPECT_EQ(marks(needs), "000000");

  // The outcome is compared with its case: "solved" is not SOLVED, so the form loads like a
  // refusal, with its outcome kept as written and its key and inputs dropped.
  const DocumentedQuestion lower = load(plain_model(), R"({"q": "Flow for b = 2 m", "outcome": "solved",
      "key": "flow", "inputs": {"b": 2}})");
  EXPECT_EQ(lower.outcome, "solved");
  EXPECT_EQ(lower.key, "");
  EXPECT_TRUE(lower.inputs.empty());

  // Nothing but "q" is needed for a form to load; a missing outcome becomes an empty text.
  const DocumentedQuestion bare = load(plain_model(), R"({"q": "Flow"})");
  EXPECT_EQ(bare.outcome, "");

  // These forms give no question at all. "q" must be there and be text, and the form must be an
  // object. A SOLVED form must also have a key that is not empty and an "inputs" member that is an
  // object, so an array of inputs is refused too.
  for (const char* unusable : {R"({"outcome": "SOLVED"})", R"({"q": 5, "outcome": "NEEDS_INPUT"})",
                               R"({"q": "Flow for b = 2 m", "outcome": "SOLVED", "inputs": {"b": 2}})",
                               R"({"q": "Flow for b = 2 m", "outcome": "SOLVED", "key": "", "inputs": {"b": 2}})",
                               R"({"q": "Flow for b = 2 m", "outcome": "SOLVED", "key": "flow"})",
                               R"({"q": "Flow for b = 2 m", "outcome": "SOLVED", "key": "flow", "inputs": [2]})",
                               R"("Flow")", "null"}) {
    EXPECT_FALSE(load_documented_question(plain_model(), J(unusable)).has_value()) << unusable;
  }
}

// An input is tied to a token when its value can be read from that token in exactly one way and
// the checks, if there are any, confirm it. An input that fails this keeps its documented value,
// and the form still loads. A whole list is one token, so "areas [1, 2, 3]" has two marks.
// Examples of ties: 50 % gives 50 / 100 = 0.5, and 2 km gives 2 * 1000 = 2000. True, plain words
// and objects tie to nothing.
TEST(ReaderDocumentedLoad, TiesAndPositions) {
  const struct {
    const char* form;
    const char* inputs;  // as describe() writes them
    const char* marks;   // unit marks of the core tokens
  } cases[] = {
      // One check confirms b; no check changes y, so y keeps its value.
      {R"({"q": "Flow for b = 2 m and y = 0.5 m", "outcome": "SOLVED", "key": "flow",
           "inputs": {"b": 2.0, "y": 0.5},
           "checks": [{"q": "Flow for b = 3 m and y = 0.5 m", "inputs": {"b": 3.0, "y": 0.5}}]})",
       "b@4:plain(float) y=0.5", "00000000000"},
      // Without checks every unique tie stands.
      {R"({"q": "Flow for b = 2 m and y = 0.5 m", "outcome": "SOLVED", "key": "flow", "inputs": {"b": 2, "y": 0.5}})",
       "b@4:plain(int) y@9:plain(float)", "00000000000"},
      // An empty checks list confirms nothing: every tie is dropped.
      {R"({"q": "Flow for b = 2 m and y = 0.5 m", "outcome": "SOLVED", "key": "flow",
           "inputs": {"b": 2, "y": 0.5}, "checks": []})",
       "b=2 y=0.5", "00000000000"},
      // A repeated "2" gives no position to either input.
      {R"({"q": "width = 2 m and depth = 2 m", "outcome": "SOLVED", "key": "k", "inputs": {"w": 2, "d": 2}})",
       "w=2 d=2", "000000000"},
      // Two inputs of one value tie to one token: neither is used.
      {R"({"q": "width = 2 m", "outcome": "SOLVED", "key": "k", "inputs": {"w": 2, "d": 2}})", "w=2 d=2", "0000"},
      // The 3 of "m^3" is never a value, nor does it count as a repeat.
      {R"({"q": "volume 3 m^3", "outcome": "SOLVED", "key": "k", "inputs": {"V": 3, "e": 3}})",
       "V=3 e=3", "00000"},
      {R"({"q": "volume 3 m^3", "outcome": "SOLVED", "key": "k", "inputs": {"V": 3}})", "V@1:plain(int)", "00000"},
      {R"({"q": "area 2 m^3", "outcome": "SOLVED", "key": "k", "inputs": {"A": 2, "e": 3}})",
       "A@1:plain(int) e=3", "00000"},
      // A number with its unit as text; the unit tokens are marked.
      {R"({"q": "depth = 0.4 m^2 now", "outcome": "SOLVED", "key": "k", "inputs": {"y": "0.4 m^2"}})",
       "y@2:with_unit(m^2)", "0001110"},
      {R"({"q": "depth = 0.4 cm", "outcome": "SOLVED", "key": "k", "inputs": {"y": "0.4 m"}})", "y=\"0.4 m\"", "0000"},
      // A typographic minus in the documented text: the number is cut off by
      // its characters, so the unit that remains is "m", not a broken byte.
      {R"({"q": "depth = \u2212 0.4 m and \u22120.5 m", "outcome": "SOLVED", "key": "k",
           "inputs": {"y": "\u22120.5 m"}})",
       "y@6:with_unit(m)", "00000001"},
      {R"({"q": "depth = 0.4 m", "outcome": "SOLVED", "key": "k", "inputs": {"y": "0.40"}})", "y=\"0.40\"", "0000"},
      // Percent, and a value converted to SI from the unit written.
      {R"({"q": "ratio 50 % here", "outcome": "SOLVED", "key": "k", "inputs": {"r": 0.5}})", "r@1:percent", "0000"},
      {R"({"q": "length 2 km", "outcome": "SOLVED", "key": "k", "inputs": {"L": 2000}})", "L@1:converted(km)", "001"},
      {R"({"q": "length 2 km", "outcome": "SOLVED", "key": "k", "inputs": {"L": 2000.5}})", "L=2000.5", "000"},
      // Lists: as text, as an array, and one element of a list.
      {R"({"q": "levels [0, 2.5, 3.5] here", "outcome": "SOLVED", "key": "k", "inputs": {"x": "0, 2.5, 3.5"}})",
       "x@1:list_text", "000"},
      {R"({"q": "levels (0, 2.5, 3.5) here", "outcome": "SOLVED", "key": "k", "inputs": {"x": "[0, 2.5, 3.5]"}})",
       "x@1:list_text(bracketed)", "000"},
      {R"({"q": "values [1, 2] please", "outcome": "SOLVED", "key": "k", "inputs": {"v": [1.0, 2]}})",
       "v@1:same_list", "000"},
      {R"({"q": "areas [1, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 2, "b": 3.0}})",
       "a@1:list_element(1,int) b@1:list_element(2,float)", "00"},
      // Two elements match one value: two ties of one symbol, so none is used.
      {R"({"q": "areas [2, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 2}})", "a=2", "00"},
      {R"({"q": "areas [1, 2]", "outcome": "SOLVED", "key": "k", "inputs": {"a": [1, 2], "b": 1}})",
       "a=[1,2] b=1", "00"},
      {R"({"q": "big 18446744073709551615 here", "outcome": "SOLVED", "key": "k",
           "inputs": {"n": 18446744073709551615}})",
       "n@1:plain(int)", "000"},
      {R"({"q": "x 5 y", "outcome": "SOLVED", "key": "k", "inputs": {"n": 5, "t": true, "s": "text", "o": {}}})",
       "n@1:plain(int) t=true s=\"text\" o={}", "000"},
  };
  for (const auto& c : cases) {
    const DocumentedQuestion d = load(plain_model(), c.form);
    // Inputs and marks are compared separately because marks follow from the ties that stand.
    // "length 2 km" with 2000 marks km, but with 2000.5 there is no tie and no mark. A plain tie
    // leaves the unit after it unmarked, as in "volume 3 m^3".
    EXPECT_EQ(describe(d), c.inputs) << c.form;
    EXPECT_EQ(marks(d), c.marks) << c.form;
  }
}

// A check speaks for an input when it has as many tokens as the form, differs from it in one
// token, and that token is the input's. It confirms the tie if that input alone has changed and
// reading the check gives its documented value; otherwise it refutes it. One refutation outweighs
// a confirmation: in the third row the second check fits b = 4, yet b stays at 2.0 because the
// first check also changed y.
TEST(ReaderDocumentedLoad, Checks) {
  // The text ends inside the open "checks" array. Each row supplies the elements, and the loop
  // below closes the array and the object.
  const std::string head = R"({"q": "Flow for b = 2 m and y = 0.5 m", "outcome": "SOLVED", "key": "flow",
      "inputs": {"b": 2.0, "y": 0.5}, "checks": [)";
  const struct {
    const char* checks;
    const char* inputs;
  } cases[] = {
      // Two changed tokens, or another token count: neither confirms nor refutes.
      {R"({"q": "Flow for b = 3 m and y = 0.7 m", "inputs": {"b": 3.0, "y": 0.7}})", "b=2.0 y=0.5"},
      {R"({"q": "Flow for b = 3 m and y = 0.5 m now", "inputs": {"b": 3.0, "y": 0.5}})", "b=2.0 y=0.5"},
      // The one changed token is b's, but the inputs also differ in y: refuted.
      {R"({"q": "Flow for b = 3 m and y = 0.5 m", "inputs": {"b": 3.0, "y": 0.6}},
          {"q": "Flow for b = 4 m and y = 0.5 m", "inputs": {"b": 4.0, "y": 0.5}})",
       "b=2.0 y=0.5"},
      // Reading the check gives 3, but it documents 3.5: refuted.
      {R"({"q": "Flow for b = 3 m and y = 0.5 m", "inputs": {"b": 3.5, "y": 0.5}})", "b=2.0 y=0.5"},
      // A check with an input the form lacks differs in two inputs.
      {R"({"q": "Flow for b = 3 m and y = 0.5 m", "inputs": {"b": 3.0, "y": 0.5, "z": 1}})", "b=2.0 y=0.5"},
      // Checks that do not fit are skipped, confirming ones still count.
      {R"({"q": 7, "inputs": {}}, {"q": "x", "inputs": []}, "junk",
          {"q": "Flow for b = 3 m and y = 0.5 m", "inputs": {"b": 3.0, "y": 0.5}},
          {"q": "Flow for b = 2 m and y = 0.8 m", "inputs": {"b": 2.0, "y": 0.8}})",
       "b@4:plain(float) y@9:plain(float)"},
      // A check that changes a token no input is tied to is skipped.
      {R"({"q": "Flow for c = 2 m and y = 0.5 m", "inputs": {"b": 2.0, "y": 0.5}},
          {"q": "Flow for b = 2 m and y = 0.8 m", "inputs": {"b": 2.0, "y": 0.8}})",
       "b=2.0 y@9:plain(float)"},
  };
  for (const auto& c : cases) {
    const std::string form = head + c.checks + "]}";
    EXPECT_EQ(describe(load(plain_model(), form)), c.inputs) << c.checks;
  }
}

TEST(ReaderDocumentedLoad, OnlyThirtyTwoChecksAreRead) {
  // Builds a form whose one useful check comes after the given number of fillers. The filler
  // question "no" has one token against six in the form, so it neither confirms nor refutes, but
  // it still takes up a place in the list.
  const auto form = [](int filler) {
    std::string f = R"({"q": "Flow for b = 2 m", "outcome": "SOLVED", "key": "flow", "inputs": {"b": 2}, "checks": [)";
    for (int i = 0; i < filler; ++i) f += R"({"q": "no", "inputs": {}},)";
    return f + R"({"q": "Flow for b = 3 m", "inputs": {"b": 3}}]})";
  };
  // With 31 fillers the useful check is number 32 and is still read, so b is confirmed. With 32
  // fillers it is number 33, nothing confirms b, and the tie is dropped because the form does have
  // a checks list.
  EXPECT_EQ(describe(load(plain_model(), form(31))), "b@4:plain(int)");
  EXPECT_EQ(describe(load(plain_model(), form(32))), "b=2");
}

TEST(ReaderDocumentedLoad, RelationValuesInSi) {
  const struct {
    const char* form;
    const char* inputs;
    const char* marks;
  } cases[] = {
      {R"({"q": "discharge = 7 m^3/s", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"Q": {"si": 7}}})",
       "Q@2:with_unit(m^3/s)", "00011111"},
      {R"({"q": "discharge = 7 m^3/s", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"Q": {"si": -7}}})",
       "Q@2:with_unit(m^3/s,negated)", "00011111"},
      {R"({"q": "discharge = 7 L/s", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"Q": {"si": 0.007}}})",
       "Q@2:with_unit(L/s)", "000111"},
      // Not the value written: the "si" number is given.
      {R"({"q": "discharge = 7 L/s", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"Q": {"si": 7}}})",
       "Q=7", "000000"},
      // A unit of another dimension, or none, ties only a dimensionless kind.
      {R"({"q": "discharge = 7 m", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"Q": {"si": 7}}})",
       "Q=7", "0000"},
      {R"({"q": "ratio n = 0.5 m", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"n": {"si": 0.5}}})",
       "n@3:with_unit()", "00000"},
      // The offset of degrees Celsius counts for a temperature, not for a
      // temperature difference.
      {R"({"q": "T = 20 degC", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"T": {"si": 293.15}}})",
       "T@2:with_unit(degC)", "0001"},
      {R"({"q": "dT = 20 degC", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"dT": {"si": 20}}})",
       "dT@2:with_unit(degC)", "0001"},
      {R"({"q": "dT = 20 degC", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"dT": {"si": 293.15}}})",
       "dT=293.15", "0000"},
      // A symbol of an unknown kind, or not of the relation, ties nothing.
      {R"({"q": "z = 4", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"z": {"si": 4}}})", "z=4", "000"},
      {R"({"q": "w = 4", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"w": {"si": 4}}})", "w=4", "000"},
      // A checked form: the check reads 8 m^3/s as 8 in SI.
      {R"({"q": "discharge = 7 m^3/s and n = 0.5", "outcome": "SOLVED", "key": "flow_rel",
           "inputs": {"Q": {"si": 7}, "n": {"si": 0.5}},
           "checks": [{"q": "discharge = 8 m^3/s and n = 0.5", "inputs": {"Q": {"si": 8.0000001}, "n": {"si": 0.5}}}]})",
       "Q@2:with_unit(m^3/s) n=0.5", "000111110000"},
      {R"({"q": "discharge = 7 m^3/s", "outcome": "SOLVED", "key": "flow_rel", "inputs": {"Q": {"si": 7}},
           "checks": [{"q": "discharge = 8 m^3/s", "inputs": {"Q": {"si": 8.1}}}]})",
       "Q=7", "00000000"},
  };
  for (const auto& c : cases) {
    const DocumentedQuestion d = load(relation_model(), c.form);
    // When a check refutes the tie, the unit marks go with it: the last row has eight tokens with
    // m^3/s among them, and all eight marks are unset.
    EXPECT_EQ(describe(d), c.inputs) << c.form;
    EXPECT_EQ(marks(d), c.marks) << c.form;
  }
}

// With a relation of that key, values must come in SI: plain numbers and
// texts leave the form out. Without one, the same form enters with values
// given.
TEST(ReaderDocumentedLoad, RelationFormWithPlainValues) {
  // The same text is loaded with both models, so the model alone decides. In the plain model the 7
  // is token 2, m^3/s takes tokens 3 to 7, "and" is token 8, and the list is token 9.
  const char* form = R"({"q": "discharge = 7 m^3/s and [1, 2]", "outcome": "SOLVED", "key": "flow_rel",
      "inputs": {"Q": 7, "v": [1, 2]}})";
  EXPECT_FALSE(load_documented_question(relation_model(), J(form)).has_value());
  EXPECT_EQ(describe(load(plain_model(), form)), "Q@2:plain(int) v@9:same_list");
  const char* text_form = R"({"q": "discharge = 7 m^3/s", "outcome": "SOLVED", "key": "flow_rel",
      "inputs": {"Q": "7 m^3/s"}})";
  EXPECT_FALSE(load_documented_question(relation_model(), J(text_form)).has_value());
  // The value is in SI, so the form loads, and a 7 does stand in the list. For a relation, though,
  // a list element is not used as a tie, and Q keeps its value. Under the plain rules an element
  // can be tied, as the "areas" rows show.
  const char* list_form = R"({"q": "values [7, 8]", "outcome": "SOLVED", "key": "flow_rel",
      "inputs": {"Q": {"si": 7}}})";
  EXPECT_EQ(describe(load(relation_model(), list_form)), "Q=7");
}

// [SECTION] Reading by a documented question

TEST(ReaderDocumentedRead, ByLoadedForms) {
  // A question fits when the tokens at untied positions match the form and each tied token can be
  // read in the form found at loading. Given inputs are returned too: with b = 4 the answer also
  // has y=Float(0.5), and since y is not tied, writing 0.7 in its place reads as nothing.
  const struct {
    const char* form;
    const char* question;
    const char* values;  // "none" when the question does not read
  } cases[] = {
      {R"({"q": "Flow for b = 2 m and y = 0.5 m", "outcome": "SOLVED", "key": "flow",
           "inputs": {"b": 2.0, "y": 0.5},
           "checks": [{"q": "Flow for b = 3 m and y = 0.5 m", "inputs": {"b": 3.0, "y": 0.5}}]})",
       "Flow for b = 4 m and y = 0.5 m", "b=Float(4.0) y=Float(0.5)"},
      {R"({"q": "Flow for b = 2 m and y = 0.5 m", "outcome": "SOLVED", "key": "flow",
           "inputs": {"b": 2.0, "y": 0.5},
           "checks": [{"q": "Flow for b = 3 m and y = 0.5 m", "inputs": {"b": 3.0, "y": 0.5}}]})",
       "Flow for b = 4 m and y = 0.7 m", "none"},
      // A value documented with its unit; the unit tokens are fixed exactly,
      // and so is a symbol-like word ("b").
      {R"({"q": "What is the flow for b = 2 m?", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "What is the flow for b = 3.5 m?", "b=Text(3.5 m)"},
      {R"({"q": "What is the flow for b = 2 m?", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "What is the flow for B = 3.5 m?", "none"},
      {R"({"q": "What is the flow for b = 2 m?", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "What is the flow for b = 3.5 cm?", "none"},
      {R"({"q": "What is the flow for b = 2 m?", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "What is the flow for b = 3.5 m", "b=Text(3.5 m)"},  // the end mark is no part of the core
      {R"({"q": "What is the flow for b = 2 m?", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "What is the flow for b = 3.5 m and more?", "none"},
      {R"({"q": "What is the flow for b = 2 m?", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "What is the flow for b = [3.5] m?", "none"},  // the kind must stay
      // An ordinary word may change the case of its first letter; a capital
      // further in makes it symbol-like; stop words never are.
      {R"({"q": "Find flow in the channel for b = 2 m", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "Find Flow in THE channel for b = -1 m", "b=Text(-1 m)"},
      {R"({"q": "Find flow in the channel for b = 2 m", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "Find FLOW in the channel for b = 1 m", "none"},
      {R"({"q": "Find flow in the channel for b = 2 m", "outcome": "SOLVED", "key": "flow", "inputs": {"b": "2 m"}})",
       "Find flows in the channel for b = 1 m", "none"},
      // Integers documented as integers.
      {R"({"q": "Piles n = 2 here", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Piles n = 3 here",
       "n=Int(3)"},
      {R"({"q": "Piles n = 2 here", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Piles n = 2.5 here",
       "none"},
      {R"({"q": "Piles n = 2 here", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Piles n = 1e16 here",
       "none"},
      {R"({"q": "Piles n = 2 here", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Piles n = 9e15 here",
       "n=Int(9000000000000000)"},
      {R"({"q": "Piles n = 2 here", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Piles n = 1e999 here",
       "none"},
      {R"({"q": "Piles n = 2.0 here", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2.0}})", "Piles n = 1e999 here",
       "none"},
      {R"({"q": "Piles n = 2.0 here", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2.0}})", "Piles n = 7 here",
       "n=Float(7.0)"},
      {R"({"q": "ratio 50 % here", "outcome": "SOLVED", "key": "k", "inputs": {"r": 0.5}})", "ratio 20 % here",
       "r=Float(0.2)"},
      {R"({"q": "length 2 km", "outcome": "SOLVED", "key": "k", "inputs": {"L": 2000}})", "length 3.5 km",
       "L=Float(3500.0)"},
      {R"({"q": "length 2 km", "outcome": "SOLVED", "key": "k", "inputs": {"L": 2000}})", "length 3.5 m", "none"},
      // Lists.
      {R"({"q": "levels [0, 2.5, 3.5] here", "outcome": "SOLVED", "key": "k", "inputs": {"x": "0, 2.5, 3.5"}})",
       "levels [1, 2, 3] here", "x=Text(1, 2, 3)"},
      {R"({"q": "levels [0, 2.5, 3.5] here", "outcome": "SOLVED", "key": "k", "inputs": {"x": "[0, 2.5, 3.5]"}})",
       "levels [1, 2, 3] here", "x=Text([1, 2, 3])"},
      {R"({"q": "levels [0, 2.5, 3.5] here", "outcome": "SOLVED", "key": "k", "inputs": {"x": "[0, 2.5, 3.5]"}})",
       "levels (1,2 ,3) here", "x=Text([1, 2, 3])"},
      {R"({"q": "levels [0, 2.5, 3.5] here", "outcome": "SOLVED", "key": "k", "inputs": {"x": "0, 2.5, 3.5"}})",
       "levels [[1], [2]] here", "none"},
      {R"({"q": "levels [0, 2.5, 3.5] here", "outcome": "SOLVED", "key": "k", "inputs": {"x": "0, 2.5, 3.5"}})",
       "levels [a, b] here", "none"},
      {R"({"q": "values [1, 2] please", "outcome": "SOLVED", "key": "k", "inputs": {"v": [1, 2]}})",
       "values [3, 4.5, 6] please", "v=Json([3,4.5,6])"},
      {R"({"q": "values [1, 2] please", "outcome": "SOLVED", "key": "k", "inputs": {"v": [1, 2]}})",
       "values [[3], [4]] please", "none"},
      {R"({"q": "areas [1, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 2}})", "areas [1, 5, 3]",
       "a=Int(5)"},
      {R"({"q": "areas [1, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 2}})",
       "areas [1.0000000001, 5, 3]", "a=Int(5)"},
      {R"({"q": "areas [1, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 2}})", "areas [1.001, 5, 3]",
       "none"},
      {R"({"q": "areas [1, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 2}})", "areas [1, 5.5, 3]",
       "none"},
      {R"({"q": "areas [1, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 2}})", "areas [1, 5]", "none"},
      {R"({"q": "areas [1, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 2}})", "areas [1, [5], 3]",
       "none"},
      // A documented question without inputs reads exactly its own tokens.
      {R"({"q": "Colour of the channel?", "outcome": "UNRECOGNIZED_FORMAT"})", "colour of THE channel", ""},
      {R"({"q": "Colour of the channel?", "outcome": "UNRECOGNIZED_FORMAT"})", "colour of a channel", "none"},
      // Lists at fixed positions match when equal but for white space.
      {R"({"q": "levels [1,2] and 3", "outcome": "SOLVED", "key": "k", "inputs": {"n": 3}})", "levels [1, 2] and 4",
       "n=Int(4)"},
      {R"({"q": "levels [1,2] and 3", "outcome": "SOLVED", "key": "k", "inputs": {"n": 3}})", "levels [1, 3] and 4",
       "none"},
  };
  for (const auto& c : cases) {
    // Each row goes through loading first, so the ties are those that the loader found and not
    // ones set by hand. That is why the first two rows need a check to free b. An input documented
    // as an integer refuses 2.5, accepts 9e15 and refuses 1e16; 1e999, too large for a double, is
    // refused for a float as well.
    const DocumentedQuestion d = load(plain_model(), c.form);
    // A converted value comes out as a float even if it was documented as an integer: 3.5 km gives
    // 3.5 * 1000 = 3500.0. List texts are written anew, so "(1,2 ,3)" becomes "[1, 2, 3]". For a
    // single list element the list must keep its length, and the other elements must agree
    // closely: 1.0000000001 passes for 1, but 1.001 does not.
    EXPECT_EQ(read(d, c.question), c.values) << c.form << "\n" << c.question;
  }
}

TEST(ReaderDocumentedRead, NegatedValuesAndCounts) {
  // The question is put together by hand to reach the reader without the loader. The fields must
  // then agree with each other: one mark for each of the four tokens, the unit mark on token 3,
  // and the input on token 2, where the number is.
  DocumentedQuestion d;
  d.tokens = core_tokens("depth = 0.4 m");
  d.unit_marks = {false, false, false, true};
  d.outcome = "SOLVED";
  d.key = "k";
  d.inputs.push_back({"y", input_source::position{2, value_form::with_unit{"m", true}}});
  // The sign is flipped on reading: -0.4 gives 0.4, while 0.4 and +0.4 both give -0.4. No plus
  // sign is carried into the text.
  EXPECT_EQ(read(d, "depth = -0.4 m"), "y=Text(0.4 m)");
  EXPECT_EQ(read(d, "depth = +0.4 m"), "y=Text(-0.4 m)");
  EXPECT_EQ(read(d, "depth = 0.4 m"), "y=Text(-0.4 m)");
  EXPECT_EQ(read(d, "depth = 0.4 m more"), "none");
  // Replaces the input but keeps tokens and marks, so "m" must still be written in the question.
  // With an empty unit text, the value read is the number alone, without a trailing space.
  d.inputs[0] = {"y", input_source::position{2, value_form::with_unit{"", false}}};
  EXPECT_EQ(read(d, "depth = -0.4 m"), "y=Text(-0.4)");

  // A count that differs from the token list, or exceeds it, reads nothing.
  const std::vector<Token> t = core_tokens("depth = 0.5 m");
  // The token list has four tokens and the count says 3; the tokens themselves would fit, so it is
  // the count that makes this fail.
  EXPECT_FALSE(read_documented_values(d, t, 3).has_value());
  EXPECT_FALSE(read_documented_values(d, std::span<const Token>(t).first(3), 4).has_value());
  // A position beyond the question gives nothing rather than reading past it.
  d.inputs[0] = {"y", input_source::position{9, value_form::plain{false}}};
  EXPECT_EQ(read(d, "depth = 0.5 m"), "none");
}

TEST(ReaderDocumentedRead, RelationForms) {
  // The question says 7 and the form documents -7, so Q is tied as negated.
  const DocumentedQuestion d = load(relation_model(), R"({"q": "discharge = 7 m^3/s", "outcome": "SOLVED",
      "key": "flow_rel", "inputs": {"Q": {"si": -7}}})");
  // The tie from -7 carries over to new numbers: 9 is read as -9 and handed on as text with its
  // unit. Units are not converted at this point, so L/s in place of m^3/s does not fit, although
  // it measures the same thing.
  EXPECT_EQ(read(d, "discharge = 9 m^3/s"), "Q=Text(-9 m^3/s)");
  EXPECT_EQ(read(d, "discharge = 9 L/s"), "none");
  // 7 L/s is 0.007 in SI and not 7, so Q is given instead of tied.
  const DocumentedQuestion given = load(relation_model(), R"({"q": "discharge = 7 L/s", "outcome": "SOLVED",
      "key": "flow_rel", "inputs": {"Q": {"si": 7}}})");
  // With Q given, the 7 in the question is a fixed token like the words around it. The documented
  // question itself still reads and returns Q, but 8 does not fit.
  EXPECT_EQ(read(given, "discharge = 7 L/s"), "Q=Int(7)");
  EXPECT_EQ(read(given, "discharge = 8 L/s"), "none");
}

// [SECTION] The helpers

TEST(ReaderDocumentedHelpers, SymbolLike) {
  // A capital after the first letter, a digit or a single letter makes a word symbol-like, while a
  // capital at the start alone does not do so for "Flow". Short words can still count, as "Gs"
  // does, and stop words such as "IS" do not, even in capitals. The Greek and accented rows show
  // that case is judged by letters and not by bytes.
  const struct {
    const char* word;
    bool symbol_like;
  } cases[] = {
      {"b", true}, {"Gs", true}, {"CN", true}, {"LL", true}, {"FLOW", true}, {"flOw", true}, {"x1", true},
      {"flow", false}, {"Flow", false}, {"THE", false}, {"IS", false}, {"Whats", false},
      {"\u03A3\u03C3\u03C3", false}, {"\u03C3\u03A3\u03C3", true}, {"\u00E9t\u00C9", true},
  };
  for (const auto& c : cases) {
    const std::vector<Token> t = tokenize_question(c.word);
    // The next line reads t[0], so the test must stop here if the word was split or gave no token.
    // This also holds "x1" to being one token.
    ASSERT_EQ(t.size(), 1u) << c.word;
    EXPECT_EQ(is_symbol_like(t[0]), c.symbol_like) << c.word;
  }
  // Numbers and signs are tokens too, but they are not words and so are not symbol-like.
  EXPECT_FALSE(is_symbol_like(tokenize_question("5")[0]));
  EXPECT_FALSE(is_symbol_like(tokenize_question("%")[0]));
}

TEST(ReaderDocumentedHelpers, StripWhitespaceAndEngineValues) {
  // White space here is more than the ASCII kind: the tab, the no-break space, the ideographic
  // space and the line separator all go, and the spaces inside the list as well.
  EXPECT_EQ(strip_whitespace(" [1,\t2 ]\u00A0\u3000x\u2028"), "[1,2]x");
  // The literal is written in two parts because a hex escape takes every hex digit that follows,
  // and "b" is one.
  EXPECT_EQ(strip_whitespace("a\x1C" "b"), "a\x1C" "b");  // not White_Space
  // Bytes that are not valid UTF-8 are kept as they are, and the space between them is still
  // removed.
  EXPECT_EQ(strip_whitespace("\xFF \xFF"), "\xFF\xFF");

  EXPECT_EQ(json_write(engine_value_to_json(EngineValue::text("2 m"))), "\"2 m\"");
  EXPECT_EQ(json_write(engine_value_to_json(EngineValue::int_value(-3))), "-3");
  // A whole float keeps its ".0", so it can be told from the integer 3 after writing.
  EXPECT_EQ(json_write(engine_value_to_json(EngineValue::float_value(3))), "3.0");
  EXPECT_EQ(json_write(engine_value_to_json(EngineValue::float_value(0.1))), "0.1");
  // The product overflows to infinity. JSON has no number for that, so null is written.
  EXPECT_EQ(json_write(engine_value_to_json(EngineValue::float_value(1e300 * 1e10))), "null");
  // A JSON value is written back with its numbers as they were spelled: 2.50 does not become 2.5.
  EXPECT_EQ(json_write(engine_value_to_json(EngineValue(J("[1, 2.50]")))), "[1,2.50]");
}

// Numbers agree within a small relative difference: 1.0000005 passes for 1, and 1.00001 does not.
// Two overflowing numbers are never the same, even when spelled alike. A list may be text on one
// side and an array on the other, but nesting and length must agree. Inside a general object there
// is no tolerance, so 1 and 1.0 differ. With the relation flag set, both sides must be objects
// with a numeric "si", which is why 7 against 7 fails.
TEST(ReaderDocumentedHelpers, SameDocumentedValue) {
  const struct {
    const char* a;
    const char* b;
    bool relation;
    bool same;
  } cases[] = {
      {"1", "1.0000005", false, true},
      {"1", "1.00001", false, false},
      {"1e999", "1e999", false, false},
      {"\"0.4 m\"", "\"0.40 m\"", false, true},
      {"\"0.4 m\"", "\"0.4 cm\"", false, false},
      {"\"0.4 m\"", "\"0.4 m extra\"", false, false},
      {"\"0, 2.5\"", "[0, 2.5000001]", false, true},
      {"[0, 2.5]", "\"[0, 2.5]\"", false, true},
      {"\"[1, 2]\"", "\"1, 2\"", false, true},
      {"\"a, b\"", "[1]", false, false},
      {"[1, [2]]", "[1, [2.0000001]]", false, true},
      {"[1, [2]]", "[1, 2]", false, false},
      {"[1]", "[1, 2]", false, false},
      {"true", "true", false, true},
      {"null", "null", false, true},
      {"{\"a\": 1, \"b\": 2}", "{\"b\": 2, \"a\": 1}", false, true},
      {"{\"a\": 1}", "{\"a\": 1.0}", false, false},
      {"1", "\"1\"", false, false},
      {"{\"si\": 7}", "{\"si\": 7.000001}", true, true},
      {"{\"si\": 7}", "{\"si\": 7.0001}", true, false},
      {"{\"si\": 7}", "7", true, false},
      {"7", "7", true, false},
      {"{\"si\": \"7\"}", "{\"si\": 7}", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_documented_value(J(c.a), J(c.b), c.relation), c.same) << c.a << " " << c.b;
    // Each row is tried in both orders, since the answer must not depend on which side is the form
    // and which is the check.
    EXPECT_EQ(same_documented_value(J(c.b), J(c.a), c.relation), c.same) << c.b << " " << c.a;
  }
}

TEST(ReaderDocumentedHelpers, PositionsAndInputs) {
  const std::vector<Token> a = tokenize_question("a b c d");
  const std::vector<Token> b = tokenize_question("a x c y");
  // Positions count from 0, and the last two arguments bound the range that is compared. "b"
  // against "x" is position 1, and "d" against "y" is position 3.
  EXPECT_EQ(differing_positions(a, b, 0, 4), (std::vector<std::size_t>{1, 3}));
  // Starting at 2 leaves out the difference at position 1, and the result still counts from the
  // start of the question and not from the start of the range.
  EXPECT_EQ(differing_positions(a, b, 2, 4), (std::vector<std::size_t>{3}));
  // An end beyond the lists is cut to their length and does not read past them.
  EXPECT_EQ(differing_positions(a, b, 0, 99), (std::vector<std::size_t>{1, 3}));

  // Two symbols share position 3 with different forms, so a lookup by position has to return both.
  PositionMap map;
  map["x"] = {3, value_form::plain{}};
  map["y"] = {5, value_form::percent{}};
  map["z"] = {3, value_form::same_list{}};
  std::vector<std::string> at = entries_at_position(map, 3);
  // Sorting makes the comparison independent of the order in which the map hands out its entries.
  std::sort(at.begin(), at.end());
  EXPECT_EQ(at, (std::vector<std::string>{"x", "z"}));
  EXPECT_TRUE(entries_at_position(map, 4).empty());

  // "a" and "c" are spelled differently but have the same value, so they do not count. "b" has
  // another value, and "d" stands on one side alone, which counts as a difference too. This is how
  // a check with an extra input comes to differ in two inputs.
  const SymbolSet differ = differing_inputs(J(R"({"a": 1, "b": 2, "c": "2 m"})"),
                                            J(R"({"a": 1.0, "b": 3, "c": "2.0 m", "d": 4})"), false);
  EXPECT_EQ(differ, (SymbolSet{"b", "d"}));

  // The order of members does not matter at any depth, while the order of array elements does, and
  // an extra member makes two objects unequal.
  EXPECT_TRUE(json_equal(J(R"({"a": [1, {"b": null}], "c": true})"), J(R"({"c": true, "a": [1, {"b": null}]})")));
  EXPECT_FALSE(json_equal(J("[1, 2]"), J("[2, 1]")));
  EXPECT_FALSE(json_equal(J("{\"a\": 1}"), J("{\"a\": 1, \"b\": 1}")));

  // Number tokens are compared by value, so 2 equals 2.0, while "m" and "M" stay different because
  // case counts in a unit.
  EXPECT_TRUE(token_lists_equal(tokenize_question("2 m"), tokenize_question("2.0 m")));
  EXPECT_FALSE(token_lists_equal(tokenize_question("2 m"), tokenize_question("2 M")));
  // Numbers too large for a double cannot be compared by value, since both would be infinite.
  // Their spelling decides: 1e999 equals itself but not 2e999.
  EXPECT_TRUE(token_lists_equal(tokenize_question("1e999 m"), tokenize_question("1e999 m")));
  EXPECT_FALSE(token_lists_equal(tokenize_question("1e999 m"), tokenize_question("2e999 m")));
}

} // namespace
} // namespace zu
