//===- finish.cpp - From a procedure's result to the compute hook's answer --===//

#include "procedures/core/finish.h"

#include <unicode/uchar.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "procedures/core/common.h"
#include "zu/engine/boundary.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/math.h"
#include "zu/base/num.h"
#include "zu/runtime/repr.h"
#include "zu/base/utf8.h"

namespace zu::civil {

namespace {

// Looked up afresh at every finish that could print: a test or a user may
// set the variable while the program runs, and nothing is cached.
bool debug_enabled() { return std::getenv("ZU_DEBUG") != nullptr; }

// One line, written with one call so that lines of several workers do not
// interleave.
void debug_line(std::string_view prefix, std::string_view text) {
  std::string line;
  line.reserve(prefix.size() + text.size() + 1);
  line.append(prefix).append(text).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool has_message(ErrorKind kind) {
  return kind != ErrorKind::ZeroDivision && kind != ErrorKind::Overflow && kind != ErrorKind::Index;
}

// How far a number lies from 1 in orders of magnitude; zero counts as
// ordinary, as it neither overflows nor vanishes.
double magnitude_distance(double x) {
  if (x == 0.0 || !std::isfinite(x)) return 0.0;
  return std::fabs(std::log10(std::fabs(x)));
}

// The given input whose value (or one of whose list entries) lies furthest
// from 1 in orders of magnitude: the input a result that overflows or
// vanishes most likely comes from. Its symbol, and its words as "Q = 8e-300"
// or "excess holding 1e+308". Ties go to the smaller symbol, so the words
// never depend on the map's order.
struct Culprit {
  std::string symbol;
  std::string words;
  double distance;  // orders of magnitude from 1
};
std::optional<Culprit> most_extreme_input(const InputMap& inputs) {
  std::optional<Culprit> found;
  double best = -1.0;
  auto consider = [&](const std::string& symbol, double x, bool in_list) {
    const double d = magnitude_distance(x);
    if (d < best || (d == best && found && symbol >= found->symbol)) return;
    best = d;
    found = Culprit{symbol, symbol + (in_list ? " holding " : " = ") + float_repr(x), d};
  };
  for (const auto& [symbol, typed] : inputs) {
    if (const auto* n = std::get_if<TypedValue::Number>(&typed.v)) consider(symbol, n->value, false);
    if (const auto* n = std::get_if<TypedValue::Integer>(&typed.v))
      consider(symbol, static_cast<double>(n->value), false);
    if (const auto* v = std::get_if<TypedValue::Vector>(&typed.v))
      for (double x : v->values) consider(symbol, x, true);
    if (const auto* m = std::get_if<TypedValue::Matrix>(&typed.v))
      for (const std::vector<double>& row : m->rows)
        for (double x : row) consider(symbol, x, true);
    if (const auto* e = std::get_if<TypedValue::Edges>(&typed.v))
      for (const Edge& edge : e->edges)
        if (edge.weight) consider(symbol, *edge.weight, true);
  }
  return found;
}

// The refusal of inputs with which the arithmetic leaves the range of
// doubles: an overflow, a division by a quantity that vanished, or an
// output that came out infinite or NaN. These are properties of the
// numbers given, not defects, so the user is told which input to change.
NativeRefused out_of_range_refusal(const InputMap& inputs, std::string_view output) {
  const std::string what = output.empty() ? std::string("the calculation leaves")
                                          : std::string(output) + " comes out beyond";
  const std::string range = " the range of numbers this program can represent (about 1e-308 to 1e308)";
  std::optional<Culprit> culprit = most_extreme_input(inputs);
  if (!culprit) return NativeRefused{"with these inputs, " + what + range};
  return NativeRefused{"with " + culprit->words + ", " + what + range + "; give " + culprit->symbol +
                       " a value of a more usual size"};
}

// Refusals in the words of a shared routine or of the runtime, which cannot
// say which input led there.
bool names_no_input(std::string_view message) {
  static constexpr std::string_view kGeneric[] = {
      "no root in the admissible range", "math domain error", "the values are too large to compute with",
      "p must be in the range 0.0 < p < 1.0"};
  for (std::string_view g : kGeneric)
    if (message == g) return true;
  return false;
}

// A refusal that names no input gains the input far from ordinary
// magnitudes (beyond a millionth or a million) that most likely led to it.
NativeRefused refusal_naming_input(std::string message, const InputMap& inputs) {
  if (!names_no_input(message)) return NativeRefused{std::move(message)};
  std::optional<Culprit> culprit = most_extreme_input(inputs);
  if (!culprit || culprit->distance < 6.0) return NativeRefused{std::move(message)};
  return NativeRefused{"with " + culprit->words + ", " + message};
}

// An infinity or NaN anywhere in an output value, list items included.
bool holds_non_finite(const PyValue& v) {
  if (v.is_float()) return !std::isfinite(v.as_float());
  if (v.is_list() || v.is_tuple()) {
    for (const PyValue& item : v.is_list() ? v.as_list().items : v.as_tuple().items)
      if (holds_non_finite(item)) return true;
  }
  return false;
}

// What every finish shares: a refusal or a failure ends it here; otherwise
// the outputs are copied into `out` and nothing is returned.
std::optional<NativeResult> finish_common(const PyResult& result, const InputMap& inputs, NativeValues& out) {
  // A Value error is the procedure's refusal of its inputs.
  if (!result.ok() && result.error().kind == ErrorKind::Value)
    return refusal_naming_input(result.error().message, inputs);
  // An overflow or a division by zero past the procedure's own checks comes
  // from numbers at the ends of the double range: the inputs are refused.
  if (!result.ok() && (result.error().kind == ErrorKind::Overflow || result.error().kind == ErrorKind::ZeroDivision))
    return out_of_range_refusal(inputs, {});
  // Every other error is an internal failure.
  if (!result.ok()) {
    if (debug_enabled()) debug_line("internal error: ", civil::pyerror_debug(result.error()));
    return NativeFailed{};
  }
  // A procedure that returns anything but a dict is broken, not refusing.
  const PyValue& v = result.value();
  if (!v.is_dict()) return NativeFailed{};
  // One pair per entry, in insertion order.
  DictObj& d = v.as_dict();
  SharedBorrow read(d.borrow);
  // An output that is not finite is never shown; the inputs are refused.
  for (const PyPair& pair : d.items)
    if (holds_non_finite(pair.second)) return out_of_range_refusal(inputs, value_str(pair.first));
  out.values.reserve(d.items.size());
  for (const PyPair& pair : d.items)
    out.values.emplace_back(value_str(pair.first), value_to_engine_value(pair.second));
  return std::nullopt;
}

// The dict the self-checks read the given inputs from, by key only.
PyValue inputs_mapping(const InputMap& inputs) {
  std::vector<PyPair> pairs;
  pairs.reserve(inputs.size());
  for (const auto& [symbol, typed] : inputs) pairs.emplace_back(make_str(symbol), input_to_value(typed));
  return make_dict(std::move(pairs));
}

} // namespace

NativeResult finish_checked(const PyResult& result, const InputMap& inputs, SelfCheck check) {
  NativeValues out;
  if (std::optional<NativeResult> early = finish_common(result, inputs, out)) return std::move(*early);
  // The check's value as a float; a negative one means agreement, as zero.
  Result<double> residual = [&]() -> Result<double> {
    PyValue value = TRY(check(result.value(), inputs_mapping(inputs)));
    double r = TRY(value_to_float(value));
    return r <= 0.0 ? 0.0 : r;  // NaN is kept
  }();
  // A check that leaves the range of doubles says nothing about the answer
  // but everything about the inputs: they are refused.
  if (!residual.ok() &&
      (residual.error().kind == ErrorKind::Overflow || residual.error().kind == ErrorKind::ZeroDivision))
    return out_of_range_refusal(inputs, {});
  // A check that cannot be evaluated counts as the residual 1.0, which the
  // engine rejects: an answer that could not be checked is not trusted.
  if (!residual.ok()) {
    if (debug_enabled()) debug_line("check error: ", civil::pyerror_debug(residual.error()));
    residual = 1.0;
  }
  out.residual = residual.value();
  // A check that fails for inputs far from ordinary magnitudes (a root
  // beyond what the search can reach, digits lost to rounding) tells about
  // those inputs, not about a defect: they are refused, naming the input.
  if (!(out.residual <= 1e-9)) {
    std::optional<Culprit> culprit = most_extreme_input(inputs);
    if (culprit && culprit->distance >= 6.0)
      return NativeRefused{"with " + culprit->words +
                           ", the answer cannot be computed accurately enough to pass its check; give " +
                           culprit->symbol + " a value of a more usual size"};
  }
  // The engine accepts at most 1e-9; NaN fails this test too.
  if (!(out.residual <= 1e-9) && debug_enabled()) debug_line("check failed: residual ", plain_decimal(out.residual));
  return out;
}

void add_method_warning(NativeResult& finished, const PyResult& result, const InputMap& inputs, MethodRange range) {
  auto* values = std::get_if<NativeValues>(&finished);
  if (values == nullptr || range == nullptr || !result.ok()) return;
  const PyResult said = range(result.value(), inputs_mapping(inputs));
  if (said.ok() && said.value().is_str()) values->warnings.push_back(value_str(said.value()));
}

NumResult finite_for_check(Num x) {
  if (x.value().is_float() && !std::isfinite(x.value().as_float())) return overflow_error();
  return x;
}

PyResult lookup(const PyValue& dict, std::string_view key) { return subscript_get(dict, make_str(key)); }

NativeResult finish_procedure(const PyResult& result, const InputMap& inputs) {
  NativeValues out;
  if (std::optional<NativeResult> early = finish_common(result, inputs, out)) return std::move(*early);
  out.residual = 0.0;
  return out;
}

namespace {

bool is_sequence(const PyValue& v) { return v.is_list() || v.is_tuple(); }

std::vector<PyValue> sequence_items(const PyValue& v) {
  return v.is_list() ? v.as_list().items : v.as_tuple().items;
}

} // namespace

PyResult relative_residual(const PyValue& a, const PyValue& b) {
  const PyValue one = PyValue::from_float(1.0);
  // Sequences compare item by item: the largest disagreement, the first of
  // equal ones. A sequence against a scalar, or lengths that differ,
  // disagree completely.
  if (is_sequence(a) || is_sequence(b)) {
    if (!is_sequence(a) || !is_sequence(b)) return one;
    std::vector<PyValue> xs = sequence_items(a);
    std::vector<PyValue> ys = sequence_items(b);
    if (xs.size() != ys.size()) return one;
    if (xs.empty()) return PyValue::from_float(0.0);
    Num best = TRY(relative_residual(xs[0], ys[0]));
    for (std::size_t k = 1; k < xs.size(); ++k) {
      Num r = TRY(relative_residual(xs[k], ys[k]));
      if (TRY(lt(best, r))) best = r;
    }
    return std::move(best).value();
  }
  // Both as floats; what float() refuses by type or form disagrees
  // completely, and any other error propagates.
  auto convert = [](const PyValue& v) -> Result<std::optional<double>> {
    PyResult converted = py_float(v);
    Result<double> x = converted.ok() ? Result<double>(converted.value().as_float()) : Result<double>(converted.error());
    if (x.ok()) return std::optional<double>(x.value());
    const PyError& e = x.error();
    if (e.kind == ErrorKind::Value || e.kind == ErrorKind::Type ||
        (e.kind == ErrorKind::Other && e.message == "TypeError"))
      return std::optional<double>();
    return e;
  };
  std::optional<double> x = TRY(convert(a));
  if (!x) return one;
  std::optional<double> y = TRY(convert(b));
  if (!y) return one;
  // An infinity or NaN on either side disagrees completely.
  if (!value_truth(TRY(math_call("isfinite", PyValue::from_float(*x))))) return one;
  if (!value_truth(TRY(math_call("isfinite", PyValue::from_float(*y))))) return one;
  // Differences within 1e-15 agree, so two zeros never divide by zero.
  Num d = TRY(abs(TRY(Num(*x) - *y)));
  if (TRY(le(d, 1e-15))) return PyValue::from_float(0.0);
  // Relative to max(abs(x), abs(y)): y's only when strictly larger.
  Num ax = TRY(abs(*x));
  Num ay = TRY(abs(*y));
  Num larger = TRY(lt(ax, ay)) ? ay : ax;
  Num r = TRY(d / larger);
  return std::move(r).value();
}

std::string debug_quote(std::string_view text) {
  std::string out = "\"";
  for (char32_t c : decode_utf8(text)) {
    switch (c) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    // Unprintable: the control, format, surrogate, private-use and
    // unassigned categories and every separator but the plain space.
    const auto cat = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
    const bool unprintable = cat == U_CONTROL_CHAR || cat == U_FORMAT_CHAR || cat == U_SURROGATE ||
                             cat == U_PRIVATE_USE_CHAR || cat == U_UNASSIGNED || cat == U_LINE_SEPARATOR ||
                             cat == U_PARAGRAPH_SEPARATOR || (cat == U_SPACE_SEPARATOR && c != U' ');
    if (unprintable || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
      out += buf;
      continue;
    }
    append_utf8(out, c);
  }
  out += '"';
  return out;
}

std::string pyerror_debug(const PyError& error) {
  std::string out = error_kind_name(error.kind);
  if (has_message(error.kind)) out += "(" + debug_quote(error.message) + ")";
  return out;
}

} // namespace zu::civil
