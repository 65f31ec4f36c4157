//===- formula_fuzz_test.cpp - Fuzz tests of the formula reader and evaluators --===//
//
// The formula reader and every evaluator over hostile input: mutated and
// random JSON texts must read into a tree or fail with one of the reader's
// texts, and whatever reads must evaluate without a crash or a hang, as
// deep as the JSON reader lets a tree go. Checks crashes, sanitizer reports
// and the reader's error set only.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/json.h"
#include "zu/symbolic/formula_bounds.h"
#include "zu/symbolic/formula_magnitude.h"
#include "zu/symbolic/formula_tree.h"
#include "zu/symbolic/formula_value.h"

namespace zu {
namespace {

// Seeds: one of each node kind and of each reader failure.
const char* const kSeeds[] = {
    R"({"n": 2.5})",
    R"({"k": "pi"})",
    R"({"q": [1, 3]})",
    R"({"c": [0, 1]})",
    R"({"s": "x"})",
    R"({"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}]}]})",
    R"({"^": [{"s": "x"}, {"q": [1, 3]}]})",
    R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})",
    R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 2}]}]})",
    R"({"f": "exp", "a": [{"*": [{"n": 1000}, {"s": "y"}]}]})",
    R"({"f": "asin", "a": [{"f": "log1p", "a": [{"c": [-1, 2]}]}]})",
    R"({"f": "sin", "a": []})",
    R"({"k": "E"})",
    R"({"^": [{"n": 9}]})",
};

const char* const kTokens[] = {
    "{", "}", "[", "]", ",", ":", "\"n\"", "\"k\"", "\"q\"", "\"c\"", "\"s\"", "\"+\"", "\"*\"", "\"^\"", "\"f\"",
    "\"a\"", "\"LambertW\"", "\"log\"", "\"exp\"", "\"x\"", "0", "-1", "1e400", "-1e-320", "null", "true", "\"e\"",
    "{\"n\": -1}", "{\"s\": \"y\"}", "[]", "{}", "3", "0.5",
};

bool is_reader_error(const std::string& m) {
  static const char* const exact[] = {"an expression node must be an object", "bad number", "bad complex",
                                      "bad symbol", "bad list", "bad power", "unknown expression node",
                                      "bad LambertW arguments", "bad LambertW branch"};
  for (const char* e : exact)
    if (m == e) return true;
  for (std::string_view prefix : {"unknown constant ", "unsupported function ", "unsupported LambertW branch "})
    if (m.starts_with(prefix)) return true;
  return false;
}

std::string mutate(std::string s, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 4) {
      case 0: s.insert(at, kTokens[rng() % std::size(kTokens)]); break;
      case 1:
        if (!s.empty()) s.erase(at == s.size() ? at - 1 : at, 1 + rng() % 3);
        break;
      case 2: s.insert(at, std::string(kSeeds[rng() % std::size(kSeeds)])); break;
      default:
        if (!s.empty()) s[at == s.size() ? at - 1 : at] = static_cast<char>(32 + rng() % 95);
    }
  }
  return s;
}

void evaluate_everything(const FormulaNode& node, double x) {
  const FormulaBindings b{{"x", x}, {"y", -x}};
  (void)formula_value(node, b);
  (void)formula_eval(node, b);
  (void)formula_log_magnitude(node, b);
  (void)formula_bounded(node, b);
  (void)formula_walk(node, b);
  (void)formula_has_function(node);
  const FormulaNode terms[] = {node, node};
  (void)formula_scan(terms, b, "y", x);
}

TEST(FormulaFuzz, MutatedTexts) {
  std::mt19937 rng(59);
  const double points[] = {0, -0.0, 1, -1, 0.5, -0.36787944117144233, 1e300, -1e-310, INFINITY, NAN};
  int read = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = mutate(kSeeds[i % std::size(kSeeds)], rng);
    JsonRead parsed = json_parse(text);
    if (!parsed.ok()) continue;
    TextResult<FormulaNode> node = read_formula(parsed.value());
    if (!node.ok()) {
      EXPECT_TRUE(is_reader_error(node.message())) << text << ": " << node.message();
      continue;
    }
    ++read;
    evaluate_everything(node.value(), points[rng() % std::size(points)]);
  }
  EXPECT_GT(read, 100);
}

