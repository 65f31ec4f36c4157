//===- relation_solve.cpp - Solving a model's relations for one quantity --===//
//
// The relation road of a solve: read the given quantities, fill defaults,
// settle which quantity to compute, compute it, and check the result before
// showing it. Every refusal names what the user can change.
#include "zu/engine/relation_solve.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "zu/base/num.h"
#include "zu/base/panic.h"
#include "zu/base/result.h"
#include "zu/base/text.h"
#include "zu/engine/quantity_messages.h"
#include "zu/engine/units.h"
#include "zu/engine/value.h"

namespace zu {

namespace {

using Notes = std::unordered_map<std::string, std::string>;

std::string underscored(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

// The SI unit of a kind; empty when the kind is not one of the model's.
std::string kind_unit(const Model& model, const std::string& kind) {
  auto it = model.kinds.find(kind);
  return it == model.kinds.end() ? std::string() : it->second.unit;
}

// A unit worth printing after a number: "1" is no unit.
std::string shown_unit(const Model& model, const std::string& kind) {
  std::string u = kind_unit(model, kind);
  return u == "1" ? std::string() : u;
}

std::string label_of(const RelationSymbol& s) { return s.desc.empty() ? underscores_as_spaces(s.kind) : s.desc; }

std::string requirement_word(std::string_view sign) {
  if (sign == "nonnegative") return "zero or more";
  if (sign == "positive") return "greater than zero";
  return "valid";
}

std::string integer_text(double x) { return std::to_string(static_cast<long long>(std::floor(x))); }

constexpr const char* kCannotAllHold = "These inputs cannot all hold at once: check each value and its unit.";

// Picks the symbols a rule matches; exactly one resolves, several end the
// search unresolved, none passes on.
enum class Pick { One, Several, None };
template <class Match>
Pick pick(const Relation& r, Match match, std::string& out) {
  const RelationSymbol* found = nullptr;
  for (const RelationSymbol& s : r.symbols)
    if (match(s)) {
      if (found) return Pick::Several;
      found = &s;
    }
  if (!found) return Pick::None;
  out = found->name;
  return Pick::One;
}

}  // namespace

const RelationSymbol* find_relation_symbol(std::span<const RelationSymbol> symbols, std::string_view name) {
  for (const RelationSymbol& s : symbols)
    if (s.name == name) return &s;
  return nullptr;
}

std::string relation_value_text(double value, std::string_view unit) {
  std::string out = format_sig(4, value);
  if (!unit.empty()) out += " " + std::string(unit);
  return out;
}

std::optional<std::string> resolve_relation_symbol(const Relation& relation, const Model& model,
                                                   std::string_view name) {
  std::string out;
  auto settle = [&](Pick p) -> std::optional<std::optional<std::string>> {
    if (p == Pick::One) return std::optional<std::string>(out);
    if (p == Pick::Several) return std::optional<std::string>();
    return std::nullopt;  // next rule
  };
  // The name itself.
  if (auto r = settle(pick(relation, [&](const RelationSymbol& s) { return s.name == name; }, out))) return *r;
  const std::string text = underscores_as_spaces(ascii_lower(std::string(trim_white_space(name))));
  // "kind/role".
  if (std::size_t slash = text.find('/'); slash != std::string::npos) {
    const std::string kind = underscored(text.substr(0, slash));
    std::string role = underscored(text.substr(slash + 1));
    if (role.empty()) role = "plain";
    if (auto r = settle(pick(relation, [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; }, out)))
      return *r;
  }
  // The kind in words.
  if (auto r = settle(pick(relation, [&](const RelationSymbol& s) { return underscores_as_spaces(s.kind) == text; }, out))) return *r;
  // A phrase label of the model.
  if (auto label = model.labels.find(text); label != model.labels.end()) {
    // References, not a structured binding: clang 14 cannot capture a binding in a lambda.
    const auto& kind = label->second.first;
    const auto& role = label->second.second;
    if (auto r = settle(pick(relation, [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; }, out)))
      return *r;
  }
  // The description.
  if (auto r = settle(pick(relation, [&](const RelationSymbol& s) { return ascii_lower(s.desc) == text; }, out)))
    return *r;
  return std::nullopt;
}

std::string check_inputs(std::span<const RelationSymbol> symbols, const Model& model, const TargetResult& result,
                         const Notes& notes) {
  const RelationSymbol* sym = find_relation_symbol(symbols, result.name);
  if (sym == nullptr) return {};
  const std::string label = label_of(*sym), unit = shown_unit(model, sym->kind);
  const std::string need = requirement_word(sym->sign);
  const std::string who = label + " (" + sym->name + ")";
  const std::string unit_tail = unit.empty() ? std::string() : " " + unit;
  switch (result.tag) {
    case TargetTag::InputOutOfRange: {
      auto note = notes.find(sym->name);
      const std::string given = note != notes.end() ? note->second : relation_value_text(result.value, unit);
      return who + " must be " + need + ", but it was given as " + given + ". Check this input.";
    }
    case TargetTag::NoAdmissibleValue:
      if (result.values.empty()) return {};
      return "with these inputs, " + who + " would come out as " + relation_value_text(result.values.front(), unit) +
             ", which is impossible: it must be " + need + ". " + kCannotAllHold;
    case TargetTag::NoValue:
      return "with these inputs, no real value of " + who +
             " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
             "number, or a division by zero). " +
             kCannotAllHold;
    case TargetTag::SeveralValues: {
      if (result.values.empty()) return {};
      std::vector<std::string> shown;
      for (double v : result.values) shown.push_back(relation_value_text(v, unit));
      return "these inputs allow " + std::to_string(result.values.size()) + " values of " + who + ": " +
             join(shown, ", ") +
             ". The formula alone cannot choose between them; use a capability or a condition that tells them "
             "apart.";
    }
    case TargetTag::OutOfDoubleRange:
      if (result.order >= 0)
        return "with these inputs, " + who + " comes out at about 1e" + integer_text(result.order) + unit_tail +
               ", larger than the largest number this program can represent (about 1e308).";
      return "with these inputs, " + who + " comes out at about 1e" + integer_text(result.order) + unit_tail +
             ", smaller than the smallest number this program can represent (about 1e-308): it is effectively "
             "zero.";
    case TargetTag::Unreliable:
      return "with these inputs " + who +
             " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the "
             "result survives in double precision. Check each value and its unit.";
    case TargetTag::ImpossibleSign:
      return "with these inputs, " + who + " would come out at about " + (result.sign < 0 ? "-" : "") + "1e" +
             integer_text(result.order) + unit_tail + ", which is impossible: it must be " + need + ". " +
             kCannotAllHold;
    case TargetTag::Solved: break;
  }
  return {};
}

namespace {

// What the user gave, read into SI values, with what each answer shows
// about it.
struct Given {
  Bindings bindings;
  std::vector<std::string> order;  // the bound names, in the order bound
  Notes notes;                     // how each value was given, for messages
  std::vector<std::string> assumptions;  // besides the relation's own
};

// A refusal that ends the solve early.
template <class T>
using OrRefusal = Expected<T, Answer>;

// Every symbol of the relation with its kind, role and unit, for the messages
// that tell the user what the relation takes.
std::string listed_symbols(const Model& model, const Relation& relation) {
  std::vector<std::string> listed;
  for (const RelationSymbol& s : relation.symbols)
    listed.push_back(s.name + " (" + underscores_as_spaces(s.kind) + (s.role == "plain" ? "" : "/" + s.role) + ", " +
                     kind_unit(model, s.kind) + ")");
  return join(listed, ", ");
}

// The given quantities, in the order given, each resolved to a symbol and
// read into its SI value.
OrRefusal<Ok> read_given_values(const Model& model, const Relation& relation, std::span<const GivenInput> inputs,
                                Given& given) {
  for (const auto& [given_name, value] : inputs) {
    std::optional<std::string> name = resolve_relation_symbol(relation, model, given_name);
    if (!name)
      return make_answer(Outcome::InvalidInput, "'" + given_name + "' is not an input of " + relation.key +
                                              ". It takes: " + listed_symbols(model, relation) + ".");
    const RelationSymbol& sym = *find_relation_symbol(relation.symbols, *name);
    auto kind = model.kinds.find(sym.kind);
    // A relation symbol of an unknown kind is broken model data.
    if (kind == model.kinds.end()) panic("no entry found for key");
    CapabilityInput as_input;
    as_input.symbol = sym.name;
    as_input.kind = sym.kind;
    NumberRead read = read_number_input(model, as_input, value);
    if (!read.si) {
      if (read.fault == NumberReadFault::WrongDimension)
        return wrong_dimension_error(given_name, kind->second, read.unit);
      return quantity_read_error(given_name, value, kind->second);
    }
    if (!given.bindings.count(sym.name)) given.order.push_back(sym.name);
    given.bindings[sym.name] = *read.si;
    const std::optional<QuantityText> q = split_quantity_text(value, kind->second.unit);
    given.notes[sym.name] = q ? std::string(trim_white_space(format_sig(6, q->number) + " " + q->unit)) : std::string();
  }
  return Ok{};
}

// The target, when one is asked for: a symbol of the relation that is not
// also given.
OrRefusal<std::optional<std::string>> read_target(const Model& model, const Relation& relation,
                                                  std::optional<std::string_view> target_text,
                                                  const Bindings& bindings) {
  if (!target_text) return std::optional<std::string>();
  std::optional<std::string> target = resolve_relation_symbol(relation, model, *target_text);
  if (!target)
    return make_answer(Outcome::InvalidInput, "target '" + std::string(*target_text) + "' is not a quantity of " +
                                            relation.key + ". It has: " + listed_symbols(model, relation) + ".");
  if (bindings.count(*target))
    return make_answer(Outcome::InvalidInput, *target + " is given as an input and asked for as the target.");
  return target;
}

// Defaults for the symbols neither given nor asked for; one whose unit does
// not read is passed over silently.
void fill_defaults(const Relation& relation, const std::optional<std::string>& target, Given& given) {
  for (const RelationSymbol& s : relation.symbols) {
    if (given.bindings.count(s.name) || (target && *target == s.name) || !s.default_value) continue;
    const SymbolDefault& d = *s.default_value;
    auto unit = parse_quantity(d.unit);
    if (!unit.ok()) continue;
    const Unit& u = unit.value();
    given.bindings[s.name] = d.value * u.scale + u.offset;
    given.order.push_back(s.name);
    given.notes[s.name] = "default: " + d.assumption.value_or("");
    given.assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
  }
}

// The symbols still without a value, in the relation's order.
std::vector<std::string> missing_symbols(const Relation& relation, const Bindings& bindings) {
  std::vector<std::string> missing;
  for (const RelationSymbol& s : relation.symbols)
    if (!bindings.count(s.name)) missing.push_back(s.name);
  return missing;
}

// Without a target, the unknown is the one symbol left without a value, or
// else the relation's left-hand side when that is among them.
void choose_unknown(const Relation& relation, const std::vector<std::string>& missing,
                    std::optional<std::string>& target) {
  if (target) return;
  if (missing.size() == 1)
    target = missing.front();
  else if (std::find(missing.begin(), missing.end(), relation.lhs) != missing.end())
    target = relation.lhs;
}

// Refuses unless exactly the target is left to compute: nothing left, or
// other symbols still missing, with an example call that would do.
OrRefusal<Ok> refuse_unless_one_unknown(const Model& model, const Relation& relation,
                                        const std::vector<std::string>& missing,
                                        const std::optional<std::string>& target) {
  if (missing.empty())
    return make_answer(Outcome::InvalidInput, "every quantity of " + relation.key +
                                            " is given; leave out the one to compute (or pass target=).");
  std::vector<std::string> needed;
  for (const std::string& m : missing)
    if (!target || m != *target) {
      const RelationSymbol& s = *find_relation_symbol(relation.symbols, m);
      needed.push_back(s.name + " (" + (s.desc.empty() ? s.kind : s.desc) + ", " + kind_unit(model, s.kind) + ")");
    }
  if (!target || !needed.empty()) {
    const std::string& left_out = target ? *target : relation.lhs;
    std::vector<std::string> example;
    for (const RelationSymbol& s : relation.symbols)
      if (s.name != left_out) example.push_back(s.name + "='... " + kind_unit(model, s.kind) + "'");
    return make_answer(Outcome::NeedsInput, relation.key + " needs " + join(needed, ", ") + ". Example: solve(" +
                                          json_value_repr(JsonValue::string(relation.key)) + ", " +
                                          join(example, ", ") + ").");
  }
  return Ok{};
}

// A refusal that still says what was solved for and from which SI values.
Answer refusal_for(Outcome outcome, const Relation& relation, const std::string& text,
                   const std::string& target, const std::vector<SiInput>& si) {
  Answer a = make_answer(outcome, relation.name + ": " + text);
  a.solved_for = target;
  a.si = si;
  return a;
}

// The target could not be computed: the explanation of the failure, with a
// plainer one when it names no symbol of the relation.
Answer target_refusal(const Model& model, const Relation& relation, const TargetResult& result, const Notes& notes,
                      const std::string& target, const std::vector<SiInput>& si) {
  std::string text = check_inputs(relation.symbols, model, result, notes);
  if (text.empty()) {
    if (result.tag == TargetTag::SeveralValues) {
      std::vector<std::string> shown;
      for (double v : result.values) shown.push_back(format_sig(6, v));
      text = std::to_string(result.values.size()) + " admissible values for " + target + " (" + join(shown, ", ") +
             "); the branch is not determined.";
    } else if (result.tag == TargetTag::Unreliable) {
      text = target + " cannot be computed reliably.";
    } else {
      text = "no admissible real value for " + target + ".";
    }
  }
  Outcome outcome = Outcome::InvalidInput;
  if (result.tag == TargetTag::SeveralValues) outcome = Outcome::Ambiguous;
  if (result.tag == TargetTag::OutOfDoubleRange || result.tag == TargetTag::Unreliable) outcome = Outcome::OutOfScope;
  return refusal_for(outcome, relation, text, target, si);
}

// Cancellation has eaten digits of the solved value: say how many survive.
Answer cancellation_answer(const Model& model, const Relation& relation, const RelationSymbol* t, double v,
                           double relative_error, const std::string& target, const std::vector<SiInput>& si) {
  const double d = std::max(0.0, std::floor(-std::log10(relative_error)));
  const std::string label = t ? label_of(*t) : target;
  std::string message;
  if (d < 2) {
    message = "with these inputs " + label + " (" + target +
              ") cannot be computed reliably: nearly equal quantities cancel in the formula. Give the inputs "
              "with more significant digits, or check that they are not almost equal by mistake.";
  } else {
    const std::string unit = shown_unit(model, t ? t->kind : std::string());
    message = "with these inputs only about " + integer_text(d) + " significant digits of " +
              label + " (" + target + ") are certain (nearly equal quantities cancel in the formula): " + label +
              " \u2248 " + format_sig(static_cast<unsigned>(d), v) + (unit.empty() ? "" : " " + unit) +
              ". Give the inputs with more significant digits, or check that they are not almost equal by "
              "mistake.";
  }
  return refusal_for(Outcome::OutOfScope, relation, message, target, si);
}

// The solved value, checked once more on the relation itself before it is
// shown, with the inputs it came from and the assumptions it rests on.
Answer checked_answer(const Model& model, const Relation& relation, const TargetResult& result, Given& given,
                      const std::string& target, const std::vector<SiInput>& si) {
  const double v = result.value, e = result.error;
  Bindings at = given.bindings;
  at[target] = v;
  std::optional<RelationCheck> check = verify_relation(relation, at);
  if (!check) {
    TargetResult none;
    none.name = target;
    return refusal_for(Outcome::InvalidInput, relation, check_inputs(relation.symbols, model, none, given.notes), target,
                       si);
  }
  const double r = v == 0 ? 0 : e / std::abs(v);
  const bool passed = !(check->residual > 1e-9 && check->residual > 4 * check->error_sum);
  const RelationSymbol* t = find_relation_symbol(relation.symbols, target);
  const std::string target_kind = t ? t->kind : std::string();
  if (passed && r > 1e-5 && relation.dimensions_consistent)
    return cancellation_answer(model, relation, t, v, r, target, si);

  const bool solved = passed && relation.dimensions_consistent;
  if (!relation.requires_.empty()) {
    std::vector<std::string> tags;
    for (const std::string& tag : relation.requires_) tags.push_back(underscores_as_spaces(tag));
    given.assumptions.push_back("the situation is: " + join(tags, ", "));
  }
  Answer a = make_answer(solved ? Outcome::Solved : Outcome::InternalError, "");
  if (solved) a.value = v;
  a.unit = kind_unit(model, target_kind);
  a.solved_for = target;
  a.target = target;
  a.si = si;
  for (const std::string& n : given.order) {
    const RelationSymbol* s = find_relation_symbol(relation.symbols, n);
    auto note = given.notes.find(n);
    a.used_inputs.push_back({n, s ? kind_unit(model, s->kind) : std::string(), given.bindings.at(n), std::string(),
                             note != given.notes.end() ? note->second : std::string()});
  }
  a.phrase = t ? label_of(*t) : target;
  // The relation's own assumptions first, then those of this solve.
  a.assumptions = relation.assumptions;
  a.assumptions.insert(a.assumptions.end(), given.assumptions.begin(), given.assumptions.end());
  a.name = relation.name;
  a.equation = relation.equation;
  return a;
}

}  // namespace

Answer solve_relation(const Model& model, const Relation& relation, std::span<const GivenInput> inputs,
                      std::optional<std::string_view> target_text) {
  Given given;
  TRY(read_given_values(model, relation, inputs, given));
  std::optional<std::string> target = TRY(read_target(model, relation, target_text, given.bindings));
  fill_defaults(relation, target, given);
  const std::vector<std::string> missing = missing_symbols(relation, given.bindings);
  choose_unknown(relation, missing, target);
  TRY(refuse_unless_one_unknown(model, relation, missing, target));
  const std::string& unknown = *target;

  std::vector<SiInput> si;
  for (const std::string& n : given.order) si.push_back({n, given.bindings.at(n)});
  const TargetResult result = solve_target(relation, unknown, given.bindings);
  if (result.tag != TargetTag::Solved) return target_refusal(model, relation, result, given.notes, unknown, si);
  return checked_answer(model, relation, result, given, unknown, si);
}

} // namespace zu
