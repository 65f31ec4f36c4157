//===- card_formulas_test.cpp - Tests of the model card against the procedures --===//
//
// The card against the procedures: every card's worked example solves, and
// every formula tree that is a plain formula, evaluated on the example's
// inputs, gives the values the capability's procedure computes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/model_card.h"
#include "zu/civil/model.h"
#include "zu/engine/explain.h"
#include "zu/engine/solve.h"
#include "zu/reader/read_question.h"

namespace zu::desktop {
namespace {

// [SECTION] Solving the worked examples

// The request the input form would send: the example's value text, with its
// own unit, or the SI unit of the input's kind when it has none.
std::vector<GivenInput> example_inputs(const Model& model, const Capability& cap, const CapData& card) {
  std::vector<GivenInput> inputs;
  for (const CapabilityInput& in : cap.inputs) {
    const auto ex = card.example.find(in.symbol);
    // An input with no example entry is not sent at all, so solve sees it as not given rather than
    // as empty text.
    if (ex == card.example.end()) continue;
    std::string text = ex->second.first;
    const auto kind = model.kinds.find(in.kind);
    // The example's own unit wins over the SI unit of the kind. A value "2" with unit "m" becomes
    // "2 m". Where the kind is unknown or its unit is "1", the number goes out bare.
    if (!ex->second.second.empty()) {
      text += " " + ex->second.second;
    } else if (kind != model.kinds.end() && kind->second.unit != "1") {
      text += " " + kind->second.unit;
    }
    inputs.emplace_back(in.symbol, EngineValue::text(text));
  }
  return inputs;
}

// Collects the numeric outputs of a solve by name. Outputs that hold something else, such as text,
// are left out, so a later count(symbol) of zero can also mean "not a number".
std::map<std::string, double> solved_numbers(const Answer& a) {
  std::map<std::string, double> out;
  for (const OutputValue& v : a.values) {
    if (v.value.is_float()) out[v.name] = v.value.as_float();
    if (v.value.is_int()) out[v.name] = static_cast<double>(v.value.as_int());
    if (v.value.is_json() && v.value.json().is_number())
      out[v.name] = *json_number_to_double(v.value.json().number_text());
  }
  return out;
}

// Runs each card's example through solve. The lookup is asserted because cap is dereferenced next,
// while an unsolved example is an EXPECT, so the remaining cards still run and are reported in the
// same pass.
TEST(CardExamples, EveryWorkedExampleSolves) {
  const Model& model = civil::civil_model();
  std::size_t solved = 0;
  for (const auto& [id, card] : load_model_card(0).caps) {
    const Capability* cap = find_capability(model.procedures, id);
    ASSERT_NE(cap, nullptr) << id;
    const std::vector<GivenInput> inputs = example_inputs(model, *cap, card);
    const Answer a = solve(model, id, inputs, std::nullopt);
    EXPECT_EQ(a.outcome, Outcome::Solved) << id << ": " << a.message;
    solved += a.outcome == Outcome::Solved ? 1 : 0;
  }
  // The fixed count catches cards that vanish from the loaded data, which the loop alone would
  // pass over silently. Adding or removing a card means changing this number, here and in the
  // question test below.
  EXPECT_EQ(solved, 88u);
}

// Each card's question, read as a user would type it, is read as its own
// capability and solved.
TEST(CardExamples, EveryCardQuestionSolves) {
  const Model& model = civil::civil_model();
  std::size_t solved = 0;
  for (const auto& [id, card] : load_model_card(0).caps) {
    const AskOutcome out = read_question(model, card.question);
    const JsonValue* outcome = out.find("outcome");
    const JsonValue* capability = out.find("capability");
    // This has to stop the test, because the lines below dereference outcome and read it as a
    // string.
    ASSERT_TRUE(outcome && outcome->is_string()) << id;
    EXPECT_EQ(outcome->as_string(), "SOLVED") << id << ": " << json_write(out);
    // A question can be solved and still be read as the wrong capability. The count below looks at
    // the outcome alone, so this check is what catches the mix-up.
    EXPECT_TRUE(capability && capability->is_string() && capability->as_string() == id) << id;
    solved += outcome->as_string() == "SOLVED" ? 1 : 0;
  }
  EXPECT_EQ(solved, 88u);
}

// Both explanation texts of every card fill from the worked example's
// inputs and outputs, as an answer's explanation is filled.
TEST(CardExamples, EveryExplanationFillsFromItsExample) {
  const Model& model = civil::civil_model();
  for (const auto& [id, explain] : load_model_card(0).explain) {
    SCOPED_TRACE(id);
    // The explanations are a separate map with the same ids. An explanation without a card makes
    // at() throw, which GoogleTest reports as a failure of this test.
    const CapData& card = load_model_card(0).caps.at(id);
    const Capability* cap = find_capability(model.procedures, id);
    ASSERT_NE(cap, nullptr);
    const Answer a = solve(model, id, example_inputs(model, *cap, card), std::nullopt);
    ASSERT_EQ(a.outcome, Outcome::Solved);
    std::vector<JsonMember> inputs, outputs;
    for (const auto& [symbol, pair] : card.example) {
      // Text that is a valid JSON number is passed as a number and other text as a string, so
      // "12.5" goes in as 12.5 while a list of values stays text.
      const bool number = is_json_number_text(pair.first);
      inputs.push_back({symbol, JsonValue::object({{"value", number ? JsonValue::number(pair.first)
                                                                    : JsonValue::string(pair.first)},
                                                   {"unit", JsonValue::string(pair.second)}})});
    }
    for (const OutputValue& v : a.values)
      outputs.push_back({v.name, JsonValue::object({{"value", engine_value_to_json(v.value)},
                                                    {"unit", JsonValue::string(v.unit)}})});
    // The texts are filled from one object of the form inputs.symbol.value, inputs.symbol.unit,
    // and the same under outputs. Inputs keep the example's own value and unit, not the SI ones.
    const JsonValue data = JsonValue::object(
        {{"inputs", JsonValue::object(std::move(inputs))}, {"outputs", JsonValue::object(std::move(outputs))}});
    // Both texts are optional fields and are dereferenced just below, so a card that lacks either
    // one has to end the test here.
    ASSERT_TRUE(explain.short_text && explain.standard_text);
    EXPECT_TRUE(fill_explanation(*explain.short_text, data).has_value()) << *explain.short_text;
    EXPECT_TRUE(fill_explanation(*explain.standard_text, data).has_value()) << *explain.standard_text;
  }
}

// [SECTION] Evaluating a formula tree

// A small evaluator of the card's tree language, for trees that are plain
// formulas: clauses "name = expression" separated by commas, products by
// juxtaposition, "/" and fractions, powers, roots, the elementary functions
// and brackets. Anything else (sums, integrals, prose, comparisons) makes
// the clause not evaluable, and the clause is passed over.
class TreeEvaluator {
 public:
  // The evaluator works on its own copy of env. run adds computed names to that copy, and the
  // caller's map stays as it was.
  TreeEvaluator(std::map<std::string, double> env, bool degrees) : env_(std::move(env)), degrees_(degrees) {}

