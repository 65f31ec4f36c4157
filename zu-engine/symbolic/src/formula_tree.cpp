//===- formula_tree.cpp - Formula trees of model data and their JSON reader --===//

#include "zu/symbolic/formula_tree.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "zu/base/num.h"

namespace zu {

FormulaNode FormulaNode::number(double x) {
  FormulaNode n;
  n.kind = FormulaKind::Number;
  n.a = x;
  return n;
}

FormulaNode FormulaNode::rational(double p, double q) {
  FormulaNode n;
  n.kind = FormulaKind::Rational;
  n.a = p;
  n.b = q;
  return n;
}

FormulaNode FormulaNode::complex(double re, double im) {
  FormulaNode n;
  n.kind = FormulaKind::Complex;
  n.a = re;
  n.b = im;
  return n;
}

FormulaNode FormulaNode::symbol(std::string name) {
  FormulaNode n;
  n.kind = FormulaKind::Symbol;
  n.name = std::move(name);
  return n;
}

FormulaNode FormulaNode::sum(std::vector<FormulaNode> terms) {
  FormulaNode n;
  n.kind = FormulaKind::Sum;
  n.children = std::move(terms);
  return n;
}

FormulaNode FormulaNode::product(std::vector<FormulaNode> factors) {
  FormulaNode n;
  n.kind = FormulaKind::Product;
  n.children = std::move(factors);
  return n;
}

FormulaNode FormulaNode::power(FormulaNode base, FormulaNode exponent) {
  FormulaNode n;
  n.kind = FormulaKind::Power;
  n.children.push_back(std::move(base));
  n.children.push_back(std::move(exponent));
  return n;
}

FormulaNode FormulaNode::function(FormulaFn fn, std::vector<FormulaNode> args) {
  FormulaNode n;
  n.kind = FormulaKind::Function;
  n.fn = fn;
  n.children = std::move(args);
  return n;
}

namespace {

struct FnName {
  std::string_view name;
  FormulaFn fn;
};

// Names compare byte for byte: "Sin" or "abs" are not functions of the form.
constexpr std::array<FnName, 15> kFunctions = {{
    {"sin", FormulaFn::Sin},     {"cos", FormulaFn::Cos},       {"tan", FormulaFn::Tan},
    {"exp", FormulaFn::Exp},     {"log", FormulaFn::Log},       {"Abs", FormulaFn::Abs},
    {"asin", FormulaFn::Asin},   {"acos", FormulaFn::Acos},     {"atan", FormulaFn::Atan},
    {"sinh", FormulaFn::Sinh},   {"cosh", FormulaFn::Cosh},     {"tanh", FormulaFn::Tanh},
    {"expm1", FormulaFn::Expm1}, {"log1p", FormulaFn::Log1p},   {"LambertW", FormulaFn::LambertW0},
}};

// Element i of a "q" or "c" pair, or the default when it is missing, not a
// number or not finite.
double pair_element(const JsonValue& array, std::size_t i, double fallback) {
  const auto& items = array.items();
  if (i >= items.size()) return fallback;
  return json_finite_number(&items[i]).value_or(fallback);
}

TextResult<std::vector<FormulaNode>> read_list_member(const JsonValue* v) {
  if (!v->is_array()) return error_text("bad list");
  return read_formula_list(v->items());
}

// Lambert W's branch, given as a second argument {"n": 0} or {"n": -1}; it is
// checked before the arguments are read as nodes.
TextResult<FormulaFn> lambert_branch(const JsonValue* args) {
  if (args == nullptr || !args->is_array() || args->items().empty() || args->items().size() > 2)
    return error_text("bad LambertW arguments");
  if (args->items().size() == 1) return FormulaFn::LambertW0;
  std::optional<double> branch = json_finite_number(args->items()[1].find("n"));
  if (!branch) return error_text("bad LambertW branch");
  if (*branch == 0) return FormulaFn::LambertW0;
  if (*branch == -1) return FormulaFn::LambertWMinus1;
  return error_text("unsupported LambertW branch " + plain_decimal(*branch));
}

TextResult<FormulaNode> read_function(const JsonValue& v) {
  const JsonValue* f = v.find("f");
  const JsonValue* a = v.find("a");
  if (f == nullptr || a == nullptr) return error_text("unknown expression node");
  std::string name = f->is_string() ? f->as_string() : std::string();
  const FnName* entry = nullptr;
  for (const FnName& e : kFunctions)
    if (e.name == name) entry = &e;
  if (entry == nullptr) return error_text("unsupported function " + name);
  FormulaFn fn = entry->fn;
  if (fn == FormulaFn::LambertW0) fn = TRY(lambert_branch(a));
  // The branch object stays in the argument list, so it must be a node too.
  std::vector<FormulaNode> args = TRY(read_list_member(a));
  return FormulaNode::function(fn, std::move(args));
}

}  // namespace

std::string_view formula_fn_name(FormulaFn fn) {
  if (fn == FormulaFn::LambertWMinus1) return "LambertW";
  for (const FnName& e : kFunctions)
    if (e.fn == fn) return e.name;
  return "";
}

TextResult<FormulaNode> read_formula(const JsonValue& v) {
  // Only an object is a node.
  if (!v.is_object()) return error_text("an expression node must be an object");
  // Keys are tried in this order and the first one present decides the node,
  // whatever else the object holds; "k" counts only as a text and "q" only
  // as an array, otherwise the next key is tried.
  if (const JsonValue* n = v.find("n")) {
    std::optional<double> x = json_finite_number(n);
    if (!x) return error_text("bad number");
    return FormulaNode::number(*x);
  }
  if (const JsonValue* k = v.find("k"); k != nullptr && k->is_string()) {
    if (k->as_string() == "e") return FormulaNode::number(2.718281828459045);
    if (k->as_string() == "pi") return FormulaNode::number(3.141592653589793);
    return error_text("unknown constant " + k->as_string());
  }
  if (const JsonValue* q = v.find("q"); q != nullptr && q->is_array())
    return FormulaNode::rational(pair_element(*q, 0, 0), pair_element(*q, 1, 1));
  if (const JsonValue* c = v.find("c")) {
    if (!c->is_array()) return error_text("bad complex");
    return FormulaNode::complex(pair_element(*c, 0, 0), pair_element(*c, 1, 0));
  }
  if (const JsonValue* s = v.find("s")) {
    if (!s->is_string()) return error_text("bad symbol");
    return FormulaNode::symbol(s->as_string());
  }
  if (const JsonValue* terms = v.find("+")) return FormulaNode::sum(TRY(read_list_member(terms)));
  if (const JsonValue* factors = v.find("*")) return FormulaNode::product(TRY(read_list_member(factors)));
  if (const JsonValue* parts = v.find("^")) {
    // Every element is read (and may fail); only the last two are kept.
    std::vector<FormulaNode> nodes = TRY(read_list_member(parts));
    if (nodes.size() < 2) return error_text("bad power");
    FormulaNode exponent = std::move(nodes.back());
    nodes.pop_back();
    return FormulaNode::power(std::move(nodes.back()), std::move(exponent));
  }
  // Otherwise a function application.
  return read_function(v);
}

TextResult<std::vector<FormulaNode>> read_formula_list(std::span<const JsonValue> items) {
  std::vector<FormulaNode> out;
  out.reserve(items.size());
  for (const JsonValue& item : items) out.push_back(TRY(read_formula(item)));
  return out;
}

TextResult<std::vector<FormulaNode>> read_formula_array(const JsonValue& v) {
  if (!v.is_array()) return error_text("bad list");
  return read_formula_list(v.items());
}

} // namespace zu
