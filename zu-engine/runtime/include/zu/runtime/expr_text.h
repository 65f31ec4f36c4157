//===- expr_text.h - A typed formula read as a runtime expression value -------===//
//
// What sympy's S does with a str: the symbolic layer's reader, with texts in
// its messages quoted by the runtime's str repr; a refusal is a Value error
// carrying the reader's message.
//
#pragma once

#include <string_view>
#include <utility>

#include "zu/runtime/error.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/value.h"
#include "zu/symbolic/expr_read.h"

namespace zu {

inline PyResult expr_from_text(std::string_view text) {
  TextResult<Expr> e = expr_parse(text, str_repr);
  if (!e.ok()) return value_error(e.message());
  return make_expr_value(std::move(e).value());
}

} // namespace zu