  // Evaluates every assignment clause it can, in as many passes as the
  // clauses need (a clause may use a name defined after it).
  std::map<std::string, double> run(const JsonValue& root) {
    // Each clause is a list of pointers into the tree, so root must stay alive and unchanged while
    // run works. The list starts with one empty clause to take the nodes before the first
    // separator.
    std::vector<std::vector<const JsonValue*>> clauses(1);
    for (const JsonValue& n : root.items()[1].items()) {
      // A "p" node closes the current clause and opens the next. Nodes tagged "s" are dropped, so
      // they never count as part of a name or a product.
      if (tag(n) == "p") {
        clauses.emplace_back();
        continue;
      }
      if (tag(n) != "s") clauses.back().push_back(&n);
    }
    std::map<std::string, double> computed;
    std::set<std::size_t> done;
    // Clauses are tried in order, and a value found early in a pass already serves the later ones.
    // With a = b, b = c, c = 1, the first pass gets c, the second b and the third a. Eight passes
    // therefore cover a chain of eight clauses written in the worst order.
    for (int pass = 0; pass < 8; ++pass)
      for (std::size_t k = 0; k < clauses.size(); ++k) {
        if (done.count(k)) continue;
        const auto& c = clauses[k];
        std::size_t eq = 0;
        while (eq < c.size() && !(tag(*c[eq]) == "o" && text(*c[eq]) == "=")) ++eq;
        // A clause needs something to the left of "=" and the sign itself. One without either is
        // passed over in each pass and never shows up in the result.
        if (eq == 0 || eq == c.size()) continue;
        std::string lhs;
        bool plain = true;
        for (std::size_t i = 0; i < eq; ++i) {
          // The left side may span several nodes whose names are joined: an upright "Δ" followed
          // by σ with subscript z gives "Δσ_z", the spelling the formula table uses. A node with
          // no name, such as a number or a bracket, rules the clause out.
          const std::optional<std::string> part = name_of(*c[i]);
          if (!part) plain = false;
          else lhs += *part;
        }
        if (!plain) continue;
        // In a chain such as "Q = V A = W", the part between the first and second "=" is evaluated
        // and the rest is ignored.
        std::size_t end = eq + 1;
        while (end < c.size() && !(tag(*c[end]) == "o" && text(*c[end]) == "=")) ++end;
        std::vector<const JsonValue*> rhs(c.begin() + static_cast<long>(eq) + 1, c.begin() + static_cast<long>(end));
        const std::optional<double> v = value_of(rhs);
        // The clause is not marked as done, so it is tried again in the next pass, when a name it
        // lacks may have been computed.
        if (!v) continue;
        done.insert(k);
        computed[lhs] = *v;
        // The result is reported in computed either way, but a name marked as given keeps its
        // fixed value for the other clauses. A name that is in env_ without being marked is
        // replaced by the tree's own value.
        if (!given_.count(lhs)) env_[lhs] = *v;
      }
    return computed;
  }

  // Call this before run, which consults the marks as it stores each value.
  void mark_given(const std::string& name) { given_.insert(name); }

 private:
  // Every node is an array whose first item is its tag. The items after it depend on the tag.
  static std::string tag(const JsonValue& n) { return n.items()[0].as_string(); }
  static std::string text(const JsonValue& n) {
    return n.items()[1].is_string() ? n.items()[1].as_string() : std::string();
  }

