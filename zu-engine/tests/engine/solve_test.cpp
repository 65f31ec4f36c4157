//===- solve_test.cpp - Tests of the engine's solve -----------------------===//

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zu/engine/solve.h"
#include "zu/engine/coerce.h"
#include "zu/base/num.h"
#include "zu/engine/quantity_messages.h"

#include "solve_model.h"
#include "engine/test_engine_values.h"

namespace zu {
namespace {

using solve_test::last_arguments;
using solve_test::test_model;

// [SECTION] Helpers

using namespace engine_test;

const Model& model() {
  static const Model m = test_model();
  return m;
}

Answer ask(std::string_view key, std::vector<GivenInput> inputs,
           std::optional<std::string_view> target = std::nullopt) {
  return solve(model(), key, inputs, target);
}

// "OUTCOME: message", the part of an answer most checks are about.
std::string said(const Answer& a) { return std::string(outcome_text(a.outcome)) + ": " + a.message; }

std::string si_text(const Answer& a) {
  std::string out;
  for (const SiInput& s : a.si) out += (out.empty() ? "" : " ") + s.symbol + "=" + float_repr(s.value);
  return out;
}

std::string used_text(const Answer& a) {
  std::string out;
  for (const UsedInput& u : a.used_inputs)
    out += (out.empty() ? "" : " ") + u.symbol + "=" + (u.word.empty() ? float_repr(u.value) + "[" + u.unit + "]" : u.word);
  return out;
}

// Only outcome and message set.
void expect_bare(const Answer& a) {
  EXPECT_FALSE(a.value);
  EXPECT_FALSE(a.unit);
  EXPECT_FALSE(a.solved_for);
  EXPECT_FALSE(a.target);
  EXPECT_TRUE(a.si.empty() && a.values.empty() && a.used_inputs.empty() && a.assumptions.empty());
  EXPECT_TRUE(a.phrase.empty() && a.name.empty() && a.equation.empty());
}

// [SECTION] Keys

TEST(Solve, UnknownKeyIsRefusedWithNothingElse) {
  Answer a = ask("x", {{"x", T("2 m")}});
  EXPECT_EQ(said(a), "INVALID_INPUT: unknown capability 'x'");
  expect_bare(a);
  EXPECT_EQ(said(run_capability(model(), "energy", {})), "INVALID_INPUT: unknown capability 'energy'");
}

// A capability wins over a relation of the same key; a key that only a
// relation has takes the relation's road, whose first check is the given
// names (this relation has no quantities at all).
TEST(Solve, CapabilityBeforeRelation) {
  EXPECT_EQ(ask("probe", {{"x", T("2 m")}}).outcome, Outcome::Solved);
  Answer relation = ask("energy", {{"x", T("2 m")}}, "x");
  EXPECT_EQ(said(relation), "INVALID_INPUT: 'x' is not an input of energy. It takes: .");
  expect_bare(relation);
  EXPECT_EQ(said(ask("energy", {})),
            "INVALID_INPUT: every quantity of energy is given; leave out the one to compute (or pass target=).");
}

TEST(Solve, TargetChangesNothingForACapability) {
  std::vector<GivenInput> in = {{"x", T("2 m")}};
  Answer plain = ask("probe", in), targeted = ask("probe", in, "Fr");
  EXPECT_EQ(plain.target, targeted.target);
  EXPECT_EQ(plain.solved_for, std::optional<std::string>("y"));
  EXPECT_EQ(plain.value, targeted.value);
}

// [SECTION] Names and missing inputs

TEST(Solve, UnknownNameListsEveryInputBeforeMissingOnes) {
  // Q, b and y are all missing, yet the unknown name answers first.
  EXPECT_EQ(said(ask("alternate_depth", {{"depth", T("1 m")}})),
            "INVALID_INPUT: 'depth' is not an input of alternate_depth. It takes: Q (discharge), b (channel width), "
            "y (flow depth), s (slope).");
}

// Inputs are taken one by one, each completely: whichever fault comes first wins.
TEST(Solve, FirstFaultyInputWins) {
  EXPECT_EQ(said(ask("alternate_depth", {{"Q", T("6 kg")}, {"zz", I(1)}})),
            "INVALID_INPUT: Q is a flow rate: its unit must be like m^3/s, not 'kg'.");
  EXPECT_EQ(said(ask("alternate_depth", {{"zz", I(1)}, {"Q", T("6 kg")}})).substr(0, 34),
            "INVALID_INPUT: 'zz' is not an inpu");
}

TEST(Solve, NeedsInputNamesEveryMissingRequiredInput) {
  Answer none = ask("alternate_depth", {});
  EXPECT_EQ(said(none),
            "NEEDS_INPUT: alternate_depth needs Q, b, y (discharge; channel width; flow depth). "
            "Example: alternate_depth(Q='6 m^3/s', b='2 m', y='0.4 m').");
  expect_bare(none);
  // The optional s is never asked for; given ones are not listed.
  EXPECT_EQ(said(ask("alternate_depth", {{"b", T("2 m")}, {"s", I(1)}})),
            "NEEDS_INPUT: alternate_depth needs Q, y (discharge; flow depth). "
            "Example: alternate_depth(Q='6 m^3/s', b='2 m', y='0.4 m').");
}

// [SECTION] Reading quantities and plain numbers

TEST(Solve, QuantitiesBecomeSiValues) {
  struct Row {
    const char* symbol;
    EngineValue given;
    double si;
  } rows[] = {
      {"Q", I(6), 6},            {"Q", T("6"), 6},
      {"Q", T("6 L/s"), 0.006},  {"Q", F(0.5), 0.5},
      {"b", T(".5 km"), 500},    {"b", T(" -3e2 mm "), -0.3},
      {"b", T("6m"), 6},         {"T", T("20 degC"), 293.15},
      {"dT", T("20 degC"), 20},  {"b", given("3"), 3},
  };
  for (const Row& row : rows) {
    Answer a = ask("probe", {{"x", I(1)}, {row.symbol, row.given}});
    ASSERT_EQ(a.si.size(), 2u) << said(a);
    EXPECT_NEAR(a.si[1].value, row.si, 1e-12) << row.symbol << "=" << given_value_text(row.given);
  }
}

TEST(Solve, QuantityRefusals) {
  struct Row {
    EngineValue given;
    const char* message;
  } rows[] = {
      {T("3 kg"), "b is a length: its unit must be like m, not 'kg'."},
      {T("3 m^3/s"), "b is a length: its unit must be like m, not 'm^3/s'."},
      {T("abc"), "cannot read b='abc': give a number and a unit of length (e.g. '3 m')."},
      {T("2e m"), "cannot read b='2e m': give a number and a unit of length (e.g. '3 m')."},
      {T("3 furlongs"), "cannot read b='3 furlongs': give a number and a unit of length (e.g. '3 m')."},
      {T("   "), "cannot read b='   ': give a number and a unit of length (e.g. '3 m')."},
      {T("-"), "cannot read b='-': give a number and a unit of length (e.g. '3 m')."},
      {given("true"), "cannot read b=True: give a number and a unit of length (e.g. '3 m')."},
      {given("[1]"), "cannot read b=[1]: give a number and a unit of length (e.g. '3 m')."},
      // Beyond the double range, as given or once converted.
      {T("1e999 m"), "b: '1e999 m' is not a finite number."},
      {T("1e308 km"), "b: '1e308 km' is not a finite number."},
      // A JSON number beyond the range is quoted as the user wrote it.
      {given("1e400"), "b: 1e400 is not a finite number."},
      {given("-1.5e309"), "b: -1.5e309 is not a finite number."},
  };
  for (const Row& row : rows) {
    Answer a = ask("probe", {{"x", I(1)}, {"b", row.given}});
    EXPECT_EQ(said(a), std::string("INVALID_INPUT: ") + row.message);
    expect_bare(a);
  }
}

TEST(Solve, PlainNumbers) {
  struct Row {
    EngineValue given;
    std::optional<double> value;  // nothing: refused
  } rows[] = {
      {T("3/4"), 0.75},      {T(" 1 000 "), 1000},  {given("true"), 1},      {given("false"), 0},
      {I(2), 2},             {T("-2.5e3"), -2500},  {T("1 / 8"), 0.125}, {T("+.5"), 0.5},
      {T("3 m"), {}},        {T("1/0"), {}},        {T("abc"), {}},      {T(""), {}},
      {T("inf"), {}},        {T("1/2/3"), {}},      {T("1e"), {}},       {T("1__000"), {}},
      {T("é"), {}},          {given("null"), {}},       {given("[1]"), {}},      {T("."), {}},
      // Digit groups as Python writes them, read as float() reads them.
      {T("1_000"), 1000},    {T("1_000.5_5"), 1000.55}, {T("1e1_0"), 1e10},  {T("_1"), {}},
      {T("1_"), {}},         {T("1_.5"), {}},
  };
  for (const Row& row : rows) {
    Answer a = ask("probe", {{"x", I(1)}, {"r", row.given}});
    if (row.value) {
      ASSERT_EQ(a.si.size(), 2u) << said(a);
      EXPECT_EQ(a.si[1].value, *row.value) << given_value_text(row.given);
    } else {
      EXPECT_EQ(said(a), "INVALID_INPUT: r=" + given_value_text(row.given) + " is not a number.");
    }
  }
  // Read, but not finite.
  for (const char* text : {"1e999", "inf/1", "nan/2", "-1e400/3"})
    EXPECT_EQ(said(ask("probe", {{"x", I(1)}, {"r", T(text)}})),
              "INVALID_INPUT: r: '" + std::string(text) + "' is not a finite number.");
}

TEST(Solve, SplitQuantityText) {
  struct Row {
    EngineValue given;
    std::optional<std::pair<double, const char*>> split;
  } rows[] = {
      {T("6 m^3/s"), {{6, "m^3/s"}}}, {T("6m"), {{6, "m"}}},          {T("6"), {{6, "K"}}},
      {I(6), {{6, "K"}}},             {F(2.5), {{2.5, "K"}}},         {T(".5 kPa"), {{0.5, "kPa"}}},
      {T("2e m"), {{2, "e m"}}},      {T("2e+ m"), {{2, "e+ m"}}},    {T("1.e2 m"), {{100, "m"}}},
      {T("\t-4.5E-1 h \n"), {{-0.45, "h"}}}, {T("+3 degC"), {{3, "degC"}}},
      {T("\xC2\xA0" "7 m"), {{7, "m"}}},  // a no-break space is white space
      {T("e5"), {}}, {T("."), {}}, {T("+"), {}}, {T("- 5"), {}}, {T(""), {}}, {given("true"), {}}, {given("null"), {}},
  };
  for (const Row& row : rows) {
    std::optional<QuantityText> q = split_quantity_text(row.given, "K");
    ASSERT_EQ(q.has_value(), row.split.has_value()) << given_value_text(row.given);
    if (q) {
      EXPECT_EQ(q->number, row.split->first) << given_value_text(row.given);
      EXPECT_EQ(q->unit, row.split->second) << given_value_text(row.given);
    }
  }
}

TEST(Solve, DecimalReader) {
  for (const char* ok : {"1", "-1", "+1.5", "1.", ".5", "1e5", "1E-5", "2.5e+3", "inf", "-Infinity", "NaN", "1_0",
                         "1_000.0_5e1_0"})
    EXPECT_TRUE(read_decimal(ok)) << ok;
  for (const char* bad : {"", "+", ".", "e5", "1e", "1e+", "1.2.3", " 1", "1 ", "1__0", "_1", "1_", "1_.5", "1._5",
                          "1e_5", "0x10", "infinit", "--1", "1f"})
    EXPECT_FALSE(read_decimal(bad)) << bad;
  EXPECT_EQ(read_decimal("1_000"), 1000.0);
  EXPECT_EQ(read_decimal("2.5e+3"), 2500.0);
  EXPECT_TRUE(std::isinf(*read_decimal("-Infinity")));
}

// [SECTION] Coerced inputs

TEST(Solve, CoercedInputs) {
  Answer a = ask("probe", {{"x", I(1)}, {"side", T(" LEFT ")}, {"xs", T("1, 2, 3")}});
  EXPECT_EQ(a.outcome, Outcome::Solved);
  const InputMap& args = last_arguments();
  EXPECT_EQ(std::get<TypedValue::Text>(args.at("side").v).value, "left");
  EXPECT_EQ(std::get<TypedValue::Vector>(args.at("xs").v).values, (std::vector<double>{1, 2, 3}));
  // Coerced values are not numbers of the answer.
  EXPECT_EQ(si_text(a), "x=1.0");

  EXPECT_EQ(said(ask("probe", {{"x", I(1)}, {"side", T("up")}})),
            "INVALID_INPUT: side: one of left, right; got 'up'.");
  EXPECT_EQ(said(ask("probe", {{"x", I(1)}, {"xs", I(5)}})), "INVALID_INPUT: xs: expected a vector, got 5.");
  // Only the hook reads types other than numbers and choices.
  EXPECT_EQ(said(ask("area", {{"v", T("1 2")}})),
            "INVALID_INPUT: v: a vector input is not supported by this build.");
}

// The hook receives SI numbers and coerced values by symbol; optional inputs
// not given are absent, and a repeated input keeps its last value.
TEST(Solve, ArgumentsReachingTheHook) {
  ASSERT_EQ(ask("probe", {{"x", T("2 km")}, {"mode", T("plain")}, {"x", T("3 m")}}).outcome, Outcome::Solved);
  const InputMap& args = last_arguments();
  EXPECT_EQ(args.size(), 2u);
  EXPECT_EQ(solve_test::number_of(args, "x"), 3.0);
  EXPECT_EQ(std::get<TypedValue::Text>(args.at("mode").v).value, "plain");
}

// [SECTION] Checks before the compute

TEST(Solve, WholeNumbers) {
  EXPECT_EQ(ask("probe", {{"x", I(1)}, {"n", T("4")}}).outcome, Outcome::Solved);
  Answer a = ask("probe", {{"x", I(1)}, {"n", T("2.5")}});
  EXPECT_EQ(said(a), "INVALID_INPUT: Probe: n must be a whole number.");
  EXPECT_EQ(si_text(a), "x=1.0 n=2.5");
  EXPECT_EQ(a.solved_for, std::optional<std::string>("y"));
  EXPECT_FALSE(a.unit);
  EXPECT_FALSE(a.target);
}

TEST(Solve, ConditionOps) {
  using C = std::complex<double>;
  struct Row {
    const char* op;
    std::optional<C> d;
    bool holds;
  } rows[] = {
      {">", C(1), true},          {">", C(0), false},       {"<", C(-1), true},     {"<", C(0), false},
      {">=", C(0), true},         {">=", C(-1e-300), false}, {"<=", C(0), true},     {"<=", C(1), false},
      {"!=", C(2e-12), true},     {"!=", C(1e-12), false},  {"!=", C(-1), true},    {"==", C(0), false},
      {"=", C(0), false},         {"~", C(1), false},       {">", std::nullopt, false},
      {">", C(std::nan("")), false}, {"!=", C(std::nan("")), false},
      // A small imaginary part is rounding; a larger one has no sign.
      {">", C(5, 4e-12), true},   {">", C(5, 6e-11), false}, {">", C(0.5, 1e-12), true}, {">", C(0.5, 2e-12), false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(condition_holds(row.op, row.d), row.holds)
        << row.op << " " << (row.d ? float_repr(row.d->real()) + "+" + float_repr(row.d->imag()) + "i" : "none");
}

// A condition that holds lets the hook answer (here with its internal
// failure for an unknown key); an output without a formula on the equation
// path is the model's defect.
TEST(Solve, FormulaPathsAfterTheInputChecks) {
  std::vector<GivenInput> in = {{"Q", I(6)}, {"b", I(2)}, {"y", I(1)}};
  EXPECT_EQ(said(ask("conditioned", in)), std::string("INTERNAL_ERROR: ") + kInternalErrorMessage);
  EXPECT_EQ(ask("conditioned", {}).outcome, Outcome::NeedsInput);
  EXPECT_EQ(said(ask("area", {{"a", I(2)}})), std::string("INTERNAL_ERROR: ") + kInternalErrorMessage);
}

// [SECTION] The compute hook

TEST(Solve, HookOutcomes) {
  Answer refused = ask("probe", {{"x", T("2 m")}, {"mode", T("refuse")}});
  EXPECT_EQ(said(refused), "INVALID_INPUT: Probe: x must be positive.");
  EXPECT_EQ(si_text(refused), "x=2.0");
  EXPECT_EQ(refused.solved_for, std::optional<std::string>("y"));

  Answer failed = ask("probe", {{"x", T("2 m")}, {"mode", T("fail")}});
  EXPECT_EQ(said(failed), std::string("INTERNAL_ERROR: ") + kInternalErrorMessage);
  expect_bare(failed);

  Model no_hook = test_model();
  no_hook.compute = nullptr;
  std::vector<GivenInput> in = {{"x", T("2 m")}};
  EXPECT_EQ(said(solve(no_hook, "probe", in, std::nullopt)), std::string("INTERNAL_ERROR: ") + kInternalErrorMessage);
  // The input checks still answer first.
  EXPECT_EQ(solve(no_hook, "probe", {}, std::nullopt).outcome, Outcome::NeedsInput);
}

TEST(Solve, SolvedAnswerIsFilled) {
  Answer a = ask("probe", {{"x", T("2 m")}, {"b", T("30 cm")}, {"side", T("right")}, {"mode", T("plain")}});
  EXPECT_EQ(said(a), "SOLVED: ");
  EXPECT_EQ(a.value, std::optional<double>(4.0));
  EXPECT_EQ(a.unit, std::optional<std::string>("m"));
  EXPECT_EQ(a.solved_for, std::optional<std::string>("y"));
  EXPECT_EQ(a.target, std::optional<std::string>("y"));
  EXPECT_EQ(a.phrase, "twice the length (m)");
  EXPECT_EQ(a.assumptions, std::vector<std::string>{"x > 0"});
  EXPECT_EQ(a.name, "Probe");
  EXPECT_EQ(a.equation, "y = 2 x");
  EXPECT_EQ(si_text(a), "x=2.0 b=0.3");
  ASSERT_EQ(a.values.size(), 3u);
  // An output the capability does not declare has no unit.
  EXPECT_EQ(a.values[0].unit, "m");
  EXPECT_EQ(a.values[1].unit, "");
  EXPECT_EQ(a.values[2].name, "extra");
  EXPECT_EQ(a.values[2].unit, "");
  // Choice words after the numbers, in declaration order.
  EXPECT_EQ(used_text(a), "x=2.0[m] b=0.3[m] mode=plain side=right");
  EXPECT_TRUE(std::isnan(a.used_inputs[2].value));
  EXPECT_EQ(a.used_inputs[2].unit, "");
}

// [SECTION] The residual check and the primary value

TEST(Finish, ResidualLimit) {
  struct Row {
    EngineValue r;
    const char* mode;
    bool solved;
  } rows[] = {
      {given("0"), "plain", true},
      {given("1e-9"), "plain", true},
      {given("1.0000001e-9"), "plain", false},
      {given("0.5"), "plain", false},
      {given("0"), "nan", false},
  };
  for (const Row& row : rows) {
    Answer a = ask("probe", {{"x", T("2 m")}, {"r", row.r}, {"mode", T(row.mode)}});
    SCOPED_TRACE(plain_value_text(row.r) + " " + row.mode);
    if (row.solved) {
      EXPECT_EQ(said(a), "SOLVED: ");
      EXPECT_EQ(a.value, std::optional<double>(4.0));
      EXPECT_EQ(a.values.size(), 3u);
    } else {
      EXPECT_EQ(said(a), std::string("INTERNAL_ERROR: ") + kFailedCheckMessage);
      EXPECT_FALSE(a.value);
      EXPECT_TRUE(a.values.empty());
    }
    // What was attempted is shown either way.
    EXPECT_EQ(a.unit, std::optional<std::string>("m"));
    EXPECT_EQ(a.solved_for, std::optional<std::string>("y"));
    EXPECT_EQ(a.target, std::optional<std::string>("y"));
    EXPECT_EQ(a.phrase, "twice the length (m)");
    EXPECT_EQ(a.assumptions.size(), 1u);
    EXPECT_EQ(a.name, "Probe");
    EXPECT_EQ(a.equation, "y = 2 x");
    EXPECT_EQ(used_text(a), "x=2.0[m] r=" + float_repr(a.si[1].value) + "[] mode=" + row.mode);
  }
}

// A text primary is an answer without a value; an infinity or NaN (null once
// across the boundary) or a number past the double range is never SOLVED.
TEST(Finish, PrimaryValue) {
  Answer text = ask("probe", {{"x", I(1)}, {"mode", T("text")}});
  EXPECT_EQ(text.outcome, Outcome::Solved);
  EXPECT_FALSE(text.value);
  ASSERT_EQ(text.values.size(), 3u);
  EXPECT_EQ(text.values[0].value, EngineValue(JsonValue::string("subcritical")));

  for (const char* mode : {"null", "huge"}) {
    Answer a = ask("probe", {{"x", I(1)}, {"mode", T(mode)}});
    EXPECT_EQ(said(a), "INVALID_INPUT: Probe: y has no finite value for these inputs.") << mode;
    EXPECT_EQ(si_text(a), "x=1.0");
    EXPECT_TRUE(a.values.empty());
  }
}

// An output outside its declared bounds is refused naming the output, its
// value, the bound and the inputs that drive it (every input unless the
// bounds name some); inside them, or at a bound that may be reached, the
// answer stands.
TEST(Finish, OutputBounds) {
  struct Row {
    OutputBounds bounds;
    const char* said;
  } rows[] = {
      {{Bound{0, "0"}, Bound{0.4, "0.4"}, {}, {}, {"x"}, ""},
       "INVALID_INPUT: Probe: Fr (Froude number) comes out at 0.5, above 0.4, where no real value lies; it "
       "follows from x: check it."},
      {{{}, {}, {}, Bound{0.5, "0.5"}, {"x", "r"}, "a porosity of 1 leaves no solids"},
       "INVALID_INPUT: Probe: Fr (Froude number) comes out at 0.5, at or above 0.5, where no real value lies (a "
       "porosity of 1 leaves no solids); it follows from x and r: check them."},
      {{Bound{0.6, "0.6"}, {}, {}, {}, {}, ""},
       "INVALID_INPUT: Probe: Fr (Froude number) comes out at 0.5, below 0.6, where no real value lies; it follows "
       "from x, Q, b, r, n, T, dT, mode, side and xs: check them."},
      {{{}, {}, Bound{0.5, "0.5"}, {}, {}, ""},
       "INVALID_INPUT: Probe: Fr (Froude number) comes out at 0.5, at or below 0.5, where no real value lies; it "
       "follows from x, Q, b, r, n, T, dT, mode, side and xs: check them."},
      {{Bound{0.5, "0.5"}, Bound{0.5, "0.5"}, {}, {}, {}, ""}, "SOLVED: "},
  };
  for (const Row& row : rows) {
    Model m = test_model();
    m.procedures[0].outputs[1].bounds = row.bounds;
    const Answer a = solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}}, std::nullopt);
    EXPECT_EQ(said(a), row.said);
    EXPECT_EQ(a.values.empty(), a.outcome != Outcome::Solved);
  }
  // Every item of a list output is held to its bounds, the first outside named by place.
  Model m = test_model();
  m.compute = [](std::string_view, const InputMap&) -> NativeResult {
    NativeValues v;
    v.values.emplace_back("y", EngineValue(JsonValue::number("1.0")));
    v.values.emplace_back("Fr", raw("[0.2, 1.5, 2.5]"));
    return v;
  };
  m.procedures[0].outputs[1].bounds = OutputBounds{Bound{0, "0"}, Bound{1, "1"}, {}, {}, {"x"}, ""};
  EXPECT_EQ(said(solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}}, std::nullopt)),
            "INVALID_INPUT: Probe: item 2 of Fr (Froude number) comes out at 1.5, above 1, where no real value lies; "
            "it follows from x: check it.");
}

