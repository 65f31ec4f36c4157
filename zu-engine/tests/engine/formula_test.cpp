//===- formula_test.cpp - Tests of reading formula nodes ------------------===//

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "zu/engine/formula.h"
#include "base/test_json.h"

namespace zu {
namespace {

using N = FormulaNode;

using test::J;

// Reduces a read to one string, so a refusal can be checked with a single comparison. A failed
// read gives the reader's message and a successful one gives "ok"; a row that unexpectedly reads
// therefore shows "ok" against the message it wanted.
std::string error_of(std::string_view json) {
  TextResult<N> r = read_formula(J(json));
  return r.ok() ? "ok" : r.message();
}

// Trees that read, with the node each gives.
TEST(Formula, ReadsNodes) {
  // Shared by the rows that need the same symbol leaf, so their expected trees differ only in the
  // part under test.
  const N x = N::symbol("x");
  // Each row pairs a JSON text with the tree built by hand through the node factories. The rows
  // for skipped keys show that "k" counts only when it holds a text and "q" only when it holds an
  // array: {"k": 5, "s": "y"} falls through to the symbol y.
  struct Row {
    const char* json;
    N node;
  } rows[] = {
      {R"({"n": 2.5})", N::number(2.5)},
      {R"({"n": -0})", N::number(-0.0)},
      {R"({"n": 1e-400})", N::number(0)},
      {R"({"k": "pi"})", N::number(3.141592653589793)},
      {R"({"k": "e"})", N::number(2.718281828459045)},
      {R"({"q": [1, 3]})", N::rational(1, 3)},
      {R"({"q": [2, 4]})", N::rational(2, 4)},  // kept unreduced
      {R"({"c": [0, 1]})", N::complex(0, 1)},
      {R"({"s": "Q"})", N::symbol("Q")},
      {R"({"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]})",
       N::sum({N::symbol("a"), N::product({N::number(-1), N::symbol("b")})})},
      {R"({"^": [{"s": "x"}, {"q": [1, 2]}]})", N::power(x, N::rational(1, 2))},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})",
       N::function(FormulaFn::LambertWMinus1, {x, N::number(-1)})},
      // The first key that applies decides; a skipped key lets later ones try.
      {R"({"k": 5, "s": "y"})", N::symbol("y")},
      {R"({"n": 1, "k": "pi"})", N::number(1)},
      {R"({"q": "x", "s": "y"})", N::symbol("y")},
      {R"({"s": "x", "zz": 1})", x},
      // Pair elements that are not finite numbers take their defaults.
      {R"({"q": [1, "x"]})", N::rational(1, 1)},
      {R"({"q": [null, 4]})", N::rational(0, 4)},
      {R"({"c": [1e400, 2]})", N::complex(0, 2)},
      {R"({"c": ["a", 1e999]})", N::complex(0, 0)},
      {R"({"q": [1, 2, 3]})", N::rational(1, 2)},
      // Short pairs are outside the format; they read with the defaults.
      {R"({"q": []})", N::rational(0, 1)},
      {R"({"c": [5]})", N::complex(5, 0)},
      // A power keeps its last two elements, after reading them all.
      {R"({"^": [{"n": 9}, {"s": "x"}, {"n": 2}]})", N::power(x, N::number(2))},
      {R"({"+": []})", N::sum({})},
      {R"({"*": [{"s": "x"}]})", N::product({x})},
      {R"({"f": "sin", "a": []})", N::function(FormulaFn::Sin, {})},
      {R"({"f": "log1p", "a": [{"s": "x"}]})", N::function(FormulaFn::Log1p, {x})},
      {R"({"f": "Abs", "a": [{"s": "x"}]})", N::function(FormulaFn::Abs, {x})},
      {R"({"f": "LambertW", "a": [{"s": "x"}]})", N::function(FormulaFn::LambertW0, {x})},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})",
       N::function(FormulaFn::LambertW0, {x, N::number(0)})},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1.0}]})",
       N::function(FormulaFn::LambertWMinus1, {x, N::number(-1)})},
  };
  for (const Row& row : rows) {
    // The assertion has to come before value(), which holds a node only after a successful read.
    // It ends the whole test, so rows after a failing one are not tried.
    TextResult<N> r = read_formula(J(row.json));
    ASSERT_TRUE(r.ok()) << row.json << ": " << r.message();
    EXPECT_EQ(r.value(), row.node) << row.json;
  }
}