  // The name a node stands for: "x", "x_a", "Δx", "σ_0′", "bar:Q".
  static std::optional<std::string> name_of(const JsonValue& n) {
    const std::string t = tag(n);
    if (t == "i") return text(n);
    if (t == "r" && (text(n) == "Δ" || text(n) == "′")) return text(n);
    // In both forms item 1 is the base and item 2 the subscript, and "^_" adds the superscript as
    // item 3. Base P with the subscript group "a,h" gives "P_a,h". The base has to be an "i" node,
    // so "log" with a subscript is no name.
    if (t == "_" || t == "^_") {
      std::optional<std::string> base = name_of(n.items()[1]);
      if (!base || tag(n.items()[1]) != "i") return std::nullopt;
      std::string out = *base + "_" + flat(n.items()[2]);
      if (t == "^_") {
        // A prime belongs to the name, while another superscript is a power. Returning no name
        // here lets tokenize split the node into a value and an exponent.
        if (flat(n.items()[3]) != "′") return std::nullopt;
        out += "′";
      }
      return out;
    }
    if (t == "^" && tag(n.items()[1]) == "i" && flat(n.items()[2]) == "′") return text(n.items()[1]) + "′";
    if (t == "a") return "bar:" + flat(n.items()[2]);
    return std::nullopt;
  }

  // Joins the text of a node or group into one string for names and comparisons. A part with more
  // structure, such as a fraction, becomes "?", which keeps it from matching "′", "∘" or "10".
  static std::string flat(const JsonValue& n) {
    if (tag(n) == "g") {
      std::string s;
      for (const JsonValue& c : n.items()[1].items()) s += flat(c);
      return s;
    }
    if (n.items().size() == 2 && n.items()[1].is_string()) return n.items()[1].as_string();
    return "?";
  }

  // Tokens of an expression: numbers and names become values, brackets,
  // operators and function names stay as marks.
  struct Token {
    // Value holds its number in value, and so does Power, which stores its exponent there. Op and
    // Function are told apart by text.
    enum Kind { Value, Op, Open, Close, Function, Power } kind;
    double value = 0;
    std::string text = {};
  };

  std::optional<double> value_of(const std::vector<const JsonValue*>& nodes) {
    std::vector<Token> tokens;
    if (!tokenize(nodes, tokens)) return std::nullopt;
    std::size_t at = 0;
    const std::optional<double> v = expr(tokens, at);
    // Tokens left over after expr mean that just the front of the expression was understood, for
    // instance before a stray ")". Such a partial value is refused, as is infinity or NaN from a
    // division by zero or the root of a negative number.
    if (!v || at != tokens.size() || !std::isfinite(*v)) return std::nullopt;
    return v;
  }

  // Returns false at the first node it cannot turn into tokens. The tokens gathered so far are
  // then worthless, and value_of drops them.
  bool tokenize(const std::vector<const JsonValue*>& nodes, std::vector<Token>& out) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const JsonValue& n = *nodes[i];
      const std::string t = tag(n);
      if (t == "s") continue;
      if (t == "n") {
        out.push_back({Token::Value, std::stod(text(n))});
        continue;
      }
      if (t == "o") {
        // The minus here is the typographic "−", not the ASCII hyphen. expr compares with the same
        // character, so the two places must stay in step.
        if (text(n) == "+" || text(n) == "−") {
          out.push_back({Token::Op, 0, text(n)});
          continue;
        }
        if (text(n) == "∘") continue;  // degrees: the value stays as written
        return false;
      }
      if (t == "r") {
        const std::string& s = text(n);
        if (s == "Δ" && i + 1 < nodes.size()) {  // Δx names one quantity
          const std::optional<std::string> next = name_of(*nodes[i + 1]);
          if (!next) return false;
          const auto v = lookup("Δ" + *next);
          if (!v) return false;
          out.push_back({Token::Value, *v});
          // The name after Δ has been used up in the joint lookup. Without this step it would be
          // read again and multiplied in as a second factor.
          ++i;
          continue;
        }
        if (s == "(") out.push_back({Token::Open});
        else if (s == ")") out.push_back({Token::Close});
        else if (s == "/") out.push_back({Token::Op, 0, "/"});
        else if (is_function(s)) out.push_back({Token::Function, 0, s});
        else if (s == "min" || s == "km" || s == "ha" || s == "year") continue;  // unit words
        else return false;
        continue;
      }
      if (t == "^" && tag(n.items()[1]) == "r") {
        const std::string base = text(n.items()[1]);
        const JsonValue& e = n.items()[2];
        // The tree hangs the exponent of a bracketed expression on its closing bracket. (a + b)²
        // becomes Open, a, +, b, Close, Power 2, and factor applies the power to the whole
        // bracket.
        if (base == ")") {
          out.push_back({Token::Close});
          if (!push_power(e, out)) return false;
          continue;
        }
        if (is_function(base)) {
          // "sin" with the exponent −1 becomes the function "asin", a name apply knows, and not
          // the reciprocal 1/sin.
          if (flat(e) == "−1") {
            out.push_back({Token::Function, 0, "a" + base});  // the inverse function
          } else {
            // cos² φ: the power applies to the function's value.
            out.push_back({Token::Function, 0, base});
            if (!push_power(e, out)) return false;
          }
          continue;
        }
        return false;
      }
      // log with subscript 10 needs its own case, because name_of accepts no upright base and the
      // node would otherwise make the clause not evaluable.
      if (t == "_" && tag(n.items()[1]) == "r" && text(n.items()[1]) == "log" && flat(n.items()[2]) == "10") {
        out.push_back({Token::Function, 0, "log10"});
        continue;
      }
      // A primed symbol such as σ′ has the same tag as a power but is a name, so it is left to
      // node_value at the end of the loop. For the rest, the base is evaluated as a whole and
      // followed by its power.
      if (t == "^" && !(tag(n.items()[1]) == "i" && flat(n.items()[2]) == "′")) {
        const std::optional<double> base = node_value(n.items()[1]);
        if (!base) return false;
        out.push_back({Token::Value, *base});
        if (!push_power(n.items()[2], out)) return false;
        continue;
      }
      if (t == "^_" && flat(n.items()[3]) != "′") {
        // Rebuilds the node without its superscript so that name_of yields the plain subscripted
        // name. With V_1 = 3, V_1² looks up "V_1", pushes the value 3 and then Power 2, which
        // factor turns into 9.
        const std::optional<std::string> base = name_of(arr({JsonValue::string("_"), n.items()[1], n.items()[2]}));
        if (!base) return false;
        const auto v = lookup(*base);
        if (!v) return false;
        out.push_back({Token::Value, *v});
        if (!push_power(n.items()[3], out)) return false;
        continue;
      }
      // Fractions, roots, groups and names enter as one finished value, so they bind tighter than
      // the operators around them.
      const std::optional<double> v = node_value(n);
      if (!v) return false;
      out.push_back({Token::Value, *v});
    }
    return true;
  }