// An output may bound what it implies: a formula of the inputs and the
// other outputs, refused with what it is and its unit; of a list output
// each item beside the items at its place of the lists of its length. A
// bound may name another value of the capability. Expected values by hand:
// y = 2 x = 4 m with x = 2 m; Fr = 0.5.
TEST(Finish, ImpliedAndNamedBounds) {
  auto velocity = [](FormulaNode of, double most) {
    OutputBounds b;
    b.max = Bound{most, format_sig(6, most)};
    b.of = std::move(of);
    b.as = "a flow velocity";
    b.unit = "m/s";
    b.why = "no flow reaches it";
    return b;
  };
  // Fr times y times x: 0.5 * 4 * 2 = 4.
  const FormulaNode v = FormulaNode::product({FormulaNode::symbol("Fr"), FormulaNode::symbol("y"), FormulaNode::symbol("x")});
  struct Row {
    OutputBounds bounds;
    const char* said;
  } rows[] = {
      {{{}, {}, {}, {}, {"x"}, "", {}, "", "", {velocity(v, 3.5)}},
       "INVALID_INPUT: Probe: Fr (Froude number) comes out at 0.5, a flow velocity of 4 m/s, above 3.5 m/s, where no "
       "real value lies (no flow reaches it); it follows from x: check it."},
      {{Bound{0, "0"}, {}, {}, {}, {}, "", {}, "", "", {velocity(v, 4)}}, "SOLVED: "},
      // A formula naming a value the solve has not is not judged.
      {{{}, {}, {}, {}, {}, "", {}, "", "", {velocity(FormulaNode::symbol("Q"), 0)}}, "SOLVED: "},
      // The primary output named as the bound.
      {{{}, Bound{std::nan(""), "y", "y"}, {}, {}, {"x"}, "", {}, "", "", {}}, "SOLVED: "},
      {{{}, {}, Bound{std::nan(""), "y", "y"}, {}, {"x"}, "never", {}, "", "", {}},
       "INVALID_INPUT: Probe: Fr (Froude number) comes out at 0.5, at or below y at 4, where no real value lies "
       "(never); it follows from x: check it."},
  };
  for (const Row& row : rows) {
    Model m = test_model();
    m.procedures[0].outputs[1].bounds = row.bounds;
    EXPECT_EQ(said(solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}}, std::nullopt)), row.said);
  }
  // Item by item, beside the list input of the same length.
  Model m = test_model();
  m.compute = [](std::string_view, const InputMap&) -> NativeResult {
    NativeValues v;
    v.values.emplace_back("y", EngineValue(JsonValue::number("1.0")));
    v.values.emplace_back("Fr", raw("[0.2, 1.5, 2.5]"));
    return v;
  };
  OutputBounds per_item;
  per_item.implies = {velocity(FormulaNode::product({FormulaNode::symbol("Fr"), FormulaNode::symbol("xs")}), 10)};
  m.procedures[0].outputs[1].bounds = per_item;
  EXPECT_EQ(said(solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}, {"xs", raw("[1, 2, 3]")}}, std::nullopt)),
            "SOLVED: ");
  EXPECT_EQ(said(solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}, {"xs", raw("[1, 8, 3]")}}, std::nullopt)),
            "INVALID_INPUT: Probe: item 2 of Fr (Froude number) comes out at 1.5, a flow velocity of 12 m/s, above "
            "10 m/s, where no real value lies (no flow reaches it); it follows from x, Q, b, r, n, T, dT, mode, side "
            "and xs: check them.");
  // A list of another length is no item's companion.
  EXPECT_EQ(said(solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}, {"xs", raw("[100, 100]")}}, std::nullopt)),
            "SOLVED: ");
}

