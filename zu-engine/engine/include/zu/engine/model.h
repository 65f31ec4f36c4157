//===- model.h - The engineering model: records, loader and capability lookup -===//
//
// A model is compiled into the program as one JSON text. load_model reads it
// into a Model: identity, quantity kinds, capabilities with their declared
// inputs and outputs, phrase labels and context terms for the question
// reader, documented questions and equation-based relations. The engine knows
// no particular model: a model reaches it only through the hooks stored
// here, which the model fills once after loading.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "zu/engine/value.h"
#include "zu/engine/formula.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"
#include "zu/engine/typed_value.h"
#include "zu/engine/units.h"

namespace zu {

// [SECTION] What the compute hook returns

// The procedure's outputs in its own order, with the residual of its
// self-check (0 when it made none) and what it says of inputs outside the
// range its method holds for (each one sentence, shown with the answer).
struct NativeValues {
  std::vector<std::pair<std::string, EngineValue>> values;
  double residual = 0;
  std::vector<std::string> warnings{};
};

// The procedure refused its inputs; the message is its own.
struct NativeRefused {
  std::string message;
};

// An internal failure: an unknown key, a missing input, any other error.
struct NativeFailed {};

using NativeResult = std::variant<NativeValues, NativeRefused, NativeFailed>;

// The coerced inputs of one solve, keyed by input symbol: what the compute
// hook receives. An optional input that was not given is absent.
using InputMap = std::unordered_map<std::string, TypedValue>;

// A plain function without captured state, callable from any thread.
using ComputeHook = NativeResult (*)(std::string_view key, const InputMap& inputs);

// The figure engine (zu::figures) defines these; the engine only stores the
// hook. The context is the hook's to change: its re-solves count in it.
namespace figures {
struct FigureContext;
struct Figure;
} // namespace figures
using FiguresHook = std::vector<figures::Figure> (*)(figures::FigureContext& context);

// How a question writes a value of one input, as only the model can tell
// from what its inputs mean. The question reader reads a stated value by
// these and never by the words of a meaning.
struct InputReading {
  // The unit a pure number or a list is counted in ("deg", "yr", "mm"), as
  // the unit parser reads it; empty when the model names none.
  std::string counted_unit;
  bool any_unit = false;    // a list in whatever one unit it is written in
  bool percent = false;     // counted in percent: "15 %" is 15, not 0.15
  bool side_slope = false;  // horizontal per unit vertical: "3:1" is 3
  bool slope = false;       // a gradient, rise over run: "1 in 50" is 0.02
  bool rate = false;        // a rate per unit of time, per second in SI
  bool operator==(const InputReading&) const = default;
};

struct Capability;
struct CapabilityInput;
// A plain function without captured state, callable from any thread.
using InputReadingHook = InputReading (*)(const Capability& capability, const CapabilityInput& input);

// [SECTION] Records

// A quantity kind (the runtime's value kinds own the short name Kind).
struct QuantityKind {
  std::string name;  // its own copy of the kind's name
  std::string unit;  // SI unit text ("m^3/s"; "1" when dimensionless)
  Dimension dimension;
  bool difference = false;  // offset units add no offset (temperature_difference)
};

// A bound of an integer input: its value and the text it was written as.
// An output's bound may instead name another value of its capability (an
// output or an input, "max": "qu"), whose value at each solve is the bound.
struct Bound {
  double value = 0;
  std::string text;
  std::string symbol{};  // the value named; empty for a number
  bool operator==(const Bound&) const = default;
};

struct CapabilityInput {
  std::string symbol;
  std::string kind;     // a kind name; "number" (no kind record) for a plain number
  std::string meaning;
  std::string type;     // "number", "vector", "matrix", "choice", "integer", "boolean", "edges", "text"
  bool required = true;
  std::vector<std::string> choices;
  std::optional<Bound> min;
  std::optional<Bound> max;
  std::optional<std::uint64_t> min_length;
  std::optional<std::uint64_t> max_length;
  // The thing the input is a quantity of: the name of one of its
  // capability's things ("channel" for a channel width), or empty for a
  // quantity of no thing in particular (a time, a factor of safety).
  std::string thing;
  // Words that keep its meaning where a name of it carries them beside its
  // own ("inside" of a pipe's diameter, "throat" of an orifice's).
  std::vector<std::string> qualifiers;
  // Other names users give it ("energy gradient" of a channel's slope).
  std::vector<std::string> names;
};

// A thing a capability's inputs are quantities of, with the other words
// it is called by ("channel": canal, river, flume, ...). The question
// reader places a value said of a thing only on an input of that thing.
struct CapabilityThing {
  std::string name;
  std::vector<std::string> words;
  // Its parts and places ("bed", "bank" of a channel; "crest" of a weir):
  // where a value of it may be said to be taken, no thing of their own.
  std::vector<std::string> parts;
  // What it holds or carries ("water" of a channel): "the water depth" is
  // the channel's flow depth.
  std::vector<std::string> holds;
};

// What an output's quantity can be at all (a probability between 0 and
// 1, a depth not below 0): a value outside is no result but a sign of
// inputs no real case has, and is refused naming the output, its value and
// the inputs that drive it. "min" and "max" may be reached, "above" and
// "below" not.
//
// An output may also bound the quantities it implies ("implies": bounds of
// their own, each with "of", a formula of the capability's inputs and
// outputs, "as", what it is, and "unit"): a Froude number and its depth
// imply a flow velocity, which no channel carries at 100 m/s. Of a list
// output each item is judged with the items at the same place of the lists
// of its length (a pipe's flow with that pipe's diameter).
//
// An implied quantity may hold only somewhere ("when": a formula, judged
// where it is above 0: a soil's unit weight below a water table that is
// there at all), and may be one of each item of a list input ("each": the
// list, every list of its length bound at that item, and "before": lists
// whose items ahead of it are summed as "<symbol>_before", the depth of a
// layer's top): a layer below the water table is never lighter than water.
struct OutputBounds {
  std::optional<Bound> min, max, above, below;
  std::vector<std::string> drivers;  // the inputs that drive it; empty: every input
  std::string why;                   // why no value lies outside; may be empty
  std::optional<FormulaNode> of{};   // an implied quantity's formula
  std::string as{};                  // what that quantity is ("a flow velocity")
  std::string unit{};                // its unit ("m/s"); empty for a plain number
  std::vector<OutputBounds> implies{};  // the bounds of what the output implies
  std::optional<FormulaNode> when{};    // where the implied bound holds: above 0
  std::string each{};                   // the list input judged item by item
  std::vector<std::string> before{};    // lists summed ahead of that item
  bool operator==(const OutputBounds&) const = default;
};

struct CapabilityOutput {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::optional<FormulaNode> expr;
  std::optional<OutputBounds> bounds{};  // "bounds" of the data, when it declares them
  // "sum_of": the inputs a procedure adds and subtracts to form the value
  // (or whose sizes bound the terms it adds): the value carries no more
  // precision than their rounding, and one smaller is shown as 0.
  std::vector<std::string> sum_of{};
};

struct Condition {
  std::string text;
  FormulaNode diff;
  std::string op;
};

struct Equation {
  FormulaNode lhs;
  FormulaNode rhs;
};

struct Capability {
  std::string key;  // lower snake case, the lookup key
  std::string name;
  std::string method;
  std::string primary;  // symbol of the primary output
  std::vector<CapabilityInput> inputs;
  std::vector<CapabilityOutput> outputs;
  std::vector<Condition> conditions;
  std::vector<Equation> equations;
  std::vector<std::string> assumptions;
  std::string structured_example;
  std::string topic;
  std::vector<std::string> keywords;
  std::vector<std::string> templates;
  std::vector<std::string> questions;
  std::vector<CapabilityThing> things;  // in the data's (name) order
  bool native = false;  // computed by the model's compute hook
};

struct SymbolDefault {
  double value = 0;
  std::string unit;
  std::optional<std::string> assumption;  // only for a value written as text
  std::vector<std::string> unless;
};

struct RelationSymbol {
  std::string name;
  std::optional<SymbolDefault> default_value;
  std::string role;  // "plain" when not given
  std::string sign;  // "any" when not given
  std::string kind;
  std::string desc;
};

struct FormVariant {
  std::optional<FormulaNode> alt;
  std::vector<FormulaNode> variants;
  FormulaNode form;
  std::vector<FormulaNode> terms;
  std::vector<FormulaNode> bounded_terms;
};

struct Relation {
  std::string key;
  std::string name;
  std::string equation;
  std::string lhs;
  std::vector<RelationSymbol> symbols;  // in the data's "order"
  std::vector<std::string> assumptions;
  std::vector<std::string> requires_;  // "requires" (a C++ keyword)
  std::vector<std::string> excludes;
  bool dimensions_consistent = false;
  std::unordered_map<std::string, std::vector<FormVariant>> forms;
  std::vector<FormulaNode> residual_terms;
  std::vector<FormulaNode> residual_bounded;
  std::string family;
  std::vector<std::string> examples;
};

struct Model {
  std::string id;
  std::string distribution;
  std::string version;
  std::vector<Relation> relations;
  std::vector<Capability> procedures;  // in data order
  std::vector<JsonValue> forms;        // the documented questions
  JsonValue terms;                     // null when absent
  std::unordered_map<std::string, QuantityKind> kinds;
  std::unordered_map<std::string, std::pair<std::string, std::string>> labels;  // phrase -> (kind, role)
  ComputeHook compute = nullptr;  // absent after loading
  FiguresHook figures = nullptr;  // absent after loading
  InputReadingHook input_reading = nullptr;  // absent after loading: every input reads plainly
};

// The model's reading of one input; the plain reading without the hook.
InputReading input_reading_of(const Model& model, const Capability& capability, const CapabilityInput& input);

// [SECTION] Loading

// Reads a model data text. Fails with the first load error: the JSON
// reader's "{} at line {} column {}", "no kinds", "bad dimension of {}",
// "no relations", "no symbols", "{}: bad default", "invalid float literal",
// "cannot parse float from empty string", "no forms", "bad forms",
// "expected a list", or the formula reader's message. The hooks are absent.
//
// Formula trees (output formulas, conditions, equations, relations) are read
// and checked here; the solve path evaluates them.
//
// A relation whose "order" names a symbol that its "symbols" lacks is broken
// data and stops the program ("no entry found for key").
TextResult<Model> load_model(std::string_view text);

// The first capability whose key equals `key` byte for byte, or null.
const Capability* find_capability(std::span<const Capability> procedures, std::string_view key);

// [SECTION] Field readers

// A string member's text; "" for a missing member or another type.
std::string read_text(const JsonValue& object, std::string_view key);
// The string elements of an array member, in order, others skipped; empty
// for a missing member or another type.
std::vector<std::string> read_text_list(const JsonValue& object, std::string_view key);
// A required list of formulas: "expected a list" unless `v` is an array.
TextResult<std::vector<FormulaNode>> read_required_formula_list(const JsonValue& v);

} // namespace zu