  static JsonValue arr(std::vector<JsonValue> v) { return JsonValue::array(std::move(v)); }

  // The exponent may be an expression of its own, such as a fraction: 8 raised to 2/3 pushes Power
  // 0.667 and gives 4. A raised "∘" is no power, and the number before it stays as it is.
  bool push_power(const JsonValue& exponent, std::vector<Token>& out) {
    if (flat(exponent) == "∘") return true;
    const std::optional<double> e = node_value(exponent);
    if (!e) return false;
    out.push_back({Token::Power, *e});
    return true;
  }

  std::optional<double> lookup(const std::string& name) const {
    // Known names come before the constants. A row where e is a soil's void ratio therefore gets
    // that value and not Euler's number.
    const auto it = env_.find(name);
    if (it != env_.end()) return it->second;
    if (name == "π") return M_PI;
    if (name == "e") return std::exp(1.0);
    return std::nullopt;
  }

  // The value of one node standing alone.
  std::optional<double> node_value(const JsonValue& n) {
    const std::string t = tag(n);
    if (t == "n") return std::stod(text(n));
    if (t == "g") {
      std::vector<const JsonValue*> inner;
      for (const JsonValue& c : n.items()[1].items()) inner.push_back(&c);
      // A group is evaluated as a complete expression, so it acts like a bracket even where none
      // is drawn, as in the numerator of a fraction.
      return value_of(inner);
    }
    if (t == "f") {
      const auto a = node_value(n.items()[1]);
      const auto b = node_value(n.items()[2]);
      if (!a || !b) return std::nullopt;
      // A zero denominator is not caught here. The division gives infinity or NaN, which value_of
      // refuses when it reaches the result.
      return *a / *b;
    }
    if (t == "q") {
      const auto a = node_value(n.items()[1]);
      if (!a) return std::nullopt;
      return std::sqrt(*a);
    }
    if (t == "d") return node_value(n.items()[3]);
    if (const std::optional<std::string> name = name_of(n)) return lookup(*name);
    return std::nullopt;
  }

  static bool is_function(const std::string& s) {
    // tokenize admits these names as functions. "log10" and the inverse names are not in the set,
    // since tokenize builds them itself from "log" with a subscript and from a function raised to
    // −1.
    static const std::set<std::string> kFunctions{"sin", "cos", "tan", "sec", "cot", "ln", "log", "exp"};
    return kFunctions.count(s) > 0;
  }

  double apply(const std::string& f, double x) const {
    // Angles are scaled on the way in and scaled back on the way out. With degrees on, tan of 45
    // is 1 and atan of 1 is 45 again. The logarithms and exp do not use the factor.
    const double k = degrees_ ? M_PI / 180.0 : 1.0;
    if (f == "sin") return std::sin(x * k);
    if (f == "cos") return std::cos(x * k);
    if (f == "tan") return std::tan(x * k);
    if (f == "sec") return 1.0 / std::cos(x * k);
    if (f == "cot") return 1.0 / std::tan(x * k);
    if (f == "asin") return std::asin(x) / k;
    if (f == "acos") return std::acos(x) / k;
    if (f == "atan") return std::atan(x) / k;
    if (f == "ln") return std::log(x);
    if (f == "log10" || f == "log") return std::log10(x);
    // A name with no branch above ends up here, so a function added to is_function needs its own
    // branch, or it would be computed as exp.
    return std::exp(x);
  }

  // expr := ['−'] term (('+' | '−') term)*
  std::optional<double> expr(const std::vector<Token>& t, std::size_t& at) {
    double sign = 1;
    if (at < t.size() && t[at].kind == Token::Op && t[at].text == "−") {
      sign = -1;
      ++at;
    }
    std::optional<double> acc = term(t, at);
    if (!acc) return std::nullopt;
    // The leading minus is applied after the first term is complete and affects that term alone:
    // −2² + 5 is −4 + 5 = 1.
    double sum = sign * *acc;
    while (at < t.size() && t[at].kind == Token::Op && (t[at].text == "+" || t[at].text == "−")) {
      const bool minus = t[at].text == "−";
      ++at;
      const std::optional<double> next = term(t, at);
      if (!next) return std::nullopt;
      sum += minus ? -*next : *next;
    }
    return sum;
  }

