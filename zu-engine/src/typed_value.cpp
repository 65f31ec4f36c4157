/*
 * Gives typed access to the value held in v_. Every accessor goes through payload, which panics
 * with the accessor's message unless the held alternative has the expected index; these indexes
 * must follow the order of alternatives in v_.
 */
#include "zu/typed_value.h"

#include "zu/panic.h"

namespace zu {

namespace {

template <std::size_t I, class V>
const auto& payload(const V& v, const char* what) {
  // No conversion is tried: as_number on a held integer finds index 1, not 0, and panics.
  if (v.index() != I) panic(what);
  return std::get<I>(v);
}

}  // namespace

double TypedValue::as_number() const { return payload<0>(v_, "typed value is not a number"); }
std::int64_t TypedValue::as_integer() const { return payload<1>(v_, "typed value is not an integer"); }
const std::string& TypedValue::as_text() const { return payload<2>(v_, "typed value is not a text"); }
bool TypedValue::as_boolean() const { return payload<3>(v_, "typed value is not a boolean"); }
const TypedValue::Row& TypedValue::as_vector() const { return payload<4>(v_, "typed value is not a vector"); }
const std::vector<TypedValue::Row>& TypedValue::as_matrix() const {
  return payload<5>(v_, "typed value is not a matrix");
}
const std::vector<Edge>& TypedValue::as_edges() const { return payload<6>(v_, "typed value is not a list of edges"); }

} // namespace zu
