//===- sweep_variables.cpp - Which inputs a sweep varies, strongest first --===//

#include "zu/figures/sweep_variables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "zu/base/text.h"
#include "zu/figures/bool_readers.h"
#include "zu/figures/figure.h"
#include "zu/figures/input_coerce.h"
#include "zu/figures/svg.h"
#include "zu/figures/sweep_samples.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

// Picks the given inputs of an answer that are worth varying and ranks them by how far the outputs
// move when the problem is solved again with a changed value. Collecting turns the given inputs
// into candidate variables without touching the budget; ranking cuts that list to what the budget
// allows, takes a baseline from the existing outputs and probes one candidate after another. A
// probe also writes into the variable the sweep mode that made the outputs move, which later
// shapes its range. All probes draw on one shared budget, so earlier candidates can use up what
// later ones need, and collection order matters.
constexpr std::size_t kMaxVariables = 10;
constexpr std::size_t kMaxTextBytes = 400;
constexpr std::size_t kVectorEntries = 6;
// A vector longer than this yields no variables at all, whereas kVectorEntries only limits how
// many entries of an accepted vector are taken. The two matrix limits work the same way.
constexpr std::size_t kVectorMax = 64;
constexpr std::size_t kMatrixCells = 4;
constexpr std::size_t kMatrixMax = 400;
constexpr std::size_t kTextNumbers = 2;
constexpr std::size_t kTextDigits = 6;
constexpr std::size_t kEdgesRead = 200;
constexpr std::size_t kWatchedWords = 4;
// A probe set is begun only while this many re-solves remain, and no new
// offset set after this many probes of one variable.
constexpr std::uint64_t kProbeReserve = 3;
constexpr std::size_t kProbesPerVariable = 14;
// Counts answers, not attempts: points of a walk that give no answer do not use up this quota.
constexpr std::size_t kWalkAnswers = 8;
// Relative change a probe set has to exceed; anything at or below it counts as no movement.
constexpr double kMoved = 1e-9;

// Names the flag set_mode raises on the variable once a set has moved the outputs. For walk it
// also changes how probe goes through the points.
enum class ProbeMode { none, symmetric, log, walk };

// Points tried as one group, whose score is the largest change any of them causes. A step given
// here becomes the variable's step if the group succeeds.
struct ProbeSet {
  std::vector<double> points;
  std::optional<double> step;
  ProbeMode mode = ProbeMode::none;
};

// The first match wins. The pointer refers into the caller's specs and is null for an unknown
// symbol.
const InputSpec* spec_of(std::span<const InputSpec> specs, std::string_view symbol) {
  for (const InputSpec& s : specs)
    if (s.symbol == symbol) return &s;
  return nullptr;
}

// The text of a given value; a JSON number by its own digits.
std::optional<std::string> value_text(const EngineValue& v) {
  if (v.is_json() && v.json().is_number()) return v.json().number_text();
  return engine_value_text(v);
}

std::string name_of(const InputSpec& spec) { return spec.meaning.empty() ? spec.symbol : spec.meaning; }

SweepVariable whole_variable(const InputSpec& spec, double entered) {
  SweepVariable v;
  v.input_name = spec.symbol;
  v.minimum = spec.minimum;
  v.maximum = spec.maximum;
  v.entered = entered;
  v.label = name_of(spec);
  return v;
}

// Whole numbers of 1 to 6 digits written in a text, not part of a decimal
// number: neither a point right before the digits nor a point and a digit
// right after them.
void text_numbers(const std::string& name, const std::string& text, std::vector<SweepVariable>& out) {
  // Counts accepted numbers only, so rejected digit runs do not use up the quota.
  std::size_t found = 0;
  std::size_t i = 0;
  while (i < text.size() && found < kTextNumbers) {
    if (!is_ascii_digit(text[i])) {
      ++i;
      continue;
    }
    // The whole run is consumed before it is judged, so a rejected run is never retried from its
    // middle. In "3.14" the 3 fails for the decimals after it and the 14 for the point before it,
    // while the 5 in "take 5." is accepted. The length limit also keeps stoll within range.
    const std::size_t start = i;
    while (i < text.size() && is_ascii_digit(text[i])) ++i;
    const std::size_t len = i - start;
    const bool point_before = start > 0 && text[start - 1] == '.';
    const bool decimals_after = i + 1 < text.size() && text[i] == '.' && is_ascii_digit(text[i + 1]);
    if (len > kTextDigits || point_before || decimals_after) continue;
    const std::string digits = text.substr(start, len);
    SweepVariable v;
    v.input_name = name;
    v.entered = static_cast<double>(std::stoll(digits));
    v.integer = true;
    v.holding_text = text;
    // Half-open byte range of the digits within the text: for "use 12 nodes" it is 4 to 6.
    v.span = {start, i};
    v.label = "the number " + digits + " in " + name + " (" + truncate_text(text, 24) + ")";
    out.push_back(std::move(v));
    ++found;
  }
}

