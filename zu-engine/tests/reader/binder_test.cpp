//===- binder_test.cpp - Tests of placing stated values on a capability's inputs --===//
//
// Placing the values a question states on a capability's inputs: the words
// around a value, the one-to-one assignment by scores, and the binder's
// statements, lists, free numbers and choices. Expected placements are
// worked by hand from the reading rules; the index used here weighs no word,
// so every context score is a plain sum of position weights.
#include "zu/reader/binder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/reader/assignment.h"
#include "zu/reader/context.h"
#include "zu/reader/index.h"
#include "zu/reader/tokens.h"

namespace zu {
namespace {

// -- The words around a value.

std::string show(const std::vector<ContextWord>& words) {
  std::string out;
  for (const ContextWord& w : words) {
    if (!out.empty()) out += ' ';
    out += w.word + ":" + std::to_string(w.weight).substr(0, 3);
  }
  return out;
}

std::size_t position_of(const std::vector<Token>& tokens, std::string_view raw) {
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].raw == raw) return i;
  ADD_FAILURE() << "no token " << raw;
  return 0;
}

TEST(ContextWords, NearWordsWeighMoreAndClauseMarksStopTheScan) {
  const struct {
    const char* question;
    const char* value;  // raw text of the value's token
    std::size_t taken;  // its unit tokens
    const char* words;
  } cases[] = {
      // Stop words count as taken but add nothing; the 2 ends the words after.
      {"a discharge of 6 m^3/s in a 2 m wide channel", "6", 5, "discharge:1.0"},
      {"slope = 0.001", "0.001", 0, "slope:1.0"},  // "=" is passed over
      {"depth, 5 m deep", "5", 1, "deep:1.5"},     // the comma ends the words before
      {"length and width 3 m", "3", 1, "width:1.0"},
      // One hyphenated word token: both parts with its weight.
      {"Darcy-Weisbach factor 0.02", "0.02", 0, "factor:1.0 darcy:1.0 weisbach:1.0"},
      // Six word tokens at most before (the seventh, "alpha", is not read),
      // three after: 1.5, then 0.5.
      {"alpha beta gamma delta kappa theta omega 4 north south east west", "4", 0,
       "omega:1.0 theta:1.0 kappa:0.8 delta:0.8 gamma:0.8 beta:0.8 north:1.5 south:0.5 east:0.5"},
      {"width 3 m; depth 2 m", "2", 1, "depth:1.0"},
      {"values [1, 2] widths 4", "4", 0, "width:1.0"},  // the list ends the scan
  };
  for (const auto& c : cases) {
    const std::vector<Token> tokens = tokenize_question(c.question);
    EXPECT_EQ(show(context_words(tokens, position_of(tokens, c.value), c.taken)), c.words) << c.question;
  }
}

TEST(ContextWords, ScoreCountsEachWordOnceWithItsIndexWeight) {
  const std::vector<ContextWord> words = {{"depth", 1.0f}, {"depth", 0.8f}, {"flow", 0.5f}};
  const WordSet depth = {"depth"};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    std::unordered_map<std::string, float> weights;
    float score;
  } cases[] = {
      {{}, 1.0f},                       // no weights: factor 1
      {{{"depth", 2.0f}}, 2.0f},        // once, at its first (nearest) weight
      {{{"depth", 0.2f}}, 0.5f},        // a light word still counts half
      {{{"depth", nan}}, 0.5f},
      {{{"flow", 3.0f}}, 1.0f},         // a word the weights do not hold: factor 1
  };
  for (const auto& c : cases) EXPECT_EQ(context_score(words, depth, c.weights), c.score);
  EXPECT_EQ(context_score(words, WordSet{"depth", "flow"}, {}), 1.5f);
  EXPECT_EQ(context_score(words, WordSet{}, {}), 0.0f);
  EXPECT_EQ(context_score({}, depth, {}), 0.0f);
}

// -- The assignment.

