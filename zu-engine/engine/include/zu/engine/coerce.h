//===- coerce.h - Given input values to their declared types ------------------===//
//
// A request gives each input as typed by a person or sent as JSON; a
// capability declares what it needs. coerce_input is generous about notation
// (lists as '1, 2, 3', '[1 2 3]' or JSON arrays; matrices as '1 2; 3 4' or
// '[[1,2],[3,4]]'; edges as 'A-B 4; B-C 2'; yes/no; thousands separators)
// and exact about meaning (whole numbers written exactly, rectangular
// matrices, weights on every edge or none).
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zu/engine/value.h"
#include "zu/engine/model.h"
#include "zu/base/text_result.h"
#include "zu/engine/typed_value.h"

namespace zu {

// Why a value was not taken. A refusal without a message means the value
// has no items where a list was needed (the solve words that case itself);
// a message starts with the input's symbol and has no final full stop.
struct CoerceRefusal {
  std::optional<std::string> message;
  bool operator==(const CoerceRefusal&) const = default;
};

using CoerceResult = std::variant<TypedValue, CoerceRefusal>;

// Reads `given` as the declared type of `input` ("text", "edges", "vector",
// "matrix", "choice", "integer" or "boolean"). Any other type, "number"
// included (the solve reads numbers with their units itself), is refused
// with "{symbol}: unknown input type '{type}'".
CoerceResult coerce_input(const CapabilityInput& input, const EngineValue& given);

// A finite number from a given value. Messages: "{}: expected a number, got
// {}" (a JSON boolean), "{}: {} is not a number", "{}: {} is not a finite
// number", quoting the value as given. Texts may use U+2212 for the minus
// sign and "," between thousands ('1,000.5').
TextResult<double> number_from_value(const EngineValue& v, std::string_view symbol);

// A value as text without quotes: a Text unchanged, an Int in decimal, a
// Float as its repr, a JSON value as json_value_repr writes it.
std::string plain_value_text(const EngineValue& v);

// '[1, 2; 3]' -> '1', '2', '3': outer brackets dropped, split at blanks,
// "," and ";", empty pieces dropped.
std::vector<std::string> split_list_text(std::string_view text);

// '1 2; 3 4' and '[[1, 2], [3, 4]]' -> the rows' texts, blank rows dropped.
std::vector<std::string> split_matrix_rows(std::string_view text);

// The items of one edge: a text's characters ("AB" is A to B) or the value's
// list items; nothing for a number, boolean or null.
std::optional<std::vector<EngineValue>> edge_items(const EngineValue& v);

// An optional sign ("+", "-" or U+2212), an ASCII digit, then only ASCII
// digits, "," and "_", after trimming.
bool looks_like_integer_text(std::string_view text);

} // namespace zu
