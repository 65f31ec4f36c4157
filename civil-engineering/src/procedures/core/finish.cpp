#include "procedures/core/finish.h"

#include <unicode/uchar.h>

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

// What every finish shares: a refusal or a failure ends it here; otherwise
// the outputs are copied into `out` and nothing is returned.
std::optional<NativeResult> finish_common(const PyResult& result, NativeValues& out) {
  // A Value error is the procedure's refusal of its inputs.
  if (!result.ok() && result.error().kind == ErrorKind::Value) return NativeRefused{result.error().message};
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
  if (std::optional<NativeResult> early = finish_common(result, out)) return std::move(*early);
  // The check's value as a float; a negative one means agreement, as zero.
  Result<double> residual = [&]() -> Result<double> {
    PyValue value = TRY(check(result.value(), inputs_mapping(inputs)));
    double r = TRY(value_to_float(value));
    return r <= 0.0 ? 0.0 : r;  // NaN is kept
  }();
  // A check that cannot be evaluated counts as the residual 1.0, which the
  // engine rejects: an answer that could not be checked is not trusted.
  if (!residual.ok()) {
    if (debug_enabled()) debug_line("check error: ", civil::pyerror_debug(residual.error()));
    residual = 1.0;
  }
  out.residual = residual.value();
  // The engine accepts at most 1e-9; NaN fails this test too.
  if (!(out.residual <= 1e-9) && debug_enabled()) debug_line("check failed: residual ", plain_decimal(out.residual));
  return out;
}

PyResult lookup(const PyValue& dict, std::string_view key) { return subscript_get(dict, make_str(key)); }

NativeResult finish_procedure(const PyResult& result, const InputMap& /*inputs*/) {
  NativeValues out;
  if (std::optional<NativeResult> early = finish_common(result, out)) return std::move(*early);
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