// An implied quantity may be one of each item of a list input, judged only
// where its "when" is above 0, with a list's items ahead of it summed as
// "<symbol>_before": here each xs item must be at least 2 wherever the
// items before it add up to more than 1. Expected values by hand.
TEST(Finish, ImpliedBoundsOfEachItemWhereTheyHold) {
  OutputBounds each;
  each.of = FormulaNode::symbol("xs");
  each.as = "a later item";
  each.min = Bound{2, "2"};
  each.drivers = {"xs"};
  each.why = "later items are heavy";
  each.each = "xs";
  each.before = {"xs"};
  each.when = FormulaNode::sum({FormulaNode::symbol("xs_before"), FormulaNode::number(-1)});
  Model m = test_model();
  m.procedures[0].outputs[1].bounds = OutputBounds{};
  m.procedures[0].outputs[1].bounds->implies = {each};
  const struct {
    const char* xs;
    const char* said;
  } rows[] = {
      // Items 1 and 2 have 0 and 1 ahead of them: not judged; item 3 (1.5 ahead) is 3.
      {"[1, 0.5, 3]", "SOLVED: "},
      {"[1, 0.5, 1]",
       "INVALID_INPUT: Probe: Fr (Froude number) comes out at 0.5, a later item (item 3 of xs) of 1, below 2, where "
       "no real value lies (later items are heavy); it follows from xs: check it."},
      // Exactly 1 ahead of item 3: "when" is 0, which does not hold.
      {"[0.5, 0.5, 1]", "SOLVED: "},
      {"[0.5, 1.5, 1, 0.25]",
       "INVALID_INPUT: Probe: Fr (Froude number) comes out at 0.5, a later item (item 3 of xs) of 1, below 2, where "
       "no real value lies (later items are heavy); it follows from xs: check it."},
  };
  for (const auto& row : rows)
    EXPECT_EQ(said(solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}, {"xs", raw(row.xs)}}, std::nullopt)),
              row.said)
        << row.xs;
  // Without the list there is nothing to judge.
  EXPECT_EQ(said(solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}}, std::nullopt)), "SOLVED: ");
}