// Trees that fail, with the reader's message.
TEST(Formula, Refusals) {
  // Some keys decide the node by being present, whatever they hold: {"n": null, "s": "x"} is a bad
  // number and does not fall through to "s". "f" and "a" count only together, so either one alone
  // is an unknown node. A function name that is not a text is quoted as empty, which leaves the
  // message ending in a space. LambertW branches are quoted in plain decimal digits, without an
  // exponent: -2e20 is written out in full and 1.5e-7 becomes 0.00000015.
  struct Row {
    const char* json;
    const char* message;
  } rows[] = {
      {"[1, 2]", "an expression node must be an object"},
      {"5", "an expression node must be an object"},
      {"null", "an expression node must be an object"},
      {R"({"+": [{"s": "x"}, 3]})", "an expression node must be an object"},
      {R"({"n": "3"})", "bad number"},
      {R"({"n": 1e400})", "bad number"},
      {R"({"n": null, "s": "x"})", "bad number"},
      {R"({"k": "E"})", "unknown constant E"},
      {R"({"k": "Pi", "s": "x"})", "unknown constant Pi"},
      {R"({"c": 1})", "bad complex"},
      {R"({"s": 1})", "bad symbol"},
      {R"({"+": {"s": "x"}})", "bad list"},
      {R"({"*": "x"})", "bad list"},
      {R"({"^": {"n": 9}})", "bad list"},
      {R"({"^": [{"n": 9}]})", "bad power"},
      {R"({"^": []})", "bad power"},
      {R"({"^": [{"n": 9}, {"n": "x"}]})", "bad number"},
      {R"({})", "unknown expression node"},
      {R"({"f": "sin"})", "unknown expression node"},
      {R"({"a": []})", "unknown expression node"},
      {R"({"f": "sqrt", "a": []})", "unsupported function sqrt"},
      {R"({"f": "Sin", "a": []})", "unsupported function Sin"},
      {R"({"f": 3, "a": []})", "unsupported function "},
      {R"({"f": "sin", "a": 2})", "bad list"},
      {R"({"f": "sin", "a": [[]]})", "an expression node must be an object"},
      {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": {"s": "x"}})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "unsupported LambertW branch 1"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -2e20}]})",
       "unsupported LambertW branch -200000000000000000000"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1.5e-7}]})", "unsupported LambertW branch 0.00000015"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "k"}]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, -1]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e400}]})", "bad LambertW branch"},
      // The branch check comes before the arguments are read as nodes.
      {R"({"f": "LambertW", "a": [5, {"n": 3}]})", "unsupported LambertW branch 3"},
      {R"({"f": "LambertW", "a": [5, {"n": 0}]})", "an expression node must be an object"},
  };
  // The whole message is compared, so rewording one in the reader means changing its row here.
  for (const Row& row : rows) EXPECT_EQ(error_of(row.json), row.message) << row.json;
}

// Lists read every element in order and stop at the first failure.
TEST(Formula, Lists) {
  TextResult<std::vector<N>> ok = read_formula_array(J(R"([{"s": "a"}, {"n": 2}])"));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), (std::vector<N>{N::symbol("a"), N::number(2)}));

  // Two elements are broken in different ways to show which one is reported. The second gives
  // "unknown constant E"; had reading gone on to the third and kept the last error, the message
  // would be "bad number".
  TextResult<std::vector<N>> bad = read_formula_array(J(R"([{"s": "a"}, {"k": "E"}, {"n": "x"}])"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(), "unknown constant E");

  // An object is refused even though it would read as a node by itself: the list reader does not
  // wrap a lone node. An empty array is a valid list.
  EXPECT_EQ(read_formula_array(J(R"({"s": "a"})")).message(), "bad list");
  EXPECT_TRUE(read_formula_array(J("[]")).ok());
}

// Every function code has its JSON name.
TEST(Formula, FunctionNames) {
  EXPECT_EQ(formula_fn_name(FormulaFn::Sin), "sin");
  EXPECT_EQ(formula_fn_name(FormulaFn::Abs), "Abs");
  EXPECT_EQ(formula_fn_name(FormulaFn::Tanh), "tanh");
  // Both branch codes give the same name, so the name alone cannot be turned back into a code. The
  // reader chooses the branch from the second argument: none or 0 gives LambertW0, and -1 gives
  // LambertWMinus1.
  EXPECT_EQ(formula_fn_name(FormulaFn::LambertW0), "LambertW");
  EXPECT_EQ(formula_fn_name(FormulaFn::LambertWMinus1), "LambertW");
  // Walks the codes as integers, so the upper bound has to move when a code above 15 is added;
  // otherwise the new one goes unchecked.
  for (int code = 0; code <= 15; ++code)
    EXPECT_FALSE(formula_fn_name(static_cast<FormulaFn>(code)).empty()) << code;
}

}  // namespace
}  // namespace zu
