//===- model_load.cpp - The model loader: a model read from its JSON data --===//

#include "zu/engine/model.h"

#include <cmath>
#include <limits>

#include "model_read.h"
#include "zu/base/text.h"
#include "zu/base/num.h"
#include "zu/base/panic.h"

namespace zu {

// [SECTION] Field readers

namespace {

// A missing member reads as JSON null.
const JsonValue& member(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  return v != nullptr ? *v : json_null_value();
}

// A flag is true or false; anything else, or nothing, gives the field's default.
bool read_flag(const JsonValue& object, std::string_view key, bool fallback) {
  const JsonValue& v = member(object, key);
  return v.is_bool() ? v.as_bool() : fallback;
}

// A required formula: a missing member reads as null and fails there.
TextResult<FormulaNode> read_required_formula(const JsonValue& object, std::string_view key) {
  return read_formula(member(object, key));
}

// "min" and "max": an integer text keeps its own digits; any other number
// is written as a float's shortest text. A number beyond the double range
// gives no bound.
std::optional<Bound> read_bound(const JsonValue& object, std::string_view key) {
  const JsonValue& v = member(object, key);
  if (!v.is_number()) return std::nullopt;
  if (std::optional<std::int64_t> i = json_number_to_i64(v.number_text()))
    return Bound{static_cast<double>(*i), std::to_string(*i)};
  std::optional<double> d = json_number_to_double(v.number_text());
  if (!d || std::isinf(*d)) return std::nullopt;
  return Bound{*d, float_repr(*d)};
}

// "min_length" and "max_length": plain decimal digits only ("3", not "3.0",
// "-1" or "1e1"), within the unsigned 64-bit range.
std::optional<std::uint64_t> read_count(const JsonValue& object, std::string_view key) {
  const JsonValue& v = member(object, key);
  if (!v.is_number()) return std::nullopt;
  const std::string& t = v.number_text();
  std::uint64_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// A default written as text is read with the strict decimal grammar of a
// float literal: optional sign, digits with an optional point (a digit on at
// least one side), optional exponent; "inf", "infinity" and "nan" in any
// case. The literal is rewritten in JSON's number form to be read.
TextResult<double> read_default_text(std::string_view raw) {
  std::string_view s = trim_white_space(raw);
  if (s.empty()) return error_text("cannot parse float from empty string");
  const ErrorText invalid{"invalid float literal"};
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const std::string lower = ascii_lower(s);
  if (lower == "inf" || lower == "infinity")
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();

  std::size_t i = 0;
  const auto digits = [&] {
    std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return s.substr(start, i - start);
  };
  std::string_view whole = digits();
  std::string_view fraction;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (whole.empty() && fraction.empty()) return invalid;
  std::string json = negative ? "-" : "";
  while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
  json += whole.empty() ? "0" : std::string(whole);
  if (!fraction.empty()) json += "." + std::string(fraction);
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    json += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) json += s[i++];
    std::string_view exponent = digits();
    if (exponent.empty()) return invalid;
    json += exponent;
  }
  if (i != s.size()) return invalid;
  std::optional<double> d = json_number_to_double(json);
  if (!d) return invalid;
  return *d;
}

// [SECTION] Records

TextResult<QuantityKind> read_kind(const std::string& name, const JsonValue& v) {
  QuantityKind k;
  k.name = name;
  std::vector<std::string> dims = read_text_list(v, "dim");
  // Only the first eight texts are exponents; missing ones are 0.
  for (std::size_t i = 0; i < dims.size() && i < 8; ++i) {
    std::optional<Rational64> r = parse_rational_text(dims[i]);
    if (!r) return error_text("bad dimension of " + name);
    k.dimension.exp[i] = *r;
  }
  k.unit = read_text(v, "unit");
  k.difference = read_flag(v, "difference", false);
  return k;
}

TextResult<std::optional<SymbolDefault>> read_symbol_default(const JsonValue& symbol, const std::string& relation_key) {
  const JsonValue& d = member(symbol, "default");
  if (!d.is_object()) return std::optional<SymbolDefault>();
  SymbolDefault out;
  const JsonValue& value = member(d, "value");
  if (value.is_number()) {
    std::optional<double> x = json_number_to_double(value.number_text());
    out.value = x && std::isfinite(*x) ? *x : 0.0;
  } else if (value.is_string()) {
    out.value = TRY(read_default_text(value.as_string()));
  } else {
    return error_text(relation_key + ": bad default");
  }
  out.unit = read_text(d, "unit");
  if (value.is_string()) out.assumption = read_text(d, "assumption");
  out.unless = read_text_list(d, "unless");
  return std::optional<SymbolDefault>(std::move(out));
}

TextResult<FormVariant> read_form_variant(const JsonValue& v) {
  FormVariant f;
  if (const JsonValue& alt = member(v, "alt"); alt.is_object()) f.alt = TRY(read_formula(alt));
  if (const JsonValue& variants = member(v, "variants"); variants.is_array())
    f.variants = TRY(read_formula_list(variants.items()));
  f.form = TRY(read_required_formula(v, "form"));
  f.terms = TRY(read_required_formula_list(member(v, "terms")));
  f.bounded_terms = TRY(read_required_formula_list(member(v, "bounded_terms")));
  return f;
}

TextResult<Relation> read_relation(const JsonValue& v) {
  Relation r;
  const std::string key = read_text(v, "key");
  // Symbols, then forms, then the rest: a relation broken in several places
  // always reports the same fault. Symbols come in the relation's "order".
  const JsonValue& symbols = member(v, "symbols");
  if (!symbols.is_object()) return error_text("no symbols");
  for (const std::string& name : read_text_list(v, "order")) {
    const JsonValue* record = symbols.find(name);
    // The model data names a symbol it does not define: broken built-in data.
    if (record == nullptr) panic("no entry found for key");
    RelationSymbol s;
    s.name = name;
    s.default_value = TRY(read_symbol_default(*record, key));
    s.role = read_text(*record, "role");
    if (s.role.empty()) s.role = "plain";
    s.sign = read_text(*record, "sign");
    if (s.sign.empty()) s.sign = "any";
    s.kind = read_text(*record, "kind");
    s.desc = read_text(*record, "desc");
    r.symbols.push_back(std::move(s));
  }
  // Forms, each a list of variants.
  const JsonValue& forms = member(v, "forms");
  if (!forms.is_object()) return error_text("no forms");
  for (const JsonMember& form : forms.members()) {
    if (!form.value.is_array()) return error_text("bad forms");
    std::vector<FormVariant> variants;
    for (const JsonValue& item : form.value.items()) variants.push_back(TRY(read_form_variant(item)));
    r.forms[form.key] = std::move(variants);
  }
  // The rest; of these only the residual lists can fail.
  r.key = key;
  r.name = read_text(v, "name");
  r.equation = read_text(v, "equation");
  r.lhs = read_text(v, "lhs");
  r.assumptions = read_text_list(v, "assumptions");
  r.requires_ = read_text_list(v, "requires");
  r.excludes = read_text_list(v, "excludes");
  r.dimensions_consistent = read_flag(v, "dimensions_consistent", false);
  r.residual_terms = TRY(read_required_formula_list(member(v, "residual_terms")));
  r.residual_bounded = TRY(read_required_formula_list(member(v, "residual_bounded")));
  r.family = read_text(v, "family");
  r.examples = read_text_list(v, "examples");
  return r;
}

CapabilityInput read_input(const JsonValue& v) {
  CapabilityInput in;
  in.symbol = read_text(v, "symbol");
  in.kind = read_text(v, "kind");
  in.meaning = read_text(v, "meaning");
  in.required = read_flag(v, "required", true);
  in.type = read_text(v, "type");
  in.choices = read_text_list(v, "choices");
  in.min = read_bound(v, "min");
  in.max = read_bound(v, "max");
  in.min_length = read_count(v, "min_length");
  in.max_length = read_count(v, "max_length");
  in.thing = read_text(v, "thing");
  in.qualifiers = read_text_list(v, "qualifiers");
  in.names = read_text_list(v, "names");
  return in;
}

// A bound of an output: a number as read_bound reads it, or the symbol of
// another value of the capability, whose value is the bound at each solve.
std::optional<Bound> read_output_bound(const JsonValue& object, std::string_view key) {
  if (const JsonValue& v = member(object, key); v.is_string() && !v.as_string().empty())
    return Bound{std::numeric_limits<double>::quiet_NaN(), v.as_string(), v.as_string()};
  return read_bound(object, key);
}

// One bounds object: {"min", "max", "above", "below", "drivers", "why",
// "of", "as", "unit", "implies", "when", "each", "before"}, each member
// optional. A formula "of" or "when" that does not read fails the load.
TextResult<OutputBounds> read_bounds_object(const JsonValue& v) {
  OutputBounds b;
  b.min = read_output_bound(v, "min");
  b.max = read_output_bound(v, "max");
  b.above = read_output_bound(v, "above");
  b.below = read_output_bound(v, "below");
  b.drivers = read_text_list(v, "drivers");
  b.why = read_text(v, "why");
  if (const JsonValue& of = member(v, "of"); !of.is_null()) b.of = TRY(read_formula(of));
  b.as = read_text(v, "as");
  b.unit = read_text(v, "unit");
  if (const JsonValue& when = member(v, "when"); !when.is_null()) b.when = TRY(read_formula(when));
  b.each = read_text(v, "each");
  b.before = read_text_list(v, "before");
  if (const JsonValue& implies = member(v, "implies"); implies.is_array())
    for (const JsonValue& item : implies.items())
      if (item.is_object()) b.implies.push_back(TRY(read_bounds_object(item)));
  return b;
}

// An output's "bounds"; nothing when the member is not an object.
TextResult<std::optional<OutputBounds>> read_output_bounds(const JsonValue& output) {
  const JsonValue& v = member(output, "bounds");
  if (!v.is_object()) return std::optional<OutputBounds>();
  return std::optional<OutputBounds>(TRY(read_bounds_object(v)));
}

TextResult<CapabilityOutput> read_output(const JsonValue& v) {
  CapabilityOutput out;
  if (const JsonValue& expr = member(v, "expr"); !expr.is_null()) out.expr = TRY(read_formula(expr));
  out.symbol = read_text(v, "symbol");
  out.kind = read_text(v, "kind");
  out.meaning = read_text(v, "meaning");
  out.bounds = TRY(read_output_bounds(v));
  out.sum_of = read_text_list(v, "sum_of");
  return out;
}

// The elements of an array member; none for a missing member or another type.
std::span<const JsonValue> array_items(const JsonValue& object, std::string_view key) {
  const JsonValue& v = member(object, key);
  if (!v.is_array()) return {};
  return v.items();
}

TextResult<Capability> read_capability(const JsonValue& v) {
  Capability c;
  for (const JsonValue& item : array_items(v, "inputs")) c.inputs.push_back(read_input(item));
  for (const JsonValue& item : array_items(v, "outputs")) c.outputs.push_back(TRY(read_output(item)));
  for (const JsonValue& item : array_items(v, "conditions")) {
    Condition cond;
    cond.text = read_text(item, "text");
    cond.diff = TRY(read_required_formula(item, "diff"));
    cond.op = read_text(item, "op");
    c.conditions.push_back(std::move(cond));
  }
  for (const JsonValue& item : array_items(v, "equations")) {
    Equation eq;
    eq.lhs = TRY(read_required_formula(item, "lhs"));
    eq.rhs = TRY(read_required_formula(item, "rhs"));
    c.equations.push_back(std::move(eq));
  }
  c.key = read_text(v, "key");
  c.name = read_text(v, "name");
  c.method = read_text(v, "method");
  c.primary = read_text(v, "primary");
  c.assumptions = read_text_list(v, "assumptions");
  c.structured_example = read_text(v, "structured_example");
  c.native = read_flag(v, "native", false);
  c.topic = read_text(v, "topic");
  c.keywords = read_text_list(v, "keywords");
  c.templates = read_text_list(v, "templates");
  c.questions = read_text_list(v, "questions");
  // "things": {name: [other words]}; a member that is no list names a thing
  // with no other words.
  if (const JsonValue& things = member(v, "things"); things.is_object())
    for (const JsonMember& t : things.members()) c.things.push_back({t.key, read_text_list(things, t.key), {}, {}});
  // "parts" and "holds": {thing: [words]}, beside the things they name.
  for (CapabilityThing& thing : c.things) {
    thing.parts = read_text_list(member(v, "parts"), thing.name);
    thing.holds = read_text_list(member(v, "holds"), thing.name);
  }
  return c;
}

}  // namespace