// Gathers the distinct end points of all edge inputs in order of first appearance. Inputs that
// cannot be read as edges are skipped, and kEdgesRead applies to each input separately.
std::vector<std::string> edge_node_names(const AnswerFacts& facts) {
  std::vector<std::string> nodes;
  auto add = [&](const std::string& n) {
    if (std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
  };
  for (const GivenInput& g : facts.given) {
    const InputSpec* spec = spec_of(facts.input_specs, g.first);
    if (spec == nullptr || spec->type != "edges") continue;
    const std::optional<TypedValue> t = coerce_by_spec(*spec, g.second);
    if (!t) continue;
    const auto* edges = std::get_if<TypedValue::Edges>(&t->v);
    if (edges == nullptr) continue;
    for (std::size_t i = 0; i < edges->edges.size() && i < kEdgesRead; ++i) {
      add(edges->edges[i].from);
      add(edges->edges[i].to);
    }
  }
  return nodes;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double round_half_away(double x) { return std::round(x); }

// The outputs a probe watches for a change of word: the word output first,
// then further outputs with a word value, up to four.
std::vector<std::string> watched_outputs(const AnswerFacts& facts) {
  std::vector<std::string> names;
  if (facts.word_output) names.push_back(*facts.word_output);
  for (const OutputEntry& e : facts.outputs) {
    if (names.size() >= kWatchedWords) break;
    if (e.name.ends_with("_exact") || !choice_word(e.value)) continue;
    if (std::find(names.begin(), names.end(), e.name) != names.end()) continue;
    names.push_back(e.name);
  }
  return names;
}

// Nothing is returned both for a missing output and for a value that is not a choice word.
// Comparing two results therefore also counts a word that appears or vanishes as a change.
std::optional<std::string> word_of(std::span<const OutputEntry> entries, const std::string& name) {
  for (const OutputEntry& e : entries)
    if (e.name == name) return choice_word(e.value);
  return std::nullopt;
}

// The order matters, because probe stops at the first set that moves the outputs and adopts its
// mode. Plain sets come first, so the symmetric, log and walk modes are chosen only when those
// show nothing.
std::vector<ProbeSet> probe_sets(const SweepVariable& var) {
  std::vector<ProbeSet> sets;
  const double v = var.entered;
  const bool whole_input = var.element == 0 && !var.holding_text;
  auto pair = [&](double a, double b, std::optional<double> step = std::nullopt, ProbeMode mode = ProbeMode::none) {
    sets.push_back(ProbeSet{{a, b}, step, mode});
  };
  if (!var.integer) {
    if (v != 0) {  // NaN included
      pair(0.6 * v, 1.4 * v);
      pair(0.9 * v, 1.1 * v);
      pair(0.99 * v, 1.01 * v);
    } else {
      pair(-0.5, 0.5);
      pair(-0.05, 0.05);
    }
    // Only whole and half values get step probes: 2.5 passes because 2v is 5, while 2.3 gives 4.6
    // and fails. Single entries and numbers inside a text are left out.
    if (std::fabs(v) <= 50 && std::floor(2 * v) == 2 * v && whole_input) {
      pair(v - 0.5, v + 0.5, 0.5);
      pair(v - 1, v + 1, 1.0);
    }
    // The same spread as the symmetric branch of sweep_range, so these probes sit at the ends of
    // the range that mode would draw before clipping. An entered 5 is probed at -5 and 15.
    const double c = v == 0 ? 3.0 : 2 * std::fabs(v);
    pair(v - c, v + c, std::nullopt, ProbeMode::symmetric);
    if (v > 0 && !var.holding_text && !var.matrix)
      sets.push_back(ProbeSet{{v / 10, 10 * v, v / 3, 3 * v}, std::nullopt, ProbeMode::log});
    return sets;
  }
  // At least 1, since for small values the rounding gives 0 and both probes would equal the
  // entered value. For 10 the distance is 4, giving 6 and 14.
  const double k = std::max(round_half_away(0.4 * std::fabs(v)), 1.0);
  for (double d : {k, 1.0, 2.0, 3.0, 4.0, 6.0}) pair(v - d, v + d);
  if (std::fabs(v) >= 10 && whole_input) {
    ProbeSet walk;
    walk.mode = ProbeMode::walk;
    // Alternates outwards, nearest neighbours first, so that stopping after a few answers leaves
    // those closest to the entered value.
    for (int d = 1; d <= 40; ++d) {
      walk.points.push_back(v - d);
      walk.points.push_back(v + d);
    }
    sets.push_back(std::move(walk));
  }
  return sets;
}

// Without probing: the samples that let a nearly spent budget still draw.
void set_explicit_samples(SweepVariable& var, std::uint64_t left) {
  const double v = var.entered;
  // Every sample lies below the entered value, and rounding can make two fractions meet, hence the
  // duplicate check. For 16 the list is 8, 4, 12, 2, 6, 1, 14; the last fraction gives 0.5, rounds
  // to 1 and is dropped. sweep_samples then adds 16 itself and sorts.
  if (var.integer && var.element == 0 && !var.holding_text && v >= 16 && left < 3) {
    const double floor_value = var.minimum.value_or(0.0);
    std::vector<double> samples;
    for (double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
      const double x = round_half_away(v * f);
      if (x >= floor_value && x < v && std::find(samples.begin(), samples.end(), x) == samples.end())
        samples.push_back(x);
    }
    var.samples = std::move(samples);
    var.log = true;
    return;
  }
  // An entered 10 is given 7 and 13, and sweep_samples adds the 10, making three samples. With six
  // or more re-solves left the samples come from the range instead.
  if (!var.integer && v != 0 && left < 6) var.samples = std::vector<double>{0.7 * v, 1.3 * v};
}

// The three flags are overwritten together, so at most one is set. The step is changed only when
// the set has one, and sweep_range looks at it before any flag.
void set_mode(SweepVariable& var, const ProbeSet& set) {
  var.symmetric = set.mode == ProbeMode::symmetric;
  var.log = set.mode == ProbeMode::log;
  var.walk = set.mode == ProbeMode::walk;
  if (set.step) var.step = set.step;
}

// Both optional lists are parallel to another list: values to facts.plotted and words to watched.
// probe pairs them by index, so they must be filled in that same order.
struct Baseline {
  std::vector<std::optional<double>> values;  // one per plotted quantity
  std::vector<std::string> watched;
  std::vector<std::optional<std::string>> words;  // one per watched output
};

// Probes one variable; its score, or nothing when no probe set moved it.
std::optional<double> probe(ResolveBudget& budget, const AnswerFacts& facts, const Baseline& base,
                            SweepVariable& var) {
  // Taken before any mode is set, so this is the variable's plain range. For an entered integer 5
  // without bounds it is 1 to 9, which drops the probes at -1 and 11.
  const auto [lo, hi] = sweep_range(var);
  std::size_t probes = 0;
  for (const ProbeSet& set : probe_sets(var)) {
    const bool walk = set.mode == ProbeMode::walk;
    // Gives up on the variable, not just on this set, because the remaining sets would need the
    // same reserve.
    if (remaining_resolves(budget) < kProbeReserve) return std::nullopt;
    if (!walk && probes >= kProbesPerVariable) continue;
    double largest = 0;
    bool word_changed = false;
    std::size_t answered = 0;
    for (double x : set.points) {
      if (walk) {
        // The budget is checked again before every point here, since a walk may try many points
        // that give no answer.
        if (answered >= kWalkAnswers || remaining_resolves(budget) < kProbeReserve) break;
        // A walk reaches up to 40 away, beyond the 20 sweep_range allows for integers from 10 up,
        // so it is held to the declared bounds only.
        if ((var.minimum && x < *var.minimum) || (var.maximum && x > *var.maximum)) continue;
      } else if (var.integer && (x < lo || x > hi || x == var.entered)) {
        continue;
      }
      // A call that leaves the started count unchanged is not counted as a probe.
      const std::uint64_t before = budget.started;
      const std::optional<Answer> a = resolve_with_inputs(budget, set_sweep_value(facts.given, var, x));
      if (budget.started != before) ++probes;
      if (!a) continue;
      ++answered;
      const std::vector<OutputEntry> outs = resolved_outputs(budget, *a);
      for (std::size_t j = 0; j < facts.plotted.size(); ++j) {
        const std::optional<double> y1 = plotted_value(outs, facts.plotted[j]);
        const std::optional<double>& y0 = base.values[j];
        // A quantity readable on only one side cannot be compared and adds nothing to the score.
        if (!y1 || !y0) continue;
        // Relative to both sizes together, so finite values give 0 to 1 whatever their scale:
        // going from 2 to 3 gives 1/5, or 0.2, and a change of sign gives 1. The tiny term turns
        // 0/0 into 0 when both values are zero.
        const double change = std::fabs(*y1 - *y0) / (std::fabs(*y1) + std::fabs(*y0) + 1e-300);
        if (change > largest) largest = change;
      }
      for (std::size_t w = 0; w < base.watched.size(); ++w)
        if (word_of(outs, base.watched[w]) != base.words[w]) word_changed = true;
    }
    // The numeric part is at most 1, so a changed word ranks at least as high as any purely
    // numeric change.
    const double score = largest + (word_changed ? 1.0 : 0.0);
    if (score > kMoved) {
      set_mode(var, set);
      return score;
    }
  }
  return std::nullopt;
}

// Whether a given value is the user's text (a number given as a number has
// no typed form).
bool typed_text(const EngineValue& v) { return v.is_text() || (v.is_json() && v.json().is_string()); }

// A number with the unit it was written in.
std::optional<SweepVariable> number_variable(const InputSpec& spec, const GivenInput& g) {
  const std::optional<std::string> text = value_text(g.second);
  const std::optional<NumberAndUnit> nu = text ? number_and_unit(*text) : std::nullopt;
  if (!nu) return std::nullopt;
  SweepVariable v = whole_variable(spec, nu->value);
  // The unit the user wrote takes precedence over the declared one.
  v.unit = nu->unit.empty() ? spec.unit : nu->unit;
  if (typed_text(g.second)) v.entered_text = nu->text;
  return v;
}

// A whole number without a unit, small enough to be exact.
std::optional<SweepVariable> integer_variable(const InputSpec& spec, const GivenInput& g) {
  const std::optional<std::string> text = value_text(g.second);
  const std::optional<NumberAndUnit> nu = text ? number_and_unit(*text) : std::nullopt;
  // Up to 1e15 a double holds every whole number exactly, so entered values and their neighbours
  // stay exact. NaN fails the floor comparison and infinities fail the size limit.
  if (!nu || !nu->unit.empty() || std::floor(nu->value) != nu->value || std::fabs(nu->value) > 1e15)
    return std::nullopt;
  SweepVariable v = whole_variable(spec, nu->value);
  v.integer = true;
  if (typed_text(g.second)) v.entered_text = nu->text;
  return v;
}

// The first entries of a vector.
void vector_entries(const InputSpec& spec, const GivenInput& g, std::vector<SweepVariable>& out) {
  const std::optional<TypedValue> t = coerce_by_spec(spec, g.second);
  const auto* vec = t ? std::get_if<TypedValue::Vector>(&t->v) : nullptr;
  if (vec == nullptr || vec->values.empty() || vec->values.size() > kVectorMax) return;
  for (std::size_t i = 0; i < vec->values.size() && i < kVectorEntries; ++i) {
    SweepVariable v = whole_variable(spec, vec->values[i]);
    v.element = 1;
    v.flat_index = i;
    v.whole = vec->values;
    v.unit = spec.unit;
    v.label = name_of(spec) + ", entry " + std::to_string(i + 1);
    out.push_back(std::move(v));
  }
}

// The first cells of a matrix, row by row.
void matrix_cells(const InputSpec& spec, const GivenInput& g, std::vector<SweepVariable>& out) {
  const std::optional<TypedValue> t = coerce_by_spec(spec, g.second);
  const auto* mat = t ? std::get_if<TypedValue::Matrix>(&t->v) : nullptr;
  if (mat == nullptr || mat->rows.empty()) return;
  // The width comes from the first row, and the flat index is turned back into row and column with
  // it, so all rows must be equally long. If they are all empty, the cell loop never runs and
  // nothing is divided by zero.
  const std::size_t cols = mat->rows.front().size();
  if (mat->rows.size() * cols > kMatrixMax) return;
  std::vector<double> whole;
  for (const auto& row : mat->rows) whole.insert(whole.end(), row.begin(), row.end());
  for (std::size_t i = 0; i < whole.size() && i < kMatrixCells; ++i) {
    SweepVariable v = whole_variable(spec, whole[i]);
    v.element = 1;
    v.flat_index = i;
    v.matrix = true;
    v.columns = cols;
    v.whole = whole;
    v.unit = spec.unit;
    // Counted from 1 for the reader: flat index 3 with three columns is row 2, column 1.
    v.label = name_of(spec) + ", row " + std::to_string(i / cols + 1) + " column " + std::to_string(i % cols + 1);
    out.push_back(std::move(v));
  }
}

// Whole numbers written in a text that is not a truth assignment or a
// formula (those belong to the truth table).
void text_variables(const GivenInput& g, std::vector<SweepVariable>& out) {
  const std::optional<std::string> text = value_text(g.second);
  if (!text || text->size() > kMaxTextBytes) return;
  if (parse_bool_assignments(*text) || eval_bool_formula(*text)) return;
  text_numbers(g.first, *text, out);
}

} // namespace

// Numbers and integers lead the result, since ranking may keep only the first few. Inputs without
// a spec or of another type yield nothing.
std::vector<SweepVariable> collect_sweep_variables(const AnswerFacts& facts) {
  std::vector<SweepVariable> a;  // numbers and integers
  std::vector<SweepVariable> b;  // text numbers and vector entries
  std::vector<SweepVariable> c;  // matrix cells
  for (const GivenInput& g : facts.given) {
    const InputSpec* spec = spec_of(facts.input_specs, g.first);
    if (spec == nullptr) continue;
    const std::string& type = spec->type;
    if (type == "number") {
      if (std::optional<SweepVariable> v = number_variable(*spec, g)) a.push_back(std::move(*v));
    } else if (type == "integer") {
      if (std::optional<SweepVariable> v = integer_variable(*spec, g)) a.push_back(std::move(*v));
    } else if (type == "vector") {
      vector_entries(*spec, g, b);
    } else if (type == "matrix") {
      matrix_cells(*spec, g, c);
    } else if (type == "text") {
      text_variables(g, b);
    }
  }
  // Merging.
  std::vector<SweepVariable> out = std::move(a);
  // Five numbers and twelve text or vector candidates give five of each; without any numbers,
  // eight of the latter are taken.
  if (out.size() < kMaxVariables) {
    const std::size_t take = std::min<std::size_t>({kMaxVariables - out.size(), 8, b.size()});
    out.insert(out.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.begin() + take));
  }
  // Matrix cells are a last resort, used only when no other input produced a candidate.
  if (out.empty()) out = std::move(c);
  // The cut comes before the node filter, so a variable removed there is not replaced by one that
  // was cut.
  if (out.size() > kMaxVariables) out.resize(kMaxVariables);
  // The node numbers of a network are names, not quantities.
  const std::vector<std::string> nodes = edge_node_names(facts);
  if (!nodes.empty())
    std::erase_if(out, [&](const SweepVariable& v) { return !sweep_var_allowed(nodes, facts.input_specs, v); });
  return out;
}

