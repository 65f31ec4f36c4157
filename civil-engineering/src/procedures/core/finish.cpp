#include "procedures/core/finish.h"

#include <unicode/uchar.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "procedures/core/common.h"
#include "procedures/hydraulics/manning.h"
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

// Steps 1 to 4 of every finish: the refusal, the failures, or the pairs.
std::optional<NativeResult> finish_common(const PyResult& result, NativeValues& out) {
  // 1. A Value error is the procedure's refusal of its inputs.
  if (!result.ok() && result.error().kind == ErrorKind::Value) return NativeRefused{result.error().message};
  // 2. Every other error is an internal failure.
  if (!result.ok()) {
    if (debug_enabled()) debug_line("internal error: ", civil::pyerror_debug(result.error()));
    return NativeFailed{};
  }
  // 3. A value that is not a dict.
  const PyValue& v = result.value();
  if (!v.is_dict()) return NativeFailed{};
  // 4. One pair per entry, in insertion order.
  DictObj& d = v.as_dict();
  SharedBorrow read(d.borrow);
  out.values.reserve(d.items.size());
  for (const PyPair& pair : d.items)
    out.values.emplace_back(value_str(pair.first), value_to_engine_value(pair.second));
  return std::nullopt;
}

using SelfCheck = PyResult (*)(const PyValue& outputs, const PyValue& inputs);

// The dict the self-checks read the given inputs from, by key only.
PyValue inputs_mapping(const InputMap& inputs) {
  std::vector<PyPair> pairs;
  pairs.reserve(inputs.size());
  for (const auto& [symbol, typed] : inputs) pairs.emplace_back(make_str(symbol), input_to_value(typed));
  return make_dict(std::move(pairs));
}

NativeResult finish_checked(const PyResult& result, const InputMap& inputs, SelfCheck check) {
  NativeValues out;
  if (std::optional<NativeResult> early = finish_common(result, out)) return std::move(*early);
  // 5. The self-check, its value as a float; nothing below zero.
  Result<double> residual = [&]() -> Result<double> {
    PyValue value = TRY(check(result.value(), inputs_mapping(inputs)));
    double r = TRY(value_to_float(value));
    return r <= 0.0 ? 0.0 : r;  // NaN is kept
  }();
  // 6. A check that cannot be evaluated counts as the residual 1.0.
  if (!residual.ok()) {
    if (debug_enabled()) debug_line("check error: ", civil::pyerror_debug(residual.error()));
    residual = 1.0;
  }
  out.residual = residual.value();
  // 7. The engine accepts at most 1e-9; NaN fails this test too.
  if (!(out.residual <= 1e-9) && debug_enabled()) debug_line("check failed: residual ", plain_decimal(out.residual));
  return out;
}

// dict[key] with the runtime's subscript: a missing key is a Key error.
PyResult lookup(const PyValue& dict, std::string_view key) { return subscript_get(dict, make_str(key)); }

// Manning's discharge of the rectangle at the returned depth against Q.
PyResult normal_depth_check(const PyValue& outputs, const PyValue& inputs) {
  Num b = TRY(lookup(inputs, "b"));
  Num yn = TRY(lookup(outputs, "yn"));
  Num A = TRY(b * yn);                                 // 1.
  Num P = TRY(b + TRY(2 * yn));                        // 2.
  Num R = TRY(A / P);                                  // 3.
  Num S = TRY(lookup(inputs, "S"));
  Num n = TRY(lookup(inputs, "n"));
  Num V = TRY(manning_velocity_formula(R, S, n));      // 4.
  Num Qc = TRY(V * b * yn);                            // 5.
  Num Q = TRY(lookup(inputs, "Q"));
  return relative_residual(Qc, Q);                     // 6.
}

// The critical-flow condition Q^2 T = g A^3 at the returned depth and area,
// with the top width T = b + 2 z yc.
PyResult critical_depth_check(const PyValue& outputs, const PyValue& inputs) {
  Num Q = TRY(lookup(inputs, "Q"));
  Num b = TRY(lookup(inputs, "b"));
  Num z = TRY(lookup(inputs, "z"));
  Num yc = TRY(lookup(outputs, "yc"));
  Num Ac = TRY(lookup(outputs, "Ac"));
  Num g = gravity();
  // 1. Q ** 2, then 2 * z, times yc, b plus that, then the product.
  Num Q2 = TRY(pow(Q, 2));
  Num zy = TRY(TRY(2 * z) * yc);
  Num T = TRY(b + zy);
  Num lhs = TRY(Q2 * T);
  // 2. The power first.
  Num A3 = TRY(pow(Ac, 3));
  Num rhs = TRY(g * A3);
  return relative_residual(lhs, rhs);                  // 3.
}

} // namespace

NativeResult finish_procedure(const PyResult& result, const InputMap& /*inputs*/) {
  NativeValues out;
  if (std::optional<NativeResult> early = finish_common(result, out)) return std::move(*early);
  out.residual = 0.0;
  return out;
}

NativeResult finish_checked_normal_depth(const PyResult& result, const InputMap& inputs) {
  return finish_checked(result, inputs, &normal_depth_check);
}

NativeResult finish_checked_critical_depth(const PyResult& result, const InputMap& inputs) {
  return finish_checked(result, inputs, &critical_depth_check);
}

namespace {

bool is_sequence(const PyValue& v) { return v.is_list() || v.is_tuple(); }

std::vector<PyValue> sequence_items(const PyValue& v) {
  return v.is_list() ? v.as_list().items : v.as_tuple().items;
}

} // namespace

PyResult relative_residual(const PyValue& a, const PyValue& b) {
  const PyValue one = PyValue::from_float(1.0);
  // 1. Sequences pair up; the largest disagreement, the first of equals.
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
  // 2. Both as floats; what cannot be one disagrees completely.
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
  // 3. x first, y only when x is finite.
  if (!value_truth(TRY(math_call("isfinite", PyValue::from_float(*x))))) return one;
  if (!value_truth(TRY(math_call("isfinite", PyValue::from_float(*y))))) return one;
  // 4.
  Num d = TRY(abs(TRY(Num(*x) - *y)));
  if (TRY(le(d, 1e-15))) return PyValue::from_float(0.0);
  // 5. max(abs(x), abs(y)): the second only when strictly larger.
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

std::string plain_decimal(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  std::string out = std::signbit(x) ? "-" : "";
  if (x == 0.0) return out + "0";
  const ShortestDigits sd = shortest_digits(x);
  const int n = static_cast<int>(sd.digits.size());
  const int point = sd.exponent + 1;  // digits before the decimal point
  if (point <= 0) return out + "0." + std::string(-point, '0') + sd.digits;
  if (point >= n) return out + sd.digits + std::string(point - n, '0');
  return out + sd.digits.substr(0, point) + "." + sd.digits.substr(point);
}

} // namespace zu::civil