std::string read_text(const JsonValue& object, std::string_view key) {
  const JsonValue& v = member(object, key);
  return v.is_string() ? v.as_string() : std::string();
}

std::vector<std::string> read_text_list(const JsonValue& object, std::string_view key) {
  std::vector<std::string> out;
  for (const JsonValue& item : array_items(object, key))
    if (item.is_string()) out.push_back(item.as_string());
  return out;
}

TextResult<std::vector<FormulaNode>> read_required_formula_list(const JsonValue& v) {
  if (!v.is_array()) return error_text("expected a list");
  return read_formula_list(v.items());
}

// [SECTION] Loading

TextResult<Model> read_model_data(std::string_view text) {
  // Sections are read in a fixed order, so data broken in several places
  // always reports the same first fault.
  JsonRead parsed = json_parse(text);
  if (!parsed.ok()) return error_text(json_error_text(parsed.error()));
  const JsonValue& root = parsed.value();
  Model m;

  // Kinds and relations must be present; everything after them may be missing.
  const JsonValue& kinds = member(root, "kinds");
  if (!kinds.is_object()) return error_text("no kinds");
  for (const JsonMember& entry : kinds.members()) m.kinds[entry.key] = TRY(read_kind(entry.key, entry.value));

  const JsonValue& relations = member(root, "relations");
  if (!relations.is_array()) return error_text("no relations");
  for (const JsonValue& item : relations.items()) m.relations.push_back(TRY(read_relation(item)));

  // The capabilities live under "procedures".
  for (const JsonValue& item : array_items(root, "procedures")) m.procedures.push_back(TRY(read_capability(item)));

  // Labels: only [kind, role] pairs; a non-text element reads as "".
  if (const JsonValue& labels = member(root, "labels"); labels.is_object()) {
    for (const JsonMember& entry : labels.members()) {
      if (!entry.value.is_array() || entry.value.items().size() != 2) continue;
      const auto& pair = entry.value.items();
      m.labels[entry.key] = {pair[0].is_string() ? pair[0].as_string() : std::string(),
                             pair[1].is_string() ? pair[1].as_string() : std::string()};
    }
  }

  // Identity, terms and the documented questions.
  m.id = read_text(root, "model");
  m.distribution = read_text(root, "distribution");
  m.version = read_text(root, "version");
  m.terms = member(root, "terms");
  for (const JsonValue& item : array_items(root, "forms")) m.forms.push_back(item);
  return m;
}

TextResult<Model> load_model(std::string_view text) { return read_model_data(text); }

const Capability* find_capability(std::span<const Capability> procedures, std::string_view key) {
  for (const Capability& c : procedures)
    if (c.key == key) return &c;
  return nullptr;
}

InputReading input_reading_of(const Model& model, const Capability& capability, const CapabilityInput& input) {
  return model.input_reading ? model.input_reading(capability, input) : InputReading{};
}

} // namespace zu
