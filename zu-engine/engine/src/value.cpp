//===- value.cpp - Values crossing the capability engine's boundary -------===//

#include "zu/engine/value.h"

#include <cmath>
#include <limits>

#include "zu/base/num.h"
#include "zu/base/panic.h"
#include "zu/runtime/repr.h"

namespace zu {

EngineKind EngineValue::kind() const {
  switch (v_.index()) {
    case 0: return static_cast<EngineKind>(std::get<0>(v_).kind());
    case 1: return EngineKind::Text;
    case 2: return EngineKind::Int;
    default: return EngineKind::Float;
  }
}

const JsonValue& EngineValue::json() const {
  if (!is_json()) panic("engine value is not a JSON value");
  return std::get<0>(v_);
}

const std::string& EngineValue::as_text() const {
  if (!is_text()) panic("engine value is not a text");
  return std::get<1>(v_).s;
}

std::int64_t EngineValue::as_int() const {
  if (!is_int()) panic("engine value is not an integer");
  return std::get<2>(v_);
}

double EngineValue::as_float() const {
  if (!is_float()) panic("engine value is not a float");
  return std::get<3>(v_);
}

bool operator==(const EngineValue& a, const EngineValue& b) { return a.v_ == b.v_; }

namespace {

// A JSON number's double as engine values hold it: NaN for an infinity.
double finite_or_nan(const std::string& text) {
  std::optional<double> d = json_number_to_double(text);
  if (!d || std::isinf(*d)) return std::numeric_limits<double>::quiet_NaN();
  return *d;
}

}  // namespace

EngineValue json_to_engine_value(const JsonValue& v) {
  if (v.is_number()) {
    if (std::optional<std::int64_t> i = json_number_to_i64(v.number_text())) return EngineValue::int_value(*i);
    // A number beyond the double range stays the JSON number it was, so
    // that a refusal can quote it as the user wrote it ("1e309", not nan).
    const double x = finite_or_nan(v.number_text());
    if (std::isnan(x)) return EngineValue(v);
    return EngineValue::float_value(x);
  }
  if (v.is_string()) return EngineValue::text(v.as_string());
  return EngineValue(v);
}

std::optional<std::vector<EngineValue>> engine_value_items(const EngineValue& v) {
  if (!v.is_json()) return std::nullopt;
  const JsonValue& j = v.json();
  if (j.is_array()) {
    std::vector<EngineValue> out;
    out.reserve(j.items().size());
    for (const JsonValue& item : j.items()) out.push_back(json_to_engine_value(item));
    return out;
  }
  if (j.is_object()) {
    std::vector<EngineValue> out;
    out.reserve(j.members().size());
    for (const JsonMember& m : j.members()) out.push_back(EngineValue::text(m.key));
    return out;
  }
  return std::nullopt;
}

// Every payload is held by value, so a copy is already deep.
EngineValue engine_value_clone(const EngineValue& v) { return v; }

std::string json_value_repr(const JsonValue& v) {
  switch (v.kind()) {
    case JsonKind::Null: return "None";
    case JsonKind::Bool: return v.as_bool() ? "True" : "False";
    case JsonKind::Number: {
      if (std::optional<std::int64_t> i = json_number_to_i64(v.number_text())) return int_text(*i);
      // A number beyond the double range is quoted as written ("1e309"):
      // the messages that show it must not show a value the user never
      // gave.
      const double x = finite_or_nan(v.number_text());
      return std::isnan(x) ? v.number_text() : float_repr(x);
    }
    case JsonKind::String: return str_repr(v.as_string());
    case JsonKind::Array: {
      std::string out = "[";
      bool first = true;
      for (const JsonValue& item : v.items()) {
        if (!first) out += ", ";
        first = false;
        out += json_value_repr(item);
      }
      return out + "]";
    }
    case JsonKind::Object: {
      std::string out = "{";
      bool first = true;
      for (const JsonMember& m : v.members()) {
        if (!first) out += ", ";
        first = false;
        out += json_entry_repr(m);
      }
      return out + "}";
    }
  }
  return {};
}

std::string json_entry_repr(const JsonMember& entry) {
  return str_repr(entry.key) + ": " + json_value_repr(entry.value);
}

JsonValue engine_value_to_json(const EngineValue& v) {
  if (v.is_json()) return v.json();
  if (v.is_text()) return JsonValue::string(v.as_text());
  if (v.is_int()) return JsonValue::number(int_text(v.as_int()));
  if (!std::isfinite(v.as_float())) return JsonValue::null();
  return JsonValue::number(json_double_text(v.as_float()));
}

} // namespace zu
