//===- boundary.cpp - Values across the engine boundary -------------------===//

#include "zu/engine/boundary.h"

#include <cmath>
#include <string>

#include "zu/base/json.h"
#include "zu/base/overloaded.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/symbolic/nearest_double.h"

namespace zu {

namespace {

// The float rule: null for NaN and infinities, else the shortest text that
// reads back as the same double (negative zero written as 0.0).
JsonValue float_json(double x) {
  if (!std::isfinite(x)) return JsonValue::null();
  return JsonValue::number(json_double_text(x));
}

JsonValue to_json(const PyValue& v);

JsonValue items_json(std::span<const PyValue> items) { return JsonValue::array(values_to_engine_array(items)); }

// A later key with the same text replaces the earlier value in its place,
// as one JSON object member.
JsonValue dict_json(const DictObj& d) {
  std::vector<JsonMember> members;
  members.reserve(d.items.size());
  JsonMemberIndex index;
  for (const PyPair& pair : d.items) {
    std::string key = value_str(pair.first);
    JsonValue value = to_json(pair.second);
    const std::size_t found = index.find(members, key);
    if (found < members.size())
      members[found].value = std::move(value);
    else
      index.add(members, std::move(key), std::move(value));
  }
  return JsonValue::object(std::move(members));
}

JsonValue to_json(const PyValue& v) {
  switch (v.kind()) {
    case Kind::None: return JsonValue::null();
    case Kind::Bool: return JsonValue::boolean(v.as_bool());
    case Kind::Int: return JsonValue::number(int_text(v.as_int()));
    case Kind::BigInt: {
      // The full decimal text keeps every digit; past the digit limit the
      // integer has no text and becomes null.
      Result<std::string> text = bigint_text(v.as_bigint());
      if (!text.ok()) return JsonValue::null();
      return JsonValue::number(std::move(text).value());
    }
    case Kind::Float: return float_json(v.as_float());
    case Kind::Complex: {
      const Complex c = v.as_complex();
      return JsonValue::object({{"re", float_json(c.re)}, {"im", float_json(c.im)}});
    }
    case Kind::Fraction: return float_json(rational_to_nearest_double(v.as_fraction()));
    case Kind::Str: return JsonValue::string(v.as_str());
    case Kind::List: {
      SharedBorrow read(v.as_list().borrow);
      return items_json(v.as_list().items);
    }
    case Kind::Tuple: return items_json(v.as_tuple().items);
    case Kind::Set: {
      SharedBorrow read(v.as_set().borrow);
      return items_json(v.as_set().items);
    }
    case Kind::Dict: {
      SharedBorrow read(v.as_dict().borrow);
      return dict_json(v.as_dict());
    }
    case Kind::Expr: {
      // A constant expression (the square root of 2) becomes its number; one
      // in a symbol, or without a numeric value, its printed text. The
      // float conversion evaluates with no symbol bound, so it fails for
      // every expression that holds a symbol.
      Result<double> d = value_to_float(v);
      if (d.ok()) return float_json(d.value());
      return JsonValue::string(expr_print(v.as_expr()));
    }
    case Kind::Poly: return JsonValue::string(expr_print(poly_terms_expr(v.as_poly())));
    case Kind::Mpf: return float_json(mpf_to_float(v.as_mpf()));
    case Kind::Function:
    case Kind::Pattern:
    case Kind::Match:
    case Kind::Absent: return JsonValue::null();
  }
  return JsonValue::null();
}

PyValue edge_tuple(const Edge& e) {
  std::vector<PyValue> parts{make_str(e.from), make_str(e.to)};
  if (e.weight) parts.push_back(PyValue::from_float(*e.weight));
  return make_tuple(std::move(parts));
}

}  // namespace

PyValue input_to_value(const TypedValue& input) {
  return std::visit(
      Overloaded{
          [](const TypedValue::Number& n) { return PyValue::from_float(n.value); },
          [](const TypedValue::Integer& i) { return PyValue::from_int(i.value); },
          [](const TypedValue::Text& t) { return make_str(t.value); },
          [](const TypedValue::Boolean& b) { return PyValue::from_bool(b.value); },
          [](const TypedValue::Vector& vec) { return make_float_list(vec.values); },
          [](const TypedValue::Matrix& m) {
            std::vector<PyValue> rows;
            rows.reserve(m.rows.size());
            for (const auto& row : m.rows) rows.push_back(make_float_list(row));
            return make_list(std::move(rows));
          },
          [](const TypedValue::Edges& es) {
            std::vector<PyValue> tuples;
            tuples.reserve(es.edges.size());
            for (const Edge& e : es.edges) tuples.push_back(edge_tuple(e));
            return make_list(std::move(tuples));
          },
      },
      input.v);
}

EngineValue value_to_engine_value(const PyValue& v) { return EngineValue(to_json(v)); }

std::vector<JsonValue> values_to_engine_array(std::span<const PyValue> values) {
  std::vector<JsonValue> out;
  out.reserve(values.size());
  for (const PyValue& item : values) out.push_back(to_json(item));
  return out;
}

} // namespace zu