  // term := factor ((juxtaposition | '/') factor)*
  std::optional<double> term(const std::vector<Token>& t, std::size_t& at) {
    std::optional<double> acc = factor(t, at);
    if (!acc) return std::nullopt;
    double product = *acc;
    // The term ends at "+", "−" or a closing bracket, which is left for the caller. Otherwise the
    // next token must start a factor. Work goes from left to right, so 12 / 2 3 is 6 times 3 = 18,
    // not 12 divided by 6.
    while (at < t.size() && (t[at].kind != Token::Op || t[at].text == "/") && t[at].kind != Token::Close) {
      const bool divide = t[at].kind == Token::Op;
      if (divide) ++at;
      const std::optional<double> next = factor(t, at);
      if (!next) return std::nullopt;
      product = divide ? product / *next : product * *next;
    }
    return product;
  }

  // factor := (function [power] factor | value | '(' expr ')') [power]
  std::optional<double> factor(const std::vector<Token>& t, std::size_t& at) {
    if (at >= t.size()) return std::nullopt;
    std::optional<double> v;
    if (t[at].kind == Token::Function) {
      const std::string f = t[at].text;
      ++at;
      std::optional<double> fn_power;
      // A power directly after the function name waits until the function has been applied. cos²
      // 60 in degrees reads Function, Power 2, Value 60 and gives 0.5² = 0.25.
      if (at < t.size() && t[at].kind == Token::Power) {
        fn_power = t[at].value;
        ++at;
      }
      // The argument is one factor with its own powers, so ln x² is ln(x²), but ln 2 x is ln(2)
      // times x. A longer argument needs a bracket, a group or a fraction.
      const std::optional<double> arg = factor(t, at);
      if (!arg) return std::nullopt;
      v = apply(f, *arg);
      if (fn_power) v = std::pow(*v, *fn_power);
      return v;
    }
    if (t[at].kind == Token::Value) {
      v = t[at].value;
      ++at;
    } else if (t[at].kind == Token::Open) {
      ++at;
      v = expr(t, at);
      // expr stops in front of the closing bracket. If none is there, the expression is unbalanced
      // and has no value.
      if (!v || at >= t.size() || t[at].kind != Token::Close) return std::nullopt;
      ++at;
    } else {
      return std::nullopt;
    }
    // Several powers in a row apply from left to right: 2, Power 3, Power 2 gives 8² = 64.
    while (at < t.size() && t[at].kind == Token::Power) {
      v = std::pow(*v, t[at].value);
      ++at;
    }
    return v;
  }

  std::map<std::string, double> env_;
  std::set<std::string> given_;
  bool degrees_;
};

// [SECTION] The formula table

struct FormulaRow {
  // The capability's id, used to find both the card and the procedure, so it must exist in both.
  const char* key;
  bool degrees;
  // Tree names that stand for an input under another symbol.
  std::vector<std::pair<std::string, std::string>> inputs;
  // Values the tree takes as known: a number, or an output of the solve.
  std::vector<std::pair<std::string, double>> numbers;
  // Needed where a tree uses a value it does not yield itself. green_ampt_infiltration takes F
  // from the solve and then checks f computed with it.
  std::vector<std::pair<std::string, std::string>> from_outputs;
  // Tree names checked against an output or input symbol.
  std::vector<std::pair<std::string, std::string>> checks;
  // The allowed error relative to the expected value, or absolute when that value is below 1 in
  // size.
  double tolerance = 1e-9;
};