// A value a procedure forms by adding and subtracting given values is known
// to their count times the rounding of the largest of them: 2^-52 * 3 * 8
// for x = 2 m and xs = [-8, 1]; the answer's JSON carries it, the values
// stay as computed.
TEST(Finish, RoundingOfSums) {
  Model m = test_model();
  m.procedures[0].outputs[0].sum_of = {"x", "xs"};
  const Answer a = solve(m, "probe", std::vector<GivenInput>{{"x", T("2 m")}, {"xs", raw("[-8, 1]")}}, std::nullopt);
  ASSERT_EQ(said(a), "SOLVED: ");
  EXPECT_EQ(a.values[0].rounding, 3 * 8 * 0x1p-52);
  EXPECT_EQ(a.values[1].rounding, 0);
  const JsonValue written = test::J(write_answer_json(a));
  EXPECT_EQ(answer_json_rounding(written, "y"), 3 * 8 * 0x1p-52);
  EXPECT_EQ(answer_json_rounding(written, "Fr"), 0);
  EXPECT_EQ(written.find("values")->items()[0].items()[1].number_text(), "4.0");
}

// A procedure's word on inputs beyond its method's range reaches a solved
// answer, and only a solved one.
TEST(Finish, Warnings) {
  const Answer warned = ask("probe", {{"x", T("2 m")}, {"mode", T("warn")}});
  EXPECT_EQ(said(warned), "SOLVED: ");
  EXPECT_EQ(warned.warnings, std::vector<std::string>{"x lies beyond the range the method was fitted to"});
  const Answer failed = ask("probe", {{"x", T("2 m")}, {"mode", T("warn")}, {"r", given("0.5")}});
  EXPECT_EQ(failed.outcome, Outcome::InternalError);
  EXPECT_TRUE(failed.warnings.empty());
  EXPECT_TRUE(ask("probe", {{"x", T("2 m")}}).warnings.empty());
}

TEST(Finish, UnitOfKind) {
  EXPECT_EQ(unit_of_kind(model(), "flow_rate"), "m^3/s");
  EXPECT_EQ(unit_of_kind(model(), "number"), "");
  EXPECT_EQ(unit_of_kind(model(), ""), "");
  EXPECT_EQ(unit_of_kind(model(), "no_such_kind"), "");
}

// Choice keys that are not declared inputs (another caller's) follow the
// declared ones in byte order, shorter first.
TEST(Finish, UsedInputsOrder) {
  const Capability& probe = model().procedures[0];
  Choices choices = {{"zeta", "a"}, {"side", "left"}, {"Ab", "b"}, {"A", "c"}, {"mode", "plain"}};
  Answer a = finish_outcome(probe, {}, {{"b", 1}, {"x", 2}}, 0, choices, model());
  EXPECT_EQ(used_text(a), "b=1.0[m] x=2.0[m] mode=plain side=left A=c Ab=b zeta=a");
}

}  // namespace
}  // namespace zu