std::vector<RankedVariable> rank_sweep_variables(ResolveBudget& budget, const AnswerFacts& facts,
                                                 std::vector<SweepVariable> variables) {
  std::vector<RankedVariable> out;
  // The budget cut: one variable per ten re-solves left.
  const std::uint64_t r = remaining_resolves(budget);
  // With 35 re-solves left three variables stay, and below 20 only the first. The floor of 1 keeps
  // a candidate even when the budget is spent.
  const std::uint64_t keep = std::max<std::uint64_t>(r / 10, 1);
  if (variables.size() > keep) variables.resize(static_cast<std::size_t>(keep));
  if (variables.empty()) return out;

  if (remaining_resolves(budget) < 10) {
    // Without probing: the first variable alone, drawn against everything.
    SweepVariable v = std::move(variables.front());
    v.plotted = facts.plotted;
    v.shade_output = facts.word_output;
    set_explicit_samples(v, remaining_resolves(budget));
    // The score is a fixed value, as nothing was measured and there is no other variable to
    // compare with.
    out.push_back(RankedVariable{std::move(v), 1.0});
    return out;
  }

  // Built from the outputs already at hand, so the baseline costs no re-solve.
  Baseline base;
  for (const PlottedQuantity& q : facts.plotted) base.values.push_back(plotted_value(facts.outputs, q));
  base.watched = watched_outputs(facts);
  for (const std::string& name : base.watched) base.words.push_back(word_of(facts.outputs, name));

  for (SweepVariable& v : variables) {
    // Too few re-solves left for this one and every later one.
    if (remaining_resolves(budget) < kProbeReserve) break;
    // The variable is passed by reference and comes back with its sweep mode set, so it may be
    // moved into the result only after this call.
    const std::optional<double> score = probe(budget, facts, base, v);
    if (!score) continue;
    v.plotted = facts.plotted;
    v.shade_output = facts.word_output;
    out.push_back(RankedVariable{std::move(v), *score});
  }
  // Highest score first; equal scores keep their collection order.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j - 1].score < out[j].score; --j) std::swap(out[j - 1], out[j]);
  return out;
}

std::vector<RankedVariable> sweep_variables(ResolveBudget& budget, const AnswerFacts& facts) {
  return rank_sweep_variables(budget, facts, collect_sweep_variables(facts));
}

} // namespace zu::figures