// Rows are positional: key, degrees, inputs, numbers, from_outputs, checks, tolerance. An empty {}
// has to hold the place of an unused list. In coulomb_active_thrust, φ takes the value of input
// phi, and the tree's K_a is compared with output Ka. An input whose tree name equals its own
// symbol needs no entry.
const std::vector<FormulaRow>& formula_rows() {
  static const std::vector<FormulaRow> rows{
      // Foundations
      {"coulomb_active_thrust", true, {{"φ", "phi"}, {"δ", "delta"}, {"β", "beta"}, {"γ", "gam"}}, {}, {},
       {{"K_a", "Ka"}, {"P_a", "Pa"}, {"P_a,h", "Pa_h"}, {"P_a,v", "Pa_v"}}},
      {"coulomb_passive_thrust", true, {{"φ", "phi"}, {"δ", "delta"}, {"β", "beta"}, {"γ", "gam"}}, {}, {},
       {{"K_p", "Kp"}, {"P_p", "Pp"}, {"P_p,h", "Pp_h"}, {"P_p,v", "Pp_v"}}},
      {"rankine_active_thrust", true, {{"φ", "phi"}, {"γ", "gam"}}, {{"z", 6}, {"c", 0}, {"q", 0}}, {},
       {{"K_a", "Ka"}, {"σ_a", "sigma_base"}}},
      {"rankine_passive_thrust", true, {{"φ", "phi"}, {"γ", "gam"}}, {{"z", 2}, {"c", 0}, {"q", 0}}, {},
       {{"K_p", "Kp"}, {"σ_p", "sigma_base"}}},
      {"stress_below_circular_load", false, {}, {}, {}, {{"Δσ_z", "dsigma"}, {"I", "I"}}},
      {"stress_below_rectangular_load", false, {}, {}, {}, {{"Δσ_z", "dsigma"}, {"I", "I"}}},
      {"strip_footing_bearing_capacity", true, {{"φ", "phi"}, {"γ", "gam"}, {"D_f", "Df"}}, {{"FS", 3}}, {},
       {{"N_q", "Nq"}, {"N_c", "Nc"}, {"N_γ", "Ngamma"}, {"q_u", "qu"}, {"q_a", "qa"}}},
      {"terzaghi_bearing_capacity", false,
       {{"γ", "gam"}, {"D_f", "Df"}, {"N_c", "Nc"}, {"N_q", "Nq"}, {"N_γ", "Ngamma"}},
       {{"s_c", 1.3}, {"s_γ", 0.4}, {"FS", 3}}, {}, {{"q_u", "qu"}, {"q_net", "q_net"}, {"q_a", "qa"}}},
      // Groundwater
      {"cooper_jacob_analysis", false, {}, {}, {{"Δs", "ds_per_cycle"}, {"t_0min", "t0_min"}}, {{"T", "T"}, {"S", "S"}}},
      {"dupuit_flow_with_recharge", false, {{"h_1", "h1"}, {"h_2", "h2"}}, {{"x", 0}}, {},
       {{"q", "q0"}, {"d", "x_divide"}}},
      {"falling_head_permeability", false, {{"h_1", "h1"}, {"h_2", "h2"}}, {}, {}, {{"K", "K"}}},
      {"theis_drawdown", false, {}, {}, {}, {{"u", "u"}}},
      {"thiem_confined_transmissivity", false, {{"r_1", "r1"}, {"r_2", "r2"}, {"s_1", "s1"}, {"s_2", "s2"}}, {}, {},
       {{"T", "T"}}},
      {"thiem_unconfined_conductivity", false, {{"r_1", "r1"}, {"r_2", "r2"}, {"h_1", "h1"}, {"h_2", "h2"}}, {}, {},
       {{"K", "K"}}},
      // Hydrology
      {"design_return_period_for_risk", false, {}, {}, {}, {{"T", "T"}, {"p", "p_annual"}}},
      {"flood_exceedance_risk", false, {}, {}, {}, {{"R", "risk"}, {"p", "p_annual"}, {"p_0", "p_none"}}},
      {"green_ampt_infiltration", false, {{"ψ", "psi"}, {"Δθ", "dtheta"}}, {}, {{"F", "F"}}, {{"f", "f"}}},
      {"gumbel_design_flood", false, {}, {}, {{"bar:Q", "mean"}, {"s", "std"}}, {{"K_T", "K_T"}, {"Q_T", "Q_T"}},
       1e-4},
      {"horton_infiltration", false, {{"f_0", "f0"}, {"f_c", "fc"}}, {}, {}, {{"f", "f"}, {"F", "F"}}},
      {"kirpich_time_of_concentration", false, {}, {}, {}, {{"t_c", "tc_min"}}},
      {"kling_gupta_efficiency", false, {}, {}, {{"r", "r"}, {"α", "alpha"}, {"β", "beta"}}, {{"KGE", "KGE"}}},
      {"log_pearson_iii_design_flood", false, {}, {},
       {{"bar:y", "mean_log"}, {"K_T", "K_T"}, {"s_y", "std_log"}}, {{"Q_T", "Q_T"}}},
      {"muskingum_routing", false, {{"Δt", "dt"}}, {}, {}, {{"C_0", "C0"}, {"C_1", "C1"}, {"C_2", "C2"}}},
      {"rational_method_peak_runoff", false, {}, {}, {}, {{"Q", "Q"}}},
      {"scs_curve_number_runoff", false, {}, {{"λ", 0.2}, {"P", 100}}, {}, {{"S", "S"}, {"I_a", "Ia"}, {"Q", "Q"}}},
      // Open-channel hydraulics
      {"alternate_depth_rectangular", false, {}, {{"g", 9.81}}, {}, {{"E", "E"}, {"y_c", "yc"}, {"Fr", "Fr"}}},
      {"broad_crested_weir_discharge", false, {{"C_d", "Cd"}}, {{"g", 9.81}}, {}, {{"Q", "Q"}, {"y_c", "yc"}}},
      {"channel_froude_number", false, {}, {{"g", 9.81}}, {}, {{"V", "V"}, {"Fr", "Fr"}}},
      {"chezy_from_manning", false, {}, {}, {}, {{"C", "C"}}},
      {"chezy_velocity", false, {}, {}, {}, {{"V", "V"}}},
      {"circular_channel_section", false, {}, {}, {},
       {{"A", "A"}, {"P", "P"}, {"R", "R"}, {"T", "T"}, {"D_h", "Dh"}}},
      {"critical_depth_circular", false, {}, {}, {{"A_c", "Ac"}}, {{"V_c", "Vc"}}},
      {"critical_depth_rectangular", false, {}, {{"g", 9.81}}, {},
       {{"y_c", "yc"}, {"V_c", "Vc"}, {"E_min", "Emin"}, {"q", "q"}}},
      {"critical_depth_trapezoidal", false, {}, {{"g", 9.81}}, {{"y", "yc"}, {"y_c", "yc"}, {"V_c", "Vc"}},
       {{"A", "Ac"}, {"E_min", "Emin"}}},
      {"hydraulic_jump_rectangular", false, {{"y_1", "y1"}}, {{"g", 9.81}, {"γ", 9810}}, {},
       {{"y_2", "y2"}, {"Fr_1", "Fr1"}, {"ΔE", "dE"}, {"P", "power_loss"}}},
      {"manning_from_chezy", false, {}, {}, {}, {{"n", "n"}}},
      {"manning_partially_full_pipe", false, {}, {}, {},
       {{"Q", "Q"}, {"A", "A"}, {"R", "R"}, {"Q_full", "Q_full"}}},
      {"manning_rectangular_discharge", false, {}, {}, {}, {{"Q", "Q"}, {"A", "A"}, {"R", "R"}, {"V", "V"}}},
      {"manning_trapezoidal_discharge", false, {}, {}, {}, {{"Q", "Q"}, {"A", "A"}, {"R", "R"}, {"V", "V"}}},
      {"manning_velocity", false, {}, {}, {}, {{"V", "V"}}},
      {"normal_depth_rectangular", false, {}, {{"g", 9.81}}, {{"y_n", "yn"}}, {{"Q", "Q"}, {"V", "V"}, {"Fr", "Fr"}},
       1e-6},
      {"normal_depth_trapezoidal", false, {}, {{"g", 9.81}}, {{"y_n", "yn"}},
       {{"Q", "Q"}, {"A", "A"}, {"V", "V"}, {"Fr", "Fr"}}, 1e-6},
      {"orifice_discharge", false, {{"C_d", "Cd"}}, {{"g", 9.81}}, {}, {{"Q", "Q"}, {"V", "V_ideal"}}},
      {"rectangular_channel_section", false, {}, {}, {},
       {{"A", "A"}, {"P", "P"}, {"R", "R"}, {"T", "T"}, {"D_h", "Dh"}}},
      {"rectangular_weir_discharge", false, {{"C_d", "Cd"}}, {{"g", 9.81}, {"n", 0}}, {},
       {{"Q", "Q"}, {"L_eff", "L_eff"}}},
      {"trapezoidal_channel_section", false, {}, {}, {},
       {{"A", "A"}, {"P", "P"}, {"R", "R"}, {"T", "T"}, {"D_h", "Dh"}}},
      {"v_notch_weir_discharge", true, {{"C_d", "Cd"}, {"θ", "theta"}}, {{"g", 9.81}}, {}, {{"Q", "Q"}}},
      // Pipe flow: the card rounds the SI Hazen-Williams factor to 10.667.
      {"hazen_williams_flow", false, {{"h_f", "hf"}}, {}, {}, {{"Q", "Q"}, {"V", "V"}}, 1e-4},
      {"hazen_williams_head_loss", false, {}, {}, {}, {{"h_f", "hf"}, {"V", "V"}, {"S_f", "Sf"}}, 1e-4},
      // Soil mechanics
      {"coefficient_of_consolidation", false, {{"H_dr", "Hdr"}}, {}, {{"T_v", "Tv"}}, {{"c_v", "cv"}}},
      {"consolidation_settlement_nc", false, {{"C_c", "Cc"}, {"e_0", "e0"}, {"σ_0′", "s0"}, {"Δσ", "ds"}}, {}, {},
       {{"S_c", "Sc"}, {"Δe", "de"}, {"e_f", "e_final"}}},
      {"consolidation_settlement_oc", false,
       {{"C_c", "Cc"}, {"C_s", "Cs"}, {"e_0", "e0"}, {"σ_0′", "s0"}, {"Δσ", "ds"}, {"σ_p′", "sp"}},
       {{"σ_1′", 240000}}, {}, {{"S_c", "Sc"}, {"OCR", "OCR"}}},
      {"consolidation_time", false, {{"c_v", "cv"}, {"H_dr", "Hdr"}}, {}, {{"T_v", "Tv"}}, {{"t", "t"}}},
      {"degree_of_consolidation", false, {{"c_v", "cv"}, {"H_dr", "Hdr"}}, {}, {}, {{"T_v", "Tv"}}},
      {"effective_stress_at_depth", false, {{"z_w", "zw"}}, {{"γ_w", 9810}}, {{"σ", "sigma"}},
       {{"u", "u"}, {"σ′", "sigma_eff"}}},
      {"excess_pore_pressure_isochrone", false, {{"c_v", "cv"}, {"H_dr", "Hdr"}}, {}, {}, {{"T_v", "Tv"}}},
      {"grain_size_coefficients", false, {}, {}, {{"D_60", "D60"}, {"D_10", "D10"}, {"D_30", "D30"}},
       {{"C_u", "Cu"}, {"C_c", "Cc"}}, 1e-9},
      {"infinite_slope_factor_of_safety", true, {{"c′", "c"}, {"φ′", "phi"}, {"γ", "gam"}, {"β", "beta"}},
       {{"m", 0}, {"γ_w", 9810}}, {}, {{"FS", "FS"}, {"τ", "tau"}, {"σ′", "sigma_eff"}}},
      {"liquid_limit_flow_curve", false, {}, {}, {{"LL", "LL"}}, {{"PI", "PI"}}},
      {"mohr_coulomb_failure_stress", true, {{"σ_3", "s3"}, {"φ", "phi"}}, {}, {},
       {{"σ_1", "s1"}, {"σ_f", "sigma_f"}, {"τ_f", "tau_f"}, {"θ", "theta"}}},
      {"plasticity_liquidity_index", false, {}, {}, {},
       {{"PI", "PI"}, {"PI_A", "A_line_PI"}, {"LI", "LI"}, {"CI", "CI"}}},
      {"relative_density_from_unit_weights", false,
       {{"γ_d", "gd"}, {"γ_d,min", "gd_min"}, {"γ_d,max", "gd_max"}}, {}, {}, {{"D_r", "Dr"}}},
      {"secondary_compression_settlement", false, {{"C_α", "Ca"}, {"e_p", "ep"}, {"t_1", "t1"}, {"t_2", "t2"}}, {},
       {}, {{"S_s", "Ss"}, {"C_α′", "C_alpha_mod"}}},
      {"soil_phase_from_lab_masses", false, {{"M_d", "Md"}, {"G_s", "Gs"}}, {{"ρ_w", 1000}, {"g", 9.81}}, {},
       {{"w", "w"}, {"ρ", "rho"}, {"ρ_d", "rho_d"}, {"e", "e"}, {"n", "n"}, {"S", "S"}, {"γ", "gamma"},
        {"γ_d", "gamma_d"}}},
      {"soil_phase_relations", false, {{"G_s", "Gs"}}, {{"γ_w", 9810}}, {},
       {{"n", "n"}, {"S", "S"}, {"γ_d", "gamma_d"}, {"γ", "gamma"}, {"γ_sat", "gamma_sat"}, {"γ′", "gamma_sub"}}},
      {"triaxial_strength_parameters", true, {}, {}, {{"α", "alpha"}}, {{"φ", "phi"}}},
      // Surveying
      {"horizontal_circular_curve", true, {{"Δ", "Delta"}}, {}, {},
       {{"T", "T"}, {"L", "L"}, {"LC", "LC"}, {"E", "E"}, {"M", "M"}, {"PC", "PC"}, {"PT", "PT"}}},
      {"vertical_parabolic_curve", false, {{"g_1", "g1"}, {"g_2", "g2"}, {"x_PVI", "PVI"}, {"y_PVI", "elev_PVI"}},
       {{"x", 50}}, {},
       {{"y", "elev"}, {"x_BVC", "BVC"}, {"y_BVC", "elev_BVC"}, {"x_turn", "x_turn"}, {"r", "r"}}},
  };
  return rows;
}