// A random JSON value shaped like a node: node keys with values of every
// JSON type, arrays of such values, sometimes several keys at once.
std::string random_value(std::mt19937& rng, int depth);

std::string random_node(std::mt19937& rng, int depth) {
  static const char* const keys[] = {"n", "k", "q", "c", "s", "+", "*", "^", "f", "a", "zz"};
  static const char* const names[] = {"\"sin\"", "\"LambertW\"", "\"log1p\"", "\"exp\"", "\"Abs\"",
                                      "\"tanh\"", "\"sqrt\"", "\"\""};
  std::string out = "{";
  const int members = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < members; ++i) {
    if (i) out += ",";
    const char* key = keys[rng() % std::size(keys)];
    out += "\"" + std::string(key) + "\":";
    if (key[0] == 'f' && rng() % 4 != 0)
      out += names[rng() % std::size(names)];
    else
      out += random_value(rng, depth - 1);
  }
  return out + "}";
}

std::string random_value(std::mt19937& rng, int depth) {
  static const char* const leaves[] = {"0", "-1", "2.5", "1e400", "-1e-320", "\"e\"", "\"pi\"", "\"x\"",
                                       "\"y\"", "null", "true", "-0.36787944117144233", "1e308"};
  const unsigned pick = rng() % 10;
  if (depth <= 0 || pick < 4) return leaves[rng() % std::size(leaves)];
  if (pick < 7) return random_node(rng, depth);
  std::string out = "[";
  const int n = static_cast<int>(rng() % 4);
  for (int i = 0; i < n; ++i) {
    if (i) out += ",";
    out += rng() % 3 ? random_node(rng, depth - 1) : random_value(rng, depth - 1);
  }
  return out + "]";
}

TEST(FormulaFuzz, RandomNodes) {
  std::mt19937 rng(2059);
  const double points[] = {0, 1, -1, 0.25, -0.36787944117144233, 700, -1e-310};
  int read = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = random_node(rng, 6);
    JsonRead parsed = json_parse(text);
    ASSERT_TRUE(parsed.ok()) << text;
    TextResult<FormulaNode> node = read_formula(parsed.value());
    if (!node.ok()) {
      EXPECT_TRUE(is_reader_error(node.message())) << text << ": " << node.message();
      continue;
    }
    ++read;
    evaluate_everything(node.value(), points[rng() % std::size(points)]);
  }
  EXPECT_GT(read, 2000);
}

// As deep as the JSON reader allows, in each nesting shape; the structural
// rules re-evaluate subtrees, so this also bounds their cost.
TEST(FormulaFuzz, DeepTrees) {
  const char* const shapes[][2] = {
      {R"({"f": "exp", "a": [)", "]}"},
      {R"({"+": [{"n": 1}, )", "]}"},
      {R"({"*": [{"n": -2}, )", "]}"},
      {R"({"^": [)", R"(, {"n": 1.5}]})"},
      {R"({"f": "LambertW", "a": [)", R"(, {"n": 0}]})"},
  };
  for (const auto& shape : shapes) {
    int deepest = 0;
    for (int depth = 1; depth < 200; ++depth) {
      std::string text;
      for (int i = 0; i < depth; ++i) text += shape[0];
      text += R"({"s": "x"})";
      for (int i = 0; i < depth; ++i) text += shape[1];
      JsonRead parsed = json_parse(text);
      if (!parsed.ok()) break;  // the reader's nesting limit
      TextResult<FormulaNode> node = read_formula(parsed.value());
      ASSERT_TRUE(node.ok()) << node.message();
      evaluate_everything(node.value(), 0.5);
      deepest = depth;
    }
    EXPECT_GT(deepest, 30) << shape[0];
  }
}

}  // namespace
}  // namespace zu