TEST(AssignValues, TakesOnlyClearlyBestPairs) {
  using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
  using Positions = std::vector<std::size_t>;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    std::vector<std::vector<float>> scores;
    float margin;
    Assignment expected;
  } cases[] = {
      {"one value, one input", {{0.7f}}, 1.5f, {Pairs{{0, 0}}, {}, {}}},
      {"a value fitting two inputs", {{1.0f, 0.9f}}, 1.25f, {Pairs{}, Positions{0}, Positions{0, 1}}},
      {"a pair equal to the margin", {{1.5f, 1.0f}}, 1.5f, {Pairs{{0, 0}}, {}, Positions{1}}},
      {"two values, one input", {{2.0f}, {1.0f}}, 1.5f, {Pairs{{0, 0}}, Positions{1}, {}}},
      {"no positive score", {{0.0f, -1.0f}, {-2.0f, 0.0f}}, 1.5f, {Pairs{}, Positions{0, 1}, Positions{0, 1}}},
      {"the diagonal", {{1.0f, 0.0f}, {0.0f, 1.0f}}, 1.25f, {Pairs{{0, 0}, {1, 1}}, {}, {}}},
      // Row 0 is refused (1.0 against 0.9); its cells still rival row 1's:
      // 2.0 in column 1 beats its column rival 0.9 by the margin.
      {"a refused row still rivals", {{1.0f, 0.9f}, {0.0f, 2.0f}}, 1.25f, {Pairs{{1, 1}}, Positions{0}, Positions{0}}},
      // Column 0 is refused (1.0 against 0.9 below it); row 1 then takes column 1.
      {"a refused column", {{1.0f, 0.0f}, {0.9f, 3.0f}}, 1.25f, {Pairs{{1, 1}}, Positions{0}, Positions{0}}},
      {"NaN is never taken nor a rival", {{nan, 1.0f}}, 1.5f, {Pairs{{0, 1}}, {}, Positions{0}}},
      {"no rows", {}, 1.5f, {}},
      {"no columns", {{}, {}}, 1.5f, {Pairs{}, Positions{0, 1}, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(assign_values(c.scores, c.margin), c.expected) << c.what;
}

// -- The binder.

Dimension dim(std::initializer_list<std::pair<int, std::int64_t>> exps) {
  Dimension d;
  for (auto [i, n] : exps) d.exp[static_cast<std::size_t>(i)] = {n, 1};
  return d;
}

CapabilityInput input(const char* symbol, const char* kind, const char* meaning, const char* type = "number",
                      bool required = true, std::vector<std::string> choices = {}) {
  CapabilityInput in;
  in.symbol = symbol;
  in.kind = kind;
  in.meaning = meaning;
  in.type = type;
  in.required = required;
  in.choices = std::move(choices);
  return in;
}

// How the test model's inputs read, as a model says through its hook.
InputReading test_reading(const Capability& capability, const CapabilityInput& input) {
  const std::string at = capability.key + "." + input.symbol;
  InputReading r;
  r.percent = at == "weir.p" || at == "soil.LL" || at == "values.LL";
  r.side_slope = at == "channel.z" || at == "values.z";
  r.slope = at == "values.S";
  r.rate = at == "soil.k" || at == "values.k";
  if (at == "soil.phi" || at == "risk.phi") r.counted_unit = "deg";
  if (at == "risk.T" || at == "risk.n" || at == "values.T") r.counted_unit = "yr";
  if (at == "soil.areas") r.counted_unit = "m^2";
  if (at == "series.wx" || at == "series.wy") r.counted_unit = "m";
  if (at == "series.Qs") r.counted_unit = "m^3/day";
  if (at == "values.D") r.counted_unit = "mm";
  return r;
}

const Model& test_model() {
  static const Model m = [] {
    Model model;
    model.input_reading = &test_reading;
    model.kinds["flow_rate"] = {"flow_rate", "m^3/s", dim({{1, 3}, {2, -1}}), false};
    model.kinds["length"] = {"length", "m", dim({{1, 1}}), false};
    model.kinds["velocity"] = {"velocity", "m/s", dim({{1, 1}, {2, -1}}), false};
    model.kinds["ratio"] = {"ratio", "1", Dimension{}, false};
    return model;
  }();
  return m;
}

// Only the known symbols matter to the binder besides the word weights,
// which are left empty so that every word counts with factor 1.
QuestionIndex test_index() {
  QuestionIndex index;
  index.known_symbols = {"q", "b", "x"};
  return index;
}

std::string describe_value(const EngineValue& v) {
  if (v.is_text()) return "'" + v.as_text() + "'";
  if (v.is_int()) return "int " + std::to_string(v.as_int());
  if (v.is_float()) return json_double_text(v.as_float());
  return json_write(v.json());
}

// Bindings in the capability's input order, then doubts and the unread count:
// "Q='5 m^3/s' n=0.013 | doubt: ... | unread 1".
std::string describe(const Capability& cap, const StatedValues& s) {
  std::string out;
  for (const CapabilityInput& in : cap.inputs) {
    auto it = s.bindings.find(in.symbol);
    if (it == s.bindings.end()) continue;
    if (!out.empty()) out += ' ';
    out += in.symbol + "=" + describe_value(it->second);
  }
  for (const std::string& d : s.doubt) out += (out.empty() ? "| " : " | ") + d;
  if (s.unread) out += (out.empty() ? "| unread " : " | unread ") + std::to_string(s.unread);
  return out;
}

struct BindCase {
  const char* question;
  const char* expected;
};

// The tokens as bind_values reads them, without what only formats a
// statement.
void expect_bindings(const Capability& cap, std::initializer_list<BindCase> cases) {
  const QuestionIndex index = test_index();
  for (const BindCase& c : cases) {
    const std::vector<Token> tokens = statement_tokens(tokenize_question(c.question));
    const StatedValues s = bind_stated_values(test_model(), index, cap, tokens);
    EXPECT_EQ(s.key, cap.key);
    EXPECT_EQ(s.consumed.size(), tokens.size());
    EXPECT_EQ(describe(cap, s), c.expected) << c.question;
  }
}

Capability channel() {
  Capability c;
  c.key = "channel";
  c.inputs = {
      input("Q", "flow_rate", "discharge", "number", false),
      input("b", "length", "bottom width", "number", false),
      input("n", "ratio", "roughness", "number", false),
      input("e", "ratio", "efficiency", "number", false),
      input("shape", "", "section shape", "choice", false, {"strip", "square", "circle"}),
      input("label", "", "label", "text", false),
      input("flag", "", "switch", "boolean", false),
  };
  c.outputs = {{"y", "length", "normal depth", std::nullopt}};
  return c;
}

TEST(BindValues, Statements) {
  expect_bindings(channel(), {
      {"Q =", ""},                             // fewer than three tokens
      {"flow Q =", ""},                        // a symbol and "=" at the very end
      {"Q = 5 m^3/s", "Q='5 m^3/s'"},
      {"q = 5 m^3/s", "Q='5 m^3/s'"},          // the symbol's case does not matter
      {"Q: 5 m^3/s", "Q='5 m^3/s'"},
      {"Q = 5", "| Q needs a unit of its kind | unread 1"},  // the 5 is left free, and fits nothing
      {"Q = 5 m", "| Q needs a unit of its kind | unread 1"},
      {"n = 0.013", "n=0.013"},
      {"n = 0.013 m", "| n is a pure number, but a unit is written after it | unread 1"},
      {"e = 12 %", "e=0.12"},
      // One value per input: two values leave it unplaced, both named; the
      // same value said twice is placed.
      {"Q = 5 m^3/s and Q = 6 m^3/s", "| Q is given twice: 5 m^3/s and 6 m^3/s | unread 2"},
      {"Q = 5 m^3/s and Q = 5000 L/s", "Q='5 m^3/s' | Q is given twice"},
      {"shape = square.", "shape='square'"},
      {"shape = square and b = 2 m", "b='2 m' shape='square'"},
      {"label = north", "label='north'"},
      // "square root of 2" is one value the reader does not read: its word
      // is no choice.
      {"shape = square root of 2", "| square root of 2 is not a number this reader reads whole | unread 1"},
      {"x = 3", "| unread 1"},                 // another capability's input: read, never placed
      // Not a known symbol: a free number, stated for a name the capability
      // does not know.
      {"z = 3", "| 3 is stated for 'z', and 'z' names no input of this capability | unread 1"},
      {"flag = yes.", ""},
      {"flag = 5", "| unread 1"},
      {"flag = [1, 2]", "flag=[1,2]"},
      // A list on a number input is the list step's, which places it on no
      // input that takes one value.
      {"n = [1, 2]", "| [1, 2] is stated for 'n', which takes one value, not a list | unread 1"},
      // The words beside the number are the value's.
      {"n = minus 0.5", "n=-0.5"},
      {"b = 1 m 50 cm", "b='150.0 cm'"},
      {"b = 3 m max", "| 3 m max is not a number this reader reads whole | unread 1"},
      {"n = at least 0.5", "| at least 0.5 is not a number this reader reads whole | unread 1"},
      {"b = 2 m\nQ = 5 m^3/s", "Q='5 m^3/s' b='2 m'"},
      // Beyond the double range once in the unit its input counts in.
      {"b = 1e308 km", "| b is written as 1e308, beyond the numbers the engine computes with | unread 1"},
  });
}

TEST(BindValues, ExactCaseSymbolWins) {
  Capability pipe;
  pipe.key = "pipe";
  pipe.inputs = {input("d", "length", "inner diameter", "number", false),
                 input("D", "length", "outer diameter", "number", false)};
  expect_bindings(pipe, {
      {"D = 75 mm", "D='75 mm'"},
      {"d = 60 mm and D = 75 mm", "d='60 mm' D='75 mm'"},
  });
  Capability upper;
  upper.key = "upper";
  upper.inputs = {input("D", "length", "diameter")};
  expect_bindings(upper, {{"d = 75 mm", "D='75 mm'"}});
}

TEST(BindValues, Choices) {
  expect_bindings(channel(), {
      {"a square section", "shape='square'"},
      {"a strip or a square", "| several values of shape are written"},
      {"two circles", "shape='circle'"},  // found by its normal form
      {"a rectangle", ""},
  });
}

Capability series(std::vector<CapabilityInput> inputs) {
  Capability c;
  c.key = "series";
  c.inputs = std::move(inputs);
  return c;
}

TEST(BindValues, Lists) {
  const Capability one = series({input("x", "", "values", "vector")});
  expect_bindings(one, {
      {"values 2, 4, 6 and 8", "x=[2.0,4.0,6.0,8.0]"},
      {"values 2, 4, 6, and 8", "x=[2.0,4.0,6.0,8.0]"},
      // 2, 4 stops before the "and 6,": too short, and so are 4 and 6, 8.
      {"values 2, 4 and 6, 8", "| unread 4"},
      {"values 2 and 4", "| unread 2"},
      // The last item after "and" stays when a word follows the comma.
      {"values 2, 4, 6 and 8, please", "x=[2.0,4.0,6.0,8.0]"},
      // Commas with blanks beside a comma between digits: no list.
      {"values [800, 1,200]", "| a list that is not a list of numbers"},
      {"values [1, 2.5]", "x=[1,2.5]"},
      {"values (1, 2)", "x=[1,2]"},
      // Pairs are points: no list of any input, each unread.
      {"points (1, 2) and (3, 4)",
       "| points written as pairs are read only by a documented form"
       " | points written as pairs are read only by a documented form | unread 2"},
      {"values [1, a]", "| a list that is not a list of numbers"},
      {"values [[1, 2], [3, 4]]", "| unread 1"},  // nested: no vector takes it
      {"values 1, 2, 3 and [4, 5]", "x=[1.0,2.0,3.0] | unread 1"},  // runs are floats; one list per vector
  });
  // Without a list input numbers never form runs; bracketed lists are unread.
  const Capability none = series({input("n", "", "count", "integer")});
  expect_bindings(none, {
      // "count" names n, which takes one value: a list there is none.
      {"the count 2, 4, 6 and 8",
       "| 2 is written before ', 4', which this reader does not read as ending it | unread 4"},
      {"count 3; then [1, 2]", "n=int 3 | unread 1"},
      // "of" and a list after the value: no end of its statement.
      {"count 3 of [1, 2]", "| 3 is written before 'of', which this reader does not read as ending it | unread 2"},
  });
}

TEST(BindValues, TwoListsByWordsOrByPosition) {
  const Capability two = series({input("t", "", "reading times", "vector"), input("q", "", "reading flows", "vector")});
  expect_bindings(two, {
      // Each list's words name one input: placed by words, against their order.
      {"flows [4, 5, 6]; times [1, 2, 3]", "t=[1,2,3] q=[4,5,6]"},
      // A tab or a line break parts statements as the ";" does.
      {"times [1, 2, 3]\tflows [4, 5, 6]", "t=[1,2,3] q=[4,5,6]"},
      {"flows [4, 5, 6]\ntimes [1, 2, 3]", "t=[1,2,3] q=[4,5,6]"},
      // "reading" fits both inputs: not clear, so by position.
      {"reading [1, 2, 3] and reading [4, 5, 6]",
       "t=[1,2,3] q=[4,5,6] | which list is which is not clear from the words before them"},
      // No words at all: by position, no doubt.
      {"[1, 2, 3] [4, 5, 6]", "t=[1,2,3] q=[4,5,6]"},
      {"[1] [2] [3]", "t=[1] q=[2] | unread 1"},
  });
  // A required vector stops a nested list from reaching the matrix.
  expect_bindings(series({input("v", "", "weights", "vector"), input("M", "", "table", "matrix")}),
                  {{"[[1, 2], [3, 4]]", "| unread 1"}});
  // An optional vector passed over by a nested list stays unbound.
  expect_bindings(series({input("a", "", "first", "vector", false), input("M", "", "table", "matrix"),
                          input("c", "", "last", "vector")}),
                  {{"[[1, 2], [3, 4]] [5, 6]", "M=[[1,2],[3,4]] c=[5,6]"}});
  // A list goes to the input its words name, never to the first by
  // position: the pumping rates are the pumping rates, not x coordinates;
  // and "well x", another capability's symbol after a word of this one's,
  // names the wells' x.
  const Capability wells = series({input("wx", "", "well x coordinates in m", "vector"),
                                   input("wy", "", "well y coordinates in m", "vector"),
                                   input("Qs", "", "pumping rates in m^3/day", "vector")});
  expect_bindings(wells, {
      {"well x = [0, 200], pumping rates = [2000, 1500]", "wx=[0,200] Qs=[2000,1500]"},
      {"q = [0, 200], pumping rates = [2000, 1500]", "Qs=[2000,1500] | unread 1"},  // another capability's q
      {"[0, 200], pumping rates [2000, 1500]",
       "wx=[0,200] Qs=[2000,1500] | which list is which is not clear from the words before them"},
      {"[0, 200] [0, 0] [2000, 1500]", "wx=[0,200] wy=[0,0] Qs=[2000,1500]"},
  });
}

TEST(BindValues, FreeNumbers) {
  Capability c;
  c.key = "weir";
  c.inputs = {
      input("Q", "flow_rate", "discharge"),
      input("b", "length", "crest width"),
      input("H", "length", "head on the crest", "number", false),
      input("p", "ratio", "percent of fines", "number", false),
      input("k", "ratio", "loss factor", "number", false),
      input("N", "", "piers", "integer", false),
  };
  c.outputs = {{"C", "ratio", "discharge coefficient", std::nullopt}};
  expect_bindings(c, {
      // The 3 after "^" is an exponent; the unit keeps the words apart.
      {"a discharge of 5 m^3/s over a crest width of 2 m", "Q='5 m^3/s' b='2 m'"},
      {"width 2 m and head 0.4 m", "b='2 m' H='0.4 m'"},
      // Each name read whole: "crest width" is b's whole name, "head" H's.
      {"a crest width 2 m and head 0.4 m", "b='2 m' H='0.4 m'"},
      {"width 2 m", "b='2 m'"},
      {"fines 12 %", "p=12.0"},               // the input's meaning says percent
      {"loss factor 12 %", "k=0.12"},
      {"piers 3", "N=int 3"},
      {"piers 2.5", "| unread 1"},             // not integral
      {"piers 3 %", "| unread 1"},            // a percent is no count
      {"piers 3 km", "| unread 1"},           // the unit fits no input
      {"a discharge of 5 m", "| unread 1"},   // a length where a discharge is asked
      // Two values for one input: neither, and the doubt names both.
      {"head 1 m and head 2 m", "| H is given twice: 1 m and 2 m | unread 2"},
      {"head 1 m and head 100 cm", "H='1 m'"},  // the same value said twice
  });
}

TEST(BindValues, LoneNumberAndResultWords) {
  Capability c;
  c.key = "count";
  c.inputs = {input("n", "", "number of values", "integer"), input("s", "ratio", "spacing ratio", "number", false)};
  c.outputs = {{"m", "ratio", "mean spacing", std::nullopt}};
  expect_bindings(c, {
      {"use 7", "n=int 7"},
      {"use 7 m", "| unread 1"},            // a unit of length
      {"use 7.5", "| unread 1"},            // not integral
      {"the mean of 7", "| 7 is stated for 'the mean', the result m, not an input | unread 1"},
      {"use 7 inches", "| 7 inches is written with a unit this reader cannot read | unread 1"},
      {"use 7 /week", "| 7 /week is written with a unit this reader cannot read | unread 1"},
  });
  Capability storeys = c;
  storeys.inputs[0].meaning = "number of storeys";  // a particular word
  expect_bindings(storeys, {{"use 7", "| unread 1"}});
  Capability full;
  full.key = "velocity";
  full.inputs = {input("u", "velocity", "approach velocity")};
  full.outputs = {{"v", "velocity", "mean flow velocity", std::nullopt}};
  expect_bindings(full, {
      // The result's whole name is no input's.
      {"mean flow velocity 3 m/s approach",
       "| 3 m/s is stated for 'mean flow velocity', the result v, not an input | unread 1"},
      {"approach velocity 3 m/s", "u='3 m/s'"},
  });
}

// Units written after numbers bound to pure-number inputs: kept, converted
// or doubted, never dropped.
TEST(BindValues, UnitsOnPureNumbers) {
  Capability c;
  c.key = "soil";
  c.inputs = {
      input("phi", "", "friction angle (degrees)", "number", false),
      input("LL", "", "liquid limit in %", "number", false),
      input("U", "", "degree of consolidation (fraction, or % in a question)", "number", false),
      input("k", "first_order_rate_constant", "decay constant", "number", false),
      input("m", "", "mass ratio", "number", false),
      input("areas", "", "cross-section areas in m^2, in order", "vector", false),
  };
  QuestionIndex index = test_index();
  // The model documents k as written per hour and converted to SI.
  DocumentedQuestion doc;
  doc.key = "soil";
  doc.inputs.push_back({"k", input_source::position{3, value_form::converted{"1/h"}}});
  index.documented.push_back(doc);
  const struct {
    const char* question;
    const char* expected;
  } cases[] = {
      {"phi = 30\u00B0", "phi=30.0"},
      {"phi = 30 deg", "phi=30.0"},
      {"phi = 0.5 rad", "phi=28.64788975654116"},   // 0.5 / (pi/180), CPython
      {"friction angle 32\u00B0", "phi=32.0"},
      {"m = 30\u00B0", "| m is a pure number, but a unit is written after it | unread 1"},
      {"LL = 35 %", "LL=35.0"},
      {"liquid limit 35 %", "LL=35.0"},
      {"U = 35 %", "U=0.35"},
      {"k=2/h", "k=0.0005555555555555556"},         // 2/3600
      {"k = 2 1/h", "k=0.0005555555555555556"},
      {"k = 0.08 /min", "k=0.0013333333333333333"},  // 0.08/60
      {"decay constant 3 1/min", "k=0.05"},          // 3/60
      {"k = 2 /fortnight", "| k is written with a unit this reader cannot read | unread 1"},
      {"decay constant 2 /fortnight", "| 2 /fortnight is written with a unit this reader cannot read | unread 1"},
      // Rates in words, converted as "/h" is; "per week" is no unit here.
      {"k = 4 per hour", "k=0.0011111111111111111"},   // 4/3600
      {"decay constant 4 an hour", "k=0.0011111111111111111"},
      {"decay constant 2 per day", "k=0.000023148148148148147"},  // 2/86400, CPython
      {"decay constant 2 h-1", "k=0.0005555555555555556"},
      {"k = 2 per week", "| k is written with a unit this reader cannot read | unread 1"},
      {"decay constant 2 per week", "| 2 per week is written with a unit this reader cannot read | unread 1"},
      {"m = 2 per hour", "| m is a pure number, but a unit is written after it | unread 1"},
      // Not a plain number: a unit outside the table, whether words fit or not.
      {"mass ratio 9 inches", "| 9 inches is written with a unit this reader cannot read | unread 1"},
      {"m = 9 inches", "| m is written with a unit this reader cannot read | unread 1"},
      {"phi = 30 degrees", "phi=30.0"},
      {"friction angle 32 degrees", "phi=32.0"},
      {"m = 2/h", "| m is a pure number, but a unit is written after it | unread 1"},
      {"k = 2 m", "| k is a pure number, but a unit is written after it | unread 1"},
      // A symbol before "=" names a statement, not the unit before it.
      {"m=0.5 S=0.001", "m=0.5 | unread 1"},
      {"areas 120, 185, 240 m^2", "areas=[120.0,185.0,240.0]"},
      {"areas 120, 185, 240 m2", "areas=[120.0,185.0,240.0]"},
      {"areas 120, 185, 240 and m = 2",  "m=2.0 areas=[120.0,185.0,240.0]"},
      {"areas 120, 185, 240 square inches",
       "| the list of areas is written in a unit that is not the one it is counted in | unread 1"},
      // Converted to the unit it is counted in: x * 0.3048**2, CPython.
      {"areas [120, 185, 240] ft^2", "areas=[11.148364800000001,17.187062400000002,22.296729600000003]"},
      {"areas 120, 185, 240 square feet", "areas=[11.148364800000001,17.187062400000002,22.296729600000003]"},
      {"areas [120, 185] s", "| the list of areas is written in a unit that is not the one it is counted in | unread 1"},
      // A rate constant needs its unit of time.
      {"k = 4", "| k needs a unit, for example 1/h or 1/s | unread 1"},
      {"decay constant 4", "| unread 1"},
  };
  for (const auto& row : cases) {
    const std::vector<Token> tokens = tokenize_question(row.question);
    EXPECT_EQ(describe(c, bind_stated_values(test_model(), index, c, tokens)), row.expected) << row.question;
  }
}

// A ratio is one number, horizontal per vertical, for a side slope only;
// numbers counted in years or degrees take a time or an angle converted to
// that unit, whole where the input counts whole years.
TEST(BindValues, RatiosAndCountedUnits) {
  Capability channel;
  channel.key = "channel";
  channel.inputs = {
      input("b", "length", "bottom width", "number", false),
      input("z", "", "side slope, horizontal per unit vertical", "number", false),
      input("n", "", "roughness coefficient", "number", false),
  };
  expect_bindings(channel, {
      {"3:1 side slopes", "z=3.0"},
      {"side slopes 3 : 1", "z=3.0"},
      {"side slope 1.5H : 1V", "z=1.5"},
      {"side slope 1.5 H : 1 V", "z=1.5"},
      {"side slope 1V:1.5H", "z=1.5"},
      {"side slope 1.5H:1", "z=1.5"},
      {"side slope 1:1.5H", "z=1.5"},          // the H names the second part
      {"side slope 3:2", "z=1.5"},
      {"z = 1.5:1", "z=1.5"},
      {"z: 2:1", "z=2.0"},
      {"bottom width 2 m, side slope 2:1", "b='2 m' z=2.0"},
      // Which part is horizontal is not written, or written twice.
      {"side slope 1:1.5", "| z is written as a ratio that does not say which part is horizontal | unread 1"},
      {"side slope 1H:2H", "| z is written as a ratio that does not say which part is horizontal | unread 1"},
      {"side slope 2:0", "| z is written as a ratio that does not say which part is horizontal | unread 1"},
      {"z = 1:1.5", "| z is written as a ratio that does not say which part is horizontal | unread 1"},
      // A ratio is no roughness, nor a plain number on any input.
      {"roughness 3:1", "| unread 1"},
      {"n = 3:1", "| n is written as an expression this reader does not read | unread 1"},
      // No ratio: the H names a statement, so the 3 has no unit.
      {"b = 3 H: 2 m", "| b needs a unit of its kind | unread 2"},
  });
  Capability risk;
  risk.key = "risk";
  risk.inputs = {
      input("T", "", "return period (years)", "number", false),
      input("n", "", "design life (whole years)", "integer", false),
      input("phi", "", "friction angle (degrees)", "number", false),
  };
  expect_bindings(risk, {
      {"return period 100 years", "T=100.0"},
      {"return period 100 yr", "T=100.0"},
      {"T = 100 years", "T=100.0"},
      {"return period 73.05 days", "T=0.19999999999999998"},  // 73.05 * (86400/31557600), CPython
      {"design life 50 years", "n=int 50"},
      {"design life 1 year", "n=int 1"},
      {"design life 730.5 days", "n=int 2"},      // two Julian years
      {"design life 2 days", "| unread 1"},       // not whole in years
      {"design life 6 months", "| 6 months is written with a unit this reader cannot read | unread 1"},
      {"friction angle 32 degrees", "phi=32.0"},
      {"friction angle 32 years", "| unread 1"},
  });
}

// Every stated value is placed as the number written or not at all: percent
// in words, slopes and side slopes written as ratios, lists in another unit,
// and numbers the reader cannot read whole. Values by hand.
TEST(BindValues, ValuesAsWritten) {
  Capability c;
  c.key = "values";
  c.inputs = {
      input("S", "", "bed slope", "number", false),
      input("z", "", "side slope", "number", false),
      input("n", "", "roughness", "number", false),
      input("w", "", "water content", "number", false),
      input("LL", "", "liquid limit", "number", false),
      input("D", "", "pipe diameters", "vector", false),
  };
  expect_bindings(c, {
      {"bed slope 0.2 percent", "S=0.002"},
      {"bed slope 0.2 %", "S=0.002"},
      {"bed slope 2.5 per cent", "S=0.025"},
      {"water content 15 pct", "w=0.15"},
      {"liquid limit 35 percent", "LL=35.0"},
      {"bed slope 1 in 2500", "S=0.0004"},
      {"bed slope 1 on 50", "S=0.02"},
      {"bed slope 1:500", "S=0.002"},
      {"bed slope 1/500", "S=0.002"},
      {"S = 1 in 2500", "S=0.0004"},
      {"S = 1/500", "S=0.002"},
      {"bed slope 1V:50H", "S=0.02"},
      {"bed slope 50H:1V", "S=0.02"},
      // A side slope is horizontal per vertical: only the parts named say so.
      {"side slope 1V on 2H", "z=2.0"},
      {"side slope 1 vertical on 2 horizontal", "z=2.0"},
      {"side slope 2H:1V", "z=2.0"},
      {"side slope 1 on 2", "| z is written as a ratio that does not say which part is horizontal | unread 1"},
      {"side slope 1 in 2", "| z is written as a ratio that does not say which part is horizontal | unread 1"},
      {"z = 1 on 2", "| z is written as a ratio that does not say which part is horizontal | unread 1"},
      // The leading 1 is never a value of its own.
      {"roughness 1 in 50", "| unread 1"},
      {"n = 1/50", "| n is written as an expression this reader does not read | unread 1"},
      // A list converted to the unit it is counted in.
      {"pipe diameters [0.3, 0.25] m", "D=[300.0,250.0]"},
      {"pipe diameters [300, 250] mm", "D=[300,250]"},
      {"pipe diameters [0.3, 0.25] kg", "| the list of D is written in a unit that is not the one it is counted in | unread 1"},
      {"D = [0.3, 0.25] m", "D=[300.0,250.0]"},
      // Numbers not read whole: never cut to their first digits.
      {"roughness 4nan", "| 4nan is not a number this reader reads whole | unread 1"},
      {"roughness 8k", "| 8k is not a number this reader reads whole | unread 1"},
      {"roughness 8M", "| 8M is not a number this reader reads whole | unread 1"},
      {"roughness 8 thousand", "| 8 thousand is not a number this reader reads whole | unread 1"},
      {"n = 2^3", "| 2^3 is not a number this reader reads whole | unread 1"},
      {"roughness 2^1024", "| 2^1024 is not a number this reader reads whole | unread 1"},
      {"roughness 2x10^3", "n=2000.0"},
      {"roughness 1__0", "| 1__0 is not a number this reader reads whole | unread 1"},
      {"roughness 5e5e5", "| 5e5e5 is not a number this reader reads whole | unread 1"},
      {"roughness 1e", "| 1e is not a number this reader reads whole | unread 1"},
      {"roughness 1e308km", "| 1e308km is not a number this reader reads whole | unread 1"},
      {"n = - 1", "| - 1 is not a number this reader reads whole | unread 1"},
      {"n = --1", "| --1 is not a number this reader reads whole | unread 1"},
      {"roughness - 1", "| - 1 is not a number this reader reads whole | unread 1"},
      {"n = -1", "n=-1.0"},
      {"roughness :1.5", "| :1.5 is not a number this reader reads whole | unread 1"},
      {"roughness 1e-400", "| 1e-400 is too small a number to tell from 0 | unread 1"},
      {"roughness 1e400", "| 1e400 is not a finite number | unread 1"},
      {"roughness 0e-400", "n=0.0"},
      {"roughness 1_000", "n=1000.0"},
  });
}

TEST(BindValues, ValuesAtTheEdges) {
  Capability c;
  c.key = "edges";
  c.inputs = {input("N", "", "piers", "integer"), input("x", "", "values", "vector", false)};
  expect_bindings(c, {
      // Beyond 2^53 a whole number is not held exactly: never placed.
      {"piers 1e300", "| unread 1"},
      {"piers -1e300", "| unread 1"},
      {"N = 1e300", "| N is written as 1e300, not a whole number the engine reads exactly | unread 1"},
      {"piers 9007199254740992", "N=int 9007199254740992"},
      {"values 1, 2, 1e999", "| 1e999 is not a finite number | unread 3"},
      {"values [1, 2, 1e999]", "| a list that is not a list of numbers"},
      {"values [1e-400, 18.2]", "| a list that is not a list of numbers"},
  });
}

// -- A value beside a word the reader cannot follow.

// Three capabilities, so that the index weighs their words: each word of
// one capability only (orifice, culvert, weir) is in 1 of 3 entries, with
// weight ln(3/1 + 1) = 1.386, above the mention threshold ln(3/15 + 1) =
// 0.182; head and diameter are in 2, with weight ln(3/2 + 1) = 0.916, so
// each value's words place it on one input alone; "fluffy" and "zorbly"
// are in none.
const Model& three_capabilities() {
  static const Model m = [] {
    Model model = test_model();
    Capability orifice;
    orifice.key = "orifice";
    orifice.name = "Orifice discharge";
    orifice.primary = "Q";
    orifice.inputs = {input("h", "length", "head of water"), input("d", "length", "opening diameter")};
    orifice.outputs = {{"Q", "flow_rate", "orifice discharge", std::nullopt}};
    Capability culvert;
    culvert.key = "culvert";
    culvert.name = "Culvert capacity";
    culvert.primary = "Qc";
    culvert.inputs = {input("D", "length", "culvert barrel diameter")};
    culvert.outputs = {{"Qc", "flow_rate", "culvert capacity", std::nullopt}};
    Capability weir;
    weir.key = "weir";
    weir.name = "Weir discharge";
    weir.primary = "Qw";
    weir.inputs = {input("H", "length", "head over the crest"), input("L", "length", "crest length")};
    weir.outputs = {{"Qw", "flow_rate", "weir discharge", std::nullopt}};
    model.procedures = {orifice, culvert, weir};
    return model;
  }();
  return m;
}

// The orifice's reading: its inputs, its unread count, and whether a doubt
// quotes a value beside a word (the text, or "" for none).
std::string orifice_reading(const std::string& question) {
  const Model& model = three_capabilities();
  const CandidateReading r =
      bind_values(model, *question_index(model), model.procedures.front(), tokenize_question(question));
  std::string out;
  for (const auto& [symbol, value] : r.inputs) out += symbol + "=" + describe_value(value) + " ";
  out += "unread " + std::to_string(r.unread);
  for (const std::string& d : r.doubt)
    if (d.find("is written beside") != std::string::npos || d.starts_with("the question asks about '"))
      out += " | " + d;
  return out;
}

// Where the reader cannot follow the word right beside a value (one no
// capability writes, or one of another capability, which the reading
// A value is placed only where its statement reads whole: the name, a link
// of the closed list (or none), the value, the end. Any other word or sign
// there leaves it unplaced, quoted; an input stated with two values stays
// unplaced, both named. (The test index weighs no word; "channel" is no
// word of its capability, so the measure word ends the phrase.)
TEST(BindValues, StatementsReadWholeOrNotAtAll) {
  constexpr const char* kBefore = ", which this reader does not read as stating it";
  constexpr const char* kAfter = ", which this reader does not read as ending it";
  const std::string width_ne = std::string("| 3 m is written after '\u2260'") + kBefore + " | unread 1";
  const std::string width_by = std::string("| 3 m is written after 'increased by'") + kBefore + " | unread 1";
  const std::string width_under = std::string("| 3 m is written after 'just under'") + kBefore + " | unread 1";
  const std::string width_times = std::string("| 3 m is written before 'x b'") + kAfter + " | unread 1";
  const std::string width_two = std::string("| 3 m is written before 'and 4 m'") + kAfter + " | unread 2";
  const std::string width_year = std::string("| 3 m is written before 'in 1955'") + kAfter + " | unread 1";
  const std::string width_sorry = std::string("| 3 m is written before '(sorry'") + kAfter + " | unread 2";
  expect_bindings(channel(), {
      // The links a statement is written with.
      {"bottom width 3 m", "b='3 m'"},
      {"the bottom width is 3 m", "b='3 m'"},
      {"a bottom width of 3 m", "b='3 m'"},
      {"take the bottom width as 3 m", "b='3 m'"},
      {"width equal to 3 m", "b='3 m'"},
      {"width is set to 3 m", "b='3 m'"},
      {"width taken as 3 m", "b='3 m'"},
      {"width (b) = 3 m", "b='3 m'"},
      {"set the width to 3 m", "b='3 m'"},
      {"a 3 m wide", "b='3 m'"},
      {"a discharge of 5 m^3/s flows in a 3 m wide", "Q='5 m^3/s' b='3 m'"},
      {"width 3 m please", "b='3 m'"},
      // Words and signs no statement has, between the name and the value.
      {"width \u2260 3 m", width_ne.c_str()},
      {"width increased by 3 m", width_by.c_str()},
      {"width just under 3 m", width_under.c_str()},
      // After the value: more of it, or another value.
      {"width = 3 m x b", width_times.c_str()},
      {"width = 3 m and 4 m", width_two.c_str()},
      {"width = 3 m in 1955", width_year.c_str()},
      {"width = 3 m (sorry, 4 m)", width_sorry.c_str()},
      // One value per input.
      {"roughness 0.013 and roughness 0.015", "| n is given twice: 0.013 and 0.015 | unread 2"},
      {"roughness 0.013, n = 0.015", "| n is given twice: 0.015 and 0.013 | unread 2"},
  });
}

// A statement parsed whole: its name read against each input's whole name
// (the longest wins), a word no input is named with naming another
// quantity, a result's name a result; its end read as its start.
TEST(BindValues, NamesReadWholeAndEndsReadAsStarts) {
  Capability c;
  c.key = "canal";
  c.name = "Critical depth in a trapezoidal canal";
  c.keywords = {"canal critical depth"};
  c.inputs = {
      input("Q", "flow_rate", "discharge", "number", false),
      input("b", "length", "bottom width", "number", false),
      input("z", "ratio", "side slope", "number", false),
      input("S", "ratio", "slope", "number", false),
      input("y1", "length", "upstream depth", "number", false),
  };
  c.outputs = {{"yc", "length", "critical depth (m)", std::nullopt}, {"T", "length", "top width (m)", std::nullopt}};
  expect_bindings(c, {
      // The longest whole name wins; a name shared by two is the one whose
      // whole name it is.
      {"side slope = 2 and slope = 0.001", "z=2.0 S=0.001"},
      {"slope = 0.001, side slope = 2", "z=2.0 S=0.001"},
      {"upstream depth 0.4 m", "y1='0.4 m'"},
      {"first depth 0.4 m", "y1='0.4 m'"},  // the ordinal of its symbol
      // A word no input is named with: another quantity's.
      {"tank bottom width = 3 m", "| 3 m is stated for 'tank bottom width', and 'tank' names no input of this capability | unread 1"},
      // A result's whole name.
      {"critical depth = 0.8 m", "| 0.8 m is stated for 'critical depth', the result yc, not an input | unread 1"},
      {"top width = 5 m", "| 5 m is stated for 'top width', the result T, not an input | unread 1"},
      // The capability's own words beside a name are its.
      {"canal bottom width = 3 m", "b='3 m'"},
      // Ends: separators, a note, the next statement after "at", the
      // capability's name, a verb that opens a new clause.
      {"b = 3 m - critical depth", "b='3 m'"},
      {"b = 3 m -> critical depth", "b='3 m'"},
      {"b = 3 m \u2192 critical depth", "b='3 m'"},
      {"b = 3 m => critical depth", "b='3 m'"},
      {"b = 3 m (site 4)", "b='3 m'"},
      {"b = 3 m at y1 = 0.4 m", "b='3 m' y1='0.4 m'"},
      {"Q=5m3/s b=3m canal critical depth", "Q='5 m3/s' b='3 m'"},
      {"a bottom width of 3 m has a side slope of 2", "b='3 m' z=2.0"},
      // What changes the value after it leaves it unplaced.
      {"b = 3 m - 1", "| 3 m - 1 is not a number this reader reads whole | unread 1"},
      {"y1 is 0.3 m below the critical depth",
       "| 0.3 m is written before 'below the critical depth', which this reader does not read as ending it | unread 1"},
      {"b = 3 m (each)", "| 3 m is written before '(each', which this reader does not read as ending it | unread 1"},
      {"b = 3 m, 4 m", "| 3 m is written before ', 4 m', which this reader does not read as ending it | unread 2"},
      // What only formats a statement, and a unit in brackets after a name.
      {"`b = 3 m` and 'side slope = 2'", "b='3 m' z=2.0"},
      {"**bottom width** = 3 m", "b='3 m'"},
      {"b (m) = 3; y1 (cm) = 40", "b='3 m' y1='40 cm'"},
      {"Data: b = (3 m)", "b='3 m'"},
  });
}

// already doubts), the value is not placed and the doubt quotes it; a word
// the question shares with the capability, a connective or a measure word
// ends the value as before.
TEST(BindValues, ValuesBesideAWordTheReaderCannotFollow) {
  const struct {
    const char* question;
    const char* reading;
  } cases[] = {
      {"what is the orifice discharge for head 3 m fluffy and diameter 50 mm",
       "d='50 mm' unread 1 | 3 m is written beside 'fluffy', which this capability does not mention"},
      {"what is the orifice discharge for zorbly 3 m head and diameter 50 mm",
       "d='50 mm' unread 1 | 3 m is written beside 'zorbly', which this capability does not mention"},
      {"what is the orifice discharge for head = 3 m fluffy and d = 50 mm",
       "d='50 mm' unread 1 | 3 m is written beside 'fluffy', which this capability does not mention"},
      // Beside a word of another capability: the doubt of the word as before, and the value unplaced.
      {"what is the orifice discharge for head 3 m culvert and diameter 50 mm",
       "d='50 mm' unread 1 | 3 m is written beside 'culvert', which this capability does not mention"
       " | the question asks about 'culvert', which this capability does not mention"},
      {"what is the orifice discharge for weir 3 m and diameter 50 mm",
       "d='50 mm' unread 1 | 3 m is written beside 'weir', which this capability does not mention"
       " | the question asks about 'weir', which this capability does not mention"},
      // A name with a word the capability does not follow: another
      // quantity's ("culvert head"), never the orifice's head.
      {"what is the orifice discharge for culvert head = 3 m and d = 50 mm",
       "d='50 mm' unread 1 | the question asks about 'culvert', which this capability does not mention"},
      {"what is the orifice discharge for head 3 m, fluffy, and diameter 50 mm", "h='3 m' d='50 mm' unread 0"},
      // Plain phrasings.
      {"what is the orifice discharge for head 3 m and diameter 50 mm", "h='3 m' d='50 mm' unread 0"},
      {"what is the orifice discharge for a head of 3 m with an orifice diameter of 50 mm",
       "h='3 m' d='50 mm' unread 0"},
      {"what is the orifice discharge for 3 m head and 50 mm diameter", "h='3 m' d='50 mm' unread 0"},
      {"what is the orifice discharge for head = 3 m and d = 50 mm", "h='3 m' d='50 mm' unread 0"},
      {"what is the orifice discharge for head 3 m deep and diameter 50 mm", "h='3 m' d='50 mm' unread 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(orifice_reading(c.question), c.reading) << c.question;
}

} // namespace
} // namespace zu