// For each row, solves the card's example, gives the tree the same inputs, lets the evaluator
// compute what it can and compares the listed names with the solve. Setup problems end the test
// through ASSERT, while a wrong or missing value is recorded and the loop goes on.
TEST(CardFormulas, PlainFormulaTreesAgreeWithTheProcedures) {
  const Model& model = civil::civil_model();
  std::size_t checked = 0;
  for (const FormulaRow& row : formula_rows()) {
    SCOPED_TRACE(row.key);
    const CapData* card = find_cap_data("civil_engineering", row.key);
    ASSERT_NE(card, nullptr);
    const Capability* cap = find_capability(model.procedures, row.key);
    ASSERT_NE(cap, nullptr);
    const Answer a = solve(model, row.key, example_inputs(model, *cap, *card), std::nullopt);
    ASSERT_EQ(a.outcome, Outcome::Solved) << a.message;
    const std::map<std::string, double> outputs = solved_numbers(a);

    // The example's inputs, in SI, under their own symbols and their aliases.
    std::map<std::string, double> env;
    // The solve's SI values go in first, and the raw example text below fills in only symbols that
    // are still absent. Otherwise an input written as 18 kN/m³ would replace its SI value 18000
    // with 18.
    for (const SiInput& in : a.si) env[in.symbol] = in.value;
    // Integer inputs are not quantities: they count as written.
    for (const auto& [symbol, pair] : card->example)
      if (!env.count(symbol))
        if (const std::optional<double> v = json_number_to_double(pair.first)) env[symbol] = *v;
    for (const auto& [tree, symbol] : row.inputs) {
      ASSERT_TRUE(env.count(symbol)) << symbol;
      env[tree] = env.at(symbol);
    }
    // Later steps overwrite earlier ones: a fixed number replaces an input of the same name, and a
    // value taken from the outputs replaces both.
    for (const auto& [name, v] : row.numbers) env[name] = v;
    for (const auto& [name, symbol] : row.from_outputs) {
      ASSERT_TRUE(outputs.count(symbol)) << symbol;
      env[name] = outputs.at(symbol);
    }
    // The intercept time is shown in minutes; the tree takes seconds.
    if (env.count("t_0min")) env["t_0"] = env.at("t_0min") * 60.0;
    // Holds aliases, fixed numbers and borrowed outputs as well as inputs. It serves the failure
    // message and those checks whose symbol is not an output.
    std::map<std::string, double> inputs_si = env;
    TreeEvaluator eval(env, row.degrees);
    // Without these marks, a clause in the tree that defines the same name would replace the fixed
    // value for the clauses that depend on it.
    for (const auto& [name, v] : row.numbers) eval.mark_given(name);
    for (const auto& [name, symbol] : row.from_outputs) eval.mark_given(name);
    // Marked in every row. Where the row has no such value, a clause for t_0 is still reported but
    // does not feed the others.
    eval.mark_given("t_0");
    const std::map<std::string, double> computed = eval.run(*card->math);

    for (const auto& [tree, symbol] : row.checks) {
      SCOPED_TRACE(tree + " -> " + symbol);
      const auto got = computed.find(tree);
      // A name that was not evaluated is a failure and not a skip. The message lists the known
      // names, which shows a missing alias at once.
      if (got == computed.end()) {
        std::string known;
        for (const auto& [k, v] : inputs_si) known += k + " ";
        ADD_FAILURE() << "the tree does not evaluate " << tree << "; known: " << known;
        continue;
      }
      const auto want = outputs.count(symbol) ? outputs.find(symbol) : inputs_si.find(symbol);
      // An output is preferred to an input with the same symbol. If neither has it, want is an end
      // iterator, so this assertion must come before the dereference below.
      ASSERT_TRUE(outputs.count(symbol) || inputs_si.count(symbol)) << symbol;
      const double w = want->second;
      // For an expected 200000 and the default tolerance, the allowed difference is 0.0002. For
      // 0.3 it is 1e-9, because the scale does not drop below 1.
      EXPECT_NEAR(got->second, w, row.tolerance * std::max(1.0, std::fabs(w)));
      ++checked;
    }
  }
  // Every check of the table ran.
  EXPECT_EQ(checked, 173u);
}

} // namespace
} // namespace zu::desktop
